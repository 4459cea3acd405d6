// The event log's lines: what a frame raised and what changed since the last frame written, and
// nothing for what merely runs on (a timer counting down, a flag that stays); the run's menus,
// levels, saves and loads, numbered by the level's frame inside a level and by the presented
// frames outside one.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/game/eventlog.h"
#include "core/game/mission.h"
#include "core/state/eventlist.h"
#include "engine/draw/mini3d.h"
#include "testutil.h"

namespace eventlogtest {

std::string written(int frame) {
  FILE* file = tmpfile();
  writeEventChanges(file, frame);
  std::string text(size_t(ftell(file)), '\0');
  rewind(file);
  text.resize(fread(text.data(), 1, text.size(), file));
  fclose(file);
  return text;
}

TEST(EventLog, FramesWriteRaisedEventsAndChangesOnly) {
  gEventList.reset();
  gEventList.resetGameFlags();
  forgetEventState();
  gEventList.raiseEvent("doorOpened");
  gEventList.setPersistentEvent("started", 1);
  gEventList.setGameFlag("visited", 1);
  gEventList.setTimerEvent("lapTimer", 3);
  gEventList.setCounter("laps", 1);
  EXPECT_EQ(written(1), "1 event DOOROPENED\n1 flag STARTED on\n1 game flag VISITED on\n1 timer lapTimer 3.000\n"
                        "1 counter laps=1\n");
  gEventList.update();  // the event is seen and the timer runs down: nothing to write
  EXPECT_EQ(written(2), "");
  gEventList.update();  // the event is gone from the frame after
  gEventList.setTimerEvent("lapTimer", 5);
  gEventList.setCounter("laps", 2);
  gEventList.setPersistentEvent("started", 0);
  EXPECT_EQ(written(3), "3 flag STARTED off\n3 timer lapTimer 5.000\n3 counter laps=2\n");
  gEventList.setTimerEvent("lapTimer", 0);
  gEventList.update();
  gEventList.setCounter("laps", 0);  // no value given: the counter goes
  gEventList.resetGameFlags();
  const std::string last = written(4);
  EXPECT_NE(last.find("4 game flag VISITED off\n"), std::string::npos) << last;
  EXPECT_NE(last.find("4 timer lapTimer done\n"), std::string::npos) << last;
  EXPECT_NE(last.find("4 counter laps removed\n"), std::string::npos) << last;
  gEventList.reset();
  gEventList.resetGameFlags();
  forgetEventState();
}

TEST(EventLog, TheRunsMenusLevelsSavesAndLoadsCarryTheirFrame) {
  testutil::TempFolder folder;
  const std::string path = folder / "events.txt";
  testutil::ScopedVariable variable(kEventLogVariable, path.c_str());
  closeEventLog();
  gEventList.reset();
  gEventList.resetGameFlags();
  const int32_t presented = gFrameCounter;
  char root[sizeof gMission.rootName];
  snprintf(root, sizeof root, "%s", gMission.rootName);

  gFrameCounter = 100;  // the front end
  logMenuChange(0, 1);
  logSaveGame("load", "save0002", true);
  snprintf(gMission.rootName, sizeof gMission.rootName, "%s", "01_dock");
  startEventLog();
  logEventFrame();
  gFrameCounter = 180;  // frames presented in the level change nothing
  logEventFrame();
  logMenuChange(0, 50);
  logSaveGame("save", "(checkpoint)", true);
  endEventLog();
  logSaveGame("save", "", false);
  closeEventLog();
  EXPECT_EQ(testutil::readText(path),
            "100 menu 0 -> 1\n100 load save0002\n0 level start 01_dock\n2 menu 0 -> 50\n2 save (checkpoint)\n"
            "3 level end 01_dock\n180 save - failed\n");

  // Closed, the next line starts the file afresh.
  logMenuChange(1, 0);
  closeEventLog();
  EXPECT_EQ(testutil::readText(path), "180 menu 1 -> 0\n");

  gFrameCounter = presented;
  snprintf(gMission.rootName, sizeof gMission.rootName, "%s", root);
  forgetEventState();
}

}  // namespace eventlogtest
