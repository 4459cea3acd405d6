// The hero's set-up: bones, parts, hands, nozzles, aim, guns by the save record and the level.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "core/characters/characterentry.h"
#include "core/characters/heroentry.h"
#include "core/characters/mainchar.h"
#include "core/fx/effects.h"
#include "core/sound/sound.h"
#include "core/state/damage.h"
#include "core/state/game.h"
#include "core/state/services.h"
#include "core/weapons/gun.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "engine/math/random.h"
#include "engine/model/deformable.h"
#include "engine/model/lipsync.h"
#include "engine/model/skeleton.h"
#include "engine/softbody/softbsim.h"

namespace herosetup {

// The order is the index into partIndex, and other code here uses it by number: 0 rhand, 2 lhand,
// 4 larm, 5 rarm, 6 head. Inserting a name in the middle would shift them all.
const char* const kPartNames[kHeroPartCount] = {
    "rhand",      "rshin",      "lhand",      "torsobottom", "larm",       "rarm",       "head",
    "lshin",      "torsotop",   "Mesh03",     "lforearm",    "lite_arm01", "lite_arm02", "lite_arm03",
    "lite_arm04", "lite_arm05", "lite_arm06", "lite_jet01",  "lite_jet02", "lite_jet03", "lite_jet04",
    "lite_head01", "lite_head02", "lite_head03", "lite_head04", "lite_head05", "lite_head06", "lite_head07"};

// Pairs a bone's name with the member that holds its index, so that one table serves the clearing,
// the search and the count at the end of setup.
struct SBoneName {
  int32_t CMainCharacter::*field;
  const char* name;
};
// Spine1 twice: the chest is the same bone.
const SBoneName kBones[] = {
    {&CMainCharacter::boneHead, "Bip01 Head"},          {&CMainCharacter::bonePelvis, "Bip01 Pelvis"},
    {&CMainCharacter::boneLHand, "Bip01 L Hand"},       {&CMainCharacter::boneRHand, "Bip01 R Hand"},
    {&CMainCharacter::boneLForeArm, "Bip01 L ForeArm"}, {&CMainCharacter::boneRForeArm, "Bip01 R ForeArm"},
    {&CMainCharacter::boneLUpperArm, "Bip01 L UpperArm"}, {&CMainCharacter::boneRUpperArm, "Bip01 R UpperArm"},
    {&CMainCharacter::boneLClavicle, "Bip01 L Clavicle"}, {&CMainCharacter::boneRClavicle, "Bip01 R Clavicle"},
    {&CMainCharacter::boneLFoot, "Bip01 L Foot"},       {&CMainCharacter::boneRFoot, "Bip01 R Foot"},
    {&CMainCharacter::boneSpine, "Bip01 Spine"},        {&CMainCharacter::boneSpine1, "Bip01 Spine1"},
    {&CMainCharacter::boneChest, "Bip01 Spine1"},       {&CMainCharacter::boneLThigh, "Bip01 L Thigh"},
    {&CMainCharacter::boneRThigh, "Bip01 R Thigh"},     {&CMainCharacter::boneLCalf, "Bip01 L Calf"},
    {&CMainCharacter::boneRCalf, "Bip01 R Calf"},       {&CMainCharacter::boneLToe, "Bip01 L Toe0"},
    {&CMainCharacter::boneRToe, "Bip01 R Toe0"},
};
// Guns unlocked by the level index: at least `level` unlocks the gun.
struct SUnlock {
  int level;
  int gun;
};
// Level 2 unlocks guns 1, 2 and 3, and level 6 no more than level 5. Gun 0 is not listed because
// prepareGuns always grants it.
const SUnlock kUnlocks[] = {{1, 1}, {2, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {7, 7}};

// The hero's own effects are looked for, not required: one the data lacks just never shows.
void cacheOptionalEffect(const char* name) {
  // Opened only to see whether the file is there, and closed again before cacheEffect reads it by
  // name.
  CInStreamFile probe;
  if (!probe.open("data", name, 0)) return;
  probe.close();
  // The error text ends here unread, so a broken effect does not stop the set-up either.
  char error[256];
  cacheEffect(name, error, sizeof error);
}

bool modelReady(CMainCharacter* h) { return h->hasModel() && h->model.model; }

// All fields go to -1 first, so a hero without a model is left with no stale index. Users test for
// 0 or more before they touch a bone.
void findBones(CMainCharacter* h) {
  for (const SBoneName& b : kBones) h->*b.field = -1;
  if (!modelReady(h)) return;
  CSkeleton* skeleton = h->model.getSkeleton();
  for (const SBoneName& b : kBones) h->*b.field = skeleton->findBone(b.name, false);
}

void findParts(CMainCharacter* h) {
  for (int32_t& p : h->partIndex) p = -1;
  if (!modelReady(h)) return;
  for (int i = 0; i < kHeroPartCount; i++) h->partIndex[i] = h->model.getModelPtr()->findPart(kPartNames[i], false);
  // The separate right hand part is switched off, if the model has one.
  if (h->partIndex[0] >= 0) h->model.setPartStatus(h->partIndex[0], false);
}

// Puts the model in the aim motion's pose for as long as it takes to read three bone rotations, so
// the reads must stay between setPoseFromMotion and computePose. It needs the indices from
// findBones. Without an aim motion the rest rotations keep their earlier values.
void captureRestRotations(CMainCharacter* h) {
  if (!modelReady(h) || !h->model.motionList) return;
  const int aim = h->model.motionList->findMotion("aim", false);
  if (aim < 0) return;
  h->model.setPoseFromMotion(aim, 0, 0);
  if (h->boneRUpperArm >= 0) h->restRUpperArm = h->model.getBoneWorldRotation(h->boneRUpperArm);
  if (h->boneSpine1 >= 0) h->restSpine1 = h->model.getBoneWorldRotation(h->boneSpine1);
  if (h->boneLUpperArm >= 0) h->restLUpperArm = h->model.getBoneWorldRotation(h->boneLUpperArm);
  h->model.computePose();
}

// The placement is stored twice, as position with angles and as the matrix built from them; a
// change to one must be made to the other. A slot name too long for its field is cut, still
// terminated.
void defineHand(SCarryHand& hand, const char* slot, int bone, const CVector& offset, const CEulerAngles& angles,
                int part) {
  snprintf(hand.slotName, sizeof hand.slotName, "%s", slot);
  hand.bone = bone;
  hand.position = offset;
  hand.orientation = angles;
  hand.part = part;
  CXform::fromEuler(hand.offset, offset, angles);
}

void defineHandsAndNozzles(CMainCharacter* h) {
  // An empty first slot name marks hands not yet defined. A repeated set-up therefore keeps the
  // hands and nozzles it has, while the lookups below run again each time.
  if (h->numCarryHands >= 2 && h->carryHands[0].slotName[0] == '\0') {
    defineHand(h->carryHands[0], "HAND_LEFT", h->boneLHand, CVector(-0.327735f, -0.23932f, -0.180405f),
               CEulerAngles{-0.469048f, -0.155009f, 0.070519f}, h->partIndex[2]);
    // The right slot hangs on the forearm, the left one on the hand, so the two offsets are not
    // mirror images.
    defineHand(h->carryHands[1], "HAND_RIGHT", h->boneRForeArm, CVector(0.077761f, -0.396374f, 0.108494f),
               CEulerAngles{1.378745f, 2.016475f, 1.940834f}, h->partIndex[5]);
    h->nozzles[0].bone = h->boneLClavicle;
    CXform::fromEuler(h->nozzles[0].offset, CVector(-0.25f, -0.5f, -0.60638f),
                      CEulerAngles{1.020328f, -2.505943f, -2.439221f});
    h->nozzles[1].bone = h->boneRClavicle;
    CXform::fromEuler(h->nozzles[1].offset, CVector(0.25f, -0.5f, -0.634619f),
                      CEulerAngles{1.022302f, 2.600202f, 2.591227f});
  }
  gHeroShared.leftHand = findCarryHand(h, "HAND_LEFT");
  gHeroShared.rightHand = findCarryHand(h, "HAND_RIGHT");
  // Replaces the lhand part given by defineHand with larm; the right hand keeps rarm.
  if (gHeroShared.leftHand >= 0) h->carryHands[gHeroShared.leftHand].part = h->partIndex[4];
  if (gHeroShared.rightHand >= 0) h->carryHands[gHeroShared.rightHand].part = h->partIndex[5];
}

// Starts the aim from the right forearm with the distance ahead fixed at 4, then carries it into
// the world through the hero's matrix and position. Without the bone the aim starts from the
// hero's origin.
void setupAim(CMainCharacter* h) {
  h->aimVector = CVector(0, 0, 0);
  if (modelReady(h) && h->boneRForeArm >= 0) h->model.getBonePosition(&h->aimVector, h->boneRForeArm);
  h->aimVector.z = 4.0f;
  h->aimPitch = 0;
  // The setting is held to 0 to 1: 0 gives 40, 0.5 gives 200 and 1 gives 360.
  h->aimSpeed = 40.0f + 320.0f * clampFloat(0.0f, gAimSpeed, 1.0f);
  h->directionLocked = false;
  h->aimYawRate = 0;
  h->aimPitchRate = 1.0f;
  h->aimMarkerAlpha = 1.0f;
  CVector turned;
  h->matrix.transform(turned, h->aimVector);
  h->aimPoint = h->position.add(turned);
}

// Steps 16 and 17: false when a gun failed, which skips the unlocks and the gun in the hand.
bool prepareGuns(CMainCharacter* h, char* errorText, CStrList* messages) {
  for (int i = 0; i < CMainCharacter::kNumGuns; i++) {
    CGun* gun = h->getGun(i);
    if (!gun) return false;
    gun->setWeaponState(1);
    gun->gunType = i;
    // A gun whose model is missing cannot be set up; that ends the preparation quietly instead
    // of stopping the game.
    const SGunKind* kind = findGunKind(i);
    // A custom gun keeps the model name it came with. The name has to be set before tryCache,
    // which loads by it.
    if (kind && !gun->isCustomGun) gun->model.setModelName(kind->gunModel);
    if (!gun->model.tryCache(errorText)) return false;
    if (!gun->setup(errorText, messages)) return false;
    gun->setWeaponState(2);
    // Ownership is built anew from the save and the level, so nothing carries over from an earlier
    // set-up.
    gun->inArsenal = 0;
    // The save never lowers what a gun holds; gun 0 keeps its own.
    const int32_t savedAmmo = gCoreServices.savedGunAmmo(i);
    // A gun holding 30 stays at 30 when the save says 12, and goes to 50 when it says 50.
    if (i > 0 && gun->ammoCount <= savedAmmo) gun->setAmmoCount(savedAmmo);
    if (gCoreServices.savedGunOwned(i) || i == 0) gun->inArsenal = 1;
  }
  const int level = gGameState.getLevelIndex();
  // The loop above has already returned if any gun was missing, which is why getGun is used here
  // without a check.
  for (const SUnlock& u : kUnlocks)
    if (level >= u.level) h->getGun(u.gun)->inArsenal = 1;
  return true;
}

}  // namespace herosetup

// The order matters: bones and parts are found first, because the rest rotations, the hands and
// the speech bone use their indices. Only a failure of the base class set-up returns false;
// missing bones, parts, guns or effects leave a hero that is set up with less.
bool CMainCharacter::setup(char* errorText, CStrList* messages) {
  using namespace herosetup;
  if (hasModel()) model.preCache();
  isHeroFlag = true;
  prepareHeroMaterials();
  findBones(this);
  layerActionsOn = false;
  nearSwitch = nullptr;
  firstFootstepLogged = false;
  findParts(this);
  resetBoneStates();
  captureRestRotations(this);
  aiTimers[0] = 0;
  aiTimers[kShareVictimTimer] = 0;
  goreKind = 2;
  // While this is above 0 and deathDone is not set, getLifeState gives a dead hero 1, and only
  // then 2, the value settleDeath waits for before it drops what he carries.
  deathDelayTime = 3.0f;
  deathHandled = false;
  bloodyFeetTime = 0;
  bloodKind = 2;
  // The stomp carries the touch hit id, which only burning and soft falls renew: a fresh one here,
  // since 0 is the id every actor has seen from the start.
  touchHitId = nextDamageId();
  aiTimers[1] = aiTimers[2] = aiTimers[3] = 0;
  activeDistance = 300.0f;
  defineHandsAndNozzles(this);
  guardDistance = 300.0f;
  tunedGuardDistance = guardDistance;
  tunedVictimHeight = victimHeight;
  aiModeA = aiModeB = 2;
  // Starts full; onDamage then takes off each hit's share of the remaining health.
  courageMeter = courage;
  speechBone = boneHead;
  speechPart = partIndex[6];
  // On failure nothing below has run, so the aim, the guns and the sound handles are not ready.
  if (!CCharacter::setup(errorText, messages)) return false;
  lipSyncAlways = true;
  ensureLipSyncLoaded("soldier-fedon-a-01", "sound\\soldier-*fedon*.lip");
  setupAim(this);
  // A heading of -pi/2 gives -1; zero and above give 1.
  facingSign = orientation.heading < 0 ? -1.0f : 1.0f;
  heroMode = kHeroModeNormal;
  if (softBody) {
    softBody->reset();
    softBodyState = 0;
  }
  drones.clear();
  processOrder = kHeroPushWeight;
  // A gun that fails leaves the hand empty and currentWeapon unchanged, but the set-up goes on.
  if (prepareGuns(this, errorText, messages)) {
    holdInRightHand(getGun(0));
    currentWeapon = 0;
  }
  cacheOptionalEffect("jetpack.fx");
  // Zero tells stopIfPlaying that there is nothing to stop on the first use of the pack.
  gHeroShared.jumpPackSounds[0] = gHeroShared.jumpPackSounds[1] = gHeroShared.jumpPackSounds[2] = 0;
  gSound.preloadSamples("hero_jumppack_*.wav");
  jetLightRadius = jetLightRate = 0;
  nozzleEffects[0] = nozzleEffects[1] = 0;
  prepareHeroMaterials();
  hurtFlashTime = weaponSwitchTime = 0;
  prepareHeroCigar();
  bindHeroOverlayTextures();
  // applyPowerup adds to these times, so they have to start from 0.
  adrenalineTime = stealthTime = absorbShieldTime = bounceShieldTime = 0;
  shieldPhase = hitGuardTime = 0;
  for (int32_t& e : bounceEffects) e = 0;
  cacheOptionalEffect("bouncehit.fx");
  cacheOptionalEffect("bounce.fx");
  frameMotion = CVector(0, 0, 0);
  aimBlend = armBlend = 1.0f;
  for (const char* step : {"footstep-boot-MT-1.WAV", "footstep-boot-MT-2.WAV", "footstep-boot-MT-3.WAV",
                           "footstep-boot-MT-4.WAV"})
    gSound.preloadSamples(step);
  gHeroShared.deathCryHandle = -2;
  idleCycle = 0;
  int bones = 0;
  // The chest shares its bone with Spine1 and is left out so that it is not counted twice: a
  // complete skeleton gives 20.
  for (const SBoneName& b : kBones) bones += b.field != &CMainCharacter::boneChest && this->*b.field >= 0;
  int parts = 0;
  for (int32_t p : partIndex) parts += p >= 0;
  debugPrintf("HERO: %s set up with %d bones, %d parts, gun %d in hand\n", name, bones, parts, currentWeapon);
  return true;
}
