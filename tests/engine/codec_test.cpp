/*
 * Checks the byte coding layer from the bottom up: the running CRC-32, the bit buffer that packs
 * low bits first, the codecs built as byte filters, and the input pipe that reads a source through
 * a codec. Most inputs come from someBytes, which repeats exactly for a given seed, and
 * whole-buffer conversions go through runCodec, which resets the codec first so that one object
 * can serve several runs. Much of the checking concerns what happens when input runs out or output
 * fills, since a caller must be able to go on from there without losing or repeating a bit.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/base/codec.h"
#include "engine/base/kvstream.h"
#include "testutil.h"
#include "tools/lib/files.h"

namespace {

// The caller gives the starting value and gets the running value back as it stands, with no
// closing step, so a result can be passed on as the start of the next block.
uint32_t crcOf(const void* data, int length, uint32_t start) {
  uint32_t crc = start;
  crc32AddBlock(&crc, data, length);
  return crc;
}

std::vector<uint8_t> someBytes(int n, uint32_t seed) {
  std::vector<uint8_t> v = std::vector<uint8_t>(size_t(n));
  for (auto& b : v) {
    // A linear congruential step that wraps at 32 bits. The top byte is used because the low bits
    // of such a generator repeat after short periods.
    seed = seed * 1664525u + 1013904223u;
    b = uint8_t(seed >> 24);
  }
  return v;
}

// Runs a codec over a whole buffer into a large one and returns what came out.
std::string runCodec(CCodec& codec, const std::string& input) {
  // Twice the input plus 16 leaves room for armored text, which grows by a third. The call changes
  // both sizes to what is left, so the output length is the buffer size less the remaining room.
  std::vector<char> out(input.size() * 2 + 16);
  int inSize = int(input.size());
  int outSize = int(out.size());
  codec.reset();
  EXPECT_EQ(codec.processBufferToBuffer(input.data(), &inSize, out.data(), &outSize, 1), 1);
  EXPECT_EQ(inSize, 0);
  return std::string(out.data(), out.size() - size_t(outSize));
}

TEST(Crc32, CheckValues) {
  const char* digits = "123456789";
  EXPECT_EQ(crcOf(digits, 9, 0), 0x89A1897Fu);
  EXPECT_EQ(crcOf(digits, 9, 0xFFFFFFFF), 0x0376E6E7u);

  uint32_t crc;
  crc32Reset(&crc);
  crc32AddString(&crc, digits);  // the terminating zero enters too
  // Ten bytes, not nine, and a start of 0, which is the value crc32Reset must have set.
  EXPECT_EQ(crc, crcOf(digits, 10, 0));
  EXPECT_EQ(crcOf("abc", 3, 0), 0x2C17398Cu);
}

TEST(Crc32, BlocksMatchTheByteStepAtEveryLengthAndAlignment) {
  std::vector<uint8_t> data = someBytes(96, 7);
  // Eight starting offsets and lengths up to 80 exercise any handling of several bytes at a time,
  // with its unaligned head and leftover tail. The furthest byte used is 7 + 80 = 87, within the
  // 96.
  for (int start = 0; start < 8; start++)
    for (int length = 0; length <= 80; length++) {
      uint32_t bytewise = 0xFFFFFFFF;
      for (int i = 0; i < length; i++) crc32AddByte(&bytewise, data[size_t(start + i)]);
      ASSERT_EQ(crcOf(data.data() + start, length, 0xFFFFFFFF), bytewise) << start << " " << length;
    }
  uint32_t crc = 5;
  // A negative length adds nothing and leaves the value as it was.
  crc32AddBlock(&crc, data.data(), -3);
  EXPECT_EQ(crc, 5u);
}

TEST(Crc32, NoCaseAndNumbers) {
  uint32_t upper = 0, lower = 0;
  crc32AddStringNoCase(&lower, "abc\xE9");
  crc32AddString(&upper, "ABC\xE9");  // bytes above 127 enter unchanged
  EXPECT_EQ(lower, upper);

  int32_t i = 0x01020304;
  float f = 1.5f;
  double d = -2.25;
  uint32_t a = 0, b = 0;
  crc32AddInt(&a, i);
  crc32AddFloat(&a, f);
  crc32AddDouble(&a, d);
  // Numbers enter as their little-endian bytes: 0x01020304 as 4, 3, 2, 1, then 1.5f (0x3FC00000),
  // then -2.25 (0xC002000000000000).
  const uint8_t bytes[] = {4, 3, 2, 1, 0, 0, 0xC0, 0x3F, 0, 0, 0, 0, 0, 0, 2, 0xC0};
  crc32AddBlock(&b, bytes, sizeof bytes);
  EXPECT_EQ(a, b);
}

TEST(Crc32, StreamsAndFiles) {
  char data[] = "xyz";
  struct Case {
    int count;
    int result;
    // Bytes that enter the checksum even when the call fails: asking for 5 of 3 returns 0 but has
    // added all three. A count of -1 reads to the end.
    int added;
  } cases[] = {{0, 1, 0}, {2, 1, 2}, {5, 0, 3}, {-1, 1, 3}};
  for (const Case& c : cases) {
    CInStreamMemory in(data, 3);
    uint32_t crc = 0;
    EXPECT_EQ(crc32AddStream(&crc, &in, c.count), c.result) << c.count;
    EXPECT_EQ(crc, crcOf(data, c.added, 0)) << c.count;
  }

  testutil::TempFolder dir;
  std::vector<uint8_t> bytes = someBytes(10000, 3);
  ASSERT_TRUE(tools::writeFile(dir / "blob.bin", bytes.data(), bytes.size()));
  uint32_t crc = 0xFFFFFFFF;
  EXPECT_EQ(crc32AddFile(&crc, dir.path().c_str(), "blob.bin"), 1);
  EXPECT_EQ(crc, crcOf(bytes.data(), int(bytes.size()), 0xFFFFFFFF));
  EXPECT_EQ(crc32AddFile(&crc, dir.path().c_str(), "missing.bin"), 0);

  FILE* f = fopen((dir / "blob.bin").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  crc = 0;
  EXPECT_EQ(crc32AddRuntimeFile(&crc, f, 100), 1);
  EXPECT_EQ(crc, crcOf(bytes.data(), 100, 0));
  // Neither the value nor the file position is reset between the calls, so the first 100 bytes
  // followed by the rest give the checksum of the whole file.
  EXPECT_EQ(crc32AddRuntimeFile(&crc, f, -1), 1);
  EXPECT_EQ(crc, crcOf(bytes.data(), int(bytes.size()), 0));
  fclose(f);
}

TEST(BitBuffer, ReadsKeepWhatTheyCouldNotFinish) {
  char one[] = {0x61};
  CInStreamMemory in(one, 1);
  SBitBuffer b;
  // 0x61 is 01100001 in binary. The low six bits, 100001, come out as 33, and the upper two, 01,
  // stay in the buffer.
  EXPECT_EQ(b.readBits(6, &in), 33);
  EXPECT_EQ(b.count, 2);
  EXPECT_EQ(b.bits, 1u);
  // Two bits are left and the input is at its end, so the read fails and must not consume them.
  EXPECT_EQ(b.readBits(6, &in), -1);
  EXPECT_EQ(b.count, 2);
  EXPECT_EQ(b.bits, 1u);

  // A 20-bit read that runs out after one whole byte keeps the old bits and that byte in order.
  char two[] = {char(0xAB)};
  CInStreamMemory more(two, 1);
  EXPECT_EQ(b.readBits(20, &more), -1);
  EXPECT_EQ(b.count, 10);
  // The new byte goes above the two old bits, giving 2 + 8 = 10 bits.
  EXPECT_EQ(b.bits, 1u | 0xABu << 2);

  // Unread bits go in at the low end, below the ten already held, because that is where the next
  // read takes from.
  b.unreadBits(3, 5);
  EXPECT_EQ(b.count, 13);
  int n;
  EXPECT_EQ(b.take(&n), ((1u | 0xABu << 2) << 3) | 5);
  EXPECT_EQ(n, 13);
  EXPECT_EQ(b.count, 0);
}

TEST(BitBuffer, WritesWholeBytesAndFlushesTheRest) {
  // Four 6-bit values fill three bytes exactly and leave flush nothing to write; three make 18
  // bits, so flush writes the last two as 0x03 with zeros above.
  for (int values : {4, 3}) {
    uint8_t out[8] = {};
    COutStreamMemory stream(out, sizeof out);
    SBitBuffer b;
    for (int i = 0; i < values; i++) EXPECT_EQ(b.writeBits(6, 0x3F, &stream), 0);
    EXPECT_EQ(b.flush(&stream), 0);
    EXPECT_EQ(stream.tell(), 3) << values;
    EXPECT_EQ(out[2], values == 4 ? 0xFF : 0x03) << values;
    EXPECT_EQ(b.count, 0);
  }

  // A full output: the bits are held when they fit beside the others (-2), refused when not (-1).
  uint8_t tiny[1];
  COutStreamMemory stream(tiny, 1);
  SBitBuffer b;
  // The low byte 0xEF is written and fills the output; 0xBE stays in the buffer.
  EXPECT_EQ(b.writeBits(16, 0xBEEF, &stream), -2);
  EXPECT_EQ(tiny[0], 0xEF);
  EXPECT_EQ(b.count, 8);
  // The 8 bits held and 24 new ones are too many to hold together, so none of the new ones enter
  // and the count stays at 8.
  EXPECT_EQ(b.writeBits(24, 0x123456, &stream), -1);
  EXPECT_EQ(b.count, 8);
  EXPECT_EQ(b.writeBits(4, 0x5, &stream), -2);
  EXPECT_EQ(b.count, 12);
  // The four bits of 0x5 sit above the held 0xBE.
  EXPECT_EQ(b.bits, 0x5BEu);
}

TEST(Codec, PlainCopyAndTheBufferWrappers) {
  CCodec copy;
  EXPECT_EQ(runCodec(copy, "hello"), "hello");

  // Output too small: 0, and no room left.
  char in[] = "0123456789";
  CInStreamMemory source(in, 10);
  char out[4];
  int size = sizeof out;
  EXPECT_EQ(copy.processToBuffer(&source, out, &size, 1), 0);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(std::string(out, 4), "0123");
  EXPECT_EQ(source.tell(), 4);  // the refused byte went back to the input

  int left = 6;
  // A plain copy holds nothing back, so finishing writes nothing and all 6 bytes of room remain.
  EXPECT_EQ(copy.finishToBuffer(out, &left), 1);
  EXPECT_EQ(left, 6);
}

TEST(Codec, ProcessFile) {
  testutil::TempFolder dir;
  ASSERT_TRUE(tools::writeFile(dir / "in.txt", std::string("abc")));
  CAsciiArmor armor;
  EXPECT_EQ(armor.processFile((dir / "in.txt").c_str(), (dir / "out.txt").c_str()), 1);
  EXPECT_EQ(testutil::readText(dir / "out.txt"), "U4qK");
  EXPECT_EQ(armor.processFile((dir / "none.txt").c_str(), (dir / "out2.txt").c_str()), 0);
}

TEST(Armor, LengthsAndTheAlphabet) {
  const int lengths[][2] = {{0, 0}, {1, 2}, {2, 3}, {3, 4}, {4, 6}};
  // Each character carries 6 bits, so n bytes need 8n / 6 characters, rounded up: 4 bytes are 32
  // bits and take 6.
  for (auto& l : lengths) EXPECT_EQ(armoredLength(l[0]), l[1]);
  for (int v = 0; v < 64; v++) EXPECT_EQ(unarmorValue(kArmorAlphabet[v]), v);
  EXPECT_EQ(unarmorValue('I'), unarmorValue('1'));
  EXPECT_EQ(unarmorValue('l'), unarmorValue('1'));
  EXPECT_EQ(unarmorValue('O'), unarmorValue('0'));
  for (int c : {int(' '), int('\n'), int('-'), int('~'), 0, 200}) EXPECT_EQ(unarmorValue(c), -1) << c;
}

TEST(Armor, RoundTrips) {
  CAsciiArmor armor;
  CAsciiUnarmor unarmor;
  EXPECT_EQ(runCodec(armor, "abc"), "U4qK");
  EXPECT_EQ(runCodec(unarmor, "U4qK"), "abc");
  EXPECT_EQ(runCodec(unarmor, " U4\r\n q K\n"), "abc");
  // Lengths 0 to 39 cover each remainder modulo 3, and so texts whose last character is only
  // partly filled.
  for (int n = 0; n < 40; n++) {
    std::vector<uint8_t> bytes = someBytes(n, uint32_t(n) + 11);
    std::string raw(bytes.begin(), bytes.end());
    std::string text = runCodec(armor, raw);
    EXPECT_EQ(int(text.size()), armoredLength(n));
    EXPECT_EQ(runCodec(unarmor, text), raw) << n;
  }
}

TEST(Cipher, RoundTripAndKeys) {
  std::vector<uint8_t> plain = someBytes(100, 42);
  auto run = [](int mode, uint32_t key, std::vector<uint8_t> v) {
    // Each run needs a new cipher, since its state moves on with the bytes processed and
    // deciphering must start from the same point as enciphering.
    CCheesyCipher c(mode, key);
    for (auto& b : v) b = uint8_t(c.processByte(b));
    return v;
  };
  std::vector<uint8_t> hidden = run(CCheesyCipher::kEncipher, 1234, plain);
  EXPECT_NE(hidden, plain);
  EXPECT_EQ(run(CCheesyCipher::kDecipher, 1234, hidden), plain);
  EXPECT_NE(run(CCheesyCipher::kDecipher, 1235, hidden), plain);
  EXPECT_NE(run(CCheesyCipher::kEncipher, 1235, plain), hidden);

  // A run of one repeated byte does not come out as one repeated byte.
  std::vector<uint8_t> zeros = run(CCheesyCipher::kEncipher, 1234, std::vector<uint8_t>(64, 0));
  EXPECT_GT(std::set<uint8_t>(zeros.begin(), zeros.end()).size(), 32u);
}

TEST(Cipher, ResumesInStepWhenTheOutputFills) {
  std::vector<uint8_t> plain = someBytes(50, 9);
  CCheesyCipher whole(CCheesyCipher::kEncipher, 77);
  std::string oneShot = runCodec(whole, std::string(plain.begin(), plain.end()));

  CCheesyCipher pieces(CCheesyCipher::kEncipher, 77);
  CInStreamMemory in(plain.data(), int(plain.size()));
  std::string joined;
  // Each pass has room for 7 bytes, so 50 bytes take seven full passes and one of a single byte. A
  // result of 2 means the output filled and 1 means the input is done. A byte that did not fit
  // must not advance the cipher, or all later bytes would differ from the one-shot result.
  for (;;) {
    char out[7];
    COutStreamMemory stream(out, sizeof out);
    int r = pieces.process(&in, &stream);
    joined.append(out, size_t(stream.tell()));
    if (r == 1) break;
    ASSERT_EQ(r, 2);
  }
  EXPECT_EQ(joined, oneShot);
}

TEST(CipherDeath, InvalidMode) {
  // The constructor accepts the bad mode; the check fires when the first byte is processed.
  CCheesyCipher c(2, 0);
  EXPECT_DEATH(c.processByte(1), "Invalid mode.");
}

TEST(Pipe, ReadsThroughACodec) {
  std::vector<uint8_t> bytes = someBytes(1000, 5);
  std::string raw(bytes.begin(), bytes.end());
  CCheesyCipher reference(CCheesyCipher::kEncipher, 99);
  std::string expected = runCodec(reference, raw);

  // A buffer smaller than one refill's output, and reads that straddle refills.
  CInStreamPipe pipe(new CCheesyCipher(CCheesyCipher::kEncipher, 99), new CInStreamMemory(bytes.data(), int(bytes.size())), 1, 7);
  EXPECT_EQ(pipe.isOpen(), 1);
  std::string got;
  int c = pipe.getChar();
  got += char(c);
  EXPECT_EQ(pipe.ungetChar(c), 1);
  EXPECT_EQ(pipe.peekChar(), c);
  // The first byte was put back and peeking did not consume it, so the loop below reads it again
  // and must start from an empty string.
  got.clear();
  char chunk[13];
  // Reads of 13 bytes each need more than one 7-byte buffer; the last one returns 12, as 1000 = 76
  // * 13 + 12.
  for (int n; (n = pipe.read(chunk, sizeof chunk)) > 0;) got.append(chunk, size_t(n));
  EXPECT_EQ(got, expected);
  EXPECT_EQ(pipe.getChar(), -1);
  EXPECT_EQ(pipe.isEof(), 1);
  pipe.close();
  // A closed pipe answers differently from one at its end: -2 instead of -1 here, and -1 instead
  // of 1 from isEof.
  EXPECT_EQ(pipe.getChar(), -2);
  EXPECT_EQ(pipe.isEof(), -1);
}

TEST(PipeDeath, EmptySourceEndsAndCannotTell) {
  CCodec copy;
  CInStreamMemory empty;
  // The third argument is 0 because the codec and the source live on the stack; the test above
  // passes 1 with objects made by new, which it hands over to the pipe.
  CInStreamPipe pipe(&copy, &empty, 0, 16);
  EXPECT_EQ(pipe.getChar(), -1);
  EXPECT_EQ(pipe.isEof(), 1);
  // A death test runs its statement in a separate process, so the pipe is still usable for the
  // seek check after this one.
  EXPECT_DEATH(pipe.tell(), "CInStreamPipe::tell - not allowed");
  EXPECT_DEATH(pipe.seek(0, 0), "CInStreamPipe::seek - not allowed");
}

}  // namespace
