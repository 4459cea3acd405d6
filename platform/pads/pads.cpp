/*
 * Opens the first pad through SDL and turns its readings into a JoyState, either by the known
 * controller layout or in plain device order. openInput must succeed before openFirstPad can find
 * a real pad; a pad set by setTestPad is handed out without it. Each pad read refreshes SDL's data
 * itself, since pad events are switched off. Mouse motion and force-feedback requests are kept in
 * file-level variables, filled by one call and reported by another.
 */
#include "platform/pads/pads.h"

#include <SDL.h>

#include <cstring>

#include "platform/window/msgbox.h"

namespace plat {

namespace {

bool gSdlJoystickOpen = false;
PadDevice* gTestPad = nullptr;
int gMouseDx = 0;
int gMouseDy = 0;

// Buttons of a recognised game controller in the order such pads report them as a joystick;
// the direction pad is the hat.
const SDL_GameControllerButton kControllerButtons[] = {
    SDL_CONTROLLER_BUTTON_A,          SDL_CONTROLLER_BUTTON_B,          SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,          SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_BACK,       SDL_CONTROLLER_BUTTON_START,      SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK, SDL_CONTROLLER_BUTTON_GUIDE,      SDL_CONTROLLER_BUTTON_MISC1,
    SDL_CONTROLLER_BUTTON_PADDLE1,    SDL_CONTROLLER_BUTTON_PADDLE2,    SDL_CONTROLLER_BUTTON_PADDLE3,
    SDL_CONTROLLER_BUTTON_PADDLE4,    SDL_CONTROLLER_BUTTON_TOUCHPAD,
};

uint8_t buttonByte(bool down) { return down ? 0x80 : 0; }

// A pad that SDL knows the layout of: sticks on X/Y and rotation X/Y, the triggers sharing Z.
class ControllerPad : public PadDevice {
 public:
  explicit ControllerPad(SDL_GameController* controller) : controller_(controller) {}
  ~ControllerPad() override { SDL_GameControllerClose(controller_); }

  bool read(JoyState* state) override {
    SDL_GameControllerUpdate();
    if (!SDL_GameControllerGetAttached(controller_)) return false;
    // Cleared only once the pad is known to be attached, so a failed read leaves the caller's
    // state as it was.
    memset(state, 0, sizeof *state);
    auto axis = [&](SDL_GameControllerAxis a) { return SDL_GameControllerGetAxis(controller_, a); };
    state->x = rawAxisFromSdl(axis(SDL_CONTROLLER_AXIS_LEFTX));
    state->y = rawAxisFromSdl(axis(SDL_CONTROLLER_AXIS_LEFTY));
    // Triggers run from 0 to 32767. Both released give 32768; left fully pressed gives 65535,
    // right gives 1, and both together cancel out to 32768.
    state->z = 32768 + axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT) - axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    state->rx = rawAxisFromSdl(axis(SDL_CONTROLLER_AXIS_RIGHTX));
    state->ry = rawAxisFromSdl(axis(SDL_CONTROLLER_AXIS_RIGHTY));
    int i = 0;
    // The table's order fixes the button numbers: A is 0 and the left shoulder 4. Its 17 entries
    // must not outgrow the 32 button bytes.
    for (SDL_GameControllerButton b : kControllerButtons)
      state->buttons[i++] = buttonByte(SDL_GameControllerGetButton(controller_, b));
    // Up and right held together make SDL_HAT_RIGHTUP, which povFromSdlHat turns into 4500.
    uint8_t hat = 0;
    if (SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_DPAD_UP)) hat |= SDL_HAT_UP;
    if (SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) hat |= SDL_HAT_RIGHT;
    if (SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) hat |= SDL_HAT_DOWN;
    if (SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) hat |= SDL_HAT_LEFT;
    state->pov[0] = povFromSdlHat(hat);
    for (int h = 1; h < 4; h++) state->pov[h] = kHatCentred;
    return true;
  }

  bool hatCount(int* hats) override {
    *hats = 1;
    return true;
  }

 private:
  SDL_GameController* controller_;
};

// Any other joystick: its axes, buttons and first hat as the device reports them.
class JoystickPad : public PadDevice {
 public:
  explicit JoystickPad(SDL_Joystick* joystick) : joystick_(joystick) {}
  ~JoystickPad() override { SDL_JoystickClose(joystick_); }

  bool read(JoyState* state) override {
    SDL_JoystickUpdate();
    if (!SDL_JoystickGetAttached(joystick_)) return false;
    memset(state, 0, sizeof *state);
    // Device axis n goes to the n-th slot in this order; axes past the eighth are ignored.
    int32_t* axes[8] = {&state->x,  &state->y,  &state->z,          &state->rx,
                        &state->ry, &state->rz, &state->sliders[0], &state->sliders[1]};
    int axisCount = SDL_JoystickNumAxes(joystick_);
    for (int a = 0; a < 8 && a < axisCount; a++) *axes[a] = rawAxisFromSdl(SDL_JoystickGetAxis(joystick_, a));
    int buttonCount = SDL_JoystickNumButtons(joystick_);
    for (int b = 0; b < 32 && b < buttonCount; b++)
      state->buttons[b] = buttonByte(SDL_JoystickGetButton(joystick_, b));
    int hatCount = SDL_JoystickNumHats(joystick_);
    // All four entries are written, as the cleared value 0 would mean up rather than centred.
    for (int h = 0; h < 4; h++)
      state->pov[h] = h < hatCount ? povFromSdlHat(SDL_JoystickGetHat(joystick_, h)) : kHatCentred;
    return true;
  }

  bool hatCount(int* hats) override {
    // Can exceed the four hats that read reports; a negative count is SDL's error.
    int n = SDL_JoystickNumHats(joystick_);
    if (n < 0) return false;
    *hats = n;
    return true;
  }

 private:
  SDL_Joystick* joystick_;
};

}  // namespace

// -32768 becomes 0, 0 becomes 32768 and 32767 becomes 65535.
int32_t rawAxisFromSdl(int16_t value) { return int32_t(value) + 32768; }

uint32_t povFromSdlHat(uint8_t hat) {
  switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    // Reached by 0 and by opposite directions together, such as up with down.
    default: return kHatCentred;
  }
}

const char* inputResultText(uint32_t result) {
  switch (result) {
    case kInputOk: return "no error";
    case kInputNoDevice: return headless() ? "no game pad: a headless run reads none" : "no game pad is connected";
    case kInputNotInitialized: return "SDL's joystick support could not start";
    default: return "unknown error";
  }
}

// A repeated call returns success without starting SDL again, so one closeInput undoes them all. A
// headless run also gets success, but the flag stays false and openFirstPad then finds only a test
// pad.
uint32_t openInput() {
  // Headless runs have no pads of their own: tests install one.
  if (headless() || gSdlJoystickOpen) return kInputOk;
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) return kInputNotInitialized;
  // The input code polls the pad once per frame; the event queue need not carry pad events.
  SDL_JoystickEventState(SDL_IGNORE);
  SDL_GameControllerEventState(SDL_IGNORE);
  gSdlJoystickOpen = true;
  return kInputOk;
}

void closeInput() {
  if (!gSdlJoystickOpen) return;
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
  gSdlJoystickOpen = false;
}

uint32_t openFirstPad(PadDevice** pad) {
  *pad = nullptr;
  if (gTestPad) {
    *pad = gTestPad;
    return kInputOk;
  }
  if (!gSdlJoystickOpen) return kInputNoDevice;
  if (SDL_NumJoysticks() < 1) return kInputNoDevice;
  // Only device 0 is tried. A controller that cannot be opened as one falls through to the plain
  // joystick path.
  if (SDL_IsGameController(0)) {
    if (SDL_GameController* c = SDL_GameControllerOpen(0)) {
      *pad = new ControllerPad(c);
      return kInputOk;
    }
  }
  SDL_Joystick* j = SDL_JoystickOpen(0);
  if (!j) return kInputNoDevice;
  *pad = new JoystickPad(j);
  return kInputOk;
}

// Close a test pad while it is still installed: the comparison is with the current gTestPad, and
// any other pointer is deleted.
void closePad(PadDevice* pad) {
  if (pad && pad != gTestPad) delete pad;
}

void setTestPad(PadDevice* pad) { gTestPad = pad; }

void addMouseMotion(int dx, int dy) {
  gMouseDx += dx;
  gMouseDy += dy;
}

bool readMouse(MouseState* state) {
  memset(state, 0, sizeof *state);
  state->x = gMouseDx;
  state->y = gMouseDy;
  // Starting again from zero makes each read a difference: moves of (3, 1) and (-1, 4) read as (2,
  // 5), and the next read gives (0, 0) if nothing moved.
  gMouseDx = gMouseDy = 0;
  return true;
}

namespace {
int gVibrateCount = 0;
int gUpdateCount = 0;
ForceFeedbackRequest gLastRequest = {};
}  // namespace

void forceFeedbackVibrate(void*, int slot, float firstMotor, float secondMotor, float duration) {
  gVibrateCount++;
  // Only the latest request is kept, whatever its slot, while the count runs on.
  gLastRequest = {slot, firstMotor, secondMotor, duration};
}

void forceFeedbackUpdate(void*) { gUpdateCount++; }
int forceFeedbackRequestCount() { return gVibrateCount; }
ForceFeedbackRequest lastForceFeedbackRequest() { return gLastRequest; }
int forceFeedbackUpdateCount() { return gUpdateCount; }

}  // namespace plat
