/*
 * Keeps the table of actor class records and answers lookups by name, index and hash. Static
 * initialisers fill it through registerActorType, and readers of the table first make sure the
 * base class is in it. Creating an actor hashes the name, finds the record and calls its create
 * function, while class tests climb the parent links comparing hashes. The load versions, which
 * select the property layout to read, are set for all classes together.
 */
#include "core/state/actortype.h"

#include <cstdio>

#include "core/state/orvexactor.h"
#include "engine/base/fatal.h"

namespace {

// Both are set before any static initialiser with code runs, so classes in other files can
// register in whatever order they start.
SActorType* gActorTypes[kMaxActorTypes];
int gActorTypeCount = 0;

bool isAsciiAlnum(unsigned c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

void appendActorType(SActorType* record) {
  if (gActorTypeCount >= kMaxActorTypes) FATAL("Too many actor types!");
  gActorTypes[gActorTypeCount++] = record;
}

// The base class is the registry's first record whatever order the static initialisers run in.
void ensureBaseRegistered() {
  if (gActorTypeCount == 0) registerOrvexActorType();
}

}  // namespace

uint32_t hashActorTypeName(const char* name) { return hashActorTypeName(name, -1); }

uint32_t hashActorTypeName(const char* name, int length) {
  uint32_t h = 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(name);
  for (int i = 0; (length < 0 || i < length) && p[i]; i++) {
    unsigned c = p[i];
    // Other characters are skipped, so "C_Door" and "cdoor" hash alike.
    if (!isAsciiAlnum(c)) continue;
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    // For "ab": 'a' (0x61) gives 0x00C20061; rotated left by 7 that is 0x61003080, and adding
    // 0x00C40062 for 'b' gives 0x61C430E2.
    h = ((h << 7) | (h >> 25)) + c * 0x20001u;
  }
  return h;
}

SActorType* registerActorType(SActorType* record, const char* name, ActorCreateFunction create, int32_t* loadVersion,
                              int32_t latestVersion, SActorType* parent, int32_t objectSize) {
  // The base record is exempt because ensureBaseRegistered exists to register it; with the table
  // still empty, the check would lead back here.
  if (record != &gOrvexActorType) ensureBaseRegistered();
  snprintf(record->name, sizeof record->name, "%s", name);
  record->parent = parent;
  record->create = create;
  record->loadVersion = loadVersion;
  record->loadVersionValue = latestVersion;
  record->latestVersion = latestVersion;
  record->hash = hashActorTypeName(record->name);
  record->objectSize = objectSize;
  // Taken before the append raises the count, so it equals the record's slot in the table.
  record->index = gActorTypeCount;
  appendActorType(record);
  return record;
}

SActorType* registerActorType(SActorType* record, const char* name, ActorCreateFunction create, int32_t latestVersion,
                              SActorType* parent, int32_t objectSize) {
  registerActorType(record, name, create, nullptr, latestVersion, parent, objectSize);
  // Set afterwards, since the call above stores a null pointer for the version variable.
  record->loadVersion = &record->loadVersionValue;
  return record;
}

SActorType* findActorType(const char* name) {
  ensureBaseRegistered();
  uint32_t hash = hashActorTypeName(name ? name : "");
  for (int i = 0; i < gActorTypeCount; i++)
    if (gActorTypes[i]->hash == hash) return gActorTypes[i];
  return nullptr;
}

COrvexActor* createActorByName(const char* name) {
  const char* shown = name ? name : "";
  SActorType* type = findActorType(shown);
  if (!type) FATAL("Can't create actor of unknown class type: %s", shown);
  if (!type->create) FATAL("Can't create instance of abstract type %s", shown);
  COrvexActor* actor = type->create();
  if (!actor) FATAL("Not enough memory to create %s", shown);
  return actor;
}

// Climbs from the class to its ancestors, so a derived class matches its parent's hash but a
// parent does not match its child's.
bool typeHasHash(const SActorType* record, uint32_t hash) {
  for (; record; record = record->parent)
    if (record->hash == hash) return true;
  return false;
}

COrvexActor* castActor(COrvexActor* actor, uint32_t hash) {
  return actor && typeHasHash(actor->getActorType(), hash) ? actor : nullptr;
}

int isActorOfTypeHash(COrvexActor* actor, uint32_t hash) { return castActor(actor, hash) ? 1 : 0; }

// Puts each class that has a version variable back to its latest layout; save relies on this
// before it writes.
void resetActorTypeLoadVersions() {
  ensureBaseRegistered();
  for (int i = 0; i < gActorTypeCount; i++)
    if (gActorTypes[i]->loadVersion) *gActorTypes[i]->loadVersion = gActorTypes[i]->latestVersion;
}

void setActorTypeLoadVersionsToOne() {
  ensureBaseRegistered();
  for (int i = 0; i < gActorTypeCount; i++)
    if (gActorTypes[i]->loadVersion) *gActorTypes[i]->loadVersion = 1;
}

int getActorTypeCount() {
  ensureBaseRegistered();
  return gActorTypeCount;
}

SActorType* getActorTypeByIndex(int index) {
  ensureBaseRegistered();
  // An index outside the table gives null.
  return index >= 0 && index < gActorTypeCount ? gActorTypes[index] : nullptr;
}
