#include "engine/base/cnumbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

locale_t cNumbersLocale() {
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

bool scanFiniteC(const char* text, float* value) {
  float read = 0.0f;
  if (scanC(text, "%f", &read) != 1 || !std::isfinite(read)) return false;
  *value = read;
  return true;
}

bool scanFiniteC(const char* text, double* value) {
  double read = 0.0;
  if (scanC(text, "%lf", &read) != 1 || !std::isfinite(read)) return false;
  *value = read;
  return true;
}

double parseDoubleC(const char* text, char** end) { return strtod_l(text, end, cNumbersLocale()); }
