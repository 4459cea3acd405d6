// Numbers in the program's text files (settings, saves, missions, sound references, logs that
// tests read) are written and read in the C locale, whatever locale the process runs under: the
// dialog toolkit sets the process's locale from the environment when it starts, and a locale with
// a decimal comma would otherwise write "1,5" where every reader expects "1.5".
#pragma once

#include <cstdarg>
#include <cstddef>
#include <locale.h>

// The C locale, made once for the whole process.
locale_t cNumbersLocale();

// While one lives, the calling thread formats and reads numbers in the C locale; the thread's
// previous locale comes back when it ends.
class CCNumbers {
 public:
  CCNumbers() : previous_(uselocale(cNumbersLocale())) {}
  ~CCNumbers() { uselocale(previous_); }
  CCNumbers(const CCNumbers&) = delete;
  CCNumbers& operator=(const CCNumbers&) = delete;

 private:
  locale_t previous_;
};

// snprintf, vsnprintf and sscanf in the C locale.
int formatC(char* out, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
int formatCV(char* out, size_t size, const char* format, va_list args) __attribute__((format(printf, 3, 0)));
int scanC(const char* text, const char* format, ...) __attribute__((format(scanf, 2, 3)));

// A number at the start of the text (blanks before it skipped) in the C locale, as sscanf's %f and
// %lf read one; end, when given, receives the first character not taken. False, with *value
// untouched, when there is none or when it is not finite ("nan", "inf", or beyond the type's
// range): no setting can take one.
bool scanFiniteC(const char* text, float* value, const char** end = nullptr);
bool scanFiniteC(const char* text, double* value, const char** end = nullptr);

// strtod in the C locale; end, when given, receives the first character not taken.
double parseDoubleC(const char* text, char** end = nullptr);
