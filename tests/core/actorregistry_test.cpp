// The actor class registry: hashes, lookup, creation, class tests and class expressions.
#include <gtest/gtest.h>

#include <set>

#include "actorfixture.h"
#include "core/state/actortype.h"

using namespace actortest;

namespace {

// Lookups by name compare these hashes, so the spellings that find a class are exactly those that
// hash alike.
TEST(ActorRegistry, HashesIgnoreCaseAndSymbols) {
  // Zero is the hash of a name with nothing left to hash, so this check keeps the comparisons
  // below from passing merely because each spelling came out as 0.
  uint32_t door = hashActorTypeName("CDoor");
  EXPECT_NE(door, 0u);
  for (const char* name : {"cdoor", "CDOOR", "C_Door", " c-d o.o r "}) EXPECT_EQ(hashActorTypeName(name), door) << name;
  EXPECT_EQ(hashActorTypeName("_-+ !"), 0u);
  EXPECT_EQ(hashActorTypeName("\xC3\xA9"), 0u);  // bytes above 127 are not letters
  // The lookup goes by hash too: case and underscores drop out, and this spelling reaches the
  // record that "ctestprop" also finds.
  EXPECT_EQ(findActorType("c_test_prop"), &gTestPropType);
  EXPECT_EQ(findActorType("CNoSuchClass"), nullptr);
  // The root class must hold index 0.
  EXPECT_EQ(getActorTypeByIndex(0), &gOrvexActorType);
}

// castActor and isActorOfTypeHash are given only a hash, so two classes sharing one could not be
// told apart. A new class name belongs in this list.
TEST(ActorRegistry, TheClassNamesHashApart) {
  const char* const names[] = {"COrvexActor",
                               "CAlarm",
                               "CAmmo",
                               "CBarrier",
                               "CBeast",
                               "CBeastBoss",
                               "CBoxActor",
                               "CBreakable",
                               "CCamera",
                               "CRedeemerCam",
                               "CCameraPathActor",
                               "CChain",
                               "CCharacter",
                               "CCrab",
                               "CCrabBoss",
                               "CCrawler",
                               "CCrawlerBoss",
                               "CCurtain",
                               "CDecal",
                               "CDog",
                               "CDogBoss",
                               "CDoor",
                               "CDrone",
                               "CElevator",
                               "CEmitter",
                               "CEnvObstacle",
                               "CEnvTurret",
                               "CFlame",
                               "CFlies",
                               "CGlass",
                               "CGun",
                               "CHeroPlaceholder",
                               "CItem",
                               "CLever",
                               "CLiteBulb",
                               "CMainCharacter",
                               "CMine",
                               "CParasiteBoss",
                               "CParasite",
                               "CPendulum",
                               "CPiranha",
                               "CPiranhaBoss",
                               "CPipe",
                               "CPlatform",
                               "CPowerup",
                               "CRail",
                               "CRoach",
                               "CRoachBoss",
                               "CSpawn",
                               "CSpawnTrigger",
                               "CSpider",
                               "CSpiderBoss",
                               "CSpinner",
                               "CSwarm",
                               "CSwarmBoss",
                               "CSwitch",
                               "CTeleporter",
                               "CTrigger",
                               "CTurret",
                               "CTVBat",
                               "CWaterActor",
                               "CWayPoint",
                               "CWeapon",
                               "CWeapContainer"};
  // A set drops duplicates, so one collision leaves it an element short of the list. The failure
  // shows the two counts, not which names collided.
  std::set<uint32_t> hashes;
  for (const char* name : names) hashes.insert(hashActorTypeName(name));
  EXPECT_EQ(hashes.size(), std::size(names));
}

TEST(ActorRegistry, CastFollowsTheParents) {
  CTestActor teleporter(&gTeleporterType), hero(&gMainCharacterType);
  // A successful cast returns the same pointer; the match may be the actor's own class or one
  // further up the parent chain.
  EXPECT_EQ(castActor(&teleporter, gTriggerType.hash), &teleporter);
  // CSpawn is not among CTeleporter's parents, so the cast gives null.
  EXPECT_EQ(castActor(&teleporter, gSpawnType.hash), nullptr);
  EXPECT_EQ(castActor(&hero, gOrvexActorType.hash), &hero);
  EXPECT_EQ(castActor(nullptr, gTriggerType.hash), nullptr);
  EXPECT_EQ(isActorOfTypeHash(&hero, gCharacterType.hash), 1);
  EXPECT_EQ(isActorOfTypeHash(nullptr, gCharacterType.hash), 0);
  EXPECT_STREQ(teleporter.getActorTypeName(), "CTeleporter");
}

TEST(ActorRegistry, ClassExpressionsCombineLeftToRight) {
  // The hero counts as CMainCharacter, CCharacter and COrvexActor. In the CBeast case below, false
  // or true gives true, and that and CDoor's false gives false.
  CTestActor hero(&gMainCharacterType);
  // A syntax error makes the whole answer false, even after a true term. An unknown class is no
  // error: it is a term that matches nothing, so negating it gives true.
  struct Case {
    const char* expression;
    bool expected;
  } cases[] = {
      {"CCharacter & !CMainCharacter", false},
      {"CDoor | CCharacter", true},
      {"!(CDoor)", true},
      {"CCharacter &", false},                 // a term is missing
      {"CCharacter & (CDoor", false},          // no closing parenthesis
      {"CBeast | CCharacter & CDoor", false},  // (CBeast | CCharacter) & CDoor
      {"", false},
      {"CDoor CMainCharacter", true},  // side by side: either
      {"CCharacter && CMainCharacter || CDoor", true},
      {"CCharacter) & CDoor", true},  // a stray ")" ends the evaluation
      {"\tCCharacter\n&\r\n!CBeast", true},
      {"CUnknownClass", false},
      {"!CUnknownClass", true},
      {"C_MainCharacter", false},  // "_" is not part of a name: a syntax error
      {"!!CCharacter", true},
      {"CCharacter & ()", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isActorOfClassExpr(&hero, c.expression), c.expected) << c.expression;
  EXPECT_FALSE(isActorOfClassExpr(nullptr, "CCharacter"));
  EXPECT_FALSE(isActorOfClassExpr(&hero, nullptr));
  // The same rules apply to a class record with no actor at hand.
  EXPECT_TRUE(typeMatchesClassExpr(&gTeleporterType, "CTrigger & !CSpawn"));
  EXPECT_FALSE(typeMatchesClassExpr(nullptr, "CTrigger"));
}

// An expression is resolved once and kept by its text: a class registered since is still
// answered, and a record outside the registry is tested by the expression itself.
TEST(ActorRegistry, ResolvedClassExpressionsFollowTheRegistry) {
  const char* expression = "CTrigger & !CLateSpawn";
  // Static, because the registry keeps the record's address after the test has ended.
  static SActorType late;
  CTestActor lateActor(&late), teleporter(&gTeleporterType);
  // This first use resolves the text while CLateSpawn is still unknown, so the negated term holds
  // and CTrigger decides.
  EXPECT_TRUE(isActorOfClassExpr(&teleporter, expression));
  // The record is filled in by hand, with an index of -1, to stand outside the registry while
  // still having a name, hash and parent to test.
  late.index = -1;
  snprintf(late.name, sizeof late.name, "CLateSpawn");
  late.parent = &gSpawnType;
  late.hash = hashActorTypeName(late.name);
  EXPECT_FALSE(isActorOfClassExpr(&lateActor, expression));  // not registered yet
  EXPECT_TRUE(isActorOfClassExpr(&lateActor, "CSpawn"));
  // Registration has to come after the uses above: the point is that an answer kept for the same
  // text does not go stale.
  registerActorType(&late, "CLateSpawn", nullptr, nullptr, 1, &gSpawnType, 0);
  const SClassFilter filter = resolveClassExpr(expression);
  EXPECT_FALSE(filter.matches(&lateActor));
  EXPECT_TRUE(filter.matches(&teleporter));
  // A filter takes a class record as well as an actor.
  EXPECT_TRUE(resolveClassExpr("CLateSpawn | CDoor").matches(&late));
}

TEST(ActorRegistry, CreationByName) {
  COrvexActor* actor = createActorByName("ctestprop");
  ASSERT_NE(actor, nullptr);
  EXPECT_EQ(actor->getActorType(), &gTestPropType);
  // Creation alone leaves the actor unnamed, linked to no node and not yet set up.
  EXPECT_EQ(actor->name[0], '\0');
  EXPECT_EQ(actor->bspNode, -1);
  EXPECT_EQ(actor->setupState, 0);
  // The caller owns a created actor and gives it back through deleteActor, which accepts null.
  deleteActor(actor);
  deleteActor(nullptr);
  // Death tests run the statement in a child process, so the fatal error does not end the test
  // program.
  EXPECT_DEATH(createActorByName("CNoSuchClass"), "Can't create actor of unknown class type: CNoSuchClass");
  EXPECT_DEATH(createActorByName("CCharacter"), "Can't create instance of abstract type CCharacter");
  // This class stays registered after the test, with a create function that returns null; a later
  // walk over the registry in the same run must cope with it.
  static SActorType failing;
  // The unary plus turns the lambda into a plain function pointer.
  registerActorType(
      &failing, "CFailingCreate", +[]() -> COrvexActor* { return nullptr; }, nullptr, 1, &gOrvexActorType, 8);
  EXPECT_DEATH(createActorByName("CFailingCreate"), "Not enough memory to create CFailingCreate");
}

// Each class's create function, the one a mission's load reaches by name, makes an actor that
// reports that class and not a parent.
TEST(ActorRegistry, EveryMadeActorReportsItsOwnClass) {
  for (int i = 0; i < getActorTypeCount(); i++) {
    SActorType* type = getActorTypeByIndex(i);
    // Calling create directly avoids createActorByName, which is fatal for abstract classes and
    // for a create that returns null; both are skipped here.
    COrvexActor* made = type->create ? type->create() : nullptr;
    if (!made) continue;
    // A class that does not override getActorType would return its parent's record and fail here.
    EXPECT_EQ(made->getActorType(), type) << type->name;
    deleteActor(made);
  }
}

TEST(ActorRegistry, TheTwoHundredFirstClassIsFatal) {
  // The registry fills up in the child process only, so other tests keep their free slots. The
  // loop starts at the current count: with 70 classes present it adds 130. The printed line proves
  // that the 200th was accepted and the next one was fatal.
  EXPECT_DEATH(
      {
        static SActorType extra[kMaxActorTypes];
        for (int i = getActorTypeCount(); i < kMaxActorTypes; i++)
          registerActorType(&extra[i], "CExtra", nullptr, nullptr, 1, &gOrvexActorType, 0);
        fprintf(stderr, "200 registered\n");
        registerActorType(&extra[0], "COneTooMany", nullptr, nullptr, 1, &gOrvexActorType, 0);
      },
      "200 registered\n.*Too many actor types!");
}

TEST(ActorRegistry, LoadVersions) {
  setActorTypeLoadVersionsToOne();
  // The root class keeps its version in its record, the test prop in a variable of its own; both
  // calls must reach either kind.
  EXPECT_EQ(gOrvexActorType.loadVersionValue, 1);
  EXPECT_EQ(gTestPropLoadVersion, 1);
  // The versions are shared by the whole program, so this reset also restores them for tests that
  // run later.
  resetActorTypeLoadVersions();
  EXPECT_EQ(gOrvexActorType.loadVersionValue, 14);
  EXPECT_EQ(gTestPropLoadVersion, 2);
}

}  // namespace
