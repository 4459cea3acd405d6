/*
 * Refuses all decoding: open and seek fail, readPcm returns -1; open traces once.
 */
#include "engine/sound/mp3stub.h"

#include "engine/base/stub.h"

bool CMp3Decoder::open(const char*, bool) {
  static bool traced = false;
  if (!traced) traceStub("CMp3Decoder::open");
  traced = true;
  return false;
}

int CMp3Decoder::readPcm(void*, int, bool) { return -1; }

bool CMp3Decoder::seek(int32_t) { return false; }
