// The hero: the character the player steers on the game's vertical plane. It carries eight guns,
// up to three drones and a jump pack with two nozzles, keeps its own table of body parts and
// bones, an aim state and the powerup timers. This file holds the class and its module state;
// set-up, damage and life, the movement requests, the input side and the per-frame step live in
// the mainchar*.cpp files beside it.
#pragma once

#include "core/characters/character.h"
#include "core/weapons/droneslots.h"
#include "core/weapons/weaponholder.h"
#include "engine/math/quaternion.h"

class CGun;
class CCharacter;
struct SDamage;

// The motion states of the hero's motion list that the movement requests.
enum : int32_t {
  kHeroStand = 0,
  kHeroBusyA = 10,
  kHeroBusyB = 11,
  kHeroSwitchRight = 12,
  kHeroSwitchLeft = 13,
  kHeroRun = 18,
  kHeroRunBack = 19,
  kHeroFalling = 22,
  kHeroJetHover = 23,
  kHeroJetFire = 24,
  kHeroLanding = 25,
};

// Control buttons the hero consumes, by their index in the control block.
enum : int {
  kButtonWeaponAttack = 0,
  kButtonJetPack = 1,
  kButtonNextWeapon = 2,
  kButtonPreviousWeapon = 3,
  kButtonActivate = 6,
  kButtonLockDirection = 9,
};

// Modes of the hero.
enum : int32_t { kHeroModeNormal = 0, kHeroModeBoss = 1, kHeroModeFall = 2 };

constexpr int kHeroPartCount = 28;
// The hero's push weight (processOrder, which also decides who gives way while steering): below
// the creatures' in play, above it in boss mode.
constexpr int32_t kHeroPushWeight = 75, kHeroBossPushWeight = 150;

class CMainCharacter : public CCharacter, public CWeaponHolder {
 public:
  struct SNozzleInfo {
    int32_t bone = -1;
    CXform offset;  // relative to the bone
    CVector position{0, 0, 0};
    CVector direction{0, 0, 0};
    SNozzleInfo() { CXform::identity(offset); }
  };

  static constexpr int kNumGuns = 8;

  int32_t partIndex[kHeroPartCount];
  int32_t boneHead = -1, bonePelvis = -1;
  int32_t boneLHand = -1, boneRHand = -1;
  int32_t boneLForeArm = -1, boneRForeArm = -1;
  int32_t boneLUpperArm = -1, boneRUpperArm = -1;
  int32_t boneLClavicle = -1, boneRClavicle = -1;
  int32_t boneLFoot = -1, boneRFoot = -1;
  int32_t boneSpine = -1;
  int32_t boneSpine1 = -1, boneChest = -1;
  int32_t boneLThigh = -1, boneRThigh = -1;
  int32_t boneLCalf = -1, boneRCalf = -1;
  int32_t boneLToe = -1, boneRToe = -1;
  COrvexActor* nearSwitch = nullptr;
  int32_t currentWeapon = -1;
  CGun* gunList = nullptr;  // owned: eight guns
  SDroneSlots drones;
  int32_t heroMode = kHeroModeNormal;
  float idleTime = 0;
  float deathDelayTime = 0;
  // This life's death has run (die): health at 0 without a killing hit finds it handled.
  bool deathHandled = false;
  float hurtFlashTime = 0;
  float weaponSwitchTime = 0;
  float adrenalineTime = 0, stealthTime = 0, absorbShieldTime = 0, bounceShieldTime = 0;
  float shieldPhase = 0;
  float hitGuardTime = 0;
  int32_t bounceEffects[4] = {};
  float bloodyFeetTime = 0;
  int32_t bloodKind = 2;
  CQuaternion restSpine1{1, 0, 0, 0}, restRUpperArm{1, 0, 0, 0}, restLUpperArm{1, 0, 0, 0};
  float aimBlend = 1.0f, armBlend = 1.0f;
  bool layerActionsOn = false;
  float facingSign = 1.0f;
  CVector lastPosition{0, 0, 0}, frameMotion{0, 0, 0};
  bool directionLocked = false;
  float aimPitch = 0;
  float aimSpeed = 144.0f;  // degrees per second
  float aimYawRate = 0, aimPitchRate = 1.0f;
  CVector aimVector{0, 0, 0};
  float aimMarkerAlpha = 0;
  CVector aimPoint{0, 0, 0};
  float jumpPackFloor = 999999.0f;
  SNozzleInfo nozzles[2];
  float jetLightRadius = 0, jetLightRate = 0;
  uint32_t nozzleEffects[2] = {};
  int32_t idleCycle = 0;

  // The gun slots that the save data and level play read: each points into gunList, or at a gun
  // a test puts there.
  CGun* guns[kNumGuns] = {};
  // The motion state last asked of the motion controller (-1 before any); the controller only
  // takes states its list has, and a hero without a motion list counts it as its current state.
  int32_t requestedState = -1;

  // Character words by role that only the hero's code reads or writes (the AI and walk state,
  // the hit flags, the tuning copies). The timers the hero shares with every character (the hurt
  // timer, the idle-animation and victim-sharing timers) are the character's AI timers, which
  // updateTimers counts down; its push weight is the actor's processOrder and its motion speed
  // factor the character's speedFactor.
  bool aiDriven = false;
  bool firedFlag = false;
  bool hitFlag = false;
  bool burnedToDeath = false;
  int32_t attackingWord = 0;
  float tunedGuardDistance = 0, tunedVictimHeight = 0;
  int32_t aiModeA = 0, aiModeB = 0;
  int32_t goalStep = 0;
  // The victim record's saved copy.
  COrvexActor* savedVictim = nullptr;
  float savedVictimDistance = 1e20f;
  int32_t savedVictimStatus = 0;

  // Motion signals and aim (maincharsignals.cpp, maincharaim.cpp).
  bool firstFootstepLogged = false;  // this life's first footstep went to the debug log
  // The aim is held this frame: a weapon in the hand, not idle and not falling outside boss mode.
  bool isAimHeld();
  void updateAimPoint();
  void updateArmAim(float timeStep);
  void updateSpineAim(float timeStep);

  CMainCharacter();
  ~CMainCharacter() override;

  bool setup(char* errorText, CStrList* messages) override;
  void respawn(const CVector& newPosition, const CEulerAngles& newOrientation) override;
  void setLocationIfChanged(const CVector* newPosition, const CEulerAngles* newOrientation) override;
  void setLocation(const CVector* newPosition, const CEulerAngles* newOrientation) override;
  void onDamage(SDamage* damage) override;
  // 0 alive, 1 dying (its death delay running), 2 dead. A plain read: the hero's own step settles
  // the death (settleDeath).
  int getLifeState() const override;
  // A hero found dying or dead at the start of its step: health to 0, the cigar and a held trigger
  // let go; once dead, everything carried dropped.
  void settleDeath();
  int getRelationTo(COrvexActor* other) override;
  bool getCarryHandMatrix(int hand, CXform* out) override;
  int getPostureClass() override;
  uint32_t playSoundSetSound(int kind) override;
  bool wantsNoCollision() override { return noCollision; }
  // The character's properties, then "modelName" and "motion state".
  void exchangeProperties() override;
  // The hero's frame: stepHero.
  void process(float timeStep) override;
  // Drawing (mainchardraw.cpp): the reticle in boss mode, the absorb shell, the cigar and the
  // puff; then the fire, hurt and weapon-switch overlays; the third pass from the world origin.
  int render() override;
  int renderSecondPass() override;
  int renderThirdPass() override;
  // The reticle of the normal view, drawn by the game camera after the world; true when drawn.
  bool drawWeaponOverlay();
  // The frame counter of the last frame the hero's box was in view (-1 before any).
  int32_t drawnFrame = -1;

  // The hero's own per-frame step: timers, life, input, movement, firing, nozzles and guns.
  void stepHero(float timeStep);
  void applyMovementRequests(int motionState, float timeStep);
  void updateJumpPackFlight(float timeStep);
  // The points other actors aim at (model space), at most 7; the count written.
  int getAimPoints(CVector* points) override;
  // The weapon in the right hand: its grip in the world and its muzzle offset (its forward axis
  // times its range, turned into the world). False when the hand holds no weapon.
  bool getHeldWeaponAim(CVector& grip, CVector& muzzleOffset);

  // Weapons.
  CGun* getGun(int slot) const { return slot >= 0 && slot < kNumGuns ? guns[slot] : nullptr; }
  float getAimSpeed() const;
  void setAimSpeed(float fraction);
  int32_t getCurrentWeaponIndex() const { return currentWeapon >= 0 && currentWeapon < kNumGuns ? currentWeapon : 0; }
  // 0 outside 0..7.
  int32_t getAmmoCount(int i) const;
  CGun* getCurrentGun() const;
  void setCurrentWeapon(int i);
  void cycleWeapon(int direction);
  bool giveWeapon(int i);

  // Pieces of the step (maincharinput.cpp): the door ahead, the switch search, who drives.
  bool doorBlocksRun(float forward);
  void findNearSwitch();
  void applyInputSource(int source, int motionState, float timeStep);
  // A scripted walk's run this frame ends at the walk's destination rather than passing it.
  void stopRunAtWalkDestination();
  // lifeBefore: the life state before the killing hit took the health (the reaction's branch).
  void die(SDamage* damage, int lifeBefore);

  // As the weapons' holder: its drone slots, its last frame's motion and its mode.
  SDroneSlots& droneSlots() override { return drones; }
  CVector lastFrameMotion() const override { return frameMotion; }
  bool inBossMode() const override { return heroMode == kHeroModeBoss; }

  // Powerups, the bounce shield and the fire that takes the whole body (maincharpowers.cpp).
  // True when the pickup is used up.
  bool applyPowerup(int32_t kind) override;
  bool hitTest(CCollisionInfo* query) override;
  void extinguish() override;

  // Death, soft-body falls and the modes (mainchardeath.cpp).
  void startDeathReaction(SDamage* damage, int lifeBefore);
  const char* getSoftBodySetName() override { return "hero.sbs"; }
  void applySoftBodyHit(int state, SDamage* damage) override;
  void onSoftBodyStep(int state) override;
  void onSoftBodyStateEnd(int state) override;
  // The limp body spins about its spine.
  void twistSoftBody(float strength);
  void setBossMode(bool on);
  void setFallMode(bool on);

 private:
  void releaseHeldTrigger();
  void holdInRightHand(CGun* gun);
  void requestState(int32_t state);
};

// Module state of the hero code, written by the hero's calls; main thread only.
struct SHeroShared {
  int32_t deathCryHandle = -2;
  float bossAimRange = 10.0f;
  float pulsePhase = 0;
  uint32_t jumpPackSounds[3] = {};  // start, loop, tail
  int32_t leftHand = -1, rightHand = -1;
  // Set by the gun code while one gun kind's charged special attack plays.
  bool gunHoldLock = false;
};
extern SHeroShared gHeroShared;

extern SActorType gMainCharacterType;
// Hero 0 when it is a CMainCharacter, else null.
CMainCharacter* mainHero();
constexpr int32_t kMainCharacterLatestVersion = 2;
