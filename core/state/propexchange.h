// Property exchange: an actor describes its properties once, as a fixed sequence of typed
// exchanger calls, and the global exchange mode decides whether each call writes its value to the
// output stream or reads it from the input stream. Reading is positional: one value per line, the
// comment after a value is never looked at. Every read failure is fatal.
#pragma once

#include <cstdint>

#include "engine/base/kvstream.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

class CInStream;
class COutStream;
class COrvexActor;

constexpr int kExchangeLoad = 1;
constexpr int kExchangeSave = 2;
constexpr int kMaxSaveIndent = 32;

// Process-wide, saved and restored around every block so that blocks nest.
struct SExchangeState {
  int32_t mode;
  CInStream* in;
  COutStream* out;
  COrvexActor* actor;
};
extern SExchangeState gExchange;
// The file whose blocks are being read, for the message about a value that does not read; set by
// the reader of a file of blocks for as long as it reads, null otherwise.
extern const char* gExchangeSource;
// The indent: one tab per open block or sub-block.
extern char gSaveIndent[kMaxSaveIndent + 1];

inline bool isExchangeLoading() { return gExchange.mode == kExchangeLoad; }
inline bool isExchangeSaving() { return gExchange.mode == kExchangeSave; }

// Lengthens or shortens the indent by change tabs, never below empty.
void setSaveIndent(int change);

// After a value: on load skip to the next line (the end of the input is an error of the type), on
// save write the comment.
void finishPropertyLine(const char* type, const char* description);
[[noreturn]] void reportPropertyError(const char* type, const char* description);

void exchangeVector(CVector* value, const char* description);
// Stored pitch, heading, bank; the text holds pitch, bank, heading.
void exchangeOrientation(CEulerAngles* value, const char* description);
void exchangeLocation4D(CVector* position, int32_t* tag, const char* description);
void exchangeQuaternion(CQuaternion* value, const char* description);
// size is the buffer's, terminator included: a longer text is a read error.
void exchangeString(char* text, int size, const char* description);
void exchangeLocalizedString(char* text, int size, const char* description);
template <int N>
void exchangeString(char (&text)[N], const char* description) {
  exchangeString(text, N, description);
}
template <int N>
void exchangeLocalizedString(char (&text)[N], const char* description) {
  exchangeLocalizedString(text, N, description);
}
// A text in double quotes on one line, bounded by size (terminator included).
void readQuotedString(char* text, int size, const char* type, const char* description);
void exchangeFloat(float* value, const char* description);
void exchangeInt(int32_t* value, const char* description);
void exchangeBool(uint8_t* value, const char* description);

// Sub-blocks: "{ // description", the body one tab deeper, "}". On load the rest of both lines is
// skipped; the end of the input there is an error of the brace's type.
void beginSubBlock(const char* description, const char* braceType);
void endSubBlock(const char* braceType);

// Reads one value's fields; fewer than asked for is the error of the type.
template <class... Args>
void readPropertyFields(const char* type, const char* description, const char* format, Args&&... args) {
  if (readFormatted(gExchange.in, format, args...) != int(sizeof...(Args))) reportPropertyError(type, description);
}

// Actor pointers, in the mission's text form. A marker value read back stays a marker: it is never
// an actor.
struct SActorPointer {
  COrvexActor* actor = nullptr;
  uint32_t marker = 0;  // 0xFF000000 and up when the property holds a reserved value
};
void exchangeActorPointer(SActorPointer* value, const char* description);
// A plain actor field: a marker read into it leaves it null.
void exchangeActorPointer(COrvexActor** value, const char* description);
// On load, before entry index of a counted list of actor pointers: an entry is a quoted name or a
// reserved marker (eight hex digits from ff000000). Anything else is the block's next key, so the
// count promised more entries than there are: a line names the file, the count's key and its
// value, and the entry's read then refuses the block as before.
void checkCountedActorEntry(const char* countKey, int32_t count, int index);

class CRuleList;
void exchangeRuleList(CRuleList* rules, const char* description);
// A deformable model's part visibility. shown holds capacity flags; on save count of them are
// written; on load count is what the data says and at most capacity flags are set (every flag is
// shown first), the rest read and dropped.
void exchangePartStatusFlags(uint8_t* shown, int* count, int capacity, const char* description);
