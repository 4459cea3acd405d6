#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/codec.h"
#include "engine/base/kvstream.h"

namespace {

// An output that takes one byte and then answers "full" once, again and again.
class CTrickleOut : public COutStream {
 public:
  int putChar(int c) override {
    if (refuseNext) {
      refuseNext = false;
      return -1;
    }
    bytes.push_back(uint8_t(c));
    refuseNext = true;
    return 0;
  }
  int write(const void* data, int count) override {
    const auto* p = static_cast<const uint8_t*>(data);
    for (int i = 0; i < count; i++)
      if (putChar(p[i]) < 0) return i;
    return count;
  }
  std::vector<uint8_t> bytes;
  bool refuseNext = false;
};

std::vector<uint8_t> randomBytes(size_t n, uint32_t seed, int range) {
  std::vector<uint8_t> v(n);
  for (auto& b : v) {
    seed = seed * 1664525u + 1013904223u;
    b = uint8_t((seed >> 16) % uint32_t(range));
  }
  return v;
}

// Runs a codec over the whole input into a buffer large enough; 1 on success.
int runWhole(CCodec& codec, const std::vector<uint8_t>& in, std::vector<uint8_t>* out) {
  out->assign(in.size() * 16 + 64, 0);
  int inSize = int(in.size());
  int outSize = int(out->size());
  codec.reset();
  int r = codec.processBufferToBuffer(in.data(), &inSize, out->data(), &outSize, 1);
  out->resize(out->size() - size_t(outSize));
  return r;
}

// Feeds the input one byte at a time, each through a fresh memory input, into an output that
// refuses every other byte; process and finish are called again after every "full".
std::vector<uint8_t> runTrickled(CCodec& codec, const std::vector<uint8_t>& in) {
  CTrickleOut out;
  codec.reset();
  for (uint8_t byte : in) {
    int size = 1;
    int r;
    int guard = 0;
    do {
      r = codec.processFromBuffer(&byte, &size, &out);
      if (r == 0) {
        // processFromBuffer gives 0 for "output full" too; go on only while input remains.
        EXPECT_LT(++guard, 100000);
      }
    } while (size > 0 && guard < 100000);
  }
  // Drain what the last byte left behind.
  for (int guard = 0; guard < 100000; guard++) {
    CInStreamMemory empty(nullptr, 0);
    int r = codec.process(&empty, &out);
    if (r == 1) break;
    EXPECT_EQ(r, 2);
  }
  int r;
  int guard = 0;
  while ((r = codec.finish(&out)) == 2 && ++guard < 100000) {
  }
  EXPECT_EQ(r, 1);
  return out.bytes;
}

TEST(Lzw, AbabGivesTheKnownBytesAndBack) {
  CLZWCompress compress(4096, 8);
  std::vector<uint8_t> packed;
  ASSERT_EQ(runWhole(compress, {'a', 'b', 'a', 'b'}, &packed), 1);
  EXPECT_EQ(packed, (std::vector<uint8_t>{0x86, 0x46, 0x01}));
  CLZWDecompress expand(4096, 8);
  std::vector<uint8_t> back;
  ASSERT_EQ(runWhole(expand, packed, &back), 1);
  EXPECT_EQ(std::string(back.begin(), back.end()), "abab");
}

TEST(Lzw, EmptyInputAndTheSmallestDictionary) {
  CLZWCompress compress(4096, 8);
  std::vector<uint8_t> packed;
  EXPECT_EQ(runWhole(compress, {}, &packed), 1);
  EXPECT_TRUE(packed.empty());
  CLZWDecompress expand(4096, 8);
  EXPECT_EQ(runWhole(expand, {}, &packed), 1);
  EXPECT_TRUE(packed.empty());

  // With room for the single symbols only, every code is a symbol with its bits reversed.
  CLZWCompress bare(256, 8);
  ASSERT_EQ(runWhole(bare, {'h', 'h', 'i'}, &packed), 1);
  EXPECT_EQ(packed, (std::vector<uint8_t>{0x16, 0x16, 0x96}));
}

TEST(Lzw, RandomDataRoundTripsWholeAndTrickled) {
  struct Case {
    int capacity;
    int range;  // symbol values drawn from 0..range-1; small ranges make long matches
    size_t length;
  };
  for (const Case& c : {Case{4096, 256, 20000}, Case{300, 256, 5000}, Case{300, 3, 5000},
                        Case{256, 256, 600}, Case{65536, 4, 30000}, Case{1024, 16, 3000}}) {
    SCOPED_TRACE(testing::Message() << "capacity " << c.capacity << " range " << c.range);
    std::vector<uint8_t> data = randomBytes(c.length, uint32_t(c.capacity + c.range), c.range);
    CLZWCompress compress(c.capacity, 8);
    CLZWDecompress expand(c.capacity, 8);
    std::vector<uint8_t> packed;
    std::vector<uint8_t> back;
    ASSERT_EQ(runWhole(compress, data, &packed), 1);
    ASSERT_EQ(runWhole(expand, packed, &back), 1);
    EXPECT_EQ(back, data);
    if (c.range < 16) {
      EXPECT_LT(packed.size(), data.size() / 2);
    }

    EXPECT_EQ(runTrickled(compress, data), packed);
    EXPECT_EQ(runTrickled(expand, packed), data);
  }
}

TEST(Lzw, NarrowSymbolsRoundTripUpToTheKeptLength) {
  std::vector<uint8_t> data = randomBytes(3000, 7, 4);
  CLZWCompress compress(512, 2);
  CLZWDecompress expand(512, 2);
  std::vector<uint8_t> packed;
  std::vector<uint8_t> back;
  ASSERT_EQ(runWhole(compress, data, &packed), 1);
  ASSERT_EQ(runWhole(expand, packed, &back), 1);
  ASSERT_GE(back.size(), data.size());
  back.resize(data.size());
  EXPECT_EQ(back, data);
}

TEST(Lzw, AStreamThatStopsInsideACodeIsRefused) {
  std::vector<uint8_t> data = randomBytes(2000, 3, 256);
  CLZWCompress compress(4096, 8);
  std::vector<uint8_t> packed;
  ASSERT_EQ(runWhole(compress, data, &packed), 1);

  CLZWDecompress expand(4096, 8);
  std::vector<uint8_t> back;
  std::vector<uint8_t> cut(packed.begin(), packed.begin() + long(packed.size() / 2) + 1);
  cut.back() |= 0x80;  // leaves a partial code that is not padding
  EXPECT_EQ(runWhole(expand, cut, &back), 0);
  std::vector<uint8_t> longer = packed;
  longer.push_back(0xFF);
  EXPECT_EQ(runWhole(expand, longer, &back), 0);
}

TEST(Lzw, DictionaryRefusesCodesItDoesNotHold) {
  CLZWDictionary dictionary;
  dictionary.init(300, 8);
  COutStreamMemory out;
  EXPECT_EQ(dictionary.writeString(256, &out), -1);
  EXPECT_EQ(dictionary.writeString(-3, &out), -1);
  EXPECT_EQ(dictionary.add('b', 'a'), 0);
  EXPECT_EQ(dictionary.writeStringFrom(256, 'c', &out), -1);  // resume off the string
  EXPECT_EQ(dictionary.writeString(256, &out), 'a');
  EXPECT_EQ(out.highWaterMark(), 2);
  EXPECT_EQ(dictionary.add('c', 400), 0);  // a prefix outside the table adds nothing
  EXPECT_EQ(dictionary.count, 257);
}

}  // namespace
