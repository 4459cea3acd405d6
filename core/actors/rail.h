// A placed line in the world: a polyline, a spline or a generated spiral of up to 96 points in
// the actor's frame, with a friction and an interaction type for characters that would ride,
// slide or climb on it. In this game rails are data: loaded, set up and saved; the queries are
// there for whoever rides them.
#pragma once

#include <cstdint>

#include "core/state/actortype.h"
#include "core/state/orvexactor.h"
#include "engine/render/material.h"

class CRail : public COrvexActor {
 public:
  static constexpr int kMaxPoints = 96;
  struct SPoint {
    CVector p;
  };
  enum : int32_t { kPolyline = 0, kSpline = 1, kSpiral = 2 };

  int32_t type = kPolyline;
  int32_t interactType = 0;  // 0 none, 1 level, 2 vertical
  int32_t pointCount = 0;
  SPoint points[kMaxPoints] = {};
  float friction = 0.5f;
  float spiralRadius = 5.0f;
  float spiralUnitHeight = 5.0f;  // rise per turn
  float spiralUnitCount = 4.0f;   // turns
  int32_t spiralClockwise = 0;
  float splineTension = 0;
  int32_t renderMe = 0;
  CMaterial material;  // its base texture name is renderTexture

  CRail();
  int render() override;
  int getFlagA() override;
  bool hitTest(CCollisionInfo* query) override;
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;

  // Queries, in the rail's frame unless said otherwise.
  CVector splinePoint(float x, CVector* tangent = nullptr) const;
  CVector polylinePoint(float x, CVector* direction = nullptr) const;
  // The nearest point of the rail to a world point and the unit direction there, both in world
  // space; returns the distance measure.
  float nearestPoint(const CVector& worldPoint, CVector* nearest, CVector* direction) const;
  // The acceleration of a slide along the unit direction under gravity with the rail's friction.
  float slopeAcceleration(const CVector& direction) const;

  static void toggleDebugDisplay();
  static int32_t debugDisplay;
};

// The rail of class "CRail" within the radius whose nearest point is nearest, or null.
CRail* findNearestRail(const CVector& point, float radius, CVector* nearest, CVector* direction);

extern SActorType gRailType;
constexpr int32_t kRailLatestVersion = 5;
