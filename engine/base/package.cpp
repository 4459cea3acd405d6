#include "engine/base/package.h"

#include "engine/base/stub.h"

void addPackageLoadHandler(uint32_t tag, PackageLoadHandler) {
  char name[5] = {char(tag), char(tag >> 8), char(tag >> 16), char(tag >> 24), 0};
  debugPrintf("addPackageLoadHandler %s\n", name);
}

void packageHandlerTexture(uint32_t, const char*, CInStream*) {}
