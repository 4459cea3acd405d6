#include "core/world/setreport.h"

#include <cstdio>

#include "core/actors/damage.h"
#include "core/physics/collisioninfo.h"
#include "core/world/groundtypes.h"
#include "core/world/portalset.h"
#include "engine/base/dosio.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"

bool loadAndReportSet(const char* name) {
  char file[128];
  snprintf(file, sizeof file, "%s.bst", name);
  SFileInfo info;
  if (!findFileInfoIn("models", file, &info)) return false;
  char pst[128];
  snprintf(pst, sizeof pst, "%s.pst", name);
  CPortalSet& set = gPortalSet;
  set.load(pst);
  if (set.roomCount == 0) return true;
  debugPrintf("Room table: %d rooms, %d doorways, %d lights, %d breakers\n", set.roomCount, set.doorwayCount,
              set.lightCount, set.breakerCount);
  for (int r = 0; r < set.roomCount; r++) {
    const CRoom* room = set.rooms[r];
    debugPrintf("  room %d %s: %d render parts, %d collision parts, %d doorways%s\n", r, room->name,
                room->renderPartCount, room->collisionPartCount, room->adjacentDoorwayCount,
                room->open ? ", open" : "");
  }
  for (int r = 0; r < set.roomCount; r++) {
    const CBoundingBox3D& b = set.rooms[r]->bounds;
    CVector top((b.min.x + b.max.x) * 0.5f, b.max.y - 0.5f, (b.min.z + b.max.z) * 0.5f);
    CCollisionInfo q;
    q.setSegment(top, CVector(top.x, b.min.y - 1, top.z));
    if (set.collide(&q))
      debugPrintf("  room %s: floor at %.2f, ground %s\n", set.rooms[r]->name, q.hitPoint.y,
                  getGroundTypeName(q.groundType));
    else
      debugPrintf("  room %s: no floor under its centre\n", set.rooms[r]->name);
  }
  set.resetRoomDistances();
  set.computeRoomDistances(CVector(set.rooms[0]->origin.x + 1, 1, set.rooms[0]->origin.z + 1));
  for (int r = 0; r < set.roomCount; r++)
    debugPrintf("  room %s: distance %.1f\n", set.rooms[r]->name, set.rooms[r]->travelDistance);
  char summary[96];
  set.getMemorySummary(summary);
  debugPrintf("%s\n", summary);
  set.printRoomStats(&gDebugStream);
  if (set.breakerCount > 0) {
    CBreaker& breaker = set.breakers[0];
    SDamage damage{};
    damage.amount = breaker.strength * 0.6f;
    for (int hit = 0; hit < 3; hit++) {
      breaker.addDamage(&damage);
      debugPrintf("  breaker %s: damage %.1f, stage %d%s\n", breaker.name, breaker.damage, breaker.stage,
                  breaker.broken ? ", broken" : "");
    }
    set.resetParts();
  }
  return true;
}
