// A small store of named text values under key paths, kept for the user in one file of the
// user's settings folder ("registry.txt" in plat::userSettingsFolder). Key paths and value names
// are compared without regard to letter case. Every write rewrites the whole file through a
// temporary file, so a failed write leaves the previous store as it was. A damaged file is
// reported on the debugger channel and read as an empty store.
#pragma once

#include <string>

namespace plat {

// Result codes of a read.
enum RegistryResult : int {
  kRegistryOk = 0,
  kRegistryNotFound = 1,     // no such key or value (or no store)
  kRegistryTooLong = 2,      // the value and its terminating zero do not fit the buffer
  kRegistryBadArgument = 3,  // no key path, or no buffer
};

// Copies the value, zero-terminated, into the buffer. The buffer is emptied first, so it holds
// an empty text whenever the result is not kRegistryOk. A null value name is the empty name.
int readRegistryValue(const char* keyPath, const char* valueName, char* buffer, int bufferSize);
// Creates the key when missing and sets the value; false when the store cannot be written (or
// could not be read for another reason than damage: its values are not thrown away).
bool writeRegistryValue(const char* keyPath, const char* valueName, const char* text);

// The store's file; empty when the user has no settings folder.
std::string registryStorePath();

}  // namespace plat
