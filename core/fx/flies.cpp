/*
 * Animates and draws a small swarm of flies around an actor. Setup gives each fly four random
 * control points inside the swarm's box and a random phase, moveFly carries it round the closed
 * spline through process, and renderSecondPass turns all flies into camera-facing quads drawn in
 * one call. Fly positions are relative to the actor until drawing adds its position. Process does
 * nothing unless the actor was processed recently, and renderSecondPass stamps the actor whenever
 * the swarm is near enough to draw.
 */
#include "core/fx/flies.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/state/propexchange.h"
#include "core/sound/sound.h"
#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/math/random.h"
#include "engine/math/spline.h"
#include "engine/sound/sndmain.h"

SActorType gFliesType;

namespace {
const SActorTypeRegistration kFliesRegistration(&gFliesType, "CFlies", createActorOf<CFlies>, kFliesLatestVersion,
                                                &gOrvexActorType, sizeof(CFlies));

// Index list shared by all swarms and filled once at start-up. Fly i owns vertices 4i to 4i+3, so
// fly 2 gets triangles 8, 11, 10 and 8, 10, 9.
struct SFlyIndices {
  uint16_t indices[CFlies::kMaxFlies * 6];
  SFlyIndices() {
    for (int i = 0; i < CFlies::kMaxFlies; i++) {
      const uint16_t b = uint16_t(4 * i);
      const uint16_t t[6] = {b, uint16_t(b + 3), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 1)};
      std::copy(t, t + 6, indices + 6 * i);
    }
  }
};
const SFlyIndices gFlyIndices;

// No actor lies farther from the origin than this: a swarm wider than the world would draw its
// flies' control points past any number.
constexpr float kMaxSwarmHalfExtent = 99999.0f;
const CVector kDefaultSwarmSize(2.5f, 2.5f, 2.5f);
}  // namespace

// The whole part of t picks the spline segment and the fraction the place on it, so a full lap
// takes one unit of time. At t 2.75 the fly is three quarters along segment 2, using points 2, 3,
// 0 and 1; the wrap by & 3 is what closes the path. A step of 0 just evaluates the current place.
void moveFly(SFly* fly, float timeStep) {
  fly->t += 4 * timeStep;
  if (fly->t >= 4) fly->t -= 4;
  // One subtraction wraps steps of up to 1; after a longer one t can still be 4 or more, and the
  // clamp keeps the segment index inside the four points.
  const int k = std::clamp(int(fly->t), 0, 3);
  CSplineBasis basis;
  CSplineBasis::compute(&basis, fly->t - float(k), 0);
  const CVector* p = fly->controlPoints;
  CSplineBasis::evalVector(&basis, &fly->position, &p[k], &p[(k + 1) & 3], &p[(k + 2) & 3], &p[(k + 3) & 3]);
}

CFlies::CFlies() : COrvexActor(&gFliesType) {}
// The swarm owns flyList; setup also frees the old list, so it can run again.
CFlies::~CFlies() { delete[] flyList; }

void CFlies::exchangeProperties() {
  COrvexActor::exchangeProperties();
  const int32_t version = isExchangeSaving() ? kFliesLatestVersion : gFliesType.loadVersionValue;
  exchangeString(loopWavName, "loopWavName");
  exchangeString(texture.name, "flyTex");
  exchangeInt(&flyCount, "flyCount");
  // The index list and the vertex buffer hold ten flies.
  flyCount = std::clamp(flyCount, 0, kMaxFlies);
  if (version >= 2) exchangeVector(&size, "size");
  // The test is a negated <= so that a NaN, which fails every comparison, is replaced too.
  if (isExchangeLoading() && !(std::fabs(size.x) <= kMaxSwarmHalfExtent && std::fabs(size.y) <= kMaxSwarmHalfExtent &&
                               std::fabs(size.z) <= kMaxSwarmHalfExtent)) {
    debugPrintf("%s: size of CFlies \"%s\" cannot take \"%g,%g,%g\": beyond %g, %g,%g,%g is used\n",
                gExchangeSource ? gExchangeSource : "(no file)", name, double(size.x), double(size.y),
                double(size.z), double(kMaxSwarmHalfExtent), double(kDefaultSwarmSize.x), double(kDefaultSwarmSize.y),
                double(kDefaultSwarmSize.z));
    size = kDefaultSwarmSize;
  }
}

bool CFlies::setup(char* errorText, CStrList* messages) {
  if (!COrvexActor::setup(errorText, messages)) return false;
  // size is a half extent: 2.5 gives a box from -2.5 to 2.5.
  CBoundingBox3D box{size.scaled(-1), size};
  setBounds(&box);
  drawable = 0;
  alwaysDraw = 1;
  // Repeated here for a count that was set without going through exchangeProperties.
  flyCount = std::clamp(flyCount, 0, kMaxFlies);
  delete[] flyList;
  // The nothrow form returns null on failure, which lets the check below report it instead of an
  // exception.
  flyList = new (std::nothrow) SFly[std::max(flyCount, 1)]();
  if (!flyList) FATAL("Can't alloc fly list");
  for (int i = 0; i < flyCount; i++) {
    SFly& fly = flyList[i];
    for (CVector& c : fly.controlPoints)
      c = CVector(randomFloat(box.min.x, box.max.x), randomFloat(box.min.y, box.max.y),
                  randomFloat(box.min.z, box.max.z));
    fly.t = randomFloat(0, 4);
    // A zero step puts the fly on its path now, so it has a valid position even if drawn before
    // the first process.
    moveFly(&fly, 0);
  }
  setTexture(&texture, 0);
  return true;
}

void CFlies::process(float timeStep) {
  if (!wasProcessedRecently()) return;
  // An empty name means a silent swarm; otherwise the sound is started again whenever it is found
  // not playing.
  if (loopWavName[0] && !gSound.isPlaying(loopSound)) {
    pushSfxOptions();
    setNextSfxPlayPos(randomFloat(0, 1), 2);  // a fraction of its length
    loopSound = playSound(loopWavName);
    popSfxOptions();
  }
  if (flyList)
    for (int i = 0; i < flyCount; i++) moveFly(&flyList[i], timeStep);
}

int CFlies::renderSecondPass() {
  CVector eye;
  CMini3D::getCameraPosition(&eye);
  const CVector offset(position.x - eye.x, position.y - eye.y, position.z - eye.z);
  const float d = offset.length();
  // Beyond this distance the swarm is neither drawn nor stamped.
  if (!(d <= kSeenDistance) || !flyList) return 0;
  // Alpha falls linearly with the distance to the actor, the same for the whole swarm: 255 at the
  // eye, 127 at half of kSeenDistance, 0 at the limit.
  const uint32_t colour = uint32_t(int((kSeenDistance - d) * 255 / kSeenDistance)) << 24 | 0xFFFFFF;
  CEulerAngles cameraAngles;
  CMini3D::getCameraAngles(&cameraAngles);
  const CEulerAngles facing{cameraAngles.pitch, cameraAngles.heading, 0};
  CMatrix turn;
  turn.fromEuler(facing);
  CVector a, b;
  // The two half axes are turned once and reused for every fly, since all quads face the same way.
  turn.transform(a, CVector(kHalfSize, 0, 0));  // camera right
  turn.transform(b, CVector(0, kHalfSize, 0));  // camera up

  SDX8LVertex vertices[kMaxFlies * 4];
  for (int i = 0; i < flyCount; i++) {
    const CVector p = flyList[i].position.add(position);
    // The order, top right, top left, bottom left, bottom right, must match both the uv table and
    // the shared index list.
    const CVector corners[4] = {p.add(a).add(b), p.add(a.scaled(-1)).add(b), p.add(a.scaled(-1)).add(b.scaled(-1)),
                                p.add(a).add(b.scaled(-1))};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int j = 0; j < 4; j++)
      vertices[4 * i + j] = {corners[j].x, corners[j].y, corners[j].z, 0, colour, 0, uv[j][0], uv[j][1]};
  }
  // The corners are already in world space, so the drawing position must be zero or the swarm
  // would be shifted twice.
  CMini3D::setPosition(&gZeroVector);
  setTextureAddressMode(3, 0);
  setTexture(&texture, 0);
  CMini3D::setFullClipping();
  CMini3D::enableAlphaBlend();
  CMini3D::setBlendMode(kBlendModeAlpha);
  if (flyCount > 0) CMini3D::polyList(vertices, 4 * flyCount, gFlyIndices.indices, 2 * flyCount);
  CMini3D::disableAlphaBlend();
  stampFrame();
  return 1;
}
