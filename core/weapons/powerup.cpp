/*
 * Sets up collectable actors from a table of kinds and hands them to the hero on contact. setup()
 * settles the final kind first, then takes model, icon, sound, colour and event from that kind's
 * row. process() only advances the clock and the rays; the pickup itself happens inside hitTest(),
 * when collision queries reach the actor. Collection clears active and stamps collectionTime, and
 * the drawing code works out the fade from these two.
 */
#include "core/weapons/powerup.h"

#include <cstdio>
#include <cstring>

#include "core/sound/sound.h"
#include "core/state/eventlist.h"
#include "core/state/game.h"
#include "core/state/heroes.h"
#include "core/state/mission.h"
#include "core/state/modelexchange.h"
#include "core/state/propexchange.h"
#include "core/state/score.h"
#include "core/state/services.h"
#include "core/weapons/weaponholder.h"
#include "engine/base/fatal.h"
#include "engine/base/newmsg.h"

SActorType gPowerupType;

namespace powerup {

const SActorTypeRegistration kPowerupRegistration(&gPowerupType, "CPowerup", createActorOf<CPowerup>,
                                                  kPowerupLatestVersion, &gOrvexActorType, int32_t(sizeof(CPowerup)));

constexpr uint32_t kOrange = 0xFF963C00u;
constexpr uint32_t kGreen = 0xFF3C963Cu;
const char* const kAmmoIcon = "powerup_ammo_machinegun.tif";
const char* const kFlameLoad = "weapSfxFlamethrower-load.wav @ 3.0";
const char* const kCreditsHealthSound = "powerup_health.wav @ 2.0";
const char* const kCreditsMission = "11_credits";
constexpr int32_t kScorePickup = 4;
constexpr int kMessageKindPowerup = 1;

// Indexed directly by kind, so the rows must stay in the order of the kind constants; a row put in
// the middle shifts the look, sound and event of all later kinds. A null message marks a kind that
// must not reach translateMessage().
const SPowerupKind kKinds[kPowerupKinds] = {
    {"POWER_ALL_LEVEL.SMF", "powerup_power.tif", "powerup_power.wav @ 3.0", kOrange, "Weapon Power Increased", ""},
    {"POWERUP.SMF", "powerup_rate.tif", "powerup_rate.wav @ 3.0", kOrange, nullptr, ""},
    {"POWERUP.SMF", "powerup_guide.tif", "powerup_guide.wav @ 3.0", kOrange, nullptr, ""},
    {"POWERUP.SMF", "powerup_health.tif", "powerup_health.wav @ 4.0", kGreen, "Full Health Restored", ""},
    {"POWERUP.SMF", "powerup_max_health.tif", "powerup_max_health.wav @ 4.0", kGreen, "Max Health Increased", ""},
    {"POWERUP.SMF", "powerup_absorb.tif", "powerup_absorb.wav @ 3.0", kGreen, "Absorb Shield Activated", ""},
    {"POWERUP.SMF", "powerup_bounce.tif", "powerup_bounce.wav @ 3.0", kGreen, "Bounce Shield Activated", ""},
    {"POWERUP.SMF", "powerup_counter.tif", "powerup_counter.wav @ 3.0", kGreen, "Counter Shield Activated", ""},
    {"POWERUP.SMF", "powerup_stealth.tif", "powerup_stealth.wav @ 3.0", kOrange, "Stealth Mode Activated", ""},
    {"POWERUP.SMF", "powerup_speed.tif", "powerup_speed.wav @ 3.0", kOrange, "Addrenaline Activated", ""},
    {"POWERUP.SMF", "powerup_visor.tif", "powerup_visor.wav @ 3.0", kOrange, "Visor Installed", ""},
    {"POWERUP.SMF", "powerup_key_red.tif", "powerup_key_red.wav @ 3.0", 0xFFFF0000u, "RED Key Obtained", "HasRedKey"},
    {"POWERUP.SMF", "powerup_key_blue.tif", "powerup_key_blue.wav @ 3.0", 0xFF0000FFu, "BLUE Key Obtained",
     "HasBlueKey"},
    {"POWERUP.SMF", "powerup_key_green.tif", "powerup_key_green.wav @ 3.0", 0xFF00FF00u, "GREEN Key Obtained",
     "HasGreenKey"},
    {"FLAME_AMMO.SMF", kAmmoIcon, kFlameLoad, kOrange, "AMMO - FLAMETHROWER", ""},
    {"MINIGUN_SHELLS.SMF", kAmmoIcon, "weapSfxMinigun-load.wav @ 3.0", kOrange, "AMMO - MINIGUN", ""},
    {"POWERUP.SMF", kAmmoIcon, "weapSfxsmg-load.wav @ 3.0", kOrange, "AMMO - MACHINE GUN", ""},
    {"SHOTGUN_SHELLS.SMF", kAmmoIcon, "weapSfxshotgun-load.wav @ 3.0", kOrange, "AMMO - SHOTGUN", ""},
    {"GRENADES.SMF", kAmmoIcon, "weapSfxGrenadeLauncher-load.wav @ 3.0", kOrange, "AMMO - GRENADE LAUNCHER", ""},
    {"ROCKET_SHELLS.SMF", kAmmoIcon, "weapSfxRocketLauncher-load.wav @ 3.0", kOrange, "AMMO - ROCKET LAUNCHER", ""},
    {"SONIC_AMMO.SMF", kAmmoIcon, "weapSfxSonic-load.wav @ 3.0", kOrange, "AMMO - SONIC CANNON", ""},
    {"NAILS.SMF", kAmmoIcon, kFlameLoad, kOrange, "AMMO - NAIL GUN", ""},
    // A weapon sounds as its ammunition does.
    {"WEAP_SPITFIRE.SMF", kAmmoIcon, kFlameLoad, kOrange, "FLAMETHROWER", ""},
    {"WEAP_MINIGUN.SMF", kAmmoIcon, "weapSfxMinigun-load.wav @ 3.0", kOrange, "MINIGUN", ""},
    {"WEAP_MACHINEGUN.SMF", kAmmoIcon, "weapSfxsmg-load.wav @ 3.0", kOrange, "MACHINE GUN", ""},
    {"WEAP_SHOTGUN.SMF", kAmmoIcon, "weapSfxshotgun-load.wav @ 3.0", kOrange, "SHOTGUN", ""},
    {"WEAP_G79.SMF", kAmmoIcon, "weapSfxGrenadeLauncher-load.wav @ 3.0", kOrange, "GRENADE LAUNCHER", ""},
    {"WEAP_ZEUS.SMF", kAmmoIcon, "weapSfxRocketLauncher-load.wav @ 3.0", kOrange, "ROCKET LAUNCHER", ""},
    {"WEAP_SONIC.SMF", kAmmoIcon, "weapSfxSonic-load.wav @ 3.0", kOrange, "SONIC CANNON", ""},
    {"WEAP_NAILGUN.SMF", kAmmoIcon, kFlameLoad, kOrange, "NAIL GUN", ""},
};
// Stands in for a kind below 0 or past the table, so callers can use the returned row without a
// check.
const SPowerupKind kOtherKind = {"POWERUP.SMF", "white.tif", "powerup_key_blue.wav @ 3.0", 0xFFFFFFFFu,
                                 "POWERUP COLLECTED", ""};

// Per pair of levels: the saved power level above which Power gives way, and what it becomes.
struct SRemap {
  // The comparison is strict: a saved level equal to this value still leaves Power as it is.
  int32_t above;
  int32_t becomes;
};
// Ten entries for level indices 0 to 9, the range remapPowerKind() checks before it indexes.
const SRemap kRemaps[10] = {
    {0, kPowerupMaxHealth}, {0, kPowerupMaxHealth}, {1, kPowerupBounce}, {1, kPowerupBounce}, {2, kPowerupAbsorb},
    {2, kPowerupAbsorb},    {3, kPowerupBounce},    {3, kPowerupBounce}, {3, kPowerupBounce}, {3, kPowerupAbsorb},
};

// N is deduced from the destination array, so the limit always matches the buffer. Longer text is
// cut and still terminated, and null becomes an empty string.
template <int N>
void copyText(char (&to)[N], const char* from) {
  snprintf(to, N, "%s", from ? from : "");
}

}  // namespace powerup

const SPowerupKind& powerupKindInfo(int32_t kind) {
  return kind >= 0 && kind < kPowerupKinds ? powerup::kKinds[kind] : powerup::kOtherKind;
}

int32_t remapPowerKind(int32_t kind, int32_t levelIndex, int32_t savedPowerLevel) {
  if (kind != kPowerupPower || levelIndex < 0 || levelIndex > 9) return kind;
  const powerup::SRemap& r = powerup::kRemaps[levelIndex];
  // At level index 4 the row is {2, absorb}: a saved power level of 3 gives an absorb shield,
  // while 2 keeps Power.
  return savedPowerLevel > r.above ? r.becomes : kind;
}

CPowerup::CPowerup() : COrvexActor(&gPowerupType) {
  model.setModelName("POWERUP.SMF");
  clock.set(0, 1.0f, 1.0f, CHUDTimer::kLoop);
  initLightRays(&rays);
}

CPowerup::~CPowerup() = default;

void CPowerup::exchangeProperties() {
  COrvexActor::exchangeProperties();
  exchangeInt(&kind, "pickupType");
  // Each property is read only from data new enough to hold it: the event from version 2, the
  // model name from version 3. Raise kPowerupLatestVersion and add a test like these for any new
  // property.
  if (gPowerupType.loadVersionValue >= 2) exchangeString(pickupEvent, "pickupEvent");
  if (gPowerupType.loadVersionValue >= 3) exchangeModelName(&model, "modelName");
}

bool CPowerup::setup(char* errorText, CStrList* messages) {
  if (!COrvexActor::setup(errorText, messages)) return false;
  // Must come before the row lookup, since everything below depends on the final kind. The result
  // is stored back, so hitTest() applies the new kind to the hero as well.
  kind = remapPowerKind(kind, gGameState.getLevelIndex(), gCoreServices.savedWeaponPowerLevel());
  const SPowerupKind& info = powerupKindInfo(kind);
  model.setModelName(info.model);
  model.cache();
  soundHandle = 0;
  // Puts every powerup on the same z, whatever was loaded. The matrix has to be updated after the
  // change, and rays.end below uses the new position too.
  position.z = kPowerupGroundZ;
  updateMatrix();

  icon = STextureRef{13, 0, ""};
  // The name has to be in the fresh reference before setTexture() gets it; drawModel() sets the
  // same icon again for kinds that show it.
  powerup::copyText(icon.name, info.icon);
  setTexture(&icon, 0);
  // Health alone, and only in the credits mission, swaps its sound; its other values still come
  // from the table.
  const bool credits = kind == kPowerupHealth && !strcmp(gMissionState.rootName, powerup::kCreditsMission);
  powerup::copyText(pickupSound, credits ? powerup::kCreditsHealthSound : info.sound);
  colour = info.colour;
  powerup::copyText(pickupEvent, info.event);

  // In the powerup's own space: two units wide and four tall, standing on its base. render() tests
  // this box for visibility, not the model's own.
  const CBoundingBox3D box = {{-1, 0, -1}, {1, 4, 1}};
  setBounds(&box);
  activeDistance = kPowerupWakeDistance;
  clock.restart();

  // The draw rewrites the ends, radii and colour for each layer. The pulse, length and scroll
  // values set here are the ones that last.
  rays.start = CVector(0, 0, 0);
  rays.end = position.add(CVector(0, 4.0f, 0));
  rays.startRadius = 4.0f;
  rays.endRadius = 2.0f;
  rays.pulseRate = 0;
  rays.minLength = 1.0f;
  rays.maxLength = 1.0f;
  rays.scrollRate = 0.1f;
  cacheLightRaysTexture(&rays);
  rays.colour = colour;
  return true;
}

void CPowerup::process(float timeStep) {
  clock.update();
  // fade() and the animation read the value as running time, so the end is kept far out on every
  // step. A wrap soon after a pickup would upset the subtraction from collectionTime.
  clock.end = 10000.0f;
  updateLightRays(&rays, timeStep);
}

// Collects as a side effect and returns false on every path, so the caller cannot learn from the
// result whether a pickup took place.
bool CPowerup::hitTest(CCollisionInfo*) {
  // active stops a second collection while the model is still fading out.
  if (!active || !isHeroNear(position, kPowerupPickupRadius) || gHeroes.count < 1) return false;
  CWeaponHolder* hero = heroWeaponHolder();
  if (!hero) return false;
  if (isKey()) {
    // A key is recorded as a persistent event named by its row, such as HasRedKey. It skips
    // applyPowerup(), so the hero cannot refuse it, and it adds no score.
    gEventList.setPersistentEvent(pickupEvent, 1);
  } else {
    // A refusal leaves the powerup active with no event, score or sound, so a later query can try
    // again.
    if (!hero->applyPowerup(kind)) return false;
    if (pickupEvent[0]) gEventList.execute(pickupEvent);
    gScore.addEvent(powerup::kScorePickup);
  }
  active = 0;
  // Boss mode suppresses only the message; the fade and the sound below still follow.
  if (!hero->inBossMode()) {
    // These two kinds have a null message in the table, so this branch keeps them away from
    // translateMessage().
    if (kind == kPowerupRate || kind == kPowerupGuide) {
      debugPrintf("I don't do anything!!!!\n Remove me please\n");
    } else {
      const SPowerupKind& info = powerupKindInfo(kind);
      gCoreServices.addPowerupMessage(powerup::kMessageKindPowerup, translateMessage(info.message), this);
    }
  }
  // Start of the fade: collected at clock 12.0, the powerup is at 0.75 at 12.25 and gone after
  // 13.0.
  collectionTime = clock.value;
  soundHandle = gSound.playSfx(this, pickupSound);
  return false;
}
