// Body parts: severed limbs and heads that fly off as physical particles carrying a frozen copy
// of the character's pose with only the severed model parts shown. They spin, bleed, knock on the
// floor and come to rest until the mission resets. A pool of 50; gore updates, resets and draws
// them. Main thread only.
#pragma once

#include <cstdint>

#include "core/fx/bodypartmodel.h"
#include "core/fx/orvexparticle.h"
#include "core/world/orvexset.h"
#include "engine/math/vector.h"
#include "engine/math/xform.h"

class CBodyPart : public COrvexParticle {
 public:
  static constexpr float kRestDistance = 1.0f;
  static constexpr float kRestTime = 0.666f;
  static constexpr float kMinSpeed = 3.0f;

  void render() override;
  int onImpact(const CVector& normal) override;

  // Adds one model part of the instance to the piece (hiding it there); true when done.
  bool dismember(CBodyPartSource* instance, int part);
  // Centres the shown geometry on the particle and throws it.
  void launch();
  void clear();
  bool isHidden() const;

  CEulerAngles orientation{0, 0, 0};
  CVector launchVelocity{0, 0, 0};
  CVector spin{0, 0, 0};
  CBodyPartModel* model = nullptr;
  uint8_t partFlags[kBodyPartModelParts] = {};
  CXform bones[kBodyPartBones] = {};
  int32_t boneCount = 0;
  int32_t bloodKind = 0;
  CVector boundsMin{-1, -1, -1};
  CVector boundsMax{1, 1, 1};
  float restTime = 0.0f;
  CVector lastImpact{0, 0, 0};
  int32_t room = -1;
  // The set's lights it is drawn with; a count of -1 until they are looked up.
  SLightList lights = {-1, {}, {}};

 private:
  void computeBounds();
  using COrvexParticle::launch;
};

constexpr int kBodyParts = 50;

CBodyPart* spawnBodyPart(const CVector& position, const CEulerAngles& orientation, const CVector* velocity,
                         void* owner, int bloodKind);
void blastBodyParts(const CVector& point, float radius);
void resetBodyParts();
void updateBodyParts(float dt);
void drawBodyParts();

// For tests and diagnostics.
int bodyPartsInUse();
CBodyPart* bodyPart(int index);
