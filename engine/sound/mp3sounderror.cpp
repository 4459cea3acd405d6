/*
 * Formats sound errors into the debug log, cutting text beyond 1,023 characters.
 */
#include "engine/sound/mp3sounderror.h"

#include <cstdarg>
#include <cstdio>

#include "engine/base/fatal.h"

void soundError(const char* format, ...) {
  char text[1024];
  va_list ap;
  va_start(ap, format);
  vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  debugPrintf("SOUND: **ERROR** %s\n", text);
}
