// The hero on a flat floor, steered as the player's input steers him: a run one way, a stop, a turn
// and a run back, the jump pack held and let go, the fall and the landing. Where he stands at each
// leg's end, how high the pack takes him, when he lands and what he is asked to play at the end.
#include <algorithm>
#include <cmath>

#include "core/actors/elevator.h"
#include "core/characters/characterlinks.h"
#include "core/characters/mainchar.h"
#include "core/game/game.h"
#include "core/state/actortype.h"
#include "core/state/heroes.h"
#include "core/state/services.h"
#include "core/state/sonicshot.h"
#include "core/state/worldquery.h"
#include "core/world/portalset.h"
#include "tests/core/flatfloor.h"
#include "herobodykinds.h"
#include "kinds.h"
#include "tests/core/propmodels.h"

namespace framerates {

using testfloor::CFlatFloor;

namespace {

// The flat floor with a lift's car standing in it: its floor (the car's position, across the car's
// box) is ground that belongs to the car, as the set's query reports an actor's top.
class CLiftShaft : public CFlatFloor {
 public:
  explicit CLiftShaft(const CElevator& car) : car_(car) {}
  bool sweep(const SProbe& p, SProbeHit* hit) override {
    SProbeHit onFloor;
    const bool floorHit = CFlatFloor::sweep(p, &onFloor);
    bool carHit = false;
    SProbeHit onCar;
    const float r = p.shape == SProbe::kRay ? 0.0f : p.radius;
    const float x0 = car_.position.x + car_.localBoxMin.x, x1 = car_.position.x + car_.localBoxMax.x;
    if (!p.worldOnly && p.from.x >= x0 && p.from.x <= x1) {
      const float from = p.from.y - r - car_.position.y, to = p.to.y - r - car_.position.y;
      if (from >= 0 && to < 0) {
        carHit = true;
        onCar.fraction = from / (from - to);
        onCar.point = p.from.add(p.to.subtract(p.from).scaled(onCar.fraction));
        onCar.normal = CVector(0, 1, 0);
        onCar.groundType = 1;
        onCar.actor = const_cast<CElevator*>(&car_);
      }
    }
    if (!floorHit && !carHit) return false;
    *hit = carHit && (!floorHit || onCar.fraction <= onFloor.fraction) ? onCar : onFloor;
    return true;
  }

 private:
  const CElevator& car_;
};

}  // namespace

std::vector<SKind> heroKinds() {
  std::vector<SKind> kinds;
  // Run right 2 s, stand 0.5 s, run left 1.5 s, then the jump pack held 1.5 s drifting right, let
  // go, and the fall to the floor. The window is the flight and the fall.
  kinds.push_back({"hero run, turn, jump pack and fall", 4, 7, [](CFrameClock& clock, CFigures& f) {
                     CFlatFloor floor;
                     const float savedDt = gGame.dt;
                     {
                       CMainCharacter hero;
                       gHeroes = SHeroTable();
                       gHeroes.heroes[0] = &hero;
                       gHeroes.count = 1;
                       hero.createStatus = CREATE_ACTIVE;
                       hero.playerIndex = 0;
                       const CVector at(300, 0, 4.0f);
                       const CEulerAngles facing{0, 1.5707964f, 0};
                       hero.setLocation(&at, &facing);
                       hero.facingSign = 1.0f;
                       hero.lastPosition = at;
                       // The legs are asked for whole frames, as a player's keys are read: each
                       // leg's figure is taken over the time it was actually asked for. The pack's
                       // start and its release are read in one frame and flown from the next (the
                       // motion state changes between), the same frame count at every rate: the
                       // flight and the fall are measured from there.
                       float ranFor = 0, backFor = 0, jetFor = 0, ranX = 0, backX = 0, jetX = 0;
                       float highest = 0, releasedAt = -1, landedAt = -1;
                       bool jetStarted = false;
                       int landings = 0, falls = 0, last = hero.requestedState;
                       while (clock.before(9)) {
                         const float t = clock.time();
                         const float dt = clock.next();
                         gGame.dt = dt;
                         SControlButton& jet = hero.controls.buttons[kButtonJetPack];
                         int leg = 0;
                         if (t < 2) {
                           hero.controls.forward = 1, leg = 1;
                         } else if (t < 2.5f) {
                           hero.controls.forward = 0;
                         } else if (t < 4) {
                           hero.controls.forward = -1, leg = 2;
                         } else if (t < 5.5f) {
                           hero.controls.forward = 1, leg = 3;
                           jet.state = kButtonHeld;
                         } else {
                           hero.controls.forward = 0;
                           jet.state = kButtonReleased;
                           leg = 4;
                         }
                         const float x = hero.position.x;
                         hero.stepHero(dt);
                         const float moved = hero.position.x - x;
                         if (leg == 1) ranFor += dt, ranX += moved;
                         if (leg == 2) backFor += dt, backX += moved;
                         if (leg == 3 && jetStarted) jetFor += dt, jetX += moved;
                         jetStarted = leg == 3;
                         if (leg == 4 && releasedAt < 0) releasedAt = clock.time();
                         highest = std::max(highest, hero.position.y);
                         const int s = hero.requestedState;
                         if (s != last && s == kHeroLanding) landings++;
                         if (s != last && s == kHeroFalling) falls++;
                         if (landedAt < 0 && releasedAt >= 0 && leg == 4 && hero.position.y <= 0.05f) landedAt = clock.time();
                         last = s;
                         f.sane("the hero", hero.position);
                       }
                       f.share("run speed", ranX / ranFor, 0.02);
                       f.share("run back speed", backX / backFor, 0.02);
                       f.share("drift while flying", jetX / jetFor, 0.05);
                       f.share("highest", highest, 0.05, 0.2);
                       f.near("fall took", landedAt - releasedAt, 0.2);
                       f.near("y at rest", hero.position.y, 0.05);
                       f.exact("landings", landings);
                       f.exact("falls", falls);
                       f.exact("facing", hero.facingSign);
                       f.exact("state at the end", hero.requestedState);
                     }
                     gHeroes = SHeroTable();
                     gGame.dt = savedDt;
                   }});
  // The hero stands in a lift's car at floor 0 (its floor spans x 302 to 310); the car is called to floor 3 and, after
  // 1 s there, back to floor 0, four times: he stays on its floor, rides with it and ends where it
  // ends. The window is the first trip up.
  kinds.push_back({"hero riding a lift", 1, 5.5f, [](CFrameClock& clock, CFigures& f) {
                     actortest::CPropModels models{"ELEVATOR_ANI", 11};
                     const float savedDt = gGame.dt;
                     const auto savedServices = gCoreServices;
                     linkCharacterServices();
                     gSonicShot.active = 0;
                     {
                       CElevator car;
                       snprintf(car.name, sizeof car.name, "lift");
                       car.callSwitchLocation[0] = car.callSwitchLocation[3] = 1;
                       car.position = CVector(310, 0, 0);
                       car.updateMatrix();
                       char error[256];
                       ASSERT_TRUE(car.setup(error, nullptr));
                       CLiftShaft shaft(car);
                       CMainCharacter hero;
                       gHeroes = SHeroTable();
                       gHeroes.heroes[0] = &hero;
                       gHeroes.count = 1;
                       hero.createStatus = CREATE_ACTIVE;
                       hero.playerIndex = 0;
                       const CVector at(306, 0, 4.0f);
                       const CEulerAngles facing{0, 1.5707964f, 0};
                       hero.setLocation(&at, &facing);
                       hero.facingSign = 1.0f;
                       hero.lastPosition = at;
                       int trips = 0, leftTheCar = 0;
                       float rested = 0, widestGap = 0, inAt = -1;
                       bool aboard = false;
                       while (clock.before(24)) {
                         const float dt = clock.next();
                         gGame.dt = dt;
                         if (clock.time() >= 1 && !car.moving && trips < 4) {
                           rested += dt;
                           if (rested >= 1 || trips == 0) {
                             car.callToFloor(car.currentFloor == 0 ? 3 : 0);
                             rested = 0;
                             trips++;
                           }
                         }
                         // The world's actor pass: the car first, then what it carries moves with
                         // it, then the hero's own step.
                         const CVector carWas = car.position;
                         const CEulerAngles carFaced = car.orientation;
                         car.process(dt);
                         if (car.position.y != carWas.y) {
                           car.updateBoundsCentre();
                           car.moveOwnedActors(carWas, carFaced);
                         }
                         hero.stepHero(dt);
                         if (!aboard && hero.owner == &car) aboard = true, inAt = clock.time();
                         if (aboard && clock.time() >= 1) {
                           leftTheCar += hero.owner != &car;
                           widestGap = std::max(widestGap, std::fabs(hero.position.y - car.position.y));
                         }
                         f.sane("the hero", hero.position);
                         f.sane("the lift", car.position);
                       }
                       f.must("aboard", aboard, 1);
                       f.near("aboard at", inAt, 0.3);
                       f.exact("trips", trips);
                       f.must("frames off the car", leftTheCar, 0);
                       f.must("on the car's floor", widestGap < 0.05f, 1);
                       f.near("hero x", hero.position.x, 0.3);
                       f.near("hero y at the end", hero.position.y, 0.05);
                       f.near("car y at the end", car.position.y, 0.05);
                     }
                     gCoreServices = savedServices;
                     gHeroes = SHeroTable();
                     gGame.dt = savedDt;
                   }});
  for (SKind& k : heroBodyKinds()) kinds.push_back(std::move(k));
  return kinds;
}

}  // namespace framerates
