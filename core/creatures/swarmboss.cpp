// The swarm boss's life: creation, setup and respawn, the per-frame order, the motion events,
// drawing, damage, death and the corpse, and its sounds. The attacks are in swarmbossattack.cpp.
#include "core/creatures/swarmboss.h"

#include <cmath>
#include <cstdio>

#include "core/characters/characterentry.h"
#include "core/fx/effects.h"
#include "core/sound/sound.h"
#include "core/state/damage.h"
#include "core/state/game.h"
#include "core/state/gamecamera.h"
#include "core/state/heroes.h"
#include "engine/draw/mini3d.h"
#include "engine/math/random.h"
#include "engine/render/material.h"

// Runs a boss whose attacks, harm and death all hang on one shared field, attackState. setup()
// resolves the bones and sets the starting values that the frame step, the tip positions and the
// trails depend on. Each frame, process() moves the shots already in flight, lets stepAttack()
// pick or end an attack, tests the strike, then advances the motion and rebuilds the pose. Signals
// from the motion come back through onMotionSignal(), which fires the volley as well as the sounds
// and shakes. onDamage() reads attackState to decide whether a hit counts, and a fatal hit sets it
// to kDead.
SActorType gSwarmBossType;

namespace swarmboss {
// The order must match EBone, since bones[] is indexed with those constants: kTail3 is 12, the
// thirteenth name here. A name added or moved here needs the same change in the enum, whose
// kBoneCount gives the length.
const char* const kBones[] = {"L_Arm_Hind_Hand_Toe3_Lower",
                              "R_Arm_Hind_Hand_Toe3_Lower",
                              "L_Arm_Fore_Hand",
                              "L_Arm_Fore_Hand01",
                              "R_Arm_Fore_Hand",
                              "R_Arm_Fore_Hand01",
                              "R_Arm_Fore_Lower",
                              "R_Arm_Fore_Lower01",
                              "L_Arm_Fore_Lower",
                              "L_Arm_Fore_Lower01",
                              "Thorax_Fore",
                              "Spine_Fore",
                              "Tail_3"};
const char* const kSoundBase = "boss_swarm";
const char* const kProjectileEffect = "swarmTickle.fx";
constexpr float kGuardDistance = 30.0f;
constexpr float kGravityScale = 4.0f;
constexpr float kFootstepVolume = 0.7f;
constexpr float kOwnHitGore = 7.0f;
constexpr uint32_t kTrailColourAtCreation = 0xFFFFFF, kTrailColour = 0xC864C8;
constexpr float kTrailFadeAtCreation = 2400.0f, kTrailFade = 1500.0f;

// Motion signals.
enum : int {
  kStepLeft = 1,
  kStepRight = 7,
  kVolleySignal = 23,
  kRoar1 = 69,
  kRoar2 = 70,
  kRoar3 = 71,
  kGrowl1 = 80,
  kGrowl2 = 81,
  kQuake = 500,
};

// The two attack sounds all swarm bosses share.

const SActorTypeRegistration kRegistration(&gSwarmBossType, "CSwarmBoss", createActorOf<CSwarmBoss>,
                                           kSwarmBossLatestVersion, &gCharacterType,
                                           int32_t(sizeof(CSwarmBoss)));
}  // namespace swarmboss

// clang-format off
const SCreatureClass kSwarmBossClass = {
    .className = "CSwarmBoss", .modelName = "BOSS_SWARM.dfm", .hitPoints = 1000, .radius = 2.0f, .height = 4.5f,
    .soundBase = swarmboss::kSoundBase, .footstep = "FOOTSTEP-CLAW-BIG",
    .boneNames = swarmboss::kBones, .boneCount = CSwarmBoss::kBoneCount,
    .firstDyingState = CSwarmBoss::kDying, .stunState = -1,
    .attackSounds = {{1, 3}, {4, 4}, {0, 0}},
    .respawnKeepsBurn = true, .respawnResetsBones = true, .boundsHitTest = true, .noThirdTexture = true,
    .characterAnswers = true,
};
// clang-format on

CSwarmBoss::CSwarmBoss() : CCreature(kSwarmBossClass, &gSwarmBossType) {
  // These values hold only until setup() initialises the same strips again with the violet colour
  // and the shorter fade.
  for (CMotionBlurStrip& trail : clawTrails) trail.init(swarmboss::kTrailColourAtCreation, swarmboss::kTrailFadeAtCreation);
}

// --- Setup ----------------------------------------------------------------------------------

bool CSwarmBoss::setup(char* errorText, CStrList* messages) {
  using namespace swarmboss;
  loadBones();
  resetBoneStates();
  if (model.getMotionList()) model.computePose();
  awareness = perception = 1.0f;
  pathSearch.setWalkFlags(64);
  // Reads back the walk flags set just above, so the two steps can't be swapped.
  if (hasPatrolPoints()) collectPatrolPoints(pathSearch.getWalkFlags());
  searchMode = 2;
  courageMeter = courage;
  newSwingAtSetup();
  guardDistance = kGuardDistance;
  // A failure leaves here before the hit points, attack timer, attack state and flash material are
  // set. On success the hit points are written after the base setup, so the class's 1000 replaces
  // whatever it left.
  if (!CCharacter::setup(errorText, messages)) return false;
  hitPoints = maxHitPoints = kSwarmBossClass.hitPoints;
  aiTimers[kAttackTimer] = randomFloat(2.0f, 3.0f);
  attackState = kChoosing;
  strikeLanded = 0;
  cacheEffect(kProjectileEffect);
  for (CMotionBlurStrip& trail : clawTrails) trail.init(kTrailColour, kTrailFade);
  makeBossFlashMaterial(&gBosses.swarm.flash);
  return true;
}

// --- The frame ------------------------------------------------------------------------------

void CSwarmBoss::process(float dt) {
  using namespace swarmboss;
  updateSpeechAndGesture(this, dt);
  const int burning = updateFire(this, dt);
  // Set by onDamage() and read by renderSecondPass(); it runs down here even while the boss is
  // frozen.
  decrementTimer(this, &flashTimer, dt);
  updateTimers(this, dt);
  settleBossCorpse(this);
  // A pooled corpse that no longer burns skips the rest of the frame: shots, trails, gravity and
  // motion all stop.
  if (getLifeState() == 2 && !burning && poolMe) return;

  // Stepped outside the attack machine, so shots keep flying when the volley's motion has ended or
  // the enemies are frozen.
  stepProjectiles(dt);
  for (CMotionBlurStrip& trail : clawTrails) trail.fade(dt);

  // Read once, so stepAttack() and strike() judge the same motion state even if a new one is
  // requested in between.
  const int m = currentState();
  followActor(dt);
  // Freezing leaves attackState as it is. A swipe cut short this way returns to kChoosing in a
  // later stepAttack(), once the motion state no longer matches the swipe.
  if (!scriptVictim && gGameState.enemiesFrozen && !victim)
    requestState(kStand);
  else
    stepAttack(m, dt);
  applyGravity(dt, kGravityScale);
  moveByVelocity(dt);
  strike(m);
  // Only the motion is scaled by speedFactor; timers, shots and gravity run on the plain frame
  // time.
  advanceMotion(dt * speedFactor);
  if (model.getMotionList()) {
    model.computePose();
    scaleRoot();
  }
  updatePose(this, dt);
  walkStep = CVector(0, 0, 0);
}

// Drawn at one and a half times the model's size, its root's offset with it; its radius and
// height stay as they are.
void CSwarmBoss::scaleRoot() {
  model.setBoneScale(0, CVector(kDrawScale, kDrawScale, kDrawScale));
  // Needs a freshly computed pose, because the offset is scaled in place: an offset of 2 becomes
  // 3, and a second call on the same pose would make it 4.5.
  SPoseBone root = *model.getBoneTransform(0);
  root.translation = root.translation * kDrawScale;
  model.setBoneTransform(0, root);
}

void CSwarmBoss::onMotionSignal(int signal) {
  using namespace swarmboss;
  switch (signal) {
    case kStepLeft:
    case kStepRight:
      playFootstepAtBone(bones[signal == kStepLeft ? kLeftHindToe : kRightHindToe], kFootstepVolume,
                         getFootstepSound());
      shakeCameras(30.0f, 10.0f);
      break;
    // chooseAttack() only starts the motion; the five shots leave when the motion reaches this
    // signal.
    case kVolleySignal:
      launchVolley();
      break;
    case kRoar1:
    case kRoar2:
    case kRoar3:
      playSoundSetSound(kSoundAmbient);
      shakeCameras(30.0f, 200.0f);
      break;
    case kGrowl1:
    case kGrowl2:
      playSoundSetSound(kSoundAmbient);
      shakeCameras(30.0f, 50.0f);
      break;
    case kQuake:
      shakeCameras(100.0f, 500.0f);
      break;
    default:
      break;
  }
}

// Centred on hero 0 itself, so the hero always feels it whole.
void CSwarmBoss::shakeCameras(float reach, float strength) {
  const CCharacter* h = hero();
  if (!h) return;
  for (int i = 0; i < gGameCameras.count; i++)
    if (gGameCameras.cameras[i]) gGameCameras.cameras[i]->shake(h->position, reach, strength);
}

// --- Drawing --------------------------------------------------------------------------------

int CSwarmBoss::render() {
  const int drawn = CCreature::render();
  const CVector origin(0, 0, 0);
  // Trail points are stored as world positions, so they are drawn from the world's origin, not the
  // boss's place.
  CMini3D::setPosition(&origin);
  for (CMotionBlurStrip& trail : clawTrails) trail.render();
  return drawn;
}

int CSwarmBoss::renderSecondPass() {
  drawBossHitFlash(this, &gBosses.swarm.flash, flashTimer);
  return 0;
}

// --- Damage and the corpse ------------------------------------------------------------------

void CSwarmBoss::onDamage(SDamage* d) {
  using namespace swarmboss;
  // Only an attack opens it to harm, unless the enemies are frozen.
  if (attackState == kChoosing && !gGameState.enemiesFrozen) return;
  // A hit refused above never reaches the base handling. A dead boss does get this far, as kDead
  // is not kChoosing, and is turned away by the life state test below.
  CCharacter::onDamage(d);
  const CCharacter* h = hero();
  if (d->damageType == EDamageType::kIgnored || d->attacker == this || !h || d->attacker != h || getLifeState() != 0)
    return;
  const float amount = bossDamageAmount(*d, hitPoints);
  d->flagA = 1;  // the shot stops in the boss
  flashTimer = kBossHitFlashTime;
  // True means the hit is fully dealt with; only false goes on to the death below.
  if (takeBossHit(this, d, amount, kOwnHitGore)) return;
  startBossDeath(this, *d, kDying);
  // stepAttack() has no case for kDead, so it chooses no further attack.
  attackState = kDead;
}

int CSwarmBoss::getLifeState() const {
  auto* self = const_cast<CSwarmBoss*>(this);
  // Passes on whether the motion has reached the dead pose (11), which separates a boss still
  // falling in kDying (10) from one lying dead.
  return bossLifeState(this, self->currentState() == kDeadPose);
}

// --- Sounds ---------------------------------------------------------------------------------

uint32_t CSwarmBoss::playSoundSetSound(int kind) {
  using namespace swarmboss;
  // The ambient and speech handles are this boss's own, while the attack sounds sit in gBosses and
  // are shared.
  const SBossSounds sounds{kSoundBase, "@3", &ambientHandle, &speechSound, &gBosses.swarm.attackSounds};
  switch (kind) {
    case kSoundAmbient: return playBossAmbient(this, sounds);
    // Swipes and the tail draw a variant from 1 to 3; the volley below uses 4, matching the ranges
    // in kSwarmBossClass.
    case kSoundAttack: return playBossAttack(this, sounds, randomInt(1, 3));
    case kSoundAttackFar: return playBossAttack(this, sounds, 4);
    case kSoundHurt: return playBossHurt(this, sounds);
    case kSoundDie: return playBossDeathCry(this, sounds, 1);
    default: return playNamedSoundSetSound(this, kSoundBase, kind);
  }
}
