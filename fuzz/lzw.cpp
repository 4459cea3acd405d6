// Expands arbitrary bytes with the LZW decompressor; the first byte picks the capacity.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/codec.h"
#include "tools/lib/files.h"

namespace {

// Unpacks everything after the first byte in one call into a fixed 65536-byte buffer. That first
// byte maps linearly to a capacity, from 256 for 0 up to 9691 for 255. The seed writer packs its
// texts through the same mapping and stores the byte in front, so a seed is expanded with the
// capacity it was packed with.
int capacityFor(uint8_t b) { return 256 + int(b) * 37; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  CLZWDecompress expand(capacityFor(data[0]), 8);
  std::vector<uint8_t> out(1 << 16);
  int inSize = int(size - 1);
  int outSize = int(out.size());
  expand.reset();
  expand.processBufferToBuffer(data + 1, &inSize, out.data(), &outSize, 1);
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  const char* texts[] = {"abab", "to be or not to be, that is the question", "aaaaaaaaaaaaaaaaaaaa"};
  int n = 0;
  for (const char* text : texts) {
    for (uint8_t pick : {uint8_t(0), uint8_t(1), uint8_t(100)}) {
      CLZWCompress compress(capacityFor(pick), 8);
      std::vector<uint8_t> packed(256);
      int inSize = int(std::string(text).size());
      int outSize = int(packed.size());
      compress.reset();
      compress.processBufferToBuffer(text, &inSize, packed.data(), &outSize, 1);
      // outSize is read here as the space left over: 200 left of 256 means 56 packed bytes.
      packed.resize(packed.size() - size_t(outSize));
      packed.insert(packed.begin(), pick);
      tools::writeFile(std::string(folder) + "/lzw" + std::to_string(n++), packed.data(), packed.size());
    }
  }
}
