// The sound output device: the one object through which the sound system reaches a loudspeaker.
// The engine keeps a pointer to the open device and the mode it reported when it was opened.
// Thread-safety: poll and the sample, voice and listener operations also run on the sound thread, always
// under the sound lock; close, start, stop and setOutputMode are the game thread's. soundError: any.
#pragma once

#include <cstdint>

struct SampleInfo;
struct SfxSlot;

// Dirty bits of a voice, as a device acts on them.
enum : uint32_t {
  kSfxDirtyPos = 0x00000002,
  kSfxDirtyVel = 0x00000004,
  kSfxDirtyVol = 0x00000008,
  kSfxDirtyFreq = 0x00000010,
  kSfxDirtyPan = 0x00000040,
  kSfxDirtyDistances = 0x00000080,
  kSfxDirtyPlayPos = 0x00000100,
  kSfxDirtyOrient = 0x20000000,  // the listener's
  kSfxDirtyStartPending = 0x40000000,
};

// A device that mixes in software (mode 0) supplies the first five operations; the others have
// defaults that do nothing and report failure, so no sample or voice call reaches it.
class SoundDevice {
 public:
  virtual ~SoundDevice() = default;
  virtual int close() = 0;
  virtual int start() = 0;
  virtual int stop() = 0;
  virtual int setOutputMode(int bits, int channels, int hz, int* framesPerBlock) = 0;
  virtual int poll() = 0;
  virtual int getMode() { return 0; }
  virtual void commit() {}
  virtual void setListenerPos(float, float, float) {}
  virtual void setListenerOrient(float, float, float, float, float, float, float, float, float) {}
  virtual void setListenerVel(float, float, float) {}
  virtual void setDistanceUnit(float) {}
  virtual void setReverb(int, float, float) {}
  virtual int allocateSample(const SampleInfo*) { return 0; }
  virtual void freeSample(int) {}
  virtual void* lockSample(int, int, int, const SampleInfo*) { return nullptr; }
  virtual int unlockSample(int, int, int, const SampleInfo*) { return -1; }
  virtual int pollUnlockSample(int) { return -1; }
  virtual int allocateSfx(int) { return 0; }
  virtual int setSfxPos(SfxSlot*, uint32_t) { return 0; }
  virtual int getSfxPlaybackPos(SfxSlot*) { return -1; }
  virtual int startSfx(SfxSlot*) { return 0; }
  virtual void killSfx(SfxSlot*) {}
  virtual int isSfxPlaying(SfxSlot*) { return 0; }
};

// The output rates a device plays; it refuses a mode outside them.
constexpr int kMinOutputHz = 8000;
constexpr int kMaxOutputHz = 192000;
inline bool isPlayableOutputHz(int hz) { return hz >= kMinOutputHz && hz <= kMaxOutputHz; }

// One entry of the list of output devices.
struct SoundDeviceInfo {
  char name[256];
  int32_t kind;  // 1 the platform's device family
  int32_t index;
  int32_t level;  // 0 software only, 1 hardware mixing, 2 hardware 3D
  int32_t reserved;
  int32_t isDefault;
  int32_t emulated;
  // The stand-in listed so that a machine without a device still plays silently: it stands for
  // "no device", so the settings never keep it as the player's choice.
  int32_t noOutput;
};

// The open device (null while none is open) and the mode it reported at its opening.
extern SoundDevice* gSoundDevice;
extern int32_t gSoundDeviceMode;
inline int getSoundDeviceMode() { return gSoundDeviceMode; }

// The sound system's report of an error it survives: a debug-log line "SOUND: **ERROR** ...".
void soundError(const char* format, ...) __attribute__((format(printf, 1, 2)));
