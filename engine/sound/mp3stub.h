// The MPEG audio decoder as the sample cache uses it. This entry point opens nothing, so MP3
// samples fail to load with the cache's own reasons until the decoder is in the program.
#pragma once

#include <cstdint>

class CMp3Decoder {
 public:
  // path is a data path ("sound\name.mp3"); with readHeader the first frame's header gives rate
  // and channels.
  bool open(const char* path, bool readHeader);
  // Frames written (up to count), or when none, 0 or a negative end-of-data result.
  int readPcm(void* out, int count, bool noWait);
  bool seek(int32_t position);

  int32_t channels = 0;
  int32_t rate = 0;
  int32_t length = 0;  // frames; 0 unknown
};
