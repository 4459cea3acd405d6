// The interpreter's step context: one record shared by CScript::step and every command handler
// while a line runs, with the marks that outlive a line (the reset-input request, the endless-loop
// report).
#pragma once

#include <cstdint>

constexpr int kScriptErrorSize = 2048;

// checkMode values.
enum EScriptCheckMode : int32_t { SCRIPT_RUN = 0, SCRIPT_CHECK = 1, SCRIPT_CHECK_SUSPENDED = 2 };

struct SScriptStepContext {
  const char* cursor;
  char errorText[kScriptErrorSize];
  int32_t checkMode;
  bool execute;
  int32_t stepResult;  // 1 next line, 0 stay and stop for this frame, -1 error
  float timeLeft;
  bool lookupTolerated;
  bool resetInputRequest;
  bool loopReported;
};

extern SScriptStepContext gScriptStepContext;

// Writes the reason a line failed into errorText (cut to fit); returns false, a handler's failure.
bool failScriptLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The game's side of a script reset and of an input reset that a command asked for.
void resetScriptGameFlags();
void resetScriptGameInput();
