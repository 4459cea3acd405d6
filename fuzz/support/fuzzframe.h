// A small software frame for the targets that draw what they loaded: colour and depth rows of its
// own, the drawing layer at its defaults with no renderer, and the camera at the origin looking
// down +z, so that the software rasteriser and its span fills run on the fuzzed data.
#pragma once

#include <cstdint>
#include <vector>

namespace fuzz {

class CSoftFrame {
 public:
  CSoftFrame();
  ~CSoftFrame();
  CSoftFrame(const CSoftFrame&) = delete;
  CSoftFrame& operator=(const CSoftFrame&) = delete;

 private:
  std::vector<uint32_t> colour_;
  std::vector<int32_t> depth_;
};

}  // namespace fuzz
