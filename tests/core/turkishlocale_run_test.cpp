// Under a Turkish player's locale, where the capital I is not the letter i: the first start's video
// options dialog starts the dialog toolkit, which takes the process's locale from the environment.
// Names are still found without regard to their letter case afterwards, in a pod and on the disk,
// as they were before the dialog.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <string>

#include "commalocale.h"
#include "firststart.h"
#include "core/game/game.h"
#include "core/startup/settingsfile.h"
#include "directx/rendd3d.h"
#include "engine/base/dosio.h"
#include "engine/base/kvstream.h"
#include "engine/base/settings.h"
#include "podfixture.h"
#include "testutil.h"
#include "wincore/videoopts.h"
#include "workfolder.h"

namespace {

// The size of the file the game asks for by folder and name, or -1 when nothing finds it.
int32_t sizeOf(const char* dir, const char* name) {
  CInStreamFile in(dir, name, 1);
  if (!in.isOpen()) return -1;
  return getFileSize(dir, name);
}

TEST(TurkishLocaleRun, NamesAreFoundWhateverTheirLetterCaseAfterTheFirstDialog) {
  std::string reason;
  const std::string locale = testutil::turkishLocale(&reason);
  if (locale.empty()) GTEST_SKIP() << reason;
  testutil::ScopedVariable all("LC_ALL", locale.c_str());
  testutil::ScopedVariable lang("LANG", locale.c_str());
  testutil::CLocalePath path;

  testutil::WorkFolder work;
  std::filesystem::create_directories(work / "system");
  std::filesystem::create_directories(work / "MOVIES");
  {
    COutStreamFile subtitles((work / "MOVIES/INTRO.TXT").c_str(), "wb");
    writeFormatted(&subtitles, "subtitles");
  }
  // The pods are mounted before the dialog, as start-up mounts them; their names are written in
  // capitals, and the game asks for them in small letters.
  testutil::PodHooks hooks;
  testutil::writeTestPod(work / "W32ART.POD", tools::PodLayout::Pod2,
                         {{"ART\\ICON.TEX", testutil::bytesOf("icon"), 1000},
                          {"ART\\HID.TEX", testutil::bytesOf("hid"), 1000},
                          {"ART\\HUD.TEX", testutil::bytesOf("hud!"), 1000},
                          {"INTERFACE\\MAP.TGA", testutil::bytesOf("map"), 1000}});
  ASSERT_TRUE(hooks.mount("W32ART.POD"));
  ASSERT_EQ(sizeOf("art", "icon.tex"), 4);

  // The first start, whose dialog confirms its defaults headless; the toolkit's locale does not
  // outlive its start.
  const std::string numeric = setlocale(LC_NUMERIC, nullptr);
  testutil::firstStartDialog();
  if (HasFatalFailure()) return;
  EXPECT_EQ(std::string(setlocale(LC_NUMERIC, nullptr)), numeric);

  EXPECT_EQ(sizeOf("art", "icon.tex"), 4);
  EXPECT_EQ(sizeOf("art", "hid.tex"), 3);
  EXPECT_EQ(sizeOf("art", "hud.tex"), 4);
  EXPECT_EQ(sizeOf("interface", "map.tga"), 3);
  EXPECT_EQ(sizeOf("movies", "intro.txt"), 9);
  EXPECT_EQ(compareExtensions(".TGA", "tga"), 0);
  EXPECT_EQ(compareExtensions(".INI", "ini"), 0);
  gGame = CGame();
}

}  // namespace
