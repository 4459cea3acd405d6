/*
 * Makes the demo's particle effects and the sprite textures they draw with, all computed in code.
 * Two builders write the effect texts, one from key and value pairs and one from a filled struct,
 * and addDemoEffects files each under one or more names before it adds the textures. Every texture
 * comes from a function that gives one texel's colour, built on spot, which atlas repeats over a
 * grid. The effect texts say SPARK.TIF and SMOKE.TIF where the textures are added as .tex, so a
 * rename must change both.
 */
#include "tools/mkdemo/effects.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/lib/fxwriter.h"
#include "tools/mkdemo/pods.h"
#include "tools/mkdemo/sprayfx.h"
#include "tools/mkdemo/textures.h"

namespace {

std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// A soft round spot of the colour, its alpha falling off from the middle of a cell of size s.
uint32_t spot(int x, int y, int s, uint32_t rgb) {
  // The centre lies between texels when s is even: for s = 16, c is 7.5 and distances are divided
  // by 8. Texel (7, 7) gets d of about 0.09 and alpha 211, while the corner is past 1 and gets 0.
  const float c = (s - 1) * 0.5f;
  const float d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c)) / (c + 0.5f);
  const float a = d >= 1.0f ? 0.0f : (1.0f - d) * (1.0f - d);
  // The shift binds before the OR, so rgb must leave its top byte clear or it would spoil the
  // alpha.
  return uint32_t(a * 255.0f) << 24 | rgb;
}

// A 4 x 4 atlas of spots that grow from cell to cell (the animation strips and splat cells).
uint32_t atlas(int x, int y, int size, uint32_t rgb) {
  // The size must be at least 4, or cell is 0 and the divisions below fail.
  const int cell = size / 4;
  const int index = (y / cell) * 4 + x / cell;
  // With 16-texel cells the first has inset 6, leaving a spot 4 wide; cell 8 has inset 2 and a
  // spot 12 wide. Whole division makes the last three cells alike, with inset 0.
  const int inset = (15 - index) * cell / 40;
  const int cx = x % cell, cy = y % cell;
  // The margin keeps the colour at zero alpha, as the rim of a spot does.
  if (cx < inset || cy < inset || cx >= cell - inset || cy >= cell - inset) return rgb;
  return spot(cx - inset, cy - inset, cell - 2 * inset, rgb);
}

// The same text also serves as explosion.fx and debris.fx, so a change here alters all three.
std::string sparksFx() {
  tools::CFxKeyText fx;
  fx.comment("sparks: a quick burst of hot flecks");
  fx.version(2).numSystems(1);
  fx.system({{"Name", "sparks"},
             {"TextureFilename", "SPARK.TIF"},
             {"ShapeType", "0"},
             {"Direction", "0 1 0"},
             {"EmitAngles", "60 180 0"},
             {"Rate", "60"},
             {"Speed", "12"},
             {"SpeedVar", "4"},
             {"Force", "0 -32 0"},
             {"Life", "0.6"},
             {"LifeVar", "0.2"},
             {"StartSize", "0.15"},
             {"EndSize", "0.05"},
             {"StartColor", "255 255 220 120"},
             {"EndColor", "0 255 80 0"},
             {"BlendMode", "1"}});
  return fx.text();
}

std::string smokeFx() {
  tools::SFxLineSystem smoke;
  smoke.name = "smoke";
  smoke.texture = "SMOKE.TIF";
  smoke.shapeType = 3;
  smoke.shapeRadius[0] = smoke.shapeRadius[2] = 0.5f;
  smoke.direction[0] = 0, smoke.direction[1] = 1, smoke.direction[2] = 0;
  smoke.emitAngles[0] = smoke.emitAngles[1] = 0.2f;
  smoke.rate = 12;
  smoke.speed = 2;
  smoke.speedVar = 0.5f;
  smoke.life = 3;
  smoke.lifeVar = 0.5f;
  // Each puff grows fivefold as its first colour value drops from 160 to 0.
  smoke.startSize = 0.5f;
  smoke.endSize = 2.5f;
  smoke.spin = 0.5f;
  smoke.spinVar = 0.3f;
  smoke.startRotationVar = 3.1f;
  smoke.startColor[0] = 160, smoke.startColor[1] = 120, smoke.startColor[2] = 120, smoke.startColor[3] = 120;
  smoke.endColor[0] = 0, smoke.endColor[1] = 90, smoke.endColor[2] = 90, smoke.endColor[3] = 90;
  smoke.blendMode = 0;
  smoke.animatedTex = 4;
  smoke.numFrames = 4;
  smoke.framesPerSec = 4;
  return tools::buildFxLineFile(2, 1, 1, {smoke});
}

// The projectile manager's sprite sheets, blast marks and bolt: plain 4 x 4 atlases.
bool addFireTextures() {
  // The first name that fails ends the loop, and the rest are not tried.
  for (const char* name : {"flak256", "WOODSTRIP1", "rockstrip1", "feathstrip1", "METALSTRIP1", "GLASSSTRIP1",
                           "BRICKSTRIP1", "flameball", "flameball2", "explosion4", "sparky", "eyefx", "flamestrip3",
                           "stmpfstrip1", "flak4256", "fireball", "splash", "BLAST1", "BLASTCRACK", "LBOLT2",
                           "steamstrip1"})
    if (!addDemoPatternTexture((std::string(name) + ".tex").c_str(), 64, [](int x, int y) { return atlas(x, y, 64, 0xFFFFFF); }))
      return false;
  return true;
}

}  // namespace

bool addDemoEffects() {
  addDemoPodFile("COMMON.POD", "data\\sparks.fx", bytesOf(sparksFx()));
  addDemoPodFile("COMMON.POD", "data\\smoke.fx", bytesOf(smokeFx()));
  // The projectile manager's blasts and rocket trails.
  addDemoPodFile("COMMON.POD", "data\\explosion.fx", bytesOf(sparksFx()));
  addDemoPodFile("COMMON.POD", "data\\debris.fx", bytesOf(sparksFx()));
  addDemoPodFile("COMMON.POD", "data\\rocketTrail.fx", bytesOf(smokeFx()));
  // The flash where a shot glances off the hero's bounce shield (its orbs are the hero's own).
  addDemoEffectFile("bouncehit.fx", sprayFx("bouncehit", "SPARK.TIF", "155 254 92", 80, 8, 0.3f));
  // The chain stops at the first failure, so addFireTextures runs only once the six textures
  // before it are in.
  return addDemoPatternTexture("SPARK.tex", 16, [](int x, int y) { return spot(x, y, 16, 0xFFFFFF); }) &&
         // Four frames side by side: puffs that swell from frame to frame.
         addDemoPatternTexture("SMOKE.tex", 64,
                               [](int x, int y) { return spot(x % 16, (y % 64) / 4, 16, 0xC0C0C0); }) &&
         addDemoPatternTexture("GUTSTRIP1.tex", 64, [](int x, int y) { return atlas(x, y, 64, 0xFFFFFF); }) &&
         addDemoPatternTexture("DUSTSTRIP1.tex", 64, [](int x, int y) { return atlas(x, y, 64, 0xFFFFFF); }) &&
         addDemoPatternTexture("BLOOD.tex", 64, [](int x, int y) { return atlas(x, y, 64, 0xFFFFFF); }) &&
         addDemoPatternTexture("BLOOD_POOL.tex", 32, [](int x, int y) { return spot(x, y, 32, 0xFFFFFF); }) &&
         addFireTextures();
}
