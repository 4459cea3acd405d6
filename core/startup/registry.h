// Text values kept for the user under key paths, outside the game's own files (the store of
// platform/os/registry.h). Nothing in the game reads them back; the display driver's value that
// start-up would set is left alone, as no system-wide setting is the game's to change.
#pragma once

// Creates the key when missing and sets the value to the text; a failure is ignored.
void writeRegistryString(const char* keyPath, const char* valueName, const char* text);
// Empties the buffer and reads the value into it; 0 on success, a nonzero plat::RegistryResult
// when the key or value is missing or the value does not fit.
int readRegistryString(const char* keyPath, const char* valueName, char* buffer, int bufferSize);
