// The interpreter's step and its callers: the frame's run with the 1550-line guard, the check
// pass, the init section's and a skipped cinematic's fast runs, and the speaker stop.
#include "core/game/scriptstep.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/characters/face.h"
#include "core/game/game.h"
#include "core/game/messagetext.h"
#include "core/game/script.h"
#include "core/game/scriptcommands.h"
#include "core/characters/character.h"
#include "engine/base/fatal.h"
#include "shape/edtools.h"

SScriptStepContext gScriptStepContext;

namespace scriptstep {

constexpr int kMaxLinesPerFrame = 1550;
constexpr int kMaxSkipSteps = 300;
constexpr float kFastBudget = 0.25f;  // a step's budget in the check pass and a skipped cinematic
constexpr int kBoxTextSize = 4096;

bool isLabelCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Script text reaches the box only as data, never as its format.
void showErrorBox(const char* format, ...) __attribute__((format(printf, 1, 2)));
void showErrorBox(const char* format, ...) {
  char text[kBoxTextSize];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  CEditorTools::error("%s", text);
}

void showLineError(const char* heading, const SScriptLine& line) {
  showErrorBox("%s\nLine: %d\nText: %s\nWhat's wrong: %s\n", heading, line.lineNumber, line.text,
               gScriptStepContext.errorText);
}

// In the check pass a label must be a name, and the first of that name.
bool checkLabel(const CScript& script, int index) {
  const SScriptLine& line = script.lines[index];
  const char* name = line.text + 1;
  while (*name == ' ' || *name == '\t') name++;
  bool valid = *name != '\0';
  for (const char* p = name; *p; p++) valid = valid && isLabelCharacter(*p);
  if (!valid) return failScriptLine("Invalid label \"%s\" on line %d", name, line.lineNumber);
  int first = script.findLabel(name);
  if (first < 0) {
    FATAL("Internal script error checking for duplicate label.");
    return false;
  }
  if (first != index)
    return failScriptLine("Duplicate label %s on lines %d and %d", name, line.lineNumber,
                          script.lines[first].lineNumber);
  return true;
}

}  // namespace scriptstep

bool failScriptLine(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vsnprintf(gScriptStepContext.errorText, sizeof gScriptStepContext.errorText, format, args);
  va_end(args);
  return false;
}

int CScript::step(float* budget) {
  using namespace scriptstep;
  SScriptStepContext& context = gScriptStepContext;
  if (nextCmd < 0 || nextCmd >= lineCount) {
    FATAL(
        "CScript::step - Invalid instruction pointer!\n(This is an internal script processing error,\nand "
        "doesn't mean there's anything wrong with the\nscript file.)");
    return -1;
  }
  snprintf(context.errorText, sizeof context.errorText, "%s", "(no error message provided)");
  const int index = nextCmd;
  const SScriptLine& line = lines[index];
  context.stepResult = 1;
  nextCmd++;
  context.timeLeft = budget ? *budget : 0.0f;
  context.execute = context.checkMode == SCRIPT_RUN;
  context.cursor = line.text;

  bool ok = true, yielded = false;
  const char* end = line.text + strlen(line.text);
  if (line.text[0] == '{' || line.text[0] == '}') {
    context.cursor = end;
  } else if (line.text[0] == ':') {
    if (context.checkMode != SCRIPT_RUN) ok = checkLabel(*this, index);
    context.cursor = end;
  } else {
    ok = runScriptCommand(*this, index, &yielded);
  }

  if (ok) {
    if (context.checkMode != SCRIPT_CHECK_SUSPENDED && *context.cursor) {
      ok = failScriptLine("Extra characters \"%s\" on line %d", context.cursor, line.lineNumber);
    } else if (context.stepResult == 1) {
      cmdTimer = -1.0f;
      if (context.checkMode == SCRIPT_RUN && nextCmd >= lineCount) ok = failScriptLine("Overrun past the end of the script.");
    } else if (context.stepResult == 0 && !yielded) {
      nextCmd = index;
    }
  }
  if (!ok) context.stepResult = -1;
  if (budget) *budget = context.timeLeft;
  return context.stepResult;
}

void CScript::update() {
  using namespace scriptstep;
  SScriptStepContext& context = gScriptStepContext;
  context.checkMode = SCRIPT_RUN;
  float budget = gGame.getTimeStep();
  if (lineCount == 0) return;
  if (currentMessageTime >= 0.0f) {
    currentMessageTime -= budget;
    if (currentMessageTime <= 0.0f) {
      currentMessageTime = -1.0f;
      currentMessage[0] = '\0';
    }
  }
  context.resetInputRequest = false;
  int count = 0;
  while (budget > 0.0f && runState != SCRIPT_STOPPED && !ended) {
    const int index = nextCmd;
    const int result = step(&budget);
    if (result == 0) break;
    if (result < 0) {
      showLineError("Error processing script.", lines[index]);
      runState = SCRIPT_STOPPED;
    } else if (runState == SCRIPT_SINGLE_STEP) {
      runState = SCRIPT_STOPPED;
    }
    // A loop without a wait would hold the frame for ever: it goes on next frame instead.
    if (++count > kMaxLinesPerFrame) {
      if (!context.loopReported) {
        showErrorBox("!WARNING!  Infinite loop detected in script at line %d", lines[index].lineNumber);
        context.loopReported = true;
      }
      break;
    }
  }
  if (context.resetInputRequest) {
    resetScriptGameInput();
    context.resetInputRequest = false;
  }
}

void CScript::syntaxCheck() {
  using namespace scriptstep;
  SScriptStepContext& context = gScriptStepContext;
  context.checkMode = SCRIPT_CHECK;
  reset();
  // Every line once, in order; what a line jumps to does not matter here, nor whether it fails.
  for (int index = nextCmd; index < lineCount; index++) {
    nextCmd = index;
    float budget = kFastBudget;
    step(&budget);
  }
  context.checkMode = SCRIPT_RUN;
  reset();
}

void CScript::cache() {
  syntaxCheck();
  cacheControllerIcons();
}

int CScript::skipCinematic() {
  using namespace scriptstep;
  if (skipLabel < 0) return 0;
  stopSpeaker();
  nextCmd = skipLabel;
  for (int steps = 0; gGame.letterboxMode != 0 && !ended; steps++) {
    // A line that waits for what only play brings (a waitFor, a long wait) holds the skip here:
    // the box says where, and the cinematic plays on from that line instead of ending the game.
    if (steps >= kMaxSkipSteps) {
      showErrorBox("Infinite loop detected trying to skip cinematic, at script line %d",
                   nextCmd >= 0 && nextCmd < lineCount ? lines[nextCmd].lineNumber : 0);
      break;
    }
    // A line that ran off the end has already said so; there is nothing left to run.
    if (nextCmd < 0 || nextCmd >= lineCount) break;
    const int index = nextCmd;
    float budget = kFastBudget;
    if (step(&budget) < 0) showLineError("Error processing script to skip cinematic.", lines[index]);
  }
  gGame.displayMessage(nullptr, 0.0f);
  return 1;
}

void CScript::stopSpeaker() {
  if (CCharacter* speaker = whoIsSpeaking) {
    stopSpeech(speaker);
    releaseActor(speaker);
  }
  cmdTimer = 0.0f;
}

void resetScriptGameFlags() {
  gGame.allowDamageFlag = 1;
  gGame.allowEnemyAttackFlag = 1;
  gGame.letterboxMode = 0;
}

void resetScriptGameInput() { gGame.resetInput(false); }
