// Converted textures (.tex): header only and whole, in every format, as the cache loads them.
#include <string>
#include <vector>

#include "engine/base/kvstream.h"
#include "engine/render/texfile.h"
#include "fuzzsupport.h"
#include "tools/lib/texwriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  for (bool headerOnly : {true, false}) {
    STextureEntry entry{};
    fuzz::guarded([&] {
      CInStreamMemory in(bytes.data(), int(bytes.size()));
      // The entry is declared outside the guarded body, so it outlives a fatal error in the load,
      // and the clear after the body runs on whatever part of it was filled.
      entry.loadOptimized("t.TIF", &in, headerOnly);
    });
    entry.clear();
  }
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  for (int format : {1, 2, 3, 8}) {
    tools::STexImage t;
    t.format = format;
    t.width = 8;
    t.height = 4;
    t.mipLevels = 2;
    // Format 3 carries its colours per texel and has no palette. The others index 768 palette
    // bytes, whose values wrap at 256, so byte 300 holds 44.
    if (format != 3) {
      t.palette.assign(768, 0);
      for (int i = 0; i < 768; i++) t.palette[size_t(i)] = uint8_t(i);
    }
    if (format == 8) t.paletteAlpha.assign(256, 200);
    size_t n = tools::texLevelTexels(8, 4, 2);
    if (format == 3) {
      t.colours.assign(n, 0x80FF8040u);
    } else {
      t.indices.assign(n, 9);
      if (format == 2) t.opacity.assign(n, 128);
    }
    std::vector<uint8_t> bytes;
    // A format the builder turns down gets no seed, and the loop goes on.
    if (tools::buildTexFile(t, &bytes)) fuzz::putSeed(folder, "format" + std::to_string(format), bytes);
  }
}
