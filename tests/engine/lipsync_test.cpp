// Lip-sync tracks: mouth values by time, the cache and its package chunks.
#include "engine/model/lipsync.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/kvstream.h"
#include "podfixture.h"
#include "tools/lib/files.h"
#include "tools/lib/lipwriter.h"
#include "workfolder.h"

namespace {

// The track cache is global, so it is emptied before and after each test; a track left by one test
// would otherwise answer a lookup in the next.
class LipSync : public ::testing::Test {
 protected:
  void SetUp() override {
    resetLipSyncCache();
    ASSERT_TRUE(tools::makeFolders(dir / "sound"));
  }
  void TearDown() override { resetLipSyncCache(); }
  // ASSERT_TRUE returns from this helper only, so after a failed write the calling test carries on
  // and fails at its lookup.
  void write(const std::string& name, const std::vector<uint8_t>& values) {
    std::vector<uint8_t> bytes = tools::buildLip(values);
    ASSERT_TRUE(tools::writeFile(dir / ("sound/" + name), bytes.data(), bytes.size()));
  }
  testutil::WorkFolder dir;
};

TEST_F(LipSync, ValuesByTime) {
  write("hello.lip", {3, 9, 15, 1, 7, 12});
  CLipSyncData* track = getLipSyncData("voices\\HELLO.wav", true);
  ASSERT_NE(track, nullptr);
  // Two values share a byte, so six values take three.
  EXPECT_EQ(track->byteCount, 3);
  // Values play at 30 a second: 0.07 s * 30 = 2.1 picks index 2, value 15, and 0.2 s * 30 = 6 is
  // past the last index, 5, so the mouth closes. Time 0 gives 0 although 0.01 already gives the
  // first value.
  struct Case {
    float seconds;
    int value;
  } cases[] = {{-1, 0}, {0, 0}, {0.01f, 3}, {1.0f / 30 + 0.001f, 9}, {0.07f, 15}, {0.19f, 12}, {0.2f, 0}, {5, 0}};
  for (const Case& c : cases) EXPECT_EQ(track->getMouthValue(c.seconds), c.value) << c.seconds;
  // Folder, extension and case do not count in a cache key, so this finds the same object without
  // loading.
  EXPECT_EQ(getLipSyncData("Hello", false), track);
  EXPECT_EQ(getLipSyncData("silent.wav", true), nullptr);  // no file: not an error
}

TEST_F(LipSync, ChunksForCachedTracksAreSkippedAndBadCountsRefused) {
  std::vector<uint8_t> bytes = tools::buildLip({1, 2, 3, 4});
  CInStreamMemory in(bytes.data(), int(bytes.size()));
  packageHandler__lip(0, "sound\\line.wav", &in);
  CLipSyncData* track = getLipSyncData("LINE", false);
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(track->getMouthValue(0.1f), 4);
  CInStreamMemory again(bytes.data(), int(bytes.size()));
  packageHandler__lip(0, "line", &again);
  // A cached name leaves its chunk unread, so the stream still stands at the start.
  EXPECT_EQ(again.tell(), 0);

  std::vector<uint8_t> past = bytes;
  past[0] = 9;  // nine bytes promised, two there
  CInStreamMemory bad(past.data(), int(past.size()));
  EXPECT_DEATH(packageHandler__lip(0, "bad", &bad), "CLipSyncData::loadBinary - bad: byte count 9 past its data");
}

TEST_F(LipSync, AMissingLineLoadsItsWholeFamilyFromThePods) {
  testutil::PodHooks hooks;
  std::vector<uint8_t> lip = tools::buildLip({5, 6});
  testutil::writeTestPod(dir / "voices.pod", tools::PodLayout::Pod2,
                         {{"sound\\soldier-fedon-a-01.lip", lip, 0},
                          {"sound\\soldier-fedon-a-02.lip", lip, 0},
                          {"sound\\soldier-hurt-a-01.lip", lip, 0}});
  ASSERT_TRUE(hooks.mount("voices.pod"));
  // The pattern, not the name, decides what is loaded: the second fedon line comes along, the hurt
  // line does not match.
  ensureLipSyncLoaded("soldier-fedon-a-01", "sound\\soldier-*fedon*.lip");
  EXPECT_NE(getLipSyncData("soldier-fedon-a-01", false), nullptr);
  EXPECT_NE(getLipSyncData("soldier-fedon-a-02", false), nullptr);
  EXPECT_EQ(getLipSyncData("soldier-hurt-a-01", false), nullptr);

  // With the named line cached nothing more is read.
  resetLipSyncCache();
  ASSERT_NE(getLipSyncData("soldier-fedon-a-02", true), nullptr);
  // This pattern would match the hurt line too, so its absence below shows that the pattern was
  // not followed.
  ensureLipSyncLoaded("soldier-fedon-a-02", "sound\\soldier-*.lip");
  EXPECT_EQ(getLipSyncData("soldier-hurt-a-01", false), nullptr);
}

}  // namespace
