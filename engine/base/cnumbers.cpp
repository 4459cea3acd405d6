/*
 * Wraps the C library's formatting and scanning so that each call runs under the C locale. The
 * variadic versions pass through a CCNumbers guard that switches the calling thread's locale for
 * that call alone, and the finite scans build on scanC.
 */
#include "engine/base/cnumbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

locale_t cNumbersLocale() {
  // A function-local static is initialised once, even when threads race to it.
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return locale;
}

int formatC(char* out, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = formatCV(out, size, format, args);
  va_end(args);
  return n;
}

int formatCV(char* out, size_t size, const char* format, va_list args) {
  CCNumbers numbers;
  return vsnprintf(out, size, format, args);
}

int scanC(const char* text, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n;
  {
    CCNumbers numbers;
    n = vsscanf(text, format, args);
  }
  va_end(args);
  return n;
}

namespace {
// What the scan read, kept only when it is a finite number.
template <typename T>
bool keepFinite(int scanned, T read, int used, const char* text, T* value, const char** end) {
  // %n doesn't add to sscanf's count, so one number read gives exactly 1.
  if (scanned != 1 || !std::isfinite(read)) return false;
  *value = read;
  if (end) *end = text + used;
  return true;
}
}  // namespace

bool scanFiniteC(const char* text, float* value, const char** end) {
  float read = 0.0f;
  int used = 0;
  const int scanned = scanC(text, "%f%n", &read, &used);
  return keepFinite(scanned, read, used, text, value, end);
}
bool scanFiniteC(const char* text, double* value, const char** end) {
  double read = 0.0;
  int used = 0;
  const int scanned = scanC(text, "%lf%n", &read, &used);
  return keepFinite(scanned, read, used, text, value, end);
}

// strtod_l takes the locale as an argument, so no guard is needed.
double parseDoubleC(const char* text, char** end) { return strtod_l(text, end, cNumbersLocale()); }
