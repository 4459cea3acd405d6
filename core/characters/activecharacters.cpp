// The per-frame table of the active characters: gathered lazily, checked against the set's active
// list on every call, and gathered anew when the frame or the list has changed.
#include "core/characters/activecharacters.h"

#include <algorithm>

#include "core/state/actorref.h"
#include "core/state/actortype.h"
#include "core/characters/character.h"
#include "core/world/orvexset.h"
#include "engine/draw/mini3d.h"

namespace activecharacters {

struct STable {
  bool built = false;
  int32_t frame = 0;
  int32_t listed = 0;                     // active-list entries it was gathered from
  CActorRef seen[kMaxSetActors];          // those entries; a deleted one reads null
  SActiveCharacter characters[kMaxSetActors] = {};
  int32_t count = 0;
};
STable gTable;

int32_t listLimit() { return std::clamp(gOrvexSet.activeActorCount, 0, kMaxSetActors); }

// Still the list it was gathered from, entry for entry, ending at the same place.
bool isCurrent(const STable& t) {
  if (!t.built || t.frame != gFrameCounter) return false;
  const int32_t limit = listLimit();
  if (t.listed > limit) return false;
  COrvexActor* const* list = gOrvexSet.activeActors;
  for (int32_t i = 0; i < t.listed; i++)
    if (t.seen[i].get() != list[i]) return false;
  return t.listed == limit || !list[t.listed];
}

void gather(STable& t) {
  const int32_t limit = listLimit(), before = t.listed;
  t.count = 0;
  t.listed = 0;
  for (; t.listed < limit && gOrvexSet.activeActors[t.listed]; t.listed++) {
    COrvexActor* actor = gOrvexSet.activeActors[t.listed];
    t.seen[t.listed].set(actor);
    if (auto* c = static_cast<CCharacter*>(castActor(actor, gCharacterType.hash)))
      t.characters[t.count++] = {c, t.listed};
  }
  for (int32_t i = t.listed; i < before; i++) t.seen[i].clear();
  t.frame = gFrameCounter;
  t.built = true;
}

}  // namespace activecharacters

SActiveCharacters activeCharacters() {
  using namespace activecharacters;
  if (!isCurrent(gTable)) gather(gTable);
  return {gTable.characters, gTable.count};
}
