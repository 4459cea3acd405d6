/*
 * Flies a camera out from a character's eye under that character's input. follow() sets the pilot
 * and starting pose; process() then turns, sweeps the frame's step and moves only if the way is
 * clear, otherwise noting what was struck in hitActor or hitWorld.
 */
#include "core/actors/camera.h"

#include <algorithm>

#include "core/actors/pilotcontrols.h"
#include "core/state/characterbase.h"
#include "core/state/worldquery.h"
#include "core/physics/collisioninfo.h"

SActorType gCameraType, gRedeemerCamType;

namespace {
const SActorTypeRegistration kCameraRegistration(&gCameraType, "CCamera", createActorOf<CCamera>, 1, &gOrvexActorType,
                                                 sizeof(CCamera));
const SActorTypeRegistration kRedeemerCamRegistration(&gRedeemerCamType, "CRedeemerCam", createActorOf<CRedeemerCam>, 1,
                                                      &gCameraType, sizeof(CRedeemerCam));
}  // namespace

void CCamera::process(float) {}
void CCamera::reservedCameraSlot() {}

// Null only clears the pilot, which idles process(); the pose stays as it was.
void CRedeemerCam::follow(COrvexActor* character) {
  pilot = character;
  if (!character) return;
  CVector eye = readPilotEyePosition(character);
  character->localToWorld(position, eye);
  orientation = character->orientation;
  updateMatrix();
}

void CRedeemerCam::process(float timeStep) {
  if (!pilot) return;
  SPilotAnalogue input = readPilotAnalogue(pilot);
  orientation.pitch -= input.verticalLook * timeStep * kTurnRate;
  orientation.heading += input.turn * timeStep * kTurnRate;
  orientation.bank = 0;
  // Must come before the step below, which is turned into world space by this matrix.
  updateMatrix();

  // The camera never stops: no forward input still flies at the lowest speed.
  float speed = std::clamp(input.forward * kMaxSpeed, kMinSpeed, kMaxSpeed);
  CVector step;
  matrix.transform(step, CVector(0, 0, speed * timeStep));

  hitActor = nullptr;
  hitWorld = 0;
  SProbe probe = SProbe::movingSphere(position, kSweepRadius, position.add(step));
  probe.ignored = pilot;
  SProbeHit hit;
  if (worldQuery()->sweep(probe, &hit)) {
    if (hit.actor) {
      // An actor that isn't a character still blocks the move but leaves both results empty.
      if (castActor(hit.actor, gCharacterType.hash)) hitActor = hit.actor;
    } else {
      hitWorld = 1;
    }
    // The whole step is dropped, not shortened to the contact point; the turn is kept.
    return;
  }
  CVector moved = position.add(step);
  setLocation(&moved, nullptr);
}
