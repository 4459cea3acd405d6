// CMp3Decoder: MPEG audio Layer III files (MPEG-1 and the lower sampling rates) to 16-bit PCM,
// read through the background file reader so that decoding normally never waits for the disk.
// Thread-safety: a decoder belongs to its sample slot and runs under the sound lock, on the sound
// thread when streaming and on the game thread when loading. Only a waiting decode (loading, seeking)
// waits for the disk under the lock, reading what it needs at once; a no-wait decode (the stream
// fill) never does.
#pragma once

#include <cstdint>

#include "engine/sound/mp3bitstream.h"
#include "engine/sound/mp3header.h"
#include "engine/sound/mp3layer3.h"
#include "engine/sound/mp3synth.h"

constexpr int32_t kMp3FrameSamples = 1152;  // frames one MPEG-1 frame yields
// No-wait decoding starts a frame only with this much input at hand: the largest frame and the
// header after it, so that it never waits for the disk in the middle of a frame.
constexpr int32_t kMp3NoWaitBytes = mp3::kMaxFrameBytes + 4;

class CMp3Decoder {
 public:
  CMp3Decoder();
  ~CMp3Decoder();
  CMp3Decoder(const CMp3Decoder&) = delete;
  CMp3Decoder& operator=(const CMp3Decoder&) = delete;

  // False when the file is missing, or (with readHeader) holds no frame header.
  bool open(const char* path, bool readHeader);
  bool openFileInfo(const SFileInfo* info, bool readHeader);
  void reset();
  // Up to count frames into out; the number written, or when none, the last decode result.
  int32_t readPcm(int16_t* out, int32_t count, bool noWait);
  // Decodes the next frame into frameBuffer when none is held there, so that rate and channels
  // are known before a caller sizes what readPcm writes; the frames wait for readPcm. The frames
  // held, or the decode result when none (0 nothing decoded now, -1 no further frame).
  int32_t decodeAhead(bool noWait);
  // The next frame handed out is frame `position` of the file; false when the file ends first.
  bool seek(int32_t position);
  // Frames decoded into out (nothing written when out is null); 0 when nothing was decoded now,
  // -1 when no further frame was found or the stream is damaged (until the next seek).
  int32_t decodeFrame(int16_t* out, bool noWait);
  int32_t countFrames();

  uint32_t rate = 0;      // Hz, 0 until a header was read
  uint32_t channels = 0;  // 1 or 2, 0 until a header was read
  int32_t leftover = 0;   // decoded frames in frameBuffer not handed out yet
  int16_t* leftoverPos = nullptr;
  int16_t frameBuffer[kMp3FrameSamples * 2];

 private:
  static constexpr int32_t kReservoirBytes = 4096;

  const char* fileName() const { return bitStream_.fileInfo.name; }
  // Finds and reads the next frame header, passing over tags and the information frame: 1 when
  // found, -1 at the end of the stream, 0 when a no-wait search ran out of input at hand (it goes
  // on from there next time).
  int32_t findHeader(mp3::SFrameHeader* h, bool noWait);
  // The input a no-wait decode needs at hand to start a frame.
  int32_t noWaitBytes() const;
  // A sync is taken when it continues the stream, or when the next frame's header follows where
  // this one's length says; MPEG-2.5 and free-format streams are refused once found.
  bool acceptHeader(const mp3::SFrameHeader& h);
  bool nextFrameAgrees(const mp3::SFrameHeader& h);
  bool freeFormatFollows(const mp3::SFrameHeader& h);
  bool isInfoFrame(const mp3::SFrameHeader& h);
  // Skips an ID3v2 tag that starts at the next whole byte; false when none does.
  bool skipTag();
  int32_t decodeFrameData(int16_t* out, bool noWait);
  void decodeLayer3(const mp3::SFrameHeader& h, int16_t* out);
  void decodeLayer1(const mp3::SFrameHeader& h);
  void resetLayer3();

  uint8_t reservoir_[kReservoirBytes];
  int32_t reservoirPut_ = 0;  // bytes put
  int32_t reservoirBit_ = 0;  // read position in bits (byte index * 8 + bit index)
  mp3::CBitStream bitStream_;
  int32_t mainDataEnd_ = 0;
  mp3::SSynthesisState synthesis_[2];
  alignas(16) mp3::SOverlap overlap_[2];

  mp3::SScaleFactors scaleFactors_[2];
  mp3::SChannelData channelData_[2];
  uint8_t granuleBytes_[520 + 2048];  // one granule's main data and room for overreads
  int32_t granuleHeld_ = 0;           // bytes of the last granule's data: all after them are 0
  int32_t frameNumber_ = 0;
  bool failed_ = false;
  bool locked_ = false;       // frames follow one another; streamHeader_ holds the stream's header
  bool infoChecked_ = false;  // the first frame was looked at for an information frame
  mp3::SFrameHeader streamHeader_ = {};
};
