// The beast boss's life: creation, setup and respawn, its saved block, the per-frame order,
// drawing with the tail trail and the hit flash, damage, death and its sound set.
#include "core/creatures/beastboss.h"

#include <cmath>
#include <cstdio>

#include "core/characters/characterentry.h"
#include "core/characters/face.h"
#include "core/fx/effects.h"
#include "core/physics/vecops.h"
#include "core/sound/sound.h"
#include "core/state/damage.h"
#include "core/state/game.h"
#include "core/state/gamecamera.h"
#include "core/state/modelexchange.h"
#include "core/world/orvexset.h"
#include "engine/draw/mini3d.h"
#include "engine/math/random.h"
#include "engine/render/material.h"

using namespace vecops;

SActorType gBeastBossType;

// One tip is shared by all instances; each setup() writes it again from the Tail_2 bone and the
// fixed offset.
SVertexBone CBeastBoss::tailTip{};

namespace beastboss {
// Same order as the bone enum in the header, whose values index bones[].
const char* const kBones[] = {"Head_3", "Tail_2", "R_Arm_Hind_Hand", "L_Arm_Hind_Hand", "Hip_Fore", "Tail_1"};
const char* const kProjectileEffect = "beastBossProjectile.fx";
constexpr float kGravityScale = 4.0f;
constexpr float kGuardDistance = 30.0f;
constexpr float kRadius = 2.0f;
constexpr float kHeight = 6.0f;
constexpr uint32_t kCreateTrailColour = 0xFFFFFF;
constexpr float kCreateTrailFade = 2400.0f;
constexpr uint32_t kTrailColour = 0xA7A288;
constexpr float kTrailFade = 1500.0f;
const CVector kTailTipOffset(0, -3.13207f, 0.134513f);
const CVector kGlowOffset(0, -2.0f, 1.5f);
constexpr int kShakeSignal = 500, kVolleySignal = 900;
constexpr float kShakeRadius = 100.0f, kShakeStrength = 200.0f;

const SActorTypeRegistration kRegistration(&gBeastBossType, "CBeastBoss", createActorOf<CBeastBoss>,
                                           kBeastBossLatestVersion, &gCharacterType,
                                           int32_t(sizeof(CBeastBoss)));
}  // namespace beastboss

// Radius and height are the character's until setup sets them. The dying state 11 ends in the
// dead pose 12; the boss is never stunned.
// clang-format off
const SCreatureClass kBeastBossClass = {
    .className = "CBeastBoss", .modelName = "BOSS_BEAST_MUTANT.dfm", .hitPoints = 1200, .radius = 1.0f,
    .height = -999.0f,
    .soundBase = "boss_beast", .attackRange = 25.0f,
    .boneNames = beastboss::kBones, .boneCount = CBeastBoss::kBoneCount,
    .firstDyingState = CBeastBoss::kStateDying, .stunState = 1000,
    .stopsShots = true,
    .attackSounds = {{1, 2}, {3, 4}, {5, 6}},
    .idleState = CBeastBoss::kStateStand,
    .respawnResetsBones = true, .noThirdTexture = true,
    .goals = kStandingBossGoals,
};
// clang-format on

CBeastBoss::CBeastBoss() : CCreature(kBeastBossClass, &gBeastBossType) {
  // Holds only until setup() initialises the trail again with its lasting colour and fade.
  tailTrail.init(beastboss::kCreateTrailColour, beastboss::kCreateTrailFade);
}

// A volley's effects and the sound that follows one of its projectiles must not outlive the boss.
CBeastBoss::~CBeastBoss() {
  for (SProjectile& p : projectiles)
    if (p.active && p.effect) gCreatureCalls.stopEffect(p.effect);
  if (volleySound && gSound.isPlaying(volleySound)) gSound.stopSfx(volleySound);
}

// --- Setup and the saved block ----------------------------------------------------------------

bool CBeastBoss::setup(char* errorText, CStrList* messages) {
  using namespace beastboss;
  // Has to come first: the tail tip at the end of setup() is built from an entry of bones[].
  loadBones();
  resetBoneStates();
  if (model.getMotionList()) model.computePose();
  hitPoints = maxHitPoints = cls.hitPoints;
  aimOffset = CVector(0, 0, 0);
  awareness = perception = 1.0f;
  guardDistance = kGuardDistance;
  pathSearch.setWalkFlags(64);
  if (hasPatrolPoints()) collectPatrolPoints(pathSearch.getWalkFlags());
  searchMode = 2;
  courageMeter = courage;
  newSwingAtSetup();
  cacheEffect(kProjectileEffect);
  makeBossFlashMaterial(&gBosses.beast.flash);
  if (!CCharacter::setup(errorText, messages)) return false;
  // The first strike waits 2 to 4 seconds; after that approachVictim() draws the shorter pauses.
  aiTimers[kAttackTimer] = randomFloat(2.0f, 4.0f);
  radius = kRadius;
  height = kHeight;
  tailTrail.init(kTrailColour, kTrailFade);
  tailTip = singleBonePoint(bones[kTail2], kTailTipOffset);
  return true;
}

// The first layout ends with the model's name; the second adds the motion state and the ceiling.
void CBeastBoss::exchangeProperties() {
  CCreature::exchangeProperties();
  // The version matters only when loading; saving goes on to write both later fields. An old block
  // leaves ceilingYPos as it was, 0 by default.
  if (isExchangeLoading() && gBeastBossType.loadVersionValue < 2) return;
  exchangeMotionState(&model, "motion state");
  exchangeFloat(&ceilingYPos, "ceilingYPos");
}

// --- The frame --------------------------------------------------------------------------------

CVector CBeastBoss::boneWorldOffset(int bone, const CVector& offset) {
  // Without a valid bone or a motion list, local stays zero and the result is the offset taken
  // from the boss's own position.
  CVector local(0, 0, 0), world;
  if (bone >= 0 && model.getMotionList()) model.getBonePosition(&local, bone);
  matrix.transform(world, local + offset);
  return world + position;
}

void CBeastBoss::moveChargeGlow() {
  if (!chargeEffect || !gCreatureCalls.isEffectActive(chargeEffect)) return;
  // The same bones from which launchVolley() starts its projectiles, so the glow sits close to
  // where the volley will appear.
  const CVector at = currentState() == kStateLeapVolley ? boneWorldPosition(bones[kTail2])
                                                        : boneWorldOffset(bones[kHipFore], beastboss::kGlowOffset);
  gCreatureCalls.setEffectPos(chargeEffect, at);
}

void CBeastBoss::process(float dt) {
  using namespace beastboss;
  updateSpeechAndGesture(this, dt);
  const int fireLives = updateFire(this, dt);
  moveChargeGlow();
  // Runs ahead of the corpse exit below, so projectiles already in the air finish their flight
  // after the boss is dead.
  updateProjectiles(dt);
  settleBossCorpse(this);
  if (getLifeState() == 2 && !fireLives && poolMe) return;

  // At most half a turn a second: a frame of 0.1 s allows about 0.31 radians.
  turnBudget = kPi * dt;
  decrementTimer(this, &hitFlash, dt);
  decrementTimer(this, &chargeDelay, dt);
  decrementTimer(this, &leapDelay, dt);
  updateTimers(this, dt);

  const int m = currentState();
  controlStep(m, dt);

  // Asked after controlStep(), which may have changed the motion. On the ground, gravity and
  // velocity move the boss; in the air updateLeap() does, with its own velocity and ceiling.
  if (getPostureClass() == 2) {
    applyGravity(dt, kGravityScale);
    moveByVelocity(dt);
  } else {
    updateLeap(dt);
    moveWithCollision(walkStep);
  }
  applyTurn();

  advanceAndPose(dt);
  updatePose(this, dt);
  model.motionDelta = CVector(0, 0, 0);
  // Both steps are spent by now, and keeping them would apply them again next frame. A leftover
  // walkStep would also keep approachVictim() from turning toward the victim.
  walkStep = CVector(0, 0, 0);
  // Comes after the pose, so the trail takes the tail's place in this frame.
  updateTrail(dt);
}

void CBeastBoss::runAi(int m, float) {
  switch (m) {
    case kStateChargedVolley:
    case kStateAirTailStrike:
    case kStateHeadStrike:
    case kStateSpecialHeadStrike:
    case kStateTailSweep:
    case kStateLeapBite:
    case kStateLeapVolley:
      // A strike under way skips the goal and motion choice, so no new attack is picked until its
      // motion is over.
      strikeWindow(m);
      return;
    case kStateDying:
    case kStateDead:
      return;
    default:
      updateGoal();
      // The destination is the boss's own position, which keeps it standing where it is.
      setDestination(position);
      approachVictim();
      // Last, because it takes the request that approachVictim() may just have set.
      chooseMotion();
      return;
  }
}

void CBeastBoss::onMotionSignal(int signal) {
  using namespace beastboss;
  if (signal == kShakeSignal) {
    const CVector at = boneWorldPosition(bones[kHipFore]);
    for (int i = 0; i < gGameCameras.count; i++)
      if (gGameCameras.cameras[i]) gGameCameras.cameras[i]->shake(at, kShakeRadius, kShakeStrength);
  } else if (signal == kVolleySignal) {
    launchVolley();
  }
}

// The trail follows the tail while it sweeps; any other motion empties it.
void CBeastBoss::updateTrail(float dt) {
  using namespace beastboss;
  const int m = currentState();
  if (m == kStateTailSwing || m == kStateTailSweep)
    tailTrail.addSegment(vertexBoneWorld(tailTip), 1.0f, boneWorldPosition(bones[kTail1]), 0.0f);
  else if (tailTrail.count > 0)
    tailTrail.init(kTrailColour, kTrailFade);
  // Fades in every motion state, also while new segments are being added.
  tailTrail.fade(dt);
}

int CBeastBoss::getPostureClass() {
  switch (currentState()) {
    case kStateAirborne:
    case kStateAirTailStrike:
    case kStateAirborne2:
    case kStateLeapBite:
    case kStateLeapVolley:
      return 3;
    // The dying and dead states count as grounded, so a boss killed in mid-leap comes under
    // gravity and drops.
    default:
      return 2;
  }
}

// --- Drawing ----------------------------------------------------------------------------------

int CBeastBoss::render() {
  const int drawn = CCreature::render();
  // The trail's points are stored in world coordinates, so the drawing position is set to the
  // origin before they are drawn.
  const CVector origin(0, 0, 0);
  CMini3D::setPosition(&origin);
  tailTrail.render();
  return drawn;
}

int CBeastBoss::renderSecondPass() {
  drawBossHitFlash(this, &gBosses.beast.flash, hitFlash);
  return 0;
}

// --- Damage and death -------------------------------------------------------------------------

// No flinch, knock-back, fire or stun: the shared boss rule, the flash, and death at 0.
void CBeastBoss::onDamage(SDamage* d) {
  CCharacter::onDamage(d);
  // The life test keeps a boss that is already dying from flashing or starting its death a second
  // time. The base has seen the damage by then, even when it is ignored here.
  if (d->damageType == EDamageType::kIgnored || d->source == this || getLifeState() != 0) return;
  const float amount = bossDamageAmount(*d, hitPoints);
  hitFlash = kBossHitFlashTime;
  d->flagA = 1;
  // True means the boss survived the hit; only a false answer goes on to start the death.
  if (takeBossHit(this, d, amount, 7.0f)) return;
  startBossDeath(this, *d, kStateDying);
}

// The corpse is registered once its dead pose plays; the boss leaves no score event.
int CBeastBoss::getLifeState() const {
  auto* self = const_cast<CBeastBoss*>(this);
  return bossLifeState(this, self->currentState() == kStateDead);
}

uint32_t CBeastBoss::playSoundSetSound(int kind) {
  const SBossSounds sounds{"boss_beast", "", &ambientHandle, &speechSound, &gBosses.beast.attackSounds};
  switch (kind) {
    case kSoundAmbient: return playBossAmbient(this, sounds);
    case kSoundAttack:
    case kSoundBite:
    case kSoundAttackFar: {
      // Picks the row of attackSounds: the volley's kSoundAttack draws sound 1 or 2,
      // kSoundAttackFar for the head strike and leap bite 3 or 4, and kSoundBite for the tail
      // sweep 5 or 6.
      const int row = kind == kSoundAttack ? 0 : kind == kSoundAttackFar ? 1 : 2;
      return playBossAttack(this, sounds, randomInt(cls.attackSounds[row][0], cls.attackSounds[row][1]));
    }
    case kSoundHurt: return playBossHurt(this, sounds);
    case kSoundDie: return playBossDeathCry(this, sounds, 1);
    default: return playNamedSoundSetSound(this, cls.soundBase, kind);
  }
}
