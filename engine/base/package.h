// Package files: a level's resources as one file of tagged chunks, each handed to the handler
// registered for its four-letter tag.
#pragma once

#include <cstdint>

class CInStream;

// Called with the stream at the chunk's first data byte; it may read any part of the chunk.
using PackageLoadHandler = void (*)(uint32_t tag, const char* name, CInStream* stream);

// A four-letter code as a package stores it: the first letter in the most significant byte.
constexpr uint32_t fourCC(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
         uint32_t(uint8_t(s[3]));
}

constexpr uint32_t kPackageMagic = 0x596F6461;
constexpr uint32_t kPackageEndTag = fourCC("NoMo");
constexpr int kPackageHeadSize = 76;
constexpr int kMaxPackageHandlers = 16;

void addPackageLoadHandler(uint32_t tag, PackageLoadHandler handler);
// Start-up fills the table once; tests start from an empty one.
void clearPackageLoadHandlers();
// Loads package\<fileName> (a pod's copy before the disk's). False when there is no such file;
// any other failure is fatal.
bool loadPackage(const char* fileName);
// The same walk over an open stream that begins with the package; errorText (256 characters)
// receives the message of a failure instead of a fatal error.
bool loadPackageStream(CInStream* stream, char* errorText);

void packageHandlerTexture(uint32_t tag, const char* name, CInStream* stream);
