// Creatures are brought back rather than made anew: which may be reused, and the reuse itself at
// a spawn place with a fresh personality.
#include <cmath>

#include "core/characters/charsoftbody.h"
#include "core/fx/gore.h"
#include "core/characters/character.h"
#include "core/state/heroes.h"
#include "engine/base/fatal.h"
#include "engine/math/random.h"

namespace charrespawn {
constexpr float kFarSquared = 10000.0f;  // more than 100 away from the hero
constexpr int32_t kJustLost = 2;
constexpr float kSearchTime = 5.0f;
}  // namespace charrespawn

bool CCharacter::isRespawnable() {
  using namespace charrespawn;
  if (spawnType == 0) return false;
  if (createStatus == CREATE_ACTIVE && getLifeState() != 0) return true;
  // Without a hero there is no distance to measure.
  const CCharacter* hero = heroCharacter(0);
  if (hero && position.distanceSquared(hero->position) > kFarSquared) return true;
  return createStatus == CREATE_OUT_OF_WORLD && spawnType == 2;
}

void CCharacter::respawn(const CVector& newPosition, const CEulerAngles& newOrientation) {
  using namespace charrespawn;
  CGore::removePoolsAt(position);
  onFire = false;
  debugPrintf("Spawning a new enemy named %s\n", name);
  poolMe = 0;
  randomizeMe = 1;
  postModeFlag = 0;
  holdPosFlag = 0;
  creatureFlag = true;
  canFeedOnMe = 1;
  ourPost = nullptr;
  hitPoints = maxHitPoints;
  courage = randomFloat(0.5f, 1.0f);
  marksmanship = randomFloat(0.5f, 1.0f);
  evasiveness = randomFloat(0.5f, 1.0f);
  intelligence = randomFloat(0.5f, 1.0f);
  aggression = randomFloat(0.5f, 1.0f);
  awareness = 0.5f;
  perception = 0.5f;
  courageMeter = courage;
  setCharacterNoCollision(this, true);
  setCharacterNoCollision(this, false);
  COrvexActor::respawn(newPosition, newOrientation);
  spawnType = 1;
  for (SSoftBodyConstraint& k : constraints) k.index = -1;
  if (softBody) {
    gCharacterSoftBodyCalls.reset(softBody);
    setSoftBodyState(kSoftBodyNone, false);
  }
  scriptVictim = nullptr;
  CCharacter* hero = heroCharacter(0);
  if (!hero) return;
  victim = hero;
  victimStatus = kJustLost;
  victimLastPosition = hero->position;
  victimDistance = std::sqrt(position.distanceSquared(hero->position));
  aiTimers[kSearchAreaTimer] = kSearchTime;
}
