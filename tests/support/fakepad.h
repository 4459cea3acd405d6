// A game pad that tests drive: its state is set directly and read by the input code through the
// platform layer in place of a real pad.
#pragma once

#include <cstring>

#include "platform/pads/pads.h"

namespace testutil {

class FakePad : public plat::PadDevice {
 public:
  FakePad() { centre(); }

  bool read(plat::JoyState* out) override {
    reads++;
    if (!answering) return false;
    *out = state;
    return true;
  }
  bool hatCount(int* out) override {
    *out = hats;
    return capabilitiesOk;
  }

  // Sticks at rest, hat centred, no button down.
  void centre() {
    memset(&state, 0, sizeof state);
    state.x = state.y = state.z = state.rx = state.ry = state.rz = 32767;
    for (uint32_t& p : state.pov) p = plat::kHatCentred;
  }
  void setButton(int b, bool down) { state.buttons[b] = down ? 0x80 : 0; }

  plat::JoyState state;
  int hats = 1;
  bool answering = true;
  bool capabilitiesOk = true;
  int reads = 0;
};

// Installs the pad for the lifetime of the object.
class InstalledPad {
 public:
  explicit InstalledPad(FakePad* pad) { plat::setTestPad(pad); }
  ~InstalledPad() { plat::setTestPad(nullptr); }
};

}  // namespace testutil
