// The two spare box drawers on the software frame: the bordered box shows the border's pictures
// (not the frame's) over the frame's nine-slice extent, and the title plate lays its dark ground
// and its added gold over a bar's extent; both leave the drawing state as the bars do.
#include "core/menus/menupanels.h"

#include <gtest/gtest.h>

#include "core/menus/menutextures.h"
#include "engine/draw/mini3d.h"
#include "tests/engine/golden/softframe_fixture.h"

namespace menupanelstest {

uint32_t red(uint32_t p) { return p >> 16 & 0xFF; }
uint32_t green(uint32_t p) { return p >> 8 & 0xFF; }
uint32_t blue(uint32_t p) { return p & 0xFF; }

class MenuPanels : public golden::SoftFrame {
 protected:
  void SetUp() override {
    SoftFrame::SetUp();
    open(320, 240);  // s = 0.5
    const auto solid = [](uint32_t texel) { return golden::trueColourImage(4, [texel](int, int) { return texel; }); };
    golden::installTexture("menuBorderBack.tif", solid(0xFFFFFFFFu));
    golden::installTexture("menuBorderLo.tif", solid(0xFFFF0000u));
    golden::installTexture("menuBorderHi.tif", solid(0xFF00FF00u));
    golden::installTexture("menuFrameLo.tif", solid(0xFF0000FFu));
    golden::installTexture("guitxt.tif", solid(0xFFFFFFFFu));
    resetMenuTextureNames();
  }
  void fill(uint32_t colour) {
    for (int y = 0; y < height(); y++)
      for (int x = 0; x < width(); x++) at(x, y) = colour;
  }
  void expectStateLeft() {
    EXPECT_EQ(CMini3D::isAlphaBlendEnabled(), 0);
    EXPECT_EQ(CMini3D::state.destBlendMode, kBlendModeAlpha);
    EXPECT_EQ(CMini3D::getZMode(), kDepthTestAndWrite);
    EXPECT_EQ(CMini3D::state.cullMode, 0);
  }
};

TEST_F(MenuPanels, BorderDrawsTheBorderPicturesOverTheFrameExtent) {
  fill(0xFF808080u);
  // 200 x 100 at s = 0.5: the corners reach 8 beyond the inner rectangle of 196 x 96, so the box
  // spans 54..266 and 64..176.
  SMenuFrame box{200.0f, 100.0f, 160.0f, 120.0f, 0, 0xFFFFFFFFu, 1.0f, kMenuFrameLayered};
  drawMenuBorder(&box);
  const uint32_t inside = at(160, 120);
  EXPECT_GT(red(inside), 200u) << std::hex << inside;  // "menuBorderLo.tif", not the frame's blue
  EXPECT_LT(blue(inside), 40u) << std::hex << inside;
  EXPECT_LT(green(inside), 40u) << std::hex << inside;  // no glow: the bright layer stays dark
  for (const auto& [x, y] : {std::pair{56, 66}, std::pair{264, 174}}) EXPECT_EQ(at(x, y), inside) << x << "," << y;
  for (const auto& [x, y] : {std::pair{52, 120}, std::pair{268, 120}, std::pair{160, 62}, std::pair{160, 178}})
    EXPECT_EQ(at(x, y), 0xFF808080u) << x << "," << y;
  EXPECT_EQ(box.colour, 0u);  // the last pass's colour: the dark bright layer
  expectStateLeft();
}

TEST_F(MenuPanels, TitlePlateBlendsItsGroundThenAddsItsGold) {
  fill(0);
  // 200 wide at scale 0.5: caps 16 wide and 32 high.
  const SMenuTitlePlate plate{160.0f, 120.0f, 200.0f, 0.5f};
  drawMenuTitlePlate(&plate);
  const uint32_t p = at(160, 120);
  // Ground 0x141450 at 0x78 over black, then gold 0xC89614 at 0xFE added (blue tells both apart:
  // about 38 from the ground alone, 20 from the gold alone).
  const auto near = [](uint32_t value, float expected) { return std::abs(float(value) - expected) <= 6.0f; };
  const float ground = 120.0f / 255.0f, gold = 254.0f / 255.0f;
  EXPECT_TRUE(near(red(p), 0x14 * ground + 0xC8 * gold)) << std::hex << p;
  EXPECT_TRUE(near(green(p), 0x14 * ground + 0x96 * gold)) << std::hex << p;
  EXPECT_TRUE(near(blue(p), 0x50 * ground + 0x14 * gold)) << std::hex << p;
  for (const auto& [x, y] : {std::pair{61, 105}, std::pair{258, 134}}) EXPECT_EQ(at(x, y), p) << x << "," << y;
  for (const auto& [x, y] : {std::pair{58, 120}, std::pair{262, 120}, std::pair{160, 102}, std::pair{160, 138}})
    EXPECT_EQ(at(x, y) & 0xFFFFFFu, 0u) << x << "," << y;
  expectStateLeft();
}

}  // namespace menupanelstest
