/*
 * Turns one frame of keyboard and mouse, or of a pad, into the hero's control block.
 * CGame::playerControls decides whether input counts at all, then hands the block to the keyboard
 * reader or to readGamepad. Both feed their buttons through updateControlButton, which needs this
 * frame's and the last frame's state, and both add to a shared mask of held actions that is
 * cleared at the start of each call. The key table must be copied to the previous one after
 * reading, or new presses could not be told from held keys.
 */
#include "core/game/playercontrols.h"

#include "core/game/game.h"
#include "core/menus/menu.h"

#include <cmath>
#include <cstring>

#include "core/game/script.h"
#include "core/game/vcr.h"
#include "core/menus/menu.h"
#include "core/state/heroes.h"
#include "engine/base/fatal.h"
#include "engine/base/stub.h"
#include "engine/draw/mini3d.h"
#include "wincore/keyboard.h"
#include "wincore/winstick.h"

// playerControls copies sizeof previousKeyTable bytes out of gKeyTable, and keyDown checks both
// tables against the one count, so their sizes must agree.
static_assert(kPreviousKeyCount == kNumKeyCodes, "the previous key table copies the input layer's");

namespace playercontrols {

// Player actions of the binding table that the axes read.
enum EAction : int {
  // These values index the key and pad binding tables as well as the control buttons, so they
  // can't be renumbered here alone.
  kActionPadBack = 10,
  kActionPadForward = 11,
  // On the keyboard this pair drives the forward axis, whatever the names suggest:
  // kActionMoveRight toward +1 and kActionMoveLeft toward -1.
  kActionMoveRight = 20,
  kActionMoveLeft = 21,
  kActionStrafeLeft = 22,
  kActionStrafeRight = 23,
  kActionLookUp = 24,
  kActionLookDown = 25,
  kActionTurnLeft = 26,
  kActionTurnRight = 27,
};

// The analogue functions of the pad axis assignment.
enum EAxisFunction : int { kAxisForward = 0, kAxisStrafe = 1, kAxisTurn = 2, kAxisLook = 3 };

// Added to the size of a nonzero mouse count, so that the smallest movement already has a clear
// effect.
constexpr int kMousePushOut = 5;
constexpr float kMouseTurnScale = 0.01f;
constexpr float kMouseLookScale = 0.00625f;
constexpr float kMouseRateFactor = 0.125f;
// In axis units per second: a key reaches full deflection in a hundredth of a second. At a dt of
// 0.005 the step is 0.5, so that takes two frames.
constexpr float kKeyRampRate = 100.0f;
constexpr float kMoveDeadZone = 0.3f;
constexpr float kLookDeadZone = 0.2f;
// Applied to the size of the value and then multiplied by the value itself, which keeps the sign.
constexpr float kResponseExponent = 3.0f;

// What the controls remember between reads; written by playerControls on the game thread only.
struct SPlayerControls {
  // Keyboard axes ramp toward their keys rather than jumping, and remember where they were.
  float forwardRamp = 0.0f;
  float strafeRamp = 0.0f;
  float lookRamp = 0.0f;
  // The actions hero 0's player held as the last playerControls read them (0 when it read none).
  uint32_t actionsDown = 0;
};
SPlayerControls gControls;

// A code outside the table, such as a negative one, reads as not pressed, so an unbound action
// needs no check by the caller.
bool keyDown(const uint8_t* table, int32_t code) { return code >= 0 && code < kPreviousKeyCount && table[code]; }

// Either of the two bound keys will do. The table is a parameter so that the same test serves this
// frame and the last.
bool actionDown(const uint8_t* table, int action) {
  return keyDown(table, gGame.keyButton[action]) || keyDown(table, gGame.alternateKeyButton[action]);
}

// The ramp of two opposed keys: the first pulls toward -1, the second toward +1, and each lets go
// back toward 0 when it is up.
float rampAxis(float ramp, bool toward, bool away, float step) {
  // The limits stop the ramp at exactly -1, 0 or 1. Changing straight from one key to the other
  // moves two steps a frame until 0, one for letting go and one for the pull: -1 with a step of
  // 0.25 goes to -0.5.
  if (toward) ramp = std::fmax(ramp - step, -1.0f);
  else if (ramp < 0.0f) ramp = std::fmin(ramp + step, 0.0f);
  if (away) ramp = std::fmin(ramp + step, 1.0f);
  else if (ramp > 0.0f) ramp = std::fmax(ramp - step, 0.0f);
  return ramp;
}

// 1 becomes 6 and -3 becomes -8, while 0 stays 0, so a resting mouse adds no drift.
int pushOut(int count) { return count > 0 ? count + kMousePushOut : count < 0 ? count - kMousePushOut : 0; }

void readKeyboardAndMouse(SCharacterControls* controls) {
  CGame& g = gGame;
  const float dt = g.dt;
  const int countX = pushOut(gMouse.motionX), countY = pushOut(gMouse.motionY);
  // Taken once and cleared, so the same motion is not applied again next frame.
  gMouse.motionX = gMouse.motionY = 0;
  const float turnRaw = g.mouseSensitivityX * kMouseTurnScale * float(countX);
  float lookRaw = g.mouseSensitivityY * kMouseLookScale * float(countY);
  if (g.invertAxis[kAxisLook]) lookRaw = -lookRaw;
  // Dividing by dt turns a distance into a rate. At sensitivity 1, 15 counts are pushed to 20,
  // giving 0.2; over 0.02 seconds that is 10, and the factor makes it 1.25. A frame with no time
  // keeps the old turn and look and avoids a division by zero.
  if (dt > 0.0f) {
    controls->turn = turnRaw / dt * kMouseRateFactor;
    controls->look = lookRaw / dt * kMouseRateFactor;
  }

  const float step = kKeyRampRate * dt;
  gControls.strafeRamp = rampAxis(gControls.strafeRamp, actionDown(gKeyTable, kActionStrafeLeft),
                                  actionDown(gKeyTable, kActionStrafeRight), step);
  controls->strafe = gControls.strafeRamp;
  gControls.forwardRamp = rampAxis(gControls.forwardRamp, actionDown(gKeyTable, kActionMoveLeft),
                                   actionDown(gKeyTable, kActionMoveRight), step);
  controls->forward = gControls.forwardRamp;
  const bool lookUp = actionDown(gKeyTable, kActionLookUp), lookDown = actionDown(gKeyTable, kActionLookDown);
  gControls.lookRamp = rampAxis(gControls.lookRamp, lookUp, lookDown, step);
  // The look keys replace the mouse value just while held. Their ramp is still stepped in other
  // frames, so it runs back to 0 on its own.
  if (lookUp || lookDown) controls->look = gControls.lookRamp;

  // Turn keys override the mouse at full strength without a ramp, and left wins when both are
  // held.
  if (actionDown(gKeyTable, kActionTurnLeft)) controls->turn = -1.0f;
  else if (actionDown(gKeyTable, kActionTurnRight)) controls->turn = 1.0f;

  for (int a = 0; a < kNumControls; a++) {
    const bool down = actionDown(gKeyTable, a);
    updateControlButton(&controls->buttons[a], down, actionDown(g.previousKeyTable, a), dt);
    // One bit per action in a 32-bit mask, so kNumControls must not go above 32.
    if (down) gControls.actionsDown |= 1u << a;
  }

  // Puts the pointer back in the middle of the picture, so that it doesn't run into an edge.
  if (gDisplay.windowMode != 0) setMousePosition(g.gamePIXX / 2, g.gamePIXY / 2);
}

// The raw value of the pad axis assigned to a function, or none.
bool axisValue(const SControllerSlot& slot, int function, float* value) {
  // An index outside the pad's axes means the function is unassigned; value is then left untouched
  // and callers use 0.
  const int32_t axis = gGame.gamepadAxis[function];
  if (axis < 0 || axis >= kNumControllerAxes) return false;
  *value = slot.axes[axis];
  return true;
}

}  // namespace playercontrols

uint32_t playerActionsDown() { return playercontrols::gControls.actionsDown; }

void updateControlButton(SControlButton* button, bool down, bool wasDown, float dt) {
  if (down) {
    if (button->state == 1) {
      button->heldTime += dt;
    } else if (!wasDown) {
      button->heldTime = 0.0f;
      button->state = 1;
    }
  } else if (button->state == 1) {
    button->state = 2;
  }
}

// With a dead zone of 0.3, a value of 0.65 is halfway along the rest, so u is 0.5 and the result
// 0.5 * 0.125 = 0.0625. Subtracting the zone first makes the output start from 0 at its edge
// without a jump.
float shapeStick(float value, float deadZone) {
  float u = 0.0f;
  if (value > deadZone) u = (value - deadZone) / (1.0f - deadZone);
  else if (value < -deadZone) u = (value + deadZone) / (1.0f - deadZone);
  return u * std::pow(std::fabs(u), playercontrols::kResponseExponent);
}

void CGame::readGamepad(SCharacterControls* controls, int32_t playerIndex) {
  using namespace playercontrols;
  // A player without a valid pad gets a cleared block, so nothing from an earlier read stays held.
  if (playerIndex < 0 || playerIndex > 1 || activeController[playerIndex] < 0 ||
      activeController[playerIndex] >= kNumControllerSlots) {
    clearCharacterControls(controls);
    return;
  }
  const SControllerSlot& slot = gControllerSlots[activeController[playerIndex]];
  for (int a = 0; a < kNumControls; a++) {
    const int32_t b = gamepadButton[a];
    if (b < 0 || b >= kNumControllerButtons) continue;
    updateControlButton(&controls->buttons[a], slot.buttons[b] != 0, slot.previousButtons[b] != 0, dt);
    if (playerIndex == 0 && slot.buttons[b]) gControls.actionsDown |= 1u << a;
  }
  float v = 0.0f;
  // Turn is taken as it comes, with neither the dead zone nor the curve the other three axes get.
  controls->turn = axisValue(slot, kAxisTurn, &v) ? v : 0.0f;
  controls->forward = axisValue(slot, kAxisForward, &v) ? shapeStick(v, kMoveDeadZone) : 0.0f;
  // Held pad buttons override the stick. Forward is tested last, so it wins when both are down.
  if (gamepadButton[kActionPadBack] >= 0 && controls->buttons[kActionPadBack].state == 1) controls->forward = -1.0f;
  if (gamepadButton[kActionPadForward] >= 0 && controls->buttons[kActionPadForward].state == 1)
    controls->forward = 1.0f;
  controls->look = axisValue(slot, kAxisLook, &v) ? shapeStick(v, kLookDeadZone) : 0.0f;
  controls->strafe = axisValue(slot, kAxisStrafe, &v) ? shapeStick(v, kMoveDeadZone) : 0.0f;
  if (invertAxis[kAxisLook]) controls->look = -controls->look;
  // Inversion follows the buttons and so flips them too: with the forward axis inverted, the
  // forward button gives -1.
  if (invertAxis[kAxisForward]) controls->forward = -controls->forward;
  if (invertAxis[kAxisTurn]) controls->turn = -controls->turn;
  if (invertAxis[kAxisStrafe]) controls->strafe = -controls->strafe;
  controls->turn *= mouseSensitivityX;
  controls->look *= mouseSensitivityY;
  controls->throttle = 0.0f;
}

// The order of the checks matters. The mask is cleared before the first early return, so
// playerActionsDown gives 0 when nothing is read; an open menu or locked controls reset the input,
// while a pause or the lack of a player-driven hero just leaves.
void CGame::playerControls() {
  playercontrols::gControls.actionsDown = 0;
  if (isMenuOpen() || (gScript && gScript->menuActive)) {
    resetInput(true);
    return;
  }
  CCharacter* hero = heroCharacter(0);
  if (debugPause || !hero || hero->playerIndex < 0) return;
  // The recorder plays into the block itself: the live keys would let go of its held buttons.
  if (gVcr.drives(hero)) {
    // The key table is kept in step during playback, so a key held down when it ends is not taken
    // for a new press.
    memcpy(previousKeyTable, gKeyTable, sizeof previousKeyTable);
    return;
  }
  if (controlsLocked) {
    resetInput(true);
    return;
  }
  if (gameControl == 0) playercontrols::readKeyboardAndMouse(&hero->controls);
  else if (gameControl == 1) readGamepad(&hero->controls, hero->playerIndex);
  else FATAL("CGame::playerControls - unknown control type");
  memcpy(previousKeyTable, gKeyTable, sizeof previousKeyTable);
}
