// The specialised span fillers against the span written one pixel at a time with every flag
// tested per pixel: the same pixels and depths to the bit, for every combination of flags,
// texture kind and blend mode, both vector widths, with clipping, narrow spans, rows without
// depth and colour lanes that start negative or wrap.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/draw/span.h"
#include "engine/math/random.h"
#include "engine/render/texture.h"
#include "golden/softframe_fixture.h"

namespace {

// Mixes each channel towards the fog colour with weights that add up to 255, then divides by 256.
// The result is therefore slightly dark even without fog: a channel of 255 with fw 0 gives 255 *
// 255 >> 8 = 254. The fillers must reproduce this rounding exactly.
uint32_t fogged(uint32_t c, uint32_t fogColour, int fw) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    int ch = int((c >> shift) & 0xFF), fc = int((fogColour >> shift) & 0xFF);
    out |= uint32_t((ch * (255 - fw) + fc * fw) >> 8) << shift;
  }
  return out;
}

// Sums are channel values scaled by 256, so 65535 is the largest that still gives 255 after the
// shift.
uint32_t saturated(uint32_t sum) { return (sum > 65535 ? 65535 : sum) >> 8; }

// Mode 1 adds, mode 2 multiplies and ignores a, mode 3 weights the destination by the inverse of
// the source channel, and other modes mix by alpha. With a at most 255, only mode 1 can pass
// 65535: 255 * 255 + 255 * 256 = 130305, which saturates to 255.
uint32_t blended(uint32_t c, uint32_t dest, uint32_t a, int mode) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    uint32_t s = (c >> shift) & 0xFF, d = (dest >> shift) & 0xFF, r;
    if (mode == 1)
      r = saturated(s * a + d * 256);
    else if (mode == 2)
      r = (d * s) >> 8;
    else if (mode == 3)
      r = saturated(s * a + d * (255 - s));
    else
      r = saturated(s * a + d * (255 - a));
    out |= r << shift;
  }
  return out;
}

// True-colour texels carry their alpha in the top byte. Palettised ones take it from the opacity
// array at the same index, or count as opaque when there is no such array.
uint32_t fetch(const STexels& t, uint32_t u, uint32_t v, int* alpha) {
  uint32_t i = t.index(u, v);
  if (t.words) {
    *alpha = int(t.words[i] >> 24);
    return t.words[i] & 0xFFFFFFu;
  }
  *alpha = t.opacity ? t.opacity[i] : 255;
  return t.palette[t.indices[i]];
}

void referenceSpan(int y, SEdge* left, SEdge* right) {
  const int flags = CMini3D::renderFlags;
  SSpan s;
  if (!setupSpan(y, left, right, &s, (flags & 0x8) != 0)) return;
  int32_t* depth = s.depth;
  // With exactly this flag the span writes depth without testing it and leaves colour alone. A row
  // without depth ends the loop at once.
  if (flags == 0x80) {
    for (int x = s.x0; depth && x < s.x1; x++, s.advance()) depth[x] = s.z;
    return;
  }
  // A row without a depth buffer turns off both the test and the write, but its colours are still
  // drawn.
  const bool depthTest = depth && (flags & 0x40), depthWrite = depth && (flags & 0x80);
  const bool fog = (flags & 0x8) != 0;
  const STexels tex = currentTexels();
  for (int x = s.x0; x < s.x1; x++, s.advance()) {
    // An equal depth passes, so a later span at the same depth draws over an earlier one. The skip
    // still runs advance(), because that sits in the loop header, and so the next pixel keeps its
    // own values.
    if (depthTest && s.z < depth[x]) continue;
    int texelAlpha = 255;
    uint32_t c;
    if (flags & 0x20) {
      uint32_t texel = tex.present() ? fetch(tex, uint32_t(s.u), uint32_t(s.v), &texelAlpha) : 0xFFFFFFu;
      // A fully clear texel leaves the loop before both writes, so it leaves no depth behind
      // either.
      if (texelAlpha == 0) continue;
      c = s.lanes.modulated(texel);
    } else if ((flags & 0x1) && tex.present()) {
      c = s.lanes.modulated(fetch(tex, uint32_t(s.u), uint32_t(s.v), &texelAlpha));
    } else if (flags & 0x201) {
      c = s.lanes.modulated(0xFFFFFFu);
    } else {
      c = CMini3D::softwareColour & 0xFFFFFFu;
    }
    // Fog is applied before blending, so it changes the source colour and not the pixel already in
    // the row.
    if (fog) c = fogged(c, CMini3D::fogColour, clampWeight(s.fog) >> 8);
    // The shift by 16 brings the product back to 8 bits: a texel alpha of 255 with a weight of
    // 32768 gives 8355840 >> 16 = 127.
    if (flags & 0x20) c = blended(c, s.row[x], uint32_t(texelAlpha * clampWeight(s.alpha)) >> 16, CMini3D::renderBlend);
    s.row[x] = c;
    if (depthWrite) depth[x] = s.z;
  }
}

// Three draws overlap at bits 17, 2 and 0 to fill a word. Each is made unsigned before shifting,
// so reaching the sign bit is no signed overflow.
int32_t randomWord() { return int32_t(uint32_t(randomDraw()) << 17 ^ uint32_t(randomDraw()) << 2 ^ uint32_t(randomDraw())); }

enum ETexture { kNone, kTrueColour, kPalettised, kPalettisedOpacity };

class SpanFill : public golden::SoftFrame {
 protected:
  // gSoftwareTexture points straight into these arrays, so they must not be resized while a
  // texture is in use.
  std::vector<uint32_t> words = std::vector<uint32_t>(16 * 16);
  std::vector<uint8_t> indices = std::vector<uint8_t>(16 * 16), opacity = std::vector<uint8_t>(16 * 16);

  void SetUp() override {
    SoftFrame::SetUp();
    seedRandom(77);
    // Clear texels and opacities among the rest, so the alpha test has work.
    for (auto& w : words) w = uint32_t(randomWord()) & (randomDraw() % 4 == 0 ? 0x00FFFFFFu : 0xFFFFFFFFu);
    for (auto& i : indices) i = uint8_t(randomDraw());
    for (auto& o : opacity) o = randomDraw() % 4 == 0 ? 0 : uint8_t(randomDraw());
    for (auto& p : gSoftwareTexture.paletteWords) p = uint32_t(randomWord()) & 0xFFFFFFu;
    // Left edges start as far out as pixel -10 and widths reach 89, so this narrow window cuts
    // spans at both ends.
    CMini3D::clipRect[0] = 3;
    CMini3D::clipRect[2] = 58;
    // The top bytes of these two colours are not zero, so a filler that lets them into a pixel
    // differs from the reference.
    CMini3D::softwareColour = 0x80C0E0F0u;
    CMini3D::fogColour = 0x203A5C7Eu;
  }
  void TearDown() override {
    // The clip rectangle is static state that outlives the test, so it is put back for whatever
    // runs next.
    CMini3D::clipRect[0] = 0;
    CMini3D::clipRect[2] = 639;
    SoftFrame::TearDown();
  }

  void useTexture(ETexture kind) {
    SSoftwareTexture& t = gSoftwareTexture;
    t.width = 16;
    t.height = 12;  // rows past the height fold back
    t.widthLog2 = 4;
    t.uShift = 20;
    t.vShift = 16;
    t.uMask = 15;
    t.vMask = 0xF0;
    t.trueColour = kind == kTrueColour;
    t.texels = kind == kNone ? nullptr
               : kind == kTrueColour ? reinterpret_cast<const uint8_t*>(words.data())
                                     : indices.data();
    t.opacity = kind == kPalettisedOpacity ? opacity.data() : nullptr;
  }

  // Random edges over every row, drawn by fill onto random colours and depths.
  void draw(void (*fill)(int, SEdge*, SEdge*), uint32_t seed) {
    // Reseeding gives the same colours, depths and edges for the same seed, which makes separate
    // runs comparable.
    seedRandom(seed);
    for (auto& c : colour) c = uint32_t(randomWord());
    for (auto& d : depth) d = randomWord();
    for (int y = 0; y < height(); y++) {
      // One row in seven has no depth. Its part of the depth array keeps its random values, so a
      // stray write there shows up in the comparison.
      gDepthBufferRows[y] = y % 7 == 3 ? nullptr : &depth[size_t(y) * width()];
      SEdge left{}, right{};
      int width = y < 20 ? y % 10 : randomDraw() % 90;  // every narrow width, then any
      left.x = (randomDraw() % 80 - 10) * 65536 + randomDraw();
      right.x = left.x + width * 65536;
      for (SEdge* e : {&left, &right}) {
        e->u = randomWord();
        e->v = randomWord();
        e->depth = randomWord();
        // The subtracted offsets let these values start below zero, where they need clamping.
        e->fog = randomDraw() * 4 - 20000;
        e->alpha = randomDraw() * 3 - 10000;
        e->red = randomDraw() * 5 - 30000;
        e->green = randomDraw() * 5 - 30000;
        e->blue = randomDraw() * 5 - 30000;
      }
      // On odd rows the edge with the larger x is passed as the left one.
      if (y % 2) std::swap(left, right);
      fill(y, &left, &right);
    }
  }
};

TEST_F(SpanFill, EveryFillerMatchesThePlainSpan) {
  const int zModes[] = {kDepthOff, kDepthTestOnly, kDepthWriteOnly, kDepthTestAndWrite};
  // Base flags and blend: textured, vertex colour only, flat colour, then blended in each mode.
  struct SPath {
    int flags, blend;
  };
  constexpr int kUntextured = kRenderGreyLight | kRenderVertexColour;
  constexpr int kBlended = kDefaultBaseFlags | kRenderAlphaBlendFlags;
  const SPath paths[] = {{kDefaultBaseFlags, 0}, {kUntextured, 0}, {kRenderGreyLight, 0}, {kBlended, 0},
                       {kBlended, 1}, {kBlended, 2}, {kBlended, 3}, {kBlended, 4}};
  uint32_t seed = 1;
  for (int zMode : zModes)
    for (int fog : {0, int(kRenderFog)})
      for (ETexture texture : {kNone, kTrueColour, kPalettised, kPalettisedOpacity})
        for (const auto& path : paths) {
          useTexture(texture);
          CMini3D::renderFlags = path.flags | zMode | fog;
          CMini3D::renderBlend = path.blend;
          draw(referenceSpan, ++seed);
          // Copies are needed because the next draw refills the same colour and depth arrays.
          const std::vector<uint32_t> expectedColour = colour;
          const std::vector<int32_t> expectedDepth = depth;
          for (bool wide : {false, true}) {
            // The chooser is given only the vector width, so flags, blend mode and texture have to
            // be set before it is called. Repeating the reference's seed gives both widths the
            // same input.
            draw(chooseSpanFiller(wide), seed);
            ASSERT_EQ(colour, expectedColour) << "flags " << std::hex << CMini3D::renderFlags << " blend "
                                              << path.blend << " texture " << texture << " wide " << wide;
            ASSERT_EQ(depth, expectedDepth) << "flags " << std::hex << CMini3D::renderFlags << " texture " << texture;
          }
        }
}

// Edge values saturated at either end of 32 bits (a coordinate far outside the texture or the
// depth range) still give wrapped steps, and every filler draws the row.
TEST_F(SpanFill, SaturatedEdgesStepByWrappedDifferences) {
  SEdge left{}, right{};
  left.x = 10 * 65536;
  right.x = 19 * 65536;  // 9 pixels: steps over 10
  left.u = INT32_MIN;
  // The u values differ by 10 * 65536, which over 10 steps is 65536 a pixel. The start at
  // INT32_MIN makes sure the difference is right at the edge of the range.
  right.u = wrapAdd(INT32_MIN, 10 * 65536);
  left.v = INT32_MAX;
  right.v = INT32_MIN;
  left.depth = left.fog = left.alpha = INT32_MIN;
  right.depth = right.fog = right.alpha = INT32_MAX;
  left.red = left.green = left.blue = INT32_MIN;
  SSpan s;
  ASSERT_TRUE(setupSpan(4, &left, &right, &s, true));
  EXPECT_EQ(s.u, INT32_MIN);
  EXPECT_NEAR(s.du, 65536, 1);
  EXPECT_EQ(s.dv, 0);  // INT32_MIN - INT32_MAX wraps to 1: less than a step
  // Steps round down, not towards zero: a tenth of -1 becomes -1, while the tenth of 1 in dv
  // becomes 0.
  EXPECT_EQ(s.dz, -1);  // INT32_MAX - INT32_MIN wraps to -1
  useTexture(kTrueColour);
  // Textured with blending, then textured with fog and both depth flags, then depth only. No
  // pixels are compared; the rows only have to be drawn without a crash.
  for (int flags : {0x21, 0xC9, 0x80}) {
    CMini3D::renderFlags = flags;
    for (bool wide : {false, true}) chooseSpanFiller(wide)(4, &left, &right);
    fillSpanPalettised(4, &left, &right);
  }
}

TEST_F(SpanFill, DepthOnlyWritesDepthAlone) {
  CMini3D::renderFlags = 0x80;
  draw(referenceSpan, 5);
  // The reference leaves the random colours as they were for this flag, so any colour written by
  // the filler shows as a difference.
  const std::vector<uint32_t> expectedColour = colour;
  const std::vector<int32_t> expectedDepth = depth;
  draw(chooseSpanFiller(true), 5);
  EXPECT_EQ(colour, expectedColour);
  EXPECT_EQ(depth, expectedDepth);
}

}  // namespace
