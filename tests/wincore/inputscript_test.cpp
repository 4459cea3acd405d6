// The headless input script over pumped frames: presses, holds and releases reach the key table
// as real keys do, waits and menu waits take their frames, a shot is written, close asks the
// window to close, and a bad line or a menu that never opens is fatal with file and line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/draw/mini3d.h"
#include "engine/render/renderapi.h"
#include "engine/render/texture.h"
#include "platform/gpu/framebuffer.h"
#include "testutil.h"
#include "tools/lib/texwriter.h"
#include "wincore/display.h"
#include "wincore/inputscript.h"
#include "wincore/keyboard.h"
#include "wincore/window.h"
#include "wincore/winrun.h"
#include "workfolder.h"

namespace {

int gScriptMenu = 0;
int scriptMenu() { return gScriptMenu; }

void writeScript(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class InputScript : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::setHeadless(true);
    gDisplay.windowMode = 1;
    gQuitRequested = 0;
    gApplication.active = 1;
    createMainWindow();
    ASSERT_NE(gMainWindowHandle, nullptr);
    processMessages();
    resetInput();
    applyKeyReleases();
    gKeyboard->setExtendedKeys(1);
    gMovieStopRequest = 0;
    gQuitRequested = 0;
    gScriptMenu = 0;
    setInputScriptMenuQuery(scriptMenu);
  }
  void TearDown() override {
    stopInputScript();
    setInputScriptMenuQuery(nullptr);
    gKeyboard->setExtendedKeys(0);
    resetInput();
    gQuitRequested = 0;
  }
  testutil::WorkFolder folder_;
};

TEST_F(InputScript, LinesOverPumpedFrames) {
  writeScript(folder_ / "run.txt",
              "# a comment, then a blank line\n\n"
              "hold 42\n28\nwait 2\nrelease 42\nmenu 52\n328\n513\nwait 0\n524\nclose\n");
  startInputScript((folder_ / "run.txt").c_str());
  EXPECT_EQ(gInputScriptStep, stepInputScript);
  struct Frame {
    const char* what;
    int menu;  // the open menu during the frame
    std::vector<int> down, up;
  } frames[] = {
      {"hold", 0, {42}, {28}},
      {"press", 0, {42, 28}, {}},
      {"wait 1 of 2: the press is over", 0, {42}, {28}},
      {"wait 2 of 2", 0, {42}, {}},
      {"release: up from the next frame, as a real key", 0, {42}, {}},
      {"waiting for menu 52", 0, {}, {42, 328}},
      {"menu 52 open: the next line runs at once", 52, {328}, {}},
      {"a button", 52, {513}, {328}},
      {"wait 0 takes no frame", 52, {524}, {513}},
      {"close", 52, {}, {524}},
  };
  for (size_t i = 0; i < sizeof frames / sizeof frames[0]; i++) {
    const Frame& f = frames[i];
    gScriptMenu = f.menu;
    processMessages();
    for (int code : f.down) EXPECT_EQ(gKeyboard->isKeyDown(code), 1) << f.what << ": " << code;
    for (int code : f.up) EXPECT_EQ(gKeyboard->isKeyDown(code), 0) << f.what << ": " << code;
    if (i == 1) {
      EXPECT_EQ(gMovieStopRequest, 1) << "Enter stops a movie like a real one";
    }
    EXPECT_EQ(gQuitRequested, i == 9 ? 1 : 0) << f.what;
  }
  EXPECT_FALSE(isInputScriptRunning());
  processMessages();  // a finished script does nothing
  EXPECT_EQ(gKeyboard->isKeyDown(524), 0);
}

TEST_F(InputScript, ShotWritesIntoTheScreenshotFolder) {
  tools::STexImage white;
  white.format = 3;
  white.width = white.height = 1;
  white.colours = {0xFFFFFFFF};
  std::filesystem::create_directories(folder_ / "art");
  ASSERT_TRUE(tools::writeTexFile(folder_ / "art/WHITE.tex", white));
  initTextureCache(64);
  CMini3D::init();
  gDisplay.windowMode = 0;
  ASSERT_EQ(CMini3D::openRenderer(), 1);
  writeScript(folder_ / "shot.txt", "shot title-1\n");
  startInputScript((folder_ / "shot.txt").c_str());
  processMessages();
  EXPECT_TRUE(testutil::fileExists(folder_ / "sshot/title-1.tga"));
  CMini3D::closeRenderer();
  CMini3D::freeMemory();
  freeTextureCache();
  gDisplay.windowMode = 1;
}

TEST_F(InputScript, BadLinesAreFatalWithFileAndLine) {
  const char* bad[] = {"hold",  "hold 600", "press 5", "wait -1", "wait x",     "shot ../up", "shot a/b",
                       "shot",  "close now", "28 29",  "525",     "menu",       "release 1x", "42 extra",
                       "level 1"};
  for (const char* line : bad) {
    const std::string path = folder_ / "bad.txt";
    writeScript(path, std::string("28\nwait 1\n") + line + "\n");
    EXPECT_DEATH(startInputScript(path.c_str()), "bad.txt:3: bad line") << line;
  }
}

// A path that opens but cannot be read (a folder) is refused as one that does not open, never
// taken for an empty script that drives nothing.
TEST_F(InputScript, AScriptThatCannotBeReadIsFatal) {
  const std::string path = folder_ / "scripts";
  std::filesystem::create_directory(path);
  EXPECT_DEATH(startInputScript(path.c_str()), "startInputScript - cannot read .*scripts");
}

namespace inputscripttest {
bool gLevelPlaying = false;
bool levelPlaying() { return gLevelPlaying; }
}  // namespace inputscripttest

// A level line holds the script through loading screens' frames until the loop runs, then the next
// line runs in that same frame.
TEST_F(InputScript, LevelWaitsForTheLoopThenRunsOn) {
  using inputscripttest::gLevelPlaying;
  setInputScriptLevelQuery(inputscripttest::levelPlaying);
  writeScript(folder_ / "level.txt", "level\nhold 32\n");
  startInputScript((folder_ / "level.txt").c_str());
  gLevelPlaying = false;
  for (int i = 0; i < 5; i++) processMessages();
  EXPECT_EQ(gKeyboard->isKeyDown(32), 0);
  EXPECT_EQ(inputScriptCommandsDone(), 0u);  // a waiting line is not done
  gLevelPlaying = true;
  processMessages();
  EXPECT_EQ(gKeyboard->isKeyDown(32), 1);
  EXPECT_EQ(inputScriptCommandsDone(), 2u);
  EXPECT_FALSE(isInputScriptRunning());
  setInputScriptLevelQuery(nullptr);
}

TEST_F(InputScript, MenuThatNeverOpensIsFatal) {
  writeScript(folder_ / "menu.txt", "wait 1\nmenu 5\n");
  startInputScript((folder_ / "menu.txt").c_str());
  stepInputScript();
  for (int i = 0; i < kInputScriptMenuFrames; i++) stepInputScript();  // still waiting, not yet fatal
  EXPECT_TRUE(isInputScriptRunning());
  EXPECT_DEATH(stepInputScript(), "menu.txt:2: menu 5 not open after 10000 frames");
}

TEST_F(InputScript, TheEnvironmentNamesTheScript) {
  {
    testutil::ScopedVariable none(kInputScriptVariable, nullptr);
    startInputScriptFromEnvironment();
    EXPECT_EQ(gInputScriptStep, nullptr);
  }
  writeScript(folder_ / "env.txt", "28\n");
  testutil::ScopedVariable named(kInputScriptVariable, (folder_ / "env.txt").c_str());
  startInputScriptFromEnvironment();
  EXPECT_TRUE(isInputScriptRunning());
  stopInputScript();
  EXPECT_EQ(gInputScriptStep, nullptr);
}

}  // namespace
