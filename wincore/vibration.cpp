/*
 * Turns game events into motor strengths and a duration for the force feedback layer. Nothing is
 * sent unless the option is on and enableRumble has armed it; stopRumble silences the controller
 * slots and disarms, so later events are dropped until it is armed again.
 */
#include "wincore/vibration.h"

#include "platform/pads/pads.h"
#include "wincore/keyboard.h"
#include "wincore/winstick.h"

uint8_t gVibrationOption = 1;
uint8_t gRumbleArmed = 0;

namespace {

bool active() { return gVibrationOption && gRumbleArmed; }

// Strength-driven kinds share one shape: the second motor follows the strength, and the first
// joins in at half power once it passes 0.75.
void fromStrength(float v, float* a, float* b) {
  *a = v > 0.75f ? 0.5f : 0.0f;
  *b = v;
}

}  // namespace

void enableRumble() {
  if (gVibrationOption) gRumbleArmed = 1;
}

void stopRumble() {
  if (!active()) return;
  for (int slot = 0; slot < kNumControllerSlots; slot++) plat::forceFeedbackVibrate(gForceFeedback, slot, 0, 0, 0);
  gRumbleArmed = 0;
}

void updateRumble() {
  if (active()) plat::forceFeedbackUpdate(gForceFeedback);
}

void rumbleController(int kind, int motors, float strength, float duration) {
  if (!active()) return;
  float a = 0.0f, b, t;
  float s = strength;
  switch (kind) {
    case 1: a = 0.75f, b = 0.75f, t = 0.5f; break;
    case 2:
    case 3:
    case 17:
      // Strength is a percentage here, with a floor for the second motor: 30 gives 0 and 0.4, 80
      // gives 0.5 and 0.8.
      fromStrength(s / 100, &a, &b);
      if (b < 0.4f) b = 0.4f;
      t = 0.5f;
      break;
    case 4: fromStrength(s * 2 * 0.1f, &a, &b), t = 0.5f; break;
    case 5: a = 0.98f, b = 0.98f, t = 1.5f; break;
    // The first motor joins in above a strength of 600: 650 gives 0.5 and 0.8. Only this kind uses
    // the caller's duration.
    case 6: fromStrength((s + 150) * 0.001f, &a, &b), t = duration; break;
    case 7:
    case 18: a = 0.75f, b = 0.75f, t = 1.0f; break;
    case 8:
      fromStrength((s + 25) / 100, &a, &b);
      if (b < 0.4f) b = 0.4f;
      t = 0.5f;
      break;
    case 9:
    case 14:
    case 16: a = 0.0f, b = 0.75f, t = 0.5f; break;
    case 10:
    case 11:
    case 12:
    case 13:
    case 15: a = 0.0f, b = 0.4f, t = 0.5f; break;
    case 19: a = 0.75f, b = 0.75f, t = 0.75f; break;
    default: a = 0.5f, b = 0.5f, t = 0.75f; break;
  }
  // An explosion's shake keeps its own duration whatever the game speed.
  if (kind != 6) t *= *gGameInputLinks.timeFactor;
  // A negative slot means there is no controller to vibrate.
  if (*gGameInputLinks.vibratingController < 0) return;
  if (motors == 1) b = 0.0f;
  if (motors == 2) a = 0.0f;
  plat::forceFeedbackVibrate(gForceFeedback, *gGameInputLinks.vibratingController, a, b, t);
}
