// A hanging piece of cloth: a grid of mass points joined by distance links, stepped at a fixed
// 1/60 s, pinned along any of its edges, pushed aside by the characters walking through it, let
// go by an event and torn open point by point when shot. Drawn lit and two-sided, opaque or with
// a constant opacity in the second pass.
#pragma once

#include <cstdint>

#include "core/state/actortype.h"
#include "core/state/orvexactor.h"
#include "engine/draw/vertex.h"
#include "engine/render/texture.h"

struct SCurtainPoint {
  CVector local;  // in the curtain's frame, recomputed after every step
  CVector rest;   // the point's place in the flat grid
  float u, v;
  CVector world;
  CVector velocity;
  CVector previous;  // world position before this step
  int32_t linkCount;  // 0..4
  int32_t links[4];
  float restLengths[4];
  int32_t pinned;
  int32_t contact;  // touched the floor or a character in this step
  int32_t corner;
  int32_t torn;
};

// One character's collision cylinder for a step: from its feet up by its height.
struct SCurtainCylinder {
  CVector position;
  float height;
  float radius;
};

class CCurtain : public COrvexActor {
 public:
  static constexpr int kMaxGridPoints = 1000;
  static constexpr int kSparePoints = 10;  // room for tears
  static constexpr int kMaxPoints = kMaxGridPoints + kSparePoints;
  static constexpr int kMaxCylinders = 100;

  CVector curtainSize{4, 4, 0.1f};  // width, height; depth only sizes the box before setup
  STextureRef texture{13, 0, "SGLASS.RAW"};  // its name is curtainTexture
  float opacity = 1;
  int32_t transp = 0;
  int32_t cinchedTop = 1;
  int32_t cinchedLeft = 0;
  int32_t cinchedRight = 0;
  int32_t cinchedBottom = 0;
  int32_t falling = 0;
  char letGoEvent[100] = "none";
  int32_t simulateMe = 1;
  float patchSize = 1;
  int32_t twoSided = 0;
  int32_t zigZag = 0;
  float specFlag = 0;  // kept, no behaviour
  int32_t pointCount = 0;
  SCurtainPoint* points = nullptr;
  float invStep = 60;
  int32_t cellsX = 0;
  int32_t cellsY = 0;
  SVertex* vertices = nullptr;
  int32_t triangleCount = 0;
  uint16_t* frontIndices = nullptr;
  uint16_t* backIndices = nullptr;
  float weight = 1;  // the point mass; the step's fall and drag are the same for any weight
  // dampen, spring and friction are held to 0..1 (a file's value outside is taken as the nearer end).
  float dampen = 0.99f;
  float spring = 0;
  float friction = 0.5f;
  float gravity = 32;  // kept, no behaviour: the fall is always 32
  float floorY = 0;
  int32_t hitFloor = 0;
  int32_t awake = 0;
  float lingerTimer = 0;
  int32_t pointCapacity = 0;
  float hitTimer = 0;
  // Counts down to the next thirtieth of a second the cloth takes its fixed step in.
  float stepClock = 0;

  CCurtain();
  ~CCurtain() override;

  void process(float timeStep) override;
  int render() override;
  int renderSecondPass() override;
  bool hitTest(CCollisionInfo* query) override;
  void onDamage(SDamage* damage) override;
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;

  // Every point back to its place in the flat grid.
  void resetCloth();

 private:
  // dampen, spring and friction into 0..1; not a number takes the default.
  void holdShares();
  void freeBuffers();
  void buildGrid();
  // World positions from the local ones, and the previous positions with them.
  void placeFromLocal();
  // Local positions from the world ones; the local box becomes their bounds.
  void localFromWorld();
  int gatherCylinders(const CVector& boxMin, const CVector& boxMax);
  bool isRestless() const;
  void stepPoint(SCurtainPoint& p, int cylinderCount);
  int draw();
};

extern SActorType gCurtainType;
constexpr int32_t kCurtainLatestVersion = 10;
