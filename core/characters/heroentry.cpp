#include "core/characters/heroentry.h"

#include "core/characters/demoragdoll.h"
#include "core/characters/mainchar.h"
#include "core/state/game.h"
#include "engine/base/stub.h"

namespace heroentry {
enum : int32_t { kSoftBodyDead = 3 };
constexpr float kFallSpeed = 12.0f;
}  // namespace heroentry

void prepareHeroMaterials() { traceStub("CMainCharacter::prepareMaterials"); }
void prepareHeroCigar() { traceStub("CMainCharacter::prepareCigar"); }
void bindHeroOverlayTextures() { traceStub("CMainCharacter::bindOverlayTextures"); }
void touchDamageSweep(CMainCharacter*) { traceStub("CMainCharacter::touchDamageSweep"); }
void updateAimPoint(CMainCharacter*) { traceStub("CMainCharacter::updateAimPoint"); }
void updateAim(CMainCharacter*, float) { traceStub("CMainCharacter::updateAim"); }
void updateBodyEffects(CMainCharacter* hero, float) {
  traceStub("CMainCharacter::updateBodyEffects");
  hero->frameMotion = hero->position.subtract(hero->lastPosition);
}

// The hero dies into its soft body's "dead" state; the body takes over on the next step.
void CMainCharacter::die(SDamage*) {
  traceStub("CMainCharacter::die");
  hitPoints = 0;
  if (softBody && softBodyState <= 0) softBodyState = heroentry::kSoftBodyDead;
}

// Entering the dead state binds the fall to the pose the hero died in, moving as it last moved but
// no faster than a stumble (a run's speed would slide the body out of the set); a hero whose model
// or set has no fall stays dead where it stands, with nothing to step.
void CMainCharacter::syncSoftBodyState() {
  using namespace heroentry;
  traceStub("CCharacter::syncSoftBodyState");
  if (softBodyState == kSoftBodyDead) {
    const float dt = gGame.dt > 0 ? gGame.dt : 1.0f / 30.0f;
    CVector velocity = frameMotion.scaled(1 / dt);
    const float speed = velocity.length();
    if (speed > kFallSpeed) velocity = velocity.scaled(kFallSpeed / speed);
    if (hasModel() && model.model) startDemoRagdoll(&model, velocity, orientation.heading);
  }
  appliedSoftBodyState = softBodyState;
}

void CMainCharacter::updateSoftBody(float dt) {
  traceStub("CCharacter::updateSoftBody");
  stepDemoRagdoll(&model, &position, dt);
}
bool gGunHoldLock = false;
