// A character's personality as tweak variables, and its AI text on the debug overlay as the
// debug font draws it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/characters/character.h"
#include "core/state/dfont.h"
#include "core/state/heroes.h"
#include "engine/base/globvar.h"
#include "engine/draw/font.h"
#include "engine/draw/osfont.h"

namespace chartuningtest {

// Checks two debugging aids of a character: its personality fields as named variables in a global
// table, and the AI text it draws on screen. readTuning() registers a creature's fields under its
// name, each with a range and a step, and writeTuning() removes them; the character in the hero
// table is left out. The text tests put a logging system font behind the debug font, so position,
// colour and wording can be compared as plain strings. Both parts replace process-wide pointers
// and put them back or clear them before the local objects go away.
TEST(CharacterTuning, ACreatureRegistersItsFourteenVariablesAndAHeroNone) {
  // A table of its own, which makes itself the current one; the process-wide one comes back after.
  struct SRestore {
    // Saved before the table below is built, since building it changes gVarTable. Locals are
    // destroyed in reverse order, so this restore runs last, after the table itself is gone.
    CGlobalVarTable* saved = gVarTable;
    ~SRestore() { gVarTable = saved; }
  } restore;
  CGlobalVarTable table;
  gHeroes = SHeroTable();
  CCharacter hero, grunt;
  snprintf(hero.name, sizeof hero.name, "Hero");
  snprintf(grunt.name, sizeof grunt.name, "Grunt");
  gHeroes.heroes[0] = &hero;
  gHeroes.count = 1;

  hero.readTuning();
  EXPECT_EQ(table.getVariableCount("Hero"), 0);

  grunt.courage = 0.7f;
  grunt.readTuning();
  const std::vector<std::string> expected = {"evasiveness",  "courage",      "marksmanship", "intelligence", "aggression",
                                             "awareness",    "perception",   "speed",        "guardDistance",
                                             "victimHeight", "courageMeter", "postModeFlag", "holdPosFlag",
                                             "canFeedOnMe"};
  std::vector<std::string> names;
  for (int i = 0; i < table.getVariableCount("Grunt"); i++) names.push_back(table.getVariableName("Grunt", i));
  // Compared as an ordered list, so the order of registration is checked as well as the names.
  EXPECT_EQ(names, expected);
  struct {
    const char* name;
    // The rows sample three kinds of field: fractions from 0 to 1 in steps of 0.1, lengths in
    // whole units, and flags that step straight from 0 to 1.
    float min, max, step;
  } ranges[] = {{"courage", 0, 1, 0.1f},       {"speed", 0, 1, 0.1f},       {"guardDistance", 0, 600, 1},
                {"victimHeight", 0, 300, 1},   {"postModeFlag", 0, 1, 1},   {"canFeedOnMe", 0, 1, 1}};
  for (const auto& r : ranges) {
    EXPECT_FLOAT_EQ(table.getMin("Grunt", r.name), r.min) << r.name;
    EXPECT_FLOAT_EQ(table.getMax("Grunt", r.name), r.max) << r.name;
    EXPECT_FLOAT_EQ(table.getStep("Grunt", r.name), r.step) << r.name;
  }
  // The variables are the creature's own fields.
  EXPECT_FLOAT_EQ(table.getValue("Grunt", "courage"), 0.7f);
  // A write through the table lands in the character's own field. A registered character must
  // therefore outlive its variables, or remove them with writeTuning() first.
  table.setValue("Grunt", "guardDistance", 250);
  EXPECT_FLOAT_EQ(grunt.guardDistance, 250);

  grunt.writeTuning();
  EXPECT_EQ(table.getVariableCount("Grunt"), 0);
  // Removing what was never registered changes nothing.
  hero.writeTuning();
  grunt.writeTuning();
  EXPECT_EQ(table.getVariableCount("Grunt"), 0);

  // gHeroes points at a local character, so it is emptied before that character goes out of scope.
  gHeroes = SHeroTable();
}

// A system font behind the debug font that keeps every text it is asked to draw.
class CTextLog : public COSFont {
 public:
  // The log string is borrowed from the fixture, which reads it after drawing.
  explicit CTextLog(std::string* log) : log_(log) {}
  int drawText(const char* text, int x, int y, uint32_t colour, uint32_t) override {
    if (colour == 0xFF000000u) return 0;  // the shadow under each line
    char line[320];
    // One entry per drawn line, as "x,y COLOUR text" with the colour in eight hex digits. Text too
    // long for the buffer is cut short by snprintf.
    snprintf(line, sizeof line, "%d,%d %08X %s\n", x, y, colour, text);
    *log_ += line;
    return 0;
  }
  int textWidth(const char*) override { return 0; }
  int textHeight(const char*) override { return 10; }

 private:
  std::string* log_;
};

class CharacterDebugText : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = gFonts.debug;
    // The line height sets the spacing of the expected rows: 15, 25, 35 and so on.
    font_.lineHeight = 10;
    font_.scale = 1.0f;
    font_.usesSystemFont = 1;
    font_.systemFont = new CTextLog(&log_);
    gFonts.debug = &font_;
    gHeroes = SHeroTable();
    gHeroes.heroes[0] = &hero_;
    gHeroes.count = 1;
    // The grunt stands at the origin, so the hero is sqrt(30*30 + 40*40) = 50 away, the distance
    // the text must show.
    hero_.position = CVector(30, 40, 0);
    snprintf(grunt_.name, sizeof grunt_.name, "Grunt");
    // Shown without decimals, as 75.
    grunt_.hitPoints = 75.4f;
    grunt_.destination = CVector(30, 40, 0);
    grunt_.pathSearch.waypoint = CVector(7, 8, 9);
  }
  void TearDown() override {
    // gFonts.debug points at a member of this fixture and must stop doing so before the fixture is
    // destroyed.
    gFonts.debug = saved_;
    gHeroes = SHeroTable();
  }
  CFont font_;
  CFont* saved_ = nullptr;
  std::string log_;
  CCharacter hero_, grunt_;
};

TEST_F(CharacterDebugText, WithoutAVictimTheVictimLinesAreDashesAndNoTimerShows) {
  grunt_.getDebugText(nullptr);
  EXPECT_EQ(log_,
            "5,15 FFFFFF00 Name: Grunt\n"
            "5,25 FFFFFF00 Health: 75\n"
            "5,35 FF808000 Victim: ----\n"
            "5,45 FF808000 Victim Health: ----\n"
            "5,55 FF808000 Victim Status: ----\n"
            "5,65 FFFFFF00 Distance to Hero: 50\n"
            "5,125 FFFFFF00 Location: 0, 0, 0  \n"
            "5,135 FF808000 Dest: 30, 40, 0\n"
            "5,145 FFFFFF00 Inter Dest: 7, 8, 9\n"
            "5,155 FF808000 Victim: 30, 40, 0\n"
            "5,175 FF800000 Goal: None\n");
}

// Optional lines push the later ones down. The distance to the victim moves Location from 125 to
// 135, and the jump destination adds another row, so the goal moves from 175 to 195.
TEST_F(CharacterDebugText, AVictimAJumpAndTheRunningTimers) {
  snprintf(hero_.name, sizeof hero_.name, "Hero");
  hero_.hitPoints = 60;
  grunt_.victim = &hero_;
  grunt_.victimStatus = 2;
  grunt_.victimDistance = 12.4f;
  // One unit away from the hero's position, so that Dest and the victim's place print different
  // numbers and cannot be mistaken for each other.
  grunt_.destination = CVector(31, 40, 0);
  grunt_.pathSearch.linkFlags = kPathSpecialLink;
  grunt_.pathSearch.linkTarget = CVector(1, 2, 3);
  grunt_.goal = kGoalComeToAssistance;
  grunt_.aiTimers[kSearchAreaTimer] = 2.5f;
  grunt_.aiTimers[kStandRegularTimer] = 1.25f;
  // A negative timer must give no line. The whole log is compared, so an extra row for it would
  // fail the test.
  grunt_.aiTimers[kSpeakTimer] = -1.0f;
  grunt_.getDebugText(nullptr);
  EXPECT_EQ(log_,
            "5,15 FFFFFF00 Name: Grunt\n"
            "5,25 FFFFFF00 Health: 75\n"
            "5,35 FFFFFF00 Victim: Hero\n"
            "5,45 FFFFFF00 Victim Health: 60\n"
            "5,55 FFFFFF00 Victim Status: Just lost\n"
            "5,65 FFFFFF00 Distance to Hero: 50\n"
            "5,75 FF808000 Distance to current Victim: 12\n"
            "5,135 FFFFFF00 Location: 0, 0, 0  \n"
            "5,145 FF808000 Dest: 31, 40, 0\n"
            "5,155 FFFFFF00 Inter Dest: 7, 8, 9\n"
            "5,165 FFFFFF00 Jump Dest: 1, 2, 3\n"
            "5,175 FF008080 Victim: 30, 40, 0\n"
            "5,195 FF000080 Goal: Come to Assistance\n"
            "5,225 FF800080 Search Area timer: 2.50 \n"
            "5,235 FFFFFF00 Stand regualr timer: 1.25 \n");
}

// The two bare numbers have no label and are printed as they are. No victim is set, so the goal
// row stays at y 175 in each case.
TEST_F(CharacterDebugText, GoalLabelsAndColours) {
  const struct {
    int32_t goal;
    const char* line;
  } cases[] = {
      {kGoalAttack, "5,175 FF800000 Goal: Attack\n"},
      {kGoalPatrol, "5,175 FF008000 Goal: Patrol\n"},
      {kGoalActivateAlarm, "5,175 FF008000 Goal: Going to activate alarm\n"},
      {kGoalPickupWeapon, "5,175 FF00FF00 Goal: Pickup Weapon\n"},
      {kGoalUnEvading, "5,175 FFFFFF00 Goal: UnEvading\n"},
      {kGoalTakeCover, "5,175 FF808000 Goal: Take Cover!\n"},
      {kGoalBetterVantage, "5,175 FF808000 Goal: Finding better vantage point!\n"},
      {25, "5,175 FF808000 Goal: 25\n"},
      {29, "5,175 FF808000 Goal: 29\n"},
  };
  for (const auto& c : cases) {
    // getDebugText() appends to the log, so an earlier case's goal line would otherwise still be
    // found.
    log_.clear();
    grunt_.goal = c.goal;
    grunt_.getDebugText(nullptr);
    EXPECT_NE(log_.find(c.line), std::string::npos) << c.goal << "\n" << log_;
  }
}

}  // namespace chartuningtest
