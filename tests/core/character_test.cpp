// The character base: defaults, the ground cache on moves, the hero table, set-up, the property
// block at its old and latest layouts, carry hands in the block, the hero placeholder, and the
// services entries the characters answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "actorfixture.h"
#include "breakablefixture.h"
#include "core/actors/item.h"
#include "core/characters/heroplaceholder.h"
#include "core/characters/mainchar.h"
#include "core/game/game.h"
#include "core/game/gamecamera.h"
#include "core/game/mission.h"
#include "core/characters/character.h"
#include "core/state/heroes.h"
#include "core/state/services.h"
#include "engine/model/deformable.h"
#include "skeletalfixture.h"
#include "tools/lib/characterwriter.h"

using actortest::loadBlockAt;
using actortest::saveBlock;

namespace charactertest {

// A creature of the test program's own class.
class CTestCreature : public CCharacter {
 public:
  // The type supplies the class name of a saved block, so creatureBlock() has to write the one
  // that belongs to this type, CBeast.
  SActorType* getActorType() override { return &actortest::gBeastType; }
};

// Leaves the hero table, the camera list, the mission and the debug actor as it found them.
class Characters : public ::testing::Test {
 protected:
  // The shared tables are cleared before each test as well as after it, so a test does not depend
  // on what ran earlier in the same program.
  void SetUp() override { clearShared(); }
  void TearDown() override {
    // Actors handed to the mission are not deleted by the tests that create them; emptying the
    // mission here ends their use before the tables are reset.
    gMission.freeMemory();
    clearShared();
  }
  // Assigning a fresh struct resets a table whole, its count and its entries together. The load
  // version goes back to the latest, so a test of old layouts cannot make a later load read the
  // wrong one.
  static void clearShared() {
    gHeroes = SHeroTable();
    gGameCameras = SGameCameraList();
    gGame.debugActor = nullptr;
    gCharacterType.loadVersionValue = kCharacterLatestVersion;
  }
};

// ---- Construction -----------------------------------------------------------------------------

TEST_F(Characters, ConstructionGivesTheDefaults) {
  CTestCreature c;
  const float pi = 3.14159265f;
  // Some of these values are markers, not measures: a height of -999 means none was given, and
  // set-up replaces it; a groundCache of 9999 means nothing is cached, and a move that leaves the
  // cached spot puts it back.
  const struct {
    const char* field;
    float value, expected;
  } floats[] = {
      {"hitPoints", c.hitPoints, 100},         {"maxHitPoints", c.maxHitPoints, 100},
      {"radius", c.radius, 1},                 {"height", c.height, -999},
      {"groundCache", c.groundCache, 9999},    {"waterHeight", c.waterHeight, -999.9f},
      {"turnRate", c.turnRate, 2 * pi},        {"cinematicTurnRate", c.cinematicTurnRate, pi},
      {"ghostTurnRate", c.ghostTurnRate, pi},  {"scriptWalkDist", c.scriptWalkDist, 3},
      {"scriptRunDist", c.scriptRunDist, 1e30f}, {"scriptWalkTimer", c.scriptWalkTimer, -1},
      {"sizeScale", c.sizeScale, 1},           {"victimDistance", c.victimDistance, 1e20f},
      {"destination.x", c.destination.x, 99999.9f}, {"guardDistance", c.guardDistance, 100},
      {"courage", c.courage, 0.5f},            {"swarmFactor", c.swarmFactor, 1},
      {"doorStandOffset.z", c.doorStandOffset.z, 2},
  };
  for (const auto& f : floats) EXPECT_FLOAT_EQ(f.value, f.expected) << f.field;
  // For indexes, -1 stands for none. Elements far into the arrays, such as boneStates[99] and
  // partSet[99], are read to show that the filling goes beyond the first entry.
  const struct {
    const char* field;
    int value, expected;
  } ints[] = {
      {"groundType", c.groundType, 0},         {"lastHitGroundType", c.lastHitGroundType, 1},
      {"contactPart[4]", c.contactPart[4], -1}, {"softBodyState", c.softBodyState, -1},
      {"appliedSoftBodyState", c.appliedSoftBodyState, -1}, {"constraint 1", c.constraints[1].index, -1},
      {"boneStates[99].parent", c.boneStates[99].parent, -1}, {"spreadLevel", c.boneStates[0].spreadLevel, 3},
      {"burnBones[5].bone", c.burnBones[5].bone, -1}, {"partSet[99]", c.partSet[99], -1},
      {"numCarryHands", c.numCarryHands, 0},   {"goreKind", c.goreKind, 1},
      {"canInfest", c.canInfest, 1},           {"playerIndex", c.playerIndex, -1},
      {"spawnType", c.spawnType, 1},           {"soundSetLetter", c.soundSetLetter, 'a'},
      {"blinkState", c.blinkState, -2},        {"controlMode", c.controls.controlMode, 0},
  };
  for (const auto& f : ints) EXPECT_EQ(f.value, f.expected) << f.field;
  // The speed factor is held to a range of a tenth either way, so the test does not depend on one
  // exact value.
  EXPECT_GE(c.speedFactor, 0.9f);
  EXPECT_LE(c.speedFactor, 1.1f);
  // The hand array is null as long as the hand count is 0; the tests that need hands set both
  // together.
  EXPECT_EQ(c.carryHands, nullptr);
  EXPECT_EQ(c.camera, nullptr);
  EXPECT_FALSE(c.hasModel());
  EXPECT_EQ(c.getPartCount(), 0);
  // Later behaviour answers neutrally.
  EXPECT_TRUE(c.isWalkDone());
  EXPECT_TRUE(c.hasNoPendingDoor());
  EXPECT_EQ(c.getPostureClass(), 2);
  EXPECT_EQ(c.getVictim(), nullptr);
}

TEST_F(Characters, ClearingTheControlsIdlesEveryButton) {
  SCharacterControls k{};
  // Every field is given a value other than its idle one first, so that a field the clearing
  // misses shows up in the comparison. A field added to the struct has to be set here too, or the
  // test will not notice it.
  k.forward = k.strafe = k.turn = k.look = k.throttle = k.yawRate = 0.5f;
  for (SControlButton& b : k.buttons) b = {kButtonReleased, 2.5f};
  k.controlMode = 1;
  clearCharacterControls(&k);
  const SCharacterControls idle{};
  // Compares the whole struct byte by byte with a zeroed one, which covers the buttons' times as
  // well as their states.
  EXPECT_EQ(std::memcmp(&k, &idle, sizeof k), 0);
}

// ---- Location and the ground cache --------------------------------------------------------------

TEST_F(Characters, AMoveKeepsTheGroundCacheOnlyWithinFiveUpOrDown) {
  // Each move starts at the origin. Straight up or down by 4.9 keeps the cached ground and 5.1
  // loses it, while sideways even 0.01 is enough to lose it, since the ground there may be
  // another.
  const struct {
    CVector to;
    bool kept;
  } cases[] = {
      {{0, 4.9f, 0}, true}, {{0, -4.9f, 0}, true}, {{0, 5.1f, 0}, false},
      {{0, -5.1f, 0}, false}, {{0.01f, 0, 0}, false}, {{0, 0, -0.01f}, false},
  };
  for (const auto& c : cases) {
    CTestCreature walker;
    // Any height other than 9999 would do: 3 after the move means the cache was kept, 9999 that it
    // was emptied.
    walker.groundCache = 3;
    walker.setLocation(&c.to, nullptr);
    EXPECT_FLOAT_EQ(walker.groundCache, c.kept ? 3.0f : 9999.0f) << c.to.x << "," << c.to.y << "," << c.to.z;
    EXPECT_FLOAT_EQ(walker.position.y, c.to.y);
  }
  // Turning alone keeps it; a placement that changes anything stops the character.
  CTestCreature turner;
  turner.groundCache = 3;
  const CEulerAngles facing{0, 1, 0};
  // A null position or orientation leaves that half of the placement as it is.
  turner.setLocation(nullptr, &facing);
  EXPECT_FLOAT_EQ(turner.groundCache, 3);
  turner.velocity = CVector(1, 2, 3);
  const CVector there(4, 0, 0);
  // The turner still stands at the origin, so (4, 0, 0) is a real change and its velocity of (1,
  // 2, 3) is cleared.
  turner.setLocationIfChanged(&there, nullptr);
  EXPECT_FLOAT_EQ(turner.velocity.y, 0);
}

// ---- The hero table ---------------------------------------------------------------------------

TEST_F(Characters, SetHeroMovesThePlayerAndTheCamera) {
  CGameCamera view;
  // The camera has to be in the list before setHero is called, as that call links the hero with
  // the camera of the same index.
  gGameCameras.count = 1;
  gGameCameras.cameras[0] = &view;
  CTestCreature first, second;
  // A null character and an index of 2 are both refused with false, and the table's count stays 0.
  EXPECT_FALSE(setHero(nullptr, 0));
  EXPECT_FALSE(setHero(&first, 2));
  EXPECT_EQ(gHeroes.count, 0);

  // One call sets up both directions: the table and the camera point to the hero, and the hero
  // knows its index and its camera.
  ASSERT_TRUE(setHero(&first, 0));
  EXPECT_EQ(gHeroes.count, 1);
  EXPECT_EQ(gHeroes.heroes[0], &first);
  EXPECT_EQ(first.playerIndex, 0);
  EXPECT_EQ(first.camera, &view);
  EXPECT_EQ(view.target, &first);

  // Taking over an occupied entry also releases the hero that held it: its index goes back to -1
  // and its camera to null, so two characters never answer to the same player.
  ASSERT_TRUE(setHero(&second, 0));
  EXPECT_EQ(first.playerIndex, -1);
  EXPECT_EQ(first.camera, nullptr);
  EXPECT_EQ(view.target, &second);
  EXPECT_EQ(second.camera, &view);
}

TEST_F(Characters, IsHeroNearIsStrictAndDestroyingHeroZeroEmptiesItsEntry) {
  CGameCamera view;
  gGameCameras.count = 1;
  gGameCameras.cameras[0] = &view;
  // On the heap, so that the test can destroy the hero while the table, the camera and the debug
  // actor still point to it.
  auto* hero = new CTestCreature;
  // The distance from the origin is exactly 5, as 3, 0, 4 makes a 3-4-5 triangle. A radius of 5 is
  // then the boundary case, and it counts as not near.
  hero->position = CVector(3, 0, 4);
  ASSERT_TRUE(setHero(hero, 0));
  const struct {
    float radius;
    bool near;
  } cases[] = {{5.01f, true}, {5.0f, false}, {1, false}, {0, false}, {-10, false}};
  // The radius of -10 guards the sign: a comparison of squares alone would take 100 against 25 and
  // call the hero near.
  for (const auto& c : cases) EXPECT_EQ(isHeroNear(CVector(0, 0, 0), c.radius), c.near) << c.radius;

  gGame.debugActor = hero;
  delete hero;
  // The count stays 1 although the entry is now null, so code that walks the table has to check
  // each entry. isHeroNear does: it answers false even at the hero's old place with a radius of
  // 100.
  EXPECT_EQ(gHeroes.count, 1);
  EXPECT_EQ(gHeroes.heroes[0], nullptr);
  EXPECT_EQ(view.target, nullptr);
  // Destroying the character clears each pointer that was set to it above, the debug actor
  // included.
  EXPECT_EQ(gGame.debugActor, nullptr);
  EXPECT_FALSE(isHeroNear(CVector(3, 0, 4), 100));
}

// ---- Set-up -----------------------------------------------------------------------------------

TEST_F(Characters, SetUpSettlesTheCapsuleHeight) {
  // A model 1.5 high drawn at half its size stands 3 high; without a model a radius of 2 needs 4.05.
  EXPECT_FLOAT_EQ(settleCharacterHeight(-999, 1, true, 1.5f, 0.5f), 3.0f);
  // The least height is twice the radius plus 0.05. For a radius of 1 that is 2.05, and the
  // model's 0.5 / 1 = 0.5 gives way to it.
  EXPECT_FLOAT_EQ(settleCharacterHeight(-999, 1, true, 0.5f, 1), 2.05f);  // still below the least
  // Only the marker -999 is worked out. Here the model would give 1.5 / 0.5 = 3, but the 7 is
  // taken as it stands.
  EXPECT_FLOAT_EQ(settleCharacterHeight(7, 1, true, 1.5f, 0.5f), 7);      // a given height stays

  // The fire effect goes into the cache before set-up runs, here and in the two set-up tests that
  // follow.
  ASSERT_TRUE(breakabletest::cacheEffects({"onfire.fx"}));
  CTestCreature c;
  c.radius = 2;
  // State left over from earlier play: a victim, a patrol point and a part set count. Set-up must
  // clear all three, so they are given values that differ from the cleared ones.
  c.victim = &c;
  c.currentPatrolPointIndex = 4;
  c.courage = 0.8f;
  c.partSetCount = 3;
  char error[256] = "";
  ASSERT_TRUE(c.setup(error, nullptr));
  // No model is bound, so the least height decides: 2 * 2 + 0.05 = 4.05. The local box follows
  // from the same numbers, out to the radius at the sides and up to the height.
  EXPECT_FLOAT_EQ(c.height, 4.05f);
  EXPECT_FLOAT_EQ(c.localBoxMax.y, 4.05f);
  EXPECT_FLOAT_EQ(c.localBoxMin.x, -2);
  EXPECT_FLOAT_EQ(c.groundCache, 9999);
  EXPECT_EQ(c.victim, nullptr);
  EXPECT_EQ(c.currentPatrolPointIndex, -1);
  // The courage meter starts from the character's courage, not from a fixed value.
  EXPECT_FLOAT_EQ(c.courageMeter, 0.8f);
  // The constructor leaves the turn rate at a full turn, 2 pi; set-up brings it to a quarter turn.
  EXPECT_FLOAT_EQ(c.turnRate, 3.14159265f / 2);
  EXPECT_EQ(c.partSetCount, 0);
  // Without a model there is no bone to find, and the head bone must read -1 instead of a usable
  // index.
  EXPECT_EQ(c.headBone, -1);
}

// With a model: the face bones it has are found, those it lacks stay -1, the height is the
// model's own over its scale, and a chain can hang on the model.
TEST_F(Characters, SetUpReadsTheBoundModel) {
  // The hero's files have to be in the folder before the model is bound by name and set-up reads
  // it.
  testutil::SkeletalFolder folder;
  folder.writeHero();
  ASSERT_TRUE(breakabletest::cacheEffects({"onfire.fx"}));
  CTestCreature c;
  c.model.setModelName("hero");
  // A scale other than 1 shows that the model's height is divided by the scale and not multiplied.
  c.sizeScale = 2;
  char error[256] = "";
  ASSERT_TRUE(c.setup(error, nullptr));
  // The head and the speech bone may be one and the same, as with bone 4 here. What this skeleton
  // lacks stays -1, so users of these fields have to check for it.
  EXPECT_EQ(c.headBone, 4);
  EXPECT_EQ(c.speechBone, 4);
  EXPECT_EQ(c.jawBone, -1);
  EXPECT_EQ(c.phonemeMotion, -1);
  const float top = c.model.getBoundingBox()->max.y;
  EXPECT_GT(top, 2 * c.radius);
  // With the default radius of 1 the least height is 2.05, and half the model's top counts only
  // where it is greater. Taking the maximum keeps the test right for either outcome.
  EXPECT_FLOAT_EQ(c.height, std::max(top / 2, 2 * c.radius + 0.05f));
  EXPECT_EQ(c.getPartCount(), c.model.model->partCount);
  // The service hands out the character's own model, not a copy, so a chain that reads a bone
  // matrix through it sees the pose the character has at that moment.
  EXPECT_EQ(gCoreServices.getTargetModel(&c), &c.model);
  c.model.freeMemory();
}

TEST_F(Characters, SetUpTakesAnUncarriedActorAndStopsOnAnotherCarrier) {
  ASSERT_TRUE(breakabletest::cacheEffects({"onfire.fx"}));
  CTestCreature c;
  // The names matter here: the fatal message at the end is put together from all three.
  strcpy(c.name, "porter");
  CItem crate, other;
  strcpy(crate.name, "crate");
  strcpy(other.name, "thief");
  c.numCarryHands = 2;
  c.carryHands = new SCarryHand[2];
  // Only the hand's side of the link is set. Set-up has to complete the other side by writing the
  // carrier into the crate.
  c.carryHands[1].carried = &crate;
  char error[256] = "";
  ASSERT_TRUE(c.setup(error, nullptr));
  EXPECT_EQ(crate.carriedByActor, &c);

  // Now the two sides disagree: the hand holds the crate while the crate names another carrier.
  // Set-up stops instead of taking the crate from the other.
  crate.carriedByActor = &other;
  EXPECT_DEATH(c.setup(error, nullptr), "porter is carrying crate, but crate thinks it is being carried by thief");
}

// ---- The property block -----------------------------------------------------------------------

// A hero's block goes on after the character's properties with its model's name and motion;
// these heroes have neither.
std::string withHeroLines(std::string block) {
  // The lines go in just before the closing brace. The search runs from the end because the class
  // name may appear earlier in the block, and a block without that closing line makes insert
  // throw.
  block.insert(block.rfind("} CMainCharacter"),
               "\t\"\"    // modelName\n\t{ // motion state\n\t\t0,0 // current motion number, curFrameNumber\n\t}\n");
  return block;
}

// The values differ from the constructor's defaults, so a property the reader skips is noticed.
// The hit points, 60, also differ from their maximum, 80, which shows where an old layout takes
// one for the other.
tools::SCharacterBlock creatureBlock(int version) {
  tools::SCharacterBlock b;
  b.className = "CBeast";
  b.name = "p";
  b.version = version;
  b.hitPoints = 60;
  b.maxHitPoints = 80;
  b.sizeScale = 1.5f;
  b.speed = 0.95f;
  b.patrolNamePattern = "beastpath*";
  b.courage = 0.75f;
  b.currentPatrolPointIndex = 2;
  b.spawnType = 3;
  return b;
}

// Every layout reads into the same character, which saves as the latest layout would write it.
TEST_F(Characters, OldAndLatestBlocksReadAndSaveAsTheLatest) {
  // The expected columns follow the layouts. Version 1 has neither value, so the maximum becomes
  // the loaded 60 and the scale stays 1; version 5 has the scale, 1.5, but still no maximum; from
  // 11 on both are read.
  const struct {
    const char* what;
    int version;
    bool hero;
    float maxHitPoints;  // before layout 6 the loaded hit points
    float sizeScale;     // before layout 5 the default
  } cases[] = {
      {"v1 creature", 1, false, 60, 1},   {"v5 creature", 5, false, 60, 1.5f}, {"v11 creature", 11, false, 80, 1.5f},
      {"v16 creature", 16, false, 80, 1.5f}, {"v19 creature", 19, false, 80, 1.5f}, {"v5 hero", 5, true, 60, 1.5f},
      {"v19 hero", 19, true, 80, 1.5f},
  };
  for (const auto& c : cases) {
    tools::SCharacterBlock b = creatureBlock(c.version);
    b.hero = c.hero;
    if (c.hero) b.className = "CMainCharacter";
    CTestCreature creature;
    CMainCharacter hero;
    // Both objects are made for each case and one is loaded. The hero needs its own class because
    // its block carries the extra model lines.
    CCharacter* loaded = c.hero ? static_cast<CCharacter*>(&hero) : &creature;
    const std::string text = tools::buildCharacterBlock(b);
    loadBlockAt(loaded, gCharacterType.loadVersion, kCharacterLatestVersion, c.hero ? withHeroLines(text) : text,
                c.version);
    EXPECT_FLOAT_EQ(loaded->hitPoints, 60) << c.what;
    EXPECT_FLOAT_EQ(loaded->maxHitPoints, c.maxHitPoints) << c.what;
    EXPECT_FLOAT_EQ(loaded->sizeScale, c.sizeScale) << c.what;
    if (!c.hero) {
      EXPECT_STREQ(loaded->patrolNamePattern, "beastpath*") << c.what;
      EXPECT_EQ(loaded->spawnType, 3) << c.what;
    }
    // The expected text is the same block in the latest layout, with the two values an old layout
    // may lack set to what loading filled in. A version 1 file is therefore saved with a maximum
    // of 60 and a scale of 1.
    tools::SCharacterBlock latest = b;
    latest.version = kCharacterLatestVersion;
    latest.maxHitPoints = c.maxHitPoints;
    latest.sizeScale = c.sizeScale;
    const std::string latestText = tools::buildCharacterBlock(latest);
    EXPECT_EQ(saveBlock(loaded), c.hero ? withHeroLines(latestText) : latestText) << c.what;
  }
}

TEST_F(Characters, CarryHandsSaveTheHeldOnesAndLoadIntoTheirHands) {
  // A block stores a carried actor by name, so both actors have to be in the mission before the
  // block is read back. The test does not delete them.
  auto* box = new CItem;
  auto* gun = new CItem;
  strcpy(box->name, "box");
  strcpy(gun->name, "gun");
  gMission.addActor(box);
  gMission.addActor(gun);

  CTestCreature carrier;
  strcpy(carrier.name, "p");
  // Hand 1 stays empty on purpose, so that the position of an entry in the block and the index of
  // its hand differ.
  carrier.numCarryHands = 3;
  carrier.carryHands = new SCarryHand[3];
  carrier.carryHands[0].carried = box;
  carrier.carryHands[2].carried = gun;
  CXform::fromEuler(carrier.carryHands[2].offset, CVector(1, 2, 3), CEulerAngles{0, 0.5f, 0});
  const std::string saved = saveBlock(&carrier);
  // The number written is that of the hands in use, 2, not the 3 the character has. Each entry
  // starts with its hand's index, which is how the gun finds its way back to hand 2.
  EXPECT_NE(saved.find("\t2    // numCarryHands\n\t0    // carry hand\n\t\"box\""), std::string::npos);
  EXPECT_NE(saved.find("\t2    // carry hand\n\t\"gun\"\t\t// carry actor\n\t1,2,3    // carry pos\n"),
            std::string::npos);

  CTestCreature again;
  // The reader fills hands that already exist, so the count and the array have to be in place
  // before the block is loaded.
  again.numCarryHands = 3;
  again.carryHands = new SCarryHand[3];
  loadBlockAt(&again, gCharacterType.loadVersion, kCharacterLatestVersion, saved, kCharacterLatestVersion);
  EXPECT_EQ(again.carryHands[0].carried, box);
  EXPECT_EQ(again.carryHands[1].carried, nullptr);
  EXPECT_EQ(again.carryHands[2].carried, gun);
  CVector at;
  CXform::getTranslation(again.carryHands[2].offset, at);
  EXPECT_FLOAT_EQ(at.z, 3);
  // A loaded hand has its blend finished: the actor sits at the stored offset at once and does not
  // drift toward it.
  EXPECT_FLOAT_EQ(again.carryHands[2].blendProgress, 1);
  EXPECT_EQ(saveBlock(&again), saved);

  // A hand the character does not have is a bad block.
  CTestCreature oneHanded;
  // Hand 0 of the saved block would fit this character but hand 2 would not, so reading stops
  // instead of writing past the one-element array.
  oneHanded.numCarryHands = 1;
  oneHanded.carryHands = new SCarryHand[1];
  EXPECT_DEATH(
      loadBlockAt(&oneHanded, gCharacterType.loadVersion, kCharacterLatestVersion, saved, kCharacterLatestVersion),
      "Property description: carry hand");
}

// ---- The hero placeholder ---------------------------------------------------------------------

TEST_F(Characters, PlaceholderBlocksReadByLayout) {
  // Each layout adds one property: the name with 2, the class with 3, the type with 4. The block
  // is always given Viru, 1 and 7, so a row shows the default, Hero, 0 or 1, wherever its layout
  // lacks the property.
  const struct {
    int version;
    const char* heroName;
    int heroClass, heroType;
  } cases[] = {{1, "Hero", 0, 1}, {2, "Viru", 0, 1}, {3, "Viru", 1, 1}, {4, "Viru", 1, 7}};
  for (const auto& c : cases) {
    tools::SHeroPlaceholderBlock b;
    b.name = "p";
    b.version = c.version;
    b.index = 1;
    b.heroName = "Viru";
    b.heroClass = 1;
    b.heroType = 7;
    CHeroPlaceholder mark;
    loadBlockAt(&mark, gHeroPlaceholderType.loadVersion, kHeroPlaceholderLatestVersion,
                tools::buildHeroPlaceholderBlock(b), c.version);
    EXPECT_EQ(mark.index, 1) << c.version;
    EXPECT_STREQ(mark.heroName, c.heroName) << c.version;
    EXPECT_EQ(mark.heroClass, c.heroClass) << c.version;
    EXPECT_EQ(mark.heroType, c.heroType) << c.version;
  }
  tools::SHeroPlaceholderBlock latest;
  latest.name = "p";
  latest.index = 2;
  CHeroPlaceholder mark;
  strcpy(mark.name, "p");
  mark.index = 2;
  // Only the name and the index are set on either side, so this also ties the writer's defaults to
  // those of the class: a change to one needs the same change to the other.
  EXPECT_EQ(saveBlock(&mark), tools::buildHeroPlaceholderBlock(latest));
  // The second pass reports 0, so the placeholder draws nothing there.
  EXPECT_EQ(mark.renderSecondPass(), 0);
  EXPECT_FLOAT_EQ(mark.localBoxMax.y, 6);
}

TEST_F(Characters, APlaceholderCreatesTheMainCharacterOrStops) {
  CHeroPlaceholder mark;
  mark.position = CVector(5, 1, -2);
  // The class is still the default 0, the one that makes a main character. The caller gets the new
  // character and has to delete it.
  CCharacter* hero = mark.createHero();
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->getActorType(), &gMainCharacterType);
  EXPECT_STREQ(hero->getActorTypeName(), "CMainCharacter");
  // A hero made this way gets 1000 hit points in place of the 100 each character is constructed
  // with.
  EXPECT_FLOAT_EQ(hero->hitPoints, 1000);
  EXPECT_FLOAT_EQ(hero->maxHitPoints, 1000);
  EXPECT_FLOAT_EQ(hero->position.x, 5);
  // The test sets no name, yet the new hero must have one, since blocks and messages refer to
  // actors by name.
  EXPECT_NE(hero->name[0], '\0');
  delete hero;

  // A class with no character behind it is fatal: createHero stops with a message and does not
  // hand back null.
  mark.heroClass = 1;
  EXPECT_DEATH(mark.createHero(), "No boxer!");
  mark.heroClass = 2;
  EXPECT_DEATH(mark.createHero(), "CHeroPlaceholder::createHero - No hero type defined!");
}

// ---- What the lower folders ask of characters -------------------------------------------------

TEST_F(Characters, LiftRequestsAreOnePressEach) {
  CTestCreature rider;
  rider.radius = 0.75f;
  CItem crate;
  // Lower folders do not know the character class; they put their questions through this table of
  // functions, passing a plain actor.
  EXPECT_FLOAT_EQ(gCoreServices.getRiderRadius(&rider), 0.75f);
  EXPECT_EQ(gCoreServices.getTargetModel(&rider), nullptr);  // no model bound
  // Any actor may be passed in. One that is not a character must get null, the same answer as a
  // character without a model.
  EXPECT_EQ(gCoreServices.getTargetModel(&crate), nullptr);
  EXPECT_FALSE(gCoreServices.takeLiftRequest(&rider, kLiftRequestUp));
  // The button has been down for 0.2 s already: a request counts as long as the button is held and
  // has not been taken, not only at the moment it is pressed.
  rider.controls.buttons[kElevatorUpButton] = {kButtonHeld, 0.2f};
  rider.controls.buttons[kElevatorDownButton] = {kButtonReleased, 0};
  EXPECT_FALSE(gCoreServices.takeLiftRequest(&rider, kLiftRequestDown));  // released is no press
  // Taking the request uses it up, so the second call fails although the player has not let go.
  // Without that, one press would be answered again at each call.
  EXPECT_TRUE(gCoreServices.takeLiftRequest(&rider, kLiftRequestUp));
  EXPECT_FALSE(gCoreServices.takeLiftRequest(&rider, kLiftRequestUp));  // consumed
  // An actor that has no controls and a null rider both simply make no request, so the caller
  // needs no check of its own.
  EXPECT_FALSE(gCoreServices.takeLiftRequest(&crate, kLiftRequestUp));
  EXPECT_FALSE(gCoreServices.takeLiftRequest(nullptr, kLiftRequestUp));
}

}  // namespace charactertest
