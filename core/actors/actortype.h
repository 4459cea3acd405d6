// Actor class records: one per class, with its parent, so that code can test an actor's class
// (the class or any ancestor) by the precomputed hash of the class name.
#pragma once

#include <cstdint>

class COrvexActor;

struct SActorType {
  char name[40];
  SActorType* parent;  // null only for COrvexActor
  uint32_t hash;
};

// Case-insensitive, over letters and digits only: h = rotl(h, 7) + lower(c) * 0x20001.
uint32_t hashActorTypeName(const char* name);
// Fills a record (name, parent and hash).
SActorType* initActorType(SActorType* record, const char* name, SActorType* parent);
bool typeHasHash(const SActorType* record, uint32_t hash);
// The actor when its class or an ancestor carries the hash, else null; null for a null actor.
COrvexActor* castActor(COrvexActor* actor, uint32_t hash);
// Class expressions: names, "!" (not), "&" (and), "|" (or) and parentheses; a name holds when
// the class or an ancestor has it. False for a null record or expression and for bad syntax.
bool typeMatchesClassExpr(const SActorType* record, const char* expression);
bool isActorOfClassExpr(COrvexActor* actor, const char* expression);
