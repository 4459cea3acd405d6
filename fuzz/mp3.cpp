// Fuzz target: the MP3 decoder over arbitrary bytes. The input is served as a file by a reader
// that completes every request at once, so each run decodes the whole input deterministically.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "engine/base/dosio.h"
#include "engine/sound/mp3decoder.h"
#include "engine/sound/asyncread.h"
#include "tools/lib/files.h"
#include "tools/lib/id3writer.h"
#include "tools/lib/mp3writer.h"

namespace {

// Decodes an input from start to end, then seeks and counts frames on the same decoder. The three
// globals stand in for a file: queueRead copies from gData and marks the reader busy, readState
// reports completion at once, and releaseRead makes it available again. The input must therefore
// be set before the decoder opens.
const uint8_t* gData;
size_t gSize;
bool gBusy;

int32_t queueRead(SFileInfo*, int32_t offset, int32_t size, void* buffer) {
  // One read may be outstanding at a time, and a range must lie wholly inside the input: with 10
  // bytes, 4 from offset 8 are refused, not shortened.
  if (gBusy || offset < 0 || size < 0 || size_t(offset) + size_t(size) > gSize) return 0;
  memcpy(buffer, gData + offset, size_t(size));
  gBusy = true;
  return 1;
}
int32_t readState(int32_t) { return kSoundReadDone; }
void releaseRead(int32_t) { gBusy = false; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Inputs above 1 MiB are skipped to bound the time of a run.
  if (size > 1 << 20) return 0;
  static const SAsyncReadFunctions api = {queueRead, readState, releaseRead};
  setAsyncReadFunctions(&api);
  gData = data;
  gSize = size;
  gBusy = false;
  SFileInfo info = {};
  strcpy(info.name, "fuzz.mp3");
  info.size = int32_t(size);
  auto decoder = std::make_unique<CMp3Decoder>();
  if (decoder->openFileInfo(&info, true)) {
    int16_t out[1000 * 2];
    // The buffer holds 1000 frames of two channels. The last argument alternates between 0 and 1,
    // and a negative result or 4000 calls ends the loop.
    for (int i = 0; i < 4000 && decoder->readPcm(out, 1000, i & 1) >= 0; i++) {
    }
    decoder->seek(3000);
    decoder->countFrames();
  }
  // The decoder is destroyed while the read functions are still installed, in case it releases a
  // read on the way out.
  decoder.reset();
  setAsyncReadFunctions(nullptr);
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  struct SSeed {
    const char* name;
    int rate;
    tools::Mp3Mode mode;
    bool vbr;
    bool infoFrame;
    bool tagged;  // an ID3v2 tag whose UTF-16 title starts with a false sync
  };
  const SSeed seeds[] = {
      {"joint44.mp3", 44100, tools::Mp3Mode::jointStereo, false, false, false},
      {"mono22.mp3", 22050, tools::Mp3Mode::mono, false, false, false},
      {"vbr48.mp3", 48000, tools::Mp3Mode::stereo, true, false, false},
      {"tagged44.mp3", 44100, tools::Mp3Mode::jointStereo, false, true, true},
      {"mpeg25.mp3", 8000, tools::Mp3Mode::mono, false, false, false},
  };
  for (const SSeed& s : seeds) {
    int channels = s.mode == tools::Mp3Mode::mono ? 1 : 2;
    // A tenth of a second: 4410 frames at 44100.
    int frames = s.rate / 10;
    std::vector<int16_t> pcm = tools::makeClickTrain(s.rate, channels, frames, frames / 3);
    tools::SMp3Options options;
    options.rate = s.rate;
    options.mode = s.mode;
    options.vbr = s.vbr;
    options.bitrate = s.rate < 16000 ? 16 : 64;
    options.infoFrame = s.infoFrame;
    tools::SMp3Written written;
    if (!tools::encodeMp3(pcm.data(), frames, options, &written)) continue;
    std::vector<uint8_t> bytes;
    if (s.tagged) {
      tools::SId3Tag tag;
      tag.padding = 200;
      bytes = tools::makeId3v2Tag(tag);
    }
    bytes.insert(bytes.end(), written.bytes.begin(), written.bytes.end());
    tools::writeFile(std::string(folder) + "/" + s.name, bytes.data(), bytes.size());
  }
}
