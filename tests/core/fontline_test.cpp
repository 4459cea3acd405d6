// The demo's fonts keep their text on its line at every scale the game draws at: a line of tall
// and short letters drawn through the back end at 0.75, 1 and 1.25 has the ink of every letter
// without a descender ending on the same row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/state/dfont.h"
#include "demofonts.h"
#include "engine/draw/font.h"
#include "engine/render/texture.h"
#include "podfixture.h"
#include "tests/directx/backendgolden.h"
#include "workfolder.h"

namespace {

class FontLine : public golden::BackendGolden, public testing::WithParamInterface<float> {};

// The lowest row with ink in columns [left, right) at or below `top`, or -1.
int inkBottom(const std::vector<uint32_t>& frame, int width, int height, int left, int right, int top) {
  int bottom = -1;
  for (int y = top; y < height; y++)
    for (int x = std::max(0, left); x < std::min(width, right); x++)
      if ((frame[size_t(y) * size_t(width) + size_t(x)] & 0xFF) >= 128) bottom = y;
  return bottom;
}

TEST_P(FontLine, LettersWithoutDescendersEndOnOneRow) {
  const float scale = GetParam();
  testutil::WorkFolder work;
  testutil::PodHooks hooks;
  testutil::startDemoFonts(work.path(), &hooks);
  if (HasFatalFailure()) return;
  frameWidth_ = 512;
  frameHeight_ = 64;
  const char* text = "lbdkhtAEaceoxmnrsuvwz";
  const int x0 = 4, y0 = 8;
  for (CFont* font : {gFonts.title, gFonts.grimace, gFonts.medium}) {
    const float saved = font->scale;
    std::vector<uint32_t> frame = hardware([&] {
      font->scale = scale;
      font->print(text, x0, y0, 0xFFFFFFFF, 0);
      flushFonts();
    });
    font->scale = saved;
    // Each letter's columns, as the batched path advances its pen.
    float pen = float(x0);
    std::vector<int> bottoms;
    for (const char* p = text; *p; p++) {
      const SFontGlyph& g = font->glyphs[static_cast<unsigned char>(*p)];
      const float advance = float(g.width) * scale + float(font->charGap) * scale;
      const int bottom = inkBottom(frame, frameWidth_, frameHeight_, int(pen) + 1, int(pen + advance) - 1, y0);
      EXPECT_GE(bottom, 0) << "no ink for '" << *p << "'";
      bottoms.push_back(bottom);
      pen += advance;
    }
    const auto [low, high] = std::minmax_element(bottoms.begin(), bottoms.end());
    EXPECT_LE(*high - *low, 1) << "scale " << scale << ", font " << font->page.name << ": '"
                               << text[low - bottoms.begin()] << "' ends on row " << *low << ", '"
                               << text[high - bottoms.begin()] << "' on row " << *high;
  }
  freeFonts();
  freeTextureCache();
}

INSTANTIATE_TEST_SUITE_P(Scales, FontLine, testing::Values(0.75f, 1.0f, 1.25f),
                         [](const testing::TestParamInfo<float>& info) { return "Scale" + std::to_string(int(info.param * 100)); });

}  // namespace
