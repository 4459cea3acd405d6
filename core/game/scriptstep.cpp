// The interpreter's entry points as far as the loaders need them: the shared step context, and a
// step that takes each line as done, until the statements and commands are in.
#include "core/game/scriptstep.h"

#include <cstdio>

#include "core/game/script.h"
#include "engine/base/fatal.h"
#include "engine/base/stub.h"

SScriptStepContext gScriptStepContext;

int CScript::step(float* budget) {
  traceStub("CScript::step");
  SScriptStepContext& context = gScriptStepContext;
  if (nextCmd < 0 || nextCmd >= lineCount) {
    FATAL(
        "CScript::step - Invalid instruction pointer!\n(This is an internal script processing error,\nand "
        "doesn't mean there's anything wrong with the\nscript file.)");
    return -1;
  }
  snprintf(context.errorText, sizeof context.errorText, "%s", "(no error message provided)");
  context.cursor = lines[nextCmd].text;
  context.stepResult = 1;
  context.timeLeft = budget ? *budget : 0.0f;
  context.execute = context.checkMode == SCRIPT_RUN;
  nextCmd++;
  if (budget) *budget = context.timeLeft;
  return context.stepResult;
}

void resetScriptGameFlags() { traceStub("resetScriptGameFlags - damage, enemy attack and letterbox"); }

void resetScriptGameInput() { traceStub("resetScriptGameInput"); }
