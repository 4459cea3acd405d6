// The sonic gun over frames at 30 per second: the charge to frame 15, the blast around the gun on
// release, the wave's growth, retraction and flare, and the cases that refuse or cancel.
#include <algorithm>

#include "core/fx/effects.h"
#include "core/game/game.h"
#include "tests/watch/weaponsreport.h"
#include "engine/base/fatal.h"
#include "gunfixture.h"
#include "testutil.h"

namespace guntest {

// Drives a sonic gun one kDt frame at a time and checks its own fields along with the global shot
// state in gGunShared.sonic and gSonicShot. A shot runs in a fixed order: fire() starts the
// charge, process() advances it until overheated is set, releaseTrigger() sets off the blast, and
// further process() calls grow the wave, draw it back and fade the flare. Because the shot state
// outlives a gun, cases that start over with another gun call resetSonicState() first.
constexpr int kEmitting = 0;  // getEffectState

class Sonic : public GunFixture {
 protected:
  // Pulls and holds until the gun is charged; the frames that took.
  int charge(CGun& gun) {
    EXPECT_EQ(gun.fire(), 1);
    int frames = 0;
    // The cap keeps a gun that never charges from hanging the run; the helper then returns 100
    // without failing by itself.
    while (!gun.overheated && frames < 100) {
      EXPECT_EQ(gun.fire(), 0) << "a pull while charging is refused";
      gun.process(kDt);
      frames++;
    }
    return frames;
  }
};

TEST_F(Sonic, ChargeBlastWaveAndFlare) {
  CGun gun;
  arm(gun, kGunSonic, &hero);
  CRecorder inside, outside;
  // The two recorders stand 2.5 units apart on z to bracket the blast's reach: the one at 24 must
  // be hit, the one at 26.5 must not.
  room.place(&inside, CVector(0, 1, 24), 0.5f);
  room.place(&outside, CVector(0, 1, 26.5f), 0.5f);
  const int frames = charge(gun);
  // 15 / 20 is 0.75 of the model, which at 0.75 per second takes 1 second, or 30 frames; the
  // tolerance of 0.05 s leaves room for one frame of 0.033 s either way.
  EXPECT_NEAR(frames * kDt, 1.0f, 0.05f) << "frame 15 of 20 at 0.75 of the model per second";
  EXPECT_EQ(gun.model.frame, 15.0f);
  EXPECT_TRUE(isEffectActive(gGunShared.sonic.chargeEffect));
  gun.process(kDt);
  EXPECT_EQ(gun.model.frame, 15.0f) << "held at the charged pose";

  gun.releaseTrigger();
  EXPECT_EQ(gun.triggerHeld, 0);
  EXPECT_EQ(gSonicShot.active, 1);
  EXPECT_EQ(gSonicShot.blastFlag, 1);
  EXPECT_EQ(gun.ammoCount, 0);
  EXPECT_EQ(gGunShared.sonic.pieceCount, 1);
  ASSERT_EQ(inside.received.size(), 1u);
  EXPECT_TRUE(outside.received.empty());
  const SDamage& blast = inside.received[0];
  EXPECT_EQ(blast.damageType, EDamageType::kSonic);
  EXPECT_EQ(blast.amount, 10000.0f);
  EXPECT_EQ(blast.hitFactor, 1000.0f);
  EXPECT_EQ(blast.attacker, &hero);
  EXPECT_EQ(blast.source, &gun);

  const CVector muzzle = gun.position.add(CVector(0, 0, 1.45f));
  for (int f = 1; f <= 12; f++) {
    gun.process(kDt);
    EXPECT_EQ(gGunShared.sonic.pieceCount, std::min(f + 1, kMaxSonicPieces));
    EXPECT_EQ(gun.fire(), 0) << "a pull during the blast is refused";
  }
  // After 12 frames piece 11 lies 200 * 11 / 30 = 73.3 units from the muzzle, one frame's travel
  // behind the head at 200 * 12 / 30 = 80.
  EXPECT_NEAR(gGunShared.sonic.pieces[11].worldPosition.z - muzzle.z, 200.0f * 11 * kDt, 1e-3f);
  EXPECT_NEAR(gGunShared.sonic.waveHead.z - 1.45f, 80.0f, 1e-3f) << "the head runs on at 200 units per second";

  // Starts at 12 because the loop above already ran that many frames of the growth, so the total
  // comes to about 60 frames.
  int grow = 12;
  while (!gGunShared.sonic.waveDone && grow < 100) {
    gun.process(kDt);
    grow++;
  }
  EXPECT_NEAR(grow * kDt, 2.0f, 0.05f);
  EXPECT_EQ(gGunShared.sonic.pieceCount, kMaxSonicPieces);
  EXPECT_GT(gSonicShot.flash, 0.0f);
  int retract = 0;
  while (gSonicShot.active && retract < 100) {
    EXPECT_EQ(gun.fire(), 0) << "a pull while the wave retracts is refused";
    gun.process(kDt);
    retract++;
  }
  EXPECT_EQ(retract, 10);
  EXPECT_EQ(gun.overheated, 1) << "charged until the flare fades";
  int fade = 0;
  while (gun.overheated && fade < 100) {
    gun.process(kDt);
    fade++;
  }
  EXPECT_LE(fade * kDt, 1.0f);
  EXPECT_EQ(gGunShared.lightLevel, 0.0f);
  EXPECT_EQ(inside.received.size(), 1u) << "one blast, not along the wave";
  // The release took the last round, yet the next pull is accepted: ammo is paid at the blast, not
  // when charging starts.
  gun.coolDown = 0;
  EXPECT_EQ(gun.fire(), 1);
}

TEST_F(Sonic, ReleasePaysUnlessTheOptionIsOnAndAnUnchargedReleaseOnlyFades) {
  gGame.unlimitedAmmo = 1;
  CGun gun;
  arm(gun, kGunSonic, &hero);
  gun.ammoCount = 1;
  charge(gun);
  gun.releaseTrigger();
  EXPECT_EQ(gSonicShot.active, 1);
  EXPECT_EQ(gun.ammoCount, 1);

  gGame.unlimitedAmmo = 0;
  for (int32_t before : {0, kUnlimitedAmmo}) {
    // The previous blast was never run to its end, so its wave is still active in the shared
    // state.
    resetSonicState();
    CGun paying;
    arm(paying, kGunSonic, &hero);
    paying.ammoCount = before;
    charge(paying);
    paying.releaseTrigger();
    EXPECT_EQ(gSonicShot.active, 1) << before;
    EXPECT_EQ(paying.ammoCount, before) << "empty stays empty and unlimited stays unlimited";
  }

  resetSonicState();
  CGun other;
  arm(other, kGunSonic, &hero);
  ASSERT_EQ(other.fire(), 1);
  for (int i = 0; i < 5; i++) other.process(kDt);
  other.releaseTrigger();
  EXPECT_EQ(other.triggerHeld, 0);
  EXPECT_EQ(gSonicShot.active, 0);
  other.process(kDt);
  EXPECT_EQ(gGunShared.sonic.chargeRamp.end, 0.0f);
  EXPECT_LT(gGunShared.sonic.chargeRamp.rate, 0.0f) << "the charge dies away";
}

TEST_F(Sonic, ADeadOrNonCharacterCarrierOnlyCancels) {
  CRecorder near;
  room.place(&near, CVector(0, 1, 3), 0.5f);
  actortest::CTestActor prop;
  // The dead pass has to come last: hero.hitPoints stays 0 once cleared, and the first pass must
  // be cancelled by the prop alone.
  for (int dead = 0; dead < 2; dead++) {
    SCOPED_TRACE(dead);
    resetSonicState();
    CGun gun;
    arm(gun, kGunSonic, &hero);
    charge(gun);
    if (dead) hero.hitPoints = 0;
    else gun.setCarrier(&prop);
    gun.releaseTrigger();
    EXPECT_EQ(gSonicShot.active, 0);
    EXPECT_EQ(gun.triggerHeld, 1) << "the trigger stays held";
    EXPECT_NE(getEffectState(gGunShared.sonic.chargeEffect), kEmitting);
    EXPECT_EQ(gun.ammoCount, 1);
  }
  EXPECT_TRUE(near.received.empty());
}

TEST_F(Sonic, PuttingTheGunDownResetsEverything) {
  CGun gun;
  arm(gun, kGunSonic, &hero);
  charge(gun);
  gun.releaseTrigger();
  gun.process(kDt);
  ASSERT_EQ(gSonicShot.active, 1);
  gun.setCarrier(nullptr);
  gun.process(kDt);
  EXPECT_EQ(gSonicShot.active, 0);
  EXPECT_EQ(gSonicShot.blastFlag, 0);
  EXPECT_EQ(gSonicShot.flash, 0.0f);
  EXPECT_EQ(gun.overheated, 0);
  EXPECT_EQ(gun.model.frame, 0.0f);
  EXPECT_NE(getEffectState(gGunShared.sonic.blastEffect), kEmitting);
}

// The pull only arms the gun: the level's report counts the blast as the one shot, and a
// release that cannot blast counts none.
TEST_F(Sonic, TheBlastIsTheShotInTheLevelReport) {
  CGun gun;
  arm(gun, kGunSonic, &hero);
  // Of the three rounds only the completed blast takes one; the uncharged release and the dead
  // carrier's release cost nothing, hence ammo 2 in the report.
  gun.ammoCount = 3;
  charge(gun);
  EXPECT_EQ(gun.shots, 0);
  gun.releaseTrigger();
  EXPECT_EQ(gun.shots, 1);
  while (gun.overheated) gun.process(kDt);
  gun.coolDown = 0;
  ASSERT_EQ(gun.fire(), 1);
  for (int i = 0; i < 5; i++) gun.process(kDt);
  gun.releaseTrigger();  // not charged yet: the charge only dies away
  EXPECT_EQ(gun.shots, 1);
  gun.coolDown = 0;
  charge(gun);
  hero.hitPoints = 0;
  gun.releaseTrigger();
  EXPECT_EQ(gun.shots, 1) << "a dead carrier cannot blast";

  testutil::TempFolder logs;
  const std::string path = logs / "debug.log";
  hero.guns[7] = &gun;
  setLogFile(path.c_str());
  reportWeapons();
  setLogFile(nullptr);
  // The gun is local to this test, so the hero must not keep a pointer to it into teardown.
  hero.guns[7] = nullptr;
  const std::string log = testutil::readText(path);
  const std::string line = "WEAPONS: gun 7 'SonIC' pulls " + std::to_string(gun.pulls) + ", shots 1, ammo 2\n";
  EXPECT_NE(log.find(line), std::string::npos) << log;
}

}  // namespace guntest
