/*
 * Steers a free camera from the key table and the mouse, one step per frame. Each update scales
 * its turn, zoom and move steps by frame time and the modifier keys, applies the held keys, then
 * the mouse if mouse look is on, and last brings the angles and field of view back into range.
 * Mouse steering measures the pointer's distance from the screen centre, so the pointer is centred
 * when it is enabled and again after every reading. The pose lives in the one global camera
 * between frames.
 */
#include "core/game/flycamera.h"

#include <cmath>

#include "core/game/game.h"
#include "engine/math/dirmat.h"
#include "wincore/keyboard.h"

SFlyCamera gFlyCamera;

namespace flycamera {

// Keyboard scan codes of the steering keys.
enum EFlyKey : int {
  kKeyQ = 0x10,
  kKeyA = 0x1E,
  kKeyMinus = 0x0C,
  kKeyEquals = 0x0D,
  kKeyF5 = 0x3F,
  kKeyF8 = 0x42,
  kKeyPad1 = 0x4F,
  kKeyPad2 = 0x50,
  kKeyPad3 = 0x51,
  kKeyPad4 = 0x4B,
  kKeyPad5 = 0x4C,
  kKeyPad6 = 0x4D,
  kKeyPad7 = 0x47,
  kKeyPad8 = 0x48,
  kKeyPad9 = 0x49,
};

constexpr float kMoveRate = 8.0f;       // units per second
constexpr float kMouseTurn = 0.0025f;   // radians per pixel
constexpr float kMouseMove = 4.0f;      // forward speed while the left button is held, in moves

bool down(int code) { return gKeyTable[code] != 0; }

float wrapOnce(float angle) {
  if (angle < -kPi) return angle + 2.0f * kPi;
  if (angle > kPi) return angle - 2.0f * kPi;
  return angle;
}

// Moves level with the ground: heading 0 goes along +z and a quarter turn along +x. Pitch plays no
// part, so these moves never change the height.
void moveAlong(CVector* position, float heading, float distance) {
  position->x += std::sin(heading) * distance;
  position->z += std::cos(heading) * distance;
}

}  // namespace flycamera

// Assigning a fresh object also turns mouse look off and restores the default field of view and
// sensitivity.
void SFlyCamera::reset() { *this = SFlyCamera(); }

void SFlyCamera::enableMouseLook() {
  mouseLook = true;
  setMousePosition(gGame.gamePIXX / 2, gGame.gamePIXY / 2);
}

void SFlyCamera::update() {
  using namespace flycamera;
  const float dt = gGame.getFrameTime();
  float turn = kPi * 0.5f * dt;
  // The step is a share of the current angle, so zooming feels equally fast when wide or narrow.
  float zoom = fieldOfView * dt;
  float move = kMoveRate * dt;

  const bool alt = down(kKeyLeftAlt) || down(kKeyRightAlt);
  const bool ctrl = down(kKeyLeftCtrl) || down(kKeyRightCtrl);
  const bool shift = down(kKeyLeftShift) || down(kKeyRightShift);
  // Alt wins when Shift is held too, and Ctrl alone does nothing. Ctrl changes only the move: with
  // Shift it makes 800 units a second, with Alt 0.08.
  if (alt) {
    turn *= 0.05f;
    zoom *= 0.05f;
    move *= ctrl ? 0.01f : 0.05f;
  } else if (shift) {
    turn *= 2.0f;
    zoom *= 2.0f;
    move *= ctrl ? 100.0f : 10.0f;
  }

  if (down(kKeyPad1)) orientation.heading -= turn;
  if (down(kKeyPad3)) orientation.heading += turn;
  if (down(kKeyPad8)) moveAlong(&position, orientation.heading, move);
  if (down(kKeyPad2)) moveAlong(&position, orientation.heading, -move);
  if (down(kKeyPad4)) moveAlong(&position, orientation.heading - kPi * 0.5f, move);
  if (down(kKeyPad6)) moveAlong(&position, orientation.heading + kPi * 0.5f, move);
  if (down(kKeyQ)) position.y += move;
  if (down(kKeyA)) position.y -= move;
  if (down(kKeyF5)) orientation.pitch -= turn;
  if (down(kKeyF8)) orientation.pitch += turn;
  if (down(kKeyPad7)) orientation.bank -= turn;
  if (down(kKeyPad9)) orientation.bank += turn;
  if (down(kKeyMinus)) fieldOfView -= zoom;
  if (down(kKeyEquals)) fieldOfView += zoom;
  // Comes after the turning keys, so levelling wins over them within the same frame.
  if (down(kKeyPad5)) orientation = CEulerAngles{0, 0, 0};

  if (mouseLook) {
    const int cx = gGame.gamePIXX / 2, cy = gGame.gamePIXY / 2;
    // The offset is already one frame's movement, so it is not scaled by frame time: 100 pixels at
    // sensitivity 1 turn 0.25 radians.
    orientation.heading += float(gMouse.x - cx) * mouseSensitivity * kMouseTurn;
    orientation.pitch += float(gMouse.y - cy) * mouseSensitivity * kMouseTurn;
    // Without recentring, the same offset would be added again next frame and the view would keep
    // turning.
    setMousePosition(cx, cy);
    if (down(kKeyMouseLeft)) {
      CMatrix rotation;
      rotation.fromEuler(orientation);
      CVector step;
      // Unlike the pad keys this follows the full orientation, so looking up or down also changes
      // the height.
      rotation.transform(step, CVector(0, 0, move * kMouseMove));
      position.addInPlace(step);
    }
  }

  orientation.pitch = wrapOnce(orientation.pitch);
  orientation.heading = wrapOnce(orientation.heading);
  orientation.bank = wrapOnce(orientation.bank);
  // At zero the proportional zoom step would be zero as well, and the keys could never widen the
  // view again.
  if (fieldOfView < kMinFieldOfView) fieldOfView = kMinFieldOfView;
}
