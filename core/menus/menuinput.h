// The control screens' side of the menus: copies of input names, the start of a key, button or
// axis capture and the capture itself, pad calibration steps, the keyboard list's unbound-key
// check, and `checkGamepad`, the guard every pad-dependent menu step runs first. The bindings
// live in the game object; this file only reads and writes them.
#pragma once

#include <cstdint>

#include "core/menus/menu.h"

// Menu commands a capture produces (the same numbers as the menus' own).
enum EMenuInputCommand : int32_t {
  kCaptureWaiting = 0,
  kCaptureTaken = 1,   // confirm: the binding changed
  kCaptureCancel = 2,  // back: Esc on the key capture
};

// The control action a key or button capture binds (0..28), and the axis binding an axis
// capture sets (0..7). Indexes past the game's bindings bind nothing.
// Written by the menu actions that start a capture, main thread only.
struct SRemapTarget {
  int32_t index = 0;
  int32_t axisIndex = 0;
};
extern SRemapTarget gRemap;

// getKeyName copied into a buffer of 256 bytes that the next call overwrites; 0 and negative
// codes name "no key".
const char* getKeyNameCopy(int code);

// 0: fine, or the pad is not the control device; -1: no pad attached; 1: pad not calibrated.
// The last two push the message box (with `withMenu`, the control options under it).
int32_t checkGamepad(uint8_t withMenu);

// The control screens' action codes: the key, button and axis captures (each writes its prompt
// into the message and pushes its screen), kCalibrate begins the calibration, kCentreStick opens
// the centre-the-stick screen, kTakeCentre takes the centre and goes back. Returns false for any
// other code.
bool startInputAction(EMenuAction code);

// The capture of the screen `menuId` (key, button or axis capture), run each frame before the
// menu keys are read. Returns the command it produced; the caller sounds it.
int32_t runMenuCapture(EMenuId menuId);
int32_t captureKey();
int32_t captureButton();
int32_t captureAxis();

// True when a key binding that must be bound is not (599); leaving the keyboard list checks it.
bool hasUnmappedKeys();
