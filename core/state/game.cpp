#include "core/state/game.h"

#include "engine/render/texture.h"
#include "wincore/winstick.h"

CGame gGame;

namespace {

struct SDefaultBinding {
  int32_t key;
  int32_t padButton;
};

// Default key code and pad button of each player action; 599 and -1 leave it unbound.
const SDefaultBinding kDefaultBindings[kNumControls] = {
    {512, 6},   // weapon attack: left mouse button
    {513, 4},   // jet pack: right mouse button
    {527, 3},   // next weapon: wheel forward
    {528, 2},   // previous weapon: wheel back
    {17, 30},   // elevator up: W, pad up
    {31, 31},   // elevator down: S, pad down
    {29, 0},    // activate: left Ctrl
    {599, -1},  // crouch
    {50, 1},    // map: M
    {42, 5},    // lock direction: left Shift
    {-1, -1},  {-1, -1}, {-1, -1},
    {-1, -1},   // screen shot
    {9, -1},    // debug: 8
    {-1, -1},  {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1},
    {32, -1},   // move right: D
    {30, -1},   // move left: A
    {599, -1}, {599, -1},
    {328, -1},  // look up: Up
    {336, -1},  // look down: Down
    {75, -1},   // turn left: NumPad4
    {77, -1},   // turn right: NumPad6
};

const int32_t kTraditionalAxes[kNumPadAxes] = {0, -1, -1, 1, 0, 1, 1};

}  // namespace

CGame::CGame() { setDefaultControls(); }

void CGame::setDefaultControls() {
  if (gameControl > 1) gameControl = 1;
  for (int i = 0; i < kNumControls; i++) {
    altKeys[i] = -1;
    keys[i] = kDefaultBindings[i].key;
    padButtons[i] = kDefaultBindings[i].padButton;
  }
  if (controlScheme == 0)
    for (int i = 0; i < kNumPadAxes; i++) padAxisUse[i] = kTraditionalAxes[i];
  for (int i = 0; i < 4; i++) padAxisInvert[i] = 0;
  mouseSensitivityX = mouseSensitivityY = 1.0f;
  autoCenterPitch = gameControl != 0;
}

void CGame::applyControlDevice() {
  if (gameControl == 1) {
    const SControllerSlot& slot = gControllerSlots[0];
    if (slot.kind != kControllerPad || !slot.connected) attachController(0, kControllerPad, 0);
  } else {
    detachController(0);
  }
}

void CGame::init() {}
void CGame::shutdown() {}

void CGame::bindSpecNoiseTexture(int stage) {
  static STextureRef noise{13, 0, "specnoise.tif"};
  setTexture(&noise, stage);
}
