/*
 * Keeps the descriptions of known samples in one vector of compact records, sorted by name without
 * regard to case. Loading a text table merges its entries into the vector and sorts it again,
 * which the binary search relies on. A lookup takes the name already in a SampleInfo and fills in
 * the rest; the package handler uses it to describe a sample before loading its data into a cache
 * slot. Entry pointers handed out last until the next load or free.
 */
#include "engine/sound/sampletable.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "engine/sound/samplecache.h"
#include "engine/sound/sndlock.h"
#include "engine/sound/sounddevice.h"

namespace {

std::vector<SampleTableEntry> gTable;

// Folds ASCII capitals alone; going through uint8_t keeps bytes above 127 positive, so the order
// doesn't depend on the signedness of char.
int foldByte(char c) {
  int b = uint8_t(c);
  return b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b;
}

}  // namespace

// Sorting and searching share this order. "Ab" against "aC" gives 'b' - 'c' = -1, and a name sorts
// before any longer name it begins.
int compareSampleNames(const char* a, const char* b) {
  for (;; a++, b++) {
    int d = foldByte(*a) - foldByte(*b);
    if (d != 0 || !*a) return d;
  }
}

// Narrows the description to the record's field sizes: the rate must fit in 16 bits, and type,
// bits, channels and cache kind in 8.
void packSampleTableEntry(const SampleInfo* info, SampleTableEntry* entry) {
  memset(entry, 0, sizeof *entry);
  memcpy(entry->name, info->name, sizeof entry->name);
  entry->name[sizeof entry->name - 1] = 0;
  entry->length = info->length;
  entry->dataOffset = info->dataOffset;
  entry->refDist = info->refDist;
  entry->minDist = info->minDist;
  entry->maxDist = info->maxDist;
  entry->priority = info->priority;
  entry->rate = uint16_t(info->rate);
  entry->type = uint8_t(info->type);
  entry->bits = uint8_t(info->bits);
  entry->channels = uint8_t(info->channels);
  entry->cacheKind = uint8_t(info->cacheKind);
  // Entries built by the loader give 0 or 1 here, because their segment end equals length and
  // their loop start is 0 or -1. Unpacking treats any other flag as fatal.
  entry->loopFlag = uint8_t(info->getLoopKind());
}

// Fields that the record lacks, such as data and the later segments, keep their old values, so the
// caller sets the defaults first.
void unpackSampleTableEntry(const SampleTableEntry* entry, SampleInfo* info) {
  memcpy(info->name, entry->name, sizeof entry->name);
  info->length = entry->length;
  info->dataOffset = entry->dataOffset;
  info->refDist = entry->refDist;
  info->minDist = entry->minDist;
  info->maxDist = entry->maxDist;
  info->priority = entry->priority;
  info->rate = entry->rate;
  info->type = entry->type;
  info->bits = entry->bits;
  info->channels = entry->channels;
  info->cacheKind = entry->cacheKind;
  info->segmentCount = 1;
  info->segmentEnd[0] = entry->length;
  if (entry->loopFlag == 0)
    info->loopStart[0] = -1;
  else if (entry->loopFlag == 1)
    info->loopStart[0] = 0;
  else
    FATAL("Bogus loop flag for %s", entry->name);
}

void loadSampleTable(const char* fileName) {
  CInStreamFile stream;
  if (!stream.open("sound", fileName, 0)) {
    soundError("Can't open sample table file '%s'", fileName);
    return;
  }
  loadSampleTableStream(&stream, fileName);
}

void loadSampleTableStream(CInStream* stream, const char* fileName) {
  int version = 0, count = 0;
  if (readFormatted(stream, "%d\n", &version) != 1) FATAL("Sample table %s is corrupt", fileName);
  if (version != 1) {
    soundError("Sample table file '%s' is bad version %d", fileName, version);
    return;
  }
  if (readFormatted(stream, "%d\n", &count) != 1) FATAL("Sample table %s is corrupt", fileName);
  // The table grows as entries arrive, so a count larger than the file meets the corrupt-file
  // error at its first missing line rather than a huge allocation.
  for (int i = 0; i < count; i++) {
    char name[256] = "";
    int type, bits, channels, rate, length, loop, cacheKind, dataOffset, priority;
    float refDist, minDist, maxDist;
    // An entry takes three lines: the quoted name, nine integers and three distances. All are read
    // before any check, so skipping a bad entry leaves the stream at the start of the next one.
    if (readFormatted(stream, "\"%[^\"]\"\n", name) != 1 ||
        readFormatted(stream, "%d , %d , %d , %d , %d , %d , %d , %d, %d\n", &type, &bits, &channels, &rate, &length,
                      &loop, &cacheKind, &dataOffset, &priority) != 9 ||
        readFormatted(stream, "%f , %f , %f\n", &refDist, &minDist, &maxDist) != 3)
      FATAL("Sample table %s is corrupt", fileName);
    if (strlen(name) >= sizeof SampleTableEntry::name) {
      soundError("Sample name '%s' in %s is too long", name, fileName);
      continue;
    }
    // Samples are read into memory by this description before their file's header is seen, and
    // mixed as 8- or 16-bit frames of one or two channels: another shape would be read past its end.
    if ((channels != 1 && channels != 2) || (type == kSampleWavPcm && bits != 8 && bits != 16)) {
      soundError("Sample '%s' in %s has %d bits and %d channels, which can't be played", name, fileName, bits,
                 channels);
      continue;
    }
    SampleInfo info;
    info.setDefaults();
    strcpy(info.name, name);
    info.type = type;
    info.bits = bits;
    info.channels = channels;
    info.rate = rate;
    info.length = length;
    info.cacheKind = cacheKind;
    info.dataOffset = dataOffset;
    info.priority = priority;
    info.refDist = refDist;
    info.minDist = minDist;
    info.maxDist = maxDist;
    info.segmentCount = 1;
    info.segmentEnd[0] = length;
    info.loopStart[0] = loop ? 0 : -1;
    int32_t framesPerPacket;
    info.getPacketSize(&framesPerPacket, nullptr);
    // This warns but still keeps the entry. A VAG length of 100 leaves 100 % 28 = 16 frames over,
    // while PCM has one-frame packets and never triggers it.
    if (framesPerPacket > 0 && length % framesPerPacket != 0)
      soundError("WARNING: Sample '%s' has length %d, which is not a multiple of packet size %d", name, length,
                 framesPerPacket);
    SampleTableEntry entry;
    packSampleTableEntry(&info, &entry);
    // The search is linear because entries appended during this load are not sorted yet. A
    // repeated name replaces the earlier entry, so the last table loaded wins and names stay
    // unique.
    auto same = std::find_if(gTable.begin(), gTable.end(),
                             [&](const SampleTableEntry& e) { return compareSampleNames(e.name, entry.name) == 0; });
    if (same != gTable.end())
      *same = entry;
    else
      gTable.push_back(entry);
  }
  std::sort(gTable.begin(), gTable.end(), [](const SampleTableEntry& a, const SampleTableEntry& b) {
    return compareSampleNames(a.name, b.name) < 0;
  });
  debugPrintf("SOUND: Loaded sample table '%s': %d samples\n", fileName, count);
}

// On success the name also takes the table's spelling; on failure info is left unchanged.
bool findSampleInfo(SampleInfo* info) {
  int32_t lo = 0, hi = int32_t(gTable.size()) - 1;
  while (lo <= hi) {
    int32_t mid = (lo + hi) / 2;
    int c = compareSampleNames(info->name, gTable[mid].name);
    if (c < 0)
      hi = mid - 1;
    else if (c > 0)
      lo = mid + 1;
    else {
      unpackSampleTableEntry(&gTable[mid], info);
      return true;
    }
  }
  return false;
}

int32_t getSampleTableCount() { return int32_t(gTable.size()); }

const SampleTableEntry* getSampleTableEntry(int32_t index) {
  return index >= 0 && index < int32_t(gTable.size()) ? &gTable[index] : nullptr;
}

// Swapping with an empty vector gives the storage back, where clear would keep the capacity.
void freeSampleTable() { std::vector<SampleTableEntry>().swap(gTable); }

// ---------------------------------------------------------------------------------------------
// "smpl" chunks: the chunk data are the sound file as stored; the samples stay cached.

void packageHandler_smpl(uint32_t, const char* name, CInStream* stream) {
  char base[kSampleNameSize];
  if (!sampleBaseName(base, name)) {
    soundError("Sample name is too long: '%s'", name);
    return;
  }
  // The lock is held from the search for a duplicate until the slot is filled, so the sound thread
  // can't see a half-built sample. Every return below has to unlock.
  lockSound();
  for (const SfxSample& s : gSfxSamples)
    if (!s.isEmpty() && compareSampleNames(s.name, base) == 0) {
      // A sample already in the cache is left as it is, whatever this chunk holds.
      unlockSound();
      return;
    }
  SampleInfo info;
  info.setDefaults();
  strcpy(info.name, base);
  if (!findSampleInfo(&info)) {
    soundError("%s in package, but not in sample table", name);
    unlockSound();
    return;
  }
  SfxSample* slot = allocSampleSlot();
  if (!slot) {
    soundError("All sound slots are in use during %s load", base);
    unlockSound();
    return;
  }
  *static_cast<SampleInfo*>(slot) = info;
  slot->streamMode = kStreamResident;
  slot->ownerVoice = -1;
  slot->lastVoicePos = 0;
  slot->filled = 0;
  // All positions stand at the end, as for a stream that has been read completely.
  slot->bufferLength = slot->sourcePos = slot->ringPos = info.length;
  // This refuses both an empty sample and an unknown length of -1. Each later step runs only while
  // ok holds, so the first failure leads straight to the cleanup.
  bool ok = info.length >= 1;
  if (!ok) soundError("Sample has 0 length %s\n", base);
  ok = ok && slot->allocMemory();
  if (ok && (info.dataOffset < 0 || !stream->seek(info.dataOffset, 1))) {
    soundError("Error reading file data for %s", base);
    ok = false;
  }
  ok = ok && slot->readData(stream);
  if (!ok) {
    slot->freeMemory();
    unlockSound();
    return;
  }
  // Set after the data have arrived, replacing the table's cache kind, so a failed load is not
  // marked static.
  slot->cacheKind = kCacheStatic;
  debugPrintf("SOUND: Cached sample %s (%d bytes)\n", base, slot->bufferBytes);
  unlockSound();
}
