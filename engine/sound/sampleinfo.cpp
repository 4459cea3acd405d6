/*
 * Gives a sample description its defaults and does its arithmetic. Conversions between frames and
 * bytes rest on the packet geometry of the sample's type, while conversions between playback units
 * go through frames and need a known length for relative positions. The loop points decide whether
 * a position outside the sample wraps or is clamped.
 */
#include "engine/sound/sampleinfo.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/base/fatal.h"

float gSfxDistanceUnit = 1.0f;

void SampleInfo::setDefaults() {
  // This empties the name as well, so a caller fills in the name after taking the defaults.
  memset(this, 0, sizeof *this);
  cacheKind = kCacheNormal;
  dataOffset = -1;
  length = -1;
  segmentCount = 1;
  segmentEnd[0] = -1;
  loopStart[0] = -1;
  priority = 1000;
  refDist = kDefaultRefDist * gSfxDistanceUnit;
  // With a distance unit of 1 this gives 20 / 4 = 5.
  minDist = kDefaultRefDist / kDefaultMaxVolume * gSfxDistanceUnit;
  maxDist = kDefaultMaxDist * gSfxDistanceUnit;
}

int SampleInfo::getLoopKind() const {
  // A first segment end of -1, or one equal to length, means the whole sample; an earlier end, a
  // second segment or a loop start past frame 0 makes the loop exotic.
  if (segmentCount > 1 || (segmentEnd[0] >= 0 && segmentEnd[0] < length) || loopStart[0] > 0) return 2;
  return loopStart[0] == 0 ? 1 : 0;
}

void SampleInfo::fixSegmentEnds() {
  for (int i = 0; i < kMaxLoopSegments; i++)
    if (segmentEnd[i] < 0) segmentEnd[i] = length;
}

float SampleInfo::getLengthSeconds() const { return rate > 0 ? float(length) / float(rate) : 0.0f; }

void SampleInfo::getPacketSize(int32_t* framesPerPacket, int32_t* bytesPerPacket) const {
  // Wide arithmetic: bits and channels come from tables and headers; absurd values saturate and
  // are refused later by the size checks.
  int32_t frames = 1;
  int64_t bytes = int64_t(bits) * channels / 8;
  switch (type) {
    // MP3 is measured as decoded 16-bit frames, whatever bits says: 4 bytes for a stereo frame.
    case kSampleMp3: bytes = 2 * int64_t(channels); break;
    case kSampleVag: frames = 28, bytes = 16; break;
    case kSampleWavAdpcm: frames = 64, bytes = 36 * int64_t(channels); break;
    case kSampleGca: frames = 56, bytes = 32; break;
    default: break;
  }
  if (bytes > INT32_MAX) bytes = INT32_MAX;
  if (bytes < INT32_MIN) bytes = INT32_MIN;
  if (framesPerPacket) *framesPerPacket = frames;
  if (bytesPerPacket) *bytesPerPacket = int32_t(bytes);
}

namespace {
// With packets of 28, a value of 60 rounds down to 56 and up to 84; a value already on a boundary
// stays put either way.
int64_t roundToPacket(int64_t value, int64_t packet, int rounding) {
  if (packet <= 1 || rounding == 0) return value;
  int64_t down = value - value % packet;
  if (rounding < 0 || down == value) return down;
  return down + packet;
}
}  // namespace

int64_t SampleInfo::samplesToBytes(int64_t frames, int rounding) const {
  int32_t fpp, bpp;
  getPacketSize(&fpp, &bpp);
  if (fpp <= 0) return 0;
  // Multiplying first keeps part packets: 30 VAG frames without rounding give 30 * 16 / 28 = 17
  // bytes, but 16 when rounded down.
  return roundToPacket(frames, fpp, rounding) * bpp / fpp;
}

int64_t SampleInfo::bytesToSamples(int64_t bytes, int rounding) const {
  int32_t fpp, bpp;
  getPacketSize(&fpp, &bpp);
  if (bpp <= 0) return 0;
  return roundToPacket(bytes, bpp, rounding) * fpp / bpp;
}

double SampleInfo::cvtPlaybackPos(double value, int fromUnit, int toUnit) const {
  if (fromUnit == toUnit) return value;
  if ((fromUnit == kPosRelative || toUnit == kPosRelative) && length <= 0)
    FATAL("SampleInfo::cvtPlaybackPos - can't use relative sample position when length of %s is not known.", name);
  double frames;
  switch (fromUnit) {
    case kPosFrames: frames = value; break;
    case kPosSeconds: frames = value * rate; break;
    case kPosRelative: frames = value * length; break;
    default: FATAL("SampleInfo::cvtPlaybackPos - Invalid input sample pos type"); return 0;
  }
  switch (toUnit) {
    case kPosFrames: return frames;
    case kPosSeconds: return rate > 0 ? frames / rate : 0.0;
    case kPosRelative: return frames / length;
    default: FATAL("SampleInfo::cvtPlaybackPos - Invalid output sample pos type"); return 0;
  }
}

// In a sample of 1000 frames, frame 1250 becomes 250 if it loops and 1000 if it is a one-shot.
// Every unit passes through the relative one, so an unknown length is fatal here.
double SampleInfo::wrapPlaybackPos(double position, int unit) const {
  double rel = cvtPlaybackPos(position, unit, kPosRelative);
  if (getLoopKind() != 0)
    rel -= std::floor(rel);
  else
    rel = rel < 0.0 ? 0.0 : rel > 1.0 ? 1.0 : rel;
  return cvtPlaybackPos(rel, kPosRelative, unit);
}

void fillSilence(void* buffer, const SampleInfo* sample, int32_t count) {
  if (sample->type != kSampleWavPcm && sample->type != kSampleMp3) return;
  int64_t bytes = sample->samplesToBytes(count);
  if (bytes <= 0) return;
  // Unsigned 8-bit samples rest at 128, their midpoint, and 16-bit ones at zero.
  memset(buffer, sample->bits == 8 ? 128 : 0, size_t(bytes));
}

// The buffer must hold kSampleNameSize bytes; a name that is too long is still cut and terminated
// before false is returned.
bool sampleBaseName(char* out, const char* name) {
  size_t n = strcspn(name, ".");
  bool fits = n < kSampleNameSize;
  if (!fits) n = kSampleNameSize - 1;
  memcpy(out, name, n);
  out[n] = 0;
  return fits;
}
