// The settings file read and written in a folder of the test's own.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <iterator>
#include <memory>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/game/game.h"
#include "core/menus/menuinput.h"
#include "core/startup/settingsfile.h"
#include "engine/sound/sndmain.h"
#include "commalocale.h"
#include "fakepad.h"
#include "testutil.h"
#include "workfolder.h"
#include "wincore/keyboard.h"
#include "wincore/settings.h"
#include "wincore/winrun.h"
#include "wincore/winsave.h"
#include "wincore/winstick.h"

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir / "system");
    registerSettingsSections();
    gGame = CGame();
    gApplication.language = 1;
    memset(gControllerSlots, 0, sizeof gControllerSlots);
    memset(gAxisCalibration, 0, sizeof gAxisCalibration);
    // The effects channel as start-up leaves it; play and menus in earlier tests change it.
    enableSfxChannel(0, true);
    setSfxChannelVol(0, 1.0f);
  }
  void TearDown() override {
    gGame = CGame();
    gApplication.language = 1;
    gGameBrightness = 0.05f;
    gShowVideoOptions = 1;
    memset(gControllerSlots, 0, sizeof gControllerSlots);
  }
  std::string iniPath() { return dir / "system/quelmar.ini"; }
  void writeIni(const std::string& text) {
    std::ofstream out(iniPath(), std::ios::binary);
    out << text;
  }
  std::string iniText() { return testutil::readText(iniPath()); }
  // Written lines end in CR LF; lines kept from a hand-written file keep their own ends.
  static bool hasLine(const std::string& text, const std::string& line) {
    for (const char* end : {"\r\n", "\n"})
      if (text.find("\n" + line + end) != std::string::npos || text.rfind(line + end, 0) == 0) return true;
    return false;
  }
  // Reads the settings quietly (the debug log goes to standard output).
  static void read() {
    testing::internal::CaptureStdout();
    readSettings();
    testing::internal::GetCapturedStdout();
  }
  static void write() {
    testing::internal::CaptureStdout();
    writeSettings();
    testing::internal::GetCapturedStdout();
  }

  testutil::WorkFolder dir;
};

TEST_F(SettingsTest, WithoutAFileEverythingKeepsItsDefault) {
  testing::internal::CaptureStdout();
  readSettings();
  EXPECT_EQ(testing::internal::GetCapturedStdout().find("Reading .INI file\n"), 0u);
  EXPECT_EQ(gGame.gamePIXX, 640);
  EXPECT_EQ(gShowVideoOptions, 1);
  EXPECT_FLOAT_EQ(gGameBrightness, 0.05f);
  EXPECT_STREQ(gRendererDLLPath, "kvidx8tl.dll");
  EXPECT_EQ(gGame.keyButton[0], 512);
  EXPECT_EQ(gApplication.language, 1);
  EXPECT_FALSE(testutil::fileExists(iniPath()));
}

TEST_F(SettingsTest, WriteCreatesTheFileWithEveryWrittenKey) {
  gShowVideoOptions = 0;
  write();
  std::string text = iniText();
  for (const char* line :
       {"[Graphics]", "gamePIXX=640", "gamePIXY=480", "gameBPP=32", "useAGPFlag=0", "rendererDLLPath=kvidx8tl.dll",
        "firstTimeFlag=0", "subtitleMode=1", "bloodFlag=1", "vextonFlag=0", "currentBoard=0", "gameBrightness=0.05",
        "gameRenderShadows=0", "bumpMapFlag=0", "textureDetail=0", "reflectionFlag=0", "UseHardwareVertexBuffers=0",
        "showVideoOptionsAtStartup=0", "[Sound]", "DeviceName=", "Bits=16", "Channels=2", "Hz=22050",
        "AccelEnabled=1", "MaxSwLatency=0.5", "Mute=0", "SfxChannel0Enabled=1", "SfxChannel0Vol=1", "[Control]",
        "gameControl=0", "keyButton0=512", "alternateKeyButton0=-1", "gamepadButton0=6", "keyButton27=77",
        "mouseSensitivityX=1", "mouseSensitivityY=1", "autoCenterPitch=0", "gamepadAxis0=0", "invertAxis6=0",
        "Controller_0_type=0", "Controller_3_type=0"})
    EXPECT_TRUE(hasLine(text, line)) << line << "\n" << text;
  EXPECT_EQ(text.find("shadowFlag"), std::string::npos);
  EXPECT_EQ(text.find("language"), std::string::npos);
  EXPECT_EQ(text.find("RecordingDeviceName"), std::string::npos);
  // The keys of one section stay together, in the order they were first written.
  EXPECT_LT(text.find("gamePIXX"), text.find("showVideoOptionsAtStartup"));
  EXPECT_LT(text.find("showVideoOptionsAtStartup"), text.find("[Sound]"));
  EXPECT_LT(text.find("keyButton0="), text.find("alternateKeyButton0="));
  EXPECT_LT(text.find("gamepadButton0="), text.find("keyButton1="));
}

// The renames that replaced the settings file in the folder watched since `watch`.
int replacedFiles(int watch) {
  int count = 0;
  alignas(inotify_event) char events[64 * 1024];
  for (;;) {
    const ssize_t size = read(watch, events, sizeof events);
    if (size <= 0) return count;
    for (ssize_t at = 0; at < size;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      if ((event->mask & IN_MOVED_TO) && event->len && strcmp(event->name, "quelmar.ini") == 0) count++;
      at += ssize_t(sizeof(inotify_event) + event->len);
    }
  }
}

// Saving the settings rewrites the file once, not once for each of its keys (every rewrite waits
// for the disk), the first time as the options menus save; a save that changes nothing leaves it.
TEST_F(SettingsTest, ASaveRewritesTheFileOnce) {
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // Both halves of a rename: the same event twice in a row would be read as one.
  ASSERT_GE(inotify_add_watch(watch, (dir / "system").c_str(), IN_MOVED_FROM | IN_MOVED_TO), 0);
  write();
  EXPECT_EQ(replacedFiles(watch), 1);
  EXPECT_TRUE(hasLine(iniText(), "Controller_3_type=0"));
  write();
  EXPECT_EQ(replacedFiles(watch), 0);
  gGame.setDefaultControls();
  gGame.keyButton[3] = 17;
  gGame.mouseSensitivityX = 2.0f;
  write();
  EXPECT_EQ(replacedFiles(watch), 1);
  EXPECT_TRUE(hasLine(iniText(), "keyButton3=17"));
  EXPECT_TRUE(hasLine(iniText(), "mouseSensitivityX=2"));
  close(watch);
}

// Settings that cannot be saved say so in the debug log and tell the player once a run; a good
// write says nothing.
TEST_F(SettingsTest, AFailedSaveIsLoggedAndToldOnce) {
  const std::string warning = "**WARNING** The settings could not be saved to .\\system\\quelmar.ini\n";
  const std::string told = "Quelmar: Quelmar cannot save your settings to system\\quelmar.ini";
  resetSettingsSaveWarning();
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  writeSettings();
  EXPECT_EQ(testing::internal::GetCapturedStdout().find(warning), std::string::npos);
  EXPECT_EQ(testing::internal::GetCapturedStderr().find(told), std::string::npos);
  // A folder where the temporary file would go: nothing can be written, not even by root.
  std::filesystem::remove(iniPath());
  std::filesystem::create_directories(iniPath() + ".$new$");
  for (int write = 0; write < 2; write++) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    writeSettings();
    EXPECT_NE(testing::internal::GetCapturedStdout().find(warning), std::string::npos) << write;
    EXPECT_EQ(testing::internal::GetCapturedStderr().find(told) != std::string::npos, write == 0) << write;
  }
  EXPECT_FALSE(testutil::fileExists(iniPath()));
}

TEST_F(SettingsTest, OnlyKeyButton4GivesEveryOtherBindingItsDefault) {
  writeIni("[Control]\nkeyButton4=17\n");
  gGame.keyButton[4] = 3;
  gGame.keyButton[5] = 3;
  read();
  EXPECT_EQ(gGame.keyButton[4], 17);
  EXPECT_EQ(gGame.keyButton[5], 31);
  EXPECT_EQ(gGame.keyButton[0], 512);
  EXPECT_EQ(gGame.gamepadButton[4], 30);
}

TEST_F(SettingsTest, ValuesAreReadBack) {
  writeIni(
      "[Graphics]\r\ngamePIXX=1024\r\ngamePIXY=768\r\nrendererDLLPath=kvigl.dll\r\ngameBrightness=0.3\r\n"
      "showVideoOptionsAtStartup=0\r\nfirstTimeFlag=1\r\ncurrentBoard=2\r\nshadowFlag=0\r\n"
      "[Sound]\r\nHz=44100\r\nSfxChannel1Vol=0.25\r\nMaxSwLatency=9\r\n"
      "[Control]\r\ngameControl=0\r\nalternateKeyButton3=44\r\nmouseSensitivityY=2.5\r\ninvertAxis3=1\r\n"
      "gamepadButton2=11\r\n");
  read();
  EXPECT_EQ(gGame.gamePIXX, 1024);
  EXPECT_EQ(gGame.gamePIXY, 768);
  EXPECT_STREQ(gRendererDLLPath, "kvigl.dll");
  EXPECT_FLOAT_EQ(gGameBrightness, 0.3f);
  EXPECT_EQ(gShowVideoOptions, 0);
  EXPECT_EQ(gFirstTimeFlag, 1);
  EXPECT_EQ(gCurrentBoard, 2);
  EXPECT_EQ(gGame.shadowFlag, 0);
  EXPECT_EQ(getSoundOutputHz(), 44100);
  EXPECT_FLOAT_EQ(getSfxChannelVol(1), 0.25f);
  EXPECT_FLOAT_EQ(getMaxSwSoundLatency(), 2.0f);  // the sound system's limit
  EXPECT_EQ(gGame.alternateKeyButton[3], 44);
  EXPECT_FLOAT_EQ(gGame.mouseSensitivityY, 2.5f);
  EXPECT_EQ(gGame.invertAxis[3], 1);
  EXPECT_EQ(gGame.gamepadButton[2], 11);
  gFirstTimeFlag = 0;
  gCurrentBoard = 0;
  strcpy(gRendererDLLPath, "kvidx8tl.dll");
  setSoundOutputHz(22050);
  setSfxChannelVol(1, 1.0f);
  setMaxSwSoundLatency(0.5f);
}

TEST_F(SettingsTest, HandEditedShadowFlagSurvivesAWrite) {
  writeIni("[Graphics]\r\nshadowFlag=0\r\n");
  read();
  write();
  EXPECT_TRUE(hasLine(iniText(), "shadowFlag=0"));
}

// A float key holding no finite number ("nan", an infinity, a number beyond a float) reads as a
// value that does not convert: every float keeps what it had, and a write puts numbers back.
TEST_F(SettingsTest, FloatKeysThatAreNotFiniteKeepTheirValues) {
  setMaxSwSoundLatency(0.5f);
  writeIni("[Graphics]\r\ngameBrightness=inf\r\n[Sound]\r\nMaxSwLatency=nan\r\nSfxChannel0Vol=-inf\r\n"
           "[Control]\r\nmouseSensitivityX=infinity\r\nmouseSensitivityY=1e999\r\n");
  read();
  EXPECT_FLOAT_EQ(getMaxSwSoundLatency(), 0.5f);
  EXPECT_FLOAT_EQ(getSfxChannelVol(0), 1.0f);
  EXPECT_FLOAT_EQ(gGameBrightness, 0.05f);
  EXPECT_FLOAT_EQ(gGame.mouseSensitivityX, 1.0f);
  EXPECT_FLOAT_EQ(gGame.mouseSensitivityY, 1.0f);
  write();
  const std::string text = iniText();
  for (const char* line : {"MaxSwLatency=0.5", "SfxChannel0Vol=1", "gameBrightness=0.05", "mouseSensitivityX=1",
                           "mouseSensitivityY=1"})
    EXPECT_TRUE(hasLine(text, line)) << line << "\n" << text;
  EXPECT_EQ(text.find("nan"), std::string::npos) << text;
  EXPECT_EQ(text.find("inf"), std::string::npos) << text;
  setMaxSwSoundLatency(0.5f);
}

// A key code outside the key table is a slip of the hand (keyButton0=5000 for 500): the action
// keeps its default key, the log names the key, the value and the code used, and the next write
// puts the default back, so the fire button stays bound.
TEST_F(SettingsTest, KeyCodesOutsideTheTableKeepTheirDefault) {
  const CGame defaults = gGame;
  writeIni("[Control]\nkeyButton0=5000\nkeyButton1=-7\nalternateKeyButton2=100000\nkeyButton3=598\n");
  testing::internal::CaptureStdout();
  readSettings();
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(gGame.keyButton[0], defaults.keyButton[0]);
  EXPECT_NE(gGame.keyButton[0], kKeyUnbound);
  EXPECT_EQ(gGame.keyButton[1], defaults.keyButton[1]);
  EXPECT_EQ(gGame.alternateKeyButton[2], defaults.alternateKeyButton[2]);
  EXPECT_EQ(gGame.keyButton[3], 598);
  EXPECT_EQ(gGame.alternateKeyButton[0], -1);  // not in the file: the default stays
  EXPECT_FALSE(hasUnmappedKeys());
  EXPECT_NE(log.find("**WARNING** Settings: keyButton0=5000 is outside -1..599; " +
                     std::to_string(defaults.keyButton[0]) + " is used"),
            std::string::npos)
      << log;
  write();
  EXPECT_TRUE(hasLine(iniText(), "keyButton0=" + std::to_string(defaults.keyButton[0]))) << iniText();
}

// The game's own key defaults, written as exit writes them, read back unchanged at the next start
// and without a warning: no action is left unmapped by a read alone.
TEST_F(SettingsTest, DefaultKeysReadBackUnchangedAndUnwarned) {
  const CGame written = gGame;
  write();
  gGame = CGame();
  testing::internal::CaptureStdout();
  readSettings();
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(log.find("**WARNING**"), std::string::npos) << log;
  for (int i = 0; i < kNumControls; i++) {
    EXPECT_EQ(gGame.keyButton[i], written.keyButton[i]) << i;
    EXPECT_EQ(gGame.alternateKeyButton[i], written.alternateKeyButton[i]) << i;
    EXPECT_EQ(gGame.gamepadButton[i], written.gamepadButton[i]) << i;
  }
  EXPECT_FALSE(hasUnmappedKeys());
}

// Every ranged key given a value outside its range: each reads as its rule says (gameControl
// holds to 0 or 1) or as the value it had, and the debug log names it.
TEST_F(SettingsTest, ValuesOutsideTheirRangeReadAsTheRuleOrTheDefault) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;
    int32_t* variable;
    int32_t rule;  // what the value reads as; kDefault: the value the variable had
  };
  constexpr int32_t kDefault = INT32_MIN;
  SControllerSlot& slot1 = gControllerSlots[1];
  const Case cases[] = {
      {"Graphics", "gamePIXX", "0", &gGame.gamePIXX, kDefault},
      {"Graphics", "gamePIXY", "100000", &gGame.gamePIXY, kDefault},
      {"Graphics", "gameBPP", "-32", &gGame.gameBPP, kDefault},
      {"Graphics", "useAGPFlag", "2", &gUseAGPFlag, kDefault},
      {"Graphics", "subtitleMode", "7", &gGame.subtitleMode, kDefault},
      {"Graphics", "bloodFlag", "-1", &gGame.bloodFlag, kDefault},
      {"Graphics", "shadowFlag", "3", &gGame.shadowFlag, kDefault},
      {"Graphics", "vextonFlag", "9", &gGame.vextonFlag, kDefault},
      {"Graphics", "currentBoard", "-2", &gCurrentBoard, 0},
      {"Graphics", "gameRenderShadows", "5", &gGameRenderShadows, kDefault},
      {"Graphics", "bumpMapFlag", "-4", &gBumpMapFlag, kDefault},
      {"Graphics", "textureDetail", "12", &gTextureDetail, kDefault},
      {"Graphics", "reflectionFlag", "2", &gReflectionFlag, kDefault},
      {"Graphics", "UseHardwareVertexBuffers", "-1", &gUseHardwareVertexBuffers, kDefault},
      {"Graphics", "showVideoOptionsAtStartup", "4", &gShowVideoOptions, kDefault},
      {"Control", "gameControl", "-1", &gGame.gameControl, 0},
      {"Control", "keyButton6", "1000", &gGame.keyButton[6], kDefault},
      {"Control", "alternateKeyButton6", "-5", &gGame.alternateKeyButton[6], kDefault},
      {"Control", "gamepadButton6", "32", &gGame.gamepadButton[6], 0},
      {"Control", "autoCenterPitch", "2", &gGame.autoCenterPitch, 0},
      {"Control", "gamepadAxis2", "7", &gGame.gamepadAxis[2], kDefault},
      {"Control", "invertAxis5", "-1", &gGame.invertAxis[5], kDefault},
      {"Control", "Controller_1_type", "99", &slot1.kind, kControllerNone},
      {"Control", "Controlle_1_axis_0_exists", "2", &slot1.axisSeen[0], 0},
  };
  std::string graphics = "[Graphics]\n", control = "[Control]\n";
  for (const Case& c : cases) (strcmp(c.section, "Graphics") == 0 ? graphics : control) += std::string(c.key) + "=" + c.value + "\n";
  control += "mouseSensitivityX=0\nmouseSensitivityY=nan\n";
  writeIni(graphics + "gameBrightness=1.5\n" + control);
  int32_t before[std::size(cases)];
  for (size_t i = 0; i < std::size(cases); i++) before[i] = *cases[i].variable;
  const float brightness = gGameBrightness;

  testing::internal::CaptureStdout();
  readSettings();
  const std::string log = testing::internal::GetCapturedStdout();
  for (size_t i = 0; i < std::size(cases); i++) {
    const Case& c = cases[i];
    EXPECT_EQ(*c.variable, c.rule == kDefault ? before[i] : c.rule) << c.key << "=" << c.value;
    EXPECT_NE(log.find(std::string("**WARNING** Settings: ") + c.key + "=" + c.value + " is outside"), std::string::npos)
        << c.key << "\n" << log;
  }
  EXPECT_FLOAT_EQ(gGameBrightness, brightness);
  EXPECT_FLOAT_EQ(gGame.mouseSensitivityX, 1.0f);
  EXPECT_FLOAT_EQ(gGame.mouseSensitivityY, 1.0f);
  EXPECT_NE(log.find("**WARNING** Settings: gameBrightness=1.5 is outside"), std::string::npos) << log;
  EXPECT_NE(log.find("**WARNING** Settings: mouseSensitivityX=0 is outside"), std::string::npos) << log;

  // A stored value above 1 reads as the pad.
  writeIni("[Control]\ngameControl=5\n");
  read();
  EXPECT_EQ(gGame.gameControl, 1);
}

// A hand-edited value that is not a number as a whole ("1,5" as a German desktop writes it) keeps
// the default, and the debug log names the key, the text found and the value used; the value
// written back at exit is that default.
TEST_F(SettingsTest, ValuesThatAreNoNumbersKeepTheirDefaultAndAreLogged) {
  std::string reason;
  const std::string locale = testutil::commaLocale(&reason);
  std::unique_ptr<testutil::CCommaLocale> comma;
  if (!locale.empty()) comma = std::make_unique<testutil::CCommaLocale>(locale);
  writeIni(
      "[Graphics]\r\ngamePIXX=800x600\r\ngameBrightness=abc\r\n"
      "[Sound]\r\nSfxChannel1Vol=0,25\r\n"
      "[Control]\r\nkeyButton4=\r\nmouseSensitivityX=1,5\r\nmouseSensitivityY=2.5 \r\n");
  const float volume = getSfxChannelVol(1);
  testing::internal::CaptureStdout();
  readSettings();
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(gGame.gamePIXX, 640);
  EXPECT_FLOAT_EQ(gGameBrightness, 0.05f);
  EXPECT_FLOAT_EQ(getSfxChannelVol(1), volume);
  EXPECT_EQ(gGame.keyButton[4], 17);
  EXPECT_FLOAT_EQ(gGame.mouseSensitivityX, 1.0f);
  EXPECT_FLOAT_EQ(gGame.mouseSensitivityY, 2.5f);  // blanks after a number are no harm
  for (const char* line : {"[Graphics]: gamePIXX=800x600 is not a number; 640 is used",
                           "[Graphics]: gameBrightness=abc is not a number; 0.05 is used",
                           "[Control]: keyButton4= is not a number; 17 is used",
                           "[Control]: mouseSensitivityX=1,5 is not a number; 1 is used"})
    EXPECT_NE(log.find(std::string("**WARNING** .\\system\\quelmar.ini ") + line + "\n"), std::string::npos)
        << line << "\n" << log;
  EXPECT_NE(log.find("SfxChannel1Vol=0,25 is not a number; "), std::string::npos) << log;
  EXPECT_EQ(log.find("mouseSensitivityY"), std::string::npos) << log;
  write();
  EXPECT_TRUE(hasLine(iniText(), "mouseSensitivityX=1")) << iniText();
  EXPECT_TRUE(hasLine(iniText(), "gameBrightness=0.05")) << iniText();
}

TEST_F(SettingsTest, Languages) {
  struct Case {
    const char* value;
    int index;
  };
  const Case cases[] = {{"fr", 2}, {"IT", 3}, {"es", 4}, {"De", 5}, {"JA", 6}, {"en", 1}, {"xx", 1}, {"", 1},
                        {"FRA", 1}};
  for (const Case& c : cases) {
    gApplication.language = 1;
    writeIni(std::string("[game]\nlanguage=") + c.value + "\n");
    read();
    EXPECT_EQ(getLanguage(), c.index) << c.value;
  }
  setLanguage(4);
  setLanguageByName("nope");
  EXPECT_EQ(getLanguage(), 4);
}

TEST_F(SettingsTest, PadSlotComesBackWithItsCalibration) {
  testutil::FakePad pad;
  testutil::InstalledPad installed(&pad);
  testing::internal::CaptureStdout();
  initControls();
  testing::internal::GetCapturedStdout();
  writeIni(
      "[Control]\ngameControl=1\nController_0_type=2\nController_0_pc_port=0\n"
      "Controller_0_axis_0_min=100\nController_0_axis_0_max=60000\nController_0_axis_0_center=30000\n"
      "Controlle_0_axis_0_exists=1\n");
  read();
  EXPECT_EQ(gControllerSlots[0].kind, kControllerPad);
  EXPECT_EQ(gControllerSlots[0].connected, 1);
  EXPECT_EQ(gAxisCalibration[0][0].min, 100);
  EXPECT_EQ(gAxisCalibration[0][0].max, 60000);
  EXPECT_EQ(gAxisCalibration[0][0].center, 30000);
  EXPECT_EQ(gControllerSlots[0].axisSeen[0], 1);
  EXPECT_EQ(gGame.autoCenterPitch, 1);
  EXPECT_EQ(isCalibrationValid(0), 1);

  gAxisCalibration[0][1] = {5, 6, 7};
  write();
  std::string text = iniText();
  EXPECT_TRUE(hasLine(text, "Controller_0_axis_1_min=5"));
  EXPECT_TRUE(hasLine(text, "Controller_0_axis_1_center=7"));
  EXPECT_TRUE(hasLine(text, "Controlle_0_axis_0_exists=1"));
  EXPECT_TRUE(hasLine(text, "Controller_0_pc_port=0"));
  EXPECT_EQ(text.find("Controller_1_axis"), std::string::npos);  // empty slots keep no calibration
  testing::internal::CaptureStdout();
  shutdownControls();
  testing::internal::GetCapturedStdout();
}

TEST_F(SettingsTest, GameControlZeroDetachesSlotZero) {
  testutil::FakePad pad;
  testutil::InstalledPad installed(&pad);
  testing::internal::CaptureStdout();
  initControls();
  testing::internal::GetCapturedStdout();
  writeIni("[Control]\ngameControl=0\nController_0_type=2\n");
  read();
  EXPECT_EQ(gControllerSlots[0].kind, 0);
  testing::internal::CaptureStdout();
  shutdownControls();
  testing::internal::GetCapturedStdout();
}

}  // namespace

namespace {

TEST_F(SettingsTest, SaveCipherKeyIsASettingWithItsDefault) {
  writeIni("[game]\r\nsaveCipherKey=12345\r\n");
  read();
  EXPECT_EQ(gSaveCipherKey, 12345u);
  writeIni("[game]\r\nlanguage=EN\r\n");
  read();
  EXPECT_EQ(gSaveCipherKey, kDefaultSaveCipherKey);
  write();
  EXPECT_EQ(iniText().find("saveCipherKey"), std::string::npos);  // read only, never written
}

}  // namespace
