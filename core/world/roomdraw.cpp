// The room passes: visible render parts sorted into seven buckets per material, drawn material by
// material with each room's light texture on stage 3, and point-light splashes on the rooms.
#include <cstring>
#include <optional>

#include "core/world/collisionview.h"
#include "core/world/portalset.h"
#include "engine/base/fatal.h"
#include "engine/base/settings.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/statesaver.h"
#include "engine/render/rendpkt.h"
#include "engine/render/renderapi.h"
#include "engine/render/texture.h"

namespace {

using CRenderPart = CRoom::CRenderPart;

// A placed part keeps its mesh in its own space and is drawn through its position and matrix;
// parts without this bit are drawn at the origin, in world coordinates.
constexpr int32_t kPartPlaced = 0x0002;
constexpr int32_t kPartFlagged = 0x0004;
constexpr int32_t kPartSecondList = 0x2000;
constexpr int32_t kPartUnlit = 0x8000;
constexpr int32_t kPartSecondPass = 0x10000;
constexpr int kBuckets = 7;
constexpr int kMaxPacketList = 2048;

// Heads of lists linked through CRenderPart::next. Each renderRooms call that sorts parts refills
// them, the water reflection's included, and renderTranslucentRooms and splashLight then reuse
// them, so the parts must not move in memory in between.
CRenderPart* gBuckets[kMaxMaterials][kBuckets];
CRenderPacket* gPacketList[kMaxPacketList];
int gPacketCount = 0;

// The order of the tests decides when several bits are set: flagged beats unlit, and unlit beats
// plain placed. Flags 0x8002 give 6, 0x8006 gives 4, and 0x2002 gives 2, since the second-list bit
// counts only for parts with none of the other three.
int bucketOf(int32_t flags) {
  const bool placed = flags & kPartPlaced;
  if (flags & kPartFlagged) return placed ? 4 : 3;
  if (flags & kPartUnlit) return placed ? 6 : 5;
  if (placed) return 2;
  return flags & kPartSecondList ? 1 : 0;
}

void placeAtOrigin() { CMini3D::setPosition(&gZeroVector); }

// The check comes before the write, so 2048 packets fit and one more is fatal. Callers that may
// gather more have to flush in time.
void appendPacket(CRenderPart* part) {
  if (gPacketCount >= kMaxPacketList) FATAL("renderPacketCount list overflow");
  gPacketList[gPacketCount++] = &part->mesh.packet;
}

// Draws the list under a shading type and, for three-texture materials, again added on top.
void flushPackets(EShadingType shade, std::optional<EShadingType> secondShade) {
  // An empty list returns before the shader is touched, so callers may flush freely, as
  // drawBucketByRoom does ahead of its first part.
  if (gPacketCount == 0) return;
  setShaderType(shade);
  renderPacketList(gPacketList, gPacketCount);
  // The same packets are drawn a second time with additive blending. Only the blend switch goes
  // back to its earlier value; the blend mode always ends as alpha.
  if (secondShade) {
    const int blend = CMini3D::alphaBlend;
    CMini3D::enableAlphaBlend();
    CMini3D::setBlendMode(kBlendModeAdd);
    setShaderType(*secondShade);
    renderPacketList(gPacketList, gPacketCount);
    CMini3D::setBlendMode(kBlendModeAlpha);
    CMini3D::setAlphaBlendEnabled(blend);
  }
  gPacketCount = 0;
}

// A bucket of unplaced parts, room by room with the room's texture on stage 3.
void drawBucketByRoom(CPortalSet* set, CRenderPart* part, EShadingType shade,
                      std::optional<EShadingType> secondShade) {
  // Matches no room index, so the first part always binds its room's texture.
  int room = -2;
  for (; part; part = part->next) {
    if (part->room != room) {
      // Waiting packets belong to the previous room and must be drawn before stage 3 changes, or
      // they would take the new room's light. renderRooms adds parts room after room, so each room
      // forms one unbroken run in the list.
      flushPackets(shade, secondShade);
      room = part->room;
      if (room >= 0 && room < set->roomCount && set->rooms[room]) setTexture(&set->rooms[room]->texture, 3);
    }
    appendPacket(part);
  }
  flushPackets(shade, secondShade);
}

void drawBucketAsList(CRenderPart* part, EShadingType shade) {
  for (; part; part = part->next) {
    // Room does not matter here, so a long list is simply drawn in slices: 3000 parts go out as
    // 2048 and then 952.
    if (gPacketCount == kMaxPacketList) flushPackets(shade, std::nullopt);
    appendPacket(part);
  }
  flushPackets(shade, std::nullopt);
}

// Only the diagonal is tested. For a turn about one axis it holds the cosine, so turns up to about
// 2.5 degrees count as none and the mesh is drawn unturned.
bool isIdentityish(const CMatrix& m) { return m.m[0][0] > 0.999f && m.m[1][1] > 0.999f && m.m[2][2] > 0.999f; }

// A placed part at the current placement: its matrix is pushed only when it turns the mesh.
void drawPlacedMesh(CRenderPart* part) {
  if (isIdentityish(part->matrix)) {
    part->mesh.render();
    return;
  }
  // The offset is zero because the caller has already set the part's position.
  CMini3D::pushMatrix3x3(&part->matrix, &gZeroVector);
  part->mesh.render();
  CMini3D::popMatrix();
}

void drawPlaced(CRenderPart* part) {
  const CVector* placed = nullptr;
  for (; part; part = part->next) {
    // Neighbours in the list with bitwise equal positions share one setPosition call.
    if (!placed || std::memcmp(placed, &part->position, sizeof(CVector)) != 0) {
      CMini3D::setPosition(&part->position);
      placed = &part->position;
    }
    drawPlacedMesh(part);
  }
  // The buckets drawn next hold meshes in world coordinates, which would be shifted by the last
  // part's position.
  placeAtOrigin();
}

void drawPlacedWithShade(CRenderPart* part, EShadingType shade) {
  if (!part) return;
  setShaderType(shade);
  drawPlaced(part);
}

// The materials of one room pass: 0 opaque (up to the first kind above 1), 1 translucent.
void drawMaterials(CPortalSet* set, int pass) {
  // Alpha-tested and translucent materials turn blending on and others leave it as it is: the
  // pass hands the switch back as it found it.
  CRenderStateSaver saver(kSaveShadingType | kSaveLighting | kSaveAlphaBlend);
  if (!getStageTexture(0)) setWhiteTexture(0);
  for (int i = 0; i < set->materialCount; i++) {
    CMaterial& material = set->materials[i];
    // Relies on materials being ordered with kinds 0 and 1 first. With kinds 0, 1, 2, 3 this pass
    // draws the first two and pass 1 the rest; a kind 0 placed after a 2 would be drawn by
    // neither.
    if (pass == 0 && material.kind > 1) break;
    if (pass == 1 && material.kind <= 1) continue;
    CRenderPart** buckets = gBuckets[i];
    material.apply();
    int mode = 0;
    // Mode 0 is no bump map or no render support, 1 is bump only, and 2 adds the specular pass,
    // which kind 1 never gets.
    if (material.bump.name[0] && gRenderReady) mode = material.specular.name[0] && material.kind != 1 ? 2 : 1;
    const auto specular = [mode](EShadingType shade) { return mode == 2 ? std::optional(shade) : std::nullopt; };
    drawBucketByRoom(set, buckets[1], mode ? kShadeRoomBumpSecond : kShadeRoomSecond,
                     specular(kShadeRoomSpecularSecond));
    drawBucketByRoom(set, buckets[0], mode ? kShadeRoomBump : kShadeRoomLight, specular(kShadeRoomSpecular));
    drawPlacedWithShade(buckets[2], kShadePlain);
    if (buckets[3]) drawBucketAsList(buckets[3], kShadeFlagged);
    drawPlacedWithShade(buckets[4], kShadeFlaggedPlaced);
    if (buckets[5] || buckets[6]) {
      const int lighting = CMini3D::lighting;
      CMini3D::setLighting(0);
      // drawPlaced sets no shader itself, and bucket 5 may be empty, so bucket 6 depends on this
      // call.
      setShaderType(kShadePlain);
      if (buckets[5]) drawBucketAsList(buckets[5], kShadePlain);
      drawPlaced(buckets[6]);
      CMini3D::setLighting(lighting);
    }
  }
}

}  // namespace

// All three light colours end up black, which leaves the ambient level as the light. Writing the
// target and clearing the ramp time along with the level cancels any fade under way.
void CPortalSet::prepareRoomLighting() {
  frustumOnly = 1;
  ambient = ambientTarget = gGameBrightness;
  ambientRampTime = 0;
  CMini3D::setAmbientLevel(ambient);
  CMatrix camera;
  camera.fromEuler(CMini3D::cameraAngles);
  const CVector axis(camera.m[0][2], camera.m[1][2], camera.m[2][2]);
  CMini3D::setLightDirection(&axis, 0);
  CMini3D::setLightDirection(&gZeroVector, 1);
  CMini3D::setLightDirection(&gZeroVector, 2);
  for (int i = 0; i < 3; i++) CMini3D::setLightColour(0, 0, 0, i);
}

void CPortalSet::renderRooms() {
  prepareRoomLighting();
  placeAtOrigin();
  // The counters run on across passes, so the start values are kept and only this call's
  // difference is added at the end.
  const int32_t triangles = CMini3D::statTriangles, vertices = CMini3D::statVertices;
  CMini3D::setAlpha(1.0f);
  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::setLighting(1);
  // A true return ends the pass here, with the buckets and both room counters untouched.
  if (renderCollisionView(this)) return;
  std::memset(gBuckets, 0, sizeof gBuckets);
  for (int v = 0; v < visibleRoomCount; v++) {
    const int r = visibleRooms[v];
    CRoom* room = rooms[r];
    if (!room) continue;
    for (int p = 0; p < room->renderPartCount; p++) {
      CRenderPart& part = room->renderParts[p];
      // drawBucketByRoom reads this to choose the light texture, so it must be set before the part
      // is drawn.
      part.room = r;
      if (part.flags & kPartHidden) continue;
      // Guards the index into gBuckets, which also needs materialCount to stay within
      // kMaxMaterials.
      if (part.material < 0 || part.material >= materialCount) continue;
      if (!CMini3D::isBoxVisible(&part.bounds.min.x, &part.bounds.max.x)) continue;
      // Parts are pushed at the front, so a list runs backwards: parts 0, 1, 2 are drawn as 2, 1,
      // 0, and the last visible room comes first. Translucent parts are sorted in here too, but
      // wait for renderTranslucentRooms.
      CRenderPart*& head = gBuckets[part.material][bucketOf(part.flags)];
      part.next = head;
      head = &part;
    }
  }
  drawMaterials(this, 0);
  setShaderType(kShadePlain);
  CMini3D::setBlendMode(kBlendModeAlpha);
  setTextureAddressMode(0, 0);
  placeAtOrigin();
  roomPolygonsDrawn += CMini3D::statTriangles - triangles;
  roomVerticesDrawn += CMini3D::statVertices - vertices;
}

// Sorts nothing itself: it draws what the latest renderRooms left in the buckets, so it has to
// follow that call for the same camera.
void CPortalSet::renderTranslucentRooms() {
  prepareRoomLighting();
  CMini3D::setAlpha(1.0f);
  CMini3D::setBlendMode(kBlendModeAlpha);
  placeAtOrigin();
  drawMaterials(this, 1);
  setShaderType(kShadePlain);
  CMini3D::setBlendMode(kBlendModeAlpha);
}

// Works from the visible rooms rather than the buckets, so it does not depend on the sorting in
// renderRooms.
void CPortalSet::renderSecondPassParts() {
  setTextureAddressMode(0, 0);
  setShaderType(kShadePlain);
  setWhiteTexture(0);
  for (int v = 0; v < visibleRoomCount; v++) {
    CRoom* room = rooms[visibleRooms[v]];
    if (!room) continue;
    // Meshes are in world coordinates, as in the room passes (the origin only marks the room).
    placeAtOrigin();
    for (int p = 0; p < room->renderPartCount; p++) {
      CRenderPart& part = room->renderParts[p];
      if ((part.flags & kPartHidden) || !(part.flags & kPartSecondPass)) continue;
      if (!CMini3D::isBoxVisible(&part.mesh.box.min.x, &part.mesh.box.max.x)) continue;
      part.mesh.render();
    }
  }
  placeAtOrigin();
}

// Adds a point light's glow by redrawing the opaque parts it reaches, taken from the buckets of
// the latest renderRooms. With plain set, they are drawn with a white texture instead of their
// materials.
void CPortalSet::splashLight(const CVector& position, float radius, uint32_t colour, bool plain) {
  const CBoundingBox3D cube{{position.x - radius, position.y - radius, position.z - radius},
                            {position.x + radius, position.y + radius, position.z + radius}};
  if (!CMini3D::isBoxVisible(&cube.min.x, &cube.max.x)) return;
  CMini3D::enableAlphaBlend();
  CMini3D::setBlendMode(kBlendModeAdd);
  CMini3D::setAlpha(1.0f);
  CRenderStateSaver saver(kSaveFog);
  // With fog on, each added layer would bring the fog colour in once more.
  CMini3D::disableFog();
  CMini3D::setFullClipping();
  if (plain) setWhiteTexture(0);
  for (int i = 0; i < materialCount; i++) {
    CMaterial& material = materials[i];
    if (material.kind > 1) break;
    // Starting as true in plain mode keeps material.apply from replacing the white texture.
    // Otherwise the material is applied at the first part reached, so materials out of range cost
    // no state change.
    bool applied = plain;
    for (int b = 0; b < kBuckets; b++) {
      if (!gBuckets[i][b]) continue;
      placeAtOrigin();
      const float world[3] = {position.x, position.y, position.z};
      // Set again for each bucket, because placed parts overwrite the light with a position in
      // their own space.
      CMini3D::setPointLight(world, radius, colour);
      setShaderType(kShadeAuraPoint);
      const CVector* placed = nullptr;
      for (CRenderPart* part = gBuckets[i][b]; part; part = part->next) {
        const CBoundingBox3D& box = part->bounds;
        // A cheap box test first: a light at x = 10 with radius 5 spans 5 to 15, so a part
        // starting at 16 is skipped, while one starting at exactly 15 goes on.
        if (box.max.x < cube.min.x || box.min.x > cube.max.x || box.max.y < cube.min.y || box.min.y > cube.max.y ||
            box.max.z < cube.min.z || box.min.z > cube.max.z)
          continue;
        // The cube's corners reach about 1.7 radii from the centre, so some parts that pass the
        // box test are still out of the light's range.
        if (!boxTouchesSphere(&box, &position, radius)) continue;
        if (!applied) {
          material.apply();
          applied = true;
        }
        if (part->flags & kPartPlaced) {
          if (!placed || std::memcmp(placed, &part->position, sizeof(CVector)) != 0) {
            CMini3D::setPosition(&part->position);
            placed = &part->position;
            CVector local;
            const CVector offset(position.x - part->position.x, position.y - part->position.y,
                                 position.z - part->position.z);
            // Brings the light into the part's space: the offset from the part's position is
            // turned by the transposed matrix, which undoes a rotation. A light at x = 12 and an
            // unturned part at x = 10 give a local x of 2.
            part->matrix.transformTransposed(local, offset);
            const float at[3] = {local.x, local.y, local.z};
            CMini3D::setPointLight(at, radius, colour);
          }
          drawPlacedMesh(part);
        } else {
          appendPacket(part);
        }
      }
      // Unplaced parts were only gathered, and must be drawn before the next bucket or material
      // changes the state. For a bucket of placed parts the list is empty and this does nothing.
      flushPackets(kShadeAuraPoint, std::nullopt);
    }
  }
  setShaderType(kShadePlain);
  setTextureAddressMode(0, 0);
  CMini3D::setBlendMode(kBlendModeAlpha);
  // Blending is left off whatever it was before the call; only the fog state goes through the
  // saver.
  CMini3D::disableAlphaBlend();
  placeAtOrigin();
}
