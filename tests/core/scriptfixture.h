// Script commands on in-memory scripts: a script compiled from source, the frame step, and a
// stage character that records what the commands ask of it. Each test starts from an empty
// mission, event list and hero table and puts the game's flags back after.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/game/game.h"
#include "core/game/mission.h"
#include "core/game/script.h"
#include "core/game/scriptstep.h"
#include "core/characters/character.h"
#include "core/state/eventlist.h"
#include "core/state/heroes.h"
#include "engine/base/kvstream.h"
#include "tools/lib/scriptwriter.h"

namespace scripttest {

inline void loadSource(CScript* script, const std::string& source) {
  std::vector<uint8_t> bytes = tools::buildScriptBinary(tools::compileScriptSource(source));
  CInStreamMemory in(bytes.data(), int(bytes.size()));
  script->loadBinary(&in);
  script->reset();
  gScriptStepContext.checkMode = SCRIPT_RUN;
}

// Runs the line at nextCmd once in the mode; the step's result.
inline int runLine(CScript* script, int checkMode, float budget = 1.0f) {
  gScriptStepContext.checkMode = checkMode;
  int result = script->step(&budget);
  gScriptStepContext.checkMode = SCRIPT_RUN;
  return result;
}

// Runs the first line of the source in the mode: its result, errorText holding why it failed.
inline int runFirstLine(CScript* script, const std::string& source, int checkMode) {
  loadSource(script, source);
  return runLine(script, checkMode);
}

struct SWalk {
  COrvexActor* target;
  float walkDistance;
  float runDistance;
};

class CStageCharacter : public CCharacter {
 public:
  explicit CStageCharacter(const char* actorName) {
    snprintf(name, sizeof name, "%s", actorName);
    createStatus = CREATE_ACTIVE;
    updateMatrix();
  }
  void walkTo(COrvexActor* target, float walkDistance, float runDistance) override {
    walks.push_back({target, walkDistance, runDistance});
  }
  void turnToFace(COrvexActor* target) override { faced = target; }
  void setDoorToOpen(COrvexActor* door) override { doorAsked = door; }
  bool hasNoPendingDoor() override { return doorDone; }

  std::vector<SWalk> walks;
  COrvexActor* faced = nullptr;
  COrvexActor* doorAsked = nullptr;
  bool doorDone = false;
};

// Adds a stage character to the mission (which owns it).
inline CStageCharacter* addCharacter(const char* name) {
  auto* c = new CStageCharacter(name);
  gMission.addActor(c);
  return c;
}

class ScriptCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gMission.freeMemory();
    gEventList.reset();
    savedHeroes_ = gHeroes;
    gHeroes = SHeroTable();
    savedDt_ = gGame.dt;
    gScriptStepContext.resetInputRequest = false;
  }
  void TearDown() override {
    gMission.freeMemory();
    gEventList.reset();
    gHeroes = savedHeroes_;
    gGame.dt = savedDt_;
    gGame.letterboxMode = 0;
    gGame.allowDamageFlag = gGame.allowEnemyAttackFlag = 1;
    gGame.controlsLocked = 0;
    gScriptStepContext.checkMode = SCRIPT_RUN;
  }
  CScript script;

 private:
  SHeroTable savedHeroes_;
  float savedDt_ = 0;
};

}  // namespace scripttest
