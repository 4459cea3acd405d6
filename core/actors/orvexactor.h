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

  // ---- What the set's per-frame actor pass and its lights read and call (actorpass.cpp).
  int32_t processOrder = 100;     // lower values are processed first
  float activeDistance = 70.0f;   // the room travel distance within which the actor is awake
  int32_t dormant = 0;            // the pass neither wakes nor processes the actor
  int32_t selfIlluminated = 0;    // lit white from above, ambient 1
  int32_t passFrame = 0;          // the frame counter when the pass last processed the actor
  // Slot 0: the per-frame work; slot 1: back within the active distance; slot 2: put to sleep
  // (reason 2 by the set pass, 0 when taken out of the world).
  virtual void process(float timeStep);
  virtual void onWake();
  virtual void onSleep(int reason);
  void stampPassFrame();
  // The pass stamp is the current or the previous frame.
  bool wasPassedRecently() const;
  void moveOwnedActors(const CVector& oldPosition, const CEulerAngles& oldOrientation);
};

// The record of the base class, the root of every class chain.
extern SActorType gOrvexActorType;
