// The action and condition languages and rule lists, as tables of texts and what they lead to:
// the list's state after an action text runs, and a condition's value or error.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "actorfixture.h"
#include "core/game/mission.h"
#include "core/characters/character.h"
#include "core/state/eventlist.h"
#include "core/state/heroes.h"
#include "core/state/rulelist.h"
#include "core/state/services.h"

namespace {

// A character whose life state the test sets; it notes the status it was asked under.
class CFakeCharacter : public CCharacter {
 public:
  // Returns the value the test stored, and records createStatus at the moment of the call, so a
  // test can tell what status the caller had put in place while asking.
  int getLifeState() const override {
    askedStatus = createStatus;
    return lifeState;
  }
  // Mutable because getLifeState() is const and still has to write it. It holds the status of the
  // latest call only.
  mutable int32_t askedStatus = 0;
};

// The name goes in before addActor(), so the mission can find the character by it. The tests never
// delete the result: they leave it to gMission.freeMemory().
CFakeCharacter* addCharacter(const char* name, int lifeState, bool inWorld) {
  auto* c = new CFakeCharacter;
  snprintf(c->name, sizeof c->name, "%s", name);
  c->lifeState = lifeState;
  gMission.addActor(c);
  // Set after addActor(), so the status the test asked for is the one that stands.
  c->createStatus = inWorld ? CREATE_ACTIVE : CREATE_OUT_OF_WORLD;
  return c;
}

// The list's state in short: persistent events, game flags, raised events, timers, counters.
std::string summary() {
  // The kinds come out in a fixed order, whatever order the commands ran in, so an expected text
  // has to follow it: "flagOn(x); setGameFlag..." style mixes still read P, G, E, T, R, C. Names
  // appear as the list stores them: flags and events in upper case, timers and counters as
  // written.
  const CEventList& l = gEventList;
  std::string s;
  auto add = [&](const char* kind, const char* name) { s += std::string(s.empty() ? "" : " ") + kind + name; };
  for (int i = 0; i < l.persistentEventCount; i++) add("P:", l.persistentEvents[i]);
  for (int i = 0; i < l.gameFlagCount; i++) add("G:", l.gameFlags[i]);
  for (int i = 0; i < l.eventCount; i++) add("E:", l.events[i]);
  for (int i = 0; i < l.timerCount; i++) add("T:", l.timerNames[i]);
  for (int i = 0; i < l.realTimerCount; i++) add("R:", l.realTimerNames[i]);
  // The value is joined to the name, as in "C:hp=42". The temporary string lives until add()
  // returns, so its c_str() is valid for the call.
  for (int i = 0; i < l.counterCount; i++) add("C:", (std::string(l.counterNames[i]) + "=" + std::to_string(l.counterValues[i])).c_str());
  return s;
}

// Gives each test the same small world: two living characters, hero01 and guard01, and crate01, an
// actor that is no character and so serves the type errors. The event list, the mission and the
// hero table are globals, so they are set up and put back around every test.
class EventText : public ::testing::Test {
 protected:
  void SetUp() override {
    gEventList = CEventList();
    // Empties the mission first, so that actors left by an earlier test cannot answer to the names
    // added here.
    gMission.freeMemory();
    hero = addCharacter("hero01", 0, true);
    // The fraction shows how health becomes a counter: 42.9 is cut to 42, where rounding would
    // give 43.
    hero->hitPoints = 42.9f;
    guard = addCharacter("guard01", 0, true);
    crate = new actortest::CTestActor;
    snprintf(crate->name, sizeof crate->name, "%s", "crate01");
    gMission.addActor(crate);
    // Copied before the table is changed below, for TearDown() to put back.
    savedHeroes = gHeroes;
    gHeroes.count = 1;
    // The first hero is the one "$" stands for in the texts, so getCharacterHealth($, hp) reads
    // the same 42 as hero01.
    gHeroes.heroes[0] = hero;
  }
  void TearDown() override {
    // The hero table goes back before the mission is emptied, so it does not go on pointing at
    // this test's hero.
    gHeroes = savedHeroes;
    gEventList = CEventList();
    gMission.freeMemory();
  }
  CFakeCharacter* hero = nullptr;
  CFakeCharacter* guard = nullptr;
  actortest::CTestActor* crate = nullptr;
  SHeroTable savedHeroes;
};

// The two sides of the name limit: 31 characters fit, 32 are one too many.
const std::string k31(31, 'f'), k32(32, 'f');

TEST_F(EventText, ActionTextsAndWhatTheyLeave) {
  struct SCase {
    std::string text;
    const char* error;  // what the check reports (the first failing command); null: sound
    const char* state;  // after running it
  };
  // Some rows pin down less obvious behaviour. "flagOn(a) now" reports an error yet leaves P:A, as
  // the command has run before the extra text is noticed. setCounter without a value removes the
  // counter, so abcd goes from 5 to gone. incCounter and decCounter need a blank before the
  // closing parenthesis; a missing counter counts from 0, so decCounter( m ) gives -1, and at
  // either end of the int range the value stays put instead of wrapping.
  const SCase cases[] = {
      {"none", nullptr, ""},
      {"", nullptr, ""},
      {";; ;", nullptr, ""},
      {".flagOn(a)", nullptr, "P:A"},
      {"FLAGON( a ) ; .gameFlagOn(b)", nullptr, "P:A G:B"},
      {"flagOnX(a)", "Unknown meta-function starting at flagOnX(a)", ""},
      {"flagOn", nullptr, "E:FLAGON"},
      {"doorOpened; door-2_b", nullptr, "E:DOOROPENED E:DOOR-2_B"},
      {"flagOn(a) now", "Extra characters found", "P:A"},
      {"flagOn(a; b)", "Can't find closing parenthesis", ""},  // ";" is never protected: "b)" is no name
      {"flagOn a", "Event name flagOn a is not valid", ""},
      {"door!", "Event name door! is not valid", ""},
      {"flagOn(" + k31 + ")", nullptr, "P:FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"},
      {"flagOn(" + k32 + ")", "Argument too long", ""},
      {"flagOn a(b)", "No opening parenthesis", ""},
      {"setCounter(abc)", "Error parsing setCounter arguments", ""},
      {"setCounter(abcd, 5); setCounter(abcd)", nullptr, ""},
      {"setCounter(abcd,-3)", nullptr, "C:abcd=-3"},
      {"setCounter(abcd, x)", "Error parsing setCounter value argument", ""},
      {"setCounter(abcd, 0x10)", "Error parsing setCounter arguments", ""},
      {"setCounter(abcd, 99999999999)", "Error parsing setCounter value argument", ""},
      {"incCounter(n)", "Error parsing incCounter arguments", ""},
      {"incCounter( n ); incCounter( n ); decCounter( m )", nullptr, "C:n=2 C:m=-1"},
      {"setCounter(most, 2147483647); incCounter(most )", nullptr, "C:most=2147483647"},
      {"setCounter(least, -2147483648); decCounter(least )", nullptr, "C:least=-2147483648"},
      {"setTimer(clock, 5); setRealTimer(wall, 2.5)", nullptr, "T:clock R:wall"},
      {"setTimer(clock, -1)", "Invalid timer duration", ""},
      {"setTimer(clock, inf)", "Error parsing setTimer command parms", ""},
      {"setRealTimer(clock, nan)", "Error parsing setRealTimer command parms", ""},
      {"getCharacterHealth(hero01, hp)", nullptr, "C:hp=42"},
      {"getCharacterHealth($, hp)", nullptr, "C:hp=42"},
      {"getCharacterHealth(@nobody, hp)", nullptr, ""},
      {"getCharacterHealth(ghost, hp)", "Actor \"ghost\" does not exist.", ""},
      {"getCharacterHealth(crate01, hp)",
       "Actor \"crate01\" is of type CTestProp, this command requires an actor of type CCharacter.", ""},
      {"setDoorState(door01, open)", "Actor \"door01\" does not exist.", ""},
      {"playSfx(boom.wav", "Can't find matching ) in playSfx command", ""},
      {"flagOn(" + std::string(600, 'x') + ")", "Command too long", ""},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh list per case, so that each expected state is the work of its own text alone.
    gEventList = CEventList();
    const char* error = gEventList.checkActionSyntax(c.text.c_str());
    EXPECT_EQ(summary(), "") << "the check changed the list";
    // The check must leave parse-only mode again, since the same text is run for real further
    // down.
    EXPECT_EQ(gEventParse.parseOnly, 0);
    if (c.error && *c.error) {
      ASSERT_NE(error, nullptr);
      EXPECT_STREQ(error, c.error);
    } else if (!c.error) {
      EXPECT_EQ(error, nullptr) << error;
    }
    // The result is 1 even for texts with failing commands, so only the state and the reported
    // error tell a failure.
    EXPECT_EQ(gEventList.execute(c.text.c_str()), 1);
    EXPECT_EQ(summary(), c.state);
  }
}

TEST_F(EventText, NamesThatDoNotFitFailWithTheirOwnText) {
  // One row per kind of name, each with a name of 32 characters. The wording differs by command,
  // so the whole message is compared.
  const std::pair<std::string, std::string> cases[] = {
      {k32, "Event name " + k32 + " is too long"},
      {"setCounter(" + k32 + ", 1)", "name \"" + k32 + "\" is too long, (max 31 chars)"},
      {"incCounter(" + k32 + ")", "name \"" + k32 + "\" is too long, (max 31 chars)"},
      {"setTimer(" + k32 + ", 1)", "Timer name \"" + k32 + "\" is too long, (max 31 chars)"},
      {"setRealTimer(" + k32 + ", 1)", "RealTimer name \"" + k32 + "\" is too long, (max 31 chars)"},
      {"getCharacterHealth(hero01, " + k32 + ")", "name \"" + k32 + "\" is too long, (max 31 chars)"},
  };
  for (const auto& [text, error] : cases) {
    const char* found = gEventList.checkActionSyntax(text.c_str());
    // Has to stop the test on null, because the next line builds a std::string from the pointer.
    ASSERT_NE(found, nullptr) << text;
    EXPECT_EQ(std::string(found), error);
    gEventList.execute(text.c_str());
    // The list is not reset between rows: every one of them must fail without storing anything, so
    // it stays empty throughout.
    EXPECT_EQ(summary(), "") << text;
  }
  // A failing command is logged and the next one still runs.
  testing::internal::CaptureStdout();
  gEventList.execute("bogus(1); flagOn(after)");
  const std::string log = testing::internal::GetCapturedStdout();
  // Searched for rather than compared whole, so other output in the log does not matter.
  EXPECT_NE(log.find("EVENT: **WARNING** Error: Unknown meta-function starting at bogus(1)\n"), std::string::npos) << log;
  EXPECT_EQ(summary(), "P:AFTER");
}

TEST_F(EventText, ConditionTextsAndTheirValues) {
  // With b never set, the names in the table stand for a = 1, b = 0 and c = 1.
  gEventList.setPersistentEvent("a", 1);
  gEventList.setGameFlag("c", 1);
  gEventList.setCounter("visits", 2);
  guard->position = CVector(0, 0, 0);
  guard->orientation = CEulerAngles{0, 0, 0};
  // Position and orientation were written directly, so the matrix is brought up to date before the
  // facing conditions are asked.
  guard->updateMatrix();
  crate->position = CVector(0, 3, 5);  // straight ahead (height does not count)
  // Seen from the guard this is about 11 degrees off straight ahead (1 across, 5 forward): outside
  // an angle of 0, but inside the one used when none is given.
  hero->position = CVector(1, 0, 5);   // a little to the right
  const SCoreServices savedLinks = gCoreServices;
  // Mixed case on purpose: "hall*" and "H?LL_*TH" must both match it, "*south" must not.
  gCoreServices.currentRoomName = [] { return "Hall_North"; };
  // Matches "world\demo.bst" in the table, so folder, extension and case are left out of the
  // comparison.
  gCoreServices.currentSetName = [] { return "DEMO"; };
  struct SCase {
    const char* text;
    int value;
    const char* error;
  };
  // "a | c & b" is (1 | 1) & 0 = 0; a tighter "&" would give 1. "!" takes only the next term, so
  // "! a & b" is 0 while "!(a & b)" is 1. In cmp the operator needs blanks around it, a missing
  // counter reads as 0 (-3 < 0 holds), and "12abc" counts as 12. The range from hero01 to { 1, 0,
  // 9 } is 4, beyond 3.5.
  const SCase cases[] = {
      {"a | b & c", 1, nullptr},
      {"a | c & b", 0, nullptr},  // (a | c) & b: equal precedence from the left
      {"c | a & b", 0, nullptr},
      {"a & b | c", 1, nullptr},
      {"a&&c", 1, nullptr},
      {"b || c", 1, nullptr},
      {"!!a", 1, nullptr},
      {"! a & b", 0, nullptr},
      {"!(a & b)", 1, nullptr},
      {".a", 1, nullptr},
      {"true", 1, nullptr},
      {"a & TRUE", 1, nullptr},
      {"none", 0, nullptr},
      {"none | a", 1, nullptr},  // an ordinary name inside an expression
      {"cmp(visits == 2)", 1, nullptr},
      {"cmp( visits != 2 ) | cmp(visits >= 3)", 0, nullptr},
      {"cmp(visits==2)", 0, "Error parsing cmp parameters."},
      {"cmp(visits =< 2)", 0, "Invalid relational operator in cmp statement"},
      {"cmp(12abc > 11)", 1, nullptr},
      {"cmp(-3 < missing)", 1, nullptr},
      {"cmp(99999999999 > 1)", 0, "Number 99999999999 is out of range in cmp statement"},
      {"exists(ghost)", 0, nullptr},
      {"exists(crate01) & exists($)", 1, nullptr},
      {"exists(@nobody)", 0, nullptr},
      {"isOfType(guard01, CCharacter) & !isOfType(crate01, CCharacter)", 1, nullptr},
      {"isFacing(guard01, crate01, 0)", 1, nullptr},
      {"isFacing(guard01, hero01, 0)", 0, nullptr},
      {"isFacing(guard01, hero01)", 1, nullptr},
      {"isFacing(guard01, hero01, 181)", 0, "isFacing() angle must be in range 0..180."},
      {"isInRange({0, 0, 0}, crate01, 6)", 1, nullptr},
      {"isInRange(hero01, { 1, 0, 9 }, 3.5)", 0, nullptr},
      {"isInRange(@nobody, crate01, 100)", 0, nullptr},
      {"isInSunlight(hero01)", 0, nullptr},
      {"isInSunlight(ghost)", 0, "Actor \"ghost\" does not exist."},
      {"hasWeapons(hero01) | isTalking(hero01) | isVictim(hero01)", 0, nullptr},
      {"reachedDest($)", 1, nullptr},
      {"isNudityEnabled( ) & !isVcrPlaying()", 1, nullptr},  // the game's condition switch starts on
      {"isVcrPlaying(x)", 0, "Error parsing isVcrPlaying()"},
      {"randBool(1) & !randBool(0)", 1, nullptr},
      {"testActorBool(crate01, open)", 0, "open is not a valid boolean actor variable name"},
      {"isDead(ghost)", 0, "Actor \"ghost\" does not exist."},
      {"isDead(hero01, asleep)", 0, "Invalid isDead type"},
      {"isDead(hero01 x", 0, "Error parsing isDead parameters - missing closing paren."},
      {"noSuchThing(1)", 0, "Invalid meta-function"},
      {"12abc", 0, nullptr},
      {"a)", 0, "Syntax error"},
      {"(a", 0, "Matching ')' is missing"},
      {"a &", 0, "Unexpected end of string"},
      {"a + c", 0, "Syntax error"},
      {"isCurrentRoom(hall*) & isCurrentRoom(H?LL_*TH) & !isCurrentRoom(*south)", 1, nullptr},
      {"isCurrentSet(world\\demo.bst) & !isCurrentSet(demo2)", 1, nullptr},
      {"!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!a", 0, "Condition nested too deeply"},
      {"fffffffffffffffffffffffffffffffff", 0, "name \"fffffffffffffffffffffffffffffffff\" is too long, (max 31 chars)"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(gEventList.evaluateCondition(c.text), c.value);
    // A condition in error evaluates to 0, just like one that is false; the check is what tells
    // the two apart.
    const char* error = gEventList.checkConditionSyntax(c.text);
    if (c.error) {
      ASSERT_NE(error, nullptr);
      EXPECT_STREQ(error, c.error);
    } else {
      EXPECT_EQ(error, nullptr) << error;
    }
  }
  gCoreServices = savedLinks;
  // Evaluating this condition ends the program. The death test runs it in a child process, so the
  // test itself goes on.
  EXPECT_DEATH(gEventList.evaluateCondition("isLightOn()"), "isLightOn - This code was whacked");
}

TEST_F(EventText, IsDeadOverEveryKindAndState) {
  // Life states here are 0 alive, 1 dying and 2 dead. This one is dead and also out of the world.
  CFakeCharacter* out = addCharacter("outside", 2, false);
  CFakeCharacter* dying = addCharacter("dying01", 1, true);
  CFakeCharacter* dead = addCharacter("dead01", 2, true);
  struct SCase {
    const char* kind;
    // The expected value for each subject: a variable with no actor, the character out of the
    // world, then the three inside it.
    int unbound, out, alive, dying, dead;
  };
  // An empty kind means the form without a second argument, which acts as "dead". The unbound
  // variable satisfies only the kinds that accept a missing actor, deadOrNonExist and notAlive.
  // existsAndNotAlive is 0 for the outsider although it is dead, because it is not in the world.
  const SCase cases[] = {
      {"deadOrNonExist", 1, 1, 0, 0, 1}, {"dead", 0, 1, 0, 0, 1},     {"", 0, 1, 0, 0, 1},
      {"dying", 0, 0, 0, 1, 0},          {"notAlive", 1, 1, 0, 1, 1}, {"existsAndNotAlive", 0, 0, 0, 1, 1},
      {"NOTALIVE", 1, 1, 0, 1, 1},
  };
  for (const SCase& c : cases) {
    const std::pair<const char*, int> who[] = {
        {"@nobody", c.unbound}, {"outside", c.out}, {"guard01", c.alive}, {"dying01", c.dying}, {"dead01", c.dead}};
    for (const auto& [name, expected] : who) {
      char text[128];
      if (*c.kind)
        snprintf(text, sizeof text, "isDead( %s , %s )", name, c.kind);
      else
        snprintf(text, sizeof text, "isDead(%s)", name);
      EXPECT_EQ(gEventList.evaluateCondition(text), expected) << text;
      // An unbound variable is no error, unlike an unknown actor name such as ghost.
      EXPECT_EQ(gEventList.checkConditionSyntax(text), nullptr) << text;
    }
  }
  // The life state of a character out of the world is asked as if it were in it, then put back.
  EXPECT_EQ(out->askedStatus, CREATE_ACTIVE);
  EXPECT_EQ(out->createStatus, CREATE_OUT_OF_WORLD);
  (void)dying;
  (void)dead;
}

TEST_F(EventText, IsVictimAsksWhomALivingHunterHunts) {
  EXPECT_EQ(gEventList.evaluateCondition("isVictim(hero01)"), 0);
  guard->victim = hero;
  EXPECT_EQ(gEventList.evaluateCondition("isVictim(hero01)"), 1);
  // The relation runs one way: the guard hunts the hero and is nobody's victim.
  EXPECT_EQ(gEventList.evaluateCondition("isVictim(guard01)"), 0);
  guard->lifeState = 1;  // a dying hunter hunts no more
  EXPECT_EQ(gEventList.evaluateCondition("isVictim(hero01)"), 0);
}

TEST_F(EventText, RuleListsFireTheFirstRuleThatHolds) {
  gEventList.setPersistentEvent("ready", 1);
  struct SCase {
    std::vector<std::pair<const char*, const char*>> rules;
    int fired;
    const char* state;
  };
  // "none" as a whole condition does not hold, nor does an empty one. The first rule that holds
  // ends the search, so "second" stays unset after "ready". A broken condition is passed over and
  // the next rule gets its turn; there x is a missing counter, so x == 0 holds. A rule whose
  // action partly fails still counts as fired.
  const SCase cases[] = {
      {{}, 0, "P:READY"},
      {{{"none", "flagOn(first)"}, {"TRUE", "flagOn(second)"}}, 1, "P:READY P:SECOND"},
      {{{"ready", "flagOn(first)"}, {"true", "flagOn(second)"}}, 1, "P:READY P:FIRST"},
      {{{"(ready", "flagOn(first)"}, {"ready & cmp(x == 0)", "flagOn(second)"}}, 1, "P:READY P:SECOND"},
      {{{"", "flagOn(first)"}, {"missing", "flagOn(second)"}}, 0, "P:READY"},
      {{{"ready", "bogus(1); flagOn(after)"}}, 1, "P:READY P:AFTER"},
  };
  for (const SCase& c : cases) {
    // Only the flags the rules may set are cleared, as "ready" must last through all the cases.
    gEventList.setPersistentEvent("first", 0);
    gEventList.setPersistentEvent("second", 0);
    gEventList.setPersistentEvent("after", 0);
    CRuleList list;
    // Inserting at ruleCount appends, which keeps the rules in the order of the table.
    for (const auto& [condition, action] : c.rules) list.insert(list.ruleCount, condition, action);
    testing::internal::CaptureStdout();
    EXPECT_EQ(list.fire(), c.fired);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(summary(), c.state);
    // The size test comes first because the first case has no rules to look at.
    if (c.rules.size() && !strcmp(c.rules[0].first, "(ready")) {
      EXPECT_NE(log.find("Matching ')' is missing\n"), std::string::npos) << log;
    }
  }
  // Inserting shifts later rules up and removing closes the gap: b, then a b, then a b c, and
  // without index 1 a c.
  CRuleList list;
  list.insert(0, "b", "two");
  list.insert(0, "a", "one");
  list.insert(2, "c", "three");
  list.remove(1);
  EXPECT_STREQ(list.conditions[1], "c");
  EXPECT_STREQ(list.actions[0], "one");
  // With two rules, insert accepts 0 to 2, the last meaning append, and remove accepts 0 to 1.
  EXPECT_DEATH(list.insert(3, "x", "y"), "CRuleList::insert - invalid index");
  EXPECT_DEATH(list.remove(2), "CRuleList::remove - invalid index");
  // Three more bring the list from two rules to five, its limit, so the next insert is fatal even
  // at a valid index.
  list.insert(0, "x", "y");
  list.insert(0, "x", "y");
  list.insert(0, "x", "y");
  EXPECT_DEATH(list.insert(0, "x", "y"), "CRuleList::insert - list full");
}

}  // namespace
