// Writes input recordings: version 1, the record count, then 24 bytes a record (duration in
// seconds, the forward, turn, look and strafe axes, and one bit per control button).
#pragma once

#include <cstdint>
#include <vector>

namespace tools {

struct SVcrStep {
  float duration;
  float forward;
  float turn;
  float look;
  float strafe;
  uint32_t buttons;
};

std::vector<uint8_t> buildVcr(const std::vector<SVcrStep>& steps);

}  // namespace tools
