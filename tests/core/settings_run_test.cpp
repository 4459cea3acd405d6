// The settings file across two runs of the game: written at the first shut-down, read back at
// the next start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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

// A start without a sound device plays on the stand-in and keeps no device as the player's
// choice; the next start with a device plays through it, also where an older build wrote the
// stand-in's name, and its exit keeps that device's name.
TEST(SettingsRun, AStartWithADevicePlaysThroughItWhateverASilentStartWrote) {
  testutil::TempFolder dir;
  testutil::installGame(dir.path());
  std::filesystem::create_directories(dir / "system");
  const std::string ini = dir / "system/quelmar.ini";
  auto silent = testutil::run(dir.path(), "./quelmar", "QUELMAR_HEADLESS=1");
  ASSERT_EQ(silent.exitCode, 0) << silent.output;
  EXPECT_NE(silent.output.find("SOUND: Opened 'No sound output'\n"), std::string::npos) << silent.output;
  EXPECT_TRUE(hasLine(testutil::readText(ini), "DeviceName=")) << testutil::readText(ini);

  for (const char* written : {"", "DeviceName=No sound output\r\n"}) {
    if (written[0]) {
      std::ofstream out(ini, std::ios::binary);
      out << "[Sound]\r\n" << written;
    }
    auto r = testutil::run(dir.path(), "./quelmar", "QUELMAR_HEADLESS=1 QUELMAR_SOUND_CAPTURE=capture.wav");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("SOUND: Opened 'Capture: capture.wav'\n"), std::string::npos) << written << r.output;
    EXPECT_TRUE(hasLine(testutil::readText(ini), "DeviceName=Capture: capture.wav")) << testutil::readText(ini);
  }
}

// A hand-edited file with every key out of its range still plays: each value reads as its rule or
// its default, the log names it, and the game goes from the title into a level.
TEST(SettingsRun, ValuesOutsideTheirRangePlayIntoALevel) {
  testutil::TempFolder dir;
  testutil::installGame(dir.path());
  testutil::writeMenuKeys(dir.path());
  std::filesystem::create_directories(dir / "system");
  const char* const graphics[] = {"gamePIXX=-640", "gamePIXY=0", "gameBPP=99", "useAGPFlag=2",
                                  "subtitleMode=5", "bloodFlag=-1", "shadowFlag=9", "vextonFlag=2", "currentBoard=-1",
                                  "gameBrightness=-4", "gameRenderShadows=3", "bumpMapFlag=7", "textureDetail=-1",
                                  "reflectionFlag=2", "UseHardwareVertexBuffers=5", "showVideoOptionsAtStartup=-1"};
  const char* const control[] = {"gameControl=-1", "keyButton0=9999", "alternateKeyButton1=-9", "gamepadButton0=77",
                                 "mouseSensitivityX=-1", "mouseSensitivityY=500", "autoCenterPitch=3",
                                 "gamepadAxis0=12", "invertAxis0=-1", "Controller_0_type=-2", "Controller_0_pc_port=8",
                                 "Controlle_0_axis_0_exists=4"};
  std::string text = "[Graphics]\r\n";
  for (const char* line : graphics) text += std::string(line) + "\r\n";
  // The sound system holds its own keys to what its devices take.
  text += "[Sound]\r\nBits=7\r\nChannels=0\r\nHz=-5\r\nMaxSwLatency=99\r\nMute=3\r\n[Control]\r\n";
  for (const char* line : control) text += std::string(line) + "\r\n";
  {
    std::ofstream out(dir / "system/quelmar.ini", std::ios::binary);
    out << text;
  }
  auto r = testutil::run(dir.path(), "./quelmar",
                         "QUELMAR_HEADLESS=1 QUELMAR_HEADLESS_FRAMES=30 QUELMAR_INPUT_SCRIPT=menu_keys.txt");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::string lines[std::size(graphics) + std::size(control)];
  int n = 0;
  for (const char* line : graphics) lines[n++] = line;
  for (const char* line : control) lines[n++] = line;
  for (const std::string& line : lines)
    EXPECT_NE(r.output.find("**WARNING** Settings: " + line + " is outside"), std::string::npos) << line;
  EXPECT_NE(r.output.find("CGame::gameLoop() {"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("GAME: the headless frame bound ended the level"), std::string::npos);
  // Written back in range.
  const std::string after = testutil::readText(dir / "system/quelmar.ini");
  EXPECT_TRUE(hasLine(after, "gameControl=0")) << after;
  EXPECT_TRUE(hasLine(after, "gamePIXX=640")) << after;
}

}  // namespace
