#include "engine/sound/mp3decoder.h"

#include <algorithm>
#include <cstring>

#include "engine/base/dosio.h"
#include <cstdio>
#include "engine/sound/mp3error.h"
#include "engine/sound/mp3synth.h"
#include "engine/sound/mp3tag.h"
#include "engine/sound/sounddevice.h"

using namespace mp3;

CMp3Decoder::CMp3Decoder() {
  memset(frameBuffer, 0, sizeof frameBuffer);
  memset(granuleBytes_, 0, sizeof granuleBytes_);
  resetLayer3();
}

CMp3Decoder::~CMp3Decoder() { reset(); }

void CMp3Decoder::reset() {
  leftover = 0;
  bitStream_.clear();
}

bool CMp3Decoder::open(const char* path, bool readHeader) {
  reset();
  SFileInfo info = {};
  snprintf(info.name, sizeof info.name, "%s", path);
  if (!findFileInfo(&info)) return false;
  return openFileInfo(&info, readHeader);
}

bool CMp3Decoder::openFileInfo(const SFileInfo* info, bool readHeader) {
  reset();
  bitStream_.fileInfo = *info;
  rate = channels = 0;
  locked_ = infoChecked_ = false;
  bitStream_.queueRead(0);
  if (readHeader) {
    SFrameHeader h;
    bool found = false;
    try {
      found = findHeader(&h, false) > 0;
    } catch (const SStreamError& e) {
      soundError("%s  File: %s", e.text, fileName());
    }
    if (!found) return false;
    rate = uint32_t(h.rate);
    channels = uint32_t(h.channels);
  }
  return seek(0);
}

void CMp3Decoder::resetLayer3() {
  mainDataEnd_ = 0;
  reservoirPut_ = 0;
  reservoirBit_ = 0;
  for (SSynthesisState& state : synthesis_) resetSynthesis(&state);
  memset(overlap_, 0, sizeof overlap_);
  memset(scaleFactors_, 0, sizeof scaleFactors_);
  frameNumber_ = 0;
}

bool CMp3Decoder::seek(int32_t position) {
  leftover = 0;
  failed_ = false;
  bitStream_.clear();
  bitStream_.queueRead(0);
  resetLayer3();
  locked_ = infoChecked_ = false;
  while (position >= 2 * kMp3FrameSamples) {
    int32_t r = decodeFrame(nullptr, false);
    if (r <= 0) return false;
    position -= r;
  }
  while (position > 0) {
    int32_t r = decodeFrame(frameBuffer, false);
    if (r <= 0) return false;
    if (position < r) {
      leftover = r - position;
      leftoverPos = frameBuffer + position * int32_t(channels);
      break;
    }
    position -= r;
  }
  return true;
}

int32_t CMp3Decoder::countFrames() {
  if (!seek(0)) return 0;
  int32_t total = 0;
  for (;;) {
    int32_t r = decodeFrame(nullptr, false);
    if (r <= 0) break;
    total += r;
  }
  return total;
}

int32_t CMp3Decoder::readPcm(int16_t* out, int32_t count, bool noWait) {
  int32_t written = 0;
  for (;;) {
    if (leftover > 0) {
      int32_t n = std::min(leftover, count - written);
      memcpy(out + written * channels, leftoverPos, size_t(n) * channels * sizeof(int16_t));
      leftoverPos += n * channels;
      leftover -= n;
      written += n;
    }
    int32_t wanted = count - written;
    if (wanted <= 0) break;
    if (wanted >= kMp3FrameSamples) {
      int32_t r = decodeFrame(out + written * channels, noWait);
      if (r < 1) return written ? written : r;
      written += r;
      continue;
    }
    int32_t r = decodeFrame(frameBuffer, noWait);
    if (r < 1) {
      leftover = 0;
      return written ? written : r;
    }
    leftover = r;
    leftoverPos = frameBuffer;
  }
  return written;
}

int32_t CMp3Decoder::decodeAhead(bool noWait) {
  if (leftover > 0) return leftover;
  int32_t r = decodeFrame(frameBuffer, noWait);
  if (r < 1) return r;
  leftover = r;
  leftoverPos = frameBuffer;
  return r;
}

int32_t CMp3Decoder::decodeFrame(int16_t* out, bool noWait) {
  if (failed_) return -1;
  // At the end of the file nothing will come later: a stream that stops short learns it here.
  if (bitStream_.ended()) return -1;
  if (noWait && !bitStream_.available(noWaitBytes())) return 0;
  try {
    // A tag is passed first, so that no-wait decoding does not wait for what lies behind it.
    while (noWait && !locked_ && skipTag())
      if (!bitStream_.available(noWaitBytes())) return 0;
    return decodeFrameData(out, noWait);
  } catch (const SStreamError& e) {
    if (e.withFile)
      soundError("%s  File: %s", e.text, fileName());
    else
      soundError("%s", e.text);
    failed_ = true;
    return -1;
  }
}

namespace mp3decoder {
uint32_t bigEndian32(const uint8_t* b) {
  return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
}

// One granule of two channels into frames of left and right.
void interleave(const int16_t* left, const int16_t* right, int16_t* out) {
  for (int i = 0; i < 576; i++) {
    out[2 * i] = left[i];
    out[2 * i + 1] = right[i];
  }
}
}  // namespace mp3decoder

bool CMp3Decoder::skipTag() {
  bitStream_.byteAlign();
  uint8_t header[kId3HeaderBytes];
  if (bitStream_.peekBytes(header, 0, kId3HeaderBytes) < kId3HeaderBytes) return false;
  int64_t bytes = id3v2TagBytes(header);
  // A stated size beyond the file is no tag of this file: the search goes on through it.
  if (!bytes || bitStream_.bitsRead() / 8 + bytes > bitStream_.fileInfo.size) return false;
  bitStream_.skipBytes(bytes);
  return true;
}

int32_t CMp3Decoder::noWaitBytes() const {
  // Until the stream's frames are found the sync check reads the next frame's header too.
  return locked_ ? kMp3NoWaitBytes : kMp3NoWaitBytes + kMaxFrameBytes + 4;
}

int32_t CMp3Decoder::findHeader(SFrameHeader* h, bool noWait) {
  // Every byte position is tried; nothing is taken until a header is accepted.
  bitStream_.byteAlign();
  for (bool first = true;; first = false) {
    // A search past damaged bytes stops where the input at hand ends, as a frame's start does.
    if (!first && noWait && !bitStream_.available(noWaitBytes())) return 0;
    if (skipTag()) continue;
    uint8_t word[4];
    if (bitStream_.peekBytes(word, 0, 4) < 4) return -1;
    if (parseHeader(mp3decoder::bigEndian32(word), h) && acceptHeader(*h)) {
      if (!infoChecked_) {
        infoChecked_ = true;
        if (isInfoFrame(*h)) {
          bitStream_.skipBytes(h->frameBytes);
          continue;
        }
      }
      bitStream_.getBits(32);
      return 1;
    }
    // Off the stream's frames: the next sync has to show the frame after it again.
    locked_ = false;
    bitStream_.skipBytes(1);
  }
}

bool CMp3Decoder::acceptHeader(const SFrameHeader& h) {
  if (locked_ && sameStream(h, streamHeader_) && h.bitrateIndex != 0) return true;
  locked_ = false;
  if (h.bitrateIndex == 0) {
    if (freeFormatFollows(h)) streamError(true, "Free-format frames are not supported.");
    return false;
  }
  if (!nextFrameAgrees(h)) return false;
  if (h.mpeg25) streamError(true, "MPEG-2.5 frames (8, 11.025 and 12 kHz) are not supported.");
  locked_ = true;
  streamHeader_ = h;
  return true;
}

bool CMp3Decoder::nextFrameAgrees(const SFrameHeader& h) {
  // From the frame's last byte on: nothing there means the file ends inside the frame.
  uint8_t b[5];
  int32_t n = bitStream_.peekBytes(b, h.frameBytes - 1, 5);
  if (n == 0) return false;
  // The last frame: the file ends, or a tag follows.
  if (n < 5 || memcmp(b + 1, "TAG", 3) == 0 || memcmp(b + 1, "ID3", 3) == 0) return true;
  SFrameHeader next;
  return parseHeader(mp3decoder::bigEndian32(b + 1), &next) && sameStream(h, next);
}

bool CMp3Decoder::freeFormatFollows(const SFrameHeader& h) {
  // Free-format frames state no length: the next one is looked for as far as the longest frame.
  uint8_t b[kMaxFrameBytes + 4];
  int32_t n = bitStream_.peekBytes(b, 0, int32_t(sizeof b));
  for (int32_t at = 4; at + 4 <= n; at++) {
    SFrameHeader next;
    if (b[at] == 0xFF && parseHeader(mp3decoder::bigEndian32(b + at), &next) && sameStream(h, next) &&
        next.bitrateIndex == 0)
      return true;
  }
  return false;
}

bool CMp3Decoder::isInfoFrame(const SFrameHeader& h) {
  if (h.layer != 3) return false;
  uint8_t name[4];
  int32_t at = 4 + (h.protection ? 2 : 0) + sideInfoBytes(h);
  return bitStream_.peekBytes(name, at, 4) == 4 && isInfoFrameTag(name);
}

int32_t CMp3Decoder::decodeFrameData(int16_t* out, bool noWait) {
  SFrameHeader h;
  if (int32_t found = findHeader(&h, noWait); found <= 0) return found;
  int64_t frameStart = bitStream_.bitsRead() - 32;
  if (!rate) rate = uint32_t(h.rate);
  if (!channels) channels = uint32_t(h.channels);
  if (h.layer == 0 && h.mode == 1) streamError(true, "js_bound bad layer/modext (%d/%d)", 0, h.modeExt);
  if (h.protection) bitStream_.getBits(16);
  int granules = headerGranules(h);
  switch (h.layer) {
    case 3:
      decodeLayer3(h, out);
      break;
    case 2:
      streamError(true, "MPEG Layer 2 - pick_table - can't load tables!");
    case 1:
      decodeLayer1(h);
      [[fallthrough]];
    default:
      // Layer I and reserved-layer frames yield silence.
      if (out) memset(out, 0, size_t(granules) * 576 * channels * sizeof(int16_t));
      break;
  }
  int64_t remaining = int64_t(h.frameBytes) * 8 - (bitStream_.bitsRead() - frameStart);
  if (remaining > 0) {
    bitStream_.getBits(int(remaining % 8));
    bitStream_.skipBytes(remaining / 8);
  }
  frameNumber_++;
  if (bitStream_.ended()) return -1;  // the file ends inside this frame
  return granules * 576;
}

void CMp3Decoder::decodeLayer3(const SFrameHeader& h, int16_t* out) {
  SSideInfo si;
  readSideInfo(bitStream_, h, &si);
  int32_t mainBytes = std::max(0, h.frameBytes - 4 - (h.protection ? 2 : 0) - sideInfoBytes(h));
  // The frame's main data join the reservoir.
  for (int32_t done = 0; done < mainBytes;) {
    int32_t at = (reservoirPut_ + done) & (kReservoirBytes - 1);
    int32_t n = std::min(mainBytes - done, kReservoirBytes - at);
    bitStream_.readBytes(reservoir_ + at, n);
    done += n;
  }
  reservoirPut_ += mainBytes;
  reservoirBit_ = (reservoirBit_ + 7) & ~7;
  int32_t discard = mainDataEnd_ - reservoirBit_ / 8 - si.mainDataBegin;
  if (discard < 0) streamError(false, "Not enough main data to decode frame %d.", frameNumber_);
  if (reservoirBit_ / 8 >= kReservoirBytes) {
    reservoirBit_ -= kReservoirBytes * 8;
    reservoirPut_ -= kReservoirBytes;
    mainDataEnd_ -= kReservoirBytes;
  }
  mainDataEnd_ += mainBytes;
  reservoirBit_ += discard * 8;
  if (!out) return;

  int outChannels = int(channels);
  int granules = headerGranules(h);
  for (int gr = 0; gr < granules; gr++) {
    for (int ch = 0; ch < h.channels; ch++) {
      int32_t start = reservoirBit_, end = start + si.gr[gr][ch].part23Length;
      if (end > reservoirPut_ * 8) streamError(true, "Buffer overflow!!");
      const int32_t first = start / 8, bytes = (end + 7) / 8 - first;
      const int32_t at = first & (kReservoirBytes - 1), before = std::min(bytes, kReservoirBytes - at);
      memcpy(granuleBytes_, reservoir_ + at, size_t(before));
      memcpy(granuleBytes_ + before, reservoir_, size_t(bytes - before));
      // Reads past the data find zeros: only what the last granule left behind them is cleared.
      if (granuleHeld_ > bytes) memset(granuleBytes_ + bytes, 0, size_t(granuleHeld_ - bytes));
      granuleHeld_ = bytes;
      CBitReader bits;
      bits.set(granuleBytes_, start & 7);
      decodeChannel(bits, (start & 7) + (end - start), h, si, gr, ch, &scaleFactors_[ch], &channelData_[ch],
                    fileName());
      reservoirBit_ = end;
    }
    if (h.channels == 2 && h.mode == 1)
      jointStereo(h, si.gr[gr][1], scaleFactors_[1], &channelData_[0], &channelData_[1]);
    int16_t* granuleOut = out + gr * 576 * outChannels;
    const int synthesised = std::min(h.channels, outChannels);
    alignas(16) int16_t pcm[2][576];
    for (int ch = 0; ch < synthesised; ch++) {
      const SGranuleInfo& g = si.gr[gr][ch];
      SChannelData& data = channelData_[ch];
      aliasReduction(g, &data);
      alignas(16) SSubbandSlots slots;
      hybridSynthesis(data.xr, data.limit, g.windowSwitching ? g.blockType : 0, g.mixed, overlap_[ch], slots);
      polyphaseSynthesis(slots, kGranuleSlots, &synthesis_[ch], outChannels == 1 ? granuleOut : pcm[ch]);
    }
    // A single-channel frame in a two-channel stream sounds on both.
    if (outChannels == 2) mp3decoder::interleave(pcm[0], pcm[synthesised - 1], granuleOut);
  }
}
