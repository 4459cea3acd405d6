/*
 * Carries actor properties between memory and a text stream in either direction. Each exchange
 * call branches on the mode in the global exchange state, so the order of the calls is itself the
 * layout of the data. Scalars and texts move their value first, then finishPropertyLine deals with
 * the rest of the line. Sub-blocks wrap longer bodies in braces and move the shared indent. A
 * failed read ends in reportPropertyError, which does not return.
 */
#include "core/state/propexchange.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/state/actortype.h"
#include "core/state/orvexactor.h"
#include "core/state/mission.h"
#include "core/state/rulelist.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"

// Mode 0 is neither load nor save, but the exchangers test only for load and would take the
// writing branch, so mode and stream must be set before any exchange.
SExchangeState gExchange = {0, nullptr, nullptr, nullptr};
const char* gExchangeSource = nullptr;
char gSaveIndent[kMaxSaveIndent + 1] = "";

namespace {

const char* shown(const char* text) { return text ? text : "(unknown)"; }

// The type name of a read as the errors name it.
constexpr const char* kString = "String";

// Takes the newline too, so the next read starts on the following line. Input that ends before a
// newline is an error, even after the last value.
void skipToLineEnd(const char* type, const char* description) {
  for (;;) {
    int c = gExchange.in->getChar();
    if (c < 0) reportPropertyError(type, description);
    if (c == '\n') return;
  }
}

void writeValue(const char* format, ...) __attribute__((format(printf, 1, 2)));
void writeValue(const char* format, ...) {
  va_list args;
  va_start(args, format);
  writeFormattedV(gExchange.out, format, args);
  va_end(args);
}

}  // namespace

// The length comes from the string itself and the whole run of tabs is rewritten, so growing and
// shrinking work alike. The buffer's extra byte holds the terminator at full depth.
void setSaveIndent(int change) {
  int length = int(strlen(gSaveIndent)) + change;
  if (length < 0) length = 0;
  if (length > kMaxSaveIndent) length = kMaxSaveIndent;
  memset(gSaveIndent, '\t', size_t(length));
  gSaveIndent[length] = '\0';
}

void reportPropertyError(const char* type, const char* description) {
  COrvexActor* actor = gExchange.actor;
  const char* actorName = actor ? actor->name : "(unknown)";
  const char* typeName = actor ? actor->getActorTypeName() : "(unknown)";
  if (gExchange.mode != kExchangeSave && gExchange.in) {
    // What the line holds where the read stopped, with the file, for whoever edits the file.
    char rest[64] = "";
    // This uses up the input, but nothing reads on after FATAL.
    readLine(gExchange.in, rest, int(sizeof rest));
    debugPrintf("%s: %s of %s \"%s\" cannot take \"%s\"\n", gExchangeSource ? gExchangeSource : "(no file)",
                shown(description), typeName, actorName, rest);
  }
  FATAL("Error %sing actor property.\nActor name: %s\nActor type: %s\nProperty description: %s\nProperty type: %s\n",
        gExchange.mode == kExchangeSave ? "save" : "load", actorName, typeName, shown(description), type);
  __builtin_unreachable();
}

// Must follow the value: without the skip, the next positional read would meet this value's
// comment. A null description saves a bare line end.
void finishPropertyLine(const char* type, const char* description) {
  if (isExchangeLoading()) {
    skipToLineEnd(type, description);
  } else if (description) {
    writeFormatted(gExchange.out, "    // %s\n", description);
  } else {
    writeFormatted(gExchange.out, "\n");
  }
}

// %g keeps six significant digits, so 123456.789 is saved as 123457 and loads as that.
void exchangeVector(CVector* v, const char* description) {
  constexpr const char* kType = "3D vector";
  if (isExchangeLoading())
    readPropertyFields(kType, description, "%f,%f,%f", &v->x, &v->y, &v->z);
  else
    writeValue("%s%g,%g,%g", gSaveIndent, double(v->x), double(v->y), double(v->z));
  finishPropertyLine(kType, description);
}

void exchangeOrientation(CEulerAngles* o, const char* description) {
  constexpr const char* kType = "Euler PBH orientation";
  if (isExchangeLoading())
    readPropertyFields(kType, description, "%f,%f,%f", &o->pitch, &o->bank, &o->heading);
  else
    writeValue("%s%g,%g,%g", gSaveIndent, double(o->pitch), double(o->bank), double(o->heading));
  finishPropertyLine(kType, description);
}

void exchangeLocation4D(CVector* p, int32_t* tag, const char* description) {
  constexpr const char* kType = "4D location";
  if (isExchangeLoading())
    readPropertyFields(kType, description, "%d,%f,%f,%f", tag, &p->x, &p->y, &p->z);
  else
    writeValue("%s%d,%g,%g,%g", gSaveIndent, *tag, double(p->x), double(p->y), double(p->z));
  finishPropertyLine(kType, description);
}

void exchangeQuaternion(CQuaternion* q, const char* description) {
  constexpr const char* kType = "Quaternion";
  if (isExchangeLoading())
    readPropertyFields(kType, description, "%f,%f,%f,%f", &q->w, &q->x, &q->y, &q->z);
  else
    writeValue("%s%g,%g,%g,%g", gSaveIndent, double(q->w), double(q->x), double(q->y), double(q->z));
  finishPropertyLine(kType, description);
}

void readQuotedString(char* text, int size, const char* type, const char* description) {
  CInStream* in = gExchange.in;
  skipWhiteSpace(in);
  if (in->getChar() != '"') reportPropertyError(type, description);
  int length = 0;
  for (;;) {
    int c = in->getChar();
    if (c == '"') break;
    // The closing quote is tested before the length, so a text may fill the buffer up to its
    // terminator: with size 12, eleven characters pass and a twelfth is an error.
    if (c < 0 || c == '\n' || length >= size - 1) reportPropertyError(type, description);
    text[length++] = char(c);
  }
  text[length] = '\0';
}

void exchangeString(char* text, int size, const char* description) {
  if (isExchangeLoading())
    readQuotedString(text, size, kString, description);
  else
    writeValue("%s\"%s\"", gSaveIndent, text);
  finishPropertyLine(kString, description);
}

// Only the saved comment carries the mark; loading keeps the plain description for its errors. A
// null description is saved as "(unknown) !LOCALIZE!", where exchangeString would write no
// comment.
void exchangeLocalizedString(char* text, int size, const char* description) {
  char marked[256];
  snprintf(marked, sizeof marked, "%s !LOCALIZE!", shown(description));
  if (isExchangeLoading())
    readQuotedString(text, size, kString, description);
  else
    writeValue("%s\"%s\"", gSaveIndent, text);
  finishPropertyLine(kString, isExchangeLoading() ? description : marked);
}

void exchangeFloat(float* value, const char* description) {
  constexpr const char* kType = "Floating point value";
  if (isExchangeLoading())
    readPropertyFields(kType, description, "%f", value);
  else
    writeValue("%s%g", gSaveIndent, double(*value));
  finishPropertyLine(kType, description);
}

void exchangeInt(int32_t* value, const char* description) {
  constexpr const char* kType = "Integer value";
  if (isExchangeLoading())
    readPropertyFields(kType, description, "%d", value);
  else
    writeValue("%s%d", gSaveIndent, *value);
  finishPropertyLine(kType, description);
}

void exchangeBool(uint8_t* value, const char* description) {
  constexpr const char* kType = "Boolean value";
  if (isExchangeLoading()) {
    // Read through an int because %d stores an int and the field is a single byte. Any non-zero
    // number loads as 1.
    int read = 0;
    readPropertyFields(kType, description, "%d", &read);
    *value = read != 0;
  } else {
    writeValue("%s%d", gSaveIndent, *value ? 1 : 0);
  }
  finishPropertyLine(kType, description);
}

// Unlike the value exchangers, this does not call finishPropertyLine; after the indent, the line
// is left to the mission state's reader and writer.
void exchangeActorPointer(SActorPointer* value, const char* description) {
  const char* owner = gExchange.actor ? gExchange.actor->name : nullptr;
  if (isExchangeLoading()) {
    *value = gMissionState.readActorPointer(gExchange.in, owner, description);
  } else {
    writeFormatted(gExchange.out, "%s", gSaveIndent);
    gMissionState.writeActorPointer(*value, gExchange.out, description);
  }
}

void exchangeActorPointer(COrvexActor** value, const char* description) {
  // The marker starts at zero, so a save passes on the actor alone; on load only the actor is
  // copied back and the marker is dropped.
  SActorPointer pointer;
  pointer.actor = *value;
  exchangeActorPointer(&pointer, description);
  if (isExchangeLoading()) *value = pointer.actor;
}

// Peeks without consuming, so the entry's own read still sees the same character. With a count of
// 3 but only two names, the call for index 2 meets the next key and reports entry 3.
void checkCountedActorEntry(const char* countKey, int32_t count, int index) {
  if (!isExchangeLoading()) return;
  skipWhiteSpace(gExchange.in);
  const int next = gExchange.in->peekChar();
  if (next == '"' || next == 'f' || next == 'F') return;
  COrvexActor* actor = gExchange.actor;
  debugPrintf("%s: %s of %s \"%s\" cannot take \"%d\": entry %d is not an actor\n",
              gExchangeSource ? gExchangeSource : "(no file)", shown(countKey),
              actor ? actor->getActorTypeName() : "(unknown)", actor ? actor->name : "(unknown)", count, index + 1);
}

// --- Sub-blocks ---------------------------------------------------------------------------------

void beginSubBlock(const char* description, const char* braceType) {
  if (isExchangeLoading()) {
    skipToLineEnd(braceType, description);
  } else {
    writeFormatted(gExchange.out, "%s{ // %s\n", gSaveIndent, shown(description));
    setSaveIndent(1);
  }
}

void endSubBlock(const char* braceType) {
  if (isExchangeLoading()) {
    skipToLineEnd(braceType, nullptr);
  } else {
    // Shortened before writing, so the closing brace lines up with the opening one.
    setSaveIndent(-1);
    writeFormatted(gExchange.out, "%s}\n", gSaveIndent);
  }
}

void exchangeRuleList(CRuleList* rules, const char* description) {
  beginSubBlock(description, "Rule list opening brace");
  if (isExchangeLoading()) {
    int32_t count = 0;
    readPropertyFields("rule count", description, "%d", &count);
    skipToLineEnd("rule count", description);
    // Checked before the loop, since the count bounds the writes into conditions and actions.
    if (count < 0 || count > kMaxRules) reportPropertyError("rule count", description);
    rules->ruleCount = count;
    for (int i = 0; i < count; i++) {
      // "condition" => "action"; an empty text reads back empty.
      readQuotedString(rules->conditions[i], kRuleTextSize, "rule", description);
      skipWhiteSpace(gExchange.in);
      // The left test runs first, so the two characters are taken in order. The action's read
      // skips any space after the arrow.
      if (gExchange.in->getChar() != '=' || gExchange.in->getChar() != '>') reportPropertyError("rule", description);
      readQuotedString(rules->actions[i], kRuleTextSize, "rule", description);
      skipToLineEnd("rule", description);
    }
  } else {
    writeFormatted(gExchange.out, "%s%d // ruleCount\n", gSaveIndent, rules->ruleCount);
    for (int i = 0; i < rules->ruleCount && i < kMaxRules; i++)
      writeFormatted(gExchange.out, "%s\"%s\" => \"%s\"\n", gSaveIndent, rules->conditions[i], rules->actions[i]);
  }
  endSubBlock("Rule list closing brace");
}

void exchangePartStatusFlags(uint8_t* shownFlags, int* count, int capacity, const char* description) {
  beginSubBlock(description, "part status opening brace");
  if (isExchangeLoading()) {
    int32_t read = 0;
    readPropertyFields("part status count", description, "%d", &read);
    if (read < 0) reportPropertyError("part status count", description);
    // Covers flags the data does not mention: with capacity 4 and 2 entries, flags 2 and 3 stay
    // shown.
    memset(shownFlags, 1, size_t(capacity));
    for (int i = 0; i < read; i++) {
      int32_t value = 0;
      readPropertyFields("part status entry", description, "%d", &value);
      // Entries past the capacity must still be read to reach the brace: 6 entries with capacity 4
      // store four, drop two and give a count of 4.
      if (i < capacity) shownFlags[i] = value != 0;
    }
    *count = read < capacity ? read : capacity;
    // The flags share one line and the brace is on the next; skipping to the line end from here
    // would stop short of the brace and leave it for the next reader.
    skipWhiteSpace(gExchange.in);
    // Data older than the actor's ninth layout has a part texture list before the brace.
    if (gOrvexActorType.loadVersionValue < 9) skipToLineEnd("part status info closing brace", description);
  } else {
    writeFormatted(gExchange.out, "%s%d\n%s", gSaveIndent, *count, gSaveIndent);
    for (int i = 0; i < *count && i < capacity; i++) writeFormatted(gExchange.out, "%d ", shownFlags[i] ? 1 : 0);
    writeFormatted(gExchange.out, "\n");
  }
  endSubBlock("part status info closing brace");
}
