// The WAV header reader of the sample cache.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/kvstream.h"
#include "engine/sound/sampleinfo.h"
#include "engine/sound/wavfile.h"
#include "tools/lib/wavwriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> copy(data, data + size);
  CInStreamMemory stream(copy.data(), int(copy.size()));
  SampleInfo info;
  info.setDefaults();
  char reason[128];
  // The result is ignored: a refused header is as normal an end as an accepted one.
  readWaveHeader(&info, &stream, reason);
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  // The writer takes a full path, so the folder and its slash are joined here.
  const std::string base = std::string(folder) + "/";
  tools::writeWav(base + "mono16.wav", {16, 1, 22050}, tools::makeTone(440.0f, 0.01f, 22050, 1));
  tools::writeWav(base + "stereo8.wav", {8, 2, 11025}, tools::makeChord({300.0f, 450.0f}, 0.01f, 11025, 2));
  // Short sounds keep the seeds small: 0.002 s at 96000 Hz is about 192 frames, or 384 bytes of
  // 16-bit mono.
  tools::writeWav(base + "rate96k.wav", {16, 1, 96000}, tools::makeNoise(0.002f, 96000, 1, 5));
}
