/*
 * Builds and tears down the hero, switches between his guns, answers what other actors ask about
 * him, respawns him and saves him. The constructor allocates the guns as one block and points the
 * slots into it, and the rest of the code reaches a gun through getGun, which gives null for a
 * slot out of range. Each weapon change lets go of the old gun's trigger before currentWeapon
 * moves, then ends in holdInRightHand. That step depends on gHeroShared.rightHand, which starts at
 * -1; until it names a carry hand, nothing is gripped and getHeldWeaponAim reports no weapon.
 */
#include "core/characters/mainchar.h"

#include <new>

#include "core/characters/characterentry.h"
#include "core/state/heroes.h"
#include "core/state/modelexchange.h"
#include "core/state/propexchange.h"
#include "core/weapons/gun.h"
#include "engine/base/fatal.h"
#include "engine/base/stub.h"
#include "engine/math/random.h"
#include "engine/softbody/softbsim.h"

SActorType gMainCharacterType;

CMainCharacter* mainHero() {
  if (gHeroes.count < 1) return nullptr;
  return static_cast<CMainCharacter*>(castActor(gHeroes.heroes[0], gMainCharacterType.hash));
}

SHeroShared gHeroShared;

namespace mainchar {
const SActorTypeRegistration kMainCharacterRegistration(&gMainCharacterType, "CMainCharacter",
                                                        createActorOf<CMainCharacter>, kMainCharacterLatestVersion,
                                                        &gCharacterType, sizeof(CMainCharacter));
constexpr float kMinAimSpeed = 40.0f;
constexpr float kMaxAimSpeed = 360.0f;
// 40 + 320 * 0.325 = 144 degrees per second, the same value the header gives aimSpeed.
constexpr float kDefaultAimSpeed = kMinAimSpeed + (kMaxAimSpeed - kMinAimSpeed) * 0.325f;

bool isUsable(CGun* gun) {
  return gun && gun->inArsenal && (gun->ammoCount > 0 || gun->ammoCount == kUnlimitedAmmo);
}
// Wraps a single step past either end: 8 becomes 0 and -1 becomes 7. A larger overshoot also lands
// on the end slot, so it is no modulo.
int wrapSlot(int slot) { return slot >= CMainCharacter::kNumGuns ? 0 : slot < 0 ? CMainCharacter::kNumGuns - 1 : slot; }
}  // namespace mainchar

CMainCharacter::CMainCharacter() : CCharacter(&gMainCharacterType) {
  for (int32_t& p : partIndex) p = -1;
  hitPoints = maxHitPoints = 100.0f;
  // The model comes from the mission's properties ("viru.dfm" in the shipped data); a name set
  // here would be loaded by every fresh hero's property exchange, data or not.
  radius = 1.2f;
  height = 5.5f;
  victimHeight = 200.0f;
  alwaysDraw = 1;
  soundSetLetter = 'a';
  courage = randomFloat(0.5f, 1.0f);
  marksmanship = randomFloat(0.5f, 1.0f);
  evasiveness = randomFloat(0.5f, 1.0f);
  intelligence = randomFloat(0.5f, 1.0f);
  aggression = randomFloat(0.5f, 1.0f);
  setCarryHandCount(this, 2);
  drones.clear();
  heroMode = kHeroModeNormal;
  gunList = new (std::nothrow) CGun[kNumGuns];
  if (!gunList) FATAL("Out of memory for gunList");
  for (int i = 0; i < kNumGuns; i++) guns[i] = &gunList[i];
  aimSpeed = mainchar::kDefaultAimSpeed;
  // Unlike the gun block, a failed allocation here is not fatal: softBody stays null, and die and
  // twistSoftBody test for that.
  softBody = new (std::nothrow) CSoftBSimList;
}

CMainCharacter::~CMainCharacter() {
  delete[] gunList;
  delete softBody;
  // The member is inherited, so it is cleared for the base destructor, which runs after this one
  // and must not see the freed pointer.
  softBody = nullptr;
}

// The inverse of setAimSpeed: the default 144 gives (144 - 40) / 320 = 0.325.
float CMainCharacter::getAimSpeed() const {
  return (aimSpeed - mainchar::kMinAimSpeed) / (mainchar::kMaxAimSpeed - mainchar::kMinAimSpeed);
}

// Maps a fraction linearly onto the speed range, so 0.5 gives 40 + 0.5 * 320 = 200 degrees per
// second. The 320 is kMaxAimSpeed - kMinAimSpeed written out, and has to change along with them.
void CMainCharacter::setAimSpeed(float fraction) {
  fraction = clampFloat(0.0f, fraction, 1.0f);
  aimSpeed = clampFloat(mainchar::kMinAimSpeed, mainchar::kMinAimSpeed + fraction * 320.0f, mainchar::kMaxAimSpeed);
}

int32_t CMainCharacter::getAmmoCount(int i) const {
  CGun* gun = getGun(i);
  return gun ? int32_t(gun->getAmmoCount()) : 0;
}

CGun* CMainCharacter::getCurrentGun() const { return currentWeapon < 0 ? nullptr : getGun(currentWeapon); }

void CMainCharacter::releaseHeldTrigger() {
  if (CGun* gun = getCurrentGun()) gun->releaseTrigger();
}

void CMainCharacter::holdInRightHand(CGun* gun) {
  // A hero without its model has no hand bone to hold the gun with.
  if (!gun || gHeroShared.rightHand < 0 || gHeroShared.rightHand >= numCarryHands ||
      carryHands[gHeroShared.rightHand].bone < 0)
    return;
  pickupObjectNow(this, gun, gHeroShared.rightHand);
}

// The trigger is released while currentWeapon still names the old gun. cycleWeapon(0) then checks
// slot i itself: if it is usable, it equals currentWeapon, so there is no swap sound and no switch
// time. If not, the search goes upward to the next usable gun and both happen.
void CMainCharacter::setCurrentWeapon(int i) {
  releaseHeldTrigger();
  currentWeapon = i;
  cycleWeapon(0);
}

// Looks through all eight slots, starting one step along in the given direction, or at the current
// slot when direction is 0, which then searches upward. From slot 7 with direction 1 it tries 0,
// 1, 2 and so on, and 7 itself last, so a lone usable gun stays selected. When nothing is usable,
// slot 0 is chosen anyway.
void CMainCharacter::cycleWeapon(int direction) {
  using namespace mainchar;
  const int step = direction == 0 ? 1 : direction;
  int candidate = wrapSlot(currentWeapon + direction);
  int choice = 0;
  for (int tried = 0; tried < kNumGuns; tried++, candidate = wrapSlot(candidate + step)) {
    if (isUsable(getGun(candidate))) {
      choice = candidate;
      break;
    }
  }
  releaseHeldTrigger();
  if (choice != currentWeapon) {
    if (CGun* gun = getGun(choice)) gun->playWeaponSound(kGunSoundSwap);
    weaponSwitchTime = 1.0f;
  }
  currentWeapon = choice;
  holdInRightHand(getGun(choice));
}

// Returns false for a bad slot or a gun already owned, and changes nothing then. A new gun becomes
// current at once, without the ammo test that cycleWeapon makes.
bool CMainCharacter::giveWeapon(int i) {
  CGun* gun = getGun(i);
  if (!gun || gun->inArsenal) return false;
  releaseHeldTrigger();
  gun->inArsenal = 1;
  currentWeapon = i;
  weaponSwitchTime = 1.0f;
  holdInRightHand(gun);
  return true;
}

int CMainCharacter::getAimPoints(CVector* points) {
  // The visible parts other actors aim at, each by the bone it hangs from.
  struct SAimPart {
    int part;
    int32_t CMainCharacter::*bone;
  };
  static const SAimPart kAimParts[] = {
      {1, &CMainCharacter::boneRCalf},     {7, &CMainCharacter::boneLCalf},  {10, &CMainCharacter::boneLForeArm},
      {4, &CMainCharacter::boneLUpperArm}, {5, &CMainCharacter::boneRUpperArm}, {8, &CMainCharacter::boneSpine},
      {6, &CMainCharacter::boneHead}};
  int count = 0;
  if (!hasModel() || !model.model) return 0;
  for (const SAimPart& a : kAimParts) {
    const int part = partIndex[a.part];
    const int bone = this->*a.bone;
    if (part < 0 || bone < 0 || !model.getPartStatus(part)) continue;
    // The count grows only for a part that passed the tests, so the points are packed from index
    // 0. The caller's array needs room for seven.
    model.getBonePosition(&points[count++], bone);
  }
  return count;
}

// On false, neither output has been written, so the caller must not read them.
bool CMainCharacter::getHeldWeaponAim(CVector& grip, CVector& muzzleOffset) {
  if (gHeroShared.rightHand < 0 || gHeroShared.rightHand >= numCarryHands) return false;
  auto* weapon = static_cast<CWeapon*>(castActor(carryHands[gHeroShared.rightHand].carried, gWeaponType.hash));
  if (!weapon) return false;
  grip = weapon->getGripPoint();
  weapon->getAimVector(muzzleOffset);
  return true;
}

// Gives -100 only for another hero that is not a creature. Everything else gives 100, an actor
// that is no character included.
int CMainCharacter::getRelationTo(COrvexActor* other) {
  auto* character = static_cast<CCharacter*>(castActor(other, gCharacterType.hash));
  return character && !character->creatureFlag && character->isHeroFlag ? -100 : 100;
}

void CMainCharacter::setLocationIfChanged(const CVector* newPosition, const CEulerAngles* newOrientation) {
  CCharacter::setLocationIfChanged(newPosition, newOrientation);
}

void CMainCharacter::setLocation(const CVector* newPosition, const CEulerAngles* newOrientation) {
  CCharacter::setLocation(newPosition, newOrientation);
}

// Set-up comes first because the motion lookup needs the model and its motion list. A list without
// "standready" leaves the motion as it is.
void CMainCharacter::respawn(const CVector& newPosition, const CEulerAngles& newOrientation) {
  setupOrDie();
  if (hasModel() && model.motionList) {
    const int stand = model.motionList->findMotion("standready", false);
    if (stand >= 0) {
      model.setMotion(stand, 0);
      requestState(model.getCurrentMotionId());
    }
  }
  CCharacter::respawn(newPosition, newOrientation);
  resetBoneStates();
}

void CMainCharacter::exchangeProperties() {
  // Saving: the weapon hand lets go of its gun, so that no gun is written as a carried actor,
  // and takes it back as it was once the block is written.
  const bool handSaved = isExchangeSaving() && gHeroShared.rightHand >= 0 && gHeroShared.rightHand < numCarryHands &&
                         carryHands[gHeroShared.rightHand].carried;
  SCarryHand keptHand;
  CWeapon* keptWeapon = nullptr;
  int32_t keptState = 0;
  if (handSaved) {
    keptHand = carryHands[gHeroShared.rightHand];
    // Null when the hand carries something other than a weapon. The hand is still put back after
    // the write, but there is no weapon state to restore.
    keptWeapon = static_cast<CWeapon*>(castActor(keptHand.carried, gWeaponType.hash));
    if (keptWeapon) keptState = keptWeapon->weaponState;
    dropCarried(gHeroShared.rightHand, nullptr);
  }
  CCharacter::exchangeProperties();
  exchangeDeformableModelName(&model, "modelName");
  exchangeMotionState(&model, "motion state");
  // The first layout kept one more value after the motion; nothing reads it now.
  if (isExchangeLoading() && gMainCharacterType.loadVersionValue < 2) {
    int32_t unused = 0;
    exchangeInt(&unused, nullptr);
  }
  if (handSaved) {
    carryHands[gHeroShared.rightHand] = keptHand;
    keptHand.carried->setCarrier(this);
    if (keptWeapon) keptWeapon->setWeaponState(keptState);
  }
}
