// The software mixer: voices resampled into the output channels' mix buffers, which the device
// pulls block by block.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/fatal.h"
#include "engine/sound/mixbuf.h"
#include "engine/sound/samplecache.h"
#include "engine/sound/sndlock.h"
#include "engine/sound/sndmain.h"

int32_t gMixedBufferCount = 0;

namespace {

int32_t gUnsent = 0;   // mixed frames of the newest buffer not handed out yet
int32_t gReadPos = 0;  // where they begin

// One channel of a stored frame, -1..1.
float frameValue(const SfxSample* s, int64_t index, int channel) {
  int64_t at = index * s->channels + channel;
  if (s->bits == 8) return (float(s->data[at]) - 128.0f) / 128.0f;
  int16_t v;
  memcpy(&v, s->data + 2 * at, 2);
  return float(v) / 32768.0f;
}

float earValue(const SfxSample* s, int64_t index, int ear, int ears) {
  if (s->channels == 1) return frameValue(s, index, 0);
  if (ears >= 2 && ear < 2) return frameValue(s, index, ear);
  float sum = 0.0f;
  for (int c = 0; c < s->channels; c++) sum += frameValue(s, index, c);
  return sum / float(s->channels);
}

// A source frame past the start of a resident sample to its storage index, following the loop;
// -1 once a one-shot has ended.
int64_t residentIndex(const SfxSample* s, int64_t frame) {
  if (s->length <= 0) return frame < s->bufferLength ? frame : -1;
  switch (s->getLoopKind()) {
    case 0:
      return frame < s->length ? frame : -1;
    case 1:
      return frame % s->length;
    default: {
      int64_t end = s->segmentEnd[0] > 0 ? s->segmentEnd[0] : s->length;
      int64_t start = std::clamp<int64_t>(s->loopStart[0], 0, end - 1);
      return frame < end ? frame : start + (frame - end) % (end - start);
    }
  }
}

// Frames stored ahead of the voice's position, for samples still arriving.
int64_t framesAvailable(const SfxSlot& v) {
  const SfxSample* s = v.sample;
  if (s->streamMode == kStreamResident) return INT64_MAX;
  if (s->streamMode == kStreamInitialFill) return int64_t(s->sourcePos) - v.playPos;
  int64_t played = int64_t(v.playPos) - s->lastVoicePos;
  if (played < 0) played += s->length > 0 ? s->length : 0;
  return int64_t(s->filled) - played;
}

void mixVoice(SfxSlot& v, float* const* out, int ears, int frames, int hz) {
  SfxSample* s = v.sample;
  if (!s || !s->data || s->rate <= 0 || s->bufferLength <= 0) return;
  int first = 0;
  if (v.options.delay > 0.0f) {
    double wait = double(v.options.delay) * hz;
    if (wait >= frames) {
      v.options.delay -= float(frames) / float(hz);
      return;
    }
    first = int(wait);
    v.options.delay = 0.0f;
  }
  const double step = double(v.effFreq) * s->rate / hz;
  const bool ring = s->streamMode == kStreamContinuous;
  const int64_t available = framesAvailable(v);
  double advance = v.mixFraction;
  bool ended = false;
  for (int i = first; i < frames; i++) {
    int64_t whole = int64_t(advance);
    if (whole >= available) break;  // the stream has not caught up: wait for it
    int64_t index = ring ? (s->getLoopKind() == 0 && s->length > 0 && v.playPos + whole >= s->length ? -1 : 0)
                         : residentIndex(s, v.playPos + whole);
    if (index < 0) {
      ended = true;
      break;
    }
    for (int e = 0; e < ears; e++) {
      double back = v.earDelay[e] * step;
      if (v.mixedFrames + advance < back) continue;  // this ear has not heard the start yet
      int64_t at = int64_t(std::floor(advance - back));
      int64_t idx;
      if (ring) {
        idx = (int64_t(v.lastBufferPos) + at) % s->bufferLength;
        if (idx < 0) idx += s->bufferLength;
      } else {
        idx = residentIndex(s, std::max<int64_t>(0, v.playPos + at));
        if (idx < 0 || idx >= s->bufferLength) continue;
      }
      out[e][i] += earValue(s, idx, e, ears) * v.earVol[e];
    }
    advance += step;
  }
  int64_t whole = int64_t(advance);
  v.mixFraction = advance - double(whole);
  v.mixedFrames += double(whole);
  if (ring) v.lastBufferPos = int32_t((int64_t(v.lastBufferPos) + whole) % s->bufferLength);
  int64_t position = int64_t(v.playPos) + whole;
  if (s->length > 0 && position >= s->length) {
    if (s->getLoopKind() == 0)
      ended = true;
    else if (!ring)
      position = residentIndex(s, position);
    else
      position %= s->length;
  }
  // A finished one-shot is marked for the next computation to kill.
  v.playPos = ended ? -1 : int32_t(position);
  if (!ring && !ended) v.lastBufferPos = v.playPos;
}

// The next buffer of the history: n frames (at most the buffer's length) mixed, the voices moved on
// by as many.
void mixNextBuffer(int ears, int hz, int32_t n) {
  const int32_t length = gMixBuffers.mixLength;
  const int32_t blocks = gMixBuffers.blockCount;
  float* newest[kMaxOutputChannels];
  for (int c = 0; c < ears; c++) {
    float* h = gMixBuffers.history[c];
    memmove(h, h + length, size_t(blocks - 1) * size_t(length) * sizeof(float));
    newest[c] = h + int64_t(blocks - 1) * length;
    memset(newest[c], 0, size_t(length) * sizeof(float));
  }
  const float step = float(n) / float(hz);
  for (SfxSlot& v : gSfxSlots) {
    if (!v.compute(step)) continue;
    if (!v.hwVoice) mixVoice(v, newest, ears, n, hz);
  }
  gMixedBufferCount++;
  gUnsent = n;
  gReadPos = 0;
}

// The frames asked for, from the mix buffers; `ahead` mixes whole buffers, keeping what is left
// of one for the next call, else each buffer holds only frames asked for.
void fillOutput(void* const* outputs, int bits, int channels, int hz, int frames, int stride, bool ahead) {
  if (!isSoundLocked()) FATAL("pollSfx - must be locked!");
  int modeBits, modeChannels, modeHz;
  getSoundOutputMode(&modeBits, &modeChannels, &modeHz);
  if (bits != modeBits || channels != modeChannels || hz != modeHz || hz <= 0) return;
  if (channels < 1 || channels > kMaxOutputChannels || gMixBuffers.mixLength <= 0) return;
  for (int c = 0; c < channels; c++)
    if (!gMixBuffers.history[c]) return;
  computeEarPositions();
  uint8_t* at[kMaxOutputChannels];
  for (int c = 0; c < channels; c++) at[c] = static_cast<uint8_t*>(outputs[c]);
  while (frames > 0) {
    if (gUnsent <= 0) {
      const int32_t length = gMixBuffers.mixLength;
      mixNextBuffer(channels, hz, ahead ? length : std::min(frames, length));
    }
    int32_t count = std::min(frames, gUnsent);
    for (int c = 0; c < channels; c++) {
      const float* newest = gMixBuffers.history[c] + int64_t(gMixBuffers.blockCount - 1) * gMixBuffers.mixLength;
      convertMixBufToOutput(newest + gReadPos, at[c], bits, count, stride);
      at[c] += int64_t(count) * stride;
    }
    gReadPos += count;
    gUnsent -= count;
    frames -= count;
  }
}

}  // namespace

void resetMixer() {
  gUnsent = 0;
  gReadPos = 0;
}

void nextMixingBuffer(void* const* outputs, int bits, int channels, int hz, int frames, int stride) {
  fillOutput(outputs, bits, channels, hz, frames, stride, true);
}

void mixFramesNow(void* const* outputs, int bits, int channels, int hz, int frames, int stride) {
  fillOutput(outputs, bits, channels, hz, frames, stride, false);
}
