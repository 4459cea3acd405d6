// The hero's weapon choice, damage handling and movement requests, on a hero without a model.
#include <gtest/gtest.h>

#include <vector>

#include "core/actors/switch.h"
#include "core/characters/mainchar.h"
#include "core/state/damage.h"
#include "core/weapons/gun.h"
#include "core/world/portalset.h"
#include "platform/pads/pads.h"
#include "setfixture.h"
#include "damagetypeprint.h"
#include "wincore/vibration.h"

namespace maincharweapons {

struct SGunState {
  bool owned;
  int32_t ammo;
};

void arm(CMainCharacter& hero, const std::vector<SGunState>& guns) {
  for (int i = 0; i < CMainCharacter::kNumGuns; i++) {
    CGun* gun = hero.getGun(i);
    gun->inArsenal = i < int(guns.size()) && guns[i].owned;
    gun->ammoCount = i < int(guns.size()) ? guns[i].ammo : 0;
  }
}

TEST(MainCharacterWeapons, CycleWeaponPicksTheFirstUsableGunInItsDirection) {
  struct SCase {
    int current, direction;
    std::vector<SGunState> guns;
    int expected;
    bool switched;
  };
  const SCase cases[] = {
      // Direction 0 keeps a usable gun silently.
      {3, 0, {{true, 5}, {false, 0}, {false, 0}, {true, 2}}, 3, false},
      {3, 0, {{true, 5}, {false, 0}, {false, 0}, {true, kUnlimitedAmmo}}, 3, false},
      // An empty gun is passed over.
      {3, 0, {{true, 5}, {false, 0}, {false, 0}, {true, 0}, {true, 4}}, 4, true},
      // -1 from gun 0 tries 7, 6, ...
      {0, -1, {{true, 5}, {false, 0}, {false, 0}, {false, 0}, {false, 0}, {false, 0}, {true, 1}, {true, 0}}, 6, true},
      {6, +1, {{true, 5}, {false, 0}, {false, 0}, {false, 0}, {false, 0}, {false, 0}, {true, 1}, {true, 0}}, 0, true},
      // None usable: gun 0.
      {4, +1, {{false, 5}}, 0, true},
  };
  for (const SCase& c : cases) {
    CMainCharacter hero;
    arm(hero, c.guns);
    hero.currentWeapon = c.current;
    hero.cycleWeapon(c.direction);
    EXPECT_EQ(hero.currentWeapon, c.expected) << c.current << " " << c.direction;
    EXPECT_EQ(hero.weaponSwitchTime, c.switched ? 1.0f : 0.0f) << c.current << " " << c.direction;
  }
}

TEST(MainCharacterWeapons, GiveWeaponSwitchesOnlyToANewGun) {
  CMainCharacter hero;
  arm(hero, {{true, 5}});
  hero.currentWeapon = 0;
  EXPECT_FALSE(hero.giveWeapon(0));
  EXPECT_EQ(hero.weaponSwitchTime, 0.0f);
  EXPECT_TRUE(hero.giveWeapon(5));
  EXPECT_EQ(hero.currentWeapon, 5);
  EXPECT_TRUE(hero.getGun(5)->inArsenal);
  EXPECT_EQ(hero.weaponSwitchTime, 1.0f);
}

TEST(MainCharacterWeapons, AnIndexOutsideTheGunsReadsAsGunZeroAndNoAmmunition) {
  CMainCharacter hero;
  EXPECT_EQ(hero.currentWeapon, -1);
  EXPECT_EQ(hero.getCurrentWeaponIndex(), 0);
  EXPECT_EQ(hero.getCurrentGun(), nullptr);
  EXPECT_EQ(hero.getAmmoCount(-1), 0);
  EXPECT_EQ(hero.getAmmoCount(8), 0);
}

SDamage hit(EDamageType type, float amount, COrvexActor* source = nullptr) {
  SDamage d{};
  d.amount = amount;
  d.init();
  d.damageType = type;
  d.source = source;
  return d;
}

TEST(MainCharacterDamage, IgnoredKindsLeaveHealthAlone) {
  CMainCharacter hero;
  hero.createStatus = CREATE_ACTIVE;
  struct SCase {
    EDamageType type;
    bool self;
    int softBodyState;
  };
  for (const SCase& c : {SCase{EDamageType::kIgnored, false, 0}, SCase{EDamageType::kExplosion, false, 0}, SCase{EDamageType::kBullet, true, 0}, SCase{EDamageType::kHarpoon, false, 2},
                         SCase{EDamageType::kContact, false, 0}}) {
    hero.hitPoints = 100;
    hero.softBodyState = c.softBodyState;
    SDamage d = hit(c.type, 30, c.self ? &hero : nullptr);
    hero.onDamage(&d);
    EXPECT_EQ(hero.hitPoints, 100.0f) << c.type;
  }
}

TEST(MainCharacterDamage, AHitTakenShakesThePadByItsAmount) {
  CMainCharacter hero;
  hero.createStatus = CREATE_ACTIVE;
  hero.hitPoints = 100;
  gVibrationOption = 1;
  enableRumble();
  const int before = plat::forceFeedbackRequestCount();
  SDamage d = hit(EDamageType::kBullet, 90);
  hero.onDamage(&d);
  ASSERT_EQ(plat::forceFeedbackRequestCount(), before + 1);
  const plat::ForceFeedbackRequest r = plat::lastForceFeedbackRequest();
  EXPECT_EQ(r.firstMotor, 0.5f);
  EXPECT_FLOAT_EQ(r.secondMotor, 0.9f);
  EXPECT_FLOAT_EQ(r.duration, 0.5f);
  stopRumble();
  hero.hitPoints = 100;
  SDamage again = hit(EDamageType::kBullet, 20);  // disarmed: the pad keeps still
  hero.onDamage(&again);
  EXPECT_EQ(plat::forceFeedbackRequestCount(), before + 1 + 4);  // the hit, then the stop of four slots
}

TEST(MainCharacterDamage, ShieldsFallModeAndDeath) {
  CMainCharacter hero;
  hero.model.setModelName("hero");  // death asks for the soft-body lists of a bound model
  hero.createStatus = CREATE_ACTIVE;
  hero.hitPoints = 70;
  hero.absorbShieldTime = 1;
  SDamage absorbed = hit(EDamageType::kBullet, 40);
  hero.onDamage(&absorbed);
  EXPECT_EQ(hero.hitPoints, 90.0f);
  // The record comes back handled, so the shot ends at the hero, with what was dealt.
  EXPECT_EQ(absorbed.flagA, 1);
  EXPECT_EQ(absorbed.dealtAmount, 40.0f);
  SDamage absorbedAgain = hit(EDamageType::kBullet, 40);  // the same shot again would count once
  hero.onDamage(&absorbedAgain);
  EXPECT_EQ(hero.hitPoints, 100.0f);  // capped
  hero.absorbShieldTime = 0;

  hero.bounceShieldTime = 1;
  SDamage bullet = hit(EDamageType::kBullet, 40);
  hero.onDamage(&bullet);
  EXPECT_EQ(hero.hitPoints, 100.0f);
  EXPECT_FLOAT_EQ(hero.hitGuardTime, 0.1f);
  EXPECT_EQ(bullet.flagA, 1);
  EXPECT_EQ(bullet.dealtAmount, 0.0f);
  hero.bounceShieldTime = 0;

  hero.heroMode = kHeroModeFall;
  SDamage fall = hit(EDamageType::kMine, 50);
  hero.onDamage(&fall);
  EXPECT_EQ(hero.hitPoints, 100.0f);
  hero.heroMode = kHeroModeNormal;

  SDamage lethal = hit(EDamageType::kBullet, 150);
  hero.onDamage(&lethal);
  EXPECT_EQ(hero.hitPoints, 0.0f);
  // A hit at no health divides by nothing.
  hero.courageMeter = 0.5f;
  SDamage contact = hit(EDamageType::kContact, 10);
  hero.onDamage(&contact);
  EXPECT_GE(hero.courageMeter, 0.0f);
}

TEST(MainCharacterMove, ForwardRunsDigitallyAndAdrenalineTriples) {
  for (float factor : {1.0f, 3.0f}) {
    CMainCharacter hero;
    hero.position.y = 10000.0f;  // far above any set an earlier test left loaded
    hero.facingSign = 1;
    hero.orientation.heading = 1.5707964f;
    hero.speedFactor = factor;
    hero.position.y = 1000;  // far above any floor an earlier test's set may have left
    hero.controls.forward = 0.3f;
    hero.applyMovementRequests(0, 0.1f);
    EXPECT_NEAR(hero.walkStep.z, 24.0f * factor * 0.1f, 1e-4f);
    // No floor under the hero: it counts as falling.
    EXPECT_EQ(hero.requestedState, kHeroFalling);
  }
}

TEST(MainCharacterMove, LockedFacingRunsBackwardsAndBossModeTurnsToMinusHalfPi) {
  CMainCharacter hero;
  hero.directionLocked = true;
  hero.controls.forward = -1;
  hero.applyMovementRequests(0, 0.1f);
  EXPECT_EQ(hero.facingSign, 1.0f);
  EXPECT_LT(hero.walkStep.z, 0.0f);

  CMainCharacter boss;
  boss.heroMode = kHeroModeBoss;
  boss.controls.forward = -1;
  boss.applyMovementRequests(0, 0.1f);
  EXPECT_FLOAT_EQ(boss.orientation.heading, -1.5707964f);
  EXPECT_EQ(boss.facingSign, -1.0f);
  EXPECT_EQ(boss.controls.controlMode, 1);
}

TEST(MainCharacterMove, OneShotButtonsAreResetEveryFrame) {
  CMainCharacter hero;
  for (int b : {kButtonNextWeapon, kButtonPreviousWeapon, kButtonLockDirection}) hero.controls.buttons[b].state = kButtonHeld;
  hero.applyMovementRequests(kHeroBusyA, 0.1f);
  for (int b : {kButtonNextWeapon, kButtonPreviousWeapon, kButtonActivate, kButtonLockDirection})
    EXPECT_EQ(hero.controls.buttons[b].state, kButtonIdle) << b;
  EXPECT_TRUE(hero.directionLocked);
}

}  // namespace maincharweapons

namespace maincharinputfaults {
using namespace maincharweapons;

// Activate asks for the switch motion of the way the hero faces; a heading a hair off pi/2 (as
// turns leave it) still faces +x.
TEST(MainCharacterMove, ActivateUsesTheFacingTheHeroHas) {
  for (float sign : {1.0f, -1.0f}) {
    CMainCharacter hero;
    hero.position.y = 1000;
    hero.facingSign = sign;
    hero.orientation.heading = sign > 0 ? 1.5707964f - 1e-4f : 4.712389f + 1e-4f;
    hero.controls.buttons[kButtonActivate].state = kButtonHeld;
    hero.applyMovementRequests(kHeroStand, 0.1f);
    EXPECT_EQ(hero.requestedState, sign > 0 ? kHeroSwitchRight : kHeroSwitchLeft) << sign;
  }
}

// The door probe looks for doors only: the store's crate stack (set geometry) 3 ahead does not
// stop the run.
TEST(MainCharacterMove, TheDoorProbeIgnoresTheSet) {
  setfixture::loadSet(tools::makeDemoSet());
  CMainCharacter hero;
  const CVector at(23.0f, 0, 4.0f);
  const CEulerAngles facing{0, 1.5707964f, 0};
  hero.setLocation(&at, &facing);
  hero.facingSign = 1;
  EXPECT_FALSE(hero.doorBlocksRun(1.0f));
  gPortalSet.freeMemory();
}

}  // namespace maincharinputfaults

namespace maincharinputfaults {

// Activate takes the nearest switch in reach, whatever order the set lists them in.
TEST(MainCharacterMove, ActivateFindsTheNearestSwitch) {
  for (bool nearFirst : {true, false}) {
    SCOPED_TRACE(nearFirst);
    setfixture::loadSet(tools::makeDemoSet());
    CSwitch nearSwitch, farSwitch;
    nearSwitch.position = CVector(11, 0, 5);
    farSwitch.position = CVector(16, 0, 4);
    for (CSwitch* s : {&nearSwitch, &farSwitch}) {
      s->radius = 0.5f;
      s->updateMatrix();
      s->updateBoundsCentre();
    }
    for (CSwitch* s : nearFirst ? std::vector<CSwitch*>{&nearSwitch, &farSwitch} : std::vector<CSwitch*>{&farSwitch, &nearSwitch})
      gPortalSet.linkActor(s);
    CMainCharacter hero;
    hero.position = CVector(10, 0, 4);
    hero.findNearSwitch();
    EXPECT_EQ(hero.nearSwitch, &nearSwitch);
    for (CSwitch* s : {&nearSwitch, &farSwitch}) s->unlinkFromSet();
    gPortalSet.freeMemory();
  }
}

}  // namespace maincharinputfaults
