// Handing out PCM, seeking, no-wait reads, the sync search and damaged files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "engine/sound/asyncread.h"
#include "engine/sound/mp3decoder.h"
#include "mp3support.h"
#include "testutil.h"
#include "tools/lib/files.h"
#include "tools/lib/mp3writer.h"

namespace {

// A held read that is asked for over and over is being waited for: it is let through then, so that
// a decode that waits ends (and is caught by what arrived) however slowly the machine runs. A
// decode that does not wait asks a few times a call at most.
bool waitedFor(int* queuedAnswers) { return ++*queuedAnswers > 1000; }

class Mp3Stream : public ::testing::Test {
 protected:
  void SetUp() override {
    int frames = 44100 * 2;
    std::vector<int16_t> pcm = tools::makeSweep(44100, 2, frames, 200, 8000, 11);
    tools::SMp3Options options;
    ASSERT_TRUE(tools::encodeMp3(pcm.data(), frames, options, &file));
    path = write("sweep.mp3", file.bytes);
    decoder = std::make_unique<CMp3Decoder>();
    ASSERT_TRUE(decoder->open(path.c_str(), true));
    reference = decodeAll(*decoder);
    ASSERT_EQ(int(reference.size()), file.pcmFrames * 2);
  }

  std::string write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string p = dir / name;
    EXPECT_TRUE(tools::writeFile(p, bytes.data(), bytes.size()));
    return p;
  }

  static std::vector<int16_t> decodeAll(CMp3Decoder& d) {
    EXPECT_TRUE(d.seek(0));
    return testutil::decodeAll(d, 1152);
  }

  testutil::TempFolder dir;
  testutil::StandInReader reader;
  tools::SMp3Written file;
  std::string path;
  std::unique_ptr<CMp3Decoder> decoder;
  std::vector<int16_t> reference;
};

TEST_F(Mp3Stream, ReadPcmKeepsTheRestOfAFrame) {
  ASSERT_TRUE(decoder->seek(0));
  std::vector<int16_t> out(1000 * 2);
  EXPECT_EQ(decoder->readPcm(out.data(), 1000, false), 1000);
  EXPECT_EQ(decoder->leftover, 152);
  EXPECT_EQ(0, memcmp(out.data(), reference.data(), out.size() * 2));
  EXPECT_EQ(decoder->readPcm(out.data(), 500, false), 500);
  EXPECT_EQ(0, memcmp(out.data(), reference.data() + 2000, out.size()));
}

TEST_F(Mp3Stream, SeekHandsOutTheFrameAsked) {
  for (int32_t position : {0, 1, 1151, 1152, 1500, 2303, 2304, 5000, file.pcmFrames - 1}) {
    SCOPED_TRACE(position);
    ASSERT_TRUE(decoder->seek(position));
    int16_t out[64 * 2];
    int32_t n = decoder->readPcm(out, 64, false);
    ASSERT_EQ(n, std::min(64, file.pcmFrames - position));
    EXPECT_EQ(0, memcmp(out, reference.data() + position * 2, size_t(n) * 4));
  }
  EXPECT_FALSE(decoder->seek(file.pcmFrames + 1));
  EXPECT_FALSE(decoder->seek(file.pcmFrames + 5000));
  EXPECT_EQ(decoder->countFrames(), file.pcmFrames);
  // After the end every call reports that nothing more comes.
  int16_t out[1152 * 2];
  EXPECT_LE(decoder->decodeFrame(out, false), 0);
  EXPECT_LE(decoder->readPcm(out, 10, false), 0);
}

TEST_F(Mp3Stream, NoWaitReturnsNothingWhileTheFirstReadIsPending) {
  // A reader that takes requests and never finishes them.
  static bool released;
  released = false;
  static const SAsyncReadFunctions held = {
      [](SFileInfo*, int32_t, int32_t, void*) { return int32_t(1); },
      [](int32_t) { return int32_t(kSoundReadQueued); },
      [](int32_t) { released = true; },
  };
  setAsyncReadFunctions(&held);
  auto d = std::make_unique<CMp3Decoder>();
  ASSERT_TRUE(d->open(path.c_str(), false));
  int16_t out[1152 * 2];
  EXPECT_EQ(d->readPcm(out, 1152, true), 0);
  EXPECT_EQ(d->readPcm(out, 100, true), 0);
  d.reset();
  EXPECT_TRUE(released);
  testutil::StandInReader restored;
  // With a reader that serves its requests the same calls deliver once the data have arrived.
  d = std::make_unique<CMp3Decoder>();
  ASSERT_TRUE(d->open(path.c_str(), true));
  std::vector<int16_t> pcm;
  for (int tries = 0; tries < 2000 && pcm.size() < reference.size(); tries++) {
    int32_t n = d->readPcm(out, 700, true);
    ASSERT_GE(n, 0);
    if (n == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    pcm.insert(pcm.end(), out, out + n * 2);
  }
  EXPECT_EQ(pcm, reference);
}

// The stream fill decodes under the sound lock: a frame whose end has not arrived is left for a
// later pass, never waited for, and decoding goes on from it once the data are there.
TEST_F(Mp3Stream, NoWaitNeverWaitsInsideAFrame) {
  tools::SMp3Options options;
  options.rate = 32000;
  options.bitrate = 320;  // 1440-byte frames
  const int frames = 32000 * 2;
  std::vector<int16_t> pcm = tools::makeSweep(32000, 2, frames, 200, 8000, 11);
  tools::SMp3Written big;
  ASSERT_TRUE(tools::encodeMp3(pcm.data(), frames, options, &big));
  // Behind an 810-byte tag the first 64 KB read ends 1,366 bytes into a frame.
  static std::vector<uint8_t> bytes;
  bytes = {'I', 'D', '3', 4, 0, 0, 0, 0, 6, 32};
  bytes.resize(810);
  bytes.insert(bytes.end(), big.bytes.begin(), big.bytes.end());
  const std::string p = write("tagged.mp3", bytes);
  auto whole = std::make_unique<CMp3Decoder>();
  ASSERT_TRUE(whole->open(p.c_str(), true));
  const std::vector<int16_t> want = decodeAll(*whole);

  // A reader that serves the file's first read at once and holds the others until they arrive.
  struct SRead {
    bool used;
    int32_t offset, size;
    void* buffer;
  };
  static SRead reads[32];
  static bool arrived;
  static int queuedAnswers;
  arrived = false;
  queuedAnswers = 0;
  static const SAsyncReadFunctions held = {
      [](SFileInfo*, int32_t offset, int32_t size, void* buffer) {
        for (int32_t h = 1; h < 32; h++)
          if (!reads[h].used) {
            reads[h] = {true, offset, size, buffer};
            return h;
          }
        return int32_t(0);
      },
      [](int32_t h) {
        const SRead& r = reads[h];
        if (r.offset > 0 && !arrived && !waitedFor(&queuedAnswers)) return int32_t(kSoundReadQueued);
        arrived = arrived || r.offset > 0;
        memcpy(r.buffer, bytes.data() + r.offset, size_t(r.size));
        return int32_t(kSoundReadDone);
      },
      [](int32_t h) { reads[h].used = false; },
  };
  setAsyncReadFunctions(&held);
  // Only a decode that waits for the held read asks for it until it arrives.

  auto d = std::make_unique<CMp3Decoder>();
  ASSERT_TRUE(d->open(p.c_str(), false));
  std::vector<int16_t> got;
  int16_t out[1152 * 2];
  for (int32_t n; (n = d->readPcm(out, 1152, true)) > 0;) got.insert(got.end(), out, out + n * 2);
  EXPECT_FALSE(arrived) << "the decode waited for the disk";
  EXPECT_GT(got.size(), 0u);
  EXPECT_LT(got.size(), want.size());
  arrived = true;
  for (int tries = 0; tries < 100 && got.size() < want.size(); tries++) {
    int32_t n = d->readPcm(out, 1152, true);
    ASSERT_GE(n, 0);
    got.insert(got.end(), out, out + n * 2);
  }
  EXPECT_EQ(got, want);
  d.reset();
  testutil::StandInReader restored;
}

// A waiting decode (loading, seeking) whose data the reader has not brought in yet reads them itself
// at once, rather than sleeping until the reader's thread comes round; a read that fails there ends
// the stream with the error line.
TEST_F(Mp3Stream, WaitingDecodeReadsWhatHasNotArrived) {
  // A reader that holds every request until it is let through.
  struct SRead {
    bool used;
    int32_t offset, size;
    void* buffer;
  };
  static SRead reads[32];
  static bool arrived;
  static int queuedAnswers;
  static const std::vector<uint8_t>* bytes;
  arrived = false;
  queuedAnswers = 0;
  bytes = &file.bytes;
  static const SAsyncReadFunctions held = {
      [](SFileInfo*, int32_t offset, int32_t size, void* buffer) {
        for (int32_t h = 1; h < 32; h++)
          if (!reads[h].used) {
            reads[h] = {true, offset, size, buffer};
            return h;
          }
        return int32_t(0);
      },
      [](int32_t h) {
        const SRead& r = reads[h];
        if (!arrived && !waitedFor(&queuedAnswers)) return int32_t(kSoundReadQueued);
        arrived = true;
        memcpy(r.buffer, bytes->data() + r.offset, size_t(r.size));
        return int32_t(kSoundReadDone);
      },
      [](int32_t h) { reads[h].used = false; },
  };
  setAsyncReadFunctions(&held);
  // Only a decode that waits asks for the held reads until they are let through.

  auto d = std::make_unique<CMp3Decoder>();
  ASSERT_TRUE(d->open(path.c_str(), true));
  EXPECT_EQ(decodeAll(*d), reference);
  EXPECT_FALSE(arrived) << "the decode slept until the reader came round";

  // The file is gone by the time the data are needed.
  const std::string gone = write("gone.mp3", file.bytes);
  ASSERT_TRUE(d->open(gone.c_str(), false));
  ASSERT_EQ(unlink(gone.c_str()), 0);
  {
    testutil::LogCapture log;
    int16_t out[1152 * 2];
    EXPECT_EQ(d->readPcm(out, 1152, false), -1);
    EXPECT_NE(log.text().find("MP3: **ERROR** Async read of "), std::string::npos) << log.text();
  }
  EXPECT_FALSE(arrived);
  d.reset();
  testutil::StandInReader restored;
}

TEST_F(Mp3Stream, SyncIsFoundAfterAnyLeadingByte) {
  // A one bit just before the sync word, and a byte of ones that looks like the start of one.
  for (uint8_t lead : {0x00, 0x01, 0x7F, 0xFF}) {
    SCOPED_TRACE(int(lead));
    std::vector<uint8_t> bytes = {lead};
    bytes.insert(bytes.end(), file.bytes.begin(), file.bytes.end());
    std::string p = write("lead.mp3", bytes);
    auto d = std::make_unique<CMp3Decoder>();
    ASSERT_TRUE(d->open(p.c_str(), true));
    EXPECT_EQ(decodeAll(*d), reference);
  }
}

TEST_F(Mp3Stream, MissingAndEmptyFiles) {
  auto d = std::make_unique<CMp3Decoder>();
  EXPECT_FALSE(d->open((dir / "none.mp3").c_str(), true));
  std::string empty = dir / "empty.mp3";
  ASSERT_TRUE(tools::writeFile(empty, std::string()));
  EXPECT_FALSE(d->open(empty.c_str(), true));
  ASSERT_TRUE(d->open(empty.c_str(), false));
  int16_t out[1152 * 2];
  EXPECT_EQ(d->readPcm(out, 1152, false), -1);
}

// Damaged data end the stream with an error line, never a crash, and a seek starts it over.
TEST_F(Mp3Stream, DamagedFilesEndTheStream) {
  struct SDamage {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* error;  // expected in the log, or null when the stream may just end
  };
  std::vector<SDamage> cases;
  // Starts inside the stream: the first frame's main data lie before the file.
  size_t second = 0;
  for (size_t i = 4; i + 1 < file.bytes.size(); i++)
    if (file.bytes[i] == 0xFF && (file.bytes[i + 1] & 0xF0) == 0xF0) {
      second = i;
      break;
    }
  ASSERT_GT(second, 0u);
  cases.push_back({"cut at the start", std::vector<uint8_t>(file.bytes.begin() + long(second), file.bytes.end()),
                   "Not enough main data to decode frame "});
  // Ends inside a frame.
  cases.push_back({"cut at the end", std::vector<uint8_t>(file.bytes.begin(), file.bytes.end() - 300), nullptr});
  // Every frame's side information overwritten with ones.
  std::vector<uint8_t> ones = file.bytes;
  for (size_t i = 0; i + 36 < ones.size(); i++)
    if (ones[i] == 0xFF && ones[i + 1] == 0xFB) memset(&ones[i + 4], 0xFF, 32);
  cases.push_back({"side information of ones", ones, "SOUND: **ERROR** "});
  std::vector<uint8_t> noise(20000);
  uint32_t s = 5;
  for (uint8_t& b : noise) b = uint8_t((s = s * 1664525u + 1013904223u) >> 24);
  cases.push_back({"random bytes", noise, nullptr});
  // A header is taken as a frame only when the next one follows it: two of each.
  std::vector<uint8_t> layer2(2000);
  for (size_t at : {size_t(0), size_t(522)}) {  // 160 kbit/s at 44.1 kHz
    const uint8_t header[] = {0xFF, 0xFD, 0x90, 0x00};
    std::copy(header, header + 4, layer2.begin() + long(at));
  }
  cases.push_back({"layer II", layer2, "MPEG Layer 2 - pick_table - can't load tables!  File: "});
  std::vector<uint8_t> freeFormat(2000);
  for (size_t at : {size_t(0), size_t(417)}) {
    const uint8_t header[] = {0xFF, 0xFB, 0x00, 0x00};
    std::copy(header, header + 4, freeFormat.begin() + long(at));
  }
  cases.push_back({"free format", freeFormat, "SOUND: **ERROR** "});

  for (const SDamage& c : cases) {
    SCOPED_TRACE(c.name);
    std::string p = write("damaged.mp3", c.bytes);
    testutil::LogCapture log;
    auto d = std::make_unique<CMp3Decoder>();
    if (!d->open(p.c_str(), false)) continue;
    int16_t out[1152 * 2];
    int32_t n = 0, frames = 0;
    while ((n = d->readPcm(out, 1152, false)) > 0) frames += n;
    EXPECT_LE(n, 0);
    EXPECT_LE(d->decodeFrame(out, false), 0);
    if (c.error) {
      EXPECT_NE(log.text().find(c.error), std::string::npos) << log.text();
    }
    EXPECT_TRUE(d->seek(0));
  }
}

// Layer I and reserved-layer frames are read past and deliver silence of one MPEG-1 frame; a
// reserved layer in joint stereo has no defined bound and ends the stream.
TEST_F(Mp3Stream, OtherLayersGiveSilence) {
  struct SCase {
    const char* name;
    uint8_t header[4];
    size_t frameBytes;
    int32_t result;
    const char* error;
  };
  const SCase cases[] = {
      {"layer I", {0xFF, 0xFF, 0xE0, 0xC0}, 484, 1152, nullptr},            // 448 kbit/s, single channel
      {"reserved layer", {0xFF, 0xF9, 0x10, 0xC0}, 104, 1152, nullptr},     // measured as Layer III
      {"reserved joint", {0xFF, 0xF9, 0x10, 0x50}, 104, -1, "js_bound bad layer/modext (0/1)  File: "},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes;
    for (int frame = 0; frame < 3; frame++) {
      bytes.insert(bytes.end(), c.header, c.header + 4);
      bytes.resize(bytes.size() + c.frameBytes - 4, uint8_t(0x11 * frame));  // allocations of 1 in frame 1
    }
    std::string p = write("layer.mp3", bytes);
    testutil::LogCapture log;
    auto d = std::make_unique<CMp3Decoder>();
    ASSERT_TRUE(d->open(p.c_str(), false));
    int16_t out[1152 * 2];
    for (int frame = 0; frame < 3; frame++) {
      memset(out, 0x55, sizeof out);
      int32_t r = d->decodeFrame(out, false);
      ASSERT_EQ(r, c.result);
      if (r < 0) break;
      for (int i = 0; i < 1152; i++) ASSERT_EQ(out[i], 0) << i;
      EXPECT_EQ(out[1152], 0x5555);  // one channel
    }
    if (c.result > 0) {
      EXPECT_EQ(d->decodeFrame(out, false), -1);
    }
    if (c.error) {
      EXPECT_NE(log.text().find(c.error), std::string::npos) << log.text();
    }
  }
}

}  // namespace
