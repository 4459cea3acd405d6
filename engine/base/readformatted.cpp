// The formatted reader. Its rules differ from the C library's where the text formats rely on
// it: a line feed in the format skips the rest of the input line, a conversion that matches
// nothing does not stop the scan, and the end of the data keeps what was collected.
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/base/cnumbers.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"

namespace {

// Being negative, it also ends the digit and text loops without a test of its own.
constexpr int kWidthDone = -3;  // the conversion's width is used up; nothing was read
// Sizes the text buffer in scanReal, which adds one character for the terminator.
constexpr int kMaxRealText = 99;

bool isWhite(int c) { return c == ' ' || (c >= 9 && c <= 13); }
bool isDigit(int c) { return c >= '0' && c <= '9'; }

// Gives -1 for a digit outside the base, such as '8' in base 8, and for the negative codes of
// fetch, so the digit loop needs no separate end test.
int digitValue(int c, int base) {
  int value;
  if (c >= '0' && c <= '9')
    value = c - '0';
  else if (c >= 'A' && c <= 'F')
    value = c - 'A' + 10;
  else if (c >= 'a' && c <= 'f')
    value = c - 'a' + 10;
  else
    return -1;
  return value < base ? value : -1;
}

// Numbers in data files are read in the C locale whatever the process's locale is.
double textToDouble(const char* text) { return parseDoubleC(text); }

// The state of one scan. run walks the format, and each conversion reads through fetch, hands back
// the character that stopped it through finish, and reports through counted.
class CScanner {
 public:
  CScanner(CInStream* stream, const char* format, const SScanArg* args, int count)
      : stream_(stream), format_(format), args_(args), count_(count) {}

  int run();

 private:
  int fetch() {
    // With width 3 the fourth call stops here without touching the stream, so the next character
    // is left for the next format item. A width of 0 means no limit.
    if (width_ && taken_ >= width_) return kWidthDone;
    int c = stream_->getChar();
    if (c >= 0) {
      taken_++;
      consumed_++;
    }
    return c;
  }
  // Puts back the character that ended a conversion, or notes why there was none.
  void finish(int c) {
    if (c >= 0) {
      // Undoes the counting in fetch, so taken_ is 0 exactly when the conversion matched nothing.
      taken_--;
      consumed_--;
      if (!stream_->ungetChar(c)) status_ = -2;
    } else if (c != kWidthDone) {
      status_ = c == -1 ? -1 : -2;
    }
  }
  bool skipWhite();
  void skipLine();
  const SScanArg* takeArg(SScanArg::Kind kind);
  void scanInteger(char conversion, char sizeLetter, const SScanArg* arg);
  void scanReal(char sizeLetter, const SScanArg* arg);
  void scanText(const bool* set, const SScanArg* arg);
  void scanChars(const SScanArg* arg);
  void counted(const SScanArg* arg) {
    if (taken_ > 0) {
      // Suppressed conversions count as matched but not as assigned; run needs the difference to
      // choose its result at the end of the data.
      matched_++;
      if (arg) assigned_++;
    }
  }

  CInStream* stream_;
  const char* format_;
  const SScanArg* args_;
  int count_;
  int argIndex_ = 0;
  int assigned_ = 0;
  int matched_ = 0;
  // 0 while scanning, -1 at the end of the data, -2 after a stream error. Anything but 0 stops the
  // loop in run.
  int status_ = 0;
  // Characters taken since the scan began, for "%n"; unlike taken_, it is not reset for each
  // conversion.
  int consumed_ = 0;
  int width_ = 0;
  int taken_ = 0;
};

// Reads the stream directly rather than through fetch, so leading white space doesn't use up the
// field width. On false the conversion is skipped and its destination stays untouched.
bool CScanner::skipWhite() {
  for (;;) {
    int c = stream_->getChar();
    if (c < 0) {
      status_ = c == -1 ? -1 : -2;
      return false;
    }
    if (isWhite(c)) {
      consumed_++;
      continue;
    }
    if (!stream_->ungetChar(c)) {
      status_ = -2;
      return false;
    }
    return true;
  }
}

void CScanner::skipLine() {
  for (;;) {
    int c = stream_->getChar();
    if (c < 0) {
      status_ = c == -1 ? -1 : -2;
      return;
    }
    consumed_++;
    if (c == 10) return;
  }
}

const SScanArg* CScanner::takeArg(SScanArg::Kind kind) {
  if (argIndex_ >= count_) FATAL("readFormatted - too few arguments for \"%s\"", format_);
  const SScanArg* arg = &args_[argIndex_++];
  // The pointer has no type, so this check is what keeps a conversion from writing a value of the
  // wrong size. Text needs a size of at least 1 for its terminator.
  if (arg->kind != kind || !arg->pointer || (kind == SScanArg::kText && arg->size < 1))
    FATAL("readFormatted - argument %d does not fit \"%s\"", argIndex_, format_);
  return arg;
}

void CScanner::scanInteger(char conversion, char sizeLetter, const SScanArg* arg) {
  int base = 10;
  bool sign = true;
  switch (conversion) {
    case 'o': case 'O': base = 8; break;
    case 'x': case 'X': base = 16; break;
    case 'u': case 'U': sign = false; break;
    case 'p': case 'P': base = 16; sign = false; break;
    default: break;
  }
  // With "%i" the prefix picks the base: "0x1F" gives 31, "017" gives 15 and "17" gives 17. "%x"
  // merely allows the prefix, and "%p" does not take one.
  bool prefix = conversion == 'x' || conversion == 'X' || conversion == 'i';

  // Unsigned, so that too many digits wrap instead of overflowing a signed value: 4294967297 gives
  // 1.
  uint32_t value = 0;
  bool negative = false;
  int c = fetch();
  if (sign && (c == '-' || c == '+')) {
    negative = c == '-';
    c = fetch();
  }
  if (prefix && c == '0') {
    c = fetch();
    if (c == 'x' || c == 'X') {
      base = 16;
      c = fetch();
    } else if (conversion == 'i') {
      base = 8;
    }
  }
  for (int d; (d = digitValue(c, base)) >= 0; c = fetch()) value = value * uint32_t(base) + uint32_t(d);
  finish(c);
  if (negative) value = 0u - value;
  if (taken_ > 0 && arg) {
    // Only the low 16 bits are kept, so 65535 is stored as -1.
    if (sizeLetter == 'h' || sizeLetter == 'H')
      *static_cast<int16_t*>(arg->pointer) = int16_t(value);
    else
      *static_cast<int32_t*>(arg->pointer) = int32_t(value);
  }
  counted(arg);
}

void CScanner::scanReal(char sizeLetter, const SScanArg* arg) {
  // Keeps the collected text within its buffer even when the format gives no width or a larger
  // one; characters past the limit stay in the stream.
  if (!width_ || width_ > kMaxRealText) width_ = kMaxRealText;
  char text[kMaxRealText + 1];
  int n = 0;
  int c = fetch();
  if (c == '-' || c == '+') {
    text[n++] = char(c);
    c = fetch();
  }
  for (; isDigit(c); c = fetch()) text[n++] = char(c);
  if (c == '.') {
    text[n++] = char(c);
    for (c = fetch(); isDigit(c); c = fetch()) text[n++] = char(c);
  }
  if (c == 'e' || c == 'E') {
    text[n++] = char(c);
    c = fetch();
    if (c == '-' || c == '+') {
      text[n++] = char(c);
      c = fetch();
    }
    for (; isDigit(c); c = fetch()) text[n++] = char(c);
  }
  text[n] = 0;
  finish(c);
  if (taken_ > 0 && arg) {
    double value = textToDouble(text);
    // Must agree with the test in run that asked takeArg for a double or a float.
    if (sizeLetter == 'l' || sizeLetter == 'L')
      *static_cast<double*>(arg->pointer) = value;
    else
      *static_cast<float*>(arg->pointer) = float(value);
  }
  counted(arg);
}

// "%s" (set null: up to white space) and "%[": the field is read whole and stored cut to the
// destination.
void CScanner::scanText(const bool* set, const SScanArg* arg) {
  char* out = arg ? static_cast<char*>(arg->pointer) : nullptr;
  int stored = 0;
  int c = fetch();
  for (; c >= 0 && (set ? set[c] : !isWhite(c)); c = fetch())
    if (out && stored < arg->size - 1) out[stored++] = char(c);
  finish(c);
  // If nothing matched, the destination keeps its old contents. With size 4, "abcdef" is stored as
  // "abc", though all six characters are consumed.
  if (out && taken_ > 0) out[stored] = 0;
  counted(arg);
}

// White space is read like any other character, the width defaults to 1, and no terminator is
// written. Characters beyond the destination's size are read and dropped.
void CScanner::scanChars(const SScanArg* arg) {
  if (!width_) width_ = 1;
  char* out = arg ? static_cast<char*>(arg->pointer) : nullptr;
  int stored = 0;
  int c;
  while ((c = fetch()) >= 0)
    if (out && stored < arg->size) out[stored++] = char(c);
  finish(c);
  counted(arg);
}

int CScanner::run() {
  const char* f = format_;
  while (*f && status_ == 0) {
    char fc = *f;
    // Tested before the general white space case, which would otherwise take the line feed too.
    if (fc == '\n') {
      f++;
      skipLine();
      continue;
    }
    if (isWhite(uint8_t(fc))) {
      f++;
      for (;;) {
        int c = stream_->getChar();
        // Running out of data here is no failure: status_ stays 0, so a following "%n" is still
        // carried out.
        if (c == -1) break;
        if (c < 0) {
          status_ = -2;
          break;
        }
        if (isWhite(c)) {
          consumed_++;
          continue;
        }
        if (!stream_->ungetChar(c)) status_ = -2;
        break;
      }
      continue;
    }
    if (fc != '%' || f[1] == '%') {
      f += fc == '%' ? 2 : 1;
      int c = stream_->getChar();
      if (c < 0) {
        status_ = c == -1 ? -1 : -2;
        break;
      }
      if (c != uint8_t(fc)) {
        if (!stream_->ungetChar(c)) return -1;
        // A literal that doesn't match ends the scan, but what was assigned so far is still
        // returned.
        break;
      }
      consumed_++;
      continue;
    }

    // A conversion: "%", optional "*", width, size letters, the letter.
    const char* p = f + 1;
    bool suppress = *p == '*';
    if (suppress) p++;
    int width = 0;
    // Width stops growing at seven digits, so a long digit run can't overflow it.
    for (; isDigit(*p); p++)
      if (width < 1000000) width = width * 10 + (*p - '0');
    char sizeLetter = 0;
    // The test of *p comes first because strchr would also find the terminator.
    for (; *p && strchr("hHlLNF", *p); p++) sizeLetter = *p;
    char conversion = *p;
    if (!conversion) break;
    f = p + 1;
    width_ = width;
    taken_ = 0;

    switch (conversion) {
      case 'd': case 'D': case 'o': case 'O': case 'x': case 'X': case 'i':
      case 'u': case 'U': case 'p': case 'P': {
        bool shortValue = sizeLetter == 'h' || sizeLetter == 'H';
        // The argument is claimed before any input is read, so a conversion that matches nothing
        // still uses up its own and the later ones stay aligned.
        const SScanArg* arg =
            suppress ? nullptr : takeArg(shortValue ? SScanArg::kInt16 : SScanArg::kInt32);
        if (skipWhite()) scanInteger(conversion, sizeLetter, arg);
        break;
      }
      case 'e': case 'E': case 'f': case 'g': case 'G': {
        bool doubleValue = sizeLetter == 'l' || sizeLetter == 'L';
        const SScanArg* arg =
            suppress ? nullptr : takeArg(doubleValue ? SScanArg::kDouble : SScanArg::kFloat);
        if (skipWhite()) scanReal(sizeLetter, arg);
        break;
      }
      case 's': {
        const SScanArg* arg = suppress ? nullptr : takeArg(SScanArg::kText);
        if (skipWhite()) scanText(nullptr, arg);
        break;
      }
      case '[': {
        bool set[256] = {};
        bool invert = false;
        const char* s = f;
        if (*s == '^') {
          invert = true;
          s++;
        }
        // A "]" right after "[" or "[^" belongs to the set instead of closing it.
        if (*s == ']') set[uint8_t(*s++)] = true;
        while (*s && *s != ']') {
          // "a-z" and "z-a" mean the same range; a "-" just before the closing "]" is an ordinary
          // member.
          if (s[1] == '-' && s[2] && s[2] != ']') {
            uint8_t lo = uint8_t(s[0]), hi = uint8_t(s[2]);
            if (lo > hi) std::swap(lo, hi);
            for (int c = lo; c <= hi; c++) set[c] = true;
            s += 3;
          } else {
            set[uint8_t(*s++)] = true;
          }
        }
        f = *s ? s + 1 : s;
        if (invert)
          for (bool& b : set) b = !b;
        const SScanArg* arg = suppress ? nullptr : takeArg(SScanArg::kText);
        // No white space is skipped first, so a leading blank counts only if the set holds it.
        scanText(set, arg);
        break;
      }
      case 'c': {
        const SScanArg* arg = suppress ? nullptr : takeArg(SScanArg::kText);
        scanChars(arg);
        break;
      }
      case 'n': {
        if (!suppress) *static_cast<int32_t*>(takeArg(SScanArg::kInt32)->pointer) = consumed_;
        break;
      }
      default:
        // Not a conversion: the letter is read again as an ordinary format character.
        f = p;
        break;
    }
  }
  if (status_ == -2) return -1;
  // The end of the data gives -1 only when nothing matched. "%*d %d" on "5" returns 0, since the
  // suppressed number did match.
  if (status_ == -1 && assigned_ == 0 && matched_ == 0) return -1;
  return assigned_;
}

}  // namespace

int readFormattedList(CInStream* stream, const char* format, const SScanArg* args, int count) {
  CScanner scanner(stream, format, args, count);
  return scanner.run();
}
