// The script's run state as text: taken in the middle of a subroutine's wait and given back to a
// script that was reset, refused when damaged without changing anything, and warned about when
// it comes from other lines.
#include <gtest/gtest.h>

#include <string>

#include "actorfixture.h"
#include "core/game/game.h"
#include "core/game/script.h"
#include "core/game/scriptstep.h"
#include "engine/base/kvstream.h"
#include "scriptfixture.h"

namespace scriptrunstatetest {

using namespace scripttest;

constexpr const char* kSource =
    "letterbox(true)\n"
    "setSpeaker(guard)\n"
    "gosub talk\n"
    "end\n"
    ":talk\n"
    "display(Halt! \"Who goes there?\")\n"
    "wait(2)\n"
    "return\n";

std::string saved(const CScript& script) {
  COutStreamMemory out;
  script.saveState(&out);
  return std::string(reinterpret_cast<const char*>(out.data()), size_t(out.tell()));
}

class ScriptRunState : public ScriptCommandTest {
 protected:
  void SetUp() override {
    ScriptCommandTest::SetUp();
    guard = addCharacter("guard");
    loadSource(&script, kSource);
    gGame.dt = 0.5f;
    script.update();  // into the subroutine's wait, 0.5 s of it spent
  }
  void TearDown() override {
    gLetterbox = SLetterbox();
    ScriptCommandTest::TearDown();
  }
  CStageCharacter* guard = nullptr;
};

TEST_F(ScriptRunState, TakenInAWaitAndGivenBackToAResetScript) {
  ASSERT_EQ(script.nextCmd, 6) << gScriptStepContext.errorText;
  gLetterbox.blackT = 0.5f;  // as the bars' drawing leaves it
  const std::string text = saved(script);
  EXPECT_EQ(text.rfind("// CScript version\n7\n// letterboxMode\n1\n", 0), 0u) << text;
  EXPECT_NE(text.find("\n\"Halt! \"Who goes there?\"\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n1.5\n"), std::string::npos) << text;  // the wait's time left
  EXPECT_NE(text.find("\n\"guard\"\n// callStackCount, list\n1\n3\n"), std::string::npos) << text;

  script.reset();
  gLetterbox = SLetterbox();
  actortest::CTextStream in(text);
  ASSERT_TRUE(script.loadState(&in));
  EXPECT_EQ(gGame.letterboxMode, 1);
  EXPECT_EQ(gGame.allowDamageFlag, 0);
  EXPECT_EQ(gGame.allowEnemyAttackFlag, 0);
  EXPECT_EQ(gLetterbox.blackT, 0.5f);
  EXPECT_STREQ(script.currentMessage, "Halt! \"Who goes there?\"");
  EXPECT_EQ(script.whoIsSpeaking, guard);
  EXPECT_EQ(saved(script), text);

  // The script goes on from there: the wait's 1.5 s, then back from the subroutine to its end.
  for (int frame = 0; frame < 3; frame++) script.update();
  EXPECT_EQ(script.ended, 0);
  script.update();
  EXPECT_EQ(script.ended, 1) << gScriptStepContext.errorText;
  EXPECT_EQ(script.nextCmd, 3);
}

// Each damage is refused with the line it is on, and the script stays exactly as it was.
TEST_F(ScriptRunState, ADamagedTextIsRefusedAndChangesNothing) {
  const std::string good = saved(script);
  struct Case {
    const char* find;
    const char* replace;
  } cases[] = {
      {"version\n7\n", "version\n6\n"},
      {"nextCmd\n6\n", "nextCmd\n8\n"},  // past the last line
      {"nextCmd\n6\n", "nextCmd\n-1\n"},
      {"nextCmd\n6\n", "nextCmd\nsix\n"},
      {"list\n1\n3\n", "list\n9\n3\n"},  // more calls than the stack holds
      {"list\n1\n3\n", "list\n1\n40\n"},
      {"\"guard\"", "guard"},
      {"\"Halt!", "Halt!"},
      {"letterboxMode\n1\n", "letterboxMode\n5\n"},
      {"cmdTimer\n1.5\n", "cmdTimer\nnan\n"},
  };
  script.update();  // the state moves on from what was saved
  const std::string before = saved(script);
  for (const Case& c : cases) {
    std::string text = good;
    const size_t at = text.find(c.find);
    ASSERT_NE(at, std::string::npos) << c.find;
    text.replace(at, strlen(c.find), c.replace);
    actortest::CTextStream in(text);
    EXPECT_FALSE(script.loadState(&in)) << c.replace;
    EXPECT_EQ(saved(script), before) << c.replace;
  }
  for (size_t cut : {size_t(0), good.size() / 2, good.size() - 10}) {
    actortest::CTextStream in(good.substr(0, cut));
    EXPECT_FALSE(script.loadState(&in)) << cut;
    EXPECT_EQ(saved(script), before) << cut;
  }
}

// A state taken from other lines is still read, after a warning box that names both checksums.
TEST_F(ScriptRunState, OtherLinesBringAWarning) {
  const std::string text = saved(script);
  CScript other;
  loadSource(&other, std::string(kSource) + "idle\n");
  actortest::CTextStream in(text);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(other.loadState(&in));
  const std::string boxes = testing::internal::GetCapturedStderr();
  EXPECT_NE(boxes.find("saved from other script lines"), std::string::npos) << boxes;
  EXPECT_EQ(other.nextCmd, 6);

  actortest::CTextStream same(text);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(script.loadState(&same));
  EXPECT_EQ(testing::internal::GetCapturedStderr().find("other script lines"), std::string::npos);
}

}  // namespace scriptrunstatetest
