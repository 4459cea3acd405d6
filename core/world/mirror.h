// Mirrors: a glass pane flagged as a mirror shows the rooms and the actors of its own room seen
// from the eye mirrored in its plane, drawn straight into the frame before the real rooms.
#pragma once

#include <cstdint>

class CGlass;
class COrvexSet;

// Main thread only.
struct SMirrors {
  // The mirror being drawn, null otherwise; weapon and sky drawing test it.
  CGlass* current = nullptr;
  // The mission's draw state: while set, mirrors without their second flag stay plain glass.
  int32_t missionDrawState = 0;
};
extern SMirrors gMirrors;

// Draws the view mirrored in the glass; false when it faces away from the camera or is out of
// view. The set's camera and look point are restored afterwards and depth is cleared.
bool renderMirror(COrvexSet* set, CGlass* glass);
// The world pass's mirror step: every visible mirror in turn, then visibility and the visible
// actors again when any of them drew.
void renderMirrors(COrvexSet* set);
