/*
 * Measures the memory of the portal set's rooms for a one-line summary and a per-room table, and
 * works out room distances and the lists of active rooms and lights. Both reports take their
 * totals from one summing helper, so they agree. The distance search only ever lowers stored
 * values, so resetRoomDistances has to run before a search from a new point, or the old distances
 * block it.
 */
#include <cstdio>

#include "core/world/portalset.h"
#include "engine/base/kvstream.h"
#include "shape/edtools.h"

void CRoom::getMemoryUsage(int64_t* streamed, int64_t* fixed) const {
  *fixed = int64_t(sizeof(CRoom)) + int64_t(renderPartCount) * int64_t(sizeof(CRenderPart));
  *streamed = 0;
  // Each vertex and each triangle counts 6 bytes on top of the part's record: 100 vertices and 50
  // triangles add 600 + 300 = 900 bytes.
  for (int i = 0; i < collisionPartCount; i++)
    *fixed += int64_t(sizeof(CCollisionPart)) + 6 * int64_t(collisionParts[i].vertexCount) +
              6 * int64_t(collisionParts[i].triangleCount);
  // The CMesh object lies inside the render part already counted as fixed, so its size is taken
  // off here to avoid counting it twice.
  for (int i = 0; i < renderPartCount; i++)
    *streamed += int64_t(renderParts[i].mesh.getMemorySize()) - int64_t(sizeof(CMesh));
}

void CPortalSet::resetRoomDistances() {
  for (int r = 0; r < roomCount; r++) rooms[r]->travelDistance = kUnreachedDistance;
}

// Distances run from room origin to room origin, starting at 0 for the room that holds the point.
// If neighbours lie 10 and then 5 apart, the second room gets 15; a later way of 12 replaces it
// and queues that room again.
void CPortalSet::computeRoomDistances(const CVector& point) {
  int start = findRoomAtPoint(point);
  if (start < 0 || start >= roomCount || rooms[start]->travelDistance <= 0) return;
  rooms[start]->travelDistance = 0;
  // A breadth-first pass through the neighbouring rooms in a fixed ring.
  int ring[kMaxRooms];
  int head = 0, count = 1;
  ring[0] = start;
  while (count > 0) {
    CRoom* a = rooms[ring[head]];
    head = (head + 1) % kMaxRooms;
    count--;
    for (int i = 0; i < a->neighbourRoomCount; i++) {
      CRoom* b = rooms[a->neighbourRooms[i]];
      float d = squareRoot(a->origin.distanceSquared(b->origin)) + a->travelDistance;
      // Only a shorter way counts; a distance that is no number (a broken origin) is none.
      if (!(d < b->travelDistance)) continue;
      b->travelDistance = d;
      // Rooms can be queued more than once, so the ring can fill up; writing past kMaxRooms
      // entries would overwrite ones still waiting.
      if (count >= kMaxRooms) break;
      ring[(head + count) % kMaxRooms] = a->neighbourRooms[i];
      count++;
    }
  }
}

void CPortalSet::updateActiveRooms() {
  activeRoomCount = roomCount;
  for (int r = 0; r < roomCount; r++) activeRooms[r] = r;
  activeLightCount = 0;
  // A light is listed once at most, however many rooms name it, and the search for it ends at the
  // first match.
  for (int l = 0; l < lightCount && activeLightCount < kMaxActiveLights; l++) {
    bool used = false;
    for (int r = 0; r < roomCount && !used; r++)
      for (int i = 0; i < rooms[r]->lightCount && !used; i++) used = rooms[r]->lights[i] == l;
    if (used) activeLights[activeLightCount++] = l;
  }
}

void CPortalSet::updateRoomStreaming(const CVector*, int) { updateActiveRooms(); }

namespace {

struct STotals {
  int64_t streamed = 0, fixed = 0;
};

STotals sumRooms(const CPortalSet& set) {
  STotals t;
  t.fixed = int64_t(sizeof(CPortalSet));
  for (int r = 0; r < set.roomCount; r++) {
    int64_t streamed, fixed;
    set.rooms[r]->getMemoryUsage(&streamed, &fixed);
    t.streamed += streamed;
    t.fixed += fixed;
  }
  return t;
}

}  // namespace

void CPortalSet::getMemorySummary(char* out) const {
  STotals t = sumRooms(*this);
  char streamed[32], fixed[32];
  CEditorTools::formatByteSize(double(t.streamed), streamed);
  CEditorTools::formatByteSize(double(t.fixed), fixed);
  // The caller's buffer must hold at least 96 bytes; longer text is cut off.
  snprintf(out, 96, "%d rooms, %s streamed, %s static", roomCount, streamed, fixed);
}

void CPortalSet::printRoomStats(COutStream* stream) const {
  char a[32], b[32], c[32];
  writeFormatted(stream, "%-40s %12s %12s %12s  RP  CD\n", "Room", "Streamed", "Static", "Total");
  int render = 0, collision = 0;
  for (int r = 0; r < roomCount; r++) {
    const CRoom* room = rooms[r];
    int64_t streamed, fixed;
    room->getMemoryUsage(&streamed, &fixed);
    CEditorTools::formatByteSize(double(streamed), a);
    CEditorTools::formatByteSize(double(fixed), b);
    CEditorTools::formatByteSize(double(streamed + fixed), c);
    writeFormatted(stream, "%-40s %12s %12s %12s %3d %3d\n", room->name, a, b, c, room->renderPartCount,
                   room->collisionPartCount);
    render += room->renderPartCount;
    collision += room->collisionPartCount;
  }
  writeFormatted(stream, "-----------------------\n");
  STotals t = sumRooms(*this);
  CEditorTools::formatByteSize(double(t.streamed), a);
  CEditorTools::formatByteSize(double(t.fixed), b);
  CEditorTools::formatByteSize(double(t.streamed + t.fixed), c);
  writeFormatted(stream, "%-40s %12s %12s %12s %3d %3d\n", "total", a, b, c, render, collision);
}
