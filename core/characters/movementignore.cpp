// The characters a character may pass through: while collision is off it passes through
// everything, and when it comes back on, the characters it still overlaps stay passable until
// they have moved apart, so no two characters are left stuck inside each other.
#include <cmath>

#include "core/characters/character.h"
#include "core/state/worldquery.h"
#include "engine/base/fatal.h"

namespace movementignore {
constexpr float kOverlapReach = 50.0f;
constexpr int kMaxNear = 100;
constexpr float kSlack = 1.0f;
constexpr int kGone = 1;  // life states above this are out of play

// Their heights overlap and they stand within both radii (and the slack) of each other. The tests
// are combined without short-circuits: in a crowd their answers follow no order a branch could learn.
bool standTogether(const CCharacter* a, const CCharacter* b) {
  const bool below = a->position.y + a->height + kSlack < b->position.y;
  const bool above = a->position.y > b->position.y + b->height + kSlack;
  const float dx = a->position.x - b->position.x, dz = a->position.z - b->position.z;
  const float reach = a->radius + b->radius + kSlack;
  const bool apart = dx * dx + dz * dz > reach * reach;
  return !(below | above | apart);
}
}  // namespace movementignore

bool charactersOverlap(CCharacter* a, CCharacter* b) {
  using namespace movementignore;
  if (!a || !b || a == b) return false;
  // Where they stand first: of a crowd, only the few that touch are asked for their life states.
  if (!standTogether(a, b)) return false;
  return a->getLifeState() <= kGone && b->getLifeState() <= kGone;
}

bool CCharacter::addIgnoredActor(COrvexActor* actor) {
  for (int i = 0; i < ignoreCount; i++)
    if (ignoreActors[i].get() == actor) return false;
  if (ignoreCount >= kMaxIgnoredActors) {
    if (ignoreListFullWarned) return false;
    ignoreListFullWarned = true;
    debugPrintf("CHARACTER: **WARNING** Too many actors in temporary ignore collision list for character '%s'.\n",
                name);
    return false;
  }
  ignoreActors[ignoreCount++] = actor;
  return true;
}

void CCharacter::pruneIgnoredActors() {
  if (noCollision) {
    ignoreCount = 0;
    return;
  }
  for (int i = 0; i < ignoreCount;) {
    auto* other = static_cast<CCharacter*>(castActor(ignoreActors[i].get(), gCharacterType.hash));
    if (charactersOverlap(this, other)) {
      i++;
    } else {
      ignoreActors[i] = ignoreActors[--ignoreCount].get();
      ignoreActors[ignoreCount].clear();
    }
  }
}

void setCharacterNoCollision(CCharacter* character, bool on) {
  using namespace movementignore;
  if (on) {
    character->noCollision = true;
    character->ignoreCount = 0;
    return;
  }
  if (!character->noCollision) return;
  character->noCollision = false;
  character->ignoreCount = 0;
  // One out of play overlaps no one; otherwise its own life state is asked once, not per neighbour.
  if (character->getLifeState() > kGone) return;
  COrvexActor* near[kMaxNear];
  const int n = worldQuery()->findActorsInSphere(character->position, kOverlapReach, near, kMaxNear, "CCharacter");
  for (int i = 0; i < n; i++) {
    // A full list that has warned once takes no more and says nothing more.
    if (character->ignoreCount >= kMaxIgnoredActors && character->ignoreListFullWarned) break;
    auto* other = static_cast<CCharacter*>(near[i]);  // the query answers characters only
    if (other && other != character && standTogether(character, other) && other->getLifeState() <= kGone)
      character->addIgnoredActor(other);
  }
}

bool CCharacter::canCollideWith(CCharacter* other) {
  if (!other || noCollision || other->noCollision) return false;
  for (int i = 0; i < ignoreCount; i++)
    if (ignoreActors[i].get() == other) return false;
  for (int i = 0; i < other->ignoreCount; i++)
    if (other->ignoreActors[i].get() == this) return false;
  return true;
}
