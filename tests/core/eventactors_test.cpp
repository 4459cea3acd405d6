// The action commands on actors and characters, as tables of texts and what each leads to in
// normal mode and while only checking: the error it reports, and the calls it made on a small
// world of probe actors that note what is done to them. The props, the lists of the mission and
// the set, and the carry hands are then looked at in their own state.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "actorfixture.h"
#include "core/actors/alarm.h"
#include "core/actors/door.h"
#include "core/actors/lever.h"
#include "core/characters/mainchar.h"
#include "core/game/game.h"
#include "core/game/mission.h"
#include "core/characters/character.h"
#include "core/state/damage.h"
#include "core/state/eventlist.h"
#include "core/state/heroes.h"
#include "core/world/orvexset.h"
#include "core/world/portalset.h"

namespace eventactorstest {

// The shared log of the probes. build() empties it last and run() empties it first, so set-up work
// doesn't show up in a case's result.
std::vector<std::string> gCalls;

// Always passes three numbers; a format with fewer conversions ignores the rest, which is why
// callers fill up with zeros. Text past 95 characters is cut.
std::string format(const char* f, double a, double b, double c) {
  char text[96];
  snprintf(text, sizeof text, f, a, b, c);
  return text;
}

// A null position or orientation leaves its part out, so the text shows which of the two the
// command passed. The angles follow the slash as pitch, heading, bank: "place:crate01 1,2,3
// /0.5,0.75,0.25".
std::string placement(const char* name, const CVector* p, const CEulerAngles* o) {
  std::string s = std::string("place:") + name;
  if (p) s += format(" %g,%g,%g", p->x, p->y, p->z);
  if (o) s += format(" /%g,%g,%g", o->pitch, o->heading, o->bank);
  return s;
}

// A character that notes its damage, death, drops, moves and set-ups.
class CProbe : public CCharacter {
 public:
  // The prefixes "damage:" here and "hurt:" in takeDamage() tell apart the two ways a command can
  // deliver damage. Neither calls the base class, so the damage is noted but not applied.
  void onDamage(SDamage* d) override {
    gCalls.push_back(std::string("damage:") + name + format(" %g %g", damageTypeCode(d->damageType), d->amount, 0));
  }
  void takeDamage(EDamageType type, float amount) override {
    gCalls.push_back(std::string("hurt:") + name + format(" %g %g", damageTypeCode(type), amount, 0));
  }
  // A null direction is written as "none", which keeps it distinct from a zero vector. The spread
  // has four decimals because it arrives in radians.
  void kill(EDamageType type, const CVector* d, float spread) override {
    std::string s = std::string("kill:") + name + " " + std::to_string(damageTypeCode(type));
    s += d ? format(" %g,%g,%g", d->x, d->y, d->z) : std::string(" none");
    gCalls.push_back(s + format(" %.4f", spread, 0, 0));
  }
  // Only notes the call and leaves the hand as it was, so what the hand carries is still there for
  // a test to look at afterwards.
  void dropCarried(int hand, const CVector* velocity) override {
    gCalls.push_back(std::string("drop:") + name + " " + std::to_string(hand) + (velocity ? " moving" : ""));
  }
  // Unlike the damage calls, a move is passed on to the base class after it is noted, so the
  // character really is placed there.
  void setLocation(const CVector* p, const CEulerAngles* o) override {
    gCalls.push_back(placement(name, p, o));
    CCharacter::setLocation(p, o);
  }
  // Reports success without doing the base class's set-up. A command that sets an actor up again
  // can thus run on a probe that has no model behind it.
  bool setup(char*, CStrList*) override {
    gCalls.push_back(std::string("setup:") + name);
    return true;
  }
};

// A prop that notes the same.
class CProbeProp : public actortest::CTestActor {
 public:
  // Error messages call this prop CTestProp, a type name it takes from CTestActor. It is no
  // CCharacter, so the tables use it as the wrong kind of actor.
  void onDamage(SDamage* d) override {
    gCalls.push_back(std::string("damage:") + name + format(" %g %g", damageTypeCode(d->damageType), d->amount, 0));
  }
  void setLocation(const CVector* p, const CEulerAngles* o) override {
    gCalls.push_back(placement(name, p, o));
    COrvexActor::setLocation(p, o);
  }
  bool setup(char*, CStrList*) override {
    gCalls.push_back(std::string("setup:") + name);
    return true;
  }
};

// A row with only a text means accepted in both modes with no calls. If checkError is null, the
// check must give the same result as error; an empty checkError means the check must pass although
// the run fails.
struct SCase {
  std::string text;
  // These pointers own nothing, so they must outlive the table. Literals do, and so does kTooLong,
  // which is a constant of the whole program rather than a temporary string.
  const char* error = nullptr;        // null: accepted
  const char* effect = nullptr;       // the calls in normal mode; null: none
  const char* checkError = nullptr;   // while only checking, when it differs ("*": any error)
};

// Makes an actor and hands it to gMission; the tests do not delete it themselves. The position is
// written directly instead of through setLocation(), so adding an actor logs no move.
template <class Actor>
Actor* add(const char* name, const CVector& position = CVector(0, 0, 0)) {
  auto* a = new Actor;
  snprintf(a->name, sizeof a->name, "%s", name);
  a->position = position;
  gMission.addActor(a);
  return a;
}

class EventActors : public ::testing::Test {
 protected:
  void SetUp() override {
    savedHeroes = gHeroes;
    build();
  }
  void TearDown() override {
    // The old table comes back before the mission is freed, so gHeroes no longer points at this
    // test's hero by then.
    gHeroes = savedHeroes;
    gEventList = CEventList();
    gMission.freeMemory();
    // A mode left at checking would make the commands of the next test do nothing.
    gEventParse.parseOnly = 0;
    gOrvexSet.objectiveCount = 0;
    gGame.debugActor = nullptr;
    gGame.overlayPage = 0;
  }

  // The same small world before every case: a hero with two hands (the second without a bone),
  // a crate and a marker in another location, a door, an alarm and a lever.
  void build() {
    // Runs once in SetUp() and twice for each row of a table, so it must first clear what the last
    // world left. Every actor pointer of the fixture is assigned anew here, and a copy kept from
    // before goes stale.
    gEventList = CEventList();
    gMission.freeMemory();
    gOrvexSet.objectiveCount = 0;
    hero = add<CProbe>("hero01", CVector(1, 0, 1));
    // The count has to match the length of the array below, since hand indexes are checked against
    // it.
    hero->numCarryHands = 2;
    hero->carryHands = new SCarryHand[2];
    snprintf(hero->carryHands[0].slotName, 32, "%s", "HAND_RIGHT");
    // Only the first hand gets a bone. The second keeps the default, which is what makes
    // dropItem(hero01, 1) answer that there is no such hand.
    hero->carryHands[0].bone = 4;
    snprintf(hero->carryHands[1].slotName, 32, "%s", "HAND_LEFT");
    crate = add<CProbeProp>("crate01", CVector(4, 5, 6));
    // Three different angles, so an expected text shows which were kept and which were replaced. A
    // warp with a heading of 0.75 must give 0.5,0.75,0.25.
    crate->orientation = CEulerAngles{0.5f, 1.5f, 0.25f};
    marker = add<CProbeProp>("marker01", CVector(7, 8, 9));
    marker->orientation = CEulerAngles{0, 2, 0};
    // The other actors keep the default location number. Warping to or from the marker therefore
    // changes it, and that is what brings about the "setup:" call.
    marker->locationTag = 3;
    door = add<CDoor>("door01");
    alarm = add<CAlarm>("alarm01");
    lever = add<CLever>("lever01");
    gHeroes = SHeroTable();
    // The entry at index 0 is the hero that "$" and killHero refer to.
    gHeroes.count = 1;
    gHeroes.heroes[0] = hero;
    gCalls.clear();
  }

  // Runs a text in the given mode and returns the error, empty on success, with the noted calls
  // joined by "; ". The error text is read only on failure, so one left from an earlier command
  // can't slip in.
  static std::pair<std::string, std::string> run(const std::string& text, int parseOnly) {
    gCalls.clear();
    gEventParse.parseOnly = parseOnly;
    const int ok = gEventList.executeCommand(text.c_str());
    gEventParse.parseOnly = 0;
    std::string calls;
    for (const std::string& c : gCalls) calls += (calls.empty() ? "" : "; ") + c;
    return {ok ? "" : gEventParse.errorText, calls};
  }

  // Every case in a fresh world, run and then only checked; a check never calls anything.
  void check(const std::vector<SCase>& cases) {
    // The world is built again between the two modes, because the normal run may have moved or
    // changed the actors that the check looks up.
    for (const SCase& c : cases) {
      SCOPED_TRACE(c.text);
      build();
      auto normal = run(c.text, 0);
      EXPECT_EQ(normal.first, c.error ? c.error : "");
      EXPECT_EQ(normal.second, c.effect ? c.effect : "");
      build();
      auto checked = run(c.text, 1);
      const char* wanted = c.checkError ? c.checkError : c.error;
      // "*" asks for some error without fixing its words, for messages that come from parsing a
      // condition and not from the command itself.
      if (wanted && !strcmp(wanted, "*"))
        EXPECT_NE(checked.first, "");
      else
        EXPECT_EQ(checked.first, wanted ? wanted : "");
      EXPECT_EQ(checked.second, "");
    }
  }

  CProbe* hero = nullptr;
  CProbeProp* crate = nullptr;
  CProbeProp* marker = nullptr;
  CDoor* door = nullptr;
  CAlarm* alarm = nullptr;
  CLever* lever = nullptr;
  SHeroTable savedHeroes;
};

// One character more than the 31 that a name may have.
const std::string kLongName(32, 'n');
const std::string kTooLong = "name \"" + kLongName + "\" is too long, (max 31 chars)";

TEST_F(EventActors, WarpTo) {
  // The six-number form gives its angles as pitch, bank, heading: 0.1,0.2,0.3 is noted as
  // /0.1,0.3,0.2. When the location number changes, the set-up comes before the move. An unset
  // variable as either actor is accepted and does nothing.
  check({
      // Three numbers keep the orientation, four change the heading, six all three angles.
      {"warpTo(crate01, 1, 2, 3)", nullptr, "place:crate01 1,2,3"},
      {"warpTo(crate01, 1,2,3,0.75)", nullptr, "place:crate01 1,2,3 /0.5,0.75,0.25"},
      {"warpTo(crate01, 1,2,3,0.1,0.2,0.3)", nullptr, "place:crate01 1,2,3 /0.1,0.3,0.2"},
      // An actor brings its location number along; a new number sets the actor up again.
      {"warpTo(crate01, marker01)", nullptr, "setup:crate01; place:crate01 7,8,9 /0,2,0"},
      {"warpTo($, marker01)", nullptr, "setup:hero01; place:hero01 7,8,9 /0,2,0"},
      {"warpTo($, crate01)", nullptr, "place:hero01 4,5,6 /0.5,1.5,0.25"},
      {"warpTo(marker01, crate01)", nullptr, "setup:marker01; place:marker01 4,5,6 /0.5,1.5,0.25"},
      // The ignore flag keeps the place: only the location number changes.
      {"warpTo(crate01, marker01, 1)", nullptr, "setup:crate01"},
      {"warpTo(crate01, 1,2,3, 0.75, 1)", nullptr, ""},
      {"warpTo(crate01, 1,2,3, 0.75, 0)", nullptr, "place:crate01 1,2,3 /0.5,0.75,0.25"},
      {"warpTo(@unset, 1, 2, 3)", nullptr},
      {"warpTo(crate01, @unset)", nullptr},
      {"warpTo(crate01, ghost)", "Actor \"ghost\" does not exist."},
      {"warpTo(crate01, " + kLongName + ")", kTooLong.c_str()},
      {"warpTo(ab)", "Error parsing warpTo command parms"},
      {"warpTo(crate01, 1,2,3x)", "Error parsing warpTo command parms"},
      {"warpTo(crate01, 1,2,3, x)", "Error parsing warpTo ignore argument"},
      {"warpTo(crate01, 1,2,3,4, 1 x)", "Error parsing warpTo parms, expected matching ')'"},
      {"warpTo(crate01, marker01, 1", "Error parsing warpTo parms, expected matching ')'"},
  });
}

TEST_F(EventActors, WarpToAnActorTakesItsLocationNumber) {
  // The marker stands at x 7 with location number 3. The crate must take the 3 and stay at x 4.
  gEventList.execute("warpTo(crate01, marker01, 1)");
  EXPECT_EQ(crate->locationTag, 3);
  EXPECT_EQ(crate->position.x, 4.0f);
}

TEST_F(EventActors, DamageAndDeath) {
  // The numbers after the names are damageTypeCode() values, such as 101 for bullet. hurtActor
  // reaches onDamage() on props and characters alike, while hurtCharacter and killCharacter turn a
  // prop away before any call is made.
  check({
      {"hurtActor(crate01, bullet, 12.5)", nullptr, "damage:crate01 101 12.5"},
      {"hurtActor(hero01, Fire,3)", nullptr, "damage:hero01 102 3"},
      {"hurtActor(crate01, acid, 1)", "Unknown damage type \"acid\" in hurtActor command."},
      {"hurtActor(crate01, bullet)", "Syntax error in hurtActor() parms"},
      {"hurtActor(@unset, bullet, 1)", nullptr},
      {"hurtCharacter(hero01, Blade, 7)", nullptr, "hurt:hero01 103 7"},
      {"hurtCharacter(crate01, Blade, 7)",
       "Actor \"crate01\" is of type CTestProp, this command requires an actor of type CCharacter."},
      {"hurtCharacter(hero01, Blade 7)", "Syntax error in hurtCharacter() parms"},
      // A spread in degrees is passed in radians; without one it is -1, the kill's own.
      {"killCharacter(hero01, fall, 0, 1, 0, 90)", nullptr, "kill:hero01 2 0,1,0 1.5708"},
      {"killCharacter(hero01, explode, 1, 0, 0)", nullptr, "kill:hero01 3 1,0,0 -1.0000"},
      {"killCharacter( hero01 , Crushed )", nullptr, "kill:hero01 8 none -1.0000"},
      {"killCharacter(hero01, melt)", "Unknown death type \"melt\" in killCharacter command."},
      {"killCharacter(hero01)", "Syntax error in killCharacter() parms"},
      {"killCharacter(crate01, fall)",
       "Actor \"crate01\" is of type CTestProp, this command requires an actor of type CCharacter."},
      {"killHero(drown)", nullptr, "kill:hero01 1 none -1.0000"},
      {"killHero(melt)", "Unknown death type \"melt\" in killHero command."},
      {"killHero()", "Syntax error in killHero() parms"},
  });
}

TEST_F(EventActors, KillHeroWithoutAHeroDoesNothing) {
  // The hero pointer is still in the table; the count alone decides that there is no hero. The
  // result is no error and no call.
  gHeroes.count = 0;
  EXPECT_EQ(run("killHero(fall)", 0), std::make_pair(std::string(), std::string()));
}

TEST_F(EventActors, CarryHands) {
  // With an unset carrier the hand is not looked at, so index 5 and HAND_FOOT both pass. The item
  // to carry is still looked up, so a missing one is an error even then. Hand names match in
  // either case.
  check({
      {"dropItem(hero01, 0)", nullptr, "drop:hero01 0"},
      // Index and count: two hands are 0 and 1.
      {"dropItem(hero01, 2)", "Invalid hand index: 2"},
      {"dropItem(hero01, -1)", "Invalid hand index: -1"},
      {"dropItem(hero01, 1)", "hero01 doesn't have hand 1"},
      // What a hand carries is known only while the level runs.
      {"dropItem(hero01, crate01)", "hero01 doesn't have a hand carrying crate01", nullptr, ""},
      {"dropItem(hero01 0)", "Error parsing dropItem() parms"},
      {"dropItem(crate01, 0)",
       "Actor \"crate01\" is of type CTestProp, this command requires an actor of type CCharacter."},
      {"dropItem(@unset, 5)", nullptr},
      // Taking up first lets go of what the hand held.
      {"beginCarryItem(hero01, crate01, hand_right, 1, 2, 3, 0, 0, 0)", nullptr, "drop:hero01 0"},
      {"beginCarryItem(hero01, crate01, HAND_FOOT, 1, 2, 3, 0, 0, 0)", "hero01 doesn't have hand 'HAND_FOOT'"},
      {"beginCarryItem(ghost, crate01, HAND_RIGHT, 1, 2, 3, 0, 0, 0)", "Actor \"ghost\" does not exist."},
      {"beginCarryItem(hero01, ghost, HAND_RIGHT, 1, 2, 3, 0, 0, 0)", "Actor \"ghost\" does not exist."},
      {"beginCarryItem(@unset, crate01, HAND_FOOT, 1, 2, 3, 0, 0, 0)"},
      {"beginCarryItem(@unset, ghost, HAND_RIGHT, 1, 2, 3, 0, 0, 0)", "Actor \"ghost\" does not exist."},
      {"beginCarryItem(hero01, crate01, HAND_RIGHT, 1, 2, 3)", "Error parsing beginCarryItem() parms"},
  });
}

TEST_F(EventActors, CarriedActorsAreTakenUpAndDroppedByName) {
  gEventList.execute("beginCarryItem(hero01, crate01, hand_right, 1, 2, 3, 0, 0, 0)");
  const SCarryHand& hand = hero->carryHands[0];
  EXPECT_EQ(hand.carried, crate);
  EXPECT_EQ(hand.hasTarget, 1);
  CVector offset;
  // The numbers 1, 2, 3 of the command become the translation of the target, so y is 2.
  EXPECT_EQ(CXform::getTranslation(hand.target, offset).y, 2.0f);
  EXPECT_EQ(hand.blendProgress, 1.0f);
  gCalls.clear();
  // The same command fails in the table above because the hands there are empty. Here the hand
  // holds the crate, and its name is matched without regard to case.
  EXPECT_EQ(run("dropItem(hero01, CRATE01)", 0).first, "");
  EXPECT_EQ(gCalls, std::vector<std::string>{"drop:hero01 0"});
}

TEST_F(EventActors, CharactersAndTheHero) {
  // "a &" is a broken condition. A run treats it as false and goes on, and for setActorBool a
  // check reports it, but setBossMode accepts it in both modes. controlCharacter gives one message
  // for a missing actor and for one of the wrong type.
  check({
      {"controlCharacter(hero01, 1)"},
      {"controlCharacter(ghost, 1)", "Invalid actor in controlCharacter command"},
      {"controlCharacter(crate01, 1)", "Invalid actor in controlCharacter command"},
      {"controlCharacter(hero01)", "Error parsing controlCharacter command parms"},
      {"debugCharacter(crate01)"},
      {"debugCharacter(disable)"},
      {"debugCharacter(ghost)", "Invalid actor in debugCharacter command"},
      {"debugCharacter(crate01, 2)", "Error parsing debugCharacter command parms"},
      {"debugCharacter(crate01", "Error parsing debugCharacter command parms"},
      {"setActorBool(hero01, invulnerableFlag, true)"},
      {"setActorBool(hero01, invulnerableFlag, a &)", nullptr, nullptr, "*"},
      {"setActorBool(hero01, ghostFlag, true)", "ghostFlag is not a valid boolean actor variable name"},
      {"setActorBool(crate01, invulnerableFlag, true)",
       "Actor \"crate01\" is of type CTestProp, this command requires an actor of type CCharacter."},
      {"setActorBool(@unset, invulnerableFlag, true)"},
      {"setActorBool(hero01, invulnerableFlag)", "Error parsing setActorBool parms"},
      {"setModelState(hero01, walk)", "Model  does not have state walk"},
      {"setModelState(crate01, walk)",
       "Actor \"crate01\" is of type CTestProp, this command requires an actor of type CCharacter."},
      {"slamModelToMotion(hero01, walk)", "Model  does not have motion walk"},
      {"setBossMode(true)"},
      {"setBossMode(a &)"},
      {"setFallMode(true", "Can't find closing parenthesis"},
  });
}

TEST_F(EventActors, CharacterCommandsChangeWhatTheyName) {
  gEventList.execute("controlCharacter(hero01, 1)");
  EXPECT_EQ(hero->playerIndex, 1);
  // Any actor will do here, even a prop. The command also turns the overlay to page 8, while
  // "disable" takes the actor away again.
  gEventList.execute("debugCharacter(crate01)");
  EXPECT_EQ(gGame.overlayPage, 8);
  EXPECT_EQ(gGame.debugActor, crate);
  gEventList.execute("debugCharacter( disable )");
  EXPECT_EQ(gGame.debugActor, nullptr);

  // The boolean variable is read back by the condition of the same family.
  EXPECT_EQ(gEventList.evaluateCondition("testActorBool(hero01, invulnerableFlag)"), 0);
  gEventList.execute("setActorBool(hero01, invulnerableFlag, true)");
  EXPECT_EQ(hero->invulnerableFlag, 1);
  EXPECT_EQ(gEventList.evaluateCondition("testActorBool(hero01, invulnerableFlag)"), 1);
  // An unset actor makes the condition false instead of an error, just as setActorBool passes over
  // it.
  EXPECT_EQ(gEventList.evaluateCondition("testActorBool(@unset, invulnerableFlag)"), 0);
  // The condition "none" counts as false; the other tests also use it to switch things off.
  gEventList.execute("setActorBool(hero01, invulnerableFlag, none)");
  EXPECT_EQ(hero->invulnerableFlag, 0);
  EXPECT_STREQ(gEventList.checkConditionSyntax("testActorBool(crate01, invulnerableFlag)"),
               "Actor \"crate01\" is of type CTestProp, this command requires an actor of type CCharacter.");
}

// A motion list of two states, each with one motion of its own.
class CTwoStateList : public CMotionList {
 public:
  SMotion motions[2];
  CTwoStateList() {
    for (int i = 0; i < 2; i++) {
      snprintf(motions[i].name, sizeof motions[i].name, "%s", i ? "run" : "idle");
      snprintf(stateNames[i], sizeof stateNames[i], "%s", i ? "RUNNING" : "STANDING");
      // Ties each motion to the state of the same index: 0 is idle in STANDING, 1 is run in
      // RUNNING.
      motions[i].state = i;
      motions[i].frameCount = motions[i].endFrame = 10;
    }
    stateCount = 2;
  }
  int getMotionCount() override { return 2; }
  // Does no range check, so an index must stay below getMotionCount().
  SMotion* motion(int i) override { return &motions[i]; }
};

TEST_F(EventActors, MotionStatesAreLookedUpInBothModes) {
  // The list is a local that the model only points to. The pointer is cleared at the end of the
  // test because the hero lives on until TearDown(), after the list is gone.
  CTwoStateList list;
  hero->model.motionList = &list;
  snprintf(hero->model.modelName, sizeof hero->model.modelName, "%s", "HERO");
  EXPECT_STREQ(gEventList.checkActionSyntax("setModelState(hero01, walk)"), "Model HERO does not have state walk");
  EXPECT_STREQ(gEventList.checkActionSyntax("slamModelToMotion(hero01, walk)"), "Model HERO does not have motion walk");
  EXPECT_EQ(gEventList.checkActionSyntax("setModelState(hero01, running)"), nullptr);
  // Still -1, so the check found the state by name but did not ask the model for it.
  EXPECT_EQ(hero->model.desiredState, -1);
  gEventList.execute("setModelState(hero01, running)");
  EXPECT_EQ(hero->model.desiredState, 1);
  gEventList.execute("setModelState(hero01, standing)");
  // The state before this is STANDING, index 0. Jumping to the motion "run" also takes over that
  // motion's state, which is why desiredState is 1 afterwards.
  gEventList.execute("slamModelToMotion(hero01, RUN)");
  EXPECT_EQ(hero->model.currentMotion, 1);
  EXPECT_EQ(hero->model.currentFrame, 0.0f);
  EXPECT_EQ(hero->model.desiredState, 1);
  hero->model.motionList = nullptr;
}

TEST_F(EventActors, BossAndFallModesSwitchTheMainCharacter) {
  auto* main = add<CMainCharacter>("main01");
  // The mode commands act on the hero in the table, and only a CMainCharacter has the modes. With
  // the plain probe in this place they are accepted without effect.
  gHeroes.heroes[0] = main;
  gEventList.execute("setFallMode(none)");
  EXPECT_EQ(main->heroMode, kHeroModeNormal);
  gEventList.execute("setFallMode(true)");
  EXPECT_EQ(main->heroMode, kHeroModeFall);
  EXPECT_EQ(main->controls.controlMode, 1);
  gEventList.execute("setBossMode()");  // empty: false, which ends fall mode too
  EXPECT_EQ(main->heroMode, kHeroModeNormal);
  EXPECT_EQ(main->controls.controlMode, 0);
  EXPECT_EQ(gEventList.checkActionSyntax("setBossMode(a &)"), nullptr);
  gEventList.execute("setBossMode(a &)");  // logged, counts as false
  EXPECT_EQ(main->heroMode, kHeroModeNormal);
  gEventList.execute("setBossMode(true)");
  EXPECT_EQ(main->heroMode, kHeroModeBoss);
  // A run with "none" would end boss mode, so the mode staying as it is shows that a check leaves
  // it alone.
  EXPECT_EQ(gEventList.checkActionSyntax("setBossMode(none)"), nullptr);
  EXPECT_EQ(main->heroMode, kHeroModeBoss);
}

TEST_F(EventActors, Props) {
  // The name of a door state is tested even when the door is unset, so "ajar" fails there too.
  // hurtSet needs no piece called glass to exist; a name that matches nothing is no error.
  check({
      {"setDoorState(door01, OPEN)"},
      {"setDoorState(door01, ajar)", "Invalid door state 'ajar'"},
      {"setDoorState(@unset, ajar)", "Invalid door state 'ajar'"},
      {"setDoorState(crate01, open)",
       "Actor \"crate01\" is of type CTestProp, this command requires an actor of type CDoor."},
      {"setDoorState(door01 open)", "Error parsing setDoorState command parms"},
      {"activateAlarm(alarm01)"},
      {"deActivateAlarm( alarm01 )"},
      {"activateAlarm(door01)", "Actor \"door01\" is of type CDoor, this command requires an actor of type CAlarm."},
      {"activateAlarm()", "Error parsing activateAlarm parms"},
      {"spawnCharacter(crate01)",
       "Actor \"crate01\" is of type CTestProp, this command requires an actor of type CSpawn."},
      {"spawnCharacter()", "Error parsing spawnCharacter parms"},
      {"setLeverState(lever01, true)"},
      {"setLeverState(lever01, a &)", nullptr, nullptr, "*"},
      {"setLeverState(lever01)", "Error parsing setLeverState command parms"},
      {"hurtSet(glass, 5)", "", nullptr, ""},
      {"hurtSet(glass 5)", "Syntax error in hurtSet() parms"},
      {"hurtSet(" + kLongName + ", 5)", kTooLong.c_str()},
  });
}

TEST_F(EventActors, PropsTakeTheirNewStates) {
  gEventList.execute("setDoorState(door01, OPEN)");
  // State names are matched in any case and become numbers: OPEN gives 2 and Closing gives 3.
  EXPECT_EQ(door->doorState, 2);
  gEventList.execute("setDoorState(door01, Closing)");
  EXPECT_EQ(door->doorState, 3);
  gEventList.execute("activateAlarm(alarm01)");
  EXPECT_EQ(alarm->alarmState, CAlarm::kSounding);
  gEventList.execute("deActivateAlarm(alarm01)");
  EXPECT_EQ(alarm->alarmState, CAlarm::kSilent);
  gEventList.execute("setLeverState(lever01, true)");
  EXPECT_EQ(lever->param, 1.0f);
  gEventList.execute("setLeverState(lever01, none)");
  EXPECT_EQ(lever->param, 0.0f);
  // Only checked, nothing moves.
  EXPECT_EQ(gEventList.checkActionSyntax("setDoorState(door01, open); activateAlarm(alarm01); setLeverState(lever01, true)"),
            nullptr);
  // The checked text asked for open, which would be 2; the door stays at 3 from the last real
  // command.
  EXPECT_EQ(door->doorState, 3);
  EXPECT_EQ(alarm->alarmState, CAlarm::kSilent);
  EXPECT_EQ(lever->param, 0.0f);
}

TEST_F(EventActors, BreakablePiecesAreHurtByName) {
  // build() and TearDown() don't touch gPortalSet, so this test saves and restores it itself. The
  // checks are EXPECT, not ASSERT, so a failure still reaches the restoring lines and no pointer
  // to the local array stays behind.
  CBreaker* saved = gPortalSet.breakers;
  const int savedCount = gPortalSet.breakerCount;
  CBreaker pieces[1];
  snprintf(pieces[0].name, sizeof pieces[0].name, "%s", "Glass");
  gPortalSet.breakers = pieces;
  gPortalSet.breakerCount = 1;
  EXPECT_EQ(run("hurtSet(glass, 30)", 0).first, "");
  EXPECT_EQ(pieces[0].damage, 30.0f);
  EXPECT_EQ(gEventList.checkActionSyntax("hurtSet(glass, 30)"), nullptr);
  EXPECT_EQ(pieces[0].damage, 30.0f);
  gPortalSet.breakers = saved;
  gPortalSet.breakerCount = savedCount;
}

TEST_F(EventActors, MissionActorsAndGroups) {
  // Here a name that is not found is judged by kind. A group without members passes in both modes,
  // since it may simply have nobody to create, while a single actor must exist for the check.
  check({
      // A missing actor only warns when run, and fails a check.
      {"createActor(ghost)", nullptr, nullptr, "Actor \"ghost\" does not exist."},
      {"deleteActor(ghost)", nullptr, nullptr, "Actor \"ghost\" does not exist."},
      {"createActor(" + kLongName + ")", kTooLong.c_str()},
      {"createActor(crate01", "Can't find closing parenthesis"},
      {"deleteActor(@unset)"},
      {"createActorGroup(guards)"},
  });
}

TEST_F(EventActors, ActorsLeaveAndReturnToTheWorld) {
  // The two group names differ only in case, so one command for "Boxes" has to reach both actors.
  snprintf(crate->group, sizeof crate->group, "%s", "boxes");
  snprintf(marker->group, sizeof marker->group, "%s", "BOXES");
  gEventList.execute("deleteActor(crate01)");
  // Deleting takes the actor out of the world but keeps the object, so the pointer stays usable
  // and createActor can bring it back.
  EXPECT_EQ(crate->createStatus, CREATE_OUT_OF_WORLD);
  gEventList.execute("createActor(crate01)");
  EXPECT_EQ(crate->createStatus, CREATE_ACTIVE);
  gEventList.execute("deleteActorGroup(Boxes)");
  EXPECT_EQ(crate->createStatus, CREATE_OUT_OF_WORLD);
  EXPECT_EQ(marker->createStatus, CREATE_OUT_OF_WORLD);
  EXPECT_EQ(gEventList.checkActionSyntax("createActorGroup(boxes); createActor(crate01)"), nullptr);
  EXPECT_EQ(crate->createStatus, CREATE_OUT_OF_WORLD);
  gEventList.execute("createActorGroup(boxes)");
  EXPECT_EQ(marker->createStatus, CREATE_ACTIVE);
}

TEST_F(EventActors, ObjectiveActors) {
  check({
      {"setObjectiveActor(crate01, true)"},
      {"setObjectiveActor(crate01, a &)", nullptr, nullptr, "*"},
      {"setObjectiveActor(ghost, true)", "Actor \"ghost\" does not exist."},
      {"setObjectiveActor(crate01)", "Error parsing setObjectiveActor command parms"},
  });
  // Three commands in one text, separated by semicolons. Adding the crate twice gives one entry,
  // so the count is 2 with the hero.
  gEventList.execute("setObjectiveActor(crate01, true); setObjectiveActor(crate01, true); setObjectiveActor(hero01, true)");
  ASSERT_EQ(gOrvexSet.objectiveCount, 2);
  EXPECT_EQ(gOrvexSet.objectiveActors[0], crate);
  // A false condition takes out every entry of the actor, wherever it stands.
  gOrvexSet.objectiveActors[gOrvexSet.objectiveCount++] = crate;
  // The list is crate, hero, crate before this, and must close up to the hero alone.
  gEventList.execute("setObjectiveActor(crate01, none)");
  ASSERT_EQ(gOrvexSet.objectiveCount, 1);
  EXPECT_EQ(gOrvexSet.objectiveActors[0], hero);

  // Sixteen distinct actors fill the list; a seventeenth fails and a listed one still passes.
  for (int i = 1; i < kMaxObjectiveActors; i++) {
    const std::string name = "post" + std::to_string(i);
    add<CProbeProp>(name.c_str());
    EXPECT_EQ(run("setObjectiveActor(" + name + ", true)", 0).first, "");
  }
  EXPECT_EQ(gOrvexSet.objectiveCount, kMaxObjectiveActors);
  add<CProbeProp>("post17");
  EXPECT_EQ(run("setObjectiveActor(post17, true)", 0).first, "Too many objective actors - max is 16");
  // A listed actor has to be found before the limit is tested, or repeating the command on a full
  // list would fail.
  EXPECT_EQ(run("setObjectiveActor(hero01, true)", 0).first, "");
  EXPECT_EQ(gOrvexSet.objectiveCount, kMaxObjectiveActors);
}

TEST_F(EventActors, PathPointsAreFoundOnlyWhenRun) {
  // Saved and put back by hand, as the nodes are a local array that must not stay in the global
  // set.
  SPathNode* saved = gPortalSet.pathNodes;
  const int savedCount = gPortalSet.pathNodeCount;
  SPathNode nodes[1] = {};
  snprintf(nodes[0].name, sizeof nodes[0].name, "%s", "gate");
  gPortalSet.pathNodes = nodes;
  gPortalSet.pathNodeCount = 1;
  // No point is called attic, yet the check passes; the run below is what reports it. The
  // condition is different: a broken one already fails the check.
  EXPECT_EQ(gEventList.checkActionSyntax("enablePathPoint(attic, true)"), nullptr);
  EXPECT_STREQ(gEventList.checkActionSyntax("enablePathPoint(gate, a &)") ? "error" : "", "error");
  EXPECT_EQ(run("enablePathPoint(attic, true)", 0).first, "Can't find pathPoint 'attic' in set");
  EXPECT_EQ(run("enablePathPoint(GATE, none)", 0).first, "");
  // Disabling sets one bit and enabling clears it, so the mask keeps other flags out of the
  // comparison.
  EXPECT_EQ(nodes[0].flags & kPathNodeDisabled, kPathNodeDisabled);
  EXPECT_EQ(run("enablePathPoint(gate, true)", 0).first, "");
  EXPECT_EQ(nodes[0].flags & kPathNodeDisabled, 0);
  EXPECT_EQ(run("enablePathPoint(gate)", 0).first, "Error parsing enablePathPoint command parms");
  gPortalSet.pathNodes = saved;
  gPortalSet.pathNodeCount = savedCount;
}

}  // namespace eventactorstest
