// The actor class registry: one record per class, filled by the class's static initialiser, so
// that missions create actors by class name and any code can test an actor's class (the class or
// any ancestor) by the precomputed hash of the class name or by a class expression.
#pragma once

#include <cstdint>
#include <new>

class COrvexActor;

using ActorCreateFunction = COrvexActor* (*)();

struct SActorType {
  char name[40];
  SActorType* parent;          // null only for COrvexActor
  ActorCreateFunction create;  // null for an abstract class
  // The property layout being read for this class: the record's own loadVersionValue for a class
  // registered without a version variable, else that variable (null: the class has none).
  int32_t* loadVersion;
  int32_t loadVersionValue;
  int32_t latestVersion;  // the layout this program writes
  uint32_t hash;
  int32_t objectSize;  // 0 for an abstract class
  int32_t index;       // its place in the registry
};

constexpr int kMaxActorTypes = 200;

// Case-insensitive, over ASCII letters and digits only: h = rotl(h, 7) + lower(c) * 0x20001.
uint32_t hashActorTypeName(const char* name);
// The same over the first length bytes.
uint32_t hashActorTypeName(const char* name, int length);

SActorType* registerActorType(SActorType* record, const char* name, ActorCreateFunction create, int32_t* loadVersion,
                              int32_t latestVersion, SActorType* parent, int32_t objectSize);
// The same for a class whose load version the record holds: loadVersion points at loadVersionValue,
// which starts at the latest version.
SActorType* registerActorType(SActorType* record, const char* name, ActorCreateFunction create, int32_t latestVersion,
                              SActorType* parent, int32_t objectSize);
// The first record in registration order with the name's hash, or null.
SActorType* findActorType(const char* name);
// Constructs an actor of the class: no name, in no list, not linked, not set up.
COrvexActor* createActorByName(const char* name);

bool typeHasHash(const SActorType* record, uint32_t hash);
// The actor when its class or an ancestor carries the hash, else null; null for a null actor.
COrvexActor* castActor(COrvexActor* actor, uint32_t hash);
int isActorOfTypeHash(COrvexActor* actor, uint32_t hash);
// Class expressions: names, "!", "&", "|" and parentheses, combined strictly left to right.
// False for a null record or expression and for bad syntax. An expression is resolved once into the
// set of registered classes it matches (cached by its text, per thread, so these are thread-safe),
// and a test is then a bit lookup; a query over many actors resolves its filter once.
struct SClassFilter {
  const char* expression = nullptr;                // null matches nothing
  uint64_t bits[(kMaxActorTypes + 63) / 64] = {};  // one bit per registered class
  int typeCount = 0;                               // classes registered when it was resolved
  bool matches(const SActorType* record) const;
  bool matches(COrvexActor* actor) const;
};
SClassFilter resolveClassExpr(const char* expression);
bool typeMatchesClassExpr(const SActorType* record, const char* expression);
bool isActorOfClassExpr(COrvexActor* actor, const char* expression);

void resetActorTypeLoadVersions();
void setActorTypeLoadVersionsToOne();

int getActorTypeCount();
SActorType* getActorTypeByIndex(int index);

// One class's registration, as a static object beside the class; the record holds the load version:
//   static SActorTypeRegistration gDoorRegistration(&gDoorType, "CDoor", createActorOf<CDoor>, 21,
//                                                   &gOrvexActorType, sizeof(CDoor));
// A class that keeps its load version in a variable of its own passes the variable's address before
// the latest version.
struct SActorTypeRegistration {
  SActorTypeRegistration(SActorType* record, const char* name, ActorCreateFunction create, int32_t* loadVersion,
                         int32_t latestVersion, SActorType* parent, int32_t objectSize) {
    registerActorType(record, name, create, loadVersion, latestVersion, parent, objectSize);
  }
  SActorTypeRegistration(SActorType* record, const char* name, ActorCreateFunction create, int32_t latestVersion,
                         SActorType* parent, int32_t objectSize) {
    registerActorType(record, name, create, latestVersion, parent, objectSize);
  }
};

// The create function of a concrete class: null when the storage cannot be had.
template <class T>
COrvexActor* createActorOf() {
  return new (std::nothrow) T;
}
