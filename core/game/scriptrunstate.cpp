// The script's run state as text: where it is, what it shows and says, its call stack and the
// game's cinematic switches, with a checksum of the lines it was taken from. The reader takes
// every value before it changes anything, so a damaged text leaves the script as it was.
#include <locale.h>

#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/characters/character.h"
#include "core/game/game.h"
#include "core/game/mission.h"
#include "core/game/script.h"
#include "core/state/actortype.h"
#include "core/state/textscan.h"
#include "engine/base/codec.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "shape/edtools.h"

namespace scriptrunstate {

constexpr int kLetterboxModes = 3;  // off, top and bottom, bottom only
// A line holds a value, or the subtitle in quotes, or a comment.
constexpr int kLineSize = kScriptMessageSize + 8;
constexpr const char* kNoSpeaker = "(none)";

// "%g" in the C locale whatever the process's locale is.
void writeReal(COutStream* stream, float value) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
  const locale_t previous = uselocale(cLocale);
  char text[40];
  snprintf(text, sizeof text, "%g", double(value));
  uselocale(previous);
  writeFormatted(stream, "%s\n", text);
}

// Reads the text a line at a time and says what was wrong with the first bad one.
class CStateReader {
 public:
  explicit CStateReader(CInStream* stream) : stream_(stream) {}

  bool ok() const { return error_[0] == '\0'; }
  const char* error() const { return error_; }

  // The comment line before a value: skipped unread, but it must be there.
  void comment() { next(); }

  int32_t integer(const char* what, int32_t minimum, int32_t maximum) {
    int32_t value = 0;
    int used = -1;
    if (!next() || scanFormatted(line_, " %d %n", &value, &used) != 1 || used < 0 || line_[used] != '\0') {
      fail("%s is not a number", what);
      return 0;
    }
    if (value < minimum || value > maximum) {
      fail("%s %d is outside %d..%d", what, value, minimum, maximum);
      return 0;
    }
    return value;
  }

  float real(const char* what) {
    float value = 0.0f;
    int used = -1;
    if (!next() || scanFormatted(line_, " %f %n", &value, &used) != 1 || used < 0 || line_[used] != '\0' ||
        !std::isfinite(value)) {
      fail("%s is not a number", what);
      return 0.0f;
    }
    return value;
  }

  uint32_t checksum(const char* what) {
    if (!next()) return 0;
    bool hex = strlen(line_) == 8;
    for (int i = 0; hex && i < 8; i++) hex = isxdigit(static_cast<unsigned char>(line_[i])) != 0;
    if (!hex) {
      fail("%s is not eight hexadecimal digits", what);
      return 0;
    }
    return uint32_t(strtoul(line_, nullptr, 16));
  }

  // The text between the first and the last double quote of the line, or the bare word given.
  void quoted(const char* what, char* out, int size, const char* bareWord) {
    out[0] = '\0';
    if (!next()) return;
    if (bareWord && !strcmp(line_, bareWord)) return;
    const size_t length = strlen(line_);
    if (length < 2 || line_[0] != '"' || line_[length - 1] != '"') return fail("%s is not in double quotes", what);
    if (length - 2 >= size_t(size)) return fail("%s is longer than %d characters", what, size - 1);
    memcpy(out, line_ + 1, length - 2);
    out[length - 2] = '\0';
  }

  // Keeps the first reason, with the line it was found on.
  void fail(const char* format, ...) __attribute__((format(printf, 2, 3)));

 private:
  // The next line without its end; false (with the reason kept) at the end of the data or on a
  // line too long for any value.
  bool next() {
    if (!ok()) return false;
    lineNumber_++;
    const int length = readLine(stream_, line_, kLineSize);
    if (length < 0) {
      fail("the text ends early");
      return false;
    }
    if (length >= kLineSize - 1) {
      fail("the line is too long");
      return false;
    }
    return true;
  }

  CInStream* stream_;
  char line_[kLineSize] = {};
  int lineNumber_ = 0;
  char error_[256] = {};
};

void CStateReader::fail(const char* format, ...) {
  if (!ok()) return;
  va_list args;
  va_start(args, format);
  char reason[200];
  vsnprintf(reason, sizeof reason, format, args);
  va_end(args);
  snprintf(error_, sizeof error_, "line %d: %s", lineNumber_, reason);
}

// What a read takes before it changes anything.
struct SRunState {
  int32_t letterboxMode = 0;
  int32_t allowDamageFlag = 1;
  int32_t allowEnemyAttackFlag = 1;
  float letterBoxBlackT = 0.0f;
  int32_t nextCmd = 0;
  char currentMessage[kScriptMessageSize] = {};
  float cmdTimer = -1.0f;
  char speaker[sizeof(COrvexActor::name)] = {};
  int32_t callStackCount = 0;
  int32_t callStack[kMaxScriptCalls] = {};
  uint32_t lineCrc = 0;
};

}  // namespace scriptrunstate

uint32_t CScript::getLinesCrc() const {
  uint32_t crc;
  crc32Reset(&crc);
  for (int i = 0; i < lineCount; i++) crc32AddString(&crc, lines[i].text);
  return crc;
}

void CScript::saveState(COutStream* stream) const {
  using namespace scriptrunstate;
  writeFormatted(stream, "// CScript version\n%d\n", kScriptStateVersion);
  writeFormatted(stream, "// letterboxMode\n%d\n", int(gGame.letterboxMode));
  writeFormatted(stream, "// allowDamageFlag\n%d\n", int(gGame.allowDamageFlag));
  writeFormatted(stream, "// allowEnemyAttackFlag\n%d\n", int(gGame.allowEnemyAttackFlag));
  writeFormatted(stream, "// letterBoxBlackT\n");
  writeReal(stream, gLetterbox.blackT);
  writeFormatted(stream, "// nextCmd\n%d\n", int(nextCmd));
  writeFormatted(stream, "// currentMessage\n\"%s\"\n", currentMessage);
  writeFormatted(stream, "// cmdTimer\n");
  writeReal(stream, cmdTimer);
  if (whoIsSpeaking)
    writeFormatted(stream, "// whoIsSpeaking\n\"%s\"\n", whoIsSpeaking->name);
  else
    writeFormatted(stream, "// whoIsSpeaking\n%s\n", kNoSpeaker);
  writeFormatted(stream, "// callStackCount, list\n%d\n", int(callStackCount));
  for (int i = 0; i < callStackCount; i++) writeFormatted(stream, "%d\n", int(callStack[i]));
  writeFormatted(stream, "// line text CRC\n%08X\n", unsigned(getLinesCrc()));
}

bool CScript::loadState(CInStream* stream) {
  using namespace scriptrunstate;
  CStateReader in(stream);
  SRunState state;
  in.comment();
  in.integer("The version", kScriptStateVersion, kScriptStateVersion);
  in.comment();
  state.letterboxMode = in.integer("letterboxMode", 0, kLetterboxModes - 1);
  in.comment();
  state.allowDamageFlag = in.integer("allowDamageFlag", 0, 1);
  in.comment();
  state.allowEnemyAttackFlag = in.integer("allowEnemyAttackFlag", 0, 1);
  in.comment();
  state.letterBoxBlackT = in.real("letterBoxBlackT");
  if (in.ok() && !(state.letterBoxBlackT >= 0.0f && state.letterBoxBlackT <= 1.0f))
    in.fail("letterBoxBlackT is outside 0..1");
  in.comment();
  // Lines that run must exist: an empty script can only be at its start.
  state.nextCmd = in.integer("nextCmd", 0, lineCount > 0 ? lineCount - 1 : 0);
  in.comment();
  in.quoted("currentMessage", state.currentMessage, int(sizeof state.currentMessage), nullptr);
  in.comment();
  state.cmdTimer = in.real("cmdTimer");
  in.comment();
  in.quoted("whoIsSpeaking", state.speaker, int(sizeof state.speaker), kNoSpeaker);
  in.comment();
  state.callStackCount = in.integer("callStackCount", 0, kMaxScriptCalls);
  for (int i = 0; i < state.callStackCount; i++)
    state.callStack[i] = in.integer("A return line", 0, lineCount);
  in.comment();
  state.lineCrc = in.checksum("The line text CRC");
  if (!in.ok()) {
    debugPrintf("SCRIPT: **WARNING** Can't read the script's run state: %s\n", in.error());
    return false;
  }

  const uint32_t crc = getLinesCrc();
  if (state.lineCrc != crc)
    CEditorTools::warning("The script's run state was saved from other script lines (CRC %08X, these lines %08X).",
                          unsigned(state.lineCrc), unsigned(crc));

  gGame.letterboxMode = state.letterboxMode;
  gGame.allowDamageFlag = state.allowDamageFlag;
  gGame.allowEnemyAttackFlag = state.allowEnemyAttackFlag;
  gLetterbox.blackT = state.letterBoxBlackT;
  nextCmd = state.nextCmd;
  memcpy(currentMessage, state.currentMessage, sizeof currentMessage);
  cmdTimer = state.cmdTimer;
  // A speaker that is no longer a character of the mission speaks no more.
  whoIsSpeaking = nullptr;
  if (state.speaker[0]) {
    COrvexActor* actor = gMission.findActor(state.speaker);
    if (actor && isActorOfTypeHash(actor, hashActorTypeName("CCharacter")))
      whoIsSpeaking = static_cast<CCharacter*>(actor);
  }
  callStackCount = state.callStackCount;
  memcpy(callStack, state.callStack, sizeof callStack);
  return true;
}
