// Errors the sound system survives: a debug-log line "SOUND: **ERROR** " + text.
#pragma once

void soundError(const char* format, ...) __attribute__((format(printf, 1, 2)));
