// The text scanner of the event language and the script's argument readers: formatted reading
// from a text in memory with the standard rules. Scanning stops at the first conversion or
// literal that fails; a blank in the format matches any run of white space, none included; "%["
// reads a set (or "^" its complement); "%n" stores how many characters were consumed. Numbers
// are plain decimals ("%d": optional sign and digits within int32; "%f": sign, digits, point,
// exponent), never "inf", "nan" or hexadecimal. A text field that would not fit its buffer fails
// its conversion, so callers read into a buffer as large as the text and check the length after.
// Destinations are the typed ones of the stream reader (kvstream.h): int*, float*, char arrays or
// scanText(pointer, size).
#pragma once

#include "engine/base/kvstream.h"

// Cuts the white space (blank, tab, line ends) off both ends of the text, in place.
void trimWhite(char* text);

// The number of values assigned, or -1 when the text ended before the first conversion.
int scanTextList(const char* text, const char* format, const SScanArg* args, int count);

template <class... Args>
int scanFormatted(const char* text, const char* format, Args&&... args) {
  const SScanArg list[sizeof...(Args) + 1] = {scanArg(args)..., SScanArg{}};
  return scanTextList(text, format, list, int(sizeof...(Args)));
}
