// The demo hero going limp over a floor far from the origin, stepped as play steps him: killed by
// a bullet, put out by a sprinkler and getting up, and dropped in fall mode with the fire and the
// jump pack held until a bullet kills him. How often he dies, where his body comes to rest and
// that it stays above the floor, when he is on his feet again and where he stands.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/actors/item.h"
#include "core/characters/carryhands.h"
#include "core/characters/charsoftbody.h"
#include "core/characters/mainchar.h"
#include "core/game/game.h"
#include "core/state/damage.h"
#include "core/state/heroes.h"
#include "core/world/portalset.h"
#include "core/world/softbsimset.h"
#include "engine/math/random.h"
#include "engine/softbody/softbsim.h"
#include "engine/softbody/softbsimvalues.h"
#include "herobodykinds.h"
#include "tests/core/limphero.h"
#include "tests/core/breakablefixture.h"
#include "tests/core/setfixture.h"
#include "tests/support/skeletalfixture.h"
#include "tools/lib/demohero.h"
#include "tools/lib/files.h"
#include "tools/lib/smbwriter.h"
#include "tools/lib/softbodywriter.h"
#include "tools/lib/boxpropwriter.h"

namespace framerates {

namespace {

using limphero::kFloorX;
using limphero::kFloorY;

// The demo hero on a floor around x 1000, y 50, set up as a level sets him up, facing -x at the
// height given above the floor.
class CLimpHero : public limphero::CLimpHeroWorld {
 public:
  explicit CLimpHero(float above = 0) {
    writeHeroFiles();
    standHero(above);
  }
  // The lowest point of his simulated body, in the world; the floor's height when he stands.
  float lowestPoint() const {
    if (hero.softBodyState <= 0 || !hero.softBody) return kFloorY;
    float lowest = 1e9f;
    for (int i = 0; i < hero.softBody->bodyCount; i++)
      for (const SSoftBsimPoint* p : {&hero.softBody->bodies[i].tip, &hero.softBody->bodies[i].base})
        lowest = std::fmin(lowest, p->position.add(hero.position).y);
    return lowest;
  }
  // The middle of his simulated body, in the world.
  CVector bodyCentre() const {
    CVector sum(0, 0, 0);
    if (!hero.softBody || hero.softBody->bodyCount == 0) return hero.position;
    for (int i = 0; i < hero.softBody->bodyCount; i++) sum = sum.add(hero.softBody->bodies[i].tip.position);
    return sum.scaled(1.0f / float(hero.softBody->bodyCount)).add(hero.position);
  }
  bool gettingUp() {
    const int m = hero.model.getCurrentMotionId();
    return m == tools::kHeroGetUpFront || m == tools::kHeroGetUpBack;
  }

};

}  // namespace

std::vector<SKind> heroBodyKinds() {
  std::vector<SKind> kinds;
  // Shot dead at 0.5 s, he falls limp and his body settles: one death, the body above the floor
  // and where it comes to rest.
  kinds.push_back({"hero shot dead, falling limp", 0.5f, 2.5f, [](CFrameClock& clock, CFigures& f) {
                     CLimpHero h;
                     bool shot = false;
                     int deaths = 0, life = h.hero.getLifeState();
                     float lowest = 1e9f, settledAt = -1, deadAt = -1;
                     CVector restedAt(0, 0, 0);
                     while (clock.before(6)) {
                       const float dt = clock.next();
                       if (!shot && clock.time() >= 0.5f) shot = true, h.shoot();
                       h.frame(dt);
                       const int now = h.hero.getLifeState();
                       if (life == 0 && now != 0) deaths++;
                       if (deadAt < 0 && now == 2) deadAt = clock.time();
                       life = now;
                       if (shot) lowest = std::fmin(lowest, h.lowestPoint());
                       if (settledAt < 0 && h.hero.softBodyState == kSoftBodySettled) {
                         settledAt = clock.time();
                         restedAt = h.bodyCentre();
                       }
                       f.sane("the hero", h.hero.position);
                     }
                     f.must("deaths", deaths, 1);
                     f.must("above the floor", lowest >= kFloorY - 0.02f, 1);
                     f.must("settled", h.hero.softBodyState == kSoftBodySettled, 1);
                     // A limp body jostles to rest: when it is still and where it lies follow its
                     // steps (1/60 s bodies rest sooner than 1/30 s ones) by up to 1.2 s and 2
                     // units, at any seed. Before its clock followed the frames it never rested
                     // within the play at 8 and 5 frames a second.
                     f.near("settled at", settledAt, 1.25);
                     f.near("dead at", deadAt, 1.25);
                     f.near("body rests at x - 1000", restedAt.x - kFloorX, 2);
                     f.near("body rests at y", restedAt.y, 0.3);
                   }});
  // Put out by a sprinkler at 0.5 s, he falls limp, gets up and stands where he fell.
  kinds.push_back({"hero put out, limp fall and get-up", 0.5f, 3, [](CFrameClock& clock, CFigures& f) {
                     CLimpHero h;
                     bool put = false, limp = false;
                     float lowest = 1e9f, upAt = -1, getUpEnded = -1;
                     CVector fellAt(0, 0, 0);
                     while (clock.before(6)) {
                       const float dt = clock.next();
                       if (!put && clock.time() >= 0.5f) put = true, h.hero.extinguish();
                       if (h.hero.softBodyState > 0) limp = true, fellAt = h.bodyCentre();
                       h.frame(dt);
                       if (put) lowest = std::fmin(lowest, h.lowestPoint());
                       if (limp && upAt < 0 && h.hero.softBodyState == 0) upAt = clock.time();
                       if (upAt >= 0 && getUpEnded < 0 && !h.gettingUp()) getUpEnded = clock.time();
                       f.sane("the hero", h.hero.position);
                     }
                     f.must("fell limp", limp, 1);
                     f.must("above the floor", lowest >= kFloorY - 0.02f, 1);
                     f.must("on his feet", h.hero.softBodyState == 0 && getUpEnded >= 0, 1);
                     f.must("stands on the floor", h.hero.position.y, kFloorY, 0.05);
                     f.must("stands where he fell", std::fabs(h.hero.position.x - fellAt.x) < 1.5f, 1);
                     // As above: the body rests, and he gets up, within 0.8 s and 2 units of the
                     // reference's, where his body came to rest.
                     f.near("up at", upAt, 0.8);
                     f.near("get-up ended at", getUpEnded, 0.8);
                     f.near("stands at x - 1000", h.hero.position.x - kFloorX, 2);
                   }});
  // Dropped from 12 units in fall mode, running on with the fire and the jump pack held (both of
  // no use in fall mode), he lands; shot at 2.5 s he dies once and his body stays above the floor.
  kinds.push_back({"hero in fall mode, shot dead", 0, 3, [](CFrameClock& clock, CFigures& f) {
                     CLimpHero h(12);
                     h.hero.setFallMode(true);
                     bool shot = false;
                     int deaths = 0, life = h.hero.getLifeState();
                     float highest = h.hero.position.y, landedAt = -1, lowest = 1e9f, deadAt = -1;
                     while (clock.before(7)) {
                       const float dt = clock.next();
                       const bool alive = !shot;
                       if (!shot && clock.time() >= 2.5f) shot = true, h.shoot();
                       h.hero.controls.forward = alive ? 1.0f : 0.0f;
                       h.hero.controls.buttons[kButtonJetPack].state = kButtonHeld;
                       h.hero.controls.buttons[kButtonWeaponAttack].state = kButtonHeld;
                       h.frame(dt);
                       highest = std::max(highest, h.hero.position.y);
                       if (landedAt < 0 && h.hero.position.y <= kFloorY + 0.05f) landedAt = clock.time();
                       const int now = h.hero.getLifeState();
                       if (life == 0 && now != 0) deaths++;
                       if (deadAt < 0 && now == 2) deadAt = clock.time();
                       life = now;
                       if (shot) lowest = std::fmin(lowest, h.lowestPoint());
                       f.sane("the hero", h.hero.position);
                     }
                     f.must("never above his start", highest <= kFloorY + 12.01f, 1);
                     f.near("landed at", landedAt, 0.26);
                     f.must("deaths", deaths, 1);
                     f.must("above the floor", lowest >= kFloorY - 0.02f, 1);
                     // Dead when his cry has ended or his body has come to rest, whichever is first:
                     // the rest follows the body's steps (see above).
                     f.near("dead at", deadAt, 1.6);
                     f.must("dead", life, 2);
                     f.must("still in fall mode", h.hero.heroMode, kHeroModeFall);
                   }});
  // An item put into his left hand as a level's script puts it there; he runs 2 s with it, stops
  // and throws it forward at 2.5 s: it stays in his hand while carried, flies and lands.
  kinds.push_back({"hero carrying and throwing an item", 2, 4, [](CFrameClock& clock, CFigures& f) {
                     CLimpHero h;
                     EXPECT_TRUE(tools::writeSmb(h.folder.dir / "models/boxprop.smb", tools::makeBoxModel(1, 1, 1)));
                     CItem item;
                     item.model.setModelName("boxprop");
                     item.createStatus = CREATE_ACTIVE;
                     const CVector near = h.hero.position.add(CVector(0, 3, 0));
                     item.setLocation(&near, nullptr);
                     item.setupOrDie();
                     const int hand = findCarryHand(&h.hero, "HAND_LEFT");
                     ASSERT_GE(hand, 0);
                     CXform placement;
                     CXform::fromEuler(placement, CVector(0, 0, 0), CEulerAngles{0, 0, 0});
                     pickupObjectNow(&h.hero, &item, hand, 0.0f, &placement);
                     bool thrown = false, held = true;
                     float farthest = 0, landedAt = -1, thrownFrom = 0;
                     CVector before = item.position;
                     float ranFor = 0, ranX = 0;
                     while (clock.before(7)) {
                       // The keys are read for whole frames: the run is measured over the time it
                       // was asked for.
                       const bool running = clock.time() < 2;
                       const float dt = clock.next();
                       const float t = clock.time();
                       h.hero.controls.forward = running ? 1.0f : 0.0f;
                       const float x = h.hero.position.x;
                       if (!thrown && t >= 2.5f) {
                         thrown = true;
                         thrownFrom = item.position.x;
                         const CVector throwing(0, 4, 8);
                         h.hero.dropCarried(hand, &throwing);
                       }
                       before = item.position;
                       h.frame(dt);
                       item.process(dt);
                       if (running) ranFor += dt, ranX += h.hero.position.x - x;
                       if (!thrown) {
                         held &= item.getCarrier() == &h.hero;
                         farthest = std::max(farthest, item.position.subtract(h.hero.position).length());
                       }
                       if (thrown && landedAt < 0 && item.flightTimer <= 0) landedAt = t;
                       f.sane("the item", item.position);
                     }
                     f.must("held until thrown", held, 1);
                     f.must("in his hand's reach", farthest < 4, 1);
                     f.share("run speed", ranX / ranFor, 0.02);
                     f.near("thrown", item.position.x - thrownFrom, 0.6);
                     f.near("item rests at y", item.position.y, 0.15);
                     f.must("item above the floor", item.position.y > kFloorY - 0.05f, 1);
                     f.must("item at rest", item.position.subtract(before).length() < 0.01f, 1);
                     f.near("flight ended at", landedAt, 0.26);
                   }});
  return kinds;
}

}  // namespace framerates
