#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/base/codec.h"
#include "engine/base/crc32forms.h"
#include "engine/math/random.h"

namespace {

std::vector<uint8_t> randomBytes(size_t n) {
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = uint8_t(randomDraw());
  return v;
}

// Every form the processor offers gives the tables' register for the same bytes: every length
// up to 4,096 (all the fold set-ups and tails), from an odd start and a non-zero register, and a
// few large buffers that run the wide loops many times.
TEST(Crc32Forms, FoldingMatchesTablesOverEveryLength) {
  seedRandom(1234);
  const std::vector<uint8_t> data = randomBytes(4096 + 3);
  std::vector<Crc32Form> forms;
  for (Crc32Form f : {crc32FoldNarrow(), crc32FoldWide()})
    if (f) forms.push_back(f);
  if (forms.empty()) GTEST_SKIP() << "no carry-less multiplication on this processor";

  for (size_t length = 0; length <= 4096; length++) {
    uint32_t start = uint32_t(randomDraw()) << 17 ^ uint32_t(randomDraw());
    const uint8_t* p = data.data() + length % 3;
    uint32_t expected = crc32Tables(start, p, length);
    for (Crc32Form f : forms) ASSERT_EQ(f(start, p, length), expected) << "length " << length;
    uint32_t viaBlock = start;
    crc32AddBlock(&viaBlock, p, int(length));
    ASSERT_EQ(viaBlock, expected) << "length " << length;
  }
  for (size_t length : {size_t(1) << 20, (size_t(1) << 20) + 4097, size_t(3000017)}) {
    const std::vector<uint8_t> big = randomBytes(length);
    uint32_t expected = crc32Tables(0xFFFFFFFFu, big.data(), length);
    for (Crc32Form f : forms) EXPECT_EQ(f(0xFFFFFFFFu, big.data(), length), expected) << "length " << length;
  }
}

}  // namespace
