// Package files: chunks handed to handlers registered by four-letter tag.
#pragma once

#include <cstdint>

class CInStream;

using PackageLoadHandler = void (*)(uint32_t tag, const char* name, CInStream* stream);

// A four-letter code as the 32-bit word a package stores.
constexpr uint32_t fourCC(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
         uint32_t(uint8_t(s[3])) << 24;
}

void addPackageLoadHandler(uint32_t tag, PackageLoadHandler handler);
void packageHandlerTexture(uint32_t tag, const char* name, CInStream* stream);
