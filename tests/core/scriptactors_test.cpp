// Script commands on actors and characters, run line by line: walking and doors over frames,
// turning props within a rate, victims, gestures, limbs, actor variables and the permissions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "breakablefixture.h"
#include "core/actors/door.h"
#include "core/fx/bodypart.h"
#include "core/game/game.h"
#include "core/game/mission.h"
#include "core/hud/overlay.h"
#include "core/world/orvexset.h"
#include "engine/model/deformable.h"
#include "engine/model/dfminstance.h"
#include "scriptfixture.h"
#include "skeletalfixture.h"

namespace scriptactorstest {

using namespace scripttest;

CDoor* addDoor(const char* name, const CVector& position) {
  auto* door = new CDoor;
  snprintf(door->name, sizeof door->name, "%s", name);
  door->createStatus = CREATE_ACTIVE;
  door->position = position;
  door->updateMatrix();
  door->boundsCentre = position;
  gMission.addActor(door);
  return door;
}

class ScriptActors : public ScriptCommandTest {};

TEST_F(ScriptActors, WalkToDefaultsAndCancelAll) {
  CStageCharacter* guard = addCharacter("guard");
  CDoor* door = addDoor("door1", CVector(0, 0, 0));
  struct Case {
    const char* line;
    float walk;
    float run;
  } cases[] = {
      {"walkTo(guard, door1)", 0.0f, 1.0e10f},
      {"walkTo(guard, door1, 5)", 5.0f, 1.0e10f},
      {"walkTo( guard , door1 , 5 , 9 )", 5.0f, 9.0f},
  };
  for (const Case& c : cases) {
    guard->walks.clear();
    ASSERT_EQ(runFirstLine(&script, std::string(c.line) + "\nend\n", SCRIPT_RUN), 1) << gScriptStepContext.errorText;
    ASSERT_EQ(guard->walks.size(), 1u) << c.line;
    EXPECT_EQ(guard->walks[0].target, door);
    EXPECT_EQ(guard->walks[0].walkDistance, c.walk) << c.line;
    EXPECT_EQ(guard->walks[0].runDistance, c.run) << c.line;
  }
  EXPECT_EQ(runFirstLine(&script, "walkTo(guard, door1, 5\nend\n", SCRIPT_RUN), -1);
  EXPECT_STREQ(gScriptStepContext.errorText, "Missing closing parenthesis on walkTo parms");

  // "ALL" stops every character of the set's active list (the mission's actors in the world), the
  // hero among them, also those too far from the hero to be awake this frame; no prop is asked,
  // and no character out of the world.
  CStageCharacter* hero = addCharacter("hero");
  CStageCharacter* away = addCharacter("away");
  gMission.setActorActive(away, false);
  gMission.buildActiveSetActorList();
  // The pass's lists as an earlier test left them, given back at the end.
  const int32_t savedAwake = gOrvexSet.activeActorCount, savedTracked = gOrvexSet.trackedCount;
  const std::vector<STrackedCharacter> savedTracks(gOrvexSet.tracked, gOrvexSet.tracked + kMaxTrackedCharacters);
  gOrvexSet.updateRoomDistances();  // the frame's pass: none of them is near enough to wake
  ASSERT_EQ(gOrvexSet.activeActorCount, 0);
  guard->walks.clear();
  EXPECT_EQ(runFirstLine(&script, "cancelWalkTo(ALL)\nend\n", SCRIPT_RUN), 1);
  for (CStageCharacter* c : {guard, hero}) {
    ASSERT_EQ(c->walks.size(), 1u) << c->name;
    EXPECT_EQ(c->walks[0].target, nullptr);
    EXPECT_EQ(c->walks[0].runDistance, 0.0f);
  }
  EXPECT_TRUE(away->walks.empty());
  gOrvexSet.activeActorCount = savedAwake;  // its entries were not written: none woke
  gOrvexSet.trackedCount = savedTracked;
  std::copy(savedTracks.begin(), savedTracks.end(), gOrvexSet.tracked);
}

TEST_F(ScriptActors, OpenDoorWaitsUntilNoDoorIsPending) {
  CStageCharacter* guard = addCharacter("guard");
  CDoor* door = addDoor("door1", CVector(0, 0, 0));
  loadSource(&script, "openDoor(guard, door1)\nflagOn(through)\nend\n");
  gGame.dt = 0.1f;
  script.update();
  EXPECT_EQ(guard->doorAsked, door);
  EXPECT_EQ(script.nextCmd, 0);
  guard->doorAsked = nullptr;
  script.update();
  EXPECT_EQ(guard->doorAsked, nullptr);  // asked once only
  EXPECT_EQ(script.nextCmd, 0);
  guard->doorDone = true;
  script.update();
  EXPECT_EQ(script.ended, 1);
  EXPECT_TRUE(gEventList.isEventSet("through"));
}

TEST_F(ScriptActors, TurnToFaceTurnsAPropWithinItsRate) {
  CDoor* prop = addDoor("crane", CVector(0, 0, 0));
  addDoor("target", CVector(10, 0, 0));
  CStageCharacter* guard = addCharacter("guard");
  loadSource(&script, "turnToFace(crane, target, 90)\nend\n");
  gGame.dt = 0.1f;
  ASSERT_EQ(runLine(&script, SCRIPT_RUN), 1) << gScriptStepContext.errorText;
  EXPECT_NEAR(std::fabs(prop->orientation.heading), 0.15708f, 1e-4f);
  EXPECT_EQ(prop->orientation.pitch, 0.0f);
  EXPECT_EQ(prop->orientation.bank, 0.0f);

  // Without a rate the prop faces the target at once; a character only gets asked.
  prop->orientation = {0, 0, 0};
  EXPECT_EQ(runFirstLine(&script, "turnToFace(crane, target)\nend\n", SCRIPT_RUN), 1);
  EXPECT_NEAR(std::fabs(prop->orientation.heading), 1.5708f, 1e-4f);
  EXPECT_EQ(runFirstLine(&script, "turnToFace(guard, target)\nend\n", SCRIPT_RUN), 1);
  EXPECT_EQ(guard->faced, gMission.findActor("target"));

  for (int mode : {SCRIPT_CHECK, SCRIPT_RUN}) {
    EXPECT_EQ(runFirstLine(&script, "turnToFace(guard, target, 90)\nend\n", mode), -1);
    EXPECT_STREQ(gScriptStepContext.errorText, "turnToFace maxDegPerSec parm not allowed for characters");
    EXPECT_EQ(runFirstLine(&script, "turnToFace(crane, target, -5)\nend\n", mode), -1);
    EXPECT_STREQ(gScriptStepContext.errorText, "Error parsing turnToFace command parms");
  }
}

TEST_F(ScriptActors, VictimsLookTargetsAndVariables) {
  CStageCharacter* guard = addCharacter("guard");
  CStageCharacter* hero = addCharacter("hero");
  struct Case {
    const char* line;
    COrvexActor* victim;
  } cases[] = {
      {"setVictim(guard, DISABLE)", kNoVictimMarker},
      {"setVictim(guard, hero)", hero},
      {"setVictim(guard)", nullptr},
  };
  for (const Case& c : cases) {
    guard->scriptVictim = reinterpret_cast<COrvexActor*>(&script);  // neither of the answers
    for (float& timer : guard->aiTimers) timer = 5.0f;
    ASSERT_EQ(runFirstLine(&script, std::string(c.line) + "\nend\n", SCRIPT_RUN), 1) << c.line;
    EXPECT_EQ(guard->scriptVictim, c.victim) << c.line;
    // The timer before the search-area one starts over; the rest run on.
    EXPECT_EQ(guard->aiTimers[kSearchAreaTimer - 1], 0.0f) << c.line;
    EXPECT_EQ(guard->aiTimers[kSearchAreaTimer], 5.0f) << c.line;
  }
  EXPECT_EQ(runFirstLine(&script, "setVictim(guard, hero\nend\n", SCRIPT_RUN), -1);
  EXPECT_STREQ(gScriptStepContext.errorText, "Missing closing ')' in setVictim command");

  // An actor that does not exist: the variable goes in play, the line fails in the check pass.
  gEventList.setActorVariable("@target", hero);
  EXPECT_EQ(runFirstLine(&script, "setActorVariable(@target, ghost)\nend\n", SCRIPT_CHECK), -1);
  EXPECT_STREQ(gScriptStepContext.errorText, "Actor \"ghost\" does not exist.");
  EXPECT_EQ(gEventList.getActorVariable("@target"), hero);
  EXPECT_EQ(runFirstLine(&script, "setActorVariable(@target, ghost)\nend\n", SCRIPT_RUN), 1);
  EXPECT_EQ(gEventList.getActorVariable("@target"), nullptr);
  // A name longer than any actor's fails rather than being cut to one that might exist.
  EXPECT_EQ(runFirstLine(&script, "setActorVariable(@target, " + std::string(32, 'g') + ")\nend\n", SCRIPT_RUN), -1);
  EXPECT_STREQ(gScriptStepContext.errorText, "Error parsing setActorVariable command parms");
}

// A second actor named by an unbound variable leaves the command without effect: the look-at and
// the forced victim stay; naming no second actor ends the look-at and lifts the victim.
TEST_F(ScriptActors, UnboundSecondActorLeavesLookAndVictimAlone) {
  CStageCharacter* guard = addCharacter("guard");
  CStageCharacter* hero = addCharacter("hero");
  gGame.dt = 0.1f;
  loadSource(&script,
             "lookAt(guard, hero)\nsetVictim(guard, hero)\nwait(1)\n"
             "lookAt(guard, @nobody)\nsetVictim(guard, @nobody)\nwalkTo(guard, @nobody)\nwait(1)\n"
             "lookAt(guard)\nsetVictim(guard)\nend\n");
  script.update();
  EXPECT_EQ(guard->scriptLookTarget, hero);
  EXPECT_EQ(guard->scriptVictim, hero);
  for (int frame = 0; frame < 10; frame++) script.update();
  EXPECT_EQ(script.nextCmd, 6) << gScriptStepContext.errorText;
  EXPECT_EQ(guard->scriptLookTarget, hero);
  EXPECT_EQ(guard->scriptVictim, hero);
  EXPECT_TRUE(guard->walks.empty());
  for (int frame = 0; frame < 11 && !script.ended; frame++) script.update();
  ASSERT_EQ(script.ended, 1) << gScriptStepContext.errorText;
  EXPECT_EQ(guard->scriptLookTarget, nullptr);
  EXPECT_EQ(guard->scriptVictim, nullptr);
}

TEST_F(ScriptActors, AllowHeroControlsLocksAndResetsInput) {
  struct Case {
    const char* line;
    int32_t locked;
    bool reset;
  } cases[] = {
      {"allowHeroControls(true)", 0, false},
      {"allowHeroControls(nothingRaised)", 1, true},
  };
  for (const Case& c : cases) {
    gGame.controlsLocked = 1 - c.locked;
    gScriptStepContext.resetInputRequest = !c.reset;
    ASSERT_EQ(runFirstLine(&script, std::string(c.line) + "\nend\n", SCRIPT_RUN), 1) << c.line;
    EXPECT_EQ(gGame.controlsLocked, c.locked) << c.line;
    EXPECT_EQ(gScriptStepContext.resetInputRequest, c.reset) << c.line;
  }
}

TEST_F(ScriptActors, HealthBarsComeAndGoInTheCheckPassToo) {
  CStageCharacter* boss = addCharacter("boss");
  gOverlay.reset();
  ASSERT_EQ(runFirstLine(&script, "addCharacterHealthBar(boss)\nend\n", SCRIPT_CHECK), 1);
  ASSERT_EQ(gOverlay.healthBarCount, 1);
  EXPECT_EQ(gOverlay.healthBarActor[0], boss);
  ASSERT_EQ(runFirstLine(&script, "removeCharacterHealthBar(boss)\nend\n", SCRIPT_CHECK), 1);
  EXPECT_EQ(gOverlay.healthBarCount, 0);
  EXPECT_EQ(runFirstLine(&script, "addCharacterHealthBar(nobody)\nend\n", SCRIPT_CHECK), -1);
  gOverlay.reset();
}

class ScriptBody : public ScriptCommandTest {
 protected:
  void SetUp() override {
    ScriptCommandTest::SetUp();
    folder.writeHero();
    ASSERT_TRUE(breakabletest::cacheEffects({"onfire.fx"}));
    guard = addCharacter("guard");
    guard->model.setModelName("hero");
    char error[256] = "";
    ASSERT_TRUE(guard->setup(error, nullptr)) << error;
    guard->model.preCache();
  }
  void TearDown() override {
    resetBodyParts();
    ScriptCommandTest::TearDown();
  }
  testutil::SkeletalFolder folder;
  CStageCharacter* guard = nullptr;
};

TEST_F(ScriptBody, GestureMustNameAMotionOfTheModel) {
  ASSERT_NE(guard->model.getMotionList(), nullptr);
  for (int mode : {SCRIPT_CHECK, SCRIPT_RUN}) {
    EXPECT_EQ(runFirstLine(&script, "gesture(guard, idle, 1)\nend\n", mode), 1) << gScriptStepContext.errorText;
    EXPECT_EQ(runFirstLine(&script, "gesture(guard, dance)\nend\n", mode), -1);
    EXPECT_STREQ(gScriptStepContext.errorText, "Gesture name dance is not valid for actor guard, model hero");
  }
  EXPECT_EQ(guard->gestureLoop, 1);
  EXPECT_EQ(runFirstLine(&script, "gesture(guard, idle, 1\nend\n", SCRIPT_RUN), -1);
  EXPECT_STREQ(gScriptStepContext.errorText, "Error parsing gesture command parms - eating last paren");
}

TEST_F(ScriptBody, DismemberWithNoSpreadLaunchesAlongTheDirection) {
  // The pool hands out its first part again after a reset: that is the one the line takes.
  resetBodyParts();
  CBodyPart* first = spawnBodyPart(CVector(0, 0, 0), CEulerAngles{0, 0, 0}, nullptr, nullptr, 1);
  resetBodyParts();
  const int head = guard->model.getModelPtr()->findPart("Head", false);
  ASSERT_GE(head, 0);
  ASSERT_EQ(runFirstLine(&script, "dismember(guard, Head, 0, 20, 0, 0)\nend\n", SCRIPT_RUN), 1)
      << gScriptStepContext.errorText;
  EXPECT_EQ(bodyPartsInUse(), 1);
  EXPECT_FALSE(guard->model.getPartStatus(head));
  EXPECT_NEAR(first->launchVelocity.x, 0.0f, 1e-6f);
  EXPECT_NEAR(first->launchVelocity.y, 20.0f, 1e-5f);
  EXPECT_NEAR(first->launchVelocity.z, 0.0f, 1e-6f);

  for (int mode : {SCRIPT_CHECK, SCRIPT_RUN}) {
    EXPECT_EQ(runFirstLine(&script, "dismember(guard, Spine Tail)\nend\n", mode), -1);
    EXPECT_STREQ(gScriptStepContext.errorText, "Character guard model hero does not have a part 'Tail'");
  }
}

}  // namespace scriptactorstest
