// "quelmar /options" on a virtual X display: the video options dialog is on the screen, as a
// screenshot taken from outside shows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testutil.h"

namespace {

// An X window dump as 0xRRGGBB pixels; empty when the file is not one we can read.
struct SScreenshot {
  uint32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;

  bool load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), {});
    auto word = [&](size_t i) {
      return uint32_t(d[i * 4]) << 24 | uint32_t(d[i * 4 + 1]) << 16 | uint32_t(d[i * 4 + 2]) << 8 | d[i * 4 + 3];
    };
    if (d.size() < 100) return false;
    const uint32_t header = word(0), lineBytes = word(12), colours = word(19), littleEndian = word(7) == 0;
    width = word(4);
    height = word(5);
    const uint32_t bytes = lineBytes >= width * 4 ? 4 : 3;
    const size_t start = size_t(header) + size_t(colours) * 12;
    if (width == 0 || height == 0 || width > 8192 || height > 8192 || start + size_t(lineBytes) * height > d.size())
      return false;
    for (uint32_t y = 0; y < height; y++)
      for (uint32_t x = 0; x < width; x++) {
        const uint8_t* p = &d[start + size_t(y) * lineBytes + size_t(x) * bytes];
        uint32_t v = 0;
        for (uint32_t i = 0; i < bytes; i++) v |= uint32_t(p[i]) << (littleEndian ? 8 * i : 8 * (bytes - 1 - i));
        pixels.push_back(v & 0xFFFFFF);
      }
    return true;
  }
};

TEST(VideoOptionsOnScreen, TheDialogShowsItsControls) {
  if (access("/usr/bin/xvfb-run", X_OK) != 0 || access("/usr/bin/xwd", X_OK) != 0)
    GTEST_SKIP() << "xvfb-run and xwd are needed";
  testutil::TempFolder dir;
  testutil::installGame(dir.path());
  // The dialog waits for the player. The screen is taken once it differs from the empty desktop
  // (a loaded machine may take many seconds to start the program), and again two seconds later
  // so the dialog is whole; then the program ends.
  std::string script =
      "xwd -root -silent | md5sum > blank.sum; "
      "env -u QUELMAR_HEADLESS -u QT_QPA_PLATFORM ./quelmar /options > run.log 2>&1 & "
      "for i in $(seq 90); do sleep 1; xwd -root -silent > shot.xwd; "
      "[ \"$(md5sum < shot.xwd)\" != \"$(cat blank.sum)\" ] && break; done; "
      "sleep 2; xwd -root -silent > shot.xwd; kill $!; wait";
  auto r = testutil::run(dir.path(), "xvfb-run -a -s '-screen 0 800x600x24' sh -c '" + script + "'");
  SScreenshot shot;
  ASSERT_TRUE(shot.load(dir.path() + "/shot.xwd")) << r.output;
  // The desktop is black; the dialog is a light panel with dark text and edges on it.
  int light = 0, dark = 0, left = 1 << 30, right = -1;
  for (uint32_t y = 0; y < shot.height; y++)
    for (uint32_t x = 0; x < shot.width; x++) {
      uint32_t p = shot.pixels[size_t(y) * shot.width + x];
      int grey = int(((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)) / 3;
      if (grey > 200) {
        light++;
        left = std::min(left, int(x));
        right = std::max(right, int(x));
      } else if (grey > 0 && grey < 100) {
        dark++;
      }
    }
  EXPECT_GT(light, 50000) << "no dialog on the screen";
  EXPECT_GT(dark, 500) << "no text or controls on the dialog";
  EXPECT_GT(right - left, 300);
}

}  // namespace
