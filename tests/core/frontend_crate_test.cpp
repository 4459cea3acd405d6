// The front end's stand-in: the demo crate loads through the model manager and is drawn.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "testutil.h"
#include "tools/lib/files.h"

namespace {

TEST(FrontEnd, ShowsTheCrateAndLogsTheModelManager) {
  testutil::TempFolder dir;
  testutil::installGame(dir.path());
  auto r = testutil::run(dir.path(), "./quelmar", "QUELMAR_HEADLESS=1");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("crate                "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Total"), std::string::npos);
  EXPECT_NE(r.output.find(" 1 models\n"), std::string::npos);

  std::vector<uint8_t> tga;
  ASSERT_TRUE(tools::readFile(dir / "frontend.tga", tga));
  ASSERT_GT(tga.size(), 18u);
  int width = tga[12] | tga[13] << 8, height = tga[14] | tga[15] << 8, bytes = tga[16] / 8;
  ASSERT_EQ(tga.size(), 18u + size_t(width) * height * bytes);
  // The middle of the frame is the crate, not the backdrop of the corner.
  auto pixel = [&](int x, int y) {
    size_t i = 18 + (size_t(y) * width + x) * bytes;
    return uint32_t(tga[i]) | uint32_t(tga[i + 1]) << 8 | uint32_t(tga[i + 2]) << 16;
  };
  uint32_t backdrop = pixel(2, 2);
  int crate = 0;
  for (int y = height / 3; y < 2 * height / 3; y++)
    for (int x = width / 3; x < 2 * width / 3; x++) crate += pixel(x, y) != backdrop;
  EXPECT_GT(crate, width * height / 50);
}

}  // namespace
