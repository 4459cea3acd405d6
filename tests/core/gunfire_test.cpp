// Pulling and holding guns: what each kind hands the projectile manager, payment, the fire rate
// and the machinegun's heat, empty clicks, the spitfire's flame and fuel, and letterbox silence.
#include <algorithm>
#include <cmath>

#include "core/fx/effects.h"

#include "core/game/game.h"
#include "core/state/worldquery.h"
#include "core/world/portalset.h"
#include "gunfixture.h"
#include "setfixture.h"

namespace guntest {

// These tests drive guns through pulls and steps and check what reaches the projectile manager,
// the ammunition count and the gun's own timers. Each one arms a gun of a chosen kind with the
// fixture, pulls with fire(), advances time with process() or the fixture's frame(), then reads
// the manager's call log and the gun's fields. A pull is refused while the cool-down runs, so
// tests that need several pulls without waiting set coolDown to 0 between them. The manager, the
// game options and the shared gun state are global; the fixture puts them back to known values for
// each test.
constexpr int kEmitting = 0;  // getEffectState

TEST_F(GunFixture, OnePullByKind) {
  const struct {
    int kind;
    int bullets, rockets, grenades, shells;
    uint32_t head;
    int32_t ammoAfter;  // from the kind's starting count
  } cases[] = {
      {kGunMachinegun, 1, 0, 0, 1, 0x3FF9DF00u, kUnlimitedAmmo},
      {kGunShotgun, 10, 0, 0, 1, 0x3FF9DF00u, 9},
      {kGunNailgun, 1, 0, 0, 0, 0xFF444444u, 49},
      {kGunGrenadeLauncher, 0, 0, 1, 0, 0, 7},
      {kGunMinigun, 1, 0, 0, 2, 0x3FF9DF00u, 49},
      {kGunZeus, 0, 1, 0, 0, 0xFFFFFFFFu, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // The log is shared by the whole table, so it is emptied per kind; otherwise the counts below
    // would add up across rows.
    gFire.clearCounts();
    // The flash index is a ring position and is not cleared with the log, so the test compares it
    // before and after the pull. Adding the ring size before the modulo keeps a wrap positive:
    // from the last slot N-1 to 0 gives (0 - (N-1) + N) % N = 1.
    const int flashes = gFire.muzzleFlashIndex;
    CGun gun;
    arm(gun, c.kind, &hero);
    EXPECT_EQ(gun.fire(), 1);
    EXPECT_EQ(logged(CFire::kBullet), c.bullets);
    EXPECT_EQ(logged(CFire::kRocket), c.rockets);
    EXPECT_EQ(logged(CFire::kGrenade), c.grenades);
    EXPECT_EQ(logged(CFire::kShell), c.shells);
    EXPECT_EQ((gFire.muzzleFlashIndex - flashes + CFire::kMaxMuzzleFlashes) % CFire::kMaxMuzzleFlashes, 1);
    // Colour and source are compared for bullets and rockets alone. The grenade launcher logs
    // neither, so the 0 in its head column is never compared.
    for (const CFire::SCall& call : gFire.callLog)
      if (call.kind == CFire::kBullet || call.kind == CFire::kRocket) {
        EXPECT_EQ(call.colour, c.head);
        EXPECT_EQ(call.source, &gun);
      }
    EXPECT_EQ(gun.ammoCount, c.ammoAfter);
    EXPECT_EQ(gun.triggerHeld, 1);
    EXPECT_EQ(gun.coolDown, 1.0f / gWeapInitTable.kinds[c.kind].fireRate);
    // No process() has run since the first pull, so the full cool-down is still left.
    EXPECT_EQ(gun.fire(), 0) << "not ready again within the cool-down";
  }
}

// The hero's machinegun fired at the demo set's crate stack: the bullet ends on the stack and its
// damage moves the stack to its damaged stage, as a shot in play does.
TEST_F(GunFixture, AShotAtTheDemoSetsCrateStackMovesItsDamageStage) {
  setWorldQuery(nullptr);  // the loaded set answers, not the box room
  setfixture::loadSet(tools::makeDemoSet());
  CBreaker& crates = gPortalSet.breakers[0];  // strength 40, one damaged stage, x = 26 facing -x
  ASSERT_EQ(crates.stage, 0);
  CGun gun;
  arm(gun, kGunMachinegun, &hero, CVector(22, 1.5f, 4));
  // A quarter turn of heading swings the gun from the +z that arm() leaves it with to +x, towards
  // the stack 4 units away.
  const CEulerAngles alongX{0, 1.5707964f, 0};
  gun.setLocation(&gun.position, &alongX);
  // The slot has to be read before the pull, because firing moves bulletIndex on to the next one.
  const int slot = gFire.bulletIndex % CFire::kMaxBullets;
  ASSERT_EQ(gun.fire(), 1);
  CBullet& bullet = gFire.bullets[slot];
  EXPECT_NEAR(bullet.endPoint.x, 26, 0.01f);
  EXPECT_EQ(bullet.endBreaker, 0);
  // The stack is damaged when the bullet arrives, not when it is fired, so the manager is stepped
  // until the bullet ends. The limit of 30 updates stops a bullet that never lands from hanging
  // the test.
  for (int i = 0; i < 30 && bullet.active; i++) gFire.update();
  EXPECT_FALSE(bullet.active);
  EXPECT_GT(crates.damage, 0);
  EXPECT_EQ(crates.stage, 1);
  EXPECT_TRUE(gPortalSet.rooms[1]->renderParts[1].flags & kPartHidden);  // the intact stack
  EXPECT_FALSE(gPortalSet.rooms[1]->renderParts[2].flags & kPartHidden);  // the damaged one
  // The set is global and would otherwise stay loaded for later tests.
  gPortalSet.freeMemory();
}

TEST_F(GunFixture, TenPelletsInAFifteenDegreeConeEachItsOwnHit) {
  CGun gun;
  arm(gun, kGunShotgun, &hero);
  const int first = gFire.bulletIndex;
  ASSERT_EQ(gun.fire(), 1);
  std::vector<uint32_t> ids;
  bool spread = false;
  for (int i = 0; i < 10; i++) {
    const CBullet& b = gFire.bullets[(first + i) % CFire::kMaxBullets];
    ids.push_back(b.damage.hitId);
    EXPECT_EQ(b.damage.damageType, EDamageType::kBullet);
    EXPECT_EQ(b.damage.subType, 14);
    EXPECT_EQ(b.damage.attacker, &hero);
    EXPECT_EQ(b.damage.flagA, 0);
    // The gun faces +z, so z over the length is the cosine of the pellet's angle off the axis.
    // Rounding can lift that just above 1, where acos gives NaN, hence the clamp.
    const float degrees = std::acos(std::fmin(1.0f, b.direction.z / b.direction.length())) * 57.29578f;
    // The bound allows 15 degrees on two axes at once: 15 * sqrt(2) is about 21.2 degrees from the
    // axis.
    EXPECT_LE(degrees, 15.0f * std::sqrt(2.0f) + 0.01f);
    spread = spread || degrees > 1.0f;
  }
  EXPECT_TRUE(spread);
  // std::unique drops only neighbouring duplicates, so the ids are sorted first; it returns the
  // end when nothing was dropped.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end()) << "ten different hit ids";
}

TEST_F(GunFixture, HeldMachinegunFiresAtItsRateUntilItOverheatsThenCoolsAQuarterAsFast) {
  CGun gun;
  arm(gun, kGunMachinegun, &hero);
  int frames = 0;
  while (!gun.overheated && frames < 400) {
    frame(gun, true);
    frames++;
  }
  ASSERT_TRUE(gun.overheated);
  // Five seconds are 150 frames, and the tolerance is one and a half frames.
  EXPECT_NEAR(frames * kDt, 5.0f, 0.05f);
  EXPECT_EQ(gun.triggerHeld, 0) << "overheating lets go of the trigger";
  // One round per 0.1 s of held trigger, and none paid from the unlimited count.
  EXPECT_NEAR(logged(CFire::kBullet), 50, 2);
  EXPECT_EQ(gun.ammoCount, kUnlimitedAmmo);
  EXPECT_FLOAT_EQ(gun.getMeterFraction(), 0.0f);

  const int before = logged(CFire::kBullet);
  int cooling = 0;
  while (gun.overheated && cooling < 100) {
    EXPECT_EQ(gun.fire(), 0);
    gun.process(kDt);
    cooling++;
  }
  // About 12 frames, give or take one.
  EXPECT_NEAR(cooling * kDt, 0.4f, 0.04f);
  EXPECT_EQ(logged(CFire::kBullet), before);
  EXPECT_EQ(gun.fire(), 1);
}

TEST_F(GunFixture, AnEmptyHeroGunClicksAtTheFireRate) {
  CGun gun;
  arm(gun, kGunShotgun, &hero);
  gun.ammoCount = 0;
  EXPECT_EQ(gun.fire(), 0);
  EXPECT_EQ(gun.coolDown, 1.0f) << "the click restarts the cool-down";
  EXPECT_EQ(gun.triggerHeld, 0);
  EXPECT_EQ(logged(CFire::kBullet), 0);
  EXPECT_EQ(logged(CFire::kShell), 0);
}

TEST_F(GunFixture, UnlimitedOptionSparesTheHeroOnlyAndCreatureGunsNeverRunDry) {
  gGame.unlimitedAmmo = 1;
  CGun heroGun, creatureGun;
  arm(heroGun, kGunNailgun, &hero);
  arm(creatureGun, kGunNailgun, &creature);
  heroGun.ammoCount = 0;
  creatureGun.ammoCount = 1;
  EXPECT_EQ(heroGun.fire(), 1);
  EXPECT_EQ(heroGun.ammoCount, 0);
  EXPECT_EQ(creatureGun.fire(), 1);
  EXPECT_EQ(creatureGun.ammoCount, 0);
  creatureGun.coolDown = 0;
  EXPECT_EQ(creatureGun.fire(), 1) << "a creature's empty gun still fires";
  // One round from the hero's gun and two from the creature's.
  EXPECT_EQ(logged(CFire::kBullet), 3);
}

TEST_F(GunFixture, ReleaseOnlyClearsFiringWhenNotHeldAndReloadRefills) {
  CGun gun;
  arm(gun, kGunShotgun, &hero);
  // Set by hand without a pull, so the trigger is not held when it is released.
  gun.firing = 1;
  gun.releaseTrigger();
  EXPECT_EQ(gun.firing, 0);
  EXPECT_EQ(gun.flameGrowth, -1.0f);
  gun.ammoCount = 2;
  gun.coolDown = 0.5f;
  gun.reload();
  EXPECT_EQ(gun.ammoCount, 2) << "not while cooling down";
  gun.coolDown = 0;
  gun.reload();
  EXPECT_EQ(gun.ammoCount, 10);
}

TEST_F(GunFixture, SixShooterLightsEverySecondShot) {
  CGun gun;
  arm(gun, kGunMinigun, &hero);
  std::vector<int> toggles;
  for (int i = 0; i < 4; i++) {
    gun.coolDown = 0;
    ASSERT_EQ(gun.fire(), 1);
    toggles.push_back(gGunShared.muzzleLightToggle);
  }
  // The fixture starts the toggle at 1, so the first shot flips it to 0.
  EXPECT_EQ(toggles, (std::vector<int>{0, 1, 0, 1}));
  EXPECT_EQ(logged(CFire::kShell), 8);
}

TEST_F(GunFixture, LetterboxReleasesTheSixShooterOnce) {
  CGun gun;
  arm(gun, kGunMinigun, &hero);
  ASSERT_EQ(gun.fire(), 1);
  gGame.letterboxMode = 1;
  gun.process(kDt);
  EXPECT_EQ(gun.triggerHeld, 0);
  // The flag starts at 1 and drops to 0 with the release. While it is 0 a new pull stays held, and
  // leaving the letterbox sets it back to 1 for the next time.
  EXPECT_EQ(gGunShared.letterboxFlag, 0);
  gun.coolDown = 0;
  ASSERT_EQ(gun.fire(), 1);
  gun.process(kDt);
  EXPECT_EQ(gun.triggerHeld, 1) << "silenced once, not every frame";
  gGame.letterboxMode = 0;
  gun.process(kDt);
  EXPECT_EQ(gGunShared.letterboxFlag, 1);
}

// ---- The spitfire

TEST_F(GunFixture, SpitfireFirstPullArmsTheNextLightsAndAUnitBurnsPerFiveSeconds) {
  CGun gun;
  arm(gun, kGunSpitfire, &creature);
  EXPECT_EQ(gun.fire(), 1);
  EXPECT_EQ(gun.triggerHeld, 1);
  EXPECT_EQ(gun.fuelTime, 5.0f);
  EXPECT_EQ(gun.flameGrowth, 1.0f);
  EXPECT_FALSE(isEffectActive(gun.flameEffect)) << "the first pull only arms";
  EXPECT_EQ(gun.ammoCount, 20) << "paid by burning time";
  EXPECT_EQ(logged(CFire::kBullet), 0);
  gun.process(kDt);
  EXPECT_TRUE(isEffectActive(gun.flameTipEffect));
  gun.coolDown = 0;
  EXPECT_EQ(gun.fire(), 1);
  EXPECT_TRUE(isEffectActive(gun.flameEffect));
  EXPECT_EQ(gGunShared.lightRate, 30.0f);

  // Counting starts at 1 because the process() between the two pulls has already burnt a frame of
  // the five seconds.
  int frames = 1;
  while (gun.triggerHeld && frames < 400) {
    frame(gun, true);
    frames++;
  }
  EXPECT_NEAR(frames * kDt, 5.0f, 0.05f);
  EXPECT_EQ(gun.ammoCount, 19);
  EXPECT_EQ(logged(CFire::kShell), 1) << "the spent canister";
  EXPECT_EQ(gGunShared.lightRate, -15.0f);
  EXPECT_EQ(gun.fuelTime, 0.0f);
}

TEST_F(GunFixture, SpitfireFuelPaysAsAPullPaysAndNeverBelowEmpty) {
  const struct {
    bool heroCarries;
    int unlimitedOption;
    int32_t before, after;
  } cases[] = {
      {false, 0, 20, 19},
      {false, 0, kUnlimitedAmmo, kUnlimitedAmmo},
      {true, 1, 20, 20},
      {false, 1, 20, 19},
      {false, 0, 0, 0},  // a creature's empty spitfire still burns
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    gGame.unlimitedAmmo = c.unlimitedOption;
    CGun gun;
    arm(gun, kGunSpitfire, c.heroCarries ? static_cast<COrvexActor*>(&hero) : &creature);
    gun.ammoCount = c.before;
    ASSERT_EQ(gun.fire(), 1);
    // Half a frame of fuel is left, so the next step runs it out and settles the payment without
    // burning for five seconds.
    gun.fuelTime = kDt / 2;
    gun.process(kDt);
    EXPECT_EQ(gun.triggerHeld, 0);
    EXPECT_EQ(gun.ammoCount, c.after);
  }
}

TEST_F(GunFixture, FlameReachesTwentyUnitsAfterThreeSecondsAndNeverBurnsTheHero) {
  CGun gun;
  arm(gun, kGunSpitfire, &creature, CVector(0, 1, -9));
  CRecorder near, far, heroLike{&gMainCharacterType};
  room.place(&near, CVector(0, 1, -5), 0.5f);
  // Its near side 21.4 units ahead: within the sphere's reach (20 and its radius of 1.5) only in
  // the last frames of growth. A body that the sweep's end only grazes is a hit or not by rounding.
  room.place(&far, CVector(0, 1, 12.9f), 0.5f);
  // In the flame's path, clear of the sphere it starts as: only its class keeps it unburnt.
  room.place(&heroLike, CVector(0, 1, -3), 0.5f);
  ASSERT_EQ(gun.fire(), 1);
  gun.process(kDt);
  gun.coolDown = 0;
  ASSERT_EQ(gun.fire(), 1);
  int firstFar = -1;
  // 120 frames are 4 s, enough to cover the 3 s of growth and some time at full length.
  for (int f = 0; f < 120; f++) {
    gun.coolDown = 0;
    frame(gun, true);
    if (firstFar < 0 && !far.received.empty()) firstFar = f;
  }
  EXPECT_FALSE(near.received.empty());
  ASSERT_GE(firstFar, 0);
  // More than 2.85 s means frame 86 at the earliest, near the end of the 90 frames of growth.
  EXPECT_GT(firstFar * kDt, 2.85f) << "the flame grows for 3 s";
  EXPECT_NEAR(gun.flameLength, 3.0f, 1e-4f);
  EXPECT_TRUE(heroLike.received.empty());
  const SDamage& hit = near.received.front();
  EXPECT_EQ(hit.damageType, EDamageType::kFire);
  EXPECT_EQ(hit.subType, 5);
  EXPECT_EQ(hit.source, &gun);
  EXPECT_EQ(hit.attacker, &creature);
  // This must be an ASSERT, since the next line indexes the second hit.
  ASSERT_GE(near.received.size(), 2u);
  EXPECT_NE(near.received[0].hitId, near.received[1].hitId) << "a new hit every frame it touches";
}

TEST_F(GunFixture, ALooseGunOnlyStopsItsFlameAndCools) {
  CGun spitfire, machinegun;
  arm(spitfire, kGunSpitfire, &creature);
  arm(machinegun, kGunMachinegun, nullptr);
  spitfire.fire();
  spitfire.process(kDt);
  ASSERT_TRUE(isEffectActive(spitfire.flameTipEffect));
  spitfire.setCarrier(nullptr);
  spitfire.process(kDt);
  // The test asks that the effect has stopped emitting, not that it is already gone.
  EXPECT_NE(getEffectState(spitfire.flameTipEffect), kEmitting);
  machinegun.heat = 5.0f;
  machinegun.overheated = 1;
  machinegun.coolDown = 1.0f;
  const CVector at = machinegun.position;
  // A single one-second step takes the heat from 5 to 4 and uses up the whole cool-down.
  machinegun.process(1.0f);
  EXPECT_EQ(machinegun.heat, 4.0f);
  EXPECT_EQ(machinegun.overheated, 1) << "only a carrier's step clears the mark";
  EXPECT_LE(machinegun.coolDown, 0.0f) << "a gun put away is ready when taken back";
  EXPECT_EQ(machinegun.position.subtract(at).length(), 0.0f) << "no base step without a carrier";
}

}  // namespace guntest
