// The set facade's per-frame actor pass, its tracked characters and its water-actor list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/game/game.h"
#include "core/game/gamecamera.h"
#include "core/characters/character.h"
#include "core/state/heroes.h"
#include "core/state/services.h"
#include "core/world/orvexset.h"
#include "core/world/wateractor.h"
#include "engine/draw/mini3d.h"
#include "scenefixture.h"

namespace {

// Fake actors count their wakes, sleeps and process calls and log their tags here in call order,
// while the tests drive the global set. The fixture's tests place actors in rooms of the demo set,
// refresh the room distances, run the actor pass and then read the counters and lists; the
// distances come first because the pass decides by them who is near enough. The other tests call
// the water scan, the view setters and the load cycle directly. Set, heroes, cameras and clock are
// shared globals, so the fixture resets them before and after each of its tests.
std::vector<std::string> gCalls;

template <class Base>
class TFake : public Base {
 public:
  std::string tag;
  CVector move{0, 0, 0};
  float turn = 0;
  int processed = 0, woken = 0, slept = 0;
  // The step ignores the time passed in, so one pass shifts an actor by exactly its move and turn.
  void process(float) override {
    processed++;
    gCalls.push_back(tag);
    this->position.addInPlace(move);
    this->orientation.heading += turn;
  }
  void onWake() override { woken++; }
  // A plain actor answers the general actor type and a character keeps its own. The branch not
  // taken is discarded for each base, so the base's own version is not called for a plain actor.
  SActorType* getActorType() override {
    if constexpr (std::is_same_v<Base, COrvexActor>)
      return &gOrvexActorType;
    else
      return Base::getActorType();
  }
  void onSleep(int reason) override {
    EXPECT_EQ(reason, 2);
    slept++;
  }
};
using CFakeActor = TFake<COrvexActor>;
using CFakeCharacter = TFake<CCharacter>;

// The demo set's rooms lie 20 apart: from a hero in the hall the store is 20 away, the yard 40.
class SetActorPass : public ::testing::Test {
 protected:
  // With no cameras and one hero in room 0, room distances are measured from the hall alone unless
  // a test adds a camera.
  void SetUp() override {
    setfix::loadSet(tools::makeDemoSet());
    hero.position = CVector(5, 1, 10);
    hero.rooms[0] = 0;
    hero.roomCount = 1;
    gHeroes.count = 1;
    gHeroes.heroes[0] = &hero;
    gGameCameras.count = 0;
    gOrvexSet.setActorCount = 0;
    gGame.dt = 1.0f / 30.0f;
    gCalls.clear();
  }
  // The globals point at the fixture's hero and at actors local to the test body, so they are
  // cleared before a later test can follow them.
  void TearDown() override {
    gHeroes.count = 0;
    gHeroes.heroes[0] = nullptr;
    gGameCameras.count = 0;
    gOrvexSet.setActorCount = 0;
    gGame.dt = 1.0f / 30.0f;
  }
  // Appends without a bounds check and takes no ownership: the actor has to outlive the pass. One
  // actor may be listed in several rooms.
  void add(COrvexActor* a, std::initializer_list<int> rooms) {
    a->roomCount = 0;
    for (int r : rooms) a->rooms[a->roomCount++] = r;
    gOrvexSet.setActors[gOrvexSet.setActorCount++] = a;
  }
  CFakeCharacter hero;
};

TEST_F(SetActorPass, PausedStillWakesAndListsButProcessesNothing) {
  CFakeActor near;
  // A stamp older than the last frame marks the actor as not having run, so this pass has to wake
  // it.
  near.passFrame = gWorldFrame - 5;
  add(&near, {1});
  add(&hero, {0});
  gGame.dt = 0;
  gOrvexSet.updateRoomDistances();
  gOrvexSet.processActiveActors();
  EXPECT_EQ(near.woken, 1);
  EXPECT_EQ(gOrvexSet.activeActorCount, 2);
  EXPECT_EQ(gOrvexSet.trackedCount, 1);
  EXPECT_EQ(gOrvexSet.tracked[0].actor, &hero);
  EXPECT_EQ(near.processed + hero.processed, 0);
}

TEST_F(SetActorPass, FarRoomSleepsNearRoomProcessesInOrder) {
  CFakeActor both, far, early, dormant;
  both.tag = "both";
  early.tag = "early";
  // The limit of 30 lies between the store at 20 and the yard at 40, so the yard is out of range
  // and the hall is not.
  both.activeDistance = far.activeDistance = 30;
  both.passFrame = far.passFrame = gWorldFrame;  // ran last frame
  early.processOrder = 50;
  dormant.dormant = 1;
  add(&both, {2, 0});
  add(&far, {2});
  add(&early, {1});
  add(&dormant, {0});
  gOrvexSet.updateRoomDistances();
  gOrvexSet.processActiveActors();
  // Its yard entry, 40 away, brings one sleep call, and its hall entry at 0 still gets it
  // processed once in the same pass.
  EXPECT_EQ(both.slept, 1);
  EXPECT_EQ(both.processed, 1);
  EXPECT_EQ(far.slept, 1);
  EXPECT_EQ(far.processed, 0);
  EXPECT_EQ(dormant.processed + dormant.woken, 0);
  // The process order outranks both the order of adding and the room: "early" was added third and
  // stands in the store.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"early", "both"}));
  EXPECT_EQ(both.passFrame, gWorldFrame);
}

TEST_F(SetActorPass, CameraRoomsAreAlwaysAwake) {
  CFakeActor yard;
  // From the hero the yard is 40 away, far past this limit of 10, so only the camera's room can
  // keep it awake.
  yard.activeDistance = 10;
  add(&yard, {2});
  CGameCamera camera;
  camera.roomCount = 1;
  camera.rooms[0] = 2;
  gGameCameras.count = 1;
  gGameCameras.cameras[0] = &camera;
  gOrvexSet.updateRoomDistances();
  gOrvexSet.processActiveActors();
  EXPECT_EQ(yard.processed, 1);
  EXPECT_FLOAT_EQ(gPortalSet.rooms[1]->travelDistance, 20);
}

TEST_F(SetActorPass, MovingUpdatesBoundsTurningUpdatesTheMatrix) {
  CFakeActor mover, turner;
  mover.move = CVector(1, 0, 0);
  turner.move = CVector(1, 0, 0);
  turner.turn = 0.5f;
  // An unwrapped heading shows whether the matrix was rebuilt (which wraps the angles).
  mover.orientation.heading = turner.orientation.heading = 7.0f;
  add(&mover, {0});
  add(&turner, {0});
  const CVector centre = mover.boundsCentre;
  gOrvexSet.updateRoomDistances();
  gOrvexSet.processActiveActors();
  EXPECT_FLOAT_EQ(mover.orientation.heading, 7.0f);
  EXPECT_FLOAT_EQ(mover.boundsCentre.x, centre.x + 1);
  // 7 + 0.5 = 7.5 is past a full turn of about 6.283, so the rebuilt matrix leaves a heading near
  // 1.217.
  EXPECT_NEAR(turner.orientation.heading, 7.5f - 2 * kPi, 1e-5f);
}

TEST_F(SetActorPass, TrackedListKeepsTheNearestEighty) {
  add(&hero, {0});
  std::vector<std::unique_ptr<CFakeCharacter>> others;
  // The farthest comes first, so a full list must replace it.
  for (int i = 0; i < 80; i++) {
    // Held by pointer so that each address given to the set stays valid while the vector grows.
    auto c = std::make_unique<CFakeCharacter>();
    // The first stands 9.5 from the hero and the others 0.1 to 7.9, which with the hero makes 81
    // living candidates for 80 slots.
    c->position = CVector(5, 1, 10 + (i == 0 ? 9.5f : 0.1f * float(i)));
    add(c.get(), {0});
    others.push_back(std::move(c));
  }
  CFakeCharacter dead;
  dead.lifeState = 2;
  add(&dead, {0});
  gOrvexSet.updateRoomDistances();
  gOrvexSet.processActiveActors();
  EXPECT_EQ(gOrvexSet.trackedCount, 80);
  EXPECT_EQ(gOrvexSet.tracked[0].actor, &hero);
  for (const STrackedCharacter& t : gOrvexSet.tracked) {
    EXPECT_NE(t.actor, others[0].get());
    EXPECT_NE(t.actor, &dead);
  }
  // The hero and the first 79 others fill slots 0 to 79. The last one, at 7.9, finds the list full
  // and replaces the 9.5 in slot 1; the rest keep their places, so the list is not sorted by
  // distance.
  EXPECT_EQ(gOrvexSet.tracked[1].actor, others[80 - 1].get());  // took the farthest one's slot
  EXPECT_EQ(gOrvexSet.tracked[2].actor, others[1].get());
}

TEST(OrvexSet, WaterActorsAndCharactersAreCollected) {
  std::vector<CWaterActor> water(802);
  CCharacter walker;
  gOrvexSet.setActorCount = 0;
  gOrvexSet.setActors[gOrvexSet.setActorCount++] = &walker;
  for (int i = 0; i < 801; i++) gOrvexSet.setActors[gOrvexSet.setActorCount++] = &water[i];
  gOrvexSet.collectWaterActors();
  EXPECT_EQ(gOrvexSet.waterActorCount, 801);
  EXPECT_EQ(gOrvexSet.characterCount, 1);
  // The scan also fills the tracked list, with no actor pass run.
  EXPECT_EQ(gOrvexSet.trackedCount, 1);
  gOrvexSet.setActors[gOrvexSet.setActorCount++] = &water[801];
  // The death test runs the call in a child process, so the set here is not changed by it and
  // still has to be emptied below, before the local actors go.
  EXPECT_DEATH(gOrvexSet.collectWaterActors(), "Too many water wators in the set.");
  gOrvexSet.setActorCount = 0;
  gOrvexSet.waterActorCount = gOrvexSet.characterCount = 0;
}

TEST(OrvexSet, ViewportCameraAndObsoleteSunlight) {
  gOrvexSet.setViewport(10, 20, 330, 260);
  // The arguments are edges but the last two stored values are sizes: 330 - 10 = 320 and 260 - 20
  // = 240.
  EXPECT_FLOAT_EQ(gOrvexSet.viewport[2], 320);
  EXPECT_FLOAT_EQ(gOrvexSet.viewport[3], 240);
  gOrvexSet.setCamera(CVector(1, 2, 3), CEulerAngles{0, 0, 0}, 1.2f, nullptr);
  EXPECT_FLOAT_EQ(gOrvexSet.lookPoint.z, 3);
  EXPECT_EQ(gOrvexSet.defaultGroundType, 2);
  EXPECT_DEATH(gOrvexSet.setSunlight(1), "Old function COrvexSet::setSunlight called");
}

}  // namespace

namespace {

TEST(OrvexSet, LoadStartEndAndUnload) {
  setfix::SceneFiles files;  // the current folder: art textures, and the set below
  // The texture cache outlives a single test, so it is created only if no earlier test has done
  // so.
  if (textureCacheCapacity() == 0) initTextureCache(64);
  ASSERT_TRUE(tools::makeFolders("models"));
  std::string error;
  ASSERT_TRUE(tools::writeBst("models/TESTSET.bst", tools::makeDemoSet(), &error)) << error;
  // Static storage lets the callback use it without a capture, and keeps it valid while the
  // callback stays installed after the test. It is cleared because a repeated run would find the
  // old text.
  static std::string shown;  // what the loading screen was asked to show
  shown.clear();
  gCoreServices.showLoadProgress = [](const char* text) { shown = text; };
  // Only the bare name is taken from this path: the geometry is read from the models folder, where
  // the file was written as .bst, though the name kept ends in .pst.
  ASSERT_TRUE(gOrvexSet.loadGeometry("levels/TESTSET.lvl"));
  EXPECT_STREQ(gOrvexSet.setName, "TESTSET");
  EXPECT_STREQ(gOrvexSet.geometryName, "TESTSET.pst");
  EXPECT_EQ(gPortalSet.roomCount, 3);
  EXPECT_EQ(shown, "Loading set geometry");
  gOrvexSet.startScene();
  EXPECT_EQ(gOrvexSet.sceneActive, 1);
  EXPECT_FLOAT_EQ(gOrvexSet.viewport[2], float(gDisplay.width));
  gOrvexSet.endScene();
  EXPECT_EQ(gOrvexSet.sceneActive, 0);
  gOrvexSet.unload();
  EXPECT_EQ(gOrvexSet.setName[0], '\0');
  EXPECT_EQ(gPortalSet.roomCount, 0);
}

// A set name longer than the old 64-byte slots: kept whole, and its geometry name is not cut.
TEST(OrvexSet, LongSetNameLoadsWhole) {
  setfix::SceneFiles files;
  if (textureCacheCapacity() == 0) initTextureCache(64);
  ASSERT_TRUE(tools::makeFolders("models"));
  // 90 characters, 94 with the extension, so either name would be cut by a 64-byte slot.
  const std::string name(90, 'L');
  std::string error;
  ASSERT_TRUE(tools::writeBst("models/" + name + ".bst", tools::makeDemoSet(), &error)) << error;
  ASSERT_TRUE(gOrvexSet.loadGeometry(("levels/" + name + ".lvl").c_str()));
  EXPECT_EQ(std::string(gOrvexSet.setName), name);
  EXPECT_EQ(std::string(gOrvexSet.geometryName), name + ".pst");
  EXPECT_EQ(gPortalSet.roomCount, 3);
  gOrvexSet.unload();
}

}  // namespace
