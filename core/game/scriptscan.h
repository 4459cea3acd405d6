// Reading a command's arguments at the interpreter's cursor with the text scanner: a text field
// goes into a buffer as long as the rest of the line, so no field is ever cut, and the caller
// checks each name against the field it is kept in.
#pragma once

#include <cstring>
#include <vector>

#include "core/game/scriptstep.h"
#include "core/state/textscan.h"

// The longest name of an actor a command may name.
constexpr int kScriptActorNameLength = 31;

// A text field as long as the rest of the line.
class CScriptField {
 public:
  CScriptField() : CScriptField(gScriptStepContext.cursor) {}
  // A field as long as the text it is to be read from.
  explicit CScriptField(const char* source) : text_(strlen(source) + 1, '\0') {}
  SScanText scan() { return scanText(text_.data(), int(text_.size())); }
  char* get() { return text_.data(); }
  bool empty() const { return text_[0] == '\0'; }
  void trim() { trimWhite(text_.data()); }
  // Trims the field and tells whether it holds at most length characters.
  bool trimmedFits(int length) {
    trimWhite(text_.data());
    return strlen(text_.data()) <= size_t(length);
  }

 private:
  std::vector<char> text_;
};

// Scans the format at the cursor; the format's last conversion is "%n" (passed last), and only a
// scan that reaches it moves the cursor on.
template <class... Args>
bool scanAtCursor(const char* format, Args&&... args) {
  int used = -1;
  scanFormatted(gScriptStepContext.cursor, format, args..., &used);
  if (used < 0) return false;
  gScriptStepContext.cursor += used;
  return true;
}

inline bool isScriptRunMode() { return gScriptStepContext.checkMode == SCRIPT_RUN; }
// Whether the running line's command acts: in run mode, unless one of its actor arguments was
// tolerated as missing.
inline bool scriptCommandActs() { return gScriptStepContext.execute; }

// The next character at the cursor after blanks, the cursor left where it was.
inline char peekScriptCharacter() {
  const char* p = gScriptStepContext.cursor;
  while (*p == ' ' || *p == '\t') p++;
  return *p;
}

// Skips blanks, then a ")" must follow; false when it does not.
inline bool takeClosingParen() {
  const char* p = gScriptStepContext.cursor;
  while (*p == ' ' || *p == '\t') p++;
  if (*p != ')') return false;
  gScriptStepContext.cursor = p + 1;
  return true;
}
