// A key event as the input layer sees it, and its packing into a key message's second
// parameter. This is the only place that knows the bit layout: everyone else packs and reads
// the parameter through these two calls.
#pragma once

#include <cstdint>

namespace plat {

struct SKeyEvent {
  int scanCode = 0;        // PC scan code (set 1), 0..255
  bool extended = false;   // the key is one of the extended (E0-prefixed) keys
  bool down = true;        // pressed (or repeating) rather than released
  bool repeat = false;     // pressed while already down
  bool altHeld = false;    // Alt was held when the key went down
};

// Bits 0..15 repeat count (always 1), 16..23 scan code, 24 extended, 29 Alt held, 30 previous
// state down, 31 released.
intptr_t packKeyParam(const SKeyEvent& event);
SKeyEvent unpackKeyParam(intptr_t param);

// The program's key code of an event: the scan code, plus 256 for an extended key (0..511).
inline int keyCodeOf(const SKeyEvent& event) { return (event.scanCode & 255) | (event.extended ? 256 : 0); }
inline int keyCodeOfParam(intptr_t param) { return keyCodeOf(unpackKeyParam(param)); }
// The second parameter of a key-down message for a key code (0..511).
inline intptr_t keyParamOfCode(int code) { return packKeyParam(SKeyEvent{code & 255, (code & 256) != 0}); }

}  // namespace plat
