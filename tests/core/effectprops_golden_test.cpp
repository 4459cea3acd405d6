// A golden frame of the placed effects drawn together on the software path: a sign, two torches,
// a swarm of flies and a chain hanging in front of them.
#include <gtest/gtest.h>

#include <cmath>

#include "core/actors/chain.h"
#include "core/fx/decal.h"
#include "core/fx/flame.h"
#include "core/fx/flies.h"
#include "core/game/game.h"
#include "engine/draw/mini3d.h"
#include "engine/math/random.h"
#include "tests/engine/golden/softframe_fixture.h"

namespace {

uint32_t spotTexel(int x, int y) {
  const float d = std::hypot(x - 7.5f, y - 7.5f) / 8.0f;
  const float a = d >= 1.0f ? 0.0f : 1.0f - d;
  return uint32_t(a * 255.0f) << 24 | 0xFFFFFF;
}

// A sign of stripes, opaque.
uint32_t signTexel(int x, int y) { return ((x + y) / 4) % 2 ? 0xFFE8C020u : 0xFF202020u; }

uint32_t linkTexel(int x, int y) {
  const int dx = x - 8, dy = (y - 8) * 2, d2 = dx * dx + dy * dy;
  return d2 >= 25 && d2 <= 56 ? 0xFFB0A898u : 0;
}

class EffectPropsGolden : public golden::SoftFrame {
 protected:
  void SetUp() override {
    SoftFrame::SetUp();
    open(96, 72);
    lookForward();
    golden::installTexture("SIGN.TIF", golden::trueColourImage(16, signTexel));
    for (const char* name : {"FLAMESTRIP1.TIF", "FLAMESTRIP2.TIF", "FLAMESTRIP3.TIF"})
      golden::installTexture(name, golden::trueColourImage(16, spotTexel));
    golden::installTexture("bzzzzt.tif", golden::trueColourImage(4, [](int, int) { return 0xFFFFFFFFu; }));
    golden::installTexture("CHAINLINK.TIF", golden::trueColourImage(16, linkTexel));
    seedRandom(5);
    gFrameCounter = 1000;  // nothing was drawn lately, whatever ran before
    gGame.lastFrameTime = 1.0f / 30.0f;
  }
};

TEST_F(EffectPropsGolden, SignTorchesFliesAndChain) {
  CDecal sign;
  sign.position = CVector(-1, -2, 10);
  sign.DecalSize = CVector(3, 3, 0.1f);
  snprintf(sign.texture.name, sizeof sign.texture.name, "%s", "SIGN.TIF");
  sign.setupOrDie();

  CFlame torches[2];
  for (int i = 0; i < 2; i++) {
    torches[i].position = CVector(i ? 2.5f : -3.5f, -1.5f, 9);
    torches[i].perpetual = 1;
    torches[i].flameSize = CVector(2, 3, 2);
    torches[i].setupOrDie();
  }
  CFlies flies;
  flies.position = CVector(1.5f, 0.5f, 8);
  flies.size = CVector(1.5f, 1.5f, 1.5f);
  flies.setupOrDie();
  CChain chain;
  chain.position = CVector(0.5f, 2, 4);
  chain.groundCollideFlag = 0;
  chain.setupOrDie();
  chain.vertices[10].position = CVector(2.5f, 2, 4);  // swings in from the side

  for (int frame = 0; frame < 40; frame++) {
    for (CFlame& t : torches) t.process(1.0f / 30.0f);
    flies.process(1.0f / 30.0f);
    chain.process(1.0f / 30.0f);
  }
  sign.renderSecondPass();
  chain.renderSecondPass();
  for (CFlame& t : torches) t.renderSecondPass();
  flies.renderSecondPass();
  expectFrame("effect_props", 0x4a52ed6e63483763ull);
}

}  // namespace
