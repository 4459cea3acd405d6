// Scene start and end of the portal set, its fog and ambient ramps and its per-frame step.
#include "core/world/scene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/state/gamecamera.h"
#include "core/state/services.h"
#include "core/world/orvexset.h"
#include "core/world/portalset.h"
#include "core/world/water.h"
#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/screenquad.h"
#include "engine/draw/vertex.h"
#include "engine/math/random.h"
#include "engine/render/rendpkt.h"
#include "engine/render/texture.h"

SStarQuads gStars;

namespace {

STextureRef gMoonTexture = {13, 0, "moonface.tif"};
STextureRef gFogTexture = {13, 0, "VOLFOG.TIF"};

// The position, normal and texture coordinates of a brush's vertex, read from its own record. The
// set loader takes brushes of plain and bump-map vertices only.
SVertex bakeSource(const CRenderPacket& brush, int index) {
  if (brush.type == CRenderPacket::kBasisVertex) {
    const SVertexBasis& b = static_cast<const SVertexBasis*>(brush.vertices)[index];
    return SVertex{b.x, b.y, b.z, b.nx, b.ny, b.nz, b.u, b.v};
  }
  return static_cast<const SVertex*>(brush.vertices)[index];
}

// The set's own projector lights join the frame's projected lights of the facade.
void queueSetProjector(CPortalLight* light) {
  // The null owner means that applyActorLighting's owner test excludes no actor from these
  // projectors.
  gOrvexSet.addDirectionalLight(light->position, light->orientation, light->zoom, &light->projectorTexture, kBlendModeSubtract,
                                nullptr);
}

// One ramp step: the remaining time T shrinks by dt while the value moves its share of the way.
float rampStep(float current, float target, float dt, float remaining) {
  // Dividing by the time left keeps the ramp linear: from 0 to 10 over 1.0 with dt 0.1, the first
  // step gives 1, and the next gives 1 + 9 * 0.1 / 0.9 = 2. A remaining time of zero, meaning no
  // ramp, takes the other path and never divides.
  if (remaining > dt) return current + (target - current) * dt / remaining;
  return target;
}

// Wraps a coordinate that left [lo, hi] on one side back in on the other.
float wrapInto(float v, float lo, float hi) {
  // Shifts by one box size at most: in [0, 10], 10.5 becomes 0.5, but 25 becomes 15 and is still
  // outside until later calls.
  float size = hi - lo;
  if (v < lo) return v + size;
  if (v > hi) return v - size;
  return v;
}

}  // namespace

void buildStarQuads(float radius) {
  // Half the width of a star in radians, 0.1 degrees, so each quad spans 0.2 degrees of elevation.
  const float d = kPi / 1800.0f;
  for (int q = 0; q < kStarQuads; q++) {
    float heading = randomFloat(-kPi, kPi);
    // From 9 to 72 degrees above the horizon, which leaves the zenith and the band near the ground
    // empty.
    float elevation = randomFloat(0.05f * kPi, 0.4f * kPi);
    uint32_t grey = uint32_t(randomInt(0, 63));
    uint32_t colour = 0xFF000000u | grey << 16 | grey << 8 | grey;
    for (int c = 0; c < 4; c++) {
      const SQuadCorner offset = quadCorner({-d, -d, d, d}, c);
      float h = heading + offset.x, e = elevation + offset.y;
      SDX8LVertex& v = gStars.vertices[q * 4 + c];
      v.x = radius * std::cos(e) * std::sin(h);
      v.y = radius * std::sin(e);
      v.z = radius * std::cos(e) * std::cos(h);
      v.reserved = 0;
      v.colour = colour;
      v.specular = 0;
      v.u = v.v = 0.5f;
    }
  }
  setQuadIndices(gStars.indices, kStarQuads);
}

void CPortalSet::cache() {
  debugPrintf("CPortalSet::cache() {\n");
  for (int i = 0; i < materialCount; i++) materials[i].cacheTextures();
  for (int r = 0; r < roomCount; r++)
    if (rooms[r]->texture.name[0]) setTexture(&rooms[r]->texture, 0);
  if (skyModel) skyModel->cacheTextures();
  setTexture(&gMoonTexture, 0);
  setTexture(&gFogTexture, 0);
  for (int i = 0; i < lightCount; i++)
    if (lights[i].projector) setTexture(&lights[i].projectorTexture, 0);
  debugPrintf("} CPortalSet::cache()\n");
}

void CPortalSet::initScene() {
  cache();
  // Volumetric fog.
  delete[] fogParticles;
  // step tests this pointer before it moves particles, so it must not keep the freed address when
  // the set has no volumetric fog.
  fogParticles = nullptr;
  if (volumetricFogCount < 0) volumetricFogCount = 0;
  if (volumetricFog) {
    if (volumetricFogCount > kMaxVolumetricFogParticles) volumetricFogCount = kMaxVolumetricFogParticles;
    // The nothrow form returns null on failure, which is what lets the check below report it.
    fogParticles = new (std::nothrow) CVector[volumetricFogCount > 0 ? volumetricFogCount : 1];
    if (!fogParticles) FATAL("Out of memory for volumetric fog");
    for (int i = 0; i < volumetricFogCount; i++)
      fogParticles[i] = CVector(randomFloat(bounds.min.x, bounds.max.x), randomFloat(bounds.min.y, bounds.max.y),
                                randomFloat(bounds.min.z, bounds.max.z));
  }
  // The stars sit one unit inside the fog's far distance as it stands at scene start.
  buildStarQuads(fogFar - 1.0f);
  // Sky and the frame's lists.
  volumetricFogOff = 0;
  cameraJumped = 0;
  delete skyModel;
  skyModel = nullptr;
  if (skyModelName[0]) {
    skyModel = new CModel;
    skyModel->load(skyModelName);
  }
  frameLightCount = activeRoomCount = activeLightCount = 0;
  // Water.
  if (waterPresent) startSetWater(waterHeight, waterParams, waterParam);
  gCoreServices.setLitterCount(litterCount);
  // Brush instances become meshes of their own, placed in the world.
  for (int r = 0; r < roomCount; r++) {
    CRoom* room = rooms[r];
    for (int i = 0; i < room->renderPartCount; i++) {
      CRoom::CRenderPart& part = room->renderParts[i];
      // A negative index marks a part that already has a mesh of its own, including one baked by
      // an earlier pass.
      if (part.brush < 0) continue;
      if (part.brush >= brushCount) FATAL("CPortalSet::initScene - part %s names brush %d of %d", part.name, part.brush, brushCount);
      const CRenderPacket& from = brushes[part.brush].packet;
      CRenderPacket& to = part.mesh.packet;
      // The old buffers must go before the packet's pointers are overwritten below, or they would
      // leak.
      to.freeMemory();
      const int vertexCount = from.vertexCount > 0 && from.vertices ? from.vertexCount : 0;
      const int faceCount = from.faceCount > 0 && from.faces ? from.faceCount : 0;
      // At least one element is requested, because malloc may return null for zero bytes and an
      // empty brush would then look like a lack of memory.
      auto* vertices = static_cast<SVertex*>(malloc(size_t(vertexCount ? vertexCount : 1) * sizeof(SVertex)));
      if (!vertices) FATAL("CPortalSet::initScene - Out of memory");
      // A face is three 16-bit indices, 6 bytes.
      auto* faces = static_cast<uint16_t*>(malloc(size_t(faceCount ? faceCount : 1) * 6));
      if (!faces) FATAL("CPortalSet::initScene - Out of memory");
      // The box starts empty and grows by the transformed vertices, so it ends up in world space
      // like the mesh.
      setBoxEmpty(&part.mesh.box);
      for (int v = 0; v < vertexCount; v++) {
        const SVertex source = bakeSource(from, v);
        CVector p, n;
        part.matrix.transform(p, CVector(source.x, source.y, source.z));
        p.addInPlace(part.position);
        // Normals are directions, so they take the part's matrix but not its position.
        part.matrix.transform(n, CVector(source.nx, source.ny, source.nz));
        vertices[v] = SVertex{p.x, p.y, p.z, n.x, n.y, n.z, source.u, source.v};
        extendBoxByPoint(&part.mesh.box, &p);
      }
      if (faceCount) memcpy(faces, from.faces, size_t(faceCount) * 6);
      // Both source formats were reduced to SVertex, so the packet has to say so; the basis type
      // would make readers step through the buffer with the wrong stride.
      to.type = CRenderPacket::kVertex;
      to.vertices = vertices;
      to.vertexCount = vertexCount;
      to.faces = faces;
      to.faceCount = faceCount;
      // The mesh now owns both malloc buffers, so freeMemory can release them when the part is
      // rebuilt.
      to.ownsMemory = true;
      to.header0 = vertexCount * int(sizeof(SVertex)) + faceCount * 6;
      // The vertices now carry the part's placement. Clearing the brush index keeps a second
      // initScene from baking the part again.
      part.brush = -1;
      part.flags &= ~kPartBrushInstance;
    }
  }
  debugPrintf("PORTAL: initted scene OK\n");
}

void CPortalSet::endScene() {
  delete[] fogParticles;
  fogParticles = nullptr;
  delete skyModel;
  skyModel = nullptr;
  endSetWater();
}

// A negative argument leaves that target as it is: setFog(-1, -1, -1, -1, 200, 5) moves only the
// far distance, over a time of 5. Colour and distances share one ramp time, so a new call also
// resets the clock of a ramp still running, which goes on from its current value. A ramp time of
// zero or less applies the targets at once.
void CPortalSet::setFog(int r, int g, int b, float nearDistance, float farDistance, float rampTime) {
  if (r >= 0) fogTargetColour[0] = r;
  if (g >= 0) fogTargetColour[1] = g;
  if (b >= 0) fogTargetColour[2] = b;
  if (nearDistance >= 0) fogTargetNear = nearDistance;
  if (farDistance >= 0) fogTargetFar = farDistance;
  if (rampTime <= 0) {
    for (int i = 0; i < 3; i++) {
      fogColour[i] = fogTargetColour[i];
      // The fraction belonged to the replaced colour and must not carry over into a ramp started
      // from the new one.
      fogColourFraction[i] = 0;
    }
    fogNear = fogTargetNear;
    fogFar = fogTargetFar;
    fogRampTime = 0;
  } else {
    fogRampTime = rampTime;
  }
}

void CPortalSet::getFog(int* r, int* g, int* b, float* nearDistance, float* farDistance) const {
  *r = fogColour[0];
  *g = fogColour[1];
  *b = fogColour[2];
  *nearDistance = fogNear;
  *farDistance = fogFar;
}

void CPortalSet::applyFog() {
  if (fogEnabled && fogAllowed) {
    if (getViewMode() == 2)
      CMini3D::setFog(0, 0, 0, 0, 75);
    else
      CMini3D::setFog(fogColour[0], fogColour[1], fogColour[2], fogNear, fogFar);
    CMini3D::enableFog();
  } else {
    CMini3D::setFog(fogColour[0], fogColour[1], fogColour[2], 9999.8f, 9999.9f);
    CMini3D::disableFog();
  }
}

// The level is stored unclamped; step raises a negative ambient to 0.
void CPortalSet::setGroupAmbient(float level, float rampTime) {
  ambientTarget = level;
  if (rampTime <= 0) {
    ambient = level;
    ambientRampTime = 0;
  } else {
    ambientRampTime = rampTime;
  }
}

void CPortalSet::step(float dt) {
  // Each value moves before its ramp time is reduced, since rampStep divides by the time left at
  // the start of the step. Near, far and colour share fogRampTime, so it is lowered only after all
  // of them.
  ambient = rampStep(ambient, ambientTarget, dt, ambientRampTime);
  ambientRampTime = ambientRampTime > dt ? ambientRampTime - dt : 0;
  fogNear = rampStep(fogNear, fogTargetNear, dt, fogRampTime);
  fogFar = rampStep(fogFar, fogTargetFar, dt, fogRampTime);
  // The colour is whole numbers, each step's move truncated; the fraction it drops is kept for the
  // next step, or a slow ramp would stand still at a high frame rate and jump at its end.
  for (int i = 0; i < 3; i++) {
    // Going from 0 to 10 with dt 0.1 and 2.0 left, the first step gives 0.5, stored as 0 with
    // fraction 0.5; the second gives 0.5 + 9.5 * 0.1 / 1.9 = 1.0, stored as 1. The clamp keeps the
    // result within a colour byte.
    const float moved = std::clamp(
        rampStep(float(fogColour[i]) + fogColourFraction[i], float(fogTargetColour[i]), dt, fogRampTime), 0.0f, 255.0f);
    fogColour[i] = int(moved);
    fogColourFraction[i] = moved - float(fogColour[i]);
  }
  fogRampTime = fogRampTime > dt ? fogRampTime - dt : 0;
  if (ambient < 0) ambient = 0;
  if (fogNear < 0) fogNear = 0;
  // Runs after near has been raised to 0, so the far distance ends up neither negative nor in
  // front of the near one.
  if (fogFar < fogNear) fogFar = fogNear;
  if (volumetricFog && fogParticles) {
    // The drift is a velocity: it is scaled by dt once and shared by all particles, which re-enter
    // the set's bounds on the opposite side.
    const CVector move = volumetricFogDrift.scaled(dt);
    for (int i = 0; i < volumetricFogCount; i++) {
      CVector& p = fogParticles[i];
      p.addInPlace(move);
      p.x = wrapInto(p.x, bounds.min.x, bounds.max.x);
      p.y = wrapInto(p.y, bounds.min.y, bounds.max.y);
      p.z = wrapInto(p.z, bounds.min.z, bounds.max.z);
    }
  }
  if (gSetWater.grid) gSetWater.grid->update(dt);
  // Projectors are queued from inside this call, so the frame's directional light count must be
  // reset before step runs.
  stepLights(dt, queueSetProjector);
  // The breakers' chunks have nothing to move.
}

void CPortalSet::setWaterHeight(float a, float b) {
  if (gSetWater.grid) gSetWater.grid->setHeight(a, b);
}

// A height of -999.9 stands for no water, the same value COrvexSet::getWaterHeight returns when it
// finds none.
float CPortalSet::getWaterGridHeight(const CVector& point) const {
  return gSetWater.grid ? gSetWater.grid->getHeight(point) : -999.9f;
}
