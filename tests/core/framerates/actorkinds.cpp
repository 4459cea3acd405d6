// Moving actors: a door opened by an event that closes itself, a lift's trip, a platform shuttling
// along its path, a pendulum, a spinner, a patrolling obstacle drone and a gun turret: how often
// they move and arrive, where they stand at the end, the sounds their cycles start.
#include <algorithm>
#include <map>
#include <cmath>
#include <string>
#include <vector>

#include "core/actors/campath.h"
#include "core/actors/door.h"
#include "core/actors/elevator.h"
#include "core/actors/pendulum.h"
#include "core/actors/platform.h"
#include "core/actors/spinner.h"
#include "core/characters/character.h"
#include "core/game/game.h"
#include "core/state/eventlist.h"
#include "core/state/heroes.h"
#include "core/state/services.h"
#include "core/state/sonicshot.h"
#include "engine/math/random.h"
#include "kinds.h"
#include "tests/core/actorfixture.h"
#include "tests/core/propfolder.h"
#include "tests/core/propmodels.h"
#include "tests/core/scenefixture.h"
#include "tools/lib/pendulumwriter.h"

namespace framerates {

namespace {

// Counts the state's changes into each value over the play.
class CStateCount {
 public:
  // The first state is only the starting point for comparison and is not counted as entered.
  explicit CStateCount(int first) : last_(first) {}
  // Called once a frame after the actor has moved, it counts a state only when it differs from the
  // one before. Starting from 0, the states 0, 1, 1, 0 count one entry into 1 and one into 0. A
  // state entered and left within a single frame is not seen.
  void see(int state) {
    if (state != last_) entered_[state]++;
    last_ = state;
  }
  // Looks the state up with find, as operator[] would insert an entry and could not be used in a
  // const method; a state never entered gives 0.
  int entered(int state) const {
    auto it = entered_.find(state);
    return it == entered_.end() ? 0 : it->second;
  }

 private:
  int last_;
  std::map<int, int> entered_;
};

// Stands in for an actor whose sounds are to be counted: both sound calls are overridden to note
// the reference in order and play nothing.
template <class Actor>
class CSounding : public Actor {
 public:
  uint32_t playSound(const char* reference) override {
    sounds.push_back(reference);
    return 0;
  }
  uint32_t playSound2(const char* reference) override {
    sounds.push_back(reference);
    return 0;
  }
  std::vector<std::string> sounds;
};

}  // namespace

// Each entry carries a scenario that plays one minute of game time. It takes every step from
// clock.next(), so the same minute can be played in long or short frames, and it hands its results
// to the figures by name. The scenarios set up the globals they depend on, since those are shared
// with whatever ran before.
std::vector<SKind> actorKinds() {
  std::vector<SKind> kinds;
  // A sliding door opened by its event every 6 s; it closes itself 2.5 s after it is open.
  kinds.push_back({"door", 0, 4, [](CFrameClock& clock, CFigures& f) {
                     testutil::WorkFolder dir;
                     propfolder::start(dir);
                     gEventList.reset();
                     CCharacter hero;
                     hero.position = CVector(50, 0, 50);
                     gHeroes = SHeroTable();
                     gHeroes.count = 1;
                     // The table points at a hero on this function's stack, so it is emptied again
                     // before the function returns.
                     gHeroes.heroes[0] = &hero;
                     const auto savedFind = gCoreServices.findCharacters;
                     // Nobody is ever found near the door, so no character can influence when it
                     // opens or closes. The saved function is put back after the play.
                     gCoreServices.findCharacters = [](const CVector&, float, COrvexActor**, int) { return 0; };
                     {
                       // The inner block destroys the door while the stubbed service and the prop
                       // folder are still in place.
                       CSounding<CDoor> door;
                       door.model.setModelName("crate");
                       snprintf(door.name, sizeof door.name, "door");
                       door.doorType = 1;
                       door.origPos = CVector(0, 0, 0);
                       door.autoClose = 2.5f;
                       char error[256];
                       ASSERT_TRUE(door.setup(error, nullptr));
                       // A step of no length lets the door settle before its state is taken as the
                       // starting point of the count.
                       door.process(0.0f);
                       CStateCount states(door.doorState);
                       float nextOpen = 0.5f;
                       while (clock.before(60)) {
                         const float dt = clock.next();
                         if (clock.time() >= nextOpen) {
                           gEventList.raiseEvent(door.openEvent);
                           // The next time is counted from the planned one and not from the
                           // current frame, so late frames do not add up. The event is due at 0.5,
                           // 6.5 and so on to 54.5, ten times in the minute at any frame rate.
                           nextOpen += 6;
                         }
                         gEventList.update();
                         door.process(dt);
                         // Read after the door has been processed, so a change is counted in the
                         // frame that makes it.
                         states.see(door.doorState);
                         f.sane("the door", door.position);
                       }
                       f.near("openings", states.entered(CDoor::kOpen), 1);
                       f.near("closings", states.entered(CDoor::kClosed), 1);
                       f.share("sounds", double(door.sounds.size()), 0.1, 1);
                     }
                     gCoreServices.findCharacters = savedFind;
                     gHeroes = SHeroTable();
                     gEventList.reset();
                     propfolder::stop();
                   }});
  // A lift called between floors 0 and 3 again and again: trips a minute and where it stands.
  kinds.push_back({"lift", 0, 4.5f, [](CFrameClock& clock, CFigures& f) {
                     actortest::CPropModels models{"ELEVATOR_ANI", 11};
                     CCharacter hero;
                     hero.position = CVector(100, 0, 100);
                     gHeroes = SHeroTable();
                     gHeroes.count = 1;
                     gHeroes.heroes[0] = &hero;
                     gSonicShot.active = 0;
                     {
                       CElevator car;
                       snprintf(car.name, sizeof car.name, "lift");
                       // The floors with a call switch are the two the loop below calls the car
                       // to.
                       car.callSwitchLocation[0] = car.callSwitchLocation[3] = 1;
                       car.position = CVector(10, 0, 10);
                       // The position was written directly, so the matrix has to be brought up to
                       // date with it before setup.
                       car.updateMatrix();
                       char error[256];
                       ASSERT_TRUE(car.setup(error, nullptr));
                       int trips = 0;
                       float rested = 0;
                       while (clock.before(60)) {
                         const float dt = clock.next();
                         if (!car.moving) {
                           rested += dt;
                           // The car is called at the first frame where its rest reaches one
                           // second, so the pause is rounded up to whole frames: with steps of 0.3
                           // s it lasts four frames, 1.2 s.
                           if (rested >= 1) {
                             car.callToFloor(car.currentFloor == 0 ? 3 : 0);
                             rested = 0;
                             // Counted when the car is called, so a trip still under way when the
                             // minute ends is included.
                             trips++;
                           }
                         }
                         car.process(dt);
                         f.sane("the lift", car.position);
                       }
                       f.near("trips", trips, 1);
                       // A car caught between floors may be at any height, depending on where in
                       // the trip the minute ended, so the figure is given 48 in that case and
                       // 0.01 when the car stands at a floor.
                       f.near("height", car.position.y, car.moving ? 48 : 0.01);
                     }
                     gHeroes = SHeroTable();
                   }});
  // A platform shuttling along a path of four 1-unit spans at rate 2 out and 0.5 back.
  kinds.push_back({"platform", 0, 4, [](CFrameClock& clock, CFigures& f) {
                     actortest::CPropModels models{"crate"};
                     gEventList.reset();
                     gPlatformShared.resumeState = 0;
                     CCameraPathActor path;
                     path.path.keyCount = 4;
                     for (int i = 0; i < 4; i++) path.path.keys[i].position = CVector(float(i), 0, 0);
                     // Called once the keys stand at x = 0, 1, 2 and 3, since times worked out
                     // earlier would not reflect their positions.
                     path.path.updateTimes();
                     snprintf(path.name, sizeof path.name, "path");
                     CPlatform p;
                     snprintf(p.name, sizeof p.name, "lift");
                     p.model.setModelName("crate");
                     // The platform keeps a plain pointer to the path, which is declared first and
                     // so outlives it.
                     p.pathActor = &path;
                     char error[256];
                     ASSERT_TRUE(p.setup(error, nullptr));
                     // Both conditions are the constant "true", so the platform leaves either end
                     // without an event having to be raised.
                     snprintf(p.toEndEvent, sizeof p.toEndEvent, "true");
                     snprintf(p.toStartEvent, sizeof p.toStartEvent, "true");
                     p.forwardMovementRate = 2.0f;
                     p.backwardMovementRate = 0.5f;
                     CStateCount states(p.state);
                     while (clock.before(60)) {
                       p.process(clock.next());
                       // The starting state is not counted, so the arrivals at the start are
                       // returns from a trip.
                       states.see(p.state);
                       f.sane("the platform", p.position);
                     }
                     f.near("arrivals at the end", states.entered(CPlatform::kAtEnd), 1);
                     f.near("arrivals at the start", states.entered(CPlatform::kAtStart), 1);
                     gEventList.reset();
                   }});
  // A pendulum and a spinner for a minute: the widest swing, the number of swings, the turn.
  kinds.push_back({"pendulum and spinner", 0, 6.3f, [](CFrameClock& clock, CFigures& f) {
                     setfix::ScratchScope scratch;
                     testutil::WorkFolder dir;
                     // The texture cache is created only when there is none, so one set up by an
                     // earlier test is kept.
                     if (textureCacheCapacity() == 0) initTextureCache(64);
                     // Drops models held from earlier runs, so the two names below are loaded from
                     // the files written here. The reset at the end does the same for whatever
                     // runs next, as the folder lasts only as long as this function.
                     modelManager_reset();
                     EXPECT_TRUE(tools::makeFolders(dir / "models"));
                     EXPECT_TRUE(tools::writeSmb(dir / "models/bob32.smb", tools::makePendulumModel(32)));
                     EXPECT_TRUE(tools::writeSmb(dir / "models/beacon.smb", tools::makeBeaconModel()));
                     gEventList.reset();
                     // A fixed seed makes the random swing rates the same on every run at a given
                     // frame rate.
                     seedRandom(77);
                     {
                       CPendulum p;
                       p.model.setModelName("bob32");
                       p.setupOrDie();
                       CSpinner s;
                       s.model.setModelName("beacon");
                       // Ten turns a minute, so the spinner makes about ten full turns during the
                       // play.
                       s.rpm = 10;
                       snprintf(s.rotateItCondition, sizeof s.rotateItCondition, "%s", "true");
                       s.setupOrDie();
                       float widest = 0;
                       int crossings = 0;
                       float lastBank = p.orientation.bank;
                       while (clock.before(60)) {
                         const float dt = clock.next();
                         p.process(dt);
                         s.process(dt);
                         // The swing is seen only once a frame, so with long frames the true peak
                         // can fall between two samples and the widest value comes out slightly
                         // smaller.
                         widest = std::max(widest, std::fabs(p.orientation.bank));
                         // Counts changes of side. A bank of exactly 0 belongs to the negative
                         // side, so 0.2, 0, -0.1 is one crossing and not two.
                         crossings += (p.orientation.bank > 0) != (lastBank > 0);
                         lastBank = p.orientation.bank;
                         f.sane("the bob", p.orientation.bank);
                       }
                       // Each frame's swing rate is drawn at random (0.85 to 1.18 of the period's),
                       // so where in its cycle the bob ends wanders with the frame count: the
                       // swings are counted instead.
                       f.near("widest swing", widest, 0.03);
                       f.near("swings", crossings, 1);
                       f.sane("the spinner", s.matrix.m[0][0]);
                     }
                     modelManager_reset();
                   }});
  return kinds;
}

}  // namespace framerates
