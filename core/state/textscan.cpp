/*
 * Reads values out of a text by a scanf-like format into typed arguments, and trims white space
 * from a text in place. scanTextList builds a scanner for one call, and run walks the format,
 * moving pos_ through the text and handing most conversions to a scan method. Those methods work
 * on a local position and move pos_ only on success, so a failed conversion stores nothing and
 * ends the run. The text, format and arguments are borrowed from the caller.
 */
#include "core/state/textscan.h"

#include <cerrno>
#include <cstring>
#include <cstdint>
#include <cstdlib>

#include "engine/base/cnumbers.h"
#include "engine/base/fatal.h"

namespace textscan {

bool isWhite(int c) { return c == ' ' || (c >= 9 && c <= 13); }
bool isDigit(int c) { return c >= '0' && c <= '9'; }

class CTextScanner {
 public:
  CTextScanner(const char* text, const char* format, const SScanArg* args, int count)
      : text_(text), format_(format), args_(args), count_(count) {}
  int run();

 private:
  // Hands out the arguments in order; a missing one, a wrong kind, a null pointer or a text buffer
  // with no room for the terminator is fatal. The check runs only when the conversion is reached,
  // so a text that ends early can hide a mismatch.
  const SScanArg* takeArg(SScanArg::Kind kind) {
    if (argIndex_ >= count_) FATAL("scanFormatted - too few arguments for \"%s\"", format_);
    const SScanArg* arg = &args_[argIndex_++];
    if (arg->kind != kind || !arg->pointer || (kind == SScanArg::kText && arg->size < 1))
      FATAL("scanFormatted - argument %d does not fit \"%s\"", argIndex_, format_);
    return arg;
  }
  void skipWhite() {
    while (isWhite(uint8_t(text_[pos_]))) pos_++;
  }
  bool scanInteger(const SScanArg* arg);
  bool scanReal(const SScanArg* arg);
  bool scanSet(const bool* set, const SScanArg* arg);

  const char* text_;
  const char* format_;
  const SScanArg* args_;
  int count_;
  int argIndex_ = 0;
  int pos_ = 0;
  int assigned_ = 0;
  int completed_ = 0;  // conversions done, suppressed ones included
};

bool CTextScanner::scanInteger(const SScanArg* arg) {
  int p = pos_;
  bool negative = false;
  if (text_[p] == '-' || text_[p] == '+') negative = text_[p++] == '-';
  if (!isDigit(uint8_t(text_[p]))) return false;
  int64_t value = 0;
  for (; isDigit(uint8_t(text_[p])); p++) {
    value = value * 10 + (text_[p] - '0');
    // Allows one past INT32_MAX so that -2147483648 can pass; the test after the sign refuses the
    // same digits without a minus. Testing at each digit also keeps the 64-bit value from
    // overflowing.
    if (value > int64_t(INT32_MAX) + 1) return false;  // out of range: the conversion fails
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return false;
  pos_ = p;
  if (arg) *static_cast<int32_t*>(arg->pointer) = int32_t(value);
  return true;
}

bool CTextScanner::scanReal(const SScanArg* arg) {
  int p = pos_;
  if (text_[p] == '-' || text_[p] == '+') p++;
  int digits = 0;
  for (; isDigit(uint8_t(text_[p])); p++) digits++;
  if (text_[p] == '.')
    for (p++; isDigit(uint8_t(text_[p])); p++) digits++;
  if (!digits) return false;
  // An exponent counts only when it has a digit: "1.5e" reads as 1.5 and leaves the "e" in the
  // text.
  if (text_[p] == 'e' || text_[p] == 'E') {
    int e = p + 1;
    if (text_[e] == '-' || text_[e] == '+') e++;
    if (isDigit(uint8_t(text_[e]))) {
      for (; isDigit(uint8_t(text_[e])); e++) {
      }
      p = e;
    }
  }
  char number[64];
  int length = p - pos_;
  // At most 63 characters fit with the terminator; a longer number fails instead of being cut.
  if (length >= int(sizeof number)) return false;
  for (int i = 0; i < length; i++) number[i] = text_[pos_ + i];
  number[length] = 0;
  // Numbers in event and script texts are read in the C locale whatever the process's locale is.
  double value = parseDoubleC(number);
  pos_ = p;
  if (arg) *static_cast<float*>(arg->pointer) = float(value);
  return true;
}

// A null set accepts any run of non-white characters, as %s needs. A run that doesn't fit fails
// whole: a size of 4 takes at most 3 characters.
bool CTextScanner::scanSet(const bool* set, const SScanArg* arg) {
  int p = pos_;
  while (text_[p] && (set ? set[uint8_t(text_[p])] : !isWhite(uint8_t(text_[p])))) p++;
  int length = p - pos_;
  if (!length) return false;
  if (arg) {
    if (length > arg->size - 1) return false;
    char* out = static_cast<char*>(arg->pointer);
    for (int i = 0; i < length; i++) out[i] = text_[pos_ + i];
    out[length] = 0;
  }
  pos_ = p;
  return true;
}

int CTextScanner::run() {
  const char* f = format_;
  // The end of the text before any conversion completed is reported as such.
  const auto ended = [this] { return completed_ ? assigned_ : -1; };
  while (*f) {
    if (isWhite(uint8_t(*f))) {
      f++;
      skipWhite();
      continue;
    }
    if (*f != '%' || f[1] == '%') {
      if (!text_[pos_]) return ended();
      if (text_[pos_] != *f) break;
      pos_++;
      f += *f == '%' ? 2 : 1;
      continue;
    }
    const char* p = f + 1;
    bool suppress = *p == '*';
    if (suppress) p++;
    char conversion = *p;
    if (!conversion) break;
    f = p + 1;
    // %n reads no text, so it is handled before the end-of-text test and isn't counted: "12 ab"
    // with "%d%n" stores 2 and returns 1.
    if (conversion == 'n') {
      if (!suppress) *static_cast<int32_t*>(takeArg(SScanArg::kInt32)->pointer) = pos_;
      continue;
    }
    if (conversion != '[') skipWhite();
    // Suppressed conversions matter here: "5" with "%*d %d" gives 0 and not -1, because the first
    // conversion completed.
    if (!text_[pos_]) return ended();
    bool ok = false;
    switch (conversion) {
      case 'd': ok = scanInteger(suppress ? nullptr : takeArg(SScanArg::kInt32)); break;
      case 'f': case 'g': case 'e': ok = scanReal(suppress ? nullptr : takeArg(SScanArg::kFloat)); break;
      case 's': ok = scanSet(nullptr, suppress ? nullptr : takeArg(SScanArg::kText)); break;
      case '[': {
        bool set[256] = {};
        bool invert = *f == '^';
        if (invert) f++;
        // A closing bracket placed first is a member of the set, not its end. A hyphen makes no
        // range: "%[a-z]" accepts just a, - and z.
        if (*f == ']') set[uint8_t(*f++)] = true;
        while (*f && *f != ']') set[uint8_t(*f++)] = true;
        if (*f) f++;
        if (invert)
          for (bool& b : set) b = !b;
        set[0] = false;
        ok = scanSet(set, suppress ? nullptr : takeArg(SScanArg::kText));
        break;
      }
      // Field widths aren't read, so "%5d" arrives here with 5 as its conversion.
      default: FATAL("scanFormatted - unsupported conversion in \"%s\"", format_);
    }
    if (!ok) break;
    completed_++;
    if (!suppress) assigned_++;
  }
  return assigned_;
}

}  // namespace textscan

// Null text is read as empty, which gives -1 as soon as the format asks for a character or a
// value.
int scanTextList(const char* text, const char* format, const SScanArg* args, int count) {
  textscan::CTextScanner scanner(text ? text : "", format, args, count);
  return scanner.run();
}

void trimWhite(char* text) {
  char* start = text;
  while (*start == ' ' || (*start >= 9 && *start <= 13)) start++;
  size_t length = strlen(start);
  while (length && (start[length - 1] == ' ' || (start[length - 1] >= 9 && start[length - 1] <= 13))) length--;
  // Source and target overlap, so this needs memmove. Text that is all white has length 0 by now
  // and becomes empty.
  memmove(text, start, length);
  text[length] = 0;
}
