// The settings file across two runs of the game: written at the first shut-down, read back at
// the next start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "testutil.h"

namespace {

bool hasLine(const std::string& text, const std::string& line) {
  return text.find("\n" + line + "\r\n") != std::string::npos || text.rfind(line + "\r\n", 0) == 0;
}

std::string replaceLine(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find("\n" + from + "\r\n");
  if (at != std::string::npos) text.replace(at + 1, from.size(), to);
  return text;
}

TEST(SettingsRun, FirstRunWritesTheFileAndTheNextReadsItBack) {
  testutil::TempFolder dir;
  testutil::installGame(dir.path());
  std::filesystem::create_directories(dir / "system");
  std::string ini = dir / "system/quelmar.ini";

  auto first = testutil::run(dir.path(), "./quelmar", "QUELMAR_HEADLESS=1");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_NE(first.output.find("Reading .INI file\n"), std::string::npos);
  EXPECT_NE(first.output.find("Writing .INI file\n"), std::string::npos);
  ASSERT_TRUE(testutil::fileExists(ini)) << first.output;
  std::string text = testutil::readText(ini);
  for (const char* line :
       {"[Graphics]", "gamePIXX=640", "gamePIXY=480", "gameBPP=32", "rendererDLLPath=kvidx8tl.dll",
        "gameBrightness=0.05", "[Sound]", "Bits=16", "SfxChannel0Vol=0.335", "SfxChannel2Vol=2.595", "[Control]",
        "gameControl=0", "keyButton4=17", "gamepadButton4=30", "mouseSensitivityX=1", "Controller_0_type=0"})
    EXPECT_TRUE(hasLine(text, line)) << line << "\n" << text;
  EXPECT_EQ(text.find("SfxChannel3"), std::string::npos);  // the game keeps three channels

  // Hand edits between runs are read and written back; keys the program only reads stay.
  text = replaceLine(text, "gamePIXX=640", "gamePIXX=800");
  text = replaceLine(text, "gamePIXY=480", "gamePIXY=600");  // the display takes this mode
  text = replaceLine(text, "keyButton4=17", "keyButton4=18");
  text = replaceLine(text, "gameBrightness=0.05", "gameBrightness=0.25");
  text += "\r\n[game]\r\nlanguage=xx\r\nshadowFlag=0\r\n";
  {
    std::ofstream out(ini, std::ios::binary);
    out << text;
  }
  auto second = testutil::run(dir.path(), "./quelmar", "QUELMAR_HEADLESS=1");
  ASSERT_EQ(second.exitCode, 0) << second.output;
  std::string after = testutil::readText(ini);
  EXPECT_TRUE(hasLine(after, "gamePIXX=800")) << after;
  EXPECT_TRUE(hasLine(after, "gamePIXY=600")) << after;
  EXPECT_TRUE(hasLine(after, "keyButton4=18")) << after;
  EXPECT_TRUE(hasLine(after, "gameBrightness=0.25")) << after;
  EXPECT_TRUE(hasLine(after, "language=xx")) << after;
  EXPECT_FALSE(testutil::fileExists(ini + ".$new$"));
}

TEST(SettingsRun, FirstTimeFlagResetsTheDisplay) {
  testutil::TempFolder dir;
  testutil::installGame(dir.path());
  std::filesystem::create_directories(dir / "system");
  std::string ini = dir / "system/quelmar.ini";
  {
    std::ofstream out(ini, std::ios::binary);
    out << "[Graphics]\r\ngamePIXX=1280\r\ngamePIXY=1024\r\nfirstTimeFlag=1\r\n";
  }
  auto r = testutil::run(dir.path(), "./quelmar", "QUELMAR_HEADLESS=1");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::string text = testutil::readText(ini);
  EXPECT_TRUE(hasLine(text, "gamePIXX=640")) << text;
  EXPECT_TRUE(hasLine(text, "gamePIXY=480")) << text;
  EXPECT_TRUE(hasLine(text, "firstTimeFlag=0")) << text;
}

}  // namespace
