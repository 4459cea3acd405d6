// The sample cache: 256 slots holding sample descriptions and their storage (a heap block for
// software mixing or a sample on the output device), loaded by name and ejected by age.
// Thread-safety: the sound thread runs pollSampleStreams and the slot, stream and voice calls it reaches
// under the sound lock; the calls by name are the game thread's and take the lock themselves.
#pragma once

#include <cstdint>

#include "engine/sound/sampleinfo.h"

class CInStream;
class CInStreamFile;
class COutStream;
class CMp3Decoder;
struct SFileInfo;

// streamMode
enum : int32_t { kStreamResident = 0, kStreamInitialFill = 1, kStreamContinuous = 2 };
// Load methods.
enum : int32_t { kLoadWhole = 0, kLoadForVoice = 1, kLoadStatic = 2 };
// lockState
enum : int32_t { kSampleUnlocked = 0, kSampleUnlocking = 1, kSampleLocked = 2 };

constexpr int kNumSampleSlots = 256;
constexpr int32_t kMaxDeviceSampleBytes = 1048576;
constexpr float kStreamBufferSeconds = 4.0f;

struct SfxSample : SampleInfo {
  int32_t referenceCount;
  int32_t deviceSample;
  int32_t streamMode;
  int32_t lastVoicePos;
  int32_t filled;
  int32_t ownerVoice;
  int32_t bufferLength;
  int32_t bufferBytes;
  int32_t sourcePos;
  int32_t ringPos;
  CMp3Decoder* decoder;
  int32_t lockState;
  int32_t lockStart, lockCount;
  int32_t lastUse;

  // An empty slot.
  void clear();
  bool isEmpty() const { return name[0] == 0; }
  bool allocMemory();
  void freeMemory();
  uint8_t* lock(int32_t start, int32_t count);
  void beginUnlock();
  void pollUnlock();
  // Ends a lock now, waiting out a device unlock.
  void finishUnlock();
  bool readData(CInStream* stream);

  // Streaming.
  void seek(int32_t position, int32_t ringPosition);
  void advanceStream(int32_t count);
  int32_t pollStream();
};

extern SfxSample gSfxSamples[kNumSampleSlots];

SfxSample* loadSample(const char* name, int method, int voice);
bool preloadSample(const char* name, int method);
bool getSampleInfo(SampleInfo* info);
uint8_t* lockSample(const char* name, int32_t start, int32_t count);
void unlockSample(const char* name);
void resetSampleCache();
void flushSamples(const char* pattern, bool killVoices);
void stopSfxMatching(const char* pattern);
void setSampleCacheSize(int32_t lowBytes, int32_t budgetBytes);
void getSampleCacheStats(int32_t* activeCount, int32_t* activeBytes, int32_t* idleCount, int32_t* idleBytes,
                         int32_t* freeSlots, int32_t* freeBytes);
void reportSampleCache(COutStream* stream);

SfxSample* allocSampleSlot();
bool makeRoomInCache(int32_t bytes);
int32_t allocateHwSample(const SampleInfo* info);
bool openSampleFile(SfxSample* sample, CInStreamFile* stream);
bool findSampleFile(const SfxSample* sample, SFileInfo* fileInfo);
void killSfxOfSample(SfxSample* sample);
void makeDeviceSampleInfo(const SfxSample* sample, SampleInfo* info);
// The use counter raised by one; its new value.
int32_t nextSampleUse();
// The slot whose device unlock is under way, null when none.
SfxSample* getPendingUnlockSample();
void pollPendingUnlock();

// Streams: one pass over every slot with the background read of sample data before and after it
// (called by the sound service with the lock held), and the read's two halves.
void pollSampleStreams();
void startAsyncSampleRead(SfxSample* sample, int32_t count);
void completeAsyncSampleRead();
// Forgets the pending read when it belongs to the sample, releasing it first.
void releaseAsyncSampleRead(SfxSample* sample);
bool isAsyncSampleReadPending();
// The sample of the pending read, null when none.
SfxSample* getAsyncSampleReadSample();

// The cache's settings and use counter (for the debug overlay and tests).
extern int32_t gSampleCacheBudget;
extern int32_t gSampleCacheLow;
extern int32_t gSampleUseCounter;
extern int32_t gSampleSlotRover;
