/*
 * Takes snapshots of what the process holds: object counts asked of the engine's managers,
 * resident memory from /proc and heap figures from the C library. Nothing is kept between calls; a
 * caller that wants peaks passes its own record to raisePeaks.
 */
#include "bench/soak/sample.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

#include "core/fx/effects.h"
#include "core/menus/credits.h"
#include "core/world/orvexset.h"
#include "engine/model/model.h"
#include "engine/render/texture.h"
#include "engine/sound/samplecache.h"
#include "engine/sound/sndmain.h"

namespace soak {

// Indexed by ECount, so the order here must follow the enum.
const char* const kCountNames[kCountKinds] = {"textures", "models", "deformables", "samples",
                                              "actors",   "voices", "effects",     "menu blocks"};

namespace {

int32_t cachedTextures() {
  int32_t count = 0;
  for (int slot = 1; slot < textureCacheUsed(); slot++)
    if (textureEntry(slot)->name[0]) count++;
  return count;
}

int32_t cachedSamples() {
  int32_t active = 0, activeBytes = 0, idle = 0, idleBytes = 0, freeSlots = 0, freeBytes = 0;
  getSampleCacheStats(&active, &activeBytes, &idle, &idleBytes, &freeSlots, &freeBytes);
  return active + idle;
}

int32_t effectsInUse() {
  int32_t count = 0;
  for (int slot = 0; slot < kMaxEffects; slot++)
    if (!effectSlot(slot)->isFree()) count++;
  return count;
}

}  // namespace

SCounts readCounts() {
  SCounts c;
  c.value[kTextures] = cachedTextures();
  c.value[kModels] = modelManager_getCount();
  c.value[kDeformables] = deformableModelCount();
  c.value[kSamples] = cachedSamples();
  c.value[kActors] = gOrvexSet.setActorCount;
  c.value[kVoices] = countPlayingSfx();
  c.value[kEffects] = effectsInUse();
  c.value[kMenuBlocks] = creditLinesHeld();
  return c;
}

SMemory readMemory() {
  SMemory m;
  // The second field of statm counts pages: 25600 pages of 4096 bytes make 100 MB. If the file
  // cannot be read, rssMb stays 0.
  if (FILE* f = fopen("/proc/self/statm", "r")) {
    unsigned long long size = 0, resident = 0;
    if (fscanf(f, "%llu %llu", &size, &resident) == 2)
      m.rssMb = double(resident) * double(sysconf(_SC_PAGESIZE)) / 1048576.0;
    fclose(f);
  }
  const struct mallinfo2 info = mallinfo2();
  // Blocks mapped on their own are in neither uordblks nor arena, so hblkhd is added to both sums
  // and the difference between them is the allocator's free space.
  m.heapMb = double(info.uordblks + info.hblkhd) / 1048576.0;
  m.heldMb = double(info.arena + info.hblkhd) / 1048576.0;
  return m;
}

double readHeapMb() {
  const struct mallinfo2 info = mallinfo2();
  return double(info.uordblks + info.hblkhd) / 1048576.0;
}

// Each count rises on its own, so the peaks together need not have occurred at one moment.
void raisePeaks(SCounts* peak, const SCounts& now) {
  for (int i = 0; i < kCountKinds; i++)
    if (now.value[i] > peak->value[i]) peak->value[i] = now.value[i];
}

}  // namespace soak
