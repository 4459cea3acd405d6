/*
 * Serialises a whole set into one byte vector, section after section, with counts written ahead of
 * their lists. The byte helper and the mesh functions append to the same vector, so the order of
 * the calls is the layout of the file. Room meshes are split: their headers go out with the rooms,
 * their bodies at the very end. Path nodes are reordered and their links renumbered before they
 * are written. When a check fails, the build stops with a reason and the vector keeps the bytes
 * written so far.
 */
#include "tools/lib/bstwriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "tools/lib/bytewriter.h"
#include "tools/lib/files.h"

namespace tools {
namespace {

struct SOut : SByteWriter {
  void list(const std::vector<int32_t>& v) {
    i32(int32_t(v.size()));
    for (int32_t x : v) i32(x);
  }
};

// Writes one collision part with its vertices relative to origin: the room's for room parts, the
// breaker's for breaker parts. The faces are checked before the first byte goes out, the vertex
// range only while packing.
bool appendCollisionPart(SOut& b, const SBstCollisionPart& p, const CVector& origin, std::string* error) {
  if (p.faces.size() % 3) return fail(error, "collision part " + p.name + ": faces");
  for (uint16_t f : p.faces)
    if (f >= p.vertices.size()) return fail(error, "collision part " + p.name + ": face vertex");
  int32_t tris = int32_t(p.faces.size() / 3);
  b.name(p.name, 32);
  b.i32(tris);
  b.i32(int32_t(p.vertices.size()));
  CBoundingBox3D box;
  setBoxEmpty(&box);
  if (tris > 0) {
    for (const CVector& v : p.vertices) {
      const float d[3] = {v.x - origin.x, v.y - origin.y, v.z - origin.z};
      for (float c : d) {
        // Sixteen steps a unit: an offset of 2.53 gives 40.48, stored as 40, which stands for 2.5.
        // The 16-bit range limits offsets to about -2048 to 2047.9 units from the origin, so a
        // distant vertex fails instead of wrapping round.
        float packed = std::round(c * 16.0f);
        if (packed < -32768 || packed > 32767) return fail(error, "collision part " + p.name + ": vertex out of range");
        int16_t s = int16_t(packed);
        b.raw(&s, 2);
      }
    }
    b.raw(p.faces.data(), p.faces.size() * 2);
  }
  // The box is made from the given world points, not from the packed offsets.
  for (const CVector& v : p.vertices) extendBoxByPoint(&box, &v);
  b.i32(p.surfaceType);
  b.i32(p.flags);
  b.raw(&box, 24);
  return true;
}

}  // namespace

// Builds the tree in place: the middle of a range is its node, and the halves on either side are
// its subtrees, so no child indices are needed. With 7 nodes, position 3 splits on x, positions 1
// and 5 on y, and the other four on z. An empty list gives an empty order.
std::vector<int> pathKdOrder(const std::vector<SBstPathNode>& nodes) {
  std::vector<int> order(nodes.size());
  for (size_t i = 0; i < order.size(); i++) order[i] = int(i);
  // The middle of each range splits it on the range's axis; the axis turns with each level.
  std::function<void(int, int, int)> split = [&](int lo, int hi, int axis) {
    if (hi < lo) return;
    int mid = (lo + hi) / 2;
    auto coord = [&](int n) { return (&nodes[size_t(n)].position.x)[axis]; };
    // Only the middle element needs its sorted place, with none greater before it and none smaller
    // after it. Nodes with equal coordinates may end up on either side.
    std::nth_element(order.begin() + lo, order.begin() + mid, order.begin() + hi + 1,
                     [&](int a, int b) { return coord(a) < coord(b); });
    split(lo, mid - 1, (axis + 1) % 3);
    split(mid + 1, hi, (axis + 1) % 3);
  };
  split(0, int(order.size()) - 1, 0);
  return order;
}

bool buildBst(const SBstSet& set, std::vector<uint8_t>* out, std::string* error) {
  out->clear();
  SOut b{out};
  // Header: 540 bytes.
  b.i32(set.version);
  b.f32(set.ambient);
  b.name(set.skyModel, 128);
  CVector sun(-1, -1, -1);
  sun.normalize();
  b.vec(sun);
  for (int i = 0; i < 3; i++) b.i32(0);
  b.i32(1);
  for (int c : set.fogColour) b.i32(c);
  b.f32(set.fogNear);
  b.f32(set.fogFar);
  b.i32(set.volumetricFog);
  b.i32(set.volumetricFogCount);
  b.f32(set.volumetricFogSize);
  b.f32(set.volumetricFogAlpha);
  b.vec(set.volumetricFogDrift);
  b.i32(set.waterPresent);
  b.f32(set.waterHeight);
  for (int c : set.waterColour) b.i32(c);
  b.f32(set.waterOpacity);
  // Rooms without a given flag keep 1: flags {0, 1} hide the water in room 0 and leave the other
  // 299 slots at 1. Flags past the 300th are dropped, so the header keeps its size.
  std::vector<uint8_t> water(300, 1);
  for (size_t r = 0; r < set.waterRooms.size() && r < water.size(); r++) water[r] = set.waterRooms[r];
  b.raw(water.data(), water.size());
  b.i32(set.litterCount);

  b.i32(int32_t(set.materials.size()));
  for (const CMaterial& m : set.materials) {
    std::vector<uint8_t> record;
    appendBinaryMaterial(m, &record);
    b.raw(record.data() + 4, record.size() - 4);  // the set stores the record without its version
  }

  b.i32(int32_t(set.rooms.size()));
  for (const SBstRoom& r : set.rooms) {
    b.name(r.name, 64);
    b.i32(r.open ? 1 : 0);
    b.i32(r.environment);
    b.i32(0);
    b.i32(0);
    b.name(r.texture, 64);
    b.i32(int32_t(r.renderParts.size()));
    b.i32(int32_t(r.collisionParts.size()));
    for (const SBstRenderPart& p : r.renderParts) {
      b.i32(p.material);
      b.name(p.name, 32);
      b.i32(p.flags);
      // A brush instance stores an index and a placement here and gets no mesh body at the end;
      // the last loop must test the same bit.
      if (p.flags & 0x20000) {
        b.i32(p.brush);
        b.vec(p.position);
        b.raw(p.matrix, 36);
      } else {
        appendMeshHeader(p.mesh, out);
      }
    }
    for (const SBstCollisionPart& c : r.collisionParts)
      if (!appendCollisionPart(b, c, r.origin, error)) return false;
    b.list(r.visible);
    b.list(r.lights);
    b.list(r.neighbours);
    b.i32(0);
    b.i32(0);
    b.vec(r.origin);
  }

  b.i32(int32_t(set.lights.size()));
  for (const SBstLight& l : set.lights) {
    b.name(l.name, 32);
    b.vec(l.position);
    b.raw(&l.orientation, 12);
    b.f32(l.zoom);
    b.i32(l.omni ? 1 : 0);
    b.i32(l.noShadow);
    b.i32(l.colour);
    b.f32(l.range);
    b.i32(l.lightsPoints);
    b.i32(1);
    b.i32(l.projectorMode);
    b.f32(l.intensity);
    b.list(l.rooms);
  }

  b.i32(int32_t(set.doorways.size()));
  for (const SBstDoorway& d : set.doorways) {
    if (d.points.size() > 8) return fail(error, "doorway with more than 8 points");
    // Fixed record: the point count at byte 84, up to 8 points of 12 bytes from 88 to 184, the two
    // rooms at 284 and 288, and zeros elsewhere. The check above keeps the copy within the points'
    // space.
    uint8_t record[292] = {};
    int32_t n = int32_t(d.points.size());
    memcpy(record + 84, &n, 4);
    if (n) memcpy(record + 88, d.points.data(), size_t(n) * 12);
    memcpy(record + 284, &d.roomA, 4);
    memcpy(record + 288, &d.roomB, 4);
    b.raw(record, sizeof record);
  }

  b.i32(int32_t(set.breakers.size()));
  for (const SBstBreaker& k : set.breakers) {
    b.i32(6);
    b.name(k.name, 32);
    b.f32(k.strength);
    b.i32(0);
    b.f32(50);
    b.name(k.eventText, 100);
    b.name(k.sound, 100);
    b.i32(k.room);
    CBoundingBox3D box;
    setBoxEmpty(&box);
    // Starting from the origin gives a breaker without solid parts a box of that single point
    // instead of an empty one.
    extendBoxByPoint(&box, &k.origin);
    for (const SBstBreakerPart& p : k.parts)
      if (p.solid)
        for (const CVector& v : p.collision.vertices) extendBoxByPoint(&box, &v);
    b.raw(&box, 24);
    b.vec(k.origin);
    b.i32(int32_t(k.parts.size()));
    for (const SBstBreakerPart& p : k.parts) {
      b.i32(p.kind);
      b.i32(p.renderPart);
      b.i32(p.stage);
      b.i32(p.solid ? 1 : 0);
      if (p.solid && !appendCollisionPart(b, p.collision, k.origin, error)) return false;
    }
  }

  b.i32(int32_t(set.brushes.size()));
  for (const SSmbPart& m : set.brushes) {
    appendMeshHeader(m, out);
    appendMeshData(m, out);
  }

  b.i32(int32_t(set.nodes.size()));
  // Without nodes the root is written as -1, whatever set.root holds.
  b.i32(set.nodes.empty() ? -1 : set.root);
  for (const SBstNode& n : set.nodes) {
    b.vec(n.normal);
    b.f32(n.distance);
    b.i32(n.room);
    b.i32(n.front);
    b.i32(n.back);
    b.i32(n.nextLeaf);
  }

  std::vector<int> order = pathKdOrder(set.pathNodes);
  std::vector<int> where(order.size());
  // The inverse of order, from given index to stored position: order {2, 0, 1} gives where {1, 2,
  // 0}, so a link to node 2 is written as 0.
  for (size_t i = 0; i < order.size(); i++) where[size_t(order[i])] = int(i);
  b.i32(int32_t(order.size()));
  for (int given : order) {
    const SBstPathNode& n = set.pathNodes[size_t(given)];
    if (n.links.size() > 8) return fail(error, "path node with more than 8 links");
    b.vec(n.position);
    for (size_t k = 0; k < 8; k++) {
      // Unused slots hold -1, so a node has eight link slots however many links it was given.
      int16_t link = -1;
      if (k < n.links.size()) {
        if (n.links[k] < 0 || size_t(n.links[k]) >= order.size()) return fail(error, "path link outside the graph");
        link = int16_t(where[size_t(n.links[k])]);
      }
      b.raw(&link, 2);
    }
    b.i32(n.flags);
    b.name(n.name, 8);
  }

  // Must visit the rooms and parts in the same order as the headers above, as the bodies carry no
  // index written here to match them up.
  for (const SBstRoom& r : set.rooms)
    for (const SBstRenderPart& p : r.renderParts)
      if (!(p.flags & 0x20000)) appendMeshData(p.mesh, out);
  return true;
}

bool writeBst(const std::string& path, const SBstSet& set, std::string* error) {
  std::vector<uint8_t> bytes;
  // A failed build returns before anything is done with path.
  if (!buildBst(set, &bytes, error)) return false;
  return writeBuiltFile(path, bytes, error);
}

SSmbPart quadMesh(CVector a, CVector b, CVector c, CVector d, CVector n) {
  // The texture scale comes from the edges a-d and a-b alone: a quad 8 units along a-d and 4 along
  // a-b gets u = 2 and v = 1. Corner b is the texture's origin.
  const float u = std::sqrt(d.distanceSquared(a)) / 4, v = std::sqrt(b.distanceSquared(a)) / 4;
  SSmbPart part;
  part.setVertices({{a.x, a.y, a.z, n.x, n.y, n.z, 0, v},
                    {b.x, b.y, b.z, n.x, n.y, n.z, 0, 0},
                    {c.x, c.y, c.z, n.x, n.y, n.z, u, 0},
                    {d.x, d.y, d.z, n.x, n.y, n.z, u, v}});
  part.faces = {0, 1, 2, 0, 2, 3};
  return part;
}

// For parts with their own mesh: with 0x20000 in flags, buildBst would write the default brush
// fields and leave the mesh out.
SBstRenderPart meshPart(const std::string& name, int material, int32_t flags, SSmbPart mesh) {
  SBstRenderPart p;
  p.name = name;
  p.material = material;
  p.flags = flags;
  p.mesh = std::move(mesh);
  p.mesh.name = name;
  return p;
}

}  // namespace tools
