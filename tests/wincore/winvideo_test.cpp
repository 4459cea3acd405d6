// Movies: generated MPEG-1 files played through playVideo into the headless frame buffer, at
// their pace, skipped by Esc or Enter, and refused or ended at once when missing or corrupt.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/draw/mini3d.h"
#include "platform/gpu/framebuffer.h"
#include "platform/window/msgbox.h"
#include "platform/window/window.h"
#include "tools/lib/files.h"
#include "tools/lib/moviewriter.h"
#include "wincore/display.h"
#include "wincore/keyboard.h"
#include "wincore/window.h"
#include "wincore/winrun.h"
#include "wincore/winvideo.h"
#include "workfolder.h"

namespace {

class MovieTest : public testing::Test {
 protected:
  void SetUp() override {
    plat::setHeadless(true);
    initTimer();
    gDisplay.windowMode = 1;
    createMainWindow();
    ASSERT_NE(gMainWindowHandle, nullptr);
    gApplication.active = 1;
    resetInput();
  }
  void TearDown() override {
    destroyMainWindow();  // which asks the program to quit
    gQuitRequested = 0;
    plat::closeFrameBuffer();
    gDisplay.windowMode = 1;
  }

  // Writes a movie of `frames` frames at 25 a second under video\.
  void writeMovie(const char* name, int frames, bool sound = true) {
    tools::SMovieDescription movie;
    movie.frames = frames;
    movie.sound = sound;
    std::string error;
    ASSERT_TRUE(tools::writeMovie(dir_ / (std::string("video/") + name), movie, &error)) << error;
  }

  // Plays it and returns the seconds taken; the debug log goes to `log`.
  double play(const char* name, int* result, std::string* log) {
    testing::internal::CaptureStdout();
    auto start = std::chrono::steady_clock::now();
    *result = playVideo(name, nullptr);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    *log = testing::internal::GetCapturedStdout();
    return seconds;
  }

  testutil::WorkFolder dir_;
};

TEST_F(MovieTest, AMissingMovieReturnsAtOnceAndLeavesTheDisplay) {
  int result = -1;
  std::string log;
  EXPECT_LT(play("video\\NOTHERE", &result, &log), 0.1);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(gDisplay.windowMode, 1);
  EXPECT_EQ(gApplication.sleepWhileInactive, 1);
  EXPECT_EQ(playVideo("..\\outside", nullptr), 0);
}

TEST_F(MovieTest, AMoviePlaysToItsEndAtItsPace) {
  writeMovie("logo.mpg", 25);
  setWindowedMode(0);  // already the game's mode: the last frame stays in the frame buffer
  int result = 0;
  std::string log;
  double seconds = play("video\\LOGO", &result, &log);  // any case, either separator
  EXPECT_EQ(result, 1);
  EXPECT_NE(log.find("'video\\LOGO.mpg': 25 frames\n"), std::string::npos) << log;
  // 25 frames 40 ms apart: the last is shown at 0.96 s.
  EXPECT_GT(seconds, 0.9);
  EXPECT_LT(seconds, 3.0);  // slower only on a starved machine
  // The bars are in the frame buffer; the display went back to the game's mode.
  ASSERT_NE(gFrameBufferRows[0], nullptr);
  int lit = 0;
  for (int x = 0; x < gDisplay.width; x++) lit += (reinterpret_cast<uint32_t*>(gFrameBufferRows[10])[x] & 0xFFFFFF) > 0x404040;
  EXPECT_GT(lit, gDisplay.width / 2);
  EXPECT_EQ(gApplication.sleepWhileInactive, 1);
}

// A key pressed while the movie starts ends it at once, and the game never sees the key.
TEST_F(MovieTest, EscapeOrEnterSkipsTheMovie) {
  writeMovie("intro.mpg", 75, false);
  for (int scanCode : {1, 28}) {
    plat::inputKey(scanCode, false, plat::virtualKeyOfScanCode(scanCode, false), true);
    int result = 0;
    std::string log;
    EXPECT_LT(play("video\\intro", &result, &log), 1.5) << scanCode;  // the movie runs 3 s
    EXPECT_EQ(result, 1);
    EXPECT_NE(log.find("(skipped)"), std::string::npos) << log;
    EXPECT_EQ(gKeyboard->isKeyDown(scanCode), 0);
    plat::inputKey(scanCode, false, plat::virtualKeyOfScanCode(scanCode, false), false);
  }
}

// The hand-built form: the picture of one file with the sound of another; that file must exist.
TEST_F(MovieTest, ASeparateSoundFileGoesWithThePicture) {
  writeMovie("quelmatt.mpg", 10, false);
  writeMovie("tone.mpg", 10, true);
  testing::internal::CaptureStdout();
  EXPECT_EQ(playVideo("video\\quelmatt", "video\\tone.mpg"), 1);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("': 10 frames"), std::string::npos);
  EXPECT_DEATH(playVideo("video\\quelmatt", "video\\missing.mp2"), "Couldn't add audio source filter.");
}

TEST_F(MovieTest, ACorruptMovieEndsAtOnce) {
  std::filesystem::create_directories(dir_ / "video");
  std::string junk(4096, '\x5a');
  ASSERT_TRUE(tools::writeFile(dir_ / "video/bad.mpg", junk));
  int result = 0;
  std::string log;
  EXPECT_LT(play("video\\bad", &result, &log), 0.5);
  EXPECT_EQ(result, 1);
  EXPECT_NE(log.find("cannot be played"), std::string::npos) << log;
}

}  // namespace
