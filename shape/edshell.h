// What the tool-window kit needs of the shell above it: the message pump, the clock, the keyboard
// and mouse, the key mask, the quit request, the display-toggle flag and the cursor. The shell
// fills the table at start-up; tests fill it with their own stand-ins. Every entry may be null,
// and a null entry behaves as "nothing there" (no key, no character, no mouse button).
#pragma once

#include <cstdint>

struct SEdToolsShell {
  uint32_t (*readTimer)() = nullptr;  // ticks of 1/1,179,648 s
  int (*wasKeyPressed)(int code) = nullptr;  // reads and clears a key table entry
  bool (*isShiftDown)() = nullptr;
  bool (*isCtrlDown)() = nullptr;
  bool (*hasTypedChar)() = nullptr;
  int (*getChar)() = nullptr;  // called only after hasTypedChar
  void (*flushTypedChars)() = nullptr;
  void (*resetInput)() = nullptr;
  void (*setMousePosition)(int x, int y) = nullptr;
  // The mouse record: cursor position in client pixels, button bits (bit 0 left), wheel count
  // (120 a notch, positive away from the user).
  int32_t* mouseX = nullptr;
  int32_t* mouseY = nullptr;
  uint8_t* mouseButtons = nullptr;
  int32_t* mouseWheel = nullptr;
  int32_t* keyMask = nullptr;       // 511 keeps extended keys apart, 127 folds them
  int32_t* quitRequested = nullptr;  // set when the main window closes
  uint8_t* displayToggle = nullptr;  // Alt+Enter may switch the display mode while set
  // Sends WM_SETCURSOR to the main window so that the busy cursor changes at once.
  void (*refreshCursor)() = nullptr;
  const char* productName = "Quelmar";  // caption of the system yes/no boxes
  // Headless runs: true while the input script still has frames to give. A modal loop that finds
  // nothing left takes its cancel answer after drawing one frame, so no box ever waits.
  bool (*scriptedInputLeft)() = nullptr;
};

void setEdToolsShell(const SEdToolsShell& shell);
const SEdToolsShell& edToolsShell();
