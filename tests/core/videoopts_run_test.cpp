// The video options dialog in the program's start-up: Cancel ends the process before any game
// starts (exit code 1, settings written); a headless start confirms the defaults.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "core/startup/main.h"
#include "platform/dialogs/dialogs.h"
#include "testutil.h"

namespace {

void pressCancel(HWND dialog) { plat::sendMessage(plat::getDlgItem(dialog, 2), plat::kBmClick, 0, 0); }

// "quelmar /OPTIONS" in the folder, with the player pressing Cancel.
void startAndCancel(const std::string& folder) {
  if (chdir(folder.c_str()) != 0) _exit(9);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  plat::setDialogDriver(pressCancel);
  char program[] = "quelmar";
  char option[] = "/OPTIONS";
  char* argv[] = {program, option, nullptr};
  gameMain(2, argv);
  _exit(0);
}

TEST(VideoOptionsRun, CancelEndsTheProgramWithoutAGame) {
  testutil::TempFolder dir;
  testutil::installGame(dir.path());
  EXPECT_EXIT(startAndCancel(dir.path()), testing::ExitedWithCode(1), "");
  std::string ini = testutil::readText(dir / "system/quelmar.ini");
  EXPECT_NE(ini.find("showVideoOptionsAtStartup=1"), std::string::npos) << ini;
}

TEST(VideoOptionsRun, AHeadlessStartConfirmsTheDialog) {
  testutil::TempFolder dir;
  testutil::installGame(dir.path());
  auto r = testutil::run(dir.path(), "./quelmar /options", "QUELMAR_HEADLESS=1");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("runFrontEnd"), std::string::npos);
  std::string ini = testutil::readText(dir / "system/quelmar.ini");
  EXPECT_NE(ini.find("showVideoOptionsAtStartup=0"), std::string::npos) << ini;
  EXPECT_NE(ini.find("gamePIXX=640"), std::string::npos) << ini;
}

}  // namespace
