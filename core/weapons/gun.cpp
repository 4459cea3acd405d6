/*
 * Binds a gun to its kind: gunType picks a row of fixed data here and a row of the shared
 * weapon-kind table, and the rest of the gun's code works from those two. Loading the properties
 * sets gunType, then setup checks it, loads models and samples and points kindEntry at the table
 * row. Until that has happened fire() does nothing and fillAmmo() leaves the count alone. Sound
 * requests go through playWeaponSound, which decides whether a part may sound, and then
 * startGunSound, which keeps the handles in rings shared between guns.
 */
#include "core/weapons/gun.h"

#include <cstdio>

#include "core/fx/effects.h"
#include "core/sound/sound.h"
#include "core/state/game.h"
#include "core/state/mission.h"
#include "core/state/propexchange.h"
#include "core/weapons/sonic.h"
#include "engine/base/cnumbers.h"
#include "engine/base/fatal.h"
#include "engine/base/globvar.h"
#include "engine/base/newmsg.h"
#include "engine/model/model.h"
#include "engine/render/texture.h"
#include "engine/sound/samplecache.h"
#include "engine/sound/sndmain.h"

SActorType gGunType;
SGunShared gGunShared;

namespace gunkind {

const SActorTypeRegistration kGunRegistration(&gGunType, "CGun", createActorOf<CGun>, kGunLatestVersion, &gWeaponType,
                                              int32_t(sizeof(CGun)));

// Indexed directly by gunType, so the order of rows must match the kGun constants. The empty row
// holds place 8: without it the chainsaw (9) and the KMDC (10) would read the wrong rows. The last
// column is the muzzle in the gun's own space, which firing turns into a world point with toWorld.
const SGunKind kKinds[kNumWeaponKinds] = {
    {"Machinegun", "weapSfxSmg", "WEAP_MACHINEGUN.SMF", "SHELL_MG.SMF", 12, EDamageType::kBullet, {0, 0.1f, 1.9f}},
    {"B-B Gun", "weapSfxShotgun", "WEAP_SHOTGUN.SMF", "SHELL_S.SMF", 14, EDamageType::kBullet, {0, 0, 1.75f}},
    {"Spitfire", "weapSfxFlameThrower", "WEAP_SPITFIRE.SMF", "GRENADE.SMF", 5, EDamageType::kFire, {0, -0.1f, 1.82f}},
    {"Piece Maker", "weapSfxAssaultRifle", "WEAP_NAILGUN.SMF", nullptr, 18, EDamageType::kStake, {0, 0, 0.85f}},
    {"G79", "weapSfxGrenadeLauncher", "WEAP_G79.SMF", nullptr, 15, EDamageType::kExplosion, {0, 0.44f, 1.9f}},
    {"Six-shooter", "weapSfxMinigun", "WEAP_MINIGUN.SMF", "SHELL_M.SMF", 11, EDamageType::kBullet, {0.5f, 0.06f, 2.0f}},
    {"Zeus", "weapSfxZeus", "WEAP_ZEUS.SMF", nullptr, 10, EDamageType::kExplosion, {0, -0.42f, 2.8f}},
    {"SonIC", "weapSfxSonic", "WEAP_SONIC.SMF", nullptr, 19, EDamageType::kSonic, {0, 0, 1.45f}},
    {nullptr, nullptr, nullptr, nullptr, 0, EDamageType{}, {0, 0, 0}},
    {"Saws-all", "weapSfxChainsaw", "WEAP_CHAINSAW.SMF", nullptr, -1, EDamageType::kBlade, {0, 0, 2.18f}},
    {"KMDC", "weapSfxKmdc", "WEAP_KMDC.SMF", nullptr, 20, EDamageType::kKmdc, {0, 0.1f, 3.93f}},
};
// What a gun without a kind shows; setup refuses such a gun, so only a gun never set up gets it.
const SGunKind kNoKind = {"BaseClass Weapon", "45", "WEAP_CHAINSAW.SMF", nullptr, 0, EDamageType{}, {0, 0, 1.0f}};

// Indexed by the part constants, kGunSoundStart to kGunSoundSwap, so both orders must stay the
// same.
const char* const kPartSuffixes[4] = {"-start.wav", "-loop.wav", "-tail.wav", "-load.wav"};
constexpr int kSoundNameSize = 128;

const SGunKind& kindOf(int32_t kind) {
  const SGunKind* k = findGunKind(kind);
  return k ? *k : kNoKind;
}

// These kinds sound as one loop while the trigger is held, closed by a tail; the others play a
// start sound for each shot.
bool isLooping(int32_t kind) { return kind == kGunMachinegun || kind == kGunSpitfire || kind == kGunMinigun; }

// The buffer must hold kSoundNameSize characters; a longer name is cut off, not overrun.
void buildName(char* out, const char* prefix, const char* suffix) {
  snprintf(out, kSoundNameSize, "%s%s", translateMessage(prefix), translateMessage(suffix));
}

bool isPlaying(uint32_t handle) { return handle != 0 && gSound.isPlaying(handle); }

}  // namespace gunkind

const SGunKind* findGunKind(int32_t kind) {
  if (kind < 0 || kind >= kNumWeaponKinds || !gunkind::kKinds[kind].displayName) return nullptr;
  return &gunkind::kKinds[kind];
}

CGun::CGun() : CWeapon(&gGunType) {}

// The gun's tuning variables leave the developer table before the gun is freed.
CGun::~CGun() { CGun::writeTuning(); }

int CGun::renderThirdPass() { return 1; }

// A negative growth makes the spitfire's flame shrink, so a gun changing hands does not go on
// lengthening the flame of its last carrier.
void CGun::setCarrier(COrvexActor* newCarrier) {
  flameGrowth = -1.0f;
  carrier = newCarrier;
}

// Sets the count to the row's starting load and does not add to it, so rounds still in the gun are
// not carried over.
void CGun::fillAmmo() {
  if (kindEntry) ammoCount = kindEntry->ammo;
}

const char* CGun::getDisplayName() { return translateMessage(gunkind::kindOf(gunType).displayName); }

const char* CGun::getSoundSetName() { return translateMessage(gunkind::kindOf(gunType).soundSet); }

CVector& CGun::getMuzzlePoint(CVector& out) {
  out = gunkind::kindOf(gunType).muzzle;
  return out;
}

void CGun::exchangeProperties() {
  CWeapon::exchangeProperties();
  // Blocks of the first layout end with the weapon's keys: they set up as a machinegun.
  if (gGunType.loadVersionValue >= 2) {
    exchangeInt(&gunType, "gunType");
    // The set-up refuses a kind the table lacks; whoever edits the file learns where it is.
    if (isExchangeLoading() && !findGunKind(gunType))
      debugPrintf("%s: gunType of CGun \"%s\" cannot take \"%d\": no gun is of that kind\n",
                  gExchangeSource ? gExchangeSource : "(no file)", name, gunType);
    exchangeInt(&isCustomGun, "isCustomGun");
  }
}

// Registers the addresses of this gun's own fields under its name. The gun must therefore neither
// be freed nor renamed before writeTuning has taken them out again.
void CGun::readTuning() {
  CGlobalVarTable* table = gVarTable;
  if (!table) return;
  table->addVariable(name, "damageStrength", &damage, kGlobalVarFloat, 0, 5000, 1.0f);
  table->addVariable(name, "maxAmmoCount", &maxAmmo, kGlobalVarInt, 0, 1000, 1.0f);
  table->addVariable(name, "fireRate", &fireRate, kGlobalVarFloat, 0, 20, 1.0f);
  table->addVariable(name, "range", &range, kGlobalVarFloat, 0, 200, 1.0f);
  table->addVariable(name, "dismemberProb", &dismemberProb, kGlobalVarFloat, 0, 1, 0.1f);
}

void CGun::writeTuning() {
  CGlobalVarTable* table = gVarTable;
  if (!table) return;
  // These names must match the ones readTuning adds, or an entry would outlive the gun it points
  // into.
  for (const char* variable : {"damageStrength", "maxAmmoCount", "fireRate", "range", "dismemberProb"})
    table->removeVariable(name, variable);
}

bool CGun::setup(char* errorText, CStrList* messages) {
  // Firing, the step and the flame all read the kind's row: a gun without one cannot run.
  const SGunKind* kind = findGunKind(gunType);
  if (!kind) {
    snprintf(errorText, 256, "CGun: unknown gunType %d", gunType);
    return false;
  }
  // Saved now because the row's values overwrite these fields below; a custom gun gets them back
  // at the end. Rate and damage lose their fraction on the way: 7.8 comes back as 7.
  const int32_t keptAmmo = ammoCount;
  const float keptRate = float(int32_t(fireRate));
  const float keptDamage = float(int32_t(damage));

  if (!isCustomGun) {
    if (kind->shellModel) getModel(kind->shellModel);
    if (gunType == kGunSonic) {
      // Forgotten, not stopped: the effects finish on their own.
      gGunShared.sonic.blastEffect = 0;
      gGunShared.sonic.chargeEffect = 0;
    }
    model.setModelName(kind->gunModel);
  }
  if (!CWeapon::setup(errorText, messages)) return false;
  fillWeapInitTable();

  char sample[gunkind::kSoundNameSize];
  for (int part = kGunSoundStart; part <= kGunSoundTail; part++) {
    gunkind::buildName(sample, kind->soundSet, gunkind::kPartSuffixes[part]);
    preloadSample(sample, 0);
  }

  // A pointer into the shared table, not a copy. The index is in range because findGunKind
  // accepted the kind above.
  kindEntry = &gWeapInitTable.kinds[gunType];
  ammoCount = kindEntry->ammo;
  maxAmmo = kindEntry->maxAmmo;
  damage = kindEntry->damage;
  ammoType = kind->ammoType;
  damageType = kind->damageType;

  if (gMissionState.allActorsMode) fillAmmo();
  if (isCustomGun) {
    ammoCount = keptAmmo;
    fireRate = keptRate;
    damage = keptDamage;
  }

  flameEffect = 0;
  flameTipEffect = 0;
  for (const char* effect : {"flameThrower.fx", "flameTip.fx", "chargeup.fx", "blast.fx"}) cacheEffect(effect);
  setTexture(&gGunShared.sonicWaveTexture, 0);

  overheated = 0;
  heat = 0;
  inArsenal = 1;
  preloadSample("weap_mount_swap.wav", 0);
  preloadSample("weapSfxsmg-overheat.wav", 0);
  startSound = loopSound = tailSound = swapSound = 0;
  // Set up under its name: its tuning goes on the developer page until the gun is freed.
  readTuning();
  return true;
}

// Moves on only from an entry in use, so a start that returned 0 has its place reused. With the
// hero's four entries, index 3 wraps to (3 + 1) % 4 = 0 and the oldest sound is stopped, even if
// another gun began it.
uint32_t CGun::startGunSound(const char* sample) {
  const bool hero = isCarriedByHero(this);
  uint32_t* ring = hero ? gGunShared.soundRings.hero : gGunShared.soundRings.other;
  int32_t& index = hero ? gGunShared.soundRings.heroIndex : gGunShared.soundRings.otherIndex;
  const int size = hero ? kHeroGunSounds : kOtherGunSounds;
  if (ring[index] != 0) index = (index + 1) % size;
  stopSfx(ring[index]);
  const float volume = gunType == kGunNailgun ? 6.0f : 3.0f;
  uint32_t handle;
  if (hero) {
    pushSfxOptions();
    setNextSfxVol(volume);
    addNextSfxOptFlags(kSfxNotSpatialised);
    handle = gSound.engineStart(sample);
    popSfxOptions();
  } else {
    // The reference's own volume is what the string start applies.
    char reference[gunkind::kSoundNameSize + 16];
    // For a sample "a.wav" this gives "a.wav@3", or "a.wav@6" for the nailgun.
    formatC(reference, sizeof reference, "%s@%g", sample, double(volume));
    handle = playSound2(reference);
  }
  ring[index] = handle;
  return handle;
}

// Safe to call every frame: a loop, tail or swap sound that is still playing is not started again.
// The range check also guards the suffix lookup.
void CGun::playWeaponSound(int part) {
  if (gGameState.letterboxMode != 0) return;
  if (part < kGunSoundStart || part > kGunSoundSwap) return;
  const bool looping = gunkind::isLooping(gunType);
  // Paired with the pop at the end, so the cases below must leave by break; a return would leave
  // the pushed options in force for later sounds.
  pushSfxOptions();
  setNextSfxChannel(0);
  char sample[gunkind::kSoundNameSize];
  gunkind::buildName(sample, gunkind::kindOf(gunType).soundSet, gunkind::kPartSuffixes[part]);
  switch (part) {
    case kGunSoundStart:
      // Looping kinds stay silent here; their sound begins with the loop part, which process()
      // asks for while the gun is firing.
      if (!looping) startSound = startGunSound(sample);
      break;
    case kGunSoundLoop:
      if (gunkind::isPlaying(loopSound)) break;
      if (gunkind::isPlaying(startSound) && gunType != kGunSpitfire) break;
      // Pulling the trigger again during the tail cuts it short, so that it does not sound over
      // the new loop.
      if (gunkind::isPlaying(tailSound)) gSound.stopSfx(tailSound);
      loopSound = startGunSound(sample);
      break;
    case kGunSoundTail:
      if (!looping || gunkind::isPlaying(tailSound)) break;
      stopSfx(loopSound);
      tailSound = startGunSound(sample);
      break;
    // Only the swap part gets here. It plays one mount sound for all kinds, not the name built
    // above.
    default:
      stopSfx(loopSound);
      if (!gunkind::isPlaying(swapSound)) swapSound = startGunSound("weap_mount_swap.wav");
      break;
  }
  popSfxOptions();
}
