/*
 * Keeps the level's actors on one linked list and answers name lookups from a sorted array that is
 * built when a lookup needs it. A nameIndexCount of -1 marks that array as stale: adding, removing
 * or naming an actor sets it, and the next findActor rebuilds. Code that writes an actor's name
 * directly has to do the same, or the binary search runs over a wrong order. Switching an actor on
 * or off leaves it on the list, so its name still resolves. Actor pointers are saved as names and
 * read back through the same lookup.
 */
#include "core/state/mission.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/state/actortype.h"
#include "core/state/orvexactor.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "core/state/characterbase.h"
#include "core/state/heroes.h"

SMissionState::SMissionState()
    : setName{},
      missionVersion(-1),
      rootName{},
      description{},
      deathAltitude(-999.9f),
      switchmapName{},
      actorList(nullptr),
      activeListDirty(true),
      allActorsMode(false),
      nameIndexCount(-1),
      nameIndex{} {}

void SMissionState::addActor(COrvexActor* actor) {
  if (!actor) return;
  // Naming may build the index while the actor is not yet on the list, so the index is marked
  // stale again after the append.
  if (!actor->name[0]) nameActorFromClass(actor);
  actor->appendToList(&actorList);
  activeListDirty = true;
  nameIndexCount = -1;
}

void SMissionState::removeActor(COrvexActor* actor) {
  if (!actor) return;
  actor->unlinkFromList();
  nameIndexCount = -1;
}

int SMissionState::countActors() const {
  int count = 0;
  for (COrvexActor* a = actorList; a; a = a->missionNext) count++;
  return count;
}

void SMissionState::buildNameIndex() {
  int count = 0;
  for (COrvexActor* a = actorList; a; a = a->missionNext) {
    if (count >= kMaxMissionActors) FATAL("Too many actors in mission (max is %d)", kMaxMissionActors);
    nameIndex[count++] = a;
  }
  // The order must be the caseless one findActor searches by. Duplicates are reported but kept,
  // and a lookup returns whichever of them the search meets first.
  std::sort(nameIndex, nameIndex + count, [](COrvexActor* a, COrvexActor* b) {
    int order = strcasecmp(a->name, b->name);
    if (order == 0 && a != b) debugPrintf("**WARNING** Duplicate actor name: %s\n", a->name);
    return order < 0;
  });
  nameIndexCount = count;
}

COrvexActor* SMissionState::findActor(const char* name) {
  if (!name) return nullptr;
  if (nameIndexCount < 0) buildNameIndex();
  int lo = 0, hi = nameIndexCount - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int order = strcasecmp(name, nameIndex[mid]->name);
    if (order == 0) return nameIndex[mid];
    if (order < 0)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return nullptr;
}

// Appends one more than the highest number in use after the base: with Door3 and Door07 on the
// list, Door gives Door8, and with neither it gives Door0. A name such as Door3b is not counted.
void SMissionState::makeUniqueName(char* out, const char* base) {
  // 30 characters, one digit and the terminator fill 32 bytes exactly.
  int len = std::min(int(strlen(base)), 30);
  long highest = -1;
  for (COrvexActor* a = actorList; a; a = a->missionNext) {
    if (strncasecmp(a->name, base, size_t(len)) != 0) continue;
    const char* digits = a->name + len;
    if (*digits < '0' || *digits > '9') continue;
    char* end = nullptr;
    long number = strtol(digits, &end, 10);
    // strtol returns its largest value on overflow, and the upper limit keeps that out, so highest
    // + 1 cannot overflow.
    if (*end == '\0' && number > highest && number < 0x7FFFFFFF) highest = number;
  }
  // The caller may just have emptied the name of a listed actor, which breaks the sorted order.
  nameIndexCount = -1;
  long n = highest + 1;
  for (;;) {
    char candidate[64];
    int length = snprintf(candidate, sizeof candidate, "%.*s%ld", len, base, n);
    // A longer number takes its room from the base: 30 characters with the number 12 make 32, so
    // the base drops to 29.
    if (length >= 32 && len > 0) {
      len--;
      continue;
    }
    // A shortened base can meet names the scan above did not count, so the candidate is looked up
    // as well.
    if (findActor(candidate)) {
      n++;
      continue;
    }
    memcpy(out, candidate, size_t(length) + 1);
    return;
  }
}

void SMissionState::nameActorFromClass(COrvexActor* actor) {
  actor->name[0] = '\0';
  const char* className = actor->getActorTypeName();
  // COrvexActor gives names such as OrvexActor0.
  if (className[0] == 'C') className++;
  makeUniqueName(actor->name, className);
}

// Acts on a change between active and out of the world alone; a repeated call or another status,
// such as destroyed, does nothing.
void SMissionState::setActorActive(COrvexActor* actor, bool active) {
  if (!actor) return;
  if (actor->createStatus == CREATE_ACTIVE && !active) {
    actor->createStatus = CREATE_OUT_OF_WORLD;
    actor->unlinkFromSet();
    actor->onSleep(0);
    activeListDirty = true;
  } else if (actor->createStatus == CREATE_OUT_OF_WORLD && active) {
    actor->createStatus = CREATE_ACTIVE;
    actor->relinkInSet();
    activeListDirty = true;
  }
}

void SMissionState::setGroupActive(const char* group, bool active) {
  if (!group) return;
  const COrvexActor* hero = gHeroes.count >= 1 ? gHeroes.heroes[0] : nullptr;
  // The next link is read after the actor's own onSleep has run, so that call must not take the
  // actor off this list.
  for (COrvexActor* a = actorList; a; a = a->missionNext) {
    if (strcasecmp(a->group, group) != 0) continue;
    if (!active && a == hero) continue;
    setActorActive(a, active);
  }
}

// --- Actor pointer text ---------------------------------------------------------------------------

namespace actorpointertext {

constexpr uint32_t kFirstMarker = 0xFF000000u;

[[noreturn]] void actorPointerError(const char* owner, const char* description) {
  FATAL("Error reading actor pointer.\nOwner: %s\nDescription: %s\n", owner, description);
  __builtin_unreachable();
}

bool isHexDigit(int c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

void skipRestOfLine(CInStream* stream) {
  for (int c = stream->getChar(); c >= 0 && c != '\n'; c = stream->getChar()) {
  }
}

}  // namespace actorpointertext

SActorPointer SMissionState::readActorPointer(CInStream* stream, const char* owner, const char* description) {
  owner = owner ? owner : "(unknown)";
  description = description ? description : "(unknown)";
  SActorPointer result;
  skipWhiteSpace(stream);
  int c = stream->getChar();
  if (c == '"') {
    char text[32];
    int length = 0;
    for (;;) {
      c = stream->getChar();
      if (c == '"') break;
      // A name holds at most 31 characters and must close on its own line.
      if (c < 0 || c == '\n' || length >= int(sizeof text) - 1) actorpointertext::actorPointerError(owner, description);
      text[length++] = char(c);
    }
    text[length] = '\0';
    if (length == 0) actorpointertext::actorPointerError(owner, description);
    if (strcasecmp(text, "(none)") != 0) {
      result.actor = findActor(text);
      if (!result.actor)
        debugPrintf("WARNING.  Can't find actor '%s' in %s property %s.  (Please note this in a bug report...)\n", text,
                    owner, description);
    }
  } else {
    // Only a reserved marker value may stand without quotes; it is carried, never dereferenced.
    if (c < 0 || !actorpointertext::isHexDigit(c)) actorpointertext::actorPointerError(owner, description);
    uint64_t value = 0;
    for (; c >= 0 && actorpointertext::isHexDigit(c); c = stream->getChar()) {
      value = value * 16 + uint64_t(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
      // Testing after each digit keeps the 64-bit value from overflowing, however many digits
      // follow.
      if (value > 0xFFFFFFFFu) actorpointertext::actorPointerError(owner, description);
    }
    // The character that ended the number may be the newline; without putting it back, the skip
    // below would swallow the next line.
    if (c >= 0) stream->ungetChar(c);
    if (value < actorpointertext::kFirstMarker) actorpointertext::actorPointerError(owner, description);
    result.marker = uint32_t(value);
  }
  actorpointertext::skipRestOfLine(stream);
  return result;
}

void SMissionState::writeActorPointer(SActorPointer actor, COutStream* stream, const char* description) {
  // A marker is written bare and a name in quotes, which is how the reader tells them apart.
  if (!actor.actor && actor.marker >= actorpointertext::kFirstMarker)
    writeFormatted(stream, "%08x", actor.marker);
  else
    writeFormatted(stream, "\"%s\"", actor.actor ? actor.actor->name : "(none)");
  if (description)
    writeFormatted(stream, "\t\t// %s\n", description);
  else
    writeFormatted(stream, "\n");
}

void SMissionState::writeActorPointer(COrvexActor* actor, COutStream* stream, const char* description) {
  SActorPointer pointer;
  pointer.actor = actor;
  writeActorPointer(pointer, stream, description);
}
