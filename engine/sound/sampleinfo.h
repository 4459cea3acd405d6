// The description of a sample: format, length, distances, loop points and how it is cached,
// with the arithmetic between sample frames, bytes, seconds and relative positions.
// Thread-safety: the arithmetic and fillSilence are safe from any thread (the sound thread streams
// with them); gSfxDistanceUnit is set by the game thread.
#pragma once

#include <cstdint>

// Sample types.
enum : int32_t {
  kSampleWavPcm = 1,
  kSampleMp3 = 2,
  kSampleWav4Bit = 3,  // format tag 0x0020
  kSampleVag = 4,
  kSampleWavAdpcm = 5,  // format tag 0x0069
  kSampleGca = 6,
};

// cacheKind
enum : int32_t { kCacheNormal = 0, kCacheStatic = 1, kCacheStream = 2 };

// Position units.
enum : int32_t { kPosFrames = 0, kPosSeconds = 1, kPosRelative = 2 };

constexpr int kSampleNameSize = 64;
constexpr int kMaxLoopSegments = 5;
constexpr float kDefaultRefDist = 20.0f;
constexpr float kDefaultMaxVolume = 4.0f;
constexpr float kDefaultMaxDist = 10000.0f;

// World units per foot for the sound system's distances; the defaults are scaled by it.
extern float gSfxDistanceUnit;

struct SampleInfo {
  char name[kSampleNameSize];
  int32_t type;
  int32_t bits;
  int32_t channels;
  int32_t rate;
  int32_t length;  // frames; -1 unknown
  float refDist, minDist, maxDist;
  uint8_t* data;  // the slot's software copy; null in a free-standing record
  int32_t segmentCount;
  int32_t segmentEnd[kMaxLoopSegments];
  int32_t loopStart[kMaxLoopSegments];
  int32_t cacheKind;
  int32_t priority;
  int32_t dataOffset;

  void setDefaults();
  // 0 one-shot, 1 the whole sample loops, 2 other loop points.
  int getLoopKind() const;
  bool hasExoticLoop() const { return getLoopKind() == 2; }
  void fixSegmentEnds();
  float getLengthSeconds() const;
  // Packet geometry of the type; bytes may be 0 for a mono 4-bit description.
  void getPacketSize(int32_t* framesPerPacket, int32_t* bytesPerPacket) const;
  // rounding < 0 rounds the input down to whole packets, > 0 up, 0 leaves it.
  int64_t samplesToBytes(int64_t frames, int rounding = 0) const;
  int64_t bytesToSamples(int64_t bytes, int rounding = 0) const;
  double cvtPlaybackPos(double value, int fromUnit, int toUnit) const;
  double wrapPlaybackPos(double position, int unit) const;
};

// Writes count frames of silence for PCM and MP3 samples; other types are left alone.
void fillSilence(void* buffer, const SampleInfo* sample, int32_t count);
// The name without its extension (everything from the first "."), cut to 63 characters.
// False when the name is longer than that.
bool sampleBaseName(char* out, const char* name);
