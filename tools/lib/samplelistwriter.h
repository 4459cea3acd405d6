// Writes sample tables ("samplelist.txt") and per-sample option files (".sfx").
#pragma once

#include <string>
#include <vector>

#include "tools/lib/wavwriter.h"

namespace tools {

struct SSampleListEntry {
  std::string name;  // without extension
  int type = 1;
  int bits = 16;
  int channels = 1;
  int rate = 22050;
  int length = 0;  // frames
  int loop = 0;
  int cacheKind = 0;  // 0 normal, 1 static, 2 stream
  int dataOffset = kWavDataOffset;
  int priority = 1000;
  float refDist = 20.0f, minDist = 5.0f, maxDist = 10000.0f;
};

// The entry that describes a PCM sound made by buildWav with these values.
SSampleListEntry describeWav(const std::string& name, const SWavFormat& format, size_t valueCount);
// The table's text; count is the entries' count unless given.
std::string buildSampleList(const std::vector<SSampleListEntry>& entries, int count = -1, int version = 1);

// Option-file lines: "key = value" or a bare word ("loop").
std::string buildSfxFile(const std::vector<std::string>& lines);

}  // namespace tools
