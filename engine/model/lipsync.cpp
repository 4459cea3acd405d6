/*
 * Holds mouth tracks in a fixed array, found by the base name of their sound without regard to
 * case. getLipSyncData and the package handler both reduce the name, look for an existing track
 * and otherwise load into the first free slot. The slot is claimed only by raising gLipCount after
 * the data has arrived, so a failed load leaves the cache unchanged. Returned pointers go straight
 * into the array, and resetLipSyncCache empties the tracks behind them.
 */
#include "engine/model/lipsync.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/base/dosio.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "engine/base/pod.h"
#include "engine/model/smbread.h"

namespace {

CLipSyncData gLipTracks[kMaxLipSyncTracks];
char gLipNames[kMaxLipSyncTracks][kLipSyncNameSize];
int gLipCount = 0;

// The sound name without folder and extension.
void reduceName(const char* soundName, char* out) {
  char base[kMaxPath];
  splitPath(soundName, nullptr, nullptr, base, nullptr);
  // Names are cut to 47 characters, so two sounds that differ only after that share one track.
  snprintf(out, kLipSyncNameSize, "%.*s", kLipSyncNameSize - 1, base);
}

int findTrack(const char* reduced) {
  for (int i = 0; i < gLipCount; i++)
    if (!strcasecmp(gLipNames[i], reduced)) return i;
  return -1;
}

bool openTrack(CInStreamFile* stream, const char* reduced) {
  char fileName[kLipSyncNameSize + 8];
  snprintf(fileName, sizeof fileName, "%s.lip", reduced);
  return stream->open("sound", fileName, 1) != 0;
}

}  // namespace

void CLipSyncData::allocMemory() {
  delete[] data;
  // Even an empty track gets a byte, because getLipSyncData takes null data to mean that loading
  // failed.
  data = new (std::nothrow) uint8_t[size_t(byteCount > 0 ? byteCount : 1)];
  if (!data) FATAL("CLipSyncData::allocMemory - Out of it");
}

void CLipSyncData::freeMemory() {
  delete[] data;
  data = nullptr;
  byteCount = 0;
}

bool CLipSyncData::loadBinary(CInStream* stream, const char* source) {
  freeMemory();
  int32_t count = 0;
  if (stream->read(&count, 4) != 4) return false;
  // The count must fit in what follows before anything is allocated for it.
  int64_t left = streamBytesLeft(stream);
  // A negative result from streamBytesLeft skips the upper limit; the read below still catches
  // data that ends early.
  if (count < 0 || (left >= 0 && count > left))
    FATAL("CLipSyncData::loadBinary - %s: byte count %d past its data", source, count);
  byteCount = count;
  allocMemory();
  if (count && stream->read(data, count) != count) FATAL("CLipSyncData::loadBinary - %s: data cut short", source);
  return true;
}

void CLipSyncData::load(const char* soundName) {
  freeMemory();
  char reduced[kLipSyncNameSize];
  reduceName(soundName, reduced);
  CInStreamFile stream;
  if (openTrack(&stream, reduced)) loadBinary(&stream, reduced);
}

int CLipSyncData::getMouthValue(float seconds) const {
  if (seconds <= 0) return 0;
  // Thirty values a second, two to a byte: 0.5 seconds gives i = 15, which is the high nibble of
  // byte 7. Times before the start or past the end give a closed mouth, as does a track without
  // data.
  int i = int(seconds * 30.0f);
  if (i / 2 >= byteCount || i < 0) return 0;
  uint8_t b = data[i / 2];
  return i & 1 ? b >> 4 : b & 15;
}

CLipSyncData* getLipSyncData(const char* soundName, bool loadIfMissing) {
  char reduced[kLipSyncNameSize];
  reduceName(soundName, reduced);
  int found = findTrack(reduced);
  if (found >= 0) return &gLipTracks[found];
  if (!loadIfMissing) return nullptr;
  if (gLipCount >= kMaxLipSyncTracks) FATAL("Lip sync cache is full loading %s", reduced);
  CLipSyncData& track = gLipTracks[gLipCount];
  track.freeMemory();
  CInStreamFile stream;
  if (openTrack(&stream, reduced)) track.loadBinary(&stream, reduced);
  // The miss is not remembered, so the next request for this name tries the file again.
  if (!track.data) return nullptr;
  snprintf(gLipNames[gLipCount++], kLipSyncNameSize, "%s", reduced);
  debugPrintf("LIP: Loaded data for '%s'\n", reduced);
  return &track;
}

void resetLipSyncCache() {
  debugPrintf("LIP: Resetting cache\n");
  // Clears every slot, used or not. A track pointer obtained earlier then has a byte count of 0
  // and reports 0 for any time.
  for (int i = 0; i < kMaxLipSyncTracks; i++) {
    gLipTracks[i].freeMemory();
    gLipNames[i][0] = 0;
  }
  gLipCount = 0;
}

void ensureLipSyncLoaded(const char* name, const char* pattern) {
  if (getLipSyncData(name, false) || !gPodManager) return;
  SPodFind find;
  for (bool more = gPodManager->findFirst(pattern, &find); more; more = gPodManager->findNext(&find))
    getLipSyncData(find.info.name, true);
}

void packageHandler__lip(uint32_t, const char* name, CInStream* stream) {
  char reduced[kLipSyncNameSize];
  reduceName(name, reduced);
  // The first track loaded under a name wins; a later chunk of that name is left unread.
  if (findTrack(reduced) >= 0) return;
  if (gLipCount >= kMaxLipSyncTracks) FATAL("Lip sync cache is full loading %s from package", name);
  CLipSyncData& track = gLipTracks[gLipCount];
  if (!track.loadBinary(stream, name) || !track.data) return;
  snprintf(gLipNames[gLipCount++], kLipSyncNameSize, "%s", reduced);
}
