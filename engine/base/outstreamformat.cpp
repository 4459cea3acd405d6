// The formatted writer: each conversion is taken from the argument list with its own type and
// formatted alone into a bounded buffer.
#include <cstdio>
#include <cstring>
#include <sys/types.h>

#include "engine/base/cnumbers.h"
#include "engine/base/kvstream.h"

namespace {

// Longest text of one conversion, its terminating zero included; longer results are cut to 2047
// characters.
constexpr int kConversionBuffer = 2048;
constexpr int kMaxSpec = 64;

// Each star argument is an int that snprintf expects before the value, width first and then
// precision, so their number decides the shape of the call.
template <class T>
int formatOne(char* out, const char* directive, const int* stars, int starCount, T value) {
  switch (starCount) {
    case 0: return snprintf(out, kConversionBuffer, directive, value);
    case 1: return snprintf(out, kConversionBuffer, directive, stars[0], value);
    default: return snprintf(out, kConversionBuffer, directive, stars[0], stars[1], value);
  }
}

}  // namespace

int writeFormatted(COutStream* stream, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = writeFormattedV(stream, format, args);
  va_end(args);
  return result;
}

// Returns the number of characters the stream accepted, or the stream's own error code as soon as
// it refuses one. Text already written by then stays written.
int writeFormattedV(COutStream* stream, const char* format, va_list args) {
  // Whatever the process's locale, the text is the file's: numbers in the C locale.
  CCNumbers numbers;
  va_list ap;
  // Reading from a copy leaves the caller's args where they were.
  va_copy(ap, args);
  int total = 0;
  const char* f = format;
  while (*f) {
    if (*f != '%') {
      int r = stream->putChar(uint8_t(*f++));
      if (r != 0) {
        va_end(ap);
        return r;
      }
      total++;
      continue;
    }

    // The parts are taken in the fixed order of a conversion: flags, width, precision, length,
    // letter. start stays on the percent sign so that the whole piece can be copied afterwards.
    const char* start = f++;
    int stars[2];
    int starCount = 0;
    while (*f && strchr("-+ #0'", *f)) f++;
    if (*f == '*') {
      // Stars are fetched while parsing because they come before the value in the argument list.
      stars[starCount++] = va_arg(ap, int);
      f++;
    }
    while (*f >= '0' && *f <= '9') f++;
    if (*f == '.') {
      f++;
      if (*f == '*') {
        stars[starCount++] = va_arg(ap, int);
        f++;
      }
      while (*f >= '0' && *f <= '9') f++;
    }
    int longs = 0;
    bool longDouble = false, sizeT = false;
    // The h letters need no note here, since short values arrive as int; they stay in the
    // directive, where snprintf applies them.
    for (; *f && strchr("hlLqjzt", *f); f++) {
      if (*f == 'l') longs++;
      if (*f == 'q' || *f == 'j') longs = 2;
      if (*f == 'L') longDouble = true;
      if (*f == 'z' || *f == 't') sizeT = true;
    }
    char conversion = *f;
    // For "%-5ld" f stands on d, 4 characters after start, which makes 5 with the letter. At the
    // format's end there is no letter to count.
    int specLength = int(f - start) + (conversion ? 1 : 0);
    if (conversion) f++;

    char directive[kMaxSpec];
    char text[kConversionBuffer];
    int n = -1;
    bool literal = !conversion || specLength >= kMaxSpec;
    if (!literal) {
      memcpy(directive, start, size_t(specLength));
      directive[specLength] = 0;
      // Old spellings of the common conversions.
      char* last = &directive[specLength - 1];
      if (*last == 'D') *last = 'd';
      if (*last == 'O') *last = 'o';
      if (*last == 'U') *last = 'u';
      if (*last == 'C') *last = 'c';
      if (*last == 'S') *last = 's';
      // The type given to va_arg must be the one the caller passed, otherwise this value and those
      // after it are misread.
      switch (*last) {
        case '%':
          text[0] = '%';
          n = 1;
          break;
        case 'd': case 'i':
          if (longs >= 2)
            n = formatOne(text, directive, stars, starCount, va_arg(ap, long long));
          else if (longs == 1 || sizeT)
            n = formatOne(text, directive, stars, starCount, va_arg(ap, long));
          else
            n = formatOne(text, directive, stars, starCount, va_arg(ap, int));
          break;
        case 'o': case 'u': case 'x': case 'X':
          if (longs >= 2)
            n = formatOne(text, directive, stars, starCount, va_arg(ap, unsigned long long));
          else if (longs == 1 || sizeT)
            n = formatOne(text, directive, stars, starCount, va_arg(ap, unsigned long));
          else
            n = formatOne(text, directive, stars, starCount, va_arg(ap, unsigned));
          break;
        case 'c':
          n = formatOne(text, directive, stars, starCount, va_arg(ap, int));
          break;
        case 's':
          n = formatOne(text, directive, stars, starCount, va_arg(ap, const char*));
          break;
        case 'p':
          n = formatOne(text, directive, stars, starCount, va_arg(ap, void*));
          break;
        case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A':
          if (longDouble)
            n = formatOne(text, directive, stars, starCount, va_arg(ap, long double));
          else
            n = formatOne(text, directive, stars, starCount, va_arg(ap, double));
          break;
        // Stores the count so far and produces no output.
        case 'n':
          *va_arg(ap, int*) = total;
          continue;
        default:
          literal = true;
          break;
      }
    }
    if (literal) {
      // A conversion the writer does not know, or the format's end, goes out as it stands.
      n = int(f - start);
      memcpy(text, start, size_t(n < kConversionBuffer ? n : kConversionBuffer - 1));
      if (n >= kConversionBuffer) n = kConversionBuffer - 1;
    }
    // A failed snprintf gives a negative number and is treated as empty text.
    if (n < 0) n = 0;
    // snprintf reports the length it wanted: a string of 3000 characters returns 3000 while text
    // holds 2047.
    if (n >= kConversionBuffer) n = kConversionBuffer - 1;  // cut to the buffer
    if (n == 0) continue;
    int r = stream->write(text, n);
    if (r < 0) {
      va_end(ap);
      return r;
    }
    total += r;
  }
  va_end(ap);
  return total;
}
