/*
 * Checks the WAV reader against files built in memory by the tools' own writer. The header tests
 * start from a good tone, overwrite bytes at fixed offsets where damage is wanted, pass the result
 * through readHeader, and compare the reason text or the filled SampleInfo with what is expected.
 * The fixture tests at the end write real sound files instead and look for the reasons in the
 * engine's log.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/kvstream.h"
#include "engine/sound/samplecache.h"
#include "engine/sound/wavfile.h"
#include "soundfixture.h"
#include "tools/lib/wavwriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes toneWav(int bits = 16, int channels = 1, int rate = 22050, int frames = 100) {
  std::vector<float> v = tools::makeTone(440.0f, float(frames) / rate, rate, channels);
  // A length in seconds need not round back to the exact frame count, so the resize fixes it: the
  // defaults give 100 frames, or 200 bytes of data.
  v.resize(size_t(frames) * channels);
  return tools::buildWav({bits, channels, rate}, v);
}

// Little-endian, as RIFF files store their numbers. The field must already lie inside the buffer,
// since nothing here grows it.
void put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; i++) b[at + i] = uint8_t(v >> (8 * i));
}
void put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
void putId(Bytes& b, size_t at, const char* id) { memcpy(&b[at], id, 4); }

// Null on success, else the reader's reason.
std::string readHeader(Bytes bytes, SampleInfo* out = nullptr) {
  SampleInfo info;
  info.setDefaults();
  CInStreamMemory stream(bytes.data(), int(bytes.size()));
  char reason[128];
  const char* r = readWaveHeader(&info, &stream, reason);
  if (out) *out = info;
  // The reader's null for success becomes an empty string, so tests can compare text in both
  // cases.
  return r ? r : "";
}

TEST(SoundWav, ReadsTheWritersFormats) {
  struct Case {
    int bits, channels, rate, frames;
  } cases[] = {{8, 1, 11025, 50}, {16, 1, 22050, 100}, {8, 2, 22050, 10}, {16, 2, 44100, 7}};
  for (const Case& c : cases) {
    SampleInfo info;
    ASSERT_EQ(readHeader(toneWav(c.bits, c.channels, c.rate, c.frames), &info), "");
    EXPECT_EQ(info.type, kSampleWavPcm);
    EXPECT_EQ(info.bits, c.bits);
    EXPECT_EQ(info.channels, c.channels);
    EXPECT_EQ(info.rate, c.rate);
    // The length counts frames, not samples or bytes: 7 frames of 16-bit stereo take 28 bytes and
    // still read as 7.
    EXPECT_EQ(info.length, c.frames);
    EXPECT_EQ(info.dataOffset, tools::kWavDataOffset);
    EXPECT_EQ(info.segmentEnd[0], c.frames);
  }
}

TEST(SoundWav, EachReason) {
  const std::string io = "File I/O error (probably corrupt)";
  // The edits rely on the writer's layout: format chunk ID at 12, its size at 16, tag at 20,
  // channels at 22, byte rate at 28, data ID at 36 and data size at 40. A size of 202 is a whole
  // number of 2-byte packets but runs past the 200 bytes present, so it gets past the packet check
  // and fails as an I/O error.
  struct Case {
    const char* what;
    void (*edit)(Bytes&);
    std::string reason;
  } cases[] = {
      {"short", [](Bytes& b) { b.resize(6); }, io},
      {"riff", [](Bytes& b) { putId(b, 0, "RIFX"); }, "\"RIFF\" ID not found at offset 0"},
      {"wave", [](Bytes& b) { putId(b, 8, "WAVF"); }, "\"WAVE\" ID not found at offset 8"},
      {"data first", [](Bytes& b) { putId(b, 12, "data"); }, "\"data\" chunk preceeds \"fmt\" chunk"},
      {"data after junk", [](Bytes& b) { putId(b, 12, "junk"); }, "\"data\" chunk preceeds \"fmt\" chunk"},
      {"fmt short", [](Bytes& b) { put32(b, 16, 8); }, "File contains invalid \"fmt\" chunk"},
      {"tag", [](Bytes& b) { put16(b, 20, 3); }, "Invalid \"fmt\" chunk tag: 0003"},
      {"channels", [](Bytes& b) { put16(b, 22, 3); }, "Invalid number of channels: 3  (must be 1 or 2)"},
      {"byte rate", [](Bytes& b) { put32(b, 28, 12345); }, "Invalid bytes/sec value: 12345 (3039h)"},
      {"no data", [](Bytes& b) { putId(b, 36, "dat "); }, "No \"data\" chunk found"},
      {"odd data", [](Bytes& b) { put32(b, 40, 199); },
       "Data size of 199 bytes is not a multiple of packet size of 2 bytes"},
      {"data past the end", [](Bytes& b) { put32(b, 40, 202); }, io},
      {"data near 4 GiB", [](Bytes& b) { put32(b, 40, 0xFFFFFFFE); }, io},
      {"mono 4-bit", [](Bytes& b) { put16(b, 20, 0x20); }, "File contains invalid \"fmt\" chunk"},
      // Chunk sizes near 2^32 end the walk instead of wrapping round to the start.
      {"huge junk", [](Bytes& b) { putId(b, 12, "junk"), put32(b, 16, 0xFFFFFFF8), put32(b, 4, 0xFFFFFFFF); },
       "Required \"fmt\" chunk not found"},
      {"huge fmt", [](Bytes& b) { put32(b, 16, 0xFFFFFFF0), put32(b, 4, 0xFFFFFFFF); }, "No \"data\" chunk found"},
      {"riff size short", [](Bytes& b) { putId(b, 12, "junk"), put32(b, 4, 20); }, "Required \"fmt\" chunk not found"},
  };
  for (const Case& c : cases) {
    Bytes b = toneWav();
    c.edit(b);
    EXPECT_EQ(readHeader(b), c.reason) << c.what;
  }
}

TEST(SoundWav, FormatChunkIdTakesAnyFourthByte) {
  for (int c = 0; c < 256; c++) {
    Bytes b = toneWav();
    // Byte 15 is the last letter of the format chunk's ID, which starts at offset 12.
    b[15] = uint8_t(c);
    EXPECT_EQ(readHeader(b), "") << c;
  }
}

TEST(SoundWav, RateKeepsSixteenBits) {
  SampleInfo info;
  ASSERT_EQ(readHeader(toneWav(16, 1, 44100), &info), "");
  EXPECT_EQ(info.rate, 44100);
  ASSERT_EQ(readHeader(toneWav(16, 1, 96000), &info), "");
  // 96000 - 65536 = 30464, the low 16 bits of the rate.
  EXPECT_EQ(info.rate, 30464);
}

class SoundWavFile : public testutil::SoundTest {};

TEST_F(SoundWavFile, ReasonsReachTheLogWithThePath) {
  Bytes b = toneWav();
  put16(b, 22, 3);
  writeSoundFile("bad.wav", b);
  SampleInfo info;
  info.setDefaults();
  strcpy(info.name, "bad.wav");
  EXPECT_FALSE(getSampleInfo(&info));
  EXPECT_NE(log().find("SOUND: **ERROR** Can't load 'sound\\bad.wav': Invalid number of channels: 3  (must be 1 or 2)\n"),
            std::string::npos)
      << log();
  strcpy(info.name, "missing");
  EXPECT_FALSE(getSampleInfo(&info));
  EXPECT_NE(log().find("Can't find sample file for 'missing'"), std::string::npos);
}

TEST_F(SoundWavFile, DamagedMp3Fails) {
  // The text starts like an ID3 tag but holds no audio frames, so the file is found and then fails
  // in the decoder.
  writeSoundFile("tune.mp3", std::string("ID3 not really"));
  EXPECT_EQ(loadSample("tune", kLoadWhole, -1), nullptr);
  EXPECT_NE(log().find("Error initializing MP3 decoder"), std::string::npos) << log();
}

}  // namespace
