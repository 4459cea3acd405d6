// The model manager: up to 256 loaded models shared by name, in load order; emptied only all at
// once.
#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>

#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "engine/model/model.h"

namespace {

// Slots 0 to gModelCount - 1 are the used ones, and a model's name and pointer sit at the same
// index in the two arrays.
int gModelCount = 0;
char gModelNames[kMaxModels][kManagerNameSize];
CModel* gModels[kMaxModels];

CModel* findModel(const char* name) {
  for (int i = 0; i < gModelCount; i++)
    if (strcasecmp(gModelNames[i], name) == 0) return gModels[i];
  return nullptr;
}

// Takes ownership of the model. There is no bound test here, so a caller must have compared
// gModelCount with kMaxModels first.
void storeModel(const char* name, CModel* model) {
  snprintf(gModelNames[gModelCount], kManagerNameSize, "%s", name);
  gModels[gModelCount++] = model;
  model->cacheTextures();
}

CModel* newModel() {
  CModel* model = new (std::nothrow) CModel;
  if (!model) FATAL("modelManager_get - Out of memory");
  return model;
}

}  // namespace

// A miss returns null with a message instead of ending the program. errorText must have room for
// 256 bytes, the size the full-table message is written with.
CModel* modelManager_get(const char* name, char* errorText) {
  if (CModel* model = findModel(name)) {
    model->cacheTextures();
    return model;
  }
  if (gModelCount >= kMaxModels) {
    snprintf(errorText, 256, "Model manager is full.  (Size is %d)", kMaxModels);
    return nullptr;
  }
  CModel* model = newModel();
  // The model is stored only after a successful load, so a failed name takes no slot and a later
  // request tries the load again.
  if (!model->tryLoad(name, errorText)) {
    delete model;
    return nullptr;
  }
  storeModel(name, model);
  return model;
}

CModel* getModel(const char* name) {
  char errorText[256] = "";
  CModel* model = modelManager_get(name, errorText);
  if (!model) FATAL("Can't load model %s.  %s", name, errorText);
  return model;
}

// Every pointer handed out earlier is dangling after this. The loop covers unused slots too, where
// deleting a null pointer does nothing.
void modelManager_reset() {
  for (int i = 0; i < kMaxModels; i++) {
    delete gModels[i];
    gModels[i] = nullptr;
    gModelNames[i][0] = '\0';
  }
  gModelCount = 0;
}

int modelManager_getCount() { return gModelCount; }

void modelManager_printStats(COutStream* stream) {
  int total = 0;
  int count = 0;
  for (int i = 0; i < kMaxModels; i++) {
    // An empty name marks an unused slot, whose pointer must not be followed.
    if (!gModelNames[i][0]) continue;
    int size = gModels[i]->getMemorySize();
    writeFormatted(stream, "%-20s%10d\n", gModelNames[i], size);
    total += size;
    count++;
  }
  writeFormatted(stream, "--------------\n");
  writeFormatted(stream, "%-20s%10d %d models\n", "Total", total, count);
}

// A name that is already loaded returns before a byte of the stream is read, so the first model
// under a name stays.
void packageHandler__smf(uint32_t tag, const char* name, CInStream* stream) {
  if (findModel(name)) return;  // the package loader moves on to the next chunk
  if (gModelCount >= kMaxModels)
    FATAL("Can't load %s because keyFrame model manager is full.  (Size is %d)", name, kMaxModels);
  CModel* model = newModel();
  model->loadHeader(stream, name);
  model->loadData(stream, name);
  storeModel(name, model);
}

uint32_t byteSwap32(uint32_t value) { return value; }
