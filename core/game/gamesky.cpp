// The sky backdrop behind the rooms: a star field drawn twice (blended, then added), a planet with
// two moons that drift to and fro across it, and two scrolling haze layers. Nine screen quads.
#include "core/game/gamesky.h"

#include <cmath>

#include "core/game/game.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/screenquad.h"
#include "engine/math/random.h"

SSky gSky = {
    .textures = {
        {13, 0, "stars_2.tif"}, {13, 0, "stars_haze_vertical.tif"}, {13, 0, "stars_haze_diagonal.tif"},
        {13, 0, "specnoise.tif"}, {13, 0, "planet02.tif"},        {13, 0, "moon1.tif"},
        {13, 0, "moon2.tif"},
    },
};

namespace gamesky {

constexpr float kBackdropZ = 100.0f;
constexpr float kBodyZ = 95.0f;
constexpr float kPlanetHalf = 50.0f;
constexpr float kMoonHalf[2] = {10.0f, 18.0f};
constexpr float kMoonSpeed[2] = {1.0f, 2.0f};
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kVerticalHazeColour = 0xFFEE9225u;
constexpr uint32_t kDiagonalHazeColour = 0xFFFF0000u;
// The specular alpha of a screen vertex is its fog factor: the backdrop lies beyond the fog.
constexpr uint32_t kUnfogged = 0xFF000000u;

void drawQuad(const SQuadRect& position, const SQuadRect& uv, float z, uint32_t colour) {
  SD3DTLVertex base{};
  base.z = z;
  base.rhw = 1.0f / z;
  base.colour = colour;
  base.specular = kUnfogged;
  SD3DTLVertex quad[4];
  setQuadCorners(quad, base, position, uv);
  CMini3D::polyList(quad, 4, kQuadIndices, 2);
}

void drawBody(int texture, const CVector& centre, float half) {
  setTexture(&gSky.textures[texture], 0);
  drawQuad({centre.x - half, centre.y - half, centre.x + half, centre.y + half}, {0, 0, 1, 1}, kBodyZ, kWhite);
}

// Keeps a scroll offset in 0..2: texture coordinates repeat, so whole steps change nothing.
float wrapOffset(float offset) {
  offset = std::fmod(offset, 2.0f);
  return offset < 0.0f ? offset + 2.0f : offset;
}

}  // namespace gamesky

void CGame::bindSpecNoiseTexture(int stage) { setTexture(&gSky.textures[kSkySpecNoise], stage); }

void CGame::drawSky() {
  using namespace gamesky;
  const float w = float(gamePIXX), h = float(gamePIXY);
  const SQuadRect screen{0, 0, w, h};
  SSkyState& sky = gSky.state;

  CMini3D::setZMode(kDepthOff);
  CMini3D::enableAlphaBlend();
  CMini3D::setSourceBlend(kSourceBlendAlpha);
  CMini3D::setBlendMode(kBlendModeAlpha);
  setTexture(&gSky.textures[kSkyStars], 0);
  drawQuad(screen, {0, 0, 1, 1}, kBackdropZ, kWhite);
  CMini3D::setBlendMode(kBlendModeAdd);
  drawQuad(screen, {0, 0, 1, 1}, kBackdropZ, kWhite);

  const CVector planet(w * 0.5f + 100.0f, h * 0.5f - 100.0f, 0.0f);
  for (int m = 0; m < 2; m++) {
    CVector& at = sky.moonPosition[m];
    if (at.x == 0.0f && at.y == 0.0f && at.z == 0.0f) {
      at = CVector(planet.x + randomFloat(-50.0f, 50.0f), planet.y + randomFloat(-50.0f, 50.0f), 0.0f);
      continue;
    }
    at.x += dt * sky.moonDirection[m];
    const float margin = kPlanetHalf + kMoonHalf[m] * 0.5f;
    if (at.x > planet.x + margin) sky.moonDirection[m] = -kMoonSpeed[m];
    if (at.x < planet.x - margin) sky.moonDirection[m] = kMoonSpeed[m];
  }

  // A moon moving right passes behind the planet, one moving left in front of it.
  CMini3D::setBlendMode(kBlendModeAlpha);
  for (int m = 0; m < 2; m++)
    if (sky.moonDirection[m] > 0.0f) drawBody(kSkyMoon1 + m, sky.moonPosition[m], kMoonHalf[m]);
  drawBody(kSkyPlanet, planet, kPlanetHalf);
  for (int m = 0; m < 2; m++)
    if (sky.moonDirection[m] < 0.0f) drawBody(kSkyMoon1 + m, sky.moonPosition[m], kMoonHalf[m]);

  sky.hazeU = wrapOffset(sky.hazeU - dt * 0.04f);
  sky.hazeV = wrapOffset(sky.hazeV + dt * 0.0075f);
  const float v0 = sky.hazeV + 2.0f, u0 = sky.hazeU + 2.0f;
  setTexture(&gSky.textures[kSkyHazeVertical], 0);
  drawQuad(screen, {0, v0, 1, v0 + 1.0f}, kBackdropZ, kVerticalHazeColour);
  setTexture(&gSky.textures[kSkyHazeDiagonal], 0);
  CMini3D::setBlendMode(kBlendModeAdd);
  drawQuad(screen, {u0, v0, u0 + 1.0f, v0 + 1.0f}, kBackdropZ, kDiagonalHazeColour);

  CMini3D::setZMode(kDepthTestAndWrite);
  CMini3D::disableAlphaBlend();
  CMini3D::setBlendMode(kBlendModeAlpha);
}
