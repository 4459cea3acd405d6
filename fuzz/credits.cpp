// The credits text as the roll and the credits level read it: any bytes give at most 1024 lines
// of at most 255 characters, each shown with a known colour.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/menus/credits.h"
#include "engine/base/kvstream.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> copy(data, data + size);
  fuzz::guarded([&] {
    CInStreamMemory in(copy.data(), int(copy.size()));
    char* lines[kMaxCreditLines] = {};
    const int32_t count = readCreditLines(&in, lines);
    if (count < 0 || count > kMaxCreditLines) abort();
    for (int32_t i = 0; i < count; i++) {
      if (!lines[i] || strlen(lines[i]) >= size_t(kCreditLineSize)) abort();
      const uint32_t colour = creditLineColour(lines[i]);
      if (colour != kCreditHeadingColour && colour != kCreditTextColour) abort();
      const char* text = creditLineText(lines[i]);
      if (text < lines[i] || text > lines[i] + strlen(lines[i])) abort();
    }
    freeCreditText(lines, count);
  });
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  fuzz::putSeed(folder, "headings.txt", std::string("/bTITLE\r\nName\r\n\r\n/xPlain\r\n/\r\n/b\r\n"));
  fuzz::putSeed(folder, "long.txt", std::string(300, 'A') + "\n" + std::string(5, '\n'));
}
