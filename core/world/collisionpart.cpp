/*
 * Loads a room part's packed collision geometry and expands it into float triangles on demand.
 * loadBinary keeps 16-bit vertices and indices; unpack scales them into one fixed face array that
 * the parts share, filled front to back. When the array runs out it restarts under a new
 * generation, so cachedFaces hold only while cacheStamp matches: call unpack before reading them.
 */
#include <cstring>
#include <new>

#include "core/physics/collisioninfo.h"
#include "core/world/bstread.h"
#include "core/world/portalset.h"
#include "engine/base/fatal.h"

SCollisionCache gCollisionCache;

namespace {
SCollisionTriangle gCacheFaces[kCollisionCacheSize];
constexpr const char* kWho = "CRoom::CCollisionPart::loadBinary";
}  // namespace

SCollisionTriangle* SCollisionCache::faces() { return gCacheFaces; }

// Classes outside 0..9 get 0x1000, as class 7 does; class 3 gives 0x9002.
int32_t getCollisionClassMask(int32_t queryClass) {
  static const int32_t masks[] = {0x5004, 0x1204, 0x5004, 0x9002, 0x1084, 0x1404, 0x1804, 0x1000, 0x5004, 0x5004};
  return queryClass >= 0 && queryClass < 10 ? masks[queryClass] : 0x1000;
}

CRoom::CCollisionPart::CCollisionPart() { setBoxEmpty(&box); }

CRoom::CCollisionPart::~CCollisionPart() { freeMemory(); }

void CRoom::CCollisionPart::freeMemory() {
  delete[] vertices;
  delete[] triangles;
  vertices = nullptr;
  triangles = nullptr;
}

void CRoom::CCollisionPart::loadBinary(CInStream* s, const char* source) {
  freeMemory();
  // With cachedFaces null, the next unpack builds the faces anew after a reload.
  triangleCount = vertexCount = cacheStamp = surfaceType = flags = 0;
  cachedFaces = nullptr;
  bstRead(s, name, 32, kWho, source, "collision part name");
  name[31] = '\0';
  int32_t tris = bstReadInt32(s, kWho, source, "triangle count");
  int32_t verts = bstReadInt32(s, kWho, source, "vertex count");
  if (tris > 0) {
    // Each item takes 6 bytes, three 16-bit values; both counts are checked before they size an
    // allocation.
    bstCheckCount(s, verts, 6, kWho, source, "vertex count");
    bstCheckCount(s, tris, 6, kWho, source, "triangle count");
    vertices = new (std::nothrow) int16_t[size_t(verts) * 3 + 3];
    if (!vertices) FATAL("CRoom::CCollisionPart::loadBinary - Out of memory or null vertex list");
    triangles = new (std::nothrow) uint16_t[size_t(tris) * 3];
    if (!triangles) FATAL("CRoom::CCollisionPart::loadBinary - Out of memory or null tri list");
    bstRead(s, vertices, verts * 6, kWho, source, "packed vertices");
    bstRead(s, triangles, tris * 6, kWho, source, "triangles");
    // unpack uses the indices unchecked, so a bad one has to stop here; they are unsigned, so only
    // the upper end needs a test.
    for (int i = 0; i < tris * 3; i++)
      if (triangles[i] >= verts)
        FATAL("%s - %s: part %s: triangle vertex %d outside 0..%d", kWho, source, name, triangles[i], verts - 1);
    triangleCount = tris;
    vertexCount = verts;
  } else {
    // Without triangles the vertex count still stands, but no arrays are stored.
    vertexCount = verts < 0 ? 0 : verts;
  }
  surfaceType = bstReadInt32(s, kWho, source, "surface type");
  flags = bstReadInt32(s, kWho, source, "collision part flags");
  bstRead(s, &box, 24, kWho, source, "collision part box");
}

void CRoom::CCollisionPart::unpack(const CVector& origin) {
  SCollisionCache& cache = gCollisionCache;
  if (cachedFaces && cacheStamp == cache.generation) return;
  if (triangleCount > kCollisionCacheSize) FATAL("CRoom::CCollisionPart::unpack - Part %s too big", name);
  // A part's faces lie in one run. With room for 100, 90 used and 20 wanted, 110 does not fit:
  // filling restarts at 0, and the new generation marks the older copies stale before they are
  // overwritten.
  if (cache.used + triangleCount > kCollisionCacheSize) {
    cache.used = 0;
    cache.generation++;
    debugPrint("Collision cache wrapped\n");
  }
  cachedFaces = cache.faces() + cache.used;
  cacheStamp = cache.generation;
  cache.used += triangleCount;
  constexpr float kUnit = 1.0f / 16.0f;
  const float o[3] = {origin.x, origin.y, origin.z};
  for (int t = 0; t < triangleCount; t++) {
    SCollisionTriangle& face = cachedFaces[t];
    for (int k = 0; k < 3; k++) {
      // A packed 24 becomes 1.5, then 11.5 with an origin of 10.
      const int16_t* v = vertices + size_t(triangles[t * 3 + k]) * 3;
      for (int a = 0; a < 3; a++) face.v[k][a] = float(v[a]) * kUnit + o[a];
    }
    computeFaceNormal(&face);
  }
}
