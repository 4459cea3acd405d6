// The formatted reader over text from data: the conversions the loaders use, each with its own
// kind of destination. The first input byte picks the format.
#include <cstring>
#include <string>

#include "engine/base/kvstream.h"
#include "fuzzsupport.h"

// Applies one of eight formats, chosen by the first byte modulo 8, to the remaining text. The same
// format repeats for up to eight rounds, or until the text runs out, so later rounds start
// wherever the previous one stopped. The destinations are shared between rounds and their values
// are not checked.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  fuzz::guarded([&] {
    CInStreamMemory in(text.data(), int(text.size()));
    int a = 0, b = 0, c = 0, d = 0, e = 0;
    unsigned u = 0;
    int16_t h = 0;
    uint16_t hu = 0;
    float f1 = 0, f2 = 0, f3 = 0, f4 = 0;
    double lf = 0;
    char word[16], line[256], small[4], chars[8];
    for (int round = 0; round < 8 && !in.isEof(); round++) {
      switch (data[0] % 8) {
        case 0:
          readFormatted(&in, "%d,%d, %d,%d, %d, %f,%f, %f,%f\n", &a, &b, &c, &d, &e, &f1, &f2, &f3, &f4);
          break;
        case 1: readFormatted(&in, "%hd %hu %u %x %lf %lg", &h, &hu, &u, &a, &lf, &lf); break;
        case 2: readFormatted(&in, "%[^,],%d\n", line, &a); break;
        case 3: readFormatted(&in, "\"%[^\"]\" %s %3c", line, word, chars); break;
        // By scanf rules a ] right after the opening bracket belongs to the set and a final - is
        // literal, so the first set is ], a and -.
        case 4: readFormatted(&in, "%[]a-]%*[ ]%[c-a]%[^0-9]", small, word, line); break;
        // %n stores a count and takes no input; %i accepts the seed's 0x1F as 31, and %o its 017
        // as 15.
        case 5: readFormatted(&in, "abc %d%n %4f %i %o", &a, &b, &f1, &c, &u); break;
        // scanText gives the destination an explicit size of 2, and %*d takes no argument.
        case 6: readFormatted(&in, "%s %*d %s%%%d", scanText(small, 2), word, &a); break;
        default: readFormatted(&in, "%[^\n]\n%f,%f,%f\n", line, &f1, &f2, &f3); break;
      }
    }
  });
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  const char* seeds[] = {"\x00" "1,2, 3,4, 5, 0.5,0.25, 1,1\n-7,8, 9,10, -11, 1e3,2, 3,4\n",
                         "\x01" "-12 65535 4000000000 ff 3.5 -2e-3\n",
                         "\x02" "name,12\nother,-3\n",
                         "\x03" "\"font name\" word abc\n",
                         "\x04" "a-]] cab x99",
                         "\x05" "abc 17 1.25 0x1F 017",
                         "\x06" "ab 5 word%9",
                         "\x07" "a line\n1,2,3\n"};
  int i = 0;
  for (const char* s : seeds) {
    // Measuring starts after the selector, since the first seed's selector is zero and strlen
    // would stop there.
    size_t n = 1 + strlen(s + 1);
    fuzz::putSeed(folder, "seed" + std::to_string(i++), s, n);
  }
}
