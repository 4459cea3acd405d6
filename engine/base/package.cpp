/*
 * Loads a package by walking its chunks and passing each to the handler registered for its tag.
 * The handlers must be added before the first load, since a tag without one ends the walk with an
 * error. loadPackage and loadPackageStream share walkPackage and differ in what a failure does:
 * the first stops the program, the second returns false with a message.
 */
#include "engine/base/package.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "engine/render/texture.h"

namespace {

struct SPackageHandler {
  uint32_t tag;
  PackageLoadHandler handler;
};

SPackageHandler gPackageHandlers[kMaxPackageHandlers];
int gPackageHandlerCount = 0;

// Built byte by byte, so neither the machine's byte order nor the alignment of p matters.
uint32_t readLE32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The tag's four letters, most significant byte first.
void tagLetters(uint32_t tag, char out[5]) {
  out[0] = char(tag >> 24);
  out[1] = char(tag >> 16);
  out[2] = char(tag >> 8);
  out[3] = char(tag);
  out[4] = 0;
}

// The earliest registration wins when a tag was added twice.
PackageLoadHandler findHandler(uint32_t tag) {
  for (int i = 0; i < gPackageHandlerCount; i++)
    if (gPackageHandlers[i].tag == tag) return gPackageHandlers[i].handler;
  return nullptr;
}

// Walks the chunks from the stream's position 0 to the end tag. The next head is found from the
// sizes alone, whatever a handler read.
bool walkPackage(CInStream* in, char* error, size_t errorSize) {
  int64_t position = 0;
  for (;;) {
    uint8_t head[kPackageHeadSize];
    if (in->read(head, kPackageHeadSize) != kPackageHeadSize) {
      snprintf(error, errorSize, "I/O error or file is corrupt");
      return false;
    }
    if (readLE32(head) != kPackageMagic) {
      snprintf(error, errorSize, "File is corrupt - magic value mismatch in chunk head");
      return false;
    }
    // A tag is stored low byte first, so the end tag NoMo appears in the file as the bytes oMoN.
    uint32_t tag = readLE32(head + 4);
    int32_t size = int32_t(readLE32(head + 8));
    // Handlers keep names in 64-character arrays: the name is always terminated within them.
    char name[64];
    // The name fills the rest of the head: 12 + 64 = 76 bytes.
    memcpy(name, head + 12, sizeof name);
    name[sizeof name - 1] = 0;
    char letters[5];
    tagLetters(tag, letters);
    debugPrintf("  Package tag '%s' name '%s'\n", letters, name);
    // The end chunk is accepted before its size is looked at and needs no handler.
    if (tag == kPackageEndTag) return true;
    // A negative size would walk backwards or forever.
    if (size < 0) {
      snprintf(error, errorSize, "File is corrupt - negative chunk size at tag '%s', name '%s'", letters,
               name);
      return false;
    }
    PackageLoadHandler handler = findHandler(tag);
    if (!handler) {
      snprintf(error, errorSize, "Unknown tag '%s', name '%s'", letters, name);
      return false;
    }
    handler(tag, name, in);
    // A first chunk of 100 data bytes puts the next head at 176. The sum is 64-bit so that a huge
    // size is caught by the check below.
    position += kPackageHeadSize + int64_t(size);
    if (position > INT32_MAX || !in->seek(int(position), 0)) {
      snprintf(error, errorSize, "I/O error or file is corrupt, at tag '%s', name '%s'", letters, name);
      return false;
    }
  }
}

}  // namespace

void addPackageLoadHandler(uint32_t tag, PackageLoadHandler handler) {
  if (gPackageHandlerCount >= kMaxPackageHandlers) FATAL("addPackageLoadHandler - too many!");
  gPackageHandlers[gPackageHandlerCount++] = {tag, handler};
}

void clearPackageLoadHandlers() { gPackageHandlerCount = 0; }

bool loadPackage(const char* fileName) {
  debugPrintf("Loading package '%s' {\n", fileName);
  CInStreamFile in;
  if (!in.open("package", fileName, 1)) {
    debugPrint("} failed - no such file\n");
    return false;
  }
  char error[256];
  if (!walkPackage(&in, error, sizeof error)) FATAL("Error loading %s: %s", fileName, error);
  in.close();
  debugPrintf("} Loaded package '%s' OK\n", fileName);
  return true;
}

bool loadPackageStream(CInStream* stream, char* errorText) {
  // The text stays empty when the walk succeeds.
  errorText[0] = 0;
  return walkPackage(stream, errorText, 256);
}

void packageHandlerTexture(uint32_t, const char* name, CInStream* stream) { loadPackageTexture(name, stream); }
