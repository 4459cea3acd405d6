// The set's drawing statistics by actor class: each drawn actor's share of the drawing layer's
// counts goes to its class, with the rooms the class was drawn in.
#include "core/world/classdrawstats.h"

#include <bitset>
#include <cstdio>

#include "core/state/game.h"
#include "core/state/orvexactor.h"
#include "core/world/portalset.h"
#include "engine/draw/mini3d.h"

SClassDrawStats gClassDrawStats;

namespace classdrawstats {

constexpr int kStatsPage = 2;
// The rooms each entry of the table has counted, by room index.
std::bitset<kMaxRooms> gRoomsSeen[kMaxClassDrawStats];

SClassDrawStat* entryFor(const char* className) {
  SClassDrawStats& t = gClassDrawStats;
  for (int i = 0; i < t.count; i++)
    if (t.entries[i].className == className) return &t.entries[i];
  if (t.count >= kMaxClassDrawStats) return nullptr;
  gRoomsSeen[t.count].reset();
  SClassDrawStat* e = &t.entries[t.count++];
  *e = SClassDrawStat{};
  e->className = className;
  return e;
}

}  // namespace classdrawstats

bool classDrawStatsWanted() { return gGameState.overlayPage == classdrawstats::kStatsPage; }

SDrawCount drawnSoFar() { return {CMini3D::statTriangles, CMini3D::statVertices}; }

void addClassDraw(COrvexActor* actor, const SDrawCount& before) {
  using namespace classdrawstats;
  SClassDrawStat* e = entryFor(actor->getActorTypeName());
  if (!e) return;
  const SDrawCount now = drawnSoFar();
  e->count.polygons += now.polygons - before.polygons;
  e->count.vertices += now.vertices - before.vertices;
  const int room = actor->room;
  std::bitset<kMaxRooms>& seen = gRoomsSeen[e - gClassDrawStats.entries];
  if (room < 0 || room >= gPortalSet.roomCount || room >= kMaxRooms || seen.test(size_t(room))) return;
  seen.set(size_t(room));
  if (e->rooms++ == 0) snprintf(e->room, sizeof e->room, "%s", gPortalSet.rooms[room]->name);
}

void clearClassDrawStats() {
  SClassDrawStats& t = gClassDrawStats;
  for (int i = 0; i < t.count; i++) t.entries[i] = SClassDrawStat{};
  t.count = 0;
}
