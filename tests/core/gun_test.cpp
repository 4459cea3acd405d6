// The gun: its blocks at both layouts, set-up by kind (custom guns, unknown kinds) and the sound
// starts with their rings, recorded where they reach the sound layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actorfixture.h"
#include "core/characters/mainchar.h"
#include "core/game/game.h"
#include "core/game/mission.h"
#include "core/sound/sound.h"
#include "core/state/heroes.h"
#include "core/weapons/gun.h"
#include "engine/base/globvar.h"
#include "engine/sound/sampletable.h"
#include "engine/sound/sndmain.h"
#include "propmodels.h"
#include "shape/strlist.h"
#include "soundfixture.h"
#include "tests/engine/golden/softframe_fixture.h"
#include "tools/lib/files.h"
#include "tools/lib/fxwriter.h"
#include "tools/lib/gunwriter.h"
#include "tools/lib/samplelistwriter.h"

namespace {

// Takes the block by value, so the fixed name goes into a copy and the caller's block stays as it
// was. Input and expected blocks both pass through here and so carry the same name.
std::string gunBlock(tools::SGunBlock g) {
  g.name = "gun";
  return tools::buildGunBlock(g);
}

TEST(GunBlock, FirstLayoutSetsUpAsAMachinegunAndSavesInKeyOrder) {
  tools::SGunBlock v1;
  v1.version = 1;
  v1.modelName = "WEAP_ZEUS.SMF";
  v1.ammoCount = 7;
  v1.ammoType = 10;
  v1.simTimer = 2.5f;
  v1.fireRate = 0.5f;
  v1.canAttachLight = 1;
  v1.weaponState = 3;
  CGun gun;
  // Load as layout 1. The block sets neither gunType nor isCustomGun, and the loaded gun must come
  // out as kind 0 and not custom.
  actortest::loadBlockAt(&gun, gGunType.loadVersion, kGunLatestVersion, gunBlock(v1), 1);
  EXPECT_EQ(gun.gunType, 0);
  EXPECT_EQ(gun.isCustomGun, 0);
  EXPECT_EQ(gun.ammoCount, 7);
  EXPECT_EQ(gun.weaponState, 3);
  EXPECT_STREQ(gun.model.modelName, "WEAP_ZEUS.SMF");
  // The saved block contains the gun's name, so it has to be "gun" as in gunBlock or the
  // comparison below fails.
  snprintf(gun.name, sizeof gun.name, "gun");
  // Saving writes the newer layout even for a gun loaded from the old one: the same values under
  // version 2 must match exactly.
  tools::SGunBlock v2 = v1;
  v2.version = 2;
  EXPECT_EQ(actortest::saveBlock(&gun), gunBlock(v2));

  // Kind 5 and the custom flag differ from the zeros checked above, so a field dropped on load or
  // save would show.
  tools::SGunBlock custom = v2;
  custom.gunType = 5;
  custom.isCustomGun = 1;
  CGun again;
  actortest::loadBlock(&again, gunBlock(custom));
  EXPECT_EQ(again.gunType, 5);
  EXPECT_EQ(again.isCustomGun, 1);
  snprintf(again.name, sizeof again.name, "gun");
  EXPECT_EQ(actortest::saveBlock(&again), gunBlock(custom));
}

// Gives set-up the files it looks for without the game's data: crate models under the weapons'
// model names, a plain texture and small effect files, written to the folder that models owns.
// Members are built before the constructor's body runs, so models.dir is ready there although it
// is declared further down.
class GunSetup : public ::testing::Test {
 protected:
  GunSetup() {
    for (const char* extra : {"WEAP_MACHINEGUN", "SHELL_MG", "WEAP_SHOTGUN", "SHELL_S"})
      EXPECT_TRUE(tools::writeSmb(models.dir / ("models/" + std::string(extra) + ".smb"), tools::makeCrateModel(1)));
    EXPECT_TRUE(tools::makeFolders(models.dir / "data"));
    golden::installTexture("master.tif", golden::trueColourImage(4, [](int, int) { return ~0u; }));
    tools::SFxLineSystem untextured;
    untextured.texture = "";
    for (const char* effect : {"flameThrower.fx", "flameTip.fx", "chargeup.fx", "blast.fx"})
      EXPECT_TRUE(tools::writeFile(models.dir / ("data/" + std::string(effect)),
                                   tools::buildFxLineFile(1, 1, 1, {untextured}, 3)));
  }
  actortest::CPropModels models{"crate"};
  char error[256] = {};
};

TEST_F(GunSetup, KindZeroIsUnlimitedAndRefills) {
  CGun gun;
  gun.createStatus = CREATE_OUT_OF_WORLD;
  ASSERT_TRUE(gun.setup(error, nullptr)) << error;
  EXPECT_STREQ(gun.model.modelName, "WEAP_MACHINEGUN.SMF");
  EXPECT_EQ(gun.ammoCount, kUnlimitedAmmo);
  EXPECT_EQ(gun.maxAmmo, 5000);
  EXPECT_EQ(gun.ammoType, 12);
  EXPECT_EQ(gun.damageType, EDamageType::kBullet);
  EXPECT_EQ(gun.kindEntry, &gWeapInitTable.kinds[0]);
  // The unlimited count is a marker, distinct from the maximum of 5000, so a refill must leave it
  // alone and not replace it with maxAmmo.
  gun.fillAmmo();
  EXPECT_EQ(gun.ammoCount, kUnlimitedAmmo);
  EXPECT_STREQ(gun.getDisplayName(), "Machinegun");
}

TEST_F(GunSetup, ACustomGunKeepsModelAndAmmoAndTruncatesRateAndDamage) {
  CGun gun;
  gun.createStatus = CREATE_OUT_OF_WORLD;
  gun.gunType = 1;
  gun.isCustomGun = 1;
  gun.model.setModelName("crate.smf");
  // 33 lies below the kind's maximum of 64, so a refill during set-up would be noticed.
  gun.ammoCount = 33;
  gun.fireRate = 7.6f;
  gun.damage = 12.9f;
  ASSERT_TRUE(gun.setup(error, nullptr)) << error;
  EXPECT_STREQ(gun.model.modelName, "crate.smf");
  EXPECT_EQ(gun.ammoCount, 33);
  // Truncated, not rounded: 7.6 gives 7 and 12.9 gives 12, where rounding would give 8 and 13. The
  // maximum, ammunition type and damage type below still come from the kind.
  EXPECT_EQ(gun.fireRate, 7.0f);
  EXPECT_EQ(gun.damage, 12.0f);
  EXPECT_EQ(gun.maxAmmo, 64);
  EXPECT_EQ(gun.ammoType, 14);
  EXPECT_EQ(gun.damageType, EDamageType::kBullet);
}

// Counts the refills that set-up asks for.
class CRefilledGun : public CGun {
 public:
  // Counts the call, then lets the base class do the real fill, so the gun ends up as it would in
  // the game.
  void fillAmmo() override {
    fills++;
    CGun::fillAmmo();
  }
  int fills = 0;
};

// The mission sets up every actor of the set in its all-actors mode: its guns fill their
// ammunition then, and a gun set up on its own does not.
TEST_F(GunSetup, GunsTheMissionSetsUpFillTheirAmmunition) {
  golden::installWhite();  // the mission binds it before the actors
  // The package loader is replaced by one that just reports success, so the mission needs no
  // package on disk. The loaders are global and are put back before the test ends.
  gMissionLoaders.loadPackage = [](const char*) { return true; };
  auto* inMission = new CRefilledGun;  // the mission deletes its actors
  inMission->createStatus = CREATE_OUT_OF_WORLD;
  gMission.addActor(inMission);
  CStrList errors, warnings;
  ASSERT_TRUE(gMission.setupActors(&errors, &warnings));
  // Read the counter before freeMemory, which deletes the gun.
  EXPECT_EQ(inMission->fills, 1);
  // The mode must be off again after set-up, or the lone gun below would be refilled too.
  EXPECT_FALSE(gMission.allActorsMode);
  gMission.freeMemory();
  gMissionLoaders = SMissionLoaders();

  CRefilledGun alone;
  alone.createStatus = CREATE_OUT_OF_WORLD;
  ASSERT_TRUE(alone.setup(error, nullptr)) << error;
  EXPECT_EQ(alone.fills, 0);
}

// A gun the mission sets up puts its tuning on the developer page; freeing it takes it off, so
// the page never reaches a freed gun.
TEST_F(GunSetup, TheMissionsGunsTuningLastsAsLongAsTheGun) {
  golden::installWhite();
  gMissionLoaders.loadPackage = [](const char*) { return true; };
  auto* gun = new CGun;
  // The tuning is listed under the gun's name, so the name has to be set before the mission sets
  // the gun up.
  snprintf(gun->name, sizeof gun->name, "%s", "Rifle");
  gun->createStatus = CREATE_OUT_OF_WORLD;
  gMission.addActor(gun);
  CStrList errors, warnings;
  ASSERT_TRUE(gMission.setupActors(&errors, &warnings));
  ASSERT_EQ(gVarTable->getVariableCount("Rifle"), 5);
  // Setting the variable changes the gun's own field at once. The table therefore reaches into the
  // gun, and its entries must go when the gun is freed.
  gVarTable->setValue("Rifle", "fireRate", 3.0f);
  EXPECT_EQ(gun->fireRate, 3.0f);
  gMission.freeMemory();
  gMissionLoaders = SMissionLoaders();
  EXPECT_EQ(gVarTable->getVariableCount("Rifle"), 0);
}

TEST_F(GunSetup, AGunWithoutAKindIsRefused) {
  // Each refusal returns false, names the kind in the error text and leaves kindEntry null. A
  // fresh gun per kind keeps one case from affecting the next.
  for (int kind : {8, 11, -1}) {
    CGun gun;
    gun.createStatus = CREATE_OUT_OF_WORLD;
    gun.gunType = kind;
    EXPECT_FALSE(gun.setup(error, nullptr));
    EXPECT_EQ(std::string(error), "CGun: unknown gunType " + std::to_string(kind));
    EXPECT_EQ(gun.kindEntry, nullptr);
  }
}

// ---- Sounds

struct SGunStart {
  std::string name;
  float vol;
  int flags, channel;
};
std::vector<SGunStart> gGunStarts;

// Stands in for the engine's start. It reads the pending options when the sound layer calls it,
// after the layer has filled them in. Handles count up in steps of 64: the first start returns 64,
// the second 128.
uint32_t recordGunStart(const char* name) {
  const SfxOptions* o = getNextSfxOptions();
  gGunStarts.push_back({name, o->vol, o->optflags, o->channel});
  // Handles as the engine makes them, never playing.
  return uint32_t(gGunStarts.size()) * 64u;
}

class GunSounds : public testutil::SoundTest {
 protected:
  GunSounds() {
    for (const char* n : {"weapSfxShotgun-start", "weapSfxAssaultRifle-start", "weapSfxSmg-start", "weapSfxSmg-loop"})
      addSound(n, 64, 0.1f);
    writeSoundFile("samplelist.txt", tools::buildSampleList(entries));
    loadSampleTable("samplelist.txt");
    gSound.engineStart = recordGunStart;
    gGunStarts.clear();
    // The rings are shared by the guns, so they are emptied before and after each test; the
    // expected entries and handles below count from a fresh ring.
    gGunShared.soundRings = SGunSoundRings();
    gHeroes.count = 1;
    gHeroes.heroes[0] = &hero;
    gGame.letterboxMode = 0;
  }
  ~GunSounds() override {
    gSound.engineStart = startSfx;
    gGunShared.soundRings = SGunSoundRings();
    // The table points at the hero member, so it is cleared here, before that member is destroyed.
    gHeroes = SHeroTable();
    gGame.letterboxMode = 0;
  }
  CMainCharacter hero;
  actortest::CTestActor creature{&gCharacterType};
};

TEST_F(GunSounds, HeroGunsStartUnpositionedOthersFollowTheirGun) {
  CGun heroGun, other;
  heroGun.gunType = other.gunType = kGunShotgun;
  heroGun.setCarrier(&hero);
  other.setCarrier(&creature);
  heroGun.playWeaponSound(kGunSoundStart);
  other.playWeaponSound(kGunSoundStart);
  ASSERT_EQ(gGunStarts.size(), 2u);
  // The two paths pass the name on differently: the hero's start arrives with the extension, the
  // creature's without it.
  EXPECT_EQ(gGunStarts[0].name, "weapSfxShotgun-start.wav");
  EXPECT_EQ(gGunStarts[0].vol, 3.0f);
  EXPECT_EQ(gGunStarts[0].channel, 0);
  EXPECT_TRUE(gGunStarts[0].flags & kSfxNotSpatialised);
  EXPECT_EQ(gGunStarts[1].name, "weapSfxShotgun-start");
  EXPECT_EQ(gGunStarts[1].vol, 3.0f);
  EXPECT_FALSE(gGunStarts[1].flags & kSfxNotSpatialised);
  EXPECT_EQ(heroGun.startSound, 64u);
  // Hero and other guns keep separate rings: the first handle, 64, lands in the hero's and the
  // second, 128, in the other one, each at entry 0.
  EXPECT_EQ(gGunShared.soundRings.hero[0], 64u);
  EXPECT_EQ(gGunShared.soundRings.other[0], 128u);

  CGun nailgun;
  nailgun.gunType = kGunNailgun;
  nailgun.setCarrier(&creature);
  nailgun.playWeaponSound(kGunSoundStart);
  // Volume depends on the kind: 6 for the nailgun against 3 for a shotgun with the same carrier.
  EXPECT_EQ(gGunStarts.back().vol, 6.0f);
}

TEST_F(GunSounds, TheSixthOtherStartReusesTheFirstEntry) {
  CGun gun;
  gun.gunType = kGunShotgun;
  gun.setCarrier(&creature);
  for (int i = 0; i < 5; i++) gun.playWeaponSound(kGunSoundStart);
  // The index names the entry last written, not the next free one: five starts fill entries 0 to 4
  // with handles 64 to 320, and the sixth wraps to entry 0 with 384.
  EXPECT_EQ(gGunShared.soundRings.otherIndex, 4);
  EXPECT_EQ(gGunShared.soundRings.other[0], 64u);
  gun.playWeaponSound(kGunSoundStart);
  EXPECT_EQ(gGunShared.soundRings.otherIndex, 0);
  EXPECT_EQ(gGunShared.soundRings.other[0], 6u * 64u);
  // The hero's ring holds four.
  CGun heroGun;
  heroGun.gunType = kGunShotgun;
  heroGun.setCarrier(&hero);
  for (int i = 0; i < 5; i++) heroGun.playWeaponSound(kGunSoundStart);
  EXPECT_EQ(gGunShared.soundRings.heroIndex, 0);
  // The hero's five starts are the 7th to 11th recorded. The fifth wraps round the four entries,
  // so entry 0 holds 11 * 64 = 704.
  EXPECT_EQ(gGunShared.soundRings.hero[0], 11u * 64u);
}

TEST_F(GunSounds, MachinegunStartAndLetterboxAreSilent) {
  CGun gun;
  gun.gunType = kGunMachinegun;
  gun.setCarrier(&hero);
  gun.playWeaponSound(kGunSoundStart);
  EXPECT_TRUE(gGunStarts.empty());
  gun.playWeaponSound(kGunSoundLoop);
  ASSERT_EQ(gGunStarts.size(), 1u);
  EXPECT_EQ(gGunStarts[0].name, "weapSfxSmg-loop.wav");
  gGame.letterboxMode = 1;
  CGun shotgun;
  shotgun.gunType = kGunShotgun;
  shotgun.setCarrier(&hero);
  // The shotgun's start is heard outside letterbox mode, so the unchanged count shows that the
  // mode silences it, along with the other parts up to the swap.
  for (int part = kGunSoundStart; part <= kGunSoundSwap; part++) shotgun.playWeaponSound(part);
  EXPECT_EQ(gGunStarts.size(), 1u);
}

}  // namespace

namespace {

TEST(GunTuning, FiveVariablesUnderTheGunsNameComeAndGo) {
  ASSERT_EQ(gVarTable, &gGlobalVarTable);
  CGun gun;
  snprintf(gun.name, sizeof gun.name, "tunedGun");
  gun.readTuning();
  ASSERT_EQ(gVarTable->getVariableCount("tunedGun"), 5);
  gVarTable->setValue("tunedGun", "damageStrength", 40.0f);
  // The table takes floats, while maxAmmo compares as a whole number: 90.0 arrives as 90.
  gVarTable->setValue("tunedGun", "maxAmmoCount", 90.0f);
  EXPECT_EQ(gun.damage, 40.0f);
  EXPECT_EQ(gun.maxAmmo, 90);
  EXPECT_EQ(gVarTable->getMax("tunedGun", "dismemberProb"), 1.0f);
  // Takes the group off the table while the gun still exists, since the entries write into its
  // fields.
  gun.writeTuning();
  EXPECT_EQ(gVarTable->getVariableCount("tunedGun"), 0);
}

}  // namespace
