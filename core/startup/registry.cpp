/*
 * Hands registry reads and writes straight to the platform layer and returns its read result
 * unchanged.
 */
#include "core/startup/registry.h"

#include "platform/os/registry.h"

void writeRegistryString(const char* keyPath, const char* valueName, const char* text) {
  plat::writeRegistryValue(keyPath, valueName, text);
}

int readRegistryString(const char* keyPath, const char* valueName, char* buffer, int bufferSize) {
  return plat::readRegistryValue(keyPath, valueName, buffer, bufferSize);
}
