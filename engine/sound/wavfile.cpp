/*
 * Finds the sound file behind a sample and fills the sample's description from it, trying a WAV
 * first and an MP3 when no WAV exists. The WAV path walks the RIFF chunks to the format and then
 * the data, and reports a failure as a reason string that openSampleFile passes to soundError. The
 * MP3 path instead leaves an open decoder on the sample, which supplies the channels, the rate
 * and, if needed, the length.
 */
#include "engine/sound/wavfile.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/base/dosio.h"
#include "engine/base/kvstream.h"
#include "engine/sound/mp3decoder.h"
#include "engine/sound/samplecache.h"
#include "engine/sound/sounddevice.h"

namespace {

constexpr const char* kIoError = "File I/O error (probably corrupt)";
constexpr const char* kNoFmt = "Required \"fmt\" chunk not found";
constexpr const char* kNoData = "No \"data\" chunk found";
// Callers of readWaveHeader must supply a buffer at least this large, since snprintf is given this
// size and not the buffer's own.
constexpr int kReasonSize = 128;

uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// The stream seeks by int, so a position past 2^31 - 1 is refused before the cast could change it.
// A short read counts as failure.
bool readAt(CInStream* s, int64_t position, void* buffer, int count) {
  if (position < 0 || position > 0x7FFFFFFF) return false;
  return s->seek(int(position), 0) && s->read(buffer, count) == count;
}

struct SChunk {
  char id[4];
  uint32_t size;
};

// The chunk header at position. Positions are 64-bit, so a size near 2^32 cannot wrap the walk.
bool readChunk(CInStream* s, int64_t position, SChunk* chunk) {
  uint8_t h[8];
  if (!readAt(s, position, h, 8)) return false;
  memcpy(chunk->id, h, 4);
  chunk->size = le32(h + 4);
  return true;
}

}  // namespace

const char* readWaveHeader(SampleInfo* info, CInStream* stream, char* reason) {
  if (!stream->seek(0, 2)) return kIoError;
  int64_t fileSize = stream->tell();
  if (fileSize < 0) return kIoError;
  uint8_t h[8];
  if (!readAt(stream, 0, h, 8)) return kIoError;
  if (memcmp(h, "RIFF", 4) != 0) return "\"RIFF\" ID not found at offset 0";
  // The RIFF size leaves out its own 8-byte header: a size field of 36 puts the end at offset 44.
  int64_t riffEnd = int64_t(le32(h + 4)) + 8;
  if (!readAt(stream, 8, h, 4)) return kIoError;
  if (memcmp(h, "WAVE", 4) != 0) return "\"WAVE\" ID not found at offset 8";

  // The format chunk; the walk ends at the end of the file as at the end of the RIFF data.
  int64_t position = 12;
  SChunk chunk;
  for (;;) {
    if (position >= fileSize) return kNoFmt;
    if (!readChunk(stream, position, &chunk)) return kIoError;
    if (memcmp(chunk.id, "data", 4) == 0) return "\"data\" chunk preceeds \"fmt\" chunk";
    // Three characters are compared, so the fourth, normally a space, does not matter.
    if (memcmp(chunk.id, "fmt", 3) == 0) break;
    // Steps over the 8-byte chunk header and the body: a 16-byte chunk at offset 12 puts the next
    // header at 36.
    position += 8 + int64_t(chunk.size);
    if (position > riffEnd) return kNoFmt;
  }
  if (chunk.size < 10) return "File contains invalid \"fmt\" chunk";
  uint8_t f[10];
  if (!readAt(stream, position + 8, f, 10)) return kIoError;
  int tag = le16(f);
  int channels = le16(f + 2);
  uint32_t rate = le32(f + 4);
  int bytesPerSecond = le16(f + 8);
  // The parse fills a copy that is assigned back at the very end, so a failed read leaves the
  // caller's description as it was.
  SampleInfo format = *info;
  switch (tag) {
    case 0x0001: format.type = kSampleWavPcm; break;
    case 0x0020: format.type = kSampleWav4Bit; break;
    case 0x0069: format.type = kSampleWavAdpcm; break;
    default: snprintf(reason, kReasonSize, "Invalid \"fmt\" chunk tag: %04X", tag); return reason;
  }
  if (channels != 1 && channels != 2) {
    snprintf(reason, kReasonSize, "Invalid number of channels: %d  (must be 1 or 2)", channels);
    return reason;
  }
  if (format.type == kSampleWavPcm) {
    // PCM width is derived from the byte rate, of which bytesPerSecond holds the low 16 bits,
    // hence the modulo. For 44100 Hz stereo at 16 bits the field is 176400, read as 45328; one
    // byte per value gives 88200 % 65536 = 22664, no match, and two give 45328, so bits is 16.
    if (uint64_t(channels) * rate % 65536 == uint64_t(bytesPerSecond))
      format.bits = 8;
    else if (2 * uint64_t(channels) * rate % 65536 == uint64_t(bytesPerSecond))
      format.bits = 16;
    else {
      snprintf(reason, kReasonSize, "Invalid bytes/sec value: %d (%04Xh)", bytesPerSecond, bytesPerSecond);
      return reason;
    }
  } else {
    format.bits = 4;
  }
  format.channels = channels;
  format.rate = int32_t(rate & 0xFFFF);  // the header's 16 bits of the rate
  int32_t framesPerPacket, bytesPerPacket;
  format.getPacketSize(&framesPerPacket, &bytesPerPacket);
  // Mono 4-bit packs two frames in a byte, which a frame-sized packet cannot describe.
  if (bytesPerPacket <= 0) return "File contains invalid \"fmt\" chunk";

  position += 8 + int64_t(chunk.size);
  for (;;) {
    if (position >= fileSize || position > riffEnd) return kNoData;
    if (!readChunk(stream, position, &chunk)) return kIoError;
    if (memcmp(chunk.id, "data", 4) == 0) break;
    position += 8 + int64_t(chunk.size);
  }
  int64_t dataOffset = position + 8;
  // The data must lie wholly within the file and stay below 2^31 bytes, so that the size fits the
  // int32_t casts below.
  if (int64_t(chunk.size) > fileSize - dataOffset || chunk.size >= 0x80000000u) return kIoError;
  if (chunk.size % uint32_t(bytesPerPacket) != 0) {
    snprintf(reason, kReasonSize, "Data size of %d bytes is not a multiple of packet size of %d bytes",
             int32_t(chunk.size), bytesPerPacket);
    return reason;
  }
  format.dataOffset = int32_t(dataOffset);
  // Length counts frames, not bytes: with packets of 4 bytes holding 1 frame, 88200 bytes give
  // 22050.
  format.length = int32_t(int64_t(chunk.size) / bytesPerPacket * framesPerPacket);
  format.fixSegmentEnds();
  *info = format;
  return nullptr;
}

bool findSampleFile(const SfxSample* sample, SFileInfo* fileInfo) {
  // Indexed by type - 1, so the order follows the sample type numbers: type 2 gives "mp3", and
  // types 1, 3 and 5 give "wav". The range check below must match the table's size.
  static const char* const kExtensions[] = {"wav", "mp3", "wav", "vag", "wav", "gca"};
  if (sample->type < 1 || sample->type > 6) {
    soundError("'%s' is unknown sample type %d", sample->name, sample->type);
    return false;
  }
  char name[kMaxPath];
  snprintf(name, sizeof name, "%s.%s", sample->name, kExtensions[sample->type - 1]);
  if (!findFileInfoIn("sound", name, fileInfo)) {
    soundError("Can't find file 'sound\\%s'", name);
    return false;
  }
  return true;
}

// A WAV is opened in the caller's stream, or in a local one when stream is null and just the
// header is wanted. For an MP3 the caller's stream is left untouched and the data comes from
// sample->decoder. A WAV that exists but fails to parse ends the call; the MP3 is not tried.
bool openSampleFile(SfxSample* sample, CInStreamFile* stream) {
  char name[kMaxPath];
  SFileInfo info;
  snprintf(name, sizeof name, "%s.wav", sample->name);
  if (findFileInfoIn("sound", name, &info)) {
    CInStreamFile local;
    CInStreamFile* file = stream ? stream : &local;
    if (!file->openFileInfo(&info, 1)) return false;
    char buffer[kReasonSize];
    if (const char* reason = readWaveHeader(sample, file, buffer)) {
      soundError("Can't load 'sound\\%s': %s", name, reason);
      return false;
    }
    return true;
  }
  snprintf(name, sizeof name, "%s.mp3", sample->name);
  if (!findFileInfoIn("sound", name, &info)) {
    soundError("Can't find sample file for '%s'", sample->name);
    return false;
  }
  // The sample owns its decoder, so one left from an earlier open is freed first.
  delete sample->decoder;
  sample->decoder = new (std::nothrow) CMp3Decoder;
  if (!sample->decoder) {
    soundError("Out of memory for MP3 decoder");
    return false;
  }
  if (!sample->decoder->open(info.name, true)) {
    soundError("Error initializing MP3 decoder");
    delete sample->decoder;
    // Cleared so that the delete in a later call does not free the same decoder twice.
    sample->decoder = nullptr;
    return false;
  }
  sample->type = kSampleMp3;
  sample->bits = 16;
  sample->channels = sample->decoder->channels;
  sample->rate = sample->decoder->rate;
  // A description without a length takes the file's; a stream of unknown length could not be
  // placed in a buffer or seeked by its relative position.
  if (sample->length <= 0) {
    int32_t frames = sample->decoder->countFrames();
    sample->length = frames > 0 ? frames : -1;
    // Returns the decoder to the start after the count, so that decoding begins with the first
    // frame.
    sample->decoder->seek(0);
  }
  return true;
}
