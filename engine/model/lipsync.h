// Lip sync: a mouth-opening value (0..15) for every thirtieth of a second of one spoken sound,
// two values a byte, low nibble first; from ".lip" files in "sound" or "_lip" chunks, kept in a
// process-wide cache of 300 tracks until it is reset.
#pragma once

#include <cstdint>

class CInStream;

constexpr int kMaxLipSyncTracks = 300;
constexpr int kLipSyncNameSize = 48;

class CLipSyncData {
 public:
  int32_t byteCount = 0;
  uint8_t* data = nullptr;

  CLipSyncData() = default;
  ~CLipSyncData() { freeMemory(); }
  CLipSyncData(const CLipSyncData&) = delete;
  CLipSyncData& operator=(const CLipSyncData&) = delete;

  void allocMemory();
  void freeMemory();
  void load(const char* soundName);
  // A count that is negative or runs past the data is fatal, naming source. False (the track
  // left empty) when not even the count is there.
  bool loadBinary(CInStream* stream, const char* source = "stream");
  int getMouthValue(float seconds) const;
};

CLipSyncData* getLipSyncData(const char* soundName, bool loadIfMissing);
void resetLipSyncCache();
// Unless the named track is cached, loads every track whose file in the mounted pods matches the
// wildcard pattern ("sound\soldier-*fedon*.lip"): a family of lines is cached at once.
void ensureLipSyncLoaded(const char* name, const char* pattern);
void packageHandler__lip(uint32_t tag, const char* name, CInStream* stream);
