// The hero on a flat floor, steered as the player's input steers him: a run one way, a stop, a turn
// and a run back, the jump pack held and let go, the fall and the landing. Where he stands at each
// leg's end, how high the pack takes him, when he lands and what he is asked to play at the end.
#include <algorithm>
#include <cmath>

#include "core/characters/mainchar.h"
#include "core/game/game.h"
#include "core/state/actortype.h"
#include "core/state/heroes.h"
#include "core/state/worldquery.h"
#include "core/world/portalset.h"
#include "tests/core/flatfloor.h"
#include "kinds.h"

namespace framerates {

using testfloor::CFlatFloor;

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
  return kinds;
}

}  // namespace framerates
