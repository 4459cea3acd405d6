// The skeleton and deformable-model tables: found by name (case ignored) or loaded, filled from
// package chunks, emptied only all at once.
#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>

#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "engine/model/deformable.h"
#include "engine/model/model.h"
#include "engine/model/skeleton.h"

// Models first: they point at skeletons.
CDeformableModel* gDeformableModels[kMaxDeformableModels];
// A null entry is a free slot. Entries are not released one by one, so a pointer handed out stays
// valid until resetSkeletonManager.
CSkeleton* gSkeletons[kMaxSkeletons];

namespace {

// A skeleton is known by its loaded name with ".skl"; a lookup normalises the same way.
CSkeleton* findSkeleton(const char* name) {
  char key[kSkeletonNameSize];
  // "hero", "hero.skb" and "hero.skl" all give the key "hero.skl" and so share one skeleton.
  replaceExtension(name, ".skl", key, sizeof key);
  for (CSkeleton* s : gSkeletons)
    if (s && !strcasecmp(s->name, key)) return s;
  return nullptr;
}

int freeSkeletonSlot(const char* name) {
  for (int i = 0; i < kMaxSkeletons; i++)
    if (!gSkeletons[i]) return i;
  FATAL("Can't load %s because skeleton manager is full.  (Size is %d)", name, kMaxSkeletons);
  return -1;
}

// Compares the name as given, without the extension change findSkeleton makes.
CDeformableModel* findModel(const char* name) {
  for (CDeformableModel* m : gDeformableModels)
    if (m && !strcasecmp(m->name, name)) return m;
  return nullptr;
}

int freeModelSlot(const char* name) {
  for (int i = 0; i < kMaxDeformableModels; i++)
    if (!gDeformableModels[i]) return i;
  FATAL("Can't load %s because deformable model manager is full.  (Size is %d)", name, kMaxDeformableModels);
  return -1;
}

CDeformableModel* newModel(const char* message) {
  auto* m = new (std::nothrow) CDeformableModel;
  if (!m) FATAL("%s", message);
  return m;
}

void freeModels() {
  debugPrintf("SKELETON: Resetting model manager...\n");
  // The loop variable is a reference to the slot, so setting it to null really frees the slot for
  // the next load.
  for (CDeformableModel*& m : gDeformableModels) {
    delete m;
    m = nullptr;
  }
}

// The byte total covers every occupied slot, while the count takes only skeletons that have a
// name.
int skeletonTotal(int* count) {
  int total = 0;
  *count = 0;
  for (CSkeleton* s : gSkeletons) {
    if (!s) continue;
    total += s->getMemorySize();
    if (s->name[0]) ++*count;
  }
  return total;
}

int modelTotal(int* count) {
  int total = 0;
  *count = 0;
  for (CDeformableModel* m : gDeformableModels) {
    if (!m) continue;
    total += m->getMemorySize();
    if (m->name[0]) ++*count;
  }
  return total;
}

}  // namespace

CSkeleton* getSkeleton(const char* name) {
  if (CSkeleton* s = findSkeleton(name)) return s;
  // The slot is found before anything is allocated, so a full table is reported without creating
  // an object that has no owner.
  int slot = freeSkeletonSlot(name);
  auto* s = new (std::nothrow) CSkeleton;
  if (!s) FATAL("getSkeleton - Out of memory");
  // The table owns the object from here on. Its name is still empty until load finishes, so a
  // lookup in the meantime does not match it.
  gSkeletons[slot] = s;
  s->load(name);
  return s;
}

CDeformableModel* getDeformableModel(const char* name) {
  CDeformableModel* m = findModel(name);
  if (!m) {
    int slot = freeModelSlot(name);
    m = newModel("getDeformableModel - Out of memory");
    gDeformableModels[slot] = m;
    m->load(name);
  }
  // Runs on every request, for a model already in the table as well as for one just loaded.
  m->bindSkeleton();
  return m;
}

void packageHandler__skl(uint32_t, const char* name, CInStream* stream) {
  // A skeleton already in the table wins, and the chunk is left unread in the stream.
  if (findSkeleton(name)) return;
  int slot = freeSkeletonSlot(name);
  auto* s = new (std::nothrow) CSkeleton;
  if (!s) FATAL("packageHandler__skl - Out of memory");
  gSkeletons[slot] = s;
  s->loadStreamBinary(stream, name);
}

void packageHandler__dfm(uint32_t, const char* name, CInStream* stream) {
  CDeformableModel* m = findModel(name);
  if (!m) {
    int slot = freeModelSlot(name);
    m = newModel("packageHandler__dfm - Out of memory");
    gDeformableModels[slot] = m;
    // Both calls read from the same stream, so the packet data has to be taken after the model
    // data that precedes it.
    m->loadStream(stream, name);
    m->loadPacketData(stream);
  }
  m->bindSkeleton();
}

void resetDeformableModelManager() { freeModels(); }

int deformableModelCount() {
  int count = 0;
  for (CDeformableModel* m : gDeformableModels) count += m ? 1 : 0;
  return count;
}

void resetSkeletonManager() {
  debugPrintf("SKELETON: Resetting skeleton manager...\n");
  // Models hold pointers to skeletons, so resetting the skeletons empties the model table too;
  // model pointers obtained earlier end here as well.
  freeModels();
  for (CSkeleton*& s : gSkeletons) {
    delete s;
    s = nullptr;
  }
}

// Shut-down calls it after the resets; there is nothing left to do by then.
void shutdownSkeletons() {}

void getSkeletonMemoryStats(char* buffer, int size) {
  int skeletons, models;
  int skeletonBytes = skeletonTotal(&skeletons);
  int modelBytes = modelTotal(&models);
  snprintf(buffer, size_t(size), "%d skeletons, %d bytes, %d models, %d bytes", skeletons, skeletonBytes, models,
           modelBytes);
}

void printSkeletonMemoryReport(COutStream* stream) {
  int count;
  // The total is taken over all occupied slots, but only named skeletons get a row, so the rows
  // can add up to less than the total.
  int total = skeletonTotal(&count);
  for (CSkeleton* s : gSkeletons)
    if (s && s->name[0]) writeFormatted(stream, "%-20s%10d\n", s->name, s->getMemorySize());
  writeFormatted(stream, "%-20s%10d %d skeletons\n\n", "Total skeletons", total, count);
  // total and count are reused for the models; the skeleton figures have already been written.
  total = modelTotal(&count);
  for (CDeformableModel* m : gDeformableModels)
    if (m && m->name[0]) writeFormatted(stream, "%-20s%10d\n", m->name, m->getMemorySize());
  writeFormatted(stream, "%-20s%10d %d skeletal models\n\n", "Total DFMs", total, count);
}
