/*
 * Packs the steps into one byte vector through a writer that appends to it; two steps give 8 + 2 *
 * 24 = 56 bytes.
 */
#include "tools/lib/vcrwriter.h"

#include "tools/lib/bytewriter.h"

namespace tools {

std::vector<uint8_t> buildVcr(const std::vector<SVcrStep>& steps) {
  std::vector<uint8_t> bytes;
  SByteWriter w{&bytes};
  w.i32(1);
  w.i32(int32_t(steps.size()));
  for (const SVcrStep& s : steps) {
    w.f32(s.duration);
    w.f32(s.forward);
    w.f32(s.turn);
    w.f32(s.look);
    w.f32(s.strafe);
    w.raw(&s.buttons, 4);
  }
  return bytes;
}

}  // namespace tools
