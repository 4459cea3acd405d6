// The character's side of its soft body: the calls into the simulation go through one table so
// that tests can record them in place of a running body.
#pragma once

#include <cstdint>

#include "engine/math/dirmat.h"
#include "engine/math/vector.h"

class CSoftBSimList;
class CDeformableModelInstance;
class COrvexActor;
struct SSoftBsimValuesList;
struct SSoftBsimGripSource;

enum ESoftBodyState : int32_t {
  kSoftBodyFailed = -1,
  kSoftBodyNone = 0,
  kSoftBodyHarpoon = 1,
  kSoftBodyHurt = 2,
  kSoftBodyDead = 3,
  kSoftBodyGrabbed = 4,
  kSoftBodyGetUp = 5,
  kSoftBodySettled = 6,
};

// The simulation's own calls, always. A test seam only: the character tests put a recorder here
// (tests/core/softbodyrecorder.h); nothing in the program sets it.
struct SCharacterSoftBodyCalls {
  SSoftBsimValuesList* (*findList)(const char* setName, const char* listName);
  void (*bindToModel)(CSoftBSimList* sim, CDeformableModelInstance* pose, SSoftBsimValuesList* list);
  void (*applyValues)(CSoftBSimList* sim, SSoftBsimValuesList* list);
  void (*reset)(CSoftBSimList* sim);
  void (*startFromPose)(CSoftBSimList* sim, CDeformableModelInstance* pose, const CMatrix& orientation,
                        const CVector& velocity);
  void (*setPosition)(CSoftBSimList* sim, CDeformableModelInstance* pose, const CMatrix* orientation,
                      const CVector& position);
  void (*followCharacter)(CSoftBSimList* sim, CDeformableModelInstance* pose, const CMatrix& orientation,
                          const CVector& predicted, float dt);
  void (*setAnimatedTargets)(CSoftBSimList* sim, CDeformableModelInstance* pose);
  // The offset the character moves by to stay with the body.
  CVector (*step)(CSoftBSimList* sim, float dt, CDeformableModelInstance* pose, const CVector& position,
                  const CMatrix* matrix, COrvexActor* character);
  bool (*isSettled)(CSoftBSimList* sim);
  // A body that simulates the pelvis writes its bones in world axes: the character's own turn
  // must not be drawn over them.
  bool (*simulatesPelvis)(CSoftBSimList* sim);
  void (*setFloor)(CSoftBSimList* sim, float height);
  void (*hold)(CSoftBSimList* sim, int slot, const SSoftBsimGripSource* source);
  void (*release)(CSoftBSimList* sim, int slot);
  void (*applyHit)(CSoftBSimList* sim, const CVector& point, const CVector& impulse);
  void (*applyExplosion)(CSoftBSimList* sim, const CVector& centre, float strength);
};
extern SCharacterSoftBodyCalls gCharacterSoftBodyCalls;
void resetCharacterSoftBodyCalls();

// The longest push a bullet or a blade gives a body.
constexpr float kSoftBodyPushLimit = 0.45f;
// The vector shortened to at most the length; a zero vector stays zero.
CVector capSoftBodyPush(const CVector& v, float limit);
