// The event list's own state: its limits and what an overflow leaves in events.txt, when a raised
// event is seen, timers under a time factor, what a reset keeps, and actor variables that follow
// their actor's name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "actorfixture.h"
#include "core/game/game.h"
#include "core/game/mission.h"
#include "core/state/eventlist.h"
#include "testutil.h"

namespace {

int countLines(const std::string& path) {
  std::ifstream in(path);
  int lines = 0;
  for (std::string line; std::getline(in, line);) lines++;
  return lines;
}

class EventList : public ::testing::Test {
 protected:
  void SetUp() override {
    gEventList = CEventList();
    savedFrame = gGame.rawDt;
    savedStep = gGame.dt;
  }
  void TearDown() override {
    gEventList = CEventList();
    gGame.rawDt = savedFrame;
    gGame.dt = savedStep;
  }
  float savedFrame = 0, savedStep = 0;
};

TEST_F(EventList, LimitsAreFatalAndNameListsLeaveEventsTxt) {
  struct SLimit {
    const char* what;
    int allowed;
    std::function<void(const char*)> add;
    const char* fatal;
    bool dumps;
  };
  const SLimit limits[] = {
      {"game flags", 40, [](const char* n) { gEventList.setGameFlag(n, 1); }, "Too many game flags - check events.txt!", true},
      {"persistent events", 100, [](const char* n) { gEventList.setPersistentEvent(n, 1); },
       "Too many persistent events - check events.txt", true},
      {"events", 100, [](const char* n) { gEventList.raiseEvent(n); }, "Too many events - check events.txt", true},
      {"timers", 20, [](const char* n) { gEventList.setTimerEvent(n, 1.0f); }, "setTimerEvent - too many timers!", false},
      {"real timers", 20, [](const char* n) { gEventList.setRealTimerEvent(n, 1.0f); },
       "setRealTimerEvent - too many realTimers!", false},
      {"counters", 10, [](const char* n) { gEventList.setCounter(n, 7); }, "setCounter - too many counters!", false},
  };
  for (const SLimit& limit : limits) {
    SCOPED_TRACE(limit.what);
    testutil::TempFolder dir;
    gEventList = CEventList();
    char name[32];
    for (int i = 0; i < limit.allowed; i++) {
      snprintf(name, sizeof name, "n%d", i);
      limit.add(name);
    }
    EXPECT_DEATH(
        {
          if (chdir(dir.path().c_str()) != 0) abort();
          limit.add("oneTooMany");
        },
        limit.fatal);
    EXPECT_EQ(countLines(dir / "events.txt"), limit.dumps ? limit.allowed : 0);
  }
  // Actor variables: the 26th.
  actortest::CTestActor actor;
  snprintf(actor.name, sizeof actor.name, "%s", "someone");
  gEventList = CEventList();
  char variable[32];
  for (int i = 0; i < kMaxActorVariables; i++) {
    snprintf(variable, sizeof variable, "@v%d", i);
    gEventList.setActorVariable(variable, &actor);
  }
  EXPECT_DEATH(gEventList.setActorVariable("@extra", &actor), "already too many actor variables.  Max is 25.");
  // An event flag name that could only be stored cut stops instead.
  EXPECT_DEATH(gEventList.setPersistentEvent("abcdefghijklmnopqrstuvwxyz0123456", 1), "Event name .* too long!");
}

TEST_F(EventList, AnEventIsSeenFromTheNextUpdateForOneFrame) {
  gEventList.update();  // frame N's update
  ASSERT_TRUE(gEventList.raiseEvent("doorOpened"));
  ASSERT_TRUE(gEventList.raiseEvent("DOOROPENED"));  // once only
  EXPECT_EQ(gEventList.eventCount, 1);
  EXPECT_STREQ(gEventList.events[0], "DOOROPENED");
  EXPECT_FALSE(gEventList.evaluateCondition("doorOpened"));  // the rest of frame N
  gEventList.update();                                        // frame N+1
  EXPECT_TRUE(gEventList.evaluateCondition("doorOpened"));
  EXPECT_TRUE(gEventList.evaluateCondition("dooropened"));
  gEventList.update();  // frame N+2
  EXPECT_FALSE(gEventList.evaluateCondition("doorOpened"));
  EXPECT_TRUE(gEventList.isEventSet("TrUe"));
}

TEST_F(EventList, GameTimersStretchWithTheTimeFactorRealTimersDoNot) {
  // Frames of 0.1 s at a time factor of 0.5: the game's step is 0.05 s.
  gGame.rawDt = 0.1f;
  gGame.dt = 0.05f;
  gEventList.setTimerEvent("gameClock", 1.0f);
  gEventList.setRealTimerEvent("wallClock", 1.0f);
  int gameFrames = 0, realFrames = 0;
  for (int frame = 1; frame <= 30; frame++) {
    gEventList.update();
    if (gEventList.isEventSet("gameClock")) gameFrames = frame;
    if (gEventList.isEventSet("wallClock")) realFrames = frame;
  }
  EXPECT_EQ(realFrames, 9);   // 1 s of 0.1 s frames: gone at the tenth
  EXPECT_EQ(gameFrames, 19);  // twice as many frames
  // 0 stops a running timer at once and does nothing to a missing one; negative is fatal.
  gEventList.setTimerEvent("t", 5.0f);
  gEventList.setTimerEvent("t", 0.0f);
  gEventList.setTimerEvent("missing", 0.0f);
  EXPECT_EQ(gEventList.timerCount, 0);
  EXPECT_DEATH(gEventList.setTimerEvent("t", -1.0f), "setTimerEvent - invalid duration for t: -1");
}

TEST_F(EventList, ResetKeepsGameFlagsAndRealTimers) {
  gEventList.setGameFlag("visitedYard", 1);
  gEventList.setPersistentEvent("doorRuled", 1);
  gEventList.setTimerEvent("gameClock", 5.0f);
  gEventList.setRealTimerEvent("wallClock", 5.0f);
  gEventList.setCounter("visits", 3);
  gEventList.raiseEvent("once");
  gEventList.reset();
  EXPECT_TRUE(gEventList.isEventSet("VISITEDYARD"));
  EXPECT_TRUE(gEventList.isEventSet("wallClock"));
  for (const char* gone : {"doorRuled", "gameClock", "once"}) EXPECT_FALSE(gEventList.isEventSet(gone)) << gone;
  EXPECT_EQ(gEventList.getCounter("visits"), 0);
  EXPECT_EQ(gEventList.eventCount, 0);
  // Counters: 0 removes, and incrementing from -1 reaches 0 and removes it.
  gEventList.setCounter("c", -1);
  gEventList.execute("incCounter( c )");
  EXPECT_EQ(gEventList.counterCount, 0);
  // The restored list replaces the flags.
  const char saved[2][32] = {"keyFound", "bossSeen"};
  gEventList.restoreGameFlags(2, saved);
  EXPECT_FALSE(gEventList.isEventSet("visitedYard"));
  EXPECT_STREQ(gEventList.gameFlags[1], "BOSSSEEN");
}

TEST_F(EventList, DebugLinesInTheirOrder) {
  gEventList.setCounter("uses", 3);
  gEventList.raiseEvent("opened");
  gEventList.update();
  gEventList.setTimerEvent("clock", 2.5f);
  gEventList.setRealTimerEvent("wall", 1.0f);  // not shown
  gEventList.setPersistentEvent("ruled", 1);
  gEventList.setGameFlag("yard", 1);
  auto* guard = new actortest::CTestActor;
  snprintf(guard->name, sizeof guard->name, "%s", "guard01");
  gMission.addActor(guard);
  gEventList.setActorVariable("@this", guard);
  std::string lines;
  gEventList.forEachDebugLine([](const char* line, void* out) { *static_cast<std::string*>(out) += std::string(line) + "\n"; },
                              &lines);
  EXPECT_EQ(lines, "Game Flag: YARD\nPersistent: RULED\nTimer:  2.50 clock\nOPENED\nuses=3\n@this=guard01\n");
  gMission.freeMemory();
}

TEST_F(EventList, AnActorVariableIsUnboundWhileItsActorIsOutOfTheWorld) {
  auto* guard = new actortest::CTestActor;
  snprintf(guard->name, sizeof guard->name, "%s", "guard01");
  gMission.addActor(guard);
  gEventList.setActorVariable("@watcher", guard);
  EXPECT_EQ(gEventList.getActorVariable("@WATCHER"), guard);
  guard->createStatus = CREATE_OUT_OF_WORLD;
  EXPECT_EQ(gEventList.getActorVariable("@watcher"), nullptr);
  guard->createStatus = CREATE_ACTIVE;
  EXPECT_EQ(gEventList.getActorVariable("@watcher"), guard);
  // Another actor under the same name takes the variable over.
  snprintf(guard->name, sizeof guard->name, "%s", "guard02");
  gMission.addActor(new actortest::CTestActor);  // rebuilds the name index
  EXPECT_EQ(gEventList.getActorVariable("@watcher"), nullptr);
  gEventList.setActorVariable("@watcher", nullptr);
  EXPECT_EQ(gEventList.actorVarCount, 0);
  actortest::CTestActor nameless;
  EXPECT_DEATH(gEventList.setActorVariable("@x", &nameless), "Tried to assign actor var @x an actor of type .* with no name");
  gMission.freeMemory();
}

}  // namespace
