// Chunks of broken models that tumble and fade, shell casings ejected near the camera, and the
// flickering lightning bolts of emitters.
#include <cmath>

#include "core/fx/fire.h"
#include "core/fx/fxworld.h"
#include "core/physics/vecops.h"
#include "core/world/orvexset.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/screenquad.h"
#include "engine/draw/vertex.h"
#include "engine/math/box.h"
#include "engine/math/random.h"
#include "engine/model/model.h"
#include "engine/render/texture.h"

using namespace vecops;

namespace firechunk {
// Used for the first lookup in createChunk; later lookups pass the chunk's own bounding radius.
constexpr float kFirstLightRadius = 10.0f;
constexpr int kLightPhases = 16;  // a flying chunk looks its lights up again every 16th update
}  // namespace firechunk

STextureRef* boltTexture() { return &gFire.lightningBoltTexture; }
STextureRef* steamTexture() { return &gFire.steamJetTexture; }

// Takes the next free slot while the pool has room, then overwrites one picked at random, live or
// not, so leftovers such as restTime have to be set afresh.
void CFire::createChunk(const CVector& position, const CEulerAngles& orientation, CMesh* mesh, CMaterial* material,
                        const CVector& velocity, float loudness, int debrisKind, int, uint32_t) {
  const int slot = chunkCount < kMaxChunks ? chunkCount++ : randomDraw() % kMaxChunks;
  CChunk& c = chunks[slot];
  CBoundingBox3D box{CVector(0, 0, 0), CVector(0, 0, 0)};
  if (mesh) box = mesh->box;
  // Bounds are recentred on the mesh's middle: a box from (0,0,0) to (2,4,6) gives centreOffset
  // (1,2,3) and boxMax (1,2,3). Without a mesh they are all zero.
  c.centreOffset = (box.min + box.max) * 0.5f;
  c.boxMin = box.min - c.centreOffset;
  c.boxMax = box.max - c.centreOffset;
  c.collisionMode = COrvexParticle::kPathTest;
  c.launch(position, &velocity, 15.0f);
  c.room = fxFindRoomAtPoint(position + c.centreOffset);
  c.orientation = orientation;
  c.spin = CVector(randomFloat(-4 * kPi, 4 * kPi), randomFloat(-4 * kPi, 4 * kPi), randomFloat(-4 * kPi, 4 * kPi));
  c.mesh = mesh;
  c.material = material;
  c.restTime = 0;
  c.lastImpactPosition = position + c.centreOffset;
  // Twice the fade time: the first half is drawn in the solid pass, the second blended with
  // falling alpha. This is separate from life, the flight time given to launch.
  c.lifetime = 2 * kChunkFadeTime;
  c.active = 1;
  // A random start phase spreads the light lookups of pieces born together over different updates.
  c.lightPhase = randomInt(0, 15);
  c.lookUpLights(firechunk::kFirstLightRadius);
  record(kChunk, position, velocity, debrisKind, loudness, 0, nullptr);
}

// Room and lights are looked up after the base class has moved the chunk, since both depend on the
// new position. When lifetime runs out moving is cleared, and the next update retires the chunk.
void CChunk::update() {
  // One whose flight time ran out without its coming to rest (nothing below it) moves no more.
  if (!moving || life <= 0.0f) {
    life = 0;
    active = 0;
    return;
  }
  const float dt = fxTimeStep();
  orientation.pitch += spin.x * dt;
  orientation.heading += spin.y * dt;
  orientation.bank += spin.z * dt;
  if (lifetime > 0.0f) {
    lifetime -= dt;
    if (lifetime < 0.0f) {
      lifetime = 0;
      moving = 0;
    }
  }
  COrvexParticle::update();
  room = fxFindRoomAtPoint(position);
  lightPhase = (lightPhase + 1) % firechunk::kLightPhases;
  if (lightPhase == 0) lookUpLights(0.5f * std::sqrt(lengthSquared(boxMax - boxMin)));
}

void CChunk::lookUpLights(float radius) { gOrvexSet.findLightsAtPoint(&lights, position, radius, room, true); }

// An impact within one unit of the last adds the frame's time to restTime, a farther one resets
// it. Each impact also halves the velocity, so the bounces die down.
int CChunk::onImpact(const CVector&) {
  const float dt = fxTimeStep();
  if (lengthSquared(position - lastImpactPosition) < 1.0f) {
    restTime += dt;
    spin = spin * (0.75f * dt);
    if (restTime > 0.666f && lifetime <= 0.0f) moving = 0;
  } else {
    restTime = 0;
  }
  lastImpactPosition = position;
  velocity = velocity * 0.5f;
  return 0;
}

void CChunk::render() {
  if (!mesh || !fxIsRoomVisible(room)) return;
  // boxMax is measured from the box's centre, so its length is a bounding radius that holds for
  // any orientation.
  const float radius = std::sqrt(lengthSquared(boxMax));
  if (CMini3D::projectedSize(radius, &position) < 5.0f || !CMini3D::isSphereVisible(&position, radius)) return;
  CMini3D::pushMatrix(&orientation, &position);
  // Brings the mesh's middle to the origin before the rotation applies, so the chunk tumbles about
  // its centre.
  const CVector back = -centreOffset;
  CMini3D::pushTranslation(&back);
  gOrvexSet.applyLights(&lights, position, 0, false);
  gOrvexSet.renderMeshPart(mesh, material);
  CMini3D::popTranslation();
  CMini3D::popMatrix();
  CMini3D::setFullClipping();
}

// Relaunches chunks whose last hit surface has since been hidden, so they fall on instead of
// hanging in the air. The saved lifetime lets the fade go on from where it stood.
void CFire::refreshChunksAfterGeometryChange() {
  for (int i = 0; i < chunkCount; i++) {
    CChunk& c = chunks[i];
    if (!c.active || c.hitRoom < 0 || c.hitBreaker >= 0 || c.hitPart < 0 ||
        !fxIsSurfaceHidden(c.hitRoom, -1, c.hitPart))
      continue;
    const float keep = c.lifetime;
    c.moving = 1;
    c.launch(c.position, nullptr, 10.0f);
    c.lifetime = keep;
  }
}

// Distance is taken from the camera position stored by the last solid pass. The pool is a ring:
// past its end the index returns to 0 and the shell there is overwritten.
void CFire::ejectShell(const CVector& position, const CEulerAngles& orientation, const CVector& velocity,
                       CModel* model) {
  if (lengthSquared(position - cameraPosition) >= 30.0f * 30.0f) return;
  if (shellIndex >= kMaxShells) shellIndex = 0;
  CShell& s = shells[shellIndex++];
  s.collisionMode = COrvexParticle::kGroundHeight;
  s.launch(position, &velocity, 1.25f);
  s.orientation = orientation;
  s.model = model;
  s.spinPitch = randomFloat(-2 * kPi, 2 * kPi);
  s.spinHeading = randomFloat(-kPi, kPi);
  s.spinBank = 0;
  s.bounceCount = 0;
  record(kShell, position, velocity, 0, 0, 0, nullptr);
}

void CShell::update() {
  if (life <= 0.0f) return;
  COrvexParticle::update();
  const float dt = fxTimeStep();
  orientation.pitch += spinPitch * dt;
  orientation.heading += spinHeading * dt;
  orientation.bank += spinBank * dt;
}

// Each bounce draws new spins from a narrower range: the factor is 1, 0.75, 0.5 and 0.25 for the
// first four bounces, then 0.
int CShell::onImpact(const CVector&) {
  const float f = std::max(0.0f, (4 - bounceCount) * 0.25f);
  spinPitch = randomFloat(-2 * kPi, 2 * kPi) * f;
  spinHeading = randomFloat(-kPi, kPi) * f;
  bounceCount++;
  return 0;
}

void CShell::render() {
  if (life <= 0.0f || !model || CMini3D::getClipFlags(&position) != 0) return;
  CMini3D::pushMatrix(&orientation, &position);
  model->render(nullptr);  // every part shown
  CMini3D::popMatrix();
}

// Side and midpoint are not set here, so update has to run before the bolt is first drawn.
void CFire::createLightning(const CVector& from, const CVector& to, int, float startHalfWidth, float endHalfWidth) {
  if (boltIndex >= kMaxBolts) boltIndex = 0;
  CLightning& l = bolts[boltIndex++];
  l.startPoint = from;
  l.endPoint = to;
  l.startHalfWidth = startHalfWidth;
  l.endHalfWidth = endHalfWidth;
  l.life = randomFloat(0.5f, 1.0f);
  l.active = 1;
  record(kLightning, from, to, 0, startHalfWidth, 0, nullptr);
}

void CLightning::clear() {
  midpoint = startPoint = endPoint = side = CVector(0, 0, 0);
  startHalfWidth = endHalfWidth = life = 0;
  active = 0;
}

void CLightning::update() {
  midpoint = startPoint + (endPoint - startPoint) * 0.5f;
  const CVector d = unit(endPoint - startPoint);
  CVector camera;
  CMini3D::getCameraPosition(&camera);
  const CVector e = unit(midpoint - camera);
  // Perpendicular to both the bolt and the line of sight, so the flat ribbon turns its face to the
  // camera.
  side = unit(cross(e, d));
  life -= fxTimeStep();
  if (life <= 0.0f) active = 0;
}

void CLightning::render() {
  // One random level fills alpha, red and green while blue stays full: 128 gives 0x808080FF. Drawn
  // anew for each render, it makes the flicker.
  const uint32_t g = uint32_t(randomInt(1, 255));
  const uint32_t colour = (g << 24) | (g << 16) | (g << 8) | 0xFF;
  const float u0 = randomChance(0.5f) ? 1.0f : 0.0f, v0 = randomChance(0.5f) ? 1.0f : 0.0f;
  const CVector corners[4] = {endPoint + side * endHalfWidth, startPoint + side * startHalfWidth,
                              startPoint - side * startHalfWidth, endPoint - side * endHalfWidth};
  const float us[4] = {u0, u0, 1 - u0, 1 - u0}, vs[4] = {v0, 1 - v0, 1 - v0, v0};
  SDX8LVertex v[4] = {};
  for (int i = 0; i < 4; i++) {
    v[i].x = corners[i].x, v[i].y = corners[i].y, v[i].z = corners[i].z;
    v[i].colour = colour;
    v[i].u = us[i], v[i].v = vs[i];
  }
  CMini3D::disableFog();
  CMini3D::enableAlphaBlend();
  CMini3D::setBlendMode(kBlendModeAdd);
  setTexture(boltTexture(), 0);
  // The side axis comes from the view, so the corners always run the mirrored way as seen: in
  // quad order they would face away and be culled from every point of view.
  CMini3D::polyList(v, 4, kMirroredQuadIndices, 2);
  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::disableAlphaBlend();
  CMini3D::enableFog();
}
