// A golden frame of the placed effects drawn together on the software path: a sign, two torches,
// a swarm of flies, a chain hanging in front of them and a curtain swinging beside them.
#include <gtest/gtest.h>

#include <cmath>

#include "core/actors/chain.h"
#include "core/actors/curtain.h"
#include "core/fx/decal.h"
#include "core/fx/flame.h"
#include "core/fx/flies.h"
#include "core/game/game.h"
#include "core/world/orvexset.h"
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

// Cloth in two reds, checked.
uint32_t drapeTexel(int x, int y) { return (x / 4 + y / 4) % 2 ? 0xFFC03030u : 0xFF701818u; }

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
    golden::installTexture("DRAPE.TIF", golden::trueColourImage(16, drapeTexel));
    gOrvexSet.characterCount = 0;  // nobody walks through the curtain
    seedRandom(5);
    gWorldFrame = 1000;  // nothing was drawn lately, whatever ran before
    gGame.dt = 1.0f / 30.0f;
  }
};

TEST_F(EffectPropsGolden, SignTorchesFliesChainAndCurtain) {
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
  CCurtain curtain;
  curtain.position = CVector(-8.5f, -3, 12);
  curtain.curtainSize = CVector(3, 3.5f, 0.1f);
  curtain.patchSize = 0.5f;
  snprintf(curtain.texture.name, sizeof curtain.texture.name, "%s", "DRAPE.TIF");
  curtain.setupOrDie();
  curtain.points[curtain.pointCount - 4].velocity.z = 12;  // a push near the hem sets it swinging

  for (int frame = 0; frame < 40; frame++) {
    for (CFlame& t : torches) t.process(1.0f / 30.0f);
    flies.process(1.0f / 30.0f);
    chain.process(1.0f / 30.0f);
    curtain.stampFrame();  // seen: it steps (1/60 s a frame)
    curtain.process(1.0f / 30.0f);
  }
  curtain.render();  // opaque: the first pass
  sign.renderSecondPass();
  chain.renderSecondPass();
  for (CFlame& t : torches) t.renderSecondPass();
  flies.renderSecondPass();
  expectFrame("effect_props", 0xd6642519bc359649ull);
}

}  // namespace
