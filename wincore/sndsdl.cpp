// Output through SDL2's audio queue in eight blocks: poll keeps seven of them queued, mixed on
// the polling thread under the sound lock, so SDL's own thread never mixes or locks.
#include "engine/sound/sndmain.h"
#include "platform/audio/audiosink.h"
#include "wincore/snddevices.h"

namespace {

constexpr int kQueuedBlocks = 7;

class CSdlSoundDevice : public CBlockSoundDevice {
 public:
  int close() override { return stop(); }

  int start() override {
    if (!sink_.open(bits_, channels_, hz_)) {
      soundError("SDL2 audio: %s", sink_.error());
      return 0;
    }
    fill();
    sink_.pause(false);
    if (!startSoundThread(blockSeconds() / 2)) {
      sink_.close();
      return 0;
    }
    return 1;
  }

  int stop() override {
    bool stopped = killSoundThread();
    sink_.close();
    return stopped ? 1 : 0;
  }

  int poll() override {
    fill();
    return 1;
  }

 private:
  void fill() {
    const uint32_t bytes = uint32_t(blockBytes());
    if (!sink_.isOpen() || bytes == 0) return;
    while (sink_.queuedBytes() < kQueuedBlocks * bytes)
      if (!sink_.queue(mixBlock(), bytes)) {
        soundError("SDL2 audio: %s", sink_.error());
        return;
      }
  }

  plat::AudioSink sink_;
};

}  // namespace

SoundDevice* createSdlSoundDevice(int) { return new CSdlSoundDevice; }
