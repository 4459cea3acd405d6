// The base of every game object, as far as the world and the collision queries use it: where the
// actor is, its box and bounding sphere, its hit test and its damage entry. The framework's other
// operations come with the actor framework itself.
#pragma once

#include <cstdint>

#include "engine/math/box.h"
#include "engine/math/dirmat.h"
#include "engine/math/vector.h"

class CCollisionInfo;
struct SActorType;
struct SDamage;

class COrvexActor {
 public:
  char name[32];
  CVector position;
  CEulerAngles orientation;
  CMatrix matrix;
  float radius;
  CVector boundsCentre;
  CVector localBoxMin;
  CVector localBoxMax;
  // Where the set's tree holds the actor: its node (-1 none), the next actor of that node and
  // whatever points at this actor; the room of its centre and the rooms its box reaches.
  int32_t setNode = -1;
  COrvexActor* nextInNode = nullptr;
  COrvexActor** prevLink = nullptr;
  int32_t centreRoom = -1;
  int32_t roomCount = 0;
  int32_t rooms[8] = {};
  int32_t setupState = 0;    // 1 while the actor's setup runs
  int32_t collisionOff = 0;  // set walks pass the actor by

  COrvexActor();
  virtual ~COrvexActor() = default;

  // Slot 16: answers queries of class 7 (actor shapes) against the local box, in the actor's
  // frame.
  virtual bool hitTest(CCollisionInfo* query);
  // Slot 29: a noise at a point with its radius.
  virtual void hearNoise(const CVector& point, float radius);
  // Slot 27: the one entry for damage.
  virtual void onDamage(SDamage* damage);
  // Slot 45: every class returns its own record; the base class has none to give.
  virtual SActorType* getActorType();

  // Wraps the angles, rebuilds the matrix and the bounds centre.
  void updateMatrix();
  void updateBoundsCentre();
  void setBounds(const CBoundingBox3D* box);
  // Leaves the set's tree: out of its node's list, node -1.
  void unlinkFromSet();
  CBoundingBox3D getLocalBox() const { return CBoundingBox3D{localBoxMin, localBoxMax}; }

  // What the set's drawing passes read: the two draw flags and the visibility slot.
  int32_t drawable = 1;    // the render pass draws the actor only while this is set
  int32_t alwaysDraw = 0;  // visible whatever its size on screen
  // Slot 3: while drawable or alwaysDraw, the set's visibility test of the actor.
  virtual bool isVisible();
};

// The record of the base class, the root of every class chain.
extern SActorType gOrvexActorType;
