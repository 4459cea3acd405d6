/*
 * Identifies actor classes by a hash of their name and answers class tests by walking from a
 * record up its parent links. A class expression is parsed and evaluated in one pass over the
 * text, each name in it going through the same hash walk.
 */
#include "core/actors/actortype.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/actors/orvexactor.h"

uint32_t hashActorTypeName(const char* name) {
  uint32_t h = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; p++) {
    unsigned c = *p;
    // Skipped characters leave the hash alone, so "C_Alarm" and "calarm" both hash as "CAlarm"
    // does.
    if (c > 127 || !isalnum(int(c))) continue;
    // A lone "a" gives 97 * 0x20001 = 0xC20061.
    h = ((h << 7) | (h >> 25)) + uint32_t(tolower(int(c))) * 0x20001u;
  }
  return h;
}

SActorType* initActorType(SActorType* record, const char* name, SActorType* parent) {
  snprintf(record->name, sizeof record->name, "%s", name);
  record->parent = parent;
  record->hash = hashActorTypeName(name);
  return record;
}

bool typeHasHash(const SActorType* record, uint32_t hash) {
  for (; record; record = record->parent)
    if (record->hash == hash) return true;
  return false;
}

COrvexActor* castActor(COrvexActor* actor, uint32_t hash) {
  return actor && typeHasHash(actor->getActorType(), hash) ? actor : nullptr;
}

namespace {

// Recursive descent over the expression; any syntax error makes the whole test false.
struct SClassExpr {
  const SActorType* record;
  const char* at;
  bool bad = false;

  void skipBlanks() {
    while (*at == ' ' || *at == '\t') at++;
  }
  bool alternatives() {
    bool value = conjunction();
    for (skipBlanks(); *at == '|'; skipBlanks()) {
      at++;
      // The right side is parsed first, so its text is consumed even when the value is already
      // settled.
      value = conjunction() || value;
    }
    return value;
  }
  bool conjunction() {
    bool value = factor();
    for (skipBlanks(); *at == '&'; skipBlanks()) {
      at++;
      value = factor() && value;
    }
    return value;
  }
  bool factor() {
    skipBlanks();
    if (*at == '!') {
      at++;
      return !factor();
    }
    if (*at == '(') {
      at++;
      bool value = alternatives();
      skipBlanks();
      if (*at != ')') bad = true;
      else at++;
      return value;
    }
    char name[64];
    int n = 0;
    while (isalnum(static_cast<unsigned char>(*at)) || *at == '_') {
      // A longer name is cut to 63 characters but still read to its end.
      if (n < int(sizeof name) - 1) name[n++] = *at;
      at++;
    }
    name[n] = '\0';
    if (n == 0) {
      bad = true;
      return false;
    }
    return typeHasHash(record, hashActorTypeName(name));
  }
};

}  // namespace

bool typeMatchesClassExpr(const SActorType* record, const char* expression) {
  if (!record || !expression) return false;
  SClassExpr e{record, expression};
  bool value = e.alternatives();
  e.skipBlanks();
  // The bad flag is checked apart from the value because "!" can turn a failed factor into true,
  // as in a lone "!". Text left over, as in "CAlarm CBarrier", fails too.
  return value && !e.bad && *e.at == '\0';
}

bool isActorOfClassExpr(COrvexActor* actor, const char* expression) {
  return actor && typeMatchesClassExpr(actor->getActorType(), expression);
}
