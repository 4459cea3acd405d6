// A software frame of the test's own: the frame-buffer rows point into it, the display is 32-bit
// and of its size, the clip rectangle covers it and no renderer is ready. All is put back at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testutil {

class SoftFrame {
 public:
  SoftFrame(int width, int height, uint32_t fill = 0);
  ~SoftFrame();
  SoftFrame(const SoftFrame&) = delete;
  SoftFrame& operator=(const SoftFrame&) = delete;

  uint32_t& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }

  int width;
  int height;
  std::vector<uint32_t> pixels;

 private:
  std::vector<uint8_t*> savedRows_;
  int savedClip_[4];
  int savedBpp_;
  int savedWidth_;
  int savedHeight_;
  int savedReady_;
};

}  // namespace testutil
