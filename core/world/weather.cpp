/*
 * Surrounds the camera with a box of falling rain or snow and runs the thunder, sky flash, bolt
 * and looping wind and rain sounds. Drawing moves the centre of the box to the eye; updating lets
 * the drops fall and wraps those left outside to the opposite side. Each drop remembers the ground
 * height of its column, found by a collision query only when it is placed or wrapped. Positions,
 * floors and sound handles live in the shared weather state, while type and timers live in the
 * weather object.
 */
#include "core/world/weather.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <strings.h>

#include "core/state/eventlist.h"
#include "core/state/mission.h"
#include "core/physics/collisioninfo.h"
#include "core/physics/vecops.h"
#include "core/sound/sound.h"
#include "core/world/portalset.h"
#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/screenquad.h"
#include "engine/math/random.h"
#include "engine/render/texture.h"

SWeatherState gWeatherState;
CWeather gWeather;

using namespace vecops;

namespace {

// Both the height above ground within which drops are placed and the reach of the ground query
// above and below the eye.
constexpr float kDropHeight = 50.0f;
constexpr int kBatchQuads = 100;
constexpr uint32_t kParticleColour = 0xFF8080AAu;
const char* const kThunderSound = "light-thunder?.wav";
const char* const kThunderWithFlash = "light-thunder?.wav @ 5.0";

STextureRef gRainTexture = {13, 0, "RAINDRP1.TIF"};
STextureRef gSnowTexture = {13, 0, "SNOWFLKE.TIF"};
STextureRef gBoltTexture = {13, 0, "LBOLT.TIF"};

// A level whose preload is false still gets its wind; the sample is just not loaded ahead.
struct SWindLevel {
  const char* level;
  const char* sound;
  bool preload;
};
const SWindLevel kWindLevels[] = {
    {"DE_C1BROKENFRONT_A", "wind-germany.wav", true}, {"DE_C1BROKENFRONT_B", "wind-germany.wav", true},
    {"DE_C3BRIDGE", "wind-germany.wav", true},        {"DE_C2COURTYARD", "wind-eerie.wav", false},
    {"LA_BEAU", "wind-lou.wav", true},                {"LA_CHURCH", "wind-lou.wav", true},
    {"LA_COURT", "wind-lou.wav", true},               {"LA_GHETTO", "wind-lou.wav", true},
    {"LA_GRAVEYARD", "wind-lou.wav", true},           {"LA_HILL", "wind-lou.wav", true},
    {"LA_OLDTOWN", "wind-lou.wav", true},             {"LA_POWER", "wind-lou.wav", true},
    {"LA_SWAMP", "wind-lou.wav", true},               {"LA_TRAINING", "wind-lou.wav", true},
};

// Right, up and forward of the camera's angles, pitch dropped when asked.
void cameraAxes(bool level, CVector* right, CVector* up, CVector* forward) {
  CEulerAngles angles;
  CMini3D::getCameraAngles(&angles);
  // Without pitch the quads stay upright when the camera looks up or down, as rain and the bolt
  // need; snow keeps the pitch and faces the eye.
  if (level) angles.pitch = 0;
  CMatrix m;
  m.fromEuler(angles);
  *right = CVector(m.m[0][0], m.m[1][0], m.m[2][0]);
  *up = CVector(m.m[0][1], m.m[1][1], m.m[2][1]);
  *forward = CVector(m.m[0][2], m.m[1][2], m.m[2][2]);
}

SDX8LVertex litVertex(const CVector& p, uint32_t colour, float u, float v) {
  return SDX8LVertex{p.x, p.y, p.z, 0, colour, 0, u, v};
}

void drawSkyFlash(float flashTime) {
  // The remaining time is also the brightness, so the flash fades as update counts it down: 0.5
  // seconds gives grey 127, and a second or more gives full white.
  int level = int(flashTime * 255.0f);
  if (level > 255) level = 255;
  if (level < 0) level = 0;
  const uint32_t c = uint32_t(level);
  const uint32_t colour = 0xFF000000u | c << 16 | c << 8 | c;
  const float w = float(gDisplay.width), h = float(gDisplay.height);
  SD3DTLVertex quad[4];
  setQuadCorners(quad, SD3DTLVertex{0, 0, 1, 1, colour, 0, 0, 0}, {0, 0, w, h}, {0.5f, 0.5f, 0.5f, 0.5f});
  setWhiteTexture(0);
  CMini3D::enableAlphaBlend();
  CMini3D::setBlendMode(kBlendModeAdd);
  // A wash, tested but never written: the software path reads its depth of 1 as one unit before
  // the camera, and a written flash would hide the bolt, the rain and every effect after it. Nor
  // is it fogged: the back end fogs its depth of 1 fully, which would add the level's fog colour to
  // the whole screen for as long as the flash lasts, however faint the flash.
  const EDepthMode depth = CMini3D::getZMode();
  CMini3D::setZMode(kDepthTestOnly);
  CMini3D::disableFog();
  CMini3D::polyList(quad, 4, kQuadIndices, 2);
  CMini3D::enableFog();
  CMini3D::setZMode(depth);
  // A flash outlasts its bolt, and a stormy sky draws nothing after it to put blending back.
  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::disableAlphaBlend();
}

void drawBolt(const CVector& eye) {
  CVector right, up, forward;
  cameraAxes(true, &right, &up, &forward);
  // The bolt stands 100 units ahead of the eye, 100 wide, with its foot at eye height and its top
  // 100 above. It is rebuilt at each draw and so turns with the camera.
  const CVector b = eye + forward * 100.0f;
  const CVector r = right * 50.0f, u = up * 100.0f;
  // Chosen anew at each draw, so the bolt can flip from frame to frame while it lasts.
  const bool mirrored = randomChance(0.5f);
  auto tu = [mirrored](float x) { return mirrored ? 1.0f - x : x; };
  const SDX8LVertex quad[4] = {litVertex(b + r + u, 0xFFFFFFFFu, tu(1), 0), litVertex(b - r + u, 0xFFFFFFFFu, tu(0), 0),
                               litVertex(b - r, 0xFFFFFFFFu, tu(0), 1), litVertex(b + r, 0xFFFFFFFFu, tu(1), 1)};
  setTexture(&gBoltTexture, 0);
  setTextureAddressMode(3, 0);
  CMini3D::disableFog();
  CMini3D::setFullClipping();
  CMini3D::enableAlphaBlend();
  CMini3D::setBlendMode(kBlendModeAdd);
  CMini3D::setZMode(kDepthTestOnly);
  // The corners are already in world coordinates, so no object position may be added.
  CMini3D::setPosition(&gZeroVector);
  // Its corners run right to left across the top as seen: in quad order it would face away.
  CMini3D::polyList(quad, 4, kMirroredQuadIndices, 2);
  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::disableAlphaBlend();
  CMini3D::enableFog();
  CMini3D::setZMode(kDepthTestAndWrite);
}

void drawPrecipitation(int type, const CVector& eye) {
  const SWeatherState& s = gWeatherState;
  if (!s.particles) return;
  CVector right, up, forward;
  cameraAxes(type == CWeather::kRain, &right, &up, &forward);
  const bool rain = type == CWeather::kRain;
  // These are half sizes: a raindrop is 0.08 wide and 1 high, a snowflake 0.4 each way.
  right = right * (rain ? 0.04f : 0.2f);
  up = up * (rain ? 0.5f : 0.2f);
  setTexture(rain ? &gRainTexture : &gSnowTexture, 0);
  setTextureAddressMode(3, 0);
  CMini3D::enableAlphaBlend();
  CMini3D::setZMode(kDepthTestOnly);
  CMini3D::setBlendMode(kBlendModeAdd);
  CMini3D::disableFog();
  CMini3D::setPosition(&gZeroVector);
  SDX8LVertex batch[kBatchQuads * 4];
  uint16_t indices[kBatchQuads * 6];
  for (int q = 0; q < kBatchQuads; q++) {
    const int k = q * 4;
    // The pattern is the same for each quad, so one index list serves all batches; the second quad
    // gets 4, 7, 6 and 4, 6, 5.
    const int tri[6] = {k, k + 3, k + 2, k, k + 2, k + 1};
    for (int i = 0; i < 6; i++) indices[q * 6 + i] = uint16_t(tri[i]);
  }
  int quads = 0;
  for (int i = 0; i < kWeatherParticles; i++) {
    const CVector& p = s.particles[i];
    // Leaves out drops behind the eye or less than one unit ahead. For rain the distance is
    // measured level, since its forward axis has no pitch.
    if (dot(p - eye, forward) < 1.0f) continue;
    float u0 = 0, v0 = 0, u1 = 0.5f, v1 = 1;
    if (!rain) {
      // The snow texture is cut into 4 x 4 tiles and the particle's index picks one, so a flake
      // keeps its shape: number 6 starts at u 0.5, v 0.25.
      u0 = 0.25f * float(i & 3);
      v0 = 0.25f * float((i & 15) >> 2);
      u1 = u0 + 0.25f;
      v1 = v0 + 0.25f;
    }
    SDX8LVertex* v = &batch[quads * 4];
    v[0] = litVertex(p + right + up, kParticleColour, u0, v0);
    v[1] = litVertex(p - right + up, kParticleColour, u1, v0);
    v[2] = litVertex(p - right - up, kParticleColour, u1, v1);
    v[3] = litVertex(p + right - up, kParticleColour, u0, v1);
    if (++quads == kBatchQuads) {
      CMini3D::polyList(batch, quads * 4, indices, quads * 2);
      quads = 0;
    }
  }
  // Draws what is left when the particle count does not fill the last batch.
  if (quads) CMini3D::polyList(batch, quads * 4, indices, quads * 2);
  CMini3D::enableFog();
  CMini3D::disableAlphaBlend();
  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::setZMode(kDepthTestAndWrite);
}

}  // namespace

float weatherGroundHeight(float x, float z) {
  const float y = gWeatherState.centre.y;
  CCollisionInfo q;
  // With the eye at height 10 the query runs from 60 down to -40. Actors are ignored, so drops
  // fall through them, and if nothing is hit the ground is taken as -15.
  q.setSegment(CVector(x, y + kDropHeight, z), CVector(x, y - kDropHeight, z));
  q.queryClass = 0;
  q.ignoreAllActors();
  if (gPortalSet.collide(&q)) return q.hitPoint.y;
  return y - 25.0f;
}

void CWeather::allocMemory() {
  debugPrintf("WEATHER: Allocating memory for precipitation\n");
  SWeatherState& s = gWeatherState;
  // Deleting first lets this be called again without losing the old arrays.
  delete[] s.particles;
  delete[] s.floors;
  s.particles = new (std::nothrow) CVector[kWeatherParticles];
  s.floors = new (std::nothrow) float[kWeatherParticles];
  if (!s.particles || !s.floors) FATAL("CWeather::allocMemory - Out of it");
  for (int i = 0; i < kWeatherParticles; i++) s.floors[i] = 0;
}

void CWeather::freeMemory() {
  SWeatherState& s = gWeatherState;
  delete[] s.particles;
  delete[] s.floors;
  s.particles = nullptr;
  s.floors = nullptr;
  // With no type, update and render leave the particles alone, and a later setType to the former
  // type is not dropped as unchanged.
  type = kNone;
}

void CWeather::cache(int forType) {
  if (forType == kNone) return;
  debugPrintf("WEATHER: Caching for weather type %d\n", forType);
  setTexture(&gBoltTexture, 0);
  if (forType == kPrestorm) return;
  // Existing particles are kept, so caching ahead of setType costs one allocation at most. A
  // prestorm has returned by now, as it needs just the bolt.
  if (!gWeatherState.particles) allocMemory();
  setTexture(forType == kRain ? &gRainTexture : &gSnowTexture, 0);
}

void CWeather::setType(int newType) {
  // Asking for the running type again must not restart the storm or scatter the drops.
  if (newType == type) return;
  debugPrintf("WEATHER: Setting weather to type %d\n", newType);
  if (newType != kNone) cache(newType);
  // The type and box size must be set before resetParticles, which reads both; the particles
  // themselves were allocated by cache.
  type = newType;
  const bool rain = type == kRain;
  fallSpeed = rain ? 40.0f : 10.0f;
  gWeatherState.halfSize = rain ? 50.0f : 40.0f;
  thunderTimer = randomFloat(10.0f, 20.0f);
  flashOn = 0;
  flashTime = 0;
  resetParticles();
}

void CWeather::scatterParticles() {
  SWeatherState& s = gWeatherState;
  if ((type == kRain || type == kSnow) && s.particles) {
    const float half = s.halfSize;
    for (int i = 0; i < kWeatherParticles; i++) {
      CVector& p = s.particles[i];
      p.x = s.centre.x + randomFloat(-half, half);
      p.z = s.centre.z + randomFloat(-half, half);
      // One collision query per particle makes a full scatter costly, which is why update asks
      // again only for wrapped drops.
      s.floors[i] = weatherGroundHeight(p.x, p.z);
      // Spread over the whole height, or the drops would come down as one sheet.
      p.y = s.floors[i] + randomFloat(0, 1) * kDropHeight;
    }
  }
}

void CWeather::resetParticles() {
  scatterParticles();
  flashOn = 0;
  flashTime = 0;
}

void CWeather::update(float dt) {
  SWeatherState& s = gWeatherState;
  if (flashOn) {
    flashTime -= dt;
    // The event cuts the sky flash short but leaves the bolt to fade by itself.
    if (flashTime < 0 || gEventList.evaluateCondition("noLightningFlash")) {
      flashTime = 0;
      flashOn = 0;
    }
  }
  if (s.boltBrightness > 0) {
    // From 1 this takes a tenth of a second. The value only decides whether the bolt is drawn, not
    // how bright it is.
    s.boltBrightness -= 10.0f * dt;
    if (s.boltBrightness < 0) s.boltBrightness = 0;
  }
  // Placed before the type test so that the wind blows in clear weather too. The sound is started
  // again once it has ended, and an empty name means no wind.
  if (s.windSound[0] && !gSound.isPlaying(s.windHandle)) s.windHandle = gSound.playSfx(this, s.windSound);
  if (type == kNone) return;

  if ((type == kRain || type == kSnow) && s.particles) {
    const float half = s.halfSize;
    for (int i = 0; i < kWeatherParticles; i++) {
      CVector& p = s.particles[i];
      p.y -= fallSpeed * dt;
      bool wrapped = false;
      const float dx = p.x - s.centre.x, dz = p.z - s.centre.z;
      // A drop 52 to one side of a box with half size 50 reappears at 48 on the other. One shift
      // is enough because render scatters anew after larger jumps.
      if (dx > half) p.x -= 2 * half, wrapped = true;
      if (dx < -half) p.x += 2 * half, wrapped = true;
      if (dz > half) p.z -= 2 * half, wrapped = true;
      if (dz < -half) p.z += 2 * half, wrapped = true;
      if (wrapped) {
        s.floors[i] = weatherGroundHeight(p.x, p.z);
        p.y = randomFloat(0, 1) * kDropHeight + s.floors[i];
      }
      // A landed drop starts again 50 to 62.5 above the same spot, so its stored floor still
      // holds.
      if (p.y < s.floors[i]) p.y = s.floors[i] + kDropHeight + randomFloat(0, 12.5f);
    }
  }
  if (type == kRain || type == kPrestorm) {
    thunderTimer -= dt;
    if (thunderTimer < 0) {
      // Four strikes in ten light the sky as well; the others bring just the bolt and thunder.
      // Either way the next one is 10 to 20 seconds off.
      if (randomChance(0.4f)) {
        flashTime = randomFloat(0.1f, 0.6f);
        flashOn = 1;
        thunderTimer = randomFloat(10.0f, 20.0f);
        s.boltBrightness = 1.0f;
        gSound.playSfx(this, kThunderWithFlash);
      } else {
        // Thunder and a bolt without the sky flash.
        thunderTimer = randomFloat(10.0f, 20.0f);
        gSound.playSfx(this, kThunderSound);
        s.boltBrightness = 1.0f;
      }
    }
  }
  if (type == kRain && !gSound.isPlaying(s.rainHandle)) s.rainHandle = gSound.playSfx(this, "rain.wav");
}

void CWeather::lightning(float flash, bool withThunder) {
  // Restarting the timer keeps a random strike from following at once.
  thunderTimer = randomFloat(10.0f, 20.0f);
  flashOn = 1;
  flashTime = flash;
  if (withThunder) {
    gWeatherState.boltBrightness = 1.0f;
    gSound.playSfx(this, kThunderWithFlash);
  }
}

void CWeather::render() {
  SWeatherState& s = gWeatherState;
  // Taken before the centre is overwritten, as the jump test below needs both. The centre is kept
  // up to date even without weather.
  const CVector last = s.centre;
  CMini3D::getCameraPosition(&s.centre);
  if (type == kNone) return;
  // The box follows a moving camera by wrapping, and each drop keeps the ground found where it
  // wrapped. A camera that jumped further than the box since the last draw (the rain set at a
  // level's start, where the last draw was elsewhere; a cut to another place) would find the drops
  // where it left them, above ground measured there: they start again around it.
  const CVector moved = s.centre - last;
  // Height counts as well, because the ground query reaches only a limited way above and below the
  // eye.
  if (std::fabs(moved.x) > s.halfSize || std::fabs(moved.y) > s.halfSize || std::fabs(moved.z) > s.halfSize)
    scatterParticles();
  if (flashOn) drawSkyFlash(flashTime);
  if (s.boltBrightness > 0) drawBolt(s.centre);
  if (type == kPrestorm) return;
  drawPrecipitation(type, s.centre);
}

void CWeather::cacheWindSound() {
  SWeatherState& s = gWeatherState;
  // Emptied first so that a level missing from the table stays without wind instead of keeping the
  // last level's.
  s.windSound[0] = 0;
  for (const SWindLevel& w : kWindLevels) {
    if (strcasecmp(gMissionState.rootName, w.level) != 0) continue;
    if (w.preload) gSound.preloadSamples(w.sound);
    snprintf(s.windSound, sizeof s.windSound, "%s", w.sound);
    return;
  }
}
