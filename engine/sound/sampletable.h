// The sample table: every sample's description, read at start-up from the lists in the sound
// folder and kept sorted by name; and the package handler that caches "smpl" chunks.
#pragma once

#include <cstdint>

struct SampleInfo;
class CInStream;

struct SampleTableEntry {
  char name[64];
  int32_t length;
  int32_t dataOffset;
  float refDist, minDist, maxDist;
  int32_t priority;
  uint16_t rate;
  uint8_t type;
  uint8_t bits;
  uint8_t channels;
  uint8_t cacheKind;
  uint8_t loopFlag;  // 0 one-shot, 1 the whole sample loops
};

// Names compare byte by byte as unsigned bytes after folding A..Z to lower case.
int compareSampleNames(const char* a, const char* b);

void packSampleTableEntry(const SampleInfo* info, SampleTableEntry* entry);
void unpackSampleTableEntry(const SampleTableEntry* entry, SampleInfo* info);

// Reads sound\<fileName> and merges it into the table (a later entry of a name wins).
void loadSampleTable(const char* fileName);
// The same on an open stream; fileName names it in messages.
void loadSampleTableStream(CInStream* stream, const char* fileName);
bool findSampleInfo(SampleInfo* info);
int32_t getSampleTableCount();
const SampleTableEntry* getSampleTableEntry(int32_t index);
void freeSampleTable();

void packageHandler_smpl(uint32_t tag, const char* name, CInStream* stream);
