// The game's default pods: which are mounted, in which order, and what happens when one is
// missing; and a real run of the game over the demo tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/hud/hud2d.h"
#include "core/startup/podmain.h"
#include "core/weapons/powerup.h"
#include "engine/base/dosio.h"
#include "engine/render/texture.h"
#include "podfixture.h"
#include "testutil.h"
#include "wincore/winrun.h"
#include "workfolder.h"

namespace {

using testutil::WorkFolder;

const std::vector<std::string> kDefaultOrder = {"W32ENSND.POD", "W32ART.POD",   "W32MODEL.POD", "W32SET.POD",
                                                "W32SOUND.POD", "LANGUAGE.POD", "COMMON.POD"};

void writePods(const WorkFolder& dir, const std::vector<std::string>& names) {
  for (const std::string& name : names)
    testutil::writeTestPod(dir / name, tools::PodLayout::Pod2, {{"from.txt", testutil::bytesOf(name), 0}});
}

std::vector<std::string> mountedNames() {
  std::vector<std::string> out;
  for (int i = 0; i < gPod.count; i++) {
    std::string path = gPod.pods[i]->path;
    out.push_back(path.substr(path.find_last_of('/') + 1));
  }
  return out;
}

class DefaultPods : public testing::Test {
 protected:
  void SetUp() override { gApplication.language = 1; }
  void TearDown() override {
    gPod.dismountAll();
    gApplication.language = 1;
  }
  WorkFolder dir_;
};

TEST_F(DefaultPods, MountsTheSevenInOrderAndTheFirstWins) {
  writePods(dir_, kDefaultOrder);
  testing::internal::CaptureStdout();
  CPod::init(&gPod);
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(mountedNames(), kDefaultOrder);
  EXPECT_NE(log.find("COrvexPod::mountDefaultPodFiles {\n"), std::string::npos);
  EXPECT_NE(log.find(" 'COMMON.POD' mounted OK, 1 files\n} COrvexPod::mountDefaultPodFiles\n"), std::string::npos);

  // The language sound pod overrides every other pod.
  SFileInfo info = {};
  snprintf(info.name, sizeof info.name, "from.txt");
  ASSERT_TRUE(podGetFileInfoHook(&info));
  EXPECT_NE(std::string(info.path).find("W32ENSND.POD"), std::string::npos);

  // With pods mounted already, init mounts nothing more.
  CPod::init(&gPod);
  EXPECT_EQ(gPod.count, 7);
}

TEST_F(DefaultPods, SoundPodFallsBackToEnglishThenOnlyWarns) {
  writePods(dir_, kDefaultOrder);
  gApplication.language = 2;
  testing::internal::CaptureStdout();
  gPod.mountDefaultPodFiles();
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("WARNING: Can't mount W32FRSND.POD.  Trying English version\n"), std::string::npos);
  EXPECT_EQ(mountedNames(), kDefaultOrder);
  gPod.dismountAll();

  remove((dir_ / "W32ENSND.POD").c_str());
  testing::internal::CaptureStdout();
  gPod.mountDefaultPodFiles();
  log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("Can't mount W32ENSND.POD.  You might audio problems\n"), std::string::npos);
  EXPECT_EQ(gPod.count, 6);
}

TEST_F(DefaultPods, AnyOtherMissingPodIsFatal) {
  std::vector<std::string> names = kDefaultOrder;
  names.erase(names.begin() + 3);  // W32SET.POD
  writePods(dir_, names);
  EXPECT_DEATH(gPod.mountDefaultPodFiles(), "Can't mount W32SET.POD: File not found");
}

// The HUD's effect pictures and the powerups' icons (on the pickup and beside its notice) are
// loaded by name when drawn or set up, and a missing one is fatal: the demo's art holds each of
// them, for every powerup kind and the kinds outside the table.
TEST_F(DefaultPods, TheDemoArtHoldsTheHudEffectPicturesAndPowerupIcons) {
  ASSERT_EQ(testutil::run(dir_.path(), std::string(MKDEMO_EXE) + " .").exitCode, 0);
  testing::internal::CaptureStdout();
  gPod.mountDefaultPodFiles();
  testing::internal::GetCapturedStdout();
  std::vector<std::string> pictures;
  for (const STextureRef& texture : gHudArt.effectTextures) pictures.push_back(texture.name);
  for (int32_t kind = -1; kind <= kPowerupKinds; kind++) pictures.push_back(powerupKindInfo(kind).icon);
  for (std::string name : pictures) {
    name = "art\\" + name.substr(0, name.rfind('.')) + ".tex";
    SFileInfo info = {};
    snprintf(info.name, sizeof info.name, "%s", name.c_str());
    EXPECT_TRUE(podGetFileInfoHook(&info)) << name;
  }
}

// The game over the demo tree mounts every default pod and loads its translation table; without
// the pods it stops with the mount error.
TEST(DefaultPodsInTheGame, DemoTreeMountsAndAnEmptyFolderStops) {
  testutil::TempFolder demo;
  ASSERT_EQ(testutil::run(demo.path(), std::string(MKDEMO_EXE) + " .").exitCode, 0);
  testutil::installGame(demo.path());
  auto r = testutil::run(demo.path(), "./quelmar", "QUELMAR_HEADLESS=1");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  for (const std::string& pod : kDefaultOrder)
    EXPECT_NE(r.output.find("POD: Mounting '" + pod + "'... '" + pod + "' mounted OK"), std::string::npos) << pod;

  // The program alone, without its data.
  testutil::TempFolder empty;
  std::filesystem::copy_file(QUELMAR_EXE, empty / "quelmar");
  auto bare = testutil::run(empty.path(), "./quelmar", "QUELMAR_HEADLESS=1");
  EXPECT_EQ(bare.exitCode, 1);
  EXPECT_NE(testutil::readText(empty / "errorlog.txt").find("Msg: Can't mount W32ART.POD: File not found"),
            std::string::npos);
}

}  // namespace
