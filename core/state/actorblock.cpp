// The base properties and the actor block around a class's properties.
#include <strings.h>

#include <cstring>

#include "core/state/actortype.h"
#include "core/state/orvexactor.h"
#include "core/state/propexchange.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"

namespace {

// Turns an old createEvent text into a yes or no: an empty text, "none" or "true" in any case
// keeps the actor in the world, and any other text takes it out.
bool holdsInWorld(const char* createEvent) {
  return !*createEvent || !strcasecmp(createEvent, "none") || !strcasecmp(createEvent, "true");
}

// Saves the exchange state on construction and restores it on destruction, so blocks nest.
struct SExchangeScope {
  // The initialiser runs before the constructor's body, so it captures the outer state before
  // gExchange is overwritten.
  SExchangeState saved = gExchange;
  SExchangeScope(int mode, CInStream* in, COutStream* out, COrvexActor* actor) { gExchange = {mode, in, out, actor}; }
  ~SExchangeScope() { gExchange = saved; }
};

}  // namespace

// The order of the exchanges is the file's layout: moving one breaks the reading of saved blocks.
// Fields that later layouts dropped are still read into locals, so that the stream reaches the
// next field.
void COrvexActor::exchangeProperties() {
  const int32_t version = gOrvexActorType.loadVersionValue;
  const bool loading = isExchangeLoading();
  exchangeLocation4D(&position, &locationTag, "location");
  exchangeOrientation(&orientation, "orient");
  if (version <= 6) {
    float fov = 0;
    exchangeFloat(&fov, "fov");
  }
  if (version >= 6) {
    int32_t enabled = createStatus == CREATE_ACTIVE ? 1 : 0;
    exchangeInt(&enabled, "enabled");
    // Only an exact 1 makes the actor active; a 2, for instance, puts it out of the world.
    if (loading) createStatus = enabled == 1 ? CREATE_ACTIVE : CREATE_OUT_OF_WORLD;
  }
  if (version >= 6 && version <= 10) {
    float createProb = 0;
    exchangeFloat(&createProb, "createProb");
  }
  if (version >= 6 && version <= 13) {
    char createEvent[100] = "";
    exchangeString(createEvent, "createEvent");
    // Up to version 11 this text overrides the enabled flag read above. In versions 12 and 13 it
    // is read and dropped.
    if (loading && version < 12) createStatus = holdsInWorld(createEvent) ? CREATE_ACTIVE : CREATE_OUT_OF_WORLD;
  }
  if (version >= 13) exchangeString(group, "group");
  if (version >= 8) exchangeInt(&selfIlluminated, "selfIlluminated");
  if (version >= 10) {
    int32_t attachCount = 0;
    for (COrvexActor* a = firstAttached; a; a = a->nextAttached) attachCount++;
    exchangeInt(&attachCount, "attachCount");
    // The count read from the file replaces the count of present children. attachActor puts each
    // child at the front, so children saved as A, B, C are listed as C, B, A after loading. It
    // also measures the child's offset from this actor's place, which is why location and
    // orientation come first.
    if (loading) {
      for (int i = 0; i < attachCount; i++) {
        checkCountedActorEntry("attachCount", attachCount, i);
        COrvexActor* child = nullptr;
        exchangeActorPointer(&child, "attach actor");
        if (child) attachActor(this, child);
      }
    } else {
      for (COrvexActor* a = firstAttached; a; a = a->nextAttached) exchangeActorPointer(&a, "attach actor");
    }
  }
}

void COrvexActor::save(COutStream* stream) {
  // Writes the newest layout, whatever versions an earlier load left in the class records.
  resetActorTypeLoadVersions();
  const char* className = getActorTypeName();
  // The name is required because both the opening and the closing line carry it, and load compares
  // them.
  if (!name[0]) FATAL("COrvexActor::save - tried to save actor of class %s with no name", className);
  writeFormatted(stream, "%s{ %s \"%s\"\n", gSaveIndent, className, name);
  {
    SExchangeScope scope(kExchangeSave, nullptr, stream, this);
    setSaveIndent(1);
    exchangeProperties();
    setSaveIndent(-1);
  }
  writeFormatted(stream, "%s} %s \"%s\"\n", gSaveIndent, className, name);
}

void COrvexActor::load(CInStream* stream) {
  const char* className = getActorTypeName();
  // One byte past each field's limit, so that a longer text shows as a mismatch.
  char readClass[sizeof(SActorType::name) + 1] = "";
  char readName[sizeof name + 1] = "";
  if (readFormatted(stream, " { %s \"%[^\"]\"\n", readClass, readName) != 2 || strcasecmp(readClass, className) ||
      strlen(readName) >= sizeof name)
    FATAL("Start of actor file tag mismatch for class %s", className);
  // Taken from the file before the properties are read, since the closing line is checked against
  // it.
  memcpy(name, readName, sizeof name);
  {
    SExchangeScope scope(kExchangeLoad, stream, nullptr, this);
    exchangeProperties();
    readClass[0] = readName[0] = '\0';
    if (readFormatted(stream, " } %s \"%[^\"]\"\n", readClass, readName) != 2 || strcasecmp(readClass, className) ||
        strcasecmp(readName, name))
      FATAL("End of actor file tag mismatch for class %s name \"%s\"", className, name);
  }
}
