// The script interpreter on in-memory scripts: timing against the frame's budget, the line guard,
// if and else with their cached targets, gosub and return, the line errors, the check pass, the
// init section's limits, and the actor lookup that commands share.
#include "core/game/scriptstep.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/actors/door.h"
#include "core/game/game.h"
#include "core/game/mission.h"
#include "core/game/script.h"
#include "core/game/scriptargs.h"
#include "core/state/eventlist.h"
#include "core/state/heroes.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "tools/lib/files.h"
#include "tools/lib/scriptwriter.h"
#include "testutil.h"
#include "workfolder.h"

namespace {

void loadSource(CScript* script, const std::string& source) {
  std::vector<uint8_t> bytes = tools::buildScriptBinary(tools::compileScriptSource(source));
  CInStreamMemory in(bytes.data(), int(bytes.size()));
  script->loadBinary(&in);
  script->reset();
  gScriptStepContext.checkMode = SCRIPT_RUN;
}

// Steps from line 0 until the script ends, a line fails or 50 lines ran; the source line numbers
// of the lines run, in order.
std::vector<int> trace(CScript* script, int* result = nullptr) {
  std::vector<int> lines;
  int r = 1;
  for (int i = 0; i < 50 && !script->ended && r >= 0; i++) {
    lines.push_back(script->lines[script->nextCmd].lineNumber);
    float budget = 1.0f;
    r = script->step(&budget);
  }
  if (result) *result = r;
  return lines;
}

// Sets the game's frame step for a test and puts it back.
class FrameStep {
 public:
  explicit FrameStep(float dt) : saved_(gGame.dt) { gGame.dt = dt; }
  ~FrameStep() { gGame.dt = saved_; }

 private:
  float saved_;
};

TEST(ScriptTiming, WaitSpendsTheFrameBudgetExactly) {
  CScript script;
  loadSource(&script, "wait(0.5)\nwait(0.08)\nwait(5)\nend\n");
  FrameStep step(0.2f);
  // The first wait takes two whole frames and 0.1 s of the third; the rest of that frame goes to
  // the next lines: the second wait ends and the third starts with 0.02 s.
  struct Frame {
    int nextCmd;
    float cmdTimer;
  } frames[] = {{0, 0.3f}, {0, 0.1f}, {2, 4.98f}, {2, 4.78f}};
  for (const Frame& f : frames) {
    script.update();
    EXPECT_EQ(script.nextCmd, f.nextCmd);
    EXPECT_NEAR(script.cmdTimer, f.cmdTimer, 1e-5f);
  }
}

TEST(ScriptTiming, EndlessLoopStopsAtTheGuardWithOneBoxPerReset) {
  CScript script;
  loadSource(&script, ":loop\nflagOn(spinning)\ngoto loop\n");
  FrameStep step(0.1f);
  // 1551 lines are 517 rounds of three: the last line run is the goto on line 3.
  const char* const box = "!WARNING!  Infinite loop detected in script at line 3";
  struct Frame {
    bool resetFirst;
    bool boxShown;
  } frames[] = {{false, true}, {false, false}, {true, true}};
  for (const Frame& f : frames) {
    if (f.resetFirst) script.reset();
    testing::internal::CaptureStderr();
    script.update();
    std::string boxes = testing::internal::GetCapturedStderr();
    EXPECT_EQ(boxes.find(box) != std::string::npos, f.boxShown) << boxes;
    EXPECT_EQ(script.nextCmd, 0);
    EXPECT_EQ(script.runState, SCRIPT_RUNNING);  // the script goes on next frame
  }
}

TEST(ScriptFlow, IfAndElseTakeTheRightStatements) {
  const char* const braced =
      "if (%s)\n"
      "{\n"
      "flagOn(a)\n"
      "}\n"
      "else\n"
      "flagOn(b)\n"
      "end\n";
  const char* const nested =
      "if (%s)\n"
      "if (%s)\n"
      "flagOn(a)\n"
      "else\n"
      "flagOn(b)\n"
      "end\n";
  const char* const blockWithElse =
      "if (%s)\n"
      "{\n"
      "if (true)\n"
      "flagOn(a)\n"
      "else\n"
      "flagOn(b)\n"
      "}\n"
      "end\n";
  struct Case {
    const char* source;
    const char* first;
    const char* second;
    std::vector<int> lines;
  } cases[] = {
      {braced, "nothingRaised", "", {1, 6, 7}},
      {braced, "true", "", {1, 2, 3, 4, 5, 7}},
      // An unbraced if as the statement of an if leaves the else to the outer one: a false outer
      // condition jumps to the line after the else.
      {nested, "nothingRaised", "true", {1, 5, 6}},
      {nested, "true", "true", {1, 2, 3, 4, 6}},
      {nested, "true", "nothingRaised", {1, 2, 5, 6}},
      {blockWithElse, "nothingRaised", "", {1, 8}},
      {blockWithElse, "true", "", {1, 2, 3, 4, 5, 7, 8}},
  };
  for (const Case& c : cases) {
    char source[512];
    snprintf(source, sizeof source, c.source, c.first, c.second);
    CScript script;
    loadSource(&script, source);
    int result = 0;
    EXPECT_EQ(trace(&script, &result), c.lines) << source;
    EXPECT_EQ(result, 0) << source;  // each ends on its end line
  }
}

TEST(ScriptFlow, SecondRunOfAnIfUsesItsCachedTarget) {
  CScript script;
  loadSource(&script, "if (nothingRaised)\n{\nflagOn(a)\n}\nelse\nflagOn(b)\nend\n");
  float budget = 1.0f;
  ASSERT_EQ(script.step(&budget), 1);
  EXPECT_EQ(script.nextCmd, 5);
  EXPECT_EQ(script.lines[0].jumpTarget, 5);
  // Without its closing brace the block would now run to the end of the script: a new search
  // fails, the cached target does not.
  static char noBrace[] = "flagOn(c)";
  script.lines[3].text = noBrace;
  script.nextCmd = 0;
  budget = 1.0f;
  EXPECT_EQ(script.step(&budget), 1) << gScriptStepContext.errorText;
  EXPECT_EQ(script.nextCmd, 5);
}

TEST(ScriptFlow, SkipGivesUpOnNestingTooDeep) {
  CScript script;
  std::string source;
  for (int i = 0; i < 300; i++) source += "if (true)\n";
  source += "flagOn(a)\nend\n";
  loadSource(&script, "if (nothingRaised)\n" + source);
  float budget = 1.0f;
  EXPECT_EQ(script.step(&budget), -1);
  EXPECT_STREQ(gScriptStepContext.errorText, "Can't skip next command after if statement on line 1");
  EXPECT_EQ(script.skipStatement(1, false), -1);
  EXPECT_EQ(script.skipStatement(300 - 200, false), 302);  // some 200 levels are still skipped
}

TEST(ScriptFlow, GosubAndReturn) {
  testutil::WorkFolder work;
  CScript script;
  loadSource(&script, "gosub sub\nend\n:sub\nreturn\n");
  EXPECT_EQ(trace(&script), (std::vector<int>{1, 3, 4, 2}));
  EXPECT_EQ(script.callStackCount, 0);

  loadSource(&script, "return\n");
  int result = 0;
  trace(&script, &result);
  EXPECT_EQ(result, -1);
  EXPECT_STREQ(gScriptStepContext.errorText, "Return without gosub detected on script line 1.");

  // Each gosub calls itself again: the ninth finds eight return lines stacked.
  loadSource(&script, ":deep\ngosub deep\nend\n");
  std::vector<int> lines = trace(&script, &result);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(lines.size(), 18u);
  EXPECT_EQ(script.callStackCount, kMaxScriptCalls);
  EXPECT_STREQ(gScriptStepContext.errorText,
               "Call stack overflow detected on script line 2.  Check stack.txt for details.");
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(tools::readFile(work / "stack.txt", bytes));
  std::string stack;
  for (uint8_t b : bytes)
    if (b != '\r') stack += char(b);  // a text file: line ends as the platform writes them
  std::string expected = "line     2: gosub deep\n";
  for (int i = 0; i < kMaxScriptCalls; i++) expected += "line     3: end\n";
  EXPECT_EQ(stack, expected);
}

TEST(ScriptFlow, LineErrors) {
  struct Case {
    const char* source;
    int result;  // of the last step run
    const char* error;
  } cases[] = {
      {"end now\n", -1, "Extra characters \"now\" on line 1"},
      {"if (true) flagOn(a)\nend\n", -1, "Extra characters \"flagOn(a)\" on line 1"},
      {"flagOn(a)\n", -1, "Overrun past the end of the script."},
      {"wait(0.1)\n", -1, "Overrun past the end of the script."},
      {"end\n", 0, "(no error message provided)"},
      {":top\nflagOn(a)\ngoto top\n", 1, "(no error message provided)"},  // 50 lines, no overrun
      {"jump(3)\nend\n", -1, "Unknown command on line 1: jump(3)"},
      {"goto nowhere\n", -1, "Undefined label nowhere used in goto statement on line 1"},
      {"gosub nowhere\n", -1, "Undefined label nowhere used in gosub statement on line 1"},
      {"wait(soon)\nend\n", -1, "Error parsing time value on wait statament"},
      {"wait_(1)\nend\n", -1, "Error parsing time value on wait statament"},  // "_" ends the keyword
      {"WAITFOR (true)\nend\n", 0, "(no error message provided)"},
      {"waitFor (true\nend\n", -1, "Can't find closing parenthesis"},
      {"if true\nend\n", -1, "No opening parenthesis"},
      {"walkTo($, door)\nend\n", -1, "Actor \"door\" does not exist."},
      {"walkTo($, door\nend\n", -1, "Missing closing parenthesis on walkTo parms"},
      {"breakPoint(now)\nend\n", -1, "Extra characters \"(now)\" on line 1"},
      {"if (nothingRaised)\n{\nflagOn(a)\n", -1, "Can't skip next command after if statement on line 1"},
  };
  for (const Case& c : cases) {
    CScript script;
    loadSource(&script, c.source);
    int result = 0;
    trace(&script, &result);
    EXPECT_EQ(result, c.result) << c.source;
    EXPECT_STREQ(gScriptStepContext.errorText, c.error) << c.source;
  }
}

TEST(ScriptFlow, FailingLineStopsTheScriptWithABox) {
  CScript script;
  loadSource(&script, "flagOn(a)\ngoto nowhere\nend\n");
  FrameStep step(0.1f);
  testing::internal::CaptureStderr();
  script.update();
  std::string boxes = testing::internal::GetCapturedStderr();
  EXPECT_NE(boxes.find("Error processing script.\nLine: 2\nText: goto nowhere\nWhat's wrong: Undefined label nowhere "
                       "used in goto statement on line 2\n"),
            std::string::npos)
      << boxes;
  EXPECT_EQ(script.runState, SCRIPT_STOPPED);
  EXPECT_EQ(script.nextCmd, 2);
  script.update();  // stopped: nothing more runs
  EXPECT_EQ(script.nextCmd, 2);
}

TEST(ScriptCheck, CheckModeFindsWhatPlayWouldTripOn) {
  CScript script;
  loadSource(&script,
             ":start\n"            // 1
             ":bad-label\n"        // 2
             ":START\n"            // 3
             "goto nowhere\n"      // 4
             "syntaxCheckOff\n"    // 5
             "goto nowhere\n"      // 6
             "jump(3)\n"           // 7
             "syntaxCheckOn\n"     // 8
             "wait(x)\n"           // 9
             "if (true)\n"         // 10
             "flagOn(a)\n"         // 11
             "else\n");            // 12
  const char* expected[] = {
      nullptr,
      "Invalid label \"bad-label\" on line 2",
      "Duplicate label START on lines 3 and 1",
      "Undefined label nowhere used in goto statement on line 4",
      nullptr,
      nullptr,  // passed over unread
      nullptr,
      nullptr,
      "Error parsing time value on wait statament",
      nullptr,
      nullptr,
      "Can't skip next command after else statement on line 12",
  };
  ASSERT_EQ(script.lineCount, int(std::size(expected)));
  gScriptStepContext.checkMode = SCRIPT_CHECK;
  for (int i = 0; i < script.lineCount; i++) {
    script.nextCmd = i;
    float budget = 0.25f;
    int result = script.step(&budget);
    if (expected[i]) {
      EXPECT_EQ(result, -1) << i;
      EXPECT_STREQ(gScriptStepContext.errorText, expected[i]) << i;
    } else {
      EXPECT_EQ(result, 1) << i << ": " << gScriptStepContext.errorText;
    }
  }
  EXPECT_EQ(gScriptStepContext.checkMode, SCRIPT_CHECK);

  // The whole pass: nothing reported, nothing run, the script back at its start in play mode.
  script.syntaxCheck();
  EXPECT_EQ(gScriptStepContext.checkMode, SCRIPT_RUN);
  EXPECT_EQ(script.nextCmd, 0);
  EXPECT_EQ(script.ended, 0);
  EXPECT_EQ(script.callStackCount, 0);

  // Lines the check pass does not read still run in play.
  loadSource(&script, "syntaxCheckOff\ngoto there\nsyntaxCheckOn\nflagOn(skipped)\n:there\nend\n");
  script.syntaxCheck();
  EXPECT_EQ(trace(&script), (std::vector<int>{1, 2, 5, 6}));
}

TEST(ScriptCheck, InitSectionLimits) {
  CScript script;
  loadSource(&script, ":initSection\nwait(1)\nwait(0.1)\nflagOn(a)\n:initSectionEnd\nend\n");
  EXPECT_EQ(script.runInitSection(), 0);  // the waits run out within the section
  EXPECT_EQ(script.cmdTimer, -1.0f);

  loadSource(&script, ":initSection\n:spin\ngoto spin\n:initSectionEnd\nend\n");
  EXPECT_DEATH(script.runInitSection(), "Infinite loop detected in initSection");
  loadSource(&script, ":initSection\njump\n:initSectionEnd\nend\n");
  EXPECT_DEATH(script.runInitSection(), "Error processing script.\nLine: 2\nText: jump\nWhat's wrong: Unknown command");
}

TEST(ScriptTiming, ANegativeWaitNamesItsFileLineAndValueBeforeTheFatalError) {
  testutil::WorkFolder work;
  ASSERT_TRUE(tools::makeFolders(work / "world"));
  ASSERT_TRUE(tools::writeScript(work / "world/docks.scb", "flagOn(a)\nwait (-2.5)\nend\n"));
  CScript script;
  script.load("docks.scr");
  ASSERT_EQ(script.lineCount, 3);
  FrameStep step(1.0f / 30.0f);
  const std::string log = work / "debug.log";
  EXPECT_DEATH(
      {
        setLogFile(log.c_str());
        script.update();
      },
      "CScript::processTimer - invalidTimeToWait");
  EXPECT_NE(testutil::readText(log).find("docks.scb line 2: wait \"-2.5\" is negative"), std::string::npos);
}

TEST(ScriptCheck, SkipCinematicRunsUntilTheBarsAreOff) {
  CScript script;
  loadSource(&script, "flagOn(a)\n:skipTo\nflagOn(b)\nend\n");
  EXPECT_EQ(script.skipCinematic(), 0);  // no label
  struct Case {
    const char* source;
    int ended;
    bool boxShown;
  } cases[] = {
      {"flagOn(a)\n:skipTo\nflagOn(b)\nend\n", 1, false},
      // Bars that no line turns off: the run stops where the script does instead of stepping past it.
      {"flagOn(a)\n:skipTo\nflagOn(b)\n", 0, true},
  };
  for (const Case& c : cases) {
    loadSource(&script, c.source);
    script.skipLabel = 1;
    gGame.letterboxMode = 1;
    testing::internal::CaptureStderr();
    EXPECT_EQ(script.skipCinematic(), 1) << c.source;
    std::string boxes = testing::internal::GetCapturedStderr();
    EXPECT_EQ(script.ended, c.ended) << c.source;
    EXPECT_EQ(script.nextCmd, 3) << c.source;
    EXPECT_EQ(boxes.find("Error processing script to skip cinematic.\nLine: 3\nText: flagOn(b)\nWhat's wrong: Overrun") !=
                  std::string::npos,
              c.boxShown)
        << boxes;
  }
  gGame.letterboxMode = 0;
}

// A cinematic whose skip point waits for what only play brings (the door opening), skipped at 8
// and at 60 frames a second: the skip stops at the wait with a box, the bars stay, and the script
// goes on from there in play once the door opens, instead of the game ending.
TEST(ScriptCheck, SkipThatReachesAWaitForPlayStopsThereWithABox) {
  for (float dt : {1.0f / 8.0f, 1.0f / 60.0f}) {
    gEventList.reset();
    CScript script;
    loadSource(&script,
               "letterbox(true)\n"          // 1
               "setSkipLabel(skipTo)\n"     // 2
               "waitFor(heroAtMark)\n"      // 3
               ":skipTo\n"                  // 4
               "waitFor(doorOpen)\n"        // 5
               "letterbox(false)\n"         // 6
               "end\n");                    // 7
    FrameStep step(dt);
    for (int i = 0; i < 10; i++) script.update();
    ASSERT_EQ(gGame.letterboxMode, 1);  // full bars
    testing::internal::CaptureStderr();
    EXPECT_EQ(script.skipCinematic(), 1);
    std::string boxes = testing::internal::GetCapturedStderr();
    EXPECT_NE(boxes.find("Infinite loop detected trying to skip cinematic, at script line 5"), std::string::npos) << boxes;
    EXPECT_EQ(gGame.letterboxMode, 1);
    EXPECT_EQ(script.lines[script.nextCmd].lineNumber, 5);
    for (int i = 0; i < 10; i++) script.update();  // the door stays shut: the bars stay
    EXPECT_EQ(gGame.letterboxMode, 1);
    gEventList.execute("flagOn(doorOpen)");
    script.update();
    EXPECT_EQ(gGame.letterboxMode, 0);
    EXPECT_TRUE(script.ended);
    resetScriptGameFlags();
    gGame.controlsLocked = 0;
  }
  gEventList.reset();
}

// ---- Shared argument readers

TEST(ScriptArguments, ReadScriptArgument) {
  struct Case {
    const char* text;
    int size;
    const char* error;
    const char* argument;
    const char* rest;
  } cases[] = {
      {"( a (b, c) d )  tail", 100, nullptr, "a (b, c) d", "tail"},
      {"  (x)", 100, nullptr, "x", ""},
      {"x)", 100, "No opening parenthesis", nullptr, "x)"},
      {"(x", 100, "Can't find closing parenthesis", nullptr, nullptr},
      {"(abcd)", 4, "Argument too long", nullptr, nullptr},
      {"(abcd)", 5, nullptr, "abcd", ""},
  };
  for (const Case& c : cases) {
    gScriptStepContext.cursor = c.text;
    char buffer[128] = {};
    const char* error = readScriptArgument(buffer, c.size);
    EXPECT_STREQ(error, c.error) << c.text;
    if (c.argument) {
      EXPECT_STREQ(buffer, c.argument) << c.text;
    }
    if (c.rest) {
      EXPECT_STREQ(gScriptStepContext.cursor, c.rest) << c.text;
    }
  }
  // A condition holds 99 characters and no more.
  for (int length : {99, 100}) {
    std::string text = "(" + std::string(size_t(length), 'c') + ")";
    gScriptStepContext.cursor = text.c_str();
    char buffer[kScriptConditionSize];
    EXPECT_EQ(readCondition(buffer) == nullptr, length == 99) << length;
  }
}

TEST(ScriptArguments, FindCommandActor) {
  gEventList.reset();
  const int32_t heroCount = gHeroes.count;
  gHeroes.count = 0;
  auto* door = new CDoor;
  strcpy(door->name, "Door1");
  door->createStatus = CREATE_ACTIVE;
  gMission.addActor(door);
  gEventList.setActorVariable("@gate", door);

  struct Case {
    const char* name;
    const char* className;
    bool found;
    bool tolerated;
    const char* error;
  } cases[] = {
      {"@nobody", "CCharacter", false, true,
       "Actor variable @nobody not defined, or doesn't reference an existing actor"},
      {"@gate", "CCharacter", false, true,
       "Actor \"@gate\" is of type CDoor, this command requires an actor of type CCharacter."},
      {"@GATE", "CDoor", true, true, nullptr},
      {"door1", "COrvexActor", true, false, nullptr},
      {"Door1", "CCharacter", false, false,
       "Actor \"Door1\" is of type CDoor, this command requires an actor of type CCharacter."},
      {"ghost", "CCharacter", false, false, "Actor \"ghost\" does not exist."},
      {"$", "CCharacter", false, true, "Hero doesn't exist!!?!"},
      {"", "CCharacter", false, false, "Must specify actor name"},
      {"@", "CCharacter", false, false, "Actor variable name \"@\" is not valid"},
      {"@-x", "CCharacter", false, false, "Actor variable name \"@-x\" is not valid"},
  };
  for (const Case& c : cases) {
    snprintf(gScriptStepContext.errorText, kScriptErrorSize, "%s", "untouched");
    COrvexActor* actor = findCommandActor(c.name, c.className);
    EXPECT_EQ(actor, c.found ? door : nullptr) << c.name;
    EXPECT_EQ(gScriptStepContext.lookupTolerated, c.tolerated) << c.name;
    if (c.error) {
      EXPECT_STREQ(gScriptStepContext.errorText, c.error) << c.name;
    }
  }
  // Variable names: 30 characters at most.
  std::string name30 = "@" + std::string(29, 'v'), name31 = "@" + std::string(30, 'v');
  EXPECT_TRUE(isValidActorVariableName(name30.c_str()));
  EXPECT_FALSE(isValidActorVariableName(name31.c_str()));
  EXPECT_EQ(std::string(gScriptStepContext.errorText), "Actor variable name \"" + name31 + "\" is too long");
  EXPECT_EQ(findCommandActor(name31.c_str(), "CCharacter"), nullptr);
  EXPECT_FALSE(gScriptStepContext.lookupTolerated);

  gMission.freeMemory();
  gEventList.reset();
  gHeroes.count = heroCount;
}

}  // namespace
