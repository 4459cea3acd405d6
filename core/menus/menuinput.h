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

// What these steps need of the menu stack, filled by the menu state. Until then a push does
// nothing and the message lands in a buffer of this file's own.
struct SMenuInputLinks {
  void (*callMenu)(int32_t id);  // pushes the current menu and opens id
  void (*openMenu)(int32_t id);  // opens id in place of the current menu
  void (*goBack)();              // pops one menu and reopens it
  char* message;                 // the message menu's text
  int32_t messageSize;
};
extern SMenuInputLinks gMenuInputLinks;

// The control action a key or button capture binds (0..28), and the axis binding an axis
// capture sets (0..7). Indexes past the game's bindings bind nothing.
extern int32_t gRemapIndex;
extern int32_t gRemapAxisIndex;

// getKeyName copied into a buffer of 256 bytes that the next call overwrites; 0 and negative
// codes name "no key".
const char* getKeyNameCopy(int code);

// 0: fine, or the pad is not the control device; -1: no pad attached; 1: pad not calibrated.
// The last two push the message menu 38 (with `withMenu`, the controls menu 27 under it).
int32_t checkGamepad(uint8_t withMenu);

// The control screens' action codes: 55..83 key capture, 84..112 button capture, 113..120 axis
// capture (each writes its prompt into the message and pushes its screen), 123 begin the
// calibration, 124 the centre-the-stick screen, 125 take the centre and go back. Returns false
// for any other code.
bool startInputAction(int32_t code);

// The capture of the screen `menuId` (28 key, 30 button, 29 axis), run each frame before the
// menu keys are read. Returns the command it produced; the caller sounds it.
int32_t runMenuCapture(int32_t menuId);
int32_t captureKey();
int32_t captureButton();
int32_t captureAxis();

// True when a key binding that must be bound is not (599); leaving the keyboard list checks it.
bool hasUnmappedKeys();
