// The input recorder: the recording format (a golden file), the loader's refusals, the cache,
// play with its cache miss, and the playback step's rules for time and buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actorfixture.h"
#include "core/characters/mainchar.h"
#include "core/game/eventworld.h"
#include "core/game/mission.h"
#include "core/game/vcr.h"
#include "core/game/vcrreplay.h"
#include "core/characters/character.h"
#include "core/startup/eventlinks.h"
#include "core/state/eventlist.h"
#include "engine/base/kvstream.h"
#include "tools/lib/files.h"
#include "tools/lib/missionwriter.h"
#include "tools/lib/vcrwriter.h"
#include "workfolder.h"

namespace vcrtest {

// The recording the golden file holds: walk, then walk slower with a second button, then rest.
const std::vector<tools::SVcrStep> kWalk = {
    {0.5f, 1.0f, 0.0f, 0.0f, 0.0f, 1u}, {0.25f, 0.5f, -0.25f, 0.125f, 0.0f, 3u}, {1.0f, 0, 0, 0, 0, 0u}};

int loadBytes(CVcr* vcr, const char* name, std::vector<uint8_t> bytes) {
  CInStreamMemory in(bytes.data(), int(bytes.size()));
  return vcr->load(name, &in);
}

std::vector<uint8_t> withCount(int32_t count, size_t records) {
  std::vector<tools::SVcrStep> steps(records, tools::SVcrStep{1, 0, 0, 0, 0, 0});
  std::vector<uint8_t> bytes = tools::buildVcr(steps);
  memcpy(bytes.data() + 4, &count, 4);
  return bytes;
}

TEST(Vcr, WriterMatchesTheGoldenRecordingAndLoadsBack) {
  std::vector<uint8_t> golden;
  ASSERT_TRUE(tools::readFile(QUELMAR_TEST_DATA "/vcr/walk.vcr", golden));
  EXPECT_EQ(tools::buildVcr(kWalk), golden);
  CVcr vcr;
  EXPECT_EQ(loadBytes(&vcr, "walk.vcr", golden), 0);
  ASSERT_EQ(vcr.entries[0].recordCount, 3);
  EXPECT_FLOAT_EQ(vcr.entries[0].records[1].turn, -0.25f);
  EXPECT_FLOAT_EQ(vcr.entries[0].records[1].look, 0.125f);
  EXPECT_EQ(vcr.entries[0].records[1].buttons, 3u);
}

TEST(VcrDeathTest, DamagedRecordingsAreRefused) {
  std::vector<uint8_t> walk = tools::buildVcr(kWalk);
  std::vector<uint8_t> version2 = walk;
  version2[0] = 2;
  struct SCase {
    std::vector<uint8_t> bytes;
    const char* message;
  };
  const SCase cases[] = {
      {std::vector<uint8_t>(walk.begin(), walk.begin() + 3), "walk.vcr is corrupt"},  // no version
      {version2, "walk.vcr is version 2 - must be version 1"},
      {std::vector<uint8_t>(walk.begin(), walk.begin() + 6), "walk.vcr is corrupt"},     // no count
      {std::vector<uint8_t>(walk.begin(), walk.end() - 1), "walk.vcr is corrupt"},       // a record cut short
      {withCount(-1, 0), "walk.vcr is corrupt"},
      {withCount(4, 3), "walk.vcr is corrupt"},
      {withCount(0x7fffffff, 1), "walk.vcr is corrupt"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_DEATH(
        {
          CVcr vcr;
          loadBytes(&vcr, "walk.vcr", c.bytes);
        },
        c.message);
  }
}

TEST(VcrDeathTest, TheCacheHoldsThirtyTwo) {
  CVcr vcr;
  const std::vector<uint8_t> walk = tools::buildVcr(kWalk);
  for (int i = 0; i < kVcrCacheSize; i++) EXPECT_EQ(loadBytes(&vcr, ("r" + std::to_string(i)).c_str(), walk), i);
  EXPECT_DEATH(loadBytes(&vcr, "one.more", walk), "CVcr::load - cache full");
  vcr.resetCache();
  EXPECT_EQ(vcr.cacheCount, 0);
  EXPECT_EQ(loadBytes(&vcr, "one.more", walk), 0);
}

TEST(Vcr, PlayFindsCachedNamesInAnyCaseAndLoadsMissesFromData) {
  testutil::WorkFolder folder;
  CVcr vcr;
  loadBytes(&vcr, "Walk.VCR", tools::buildVcr(kWalk));
  vcr.play("walk.vcr");  // no file on disk: the cached entry is used
  EXPECT_EQ(vcr.cacheCount, 1);
  EXPECT_EQ(vcr.state, CVcr::kPlaying);
  EXPECT_EQ(vcr.recordCount, 3);

  const std::vector<uint8_t> run = tools::buildVcr({{2, 1, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}});
  ASSERT_TRUE(tools::makeFolders(folder / "data"));
  ASSERT_TRUE(tools::writeFile(folder / "data/run.vcr", run.data(), run.size()));
  vcr.play("run.vcr");
  EXPECT_EQ(vcr.cacheCount, 2);
  EXPECT_EQ(vcr.recordCount, 2);
  vcr.stop();
  EXPECT_EQ(vcr.state, CVcr::kStopped);
  EXPECT_EQ(vcr.records, nullptr);
  EXPECT_DEATH(vcr.play("gone.vcr"), "Can't open gone.vcr");
}

// Plays the recording in steps of the given lengths; the result of each step and the controls.
struct SStepRun {
  std::vector<bool> results;
  SCharacterControls controls{};
  CVcr vcr;
};
void playSteps(SStepRun* run, const std::vector<tools::SVcrStep>& steps, const std::vector<float>& dts) {
  loadBytes(&run->vcr, "steps.vcr", tools::buildVcr(steps));
  run->vcr.play("steps.vcr");
  for (float dt : dts) run->results.push_back(CVcr::playStep(&run->vcr, &run->controls, dt));
}

TEST(Vcr, OneRecordPlaysNothing) {
  SStepRun run;
  playSteps(&run, {{5, 1, 0, 0, 0, 1}}, {0.1f, 0.1f});
  EXPECT_EQ(run.results, (std::vector<bool>{false, false}));
  EXPECT_EQ(run.vcr.state, CVcr::kEnded);
  EXPECT_EQ(run.controls.forward, 0.0f);
  EXPECT_EQ(run.controls.buttons[0].state, 0);
}

TEST(Vcr, ALongStepSkipsWholeRecords) {
  SStepRun run;
  playSteps(&run, {{0.1f, 1, 0, 0, 0, 0}, {0.1f, 2, 0, 0, 0, 0}, {1.0f, 3, 0.5f, 0.25f, -1, 0}, {1, 0, 0, 0, 0, 0}},
            {0.35f, 0.6f, 0.5f});
  EXPECT_EQ(run.results, (std::vector<bool>{true, true, false}));  // the last record is never applied
  EXPECT_EQ(run.controls.forward, 3.0f);
  EXPECT_EQ(run.controls.turn, 0.5f);
  EXPECT_EQ(run.controls.look, 0.25f);
  EXPECT_EQ(run.controls.strafe, -1.0f);
  EXPECT_EQ(run.vcr.index, 3);
}

TEST(Vcr, ButtonsHeldAcrossRecordsKeepTheirTime) {
  SStepRun run;
  // Button 0 down in both records and already held when playback starts (a bit of the record
  // being played counts as down the step before, so it holds a held button and presses none);
  // button 1 only in the second record; button 27 the highest.
  run.controls.buttons[0] = SControlButton{1, 0.0f};
  playSteps(&run, {{0.2f, 0, 0, 0, 0, 1u}, {1.0f, 0, 0, 0, 0, 1u | 2u | (1u << 27)}, {1, 0, 0, 0, 0, 0}},
            {0.1f, 0.15f, 0.1f});
  EXPECT_EQ(run.results, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(run.controls.buttons[0].state, 1);
  EXPECT_NEAR(run.controls.buttons[0].heldTime, 0.35f, 1e-6);
  EXPECT_EQ(run.controls.buttons[1].state, 1);
  EXPECT_NEAR(run.controls.buttons[1].heldTime, 0.1f, 1e-6);  // pressed when its record came
  EXPECT_EQ(run.controls.buttons[27].state, 1);
  EXPECT_EQ(run.controls.buttons[2].state, 0);
}

TEST(Vcr, TheDrivenCharacterLetsGoOfEverythingWhenTheRecordingEnds) {
  SStepRun run;
  playSteps(&run, {{0.5f, 1, 0, 0, 0, 1u}, {1, 0, 0, 0, 0, 0}}, {0.1f});
  run.controls.buttons[0] = SControlButton{1, 0.0f};
  EXPECT_TRUE(run.vcr.driveControls(&run.controls, 0.1f));
  EXPECT_EQ(run.controls.forward, 1.0f);
  EXPECT_FALSE(run.vcr.driveControls(&run.controls, 0.5f));
  EXPECT_EQ(run.controls.forward, 0.0f);
  EXPECT_EQ(run.controls.buttons[0].state, 0);
  EXPECT_FALSE(run.vcr.isPlaying());
}

class CRecordedCharacter : public CCharacter {};

// A capture's records, played with the steps the frames had, give back each frame's input in its
// own frame (the lead-in is passed over, the closing record never applied), however the steps vary.
TEST(Vcr, ACaptureReplaysItsFramesOneToOne) {
  const float steps[] = {1.0f / 30.0f, 2184.0f / 65536.0f, 0.05f, 0.02f, 2184.0f / 65536.0f};
  CVcrCapture capture;
  capture.begin(steps[0]);
  for (int k = 0; k < 5; k++) capture.addFrame(steps[k], float(k + 1), -0.5f * k, 0.25f * k, 0.1f * k, k % 2 ? 3u : 1u);
  capture.end();
  ASSERT_EQ(capture.records().size(), 7u);
  SStepRun run;
  loadBytes(&run.vcr, "capture.vcr", capture.bytes());
  run.vcr.play("capture.vcr");
  for (int k = 0; k < 5; k++) {
    SCOPED_TRACE(k);
    ASSERT_TRUE(CVcr::playStep(&run.vcr, &run.controls, steps[k]));
    EXPECT_EQ(run.controls.forward, float(k + 1));
    EXPECT_EQ(run.controls.turn, -0.5f * k);
    EXPECT_EQ(run.controls.look, 0.25f * k);
    EXPECT_EQ(run.controls.strafe, 0.1f * k);
    EXPECT_EQ(run.controls.buttons[1].state, k % 2 ? 1 : k == 0 ? 0 : 2);
  }
  EXPECT_FALSE(CVcr::playStep(&run.vcr, &run.controls, steps[4]));
}

TEST(Vcr, HoldsItsCharacterFromPlayUntilStopEvenOnceEnded) {
  SStepRun run;
  CRecordedCharacter heroBody, otherBody;
  CCharacter* hero = &heroBody;
  CCharacter* other = &otherBody;
  playSteps(&run, {{0.1f, 1, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}}, {});
  run.vcr.actor = hero;
  EXPECT_TRUE(run.vcr.drives(hero));
  EXPECT_FALSE(run.vcr.drives(other));
  EXPECT_FALSE(CVcr::playStep(&run.vcr, &run.controls, 0.5f));
  EXPECT_TRUE(run.vcr.drives(hero));  // ended: the character stands with cleared controls
  run.vcr.stop();
  EXPECT_FALSE(run.vcr.drives(hero));  // stopped: let go, its own input source takes over
  EXPECT_FALSE(run.vcr.drives(nullptr));
}

// A level started again (the same mission, its caches kept, as after a restart or a continue
// from the checkpoint) while a recording drove the hero of the level before: the recorder let go
// with the freed level, so no recording reads as playing and none holds the new hero.
TEST(VcrLevel, ALevelStartedAgainPlaysNoRecordingOfTheLevelBefore) {
  testutil::WorkFolder folder;
  ASSERT_TRUE(tools::makeFolders(folder / "data"));
  const std::vector<uint8_t> walk = tools::buildVcr({{60, 1, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}});
  ASSERT_TRUE(tools::writeFile(folder / "data/walk.vcr", walk.data(), walk.size()));
  linkEventList();  // the event list asks the recorder, as start-up links it
  const WorldEffectFunction savedEffect = gWorldEffect;
  gWorldEffect = applyWorldEffect;

  tools::SMissionFile m;
  m.rootName = "1_walk";
  m.setName = "sets\\walk.pst";
  for (const char* name : {"COrvexActor", "CCharacter", "CMainCharacter"})
    m.classes.push_back({name, findActorType(name)->latestVersion});
  {
    CMainCharacter hero;
    strcpy(hero.name, "Hero");
    m.actors = {{"CMainCharacter", "Hero", actortest::saveBlock(&hero)}};
  }
  m.hero = "Hero";
  const std::string text = tools::buildMissionText(m);
  auto startLevel = [&text] {
    actortest::CTextStream in(text);
    gMission.loadFromStream(&in, true);
  };

  startLevel();
  gEventList.execute("vcrPlay($, walk.vcr)");
  ASSERT_TRUE(gVcr.drives(heroCharacter(0)));
  EXPECT_EQ(gEventList.evaluateCondition("isVcrPlaying()"), 1);

  gMission.freeMemory();  // the level ends
  startLevel();           // and the same mission starts again
  EXPECT_EQ(gEventList.evaluateCondition("isVcrPlaying()"), 0);
  EXPECT_FALSE(gVcr.drives(heroCharacter(0)));
  EXPECT_EQ(gVcr.actor, nullptr);
  EXPECT_EQ(gVcr.findCached("walk.vcr"), 0);  // the level's caches stay

  gMission.freeMemory();
  gVcr.resetCache();
  gWorldEffect = savedEffect;
}

TEST(VcrReplay, OnlyPlainFileNamesArePlayedFromTheEnvironment) {
  const struct {
    const char* name;
    bool plain;
  } cases[] = {{"demo_run.vcr", true},   {"Walk-2.VCR", true},         {"", false},
               {"a.vcr); killHero(generic", false}, {"walk,vcr", false}, {"../walk.vcr", false},
               {"data/walk.vcr", false}, {"data\\walk.vcr", false}, {"w..vcr", false}};
  for (const auto& c : cases) EXPECT_EQ(isPlainRecordingName(c.name), c.plain) << c.name;
  EXPECT_TRUE(isPlainRecordingName(std::string(63, 'a').c_str()));
  EXPECT_FALSE(isPlainRecordingName(std::string(64, 'a').c_str()));
}

}  // namespace vcrtest
