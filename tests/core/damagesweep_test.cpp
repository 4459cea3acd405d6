// The test rooms answer a damage sweep as the set does: the victim's own hit test decides by the
// query's shape, always asked as damage whatever class the probe names, so a fallen victim still
// takes it and an invulnerable one refuses it.
#include <gtest/gtest.h>

#include "creaturefixture.h"
#include "tests/support/core/boxroom.h"

namespace damagesweeptest {

using namespace creaturetest;

class DamageSweep : public CreatureFixture {
 protected:
  static SDamage strike() {
    SDamage d = hit(EDamageType::kGeneric, 5);
    d.hitId = nextDamageId();
    return d;
  }
};

struct SSweepCase {
  const char* what;
  int32_t queryClass;  // what the probe names; the sweep asks as damage all the same
  bool fallen;
  bool invulnerable;
  int delivered;
};

// A sphere at the hero's chest, answered part by part by the hero's own hit test.
TEST_F(DamageSweep, TheCreatureRoomAsksTheHerosOwnHitTest) {
  const SSweepCase cases[] = {
      {"a strike", 2, false, false, 1},
      {"a probe named for sight", 1, false, false, 1},
      {"a probe named for movement", 4, false, false, 1},
      {"a solid probe, on a fallen hero", 0, true, false, 1},
      {"a strike, on a fallen hero", 2, true, false, 1},
      {"a strike, on an invulnerable hero", 2, false, true, 0},
      {"a solid probe, on an invulnerable hero", 0, false, true, 0},
  };
  for (const SSweepCase& k : cases) {
    placeHero(CVector(0, 0, 4));
    heroActor.invulnerableFlag = k.invulnerable ? 1 : 0;
    if (k.fallen) {
      SDamage killing = strike();
      killing.amount = 5000;
      heroActor.onDamage(&killing);
      ASSERT_GT(heroActor.getLifeState(), 0) << k.what;
    }
    heroActor.damages.clear();
    SProbe area = SProbe::sphere(heroActor.position + CVector(0, 3, 0), 1.0f);
    area.queryClass = k.queryClass;
    EXPECT_EQ(worldQuery()->damageActors(area, strike()), k.delivered) << k.what;
    EXPECT_EQ(int(heroActor.damages.size()), k.delivered) << k.what;
  }
  // Outside the body the sweep misses, however near the room's sphere around it.
  placeHero(CVector(0, 0, 4));
  SProbe beside = SProbe::sphere(heroActor.position + CVector(0, 3, 3.2f), 0.5f);
  beside.queryClass = 2;
  EXPECT_EQ(worldQuery()->damageActors(beside, strike()), 0);
}

// A plain character in the box room, crossed by a moving sphere (its capsule answers).
TEST(DamageSweepBoxRoom, AsksTheCharactersOwnHitTest) {
  const SSweepCase cases[] = {
      {"a blast", 2, false, false, 1},
      {"a probe named for movement", 4, false, false, 1},
      {"a solid probe, on a character out of the world", 0, true, false, 1},
      {"a blast, on an invulnerable character", 2, false, true, 0},
      {"a solid probe, on an invulnerable character", 0, false, true, 0},
  };
  for (const SSweepCase& k : cases) {
    CBoxRoom box;
    CCharacter c;
    c.height = 6;
    c.createStatus = k.fallen ? CREATE_OUT_OF_WORLD : CREATE_ACTIVE;
    c.invulnerableFlag = k.invulnerable ? 1 : 0;
    // Standing in the room as set-up leaves it: its bounds round its capsule.
    const CVector at(-5, 0, 0);
    const CEulerAngles facing{0, 0, 0};
    c.setLocation(&at, &facing);
    c.updateBounds();
    box.list(&c);
    SProbe area = SProbe::movingSphere(CVector(-9, 2, 0), 0.5f, CVector(-1, 2, 0));
    area.queryClass = k.queryClass;
    SDamage d;
    d.init();
    d.damageType = EDamageType::kGeneric;
    d.amount = 5;
    EXPECT_EQ(worldQuery()->damageActors(area, d), k.delivered) << k.what;
  }
}

}  // namespace damagesweeptest
