/*
 * Keeps a table of flame particles that are seeded at random, aged and recycled. The constructor,
 * the reset and the ageing step all go through seedFlameParticle, which fills particle i in all
 * three layers at once and takes its size from getFlameFrameRect. updateFlame ages one flame by
 * the HUD's shared long timer, and initHudEffects rebuilds the flames and clears both bolt tables.
 */
#include "core/hud/hudflame.h"

#include <cmath>

#include "core/hud/overlay.h"
#include "core/state/chudtimer.h"
#include "engine/math/random.h"

// The sFlame constructor seeds, so these records already hold random particles after static
// initialisation; initHudEffects seeds them afresh.
SHudFlames gHudFlames;

namespace hudflame {

constexpr float kTexel = 0.001953125f;  // one pixel of the 512-pixel sheet
constexpr float kFlamePi = 3.14159265358979f;

// Edges in sheet pixels, in the order left, right, top, bottom: frame 4 is 228 - 160 = 68 wide and
// 64 high.
struct SFrameEdges {
  int left, right, top, bottom;
};
// Frames 9 and 12 repeat frames 0 and 6.
constexpr SFrameEdges kFrames[kFlameFrames] = {
    {0, 146, 0, 73},      {0, 126, 74, 200},    {0, 127, 200, 344},   {0, 110, 344, 453},
    {160, 228, 0, 64},    {155, 216, 82, 182},  {442, 494, 150, 225}, {245, 422, 0, 84},
    {258, 424, 84, 189},  {0, 146, 0, 73},      {423, 500, 0, 54},    {423, 506, 56, 148},
    {442, 494, 150, 225}, {455, 480, 260, 290}, {457, 484, 298, 325}, {471, 508, 332, 364},
    {452, 510, 378, 419}, {465, 511, 473, 511}, {487, 502, 271, 287}, {485, 503, 307, 329},
};

// The frame range each layer draws from.
constexpr int kLayerFrames[kFlameLayers][2] = {{7, 9}, {0, 3}, {10, 19}};

}  // namespace hudflame

void getFlameFrameRect(float* left, float* right, float* top, float* bottom, int frame) {
  using namespace hudflame;
  const SFrameEdges e = frame >= 0 && frame < kFlameFrames ? kFrames[frame] : SFrameEdges{0, 1, 0, 1};
  *left = float(e.left) * kTexel;
  *right = float(e.right) * kTexel;
  *top = float(e.top) * kTexel;
  *bottom = float(e.bottom) * kTexel;
}

void seedFlameParticle(sFlame* flame, int i) {
  using namespace hudflame;
  for (int layer = 0; layer < kFlameLayers; layer++) {
    particle& p = flame->layers[layer][i];
    p.life = 1.0f;
    // Staggered ages, 0 to 0.9 against a life of 1, make the ten particles run out one after
    // another instead of together.
    p.age = float(i) * 0.1f;
    p.y = randomFloat(0.0f, 0.3f);
    if (layer == 2) (void)randomFloat(-0.2f, 0.2f);  // drawn and then overwritten below
    if (i % 2 == 0) {
      p.x = randomFloat(0.0f, 0.3f);
      p.angle = randomFloat(0.05f, 0.2f) * kFlamePi;
    } else {
      p.x = randomFloat(-0.3f, 0.0f);
      p.angle = randomFloat(-0.2f, 0.05f) * kFlamePi;
    }
    p.frame = randomInt(kLayerFrames[layer][0], kLayerFrames[layer][1]);
  }
  // Every layer takes its size from the first layer's frame.
  float left, right, top, bottom;
  // Must follow the loop above, which picks the first layer's frame.
  getFlameFrameRect(&left, &right, &top, &bottom, flame->layers[0][i].frame);
  for (auto& layer : flame->layers) {
    layer[i].width = right - left;
    layer[i].height = bottom - top;
  }
}

sFlame::sFlame() {
  for (int i = 0; i < kFlameParticles; i++) seedFlameParticle(this, i);
}

void resetFlame(sFlame* flame) {
  for (int i = 0; i < kFlameParticles; i++) seedFlameParticle(flame, i);
}

void updateFlame(sFlame* flame) {
  gHud.longTimer.update();
  const float step = gHud.longTimer.step;
  for (int i = 0; i < kFlameParticles; i++) {
    bool spent = false;
    float leftOver[kFlameLayers];
    for (int layer = 0; layer < kFlameLayers; layer++) {
      particle& p = flame->layers[layer][i];
      p.age += step;
      // fmod keeps the remainder even when a step spans several lives: age 2.3 with life 1 leaves
      // 0.3. A life of 0 skips the division and restarts at age 0.
      leftOver[layer] = p.life > 0.0f ? std::fmod(p.age, p.life) : 0.0f;
      if (p.age >= p.life) spent = true;
    }
    if (!spent) continue;
    // The particle starts over with what its age ran past its life.
    const particle before[kFlameLayers] = {flame->layers[0][i], flame->layers[1][i], flame->layers[2][i]};
    // Seeding overwrites particle i in every layer, hence the copy taken first: layers that were
    // not spent are put back whole below.
    seedFlameParticle(flame, i);
    for (int layer = 0; layer < kFlameLayers; layer++) {
      particle& p = flame->layers[layer][i];
      if (before[layer].age >= before[layer].life)
        p.age = leftOver[layer];
      else
        p = before[layer];
    }
  }
}

void initHudEffects() {
  for (sFlame& flame : gHudFlames.flames) flame = sFlame();
  for (sBolt& bolt : gHudFlames.bolts) bolt = sBolt{};
  for (sBolt& bolt : gHudFlames.bolts2) bolt = sBolt{};
}
