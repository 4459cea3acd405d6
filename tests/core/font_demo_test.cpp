/*
 * Loads the demo fonts and compares a line of printed text, pixel by pixel, with the font page it
 * was drawn from. The text goes into a software frame, which is written as a TGA in the work
 * folder and read back, so the image writer and reader are tested on the way. The expected colours
 * are computed from the glyph table and the page's alpha plane, independently of the drawing code.
 * At the end the fonts are freed and the global pointers to them must be null.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/state/dfont.h"
#include "demofonts.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/render/imagefile.h"
#include "engine/render/texture.h"
#include "podfixture.h"
#include "softframe.h"
#include "testutil.h"
#include "workfolder.h"

namespace {

// The demo data's fonts, from its pods: a line printed with the debug font through the software
// path, written as a TGA frame, shows each glyph's page coverage blended over black.
TEST(DemoFonts, DebugFontDrawsFromThePageInThePods) {
  testutil::WorkFolder work;
  testutil::PodHooks hooks;
  testutil::startDemoFonts(work.path(), &hooks);
  // A fatal failure inside the helper only returns from the helper, so the test has to stop itself
  // before it uses fonts that did not load.
  if (HasFatalFailure()) return;
  ASSERT_NE(gFonts.debug, nullptr);
  EXPECT_EQ(gEdFont, gFonts.debug);
  EXPECT_EQ(gFonts.text, gFonts.medium);
  EXPECT_EQ(memcmp(&gFonts.title->glyphs[127], &gFonts.title->glyphs[240], sizeof(SFontGlyph)), 0);
  EXPECT_EQ(gFonts.grimace->getSpaceWidth(), 10);
  EXPECT_EQ(gFonts.grimace->lineHeight, gFonts.grimace->tallest);

  const char* text = "Quelmar 0123";
  const int x0 = 8, y0 = 8;
  {
    CMini3D::resetState();  // the text is drawn in the default state, whatever drew before
    testutil::SoftFrame frame(640, 480);
    testing::internal::CaptureStdout();
    gFonts.debug->print(text, x0, y0, 0xFFFFFFFF, 0);
    testing::internal::GetCapturedStdout();
    CImageFile shot;
    shot.width = 640;
    shot.height = 480;
    shot.bitsPerPixel = 32;
    shot.alphaKind = 3;
    shot.pixels = reinterpret_cast<uint8_t*>(frame.pixels.data());
    shot.setFileNameOnly((work / "frame.tga").c_str());
    char reason[kImageErrorSize];
    ASSERT_EQ(shot.write(reason), 1) << reason;
    // The pixels belong to the frame's vector and were only lent to the image, so the pointer is
    // cleared before the image is destroyed.
    shot.pixels = nullptr;
  }

  char reason[kImageErrorSize];
  CImageFile frame, page;
  frame.setFileName((work / "frame.tga").c_str());
  ASSERT_EQ(frame.read(reason), 1) << reason;
  page.setFileNameIn("art", "fnte_pfd.tif");
  ASSERT_EQ(page.read(reason), 1) << reason;
  ASSERT_EQ(page.alphaKind, 1);
  EXPECT_TRUE(page.fileInfo.inPod);

  int pen = x0, inked = 0;
  for (const char* p = text; *p; p++) {
    const SFontGlyph& g = gFonts.debug->glyphs[static_cast<unsigned char>(*p)];
    for (int r = 0; r < g.height; r++)
      for (int k = 0; k < g.width; k++) {
        int coverage = page.alphaPlane[(g.y + r) * page.width + g.x + k];
        // Two blends, each dropping its fraction, so full coverage does not come out as 255: 255 *
        // 255 >> 8 is 254, then 255 * 254 >> 8 is 253.
        uint32_t c = uint32_t((255 * ((255 * coverage) >> 8)) >> 8);
        uint32_t expected = c << 16 | c << 8 | c;
        ASSERT_EQ(frame.getPixel(pen + k, y0 + g.yOffset + r), expected) << *p << " " << k << "," << r;
        inked += c != 0;
      }
    pen += g.width + gFonts.debug->charGap;
  }
  // A blank page drawn on a black frame would match at every pixel, so some glyph pixels must
  // really be lit.
  EXPECT_GT(inked, 100);

  freeFonts();
  freeTextureCache();
  for (CFont* f : {gFonts.grimace, gFonts.medium, gFonts.text, gFonts.title, gFonts.debug, gEdFont})
    EXPECT_EQ(f, nullptr);
  EXPECT_EQ(gFonts.mediumOS, nullptr);
}

}  // namespace
