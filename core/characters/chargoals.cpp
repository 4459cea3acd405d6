// The AI services every creature shares: the victim chosen each frame, the sight line that choice
// uses, and the timers counted down once a frame. The hero uses the timers too.
#include <cmath>

#include "core/characters/characterentry.h"
#include "core/state/actortype.h"
#include "core/characters/character.h"
#include "core/state/eventlist.h"
#include "core/state/game.h"
#include "core/state/heroes.h"
#include "core/state/worldquery.h"
#include "engine/model/dfminstance.h"

namespace chargoals {

// kVictimJustLost still comes with a victim set: it marks a hero who is neither in attack range
// nor in sight.
enum : int32_t { kVictimNone = 0, kVictimFound = 1, kVictimJustLost = 2 };
constexpr float kMaxBurnTime = 10.0f;
constexpr float kPi = 3.14159265f;

// Sets the four victim fields together so that they agree. The victim is dereferenced and must not
// be null; clearVictim covers that case.
void chooseVictim(CCharacter* c, COrvexActor* victim, float distance, int32_t status) {
  c->victim = victim;
  c->victimDistance = distance;
  c->victimLastPosition = victim->position;
  c->victimStatus = status;
}

// A character's eye in the world; another actor's bounds centre.
CVector eyePoint(COrvexActor* actor) {
  auto* character = static_cast<CCharacter*>(castActor(actor, gCharacterType.hash));
  if (!character) {
    CVector centre;
    actor->getBoundsCentre(centre);
    return centre;
  }
  CVector local, turned;
  character->getEyePosition(local);
  character->matrix.transform(turned, local);
  return character->position.add(turned);
}

}  // namespace chargoals

// The result is in the character's own space, so eyePoint turns it by the matrix and adds the
// position. Without a usable head bone the eye sits 5.5 above the origin.
void CCharacter::getEyePosition(CVector& out) {
  if (headBone >= 0 && hasModel() && model.model) {
    model.getBonePosition(&out, headBone);
    return;
  }
  out = CVector(0, 5.5f, 0);
}

void CCharacter::clearVictim() {
  victim = nullptr;
  // A huge distance keeps an absent victim out of any ordinary range test.
  victimDistance = 1e20f;
  victimLastPosition = CVector(99999.9f, 0, 0);
  victimStatus = chargoals::kVictimNone;
}

// The first rule that applies wins: a living script victim, then the freeze or the Capture
// condition, then hero 0. A dead script victim falls through to the hero.
void CCharacter::updateVictim() {
  using namespace chargoals;
  if (scriptVictim) {
    // The marker means no victim at all, so it is sorted out before the cast and the member reads
    // below.
    if (scriptVictim == kNoVictimMarker) {
      clearVictim();
      return;
    }
    auto* scripted = static_cast<CCharacter*>(castActor(scriptVictim, gCharacterType.hash));
    const bool alive = scripted ? scripted->getLifeState() == 0 : scriptVictim->createStatus == CREATE_ACTIVE;
    if (alive) {
      chooseVictim(this, scriptVictim, sqrtf(position.distanceSquared(scriptVictim->position)), kVictimFound);
      return;
    }
  }
  if (gGameState.enemiesFrozen || gEventList.evaluateCondition("Capture")) {
    clearVictim();
    return;
  }
  CCharacter* hero = heroCharacter(0);
  if (!hero) return;
  if (hero->getLifeState() != 0) {
    clearVictim();
    return;
  }
  const float d = sqrtf(position.distanceSquared(hero->position));
  // The cheap distance test runs first. The half angle of 360 degrees lets any heading pass, so
  // the last test depends on the sight line alone.
  const bool found = d <= getAttackRange() || canSee(hero) || hasLineOfSightTo(hero, 360, 180, -180);
  chooseVictim(this, hero, d, found ? kVictimFound : kVictimJustLost);
}

bool CCharacter::hasLineOfSightTo(COrvexActor* other, float halfAngle, float, float) {
  if (!other) return false;
  CVector local;
  matrix.transformTransposed(local, other->position.subtract(position));
  CEulerAngles a;
  vectorToEuler(a, local);
  // The offset is in the character's own axes, so its heading is the angle away from straight
  // ahead. A half angle of 45 allows about 0.785 radians to either side; height does not count.
  if (fabsf(a.heading) > halfAngle * chargoals::kPi / 180.0f) return false;
  // The sight segment of the set (class 1, first hit, both ends' actors passed through).
  return worldQuery()->lineOfSight(chargoals::eyePoint(this), chargoals::eyePoint(other), this, other);
}

void decrementTimer(CCharacter*, float* timer, float dt) {
  *timer -= dt;
  // Timers stop at exactly zero: 0.01 less a step of 0.016 gives 0.
  if (*timer < 0) *timer = 0;
}

void updateTimers(CCharacter* c, float dt) {
  for (float& timer : c->aiTimers) decrementTimer(c, &timer, dt);
  decrementTimer(c, &c->touchTimer, dt);
  if (c->onFire) {
    // This one counts up, and stays at its cap of 10 seconds.
    c->burnTime += dt;
    if (c->burnTime > chargoals::kMaxBurnTime) c->burnTime = chargoals::kMaxBurnTime;
  }
}
