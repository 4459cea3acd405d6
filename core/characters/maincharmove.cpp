// The hero's movement requests: facing along the plane, the digital run, the motion state, the
// weapon and switch requests, the direction lock and the jump pack with its flight.
#include <cmath>
#include <initializer_list>

#include "core/characters/characterentry.h"
#include "core/characters/mainchar.h"
#include "core/fx/effects.h"
#include "core/sound/sound.h"
#include "core/state/game.h"
#include "core/state/gamecamera.h"
#include "engine/base/fatal.h"
#include "engine/math/random.h"

namespace heromove {


constexpr float kRunSpeed = 24.0f;
// Height above the probed ground that parts falling from landing: at 12 the hero falls, at exactly
// 8 he already lands.
constexpr float kFallHeight = 8.0f;
constexpr float kJetClimb = 70.0f;
constexpr float kJetCeiling = 17.0f;
constexpr float kJetDrift = 20.0f;
constexpr float kIdleAfter = 5.0f;
constexpr float kIdleRepeat = 15.0f;
enum : int { kSoundBurning = 29 };
enum : int { kJetStart = 0, kJetLoop = 1, kJetTail = 2 };
// The idle animation each position of the sequence plays; the last stands.
const int32_t kIdleSequence[10] = {1, 2, 4, 7, 5, 6, 7, 8, 9, kHeroStand};

bool isHeld(const SControlButton& b) { return b.state == kButtonHeld; }

// A zero handle means no sound was started. The handle itself is left as it was, so calling this
// twice does no more than calling it once.
void stopIfPlaying(uint32_t& handle) {
  if (handle && gSound.isPlaying(handle)) gSound.stopSfx(handle);
}

// The heading is zeroed and the whole angle goes into pendingYaw, so the angle given is absolute
// and not added to the old one. It reaches the hero when applyMovementRequests calls applyTurn.
void turnTo(CMainCharacter* h, float heading, float sign) {
  h->orientation.heading = 0;
  h->pendingYaw = heading;
  h->facingSign = sign;
}

// A turn beyond 0.1 either way wins over forward and ignores the direction lock. Boss mode looks
// at forward alone, lock or no lock. With the lock on and turn at 0.05, forward -1 leaves the
// facing as it is, and the hero runs backwards.
void applyFacing(CMainCharacter* h) {
  SCharacterControls& c = h->controls;
  if (h->heroMode == kHeroModeBoss) {
    if (c.forward > 0) turnTo(h, kPi / 2, 1.0f);
    if (c.forward < 0) turnTo(h, -kPi / 2, -1.0f);
    c.controlMode = 1;
  } else if (c.turn > 0.1f) {
    turnTo(h, kPi / 2, 1.0f);
  } else if (c.turn < -0.1f) {
    turnTo(h, 3 * kPi / 2, -1.0f);
  } else if (!h->directionLocked) {
    if (c.forward > 0) turnTo(h, kPi / 2, 1.0f);
    if (c.forward < 0) turnTo(h, 3 * kPi / 2, -1.0f);
  }
}

// Leaves ask untouched unless the jet was firing or a fall has come near the ground, so the
// caller's -1 goes through and requestState keeps the current state.
void releaseJumpPack(CMainCharacter* h, int m, float height, int32_t& ask) {
  if (m == kHeroJetFire) {
    ask = height > kFallHeight ? kHeroFalling : kHeroLanding;
    stopEffect(h->nozzleEffects[0]);
    stopEffect(h->nozzleEffects[1]);
    h->jetLightRate = -50.0f;
    stopIfPlaying(gHeroShared.jumpPackSounds[kJetStart]);
    stopIfPlaying(gHeroShared.jumpPackSounds[kJetLoop]);
    gHeroShared.jumpPackSounds[kJetTail] = gSound.playSfx(h, "hero_jumppack_tail.wav @ 3.0");
  } else if (m == kHeroFalling && height <= kFallHeight) {
    ask = kHeroLanding;
  }
}

// The old sounds are stopped before their handles are overwritten, since afterwards nothing here
// could reach them.
void startJumpPack(CMainCharacter* h, float height, int32_t& ask) {
  stopIfPlaying(gHeroShared.jumpPackSounds[kJetTail]);
  stopIfPlaying(gHeroShared.jumpPackSounds[kJetStart]);
  stopIfPlaying(gHeroShared.jumpPackSounds[kJetLoop]);
  gHeroShared.jumpPackSounds[kJetStart] = gSound.playSfx(h, "hero_jumppack_start.wav @ 3.0");
  gHeroShared.jumpPackSounds[kJetLoop] = gSound.playSfx(h, "hero_jumppack_loop.wav @ 3.0");
  ask = kHeroJetFire;
  // Taken once at ignition: the flight measures its lift from this floor, not from the ground
  // passing below later.
  h->jumpPackFloor = h->collisionProbe();
  const CVector none(0, 0, 0);
  for (int i = 0; i < 2; i++) {
    const CMainCharacter::SNozzleInfo& n = h->nozzles[i];
    if (getEffectState(h->nozzleEffects[i]) == 2)
      h->nozzleEffects[i] = startEffect("jetpack.fx", n.position, n.direction, none, none, 0);
    else
      restartEffect(h->nozzleEffects[i], n.position, n.direction, none, none, 0);
  }
  h->jetLightRate = 50.0f;
  debugPrintf("HERO: jump pack on at height %.1f\n", double(height));
}

// Returns the state to ask for, or -1 to let the current one go on. Falling comes before running,
// and running before the idle animations.
int32_t chooseGroundState(CMainCharacter* h, int m, float height) {
  const SCharacterControls& c = h->controls;
  if (height > kFallHeight) return kHeroFalling;
  if (c.forward > 0) return h->facingSign >= 0 ? kHeroRun : kHeroRunBack;
  if (c.forward < 0) return h->facingSign >= 0 ? kHeroRunBack : kHeroRun;
  const bool cameraStill = !h->camera || h->camera->isLookUnchanged();
  if (h->idleTime > kIdleAfter && cameraStill && gGameState.letterboxMode == 0 && h->standAmbientTimer() <= 0) {
    const int32_t next = kIdleSequence[h->idleCycle];
    // Wraps from position 9 to 0. The timer set next holds back the following idle animation until
    // it has run out.
    h->idleCycle = (h->idleCycle + 1) % 10;
    h->standAmbientTimer() = kIdleRepeat;
    return next;
  }
  // An animation numbered 1 to 9 plays on until the player looks around or attacks, which brings
  // back the stand.
  if (m >= 1 && m <= 9 && c.look == 0 && !isHeld(c.buttons[kButtonWeaponAttack])) return -1;
  return kHeroStand;
}

}  // namespace heromove

void CMainCharacter::applyMovementRequests(int m, float dt) {
  using namespace heromove;
  SCharacterControls& c = controls;
  SControlButton* b = c.buttons;
  const bool nextWeapon = isHeld(b[kButtonNextWeapon]);
  const bool previousWeapon = isHeld(b[kButtonPreviousWeapon]);
  const bool activate = isHeld(b[kButtonActivate]);
  const bool lockDirection = isHeld(b[kButtonLockDirection]);
  // Cleared before the early returns below, so a press acts at most once and one made in a busy
  // motion is not kept for later. The jet pack and attack buttons stay, as they count for as long
  // as they are held.
  for (int i : {kButtonNextWeapon, kButtonPreviousWeapon, kButtonActivate, kButtonLockDirection}) b[i].state = kButtonIdle;

  // Must come before applyFacing and chooseGroundState, which both read forward.
  if (c.forward != 0 && doorBlocksRun(c.forward)) c.forward = 0;
  if (lockDirection) directionLocked = !directionLocked;
  if (m == kHeroBusyA || m == kHeroBusyB) return;
  invalidateGroundCache();

  if (!aiDriven) {
    if (burning) {
      playSoundSetSound(kSoundBurning);
      ::burnBones(this, dt * 10.0f);
    }
    // The switch motion shuts out everything below it, and the hero leaves it here once there is
    // no switch.
    if (m == kHeroSwitchRight || m == kHeroSwitchLeft) {
      if (!nearSwitch) requestState(kHeroStand);
      return;
    }
    if (activate) {
      findNearSwitch();
      if (heroMode != kHeroModeBoss) {
        // The facing the hero has, not the exact heading: turns leave the heading a hair off pi/2.
        requestState(facingSign >= 0 ? kHeroSwitchRight : kHeroSwitchLeft);
        return;
      }
    }
    if (nearSwitch && isPointInReach(destination, 3.0f, 3.0f)) return;
    if (captor) c.forward = c.strafe = c.turn = 0;
    applyFacing(this);
    applyTurn();
    // The angle has been used by applyTurn; left standing, it could be turned a second time.
    pendingYaw = 0;
    savedVictim = victim;
    savedVictimDistance = victimDistance;
    savedVictimStatus = victimStatus;
    if (nextWeapon) cycleWeapon(+1);
    if (previousWeapon) cycleWeapon(-1);
  }
  // On the ground this is rounded up to a full run below; in flight the drift takes it as the half
  // it is.
  if (aiDriven && burning) c.forward = 0.5f;

  const float height = position.y - collisionProbe();
  // Read once: what this frame asks for must not change whether the hero counts as airborne.
  const bool airborne = getPostureClass() == 3;
  int32_t ask = -1;
  const bool jetHeld = isHeld(b[kButtonJetPack]);
  if (airborne) {
    updateJumpPackFlight(dt);
    if (!jetHeld) releaseJumpPack(this, m, height, ask);
  }
  // The test on m keeps a held button from starting the pack again while it fires or hovers.
  if (jetHeld && m != kHeroJetHover && m != kHeroJetFire) startJumpPack(this, height, ask);
  if (airborne || ask == kHeroJetFire) {
    requestState(ask);
    return;
  }

  const float speed = speedFactor * kRunSpeed;
  // The run is digital: the 0.25 of a patrol walk becomes 1, and at speed factor 1 a frame of 0.05
  // seconds covers 1.2 units.
  if (c.forward < 0) c.forward = -1.0f;
  else if (c.forward > 0) c.forward = 1.0f;
  // Forward names a direction on the plane, walkStep.z one along the facing. Facing -1 with
  // forward -1 gives a step ahead, facing 1 with forward -1 a step back.
  walkStep.z += facingSign * c.forward * speed * dt;
  model.motionDelta = CVector(0, 0, 0);
  requestState(chooseGroundState(this, m, height));
}

void CMainCharacter::updateJumpPackFlight(float dt) {
  using namespace heromove;
  // 1 at the take-off floor, 0.5 at 8.5 units above it, 0 from 17 units up.
  const float lift = clampFloat(0.0f, 1.0f - (position.y - jumpPackFloor) * (1.0f / kJetCeiling), 1.0f);
  const int m = model.motionList ? model.getCurrentMotionId() : requestedState;
  float drift = clampFloat(-kJetDrift, speedFactor * facingSign * controls.forward * kJetDrift * dt, kJetDrift);
  if (m == kHeroLanding && lift >= 1.0f) drift = 0;
  const float g = gGameState.gravity;
  // With gravity taken off below, the net climb is (70 - g) * lift a second: full at the floor and
  // nothing at the ceiling, where the hero hovers. Without the jet only the fall remains.
  const float rise = m == kHeroJetFire ? ((kJetClimb - g) * lift + g) * dt : 0.0f;
  walkStep.y += rise - g * dt;
  walkStep.z += drift;
}
