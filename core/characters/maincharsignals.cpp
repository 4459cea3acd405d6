// The hero's motion signals: its motion controller advances by the frame's time, and the signal
// each stretch ends on is handled: footsteps stomp swarms, sound and leave bloody prints, the
// switch motion presses the switch that Activate found, and an idle motion flicks the cigar.
#include <cmath>

#include "core/actors/switch.h"
#include "core/characters/heroentry.h"
#include "core/characters/mainchar.h"
#include "core/characters/pose.h"
#include "core/fx/gore.h"
#include "core/physics/collisioninfo.h"
#include "core/state/damage.h"
#include "core/world/orvexset.h"
#include "engine/base/fatal.h"
#include "engine/math/random.h"

namespace herosignals {

constexpr int kSignalLeftFoot = 1;
constexpr int kSignalRightFoot = 7;
constexpr int kSignalSwitchPressed = 10000;
constexpr int kSignalCigarFlick = 10020;

constexpr float kPoolReach = 0.05f;
constexpr float kBloodyFeetTime = 5.0f;
constexpr float kOnGround = 0.05f;
constexpr float kStompRadius = 0.5f;
constexpr float kStompDamage = 2000.0f;
constexpr float kStompCost = 3.0f;
constexpr float kFootprintBehind = 0.25f;
constexpr int kFootprintSplat = 2;

// One foot down: the stomp, the footstep and, with bloody feet, a print behind the foot.
void footDown(CMainCharacter* h, int signal) {
  const float ground = h->collisionProbe();
  if (!isInRange(ground - kOnGround, h->position.y, ground + kOnGround)) return;
  const bool left = signal == kSignalLeftFoot;
  const int foot = left ? h->boneLFoot : h->boneRFoot;
  const int toe = left ? h->boneLToe : h->boneRToe;
  const CVector footAt = getBoneWorldPoint(h, foot);

  CCollisionInfo q;
  q.setSphere(footAt, kStompRadius);
  q.ignoreActor(h);
  q.ignoreClass("!CSwarm");
  SDamage d;
  d.amount = kStompDamage;
  d.init();
  d.damageType = EDamageType::kGeneric;
  d.source = d.attacker = h;
  d.hitId = h->touchHitId;
  if (gOrvexSet.damageActors(&q, &d) > 0) h->hitPoints -= kStompCost;

  char soundSet[32];
  getFootstepSound(soundSet);
  h->playFootstepAtBone(foot, 1.0f, soundSet);
  if (!h->firstFootstepLogged) {
    h->firstFootstepLogged = true;
    debugPrintf("HERO: %s first footstep on ground %d\n", h->name, h->groundType);
  }

  if (h->bloodyFeetTime > 0) {
    CVector along = getBoneWorldPoint(h, toe).subtract(footAt);
    along.normalize();
    CEulerAngles facing;
    vectorToEuler(facing, along);
    const CVector print = footAt.subtract(along.scaled(kFootprintBehind));
    CGore::addSplat(print, CVector(facing.pitch, facing.heading, facing.bank), kFootprintSplat, h->bloodKind);
  }
}

void pressSwitch(CMainCharacter* h) {
  if (!h->nearSwitch) return;
  COrvexActor* used = h->nearSwitch;
  h->nearSwitch = nullptr;
  debugPrintf("HERO: presses switch %s\n", used->name);
  static_cast<CSwitch*>(used)->activate();
}

}  // namespace herosignals

void getFootstepSound(char* out) { snprintf(out, 32, "%s", "FOOTSTEP-BOOT"); }

void handleMotionSignals(CMainCharacter* hero, float dt, int) {
  using namespace herosignals;
  CMainCharacter* h = hero;
  // Standing in a pool: the feet print its blood for a while.
  const float ground = h->collisionProbe();
  if (isInRange(ground - kPoolReach, h->position.y, ground + kPoolReach) &&
      CGore::findPoolAt(CVector(h->position.x, ground, h->position.z), &h->bloodKind) && !h->aiDriven)
    h->bloodyFeetTime = kBloodyFeetTime;
  if (!h->hasModel() || !h->model.motionList) return;
  while (dt > 0) {
    const float before = dt;
    const int signal = h->model.advance(dt);
    switch (signal) {
      case kSignalLeftFoot:
      case kSignalRightFoot:
        footDown(h, signal);
        break;
      case kSignalSwitchPressed:
        pressSwitch(h);
        break;
      case kSignalCigarFlick:
        // The flick only blows the puff; a switch still marked is left for its own motion.
        debugPrintf("HERO: %s flicks the cigar (puff %d)\n", h->name, flickCigar(h));
        break;
      default:
        break;
    }
    // An advance that used none of the time would only repeat itself.
    if (!(dt < before)) break;
  }
}
