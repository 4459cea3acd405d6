// Control flow and timing. Jump targets of if, else, goto and gosub are found on a line's first
// run and kept on the line, so a loop pays for the search once.
#include "core/game/scriptflow.h"

#include <strings.h>

#include <cstring>

#include "core/game/script.h"
#include "core/game/scriptargs.h"
#include "core/game/scriptevents.h"
#include "core/game/scriptstep.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"

namespace scriptflow {

// Nested if and else lines each take one level of skipStatement's recursion; a script deeper than
// this is refused rather than allowed to exhaust the stack.
constexpr int kMaxSkipNesting = 256;

bool startsWith(const char* text, const char* word) { return strncasecmp(text, word, strlen(word)) == 0; }

bool isRunMode() { return gScriptStepContext.checkMode == SCRIPT_RUN; }

// The rest of the line is the label; the cursor ends behind it.
int findJumpTarget(CScript& script, int index, const char** label) {
  SScriptStepContext& context = gScriptStepContext;
  *label = context.cursor;
  context.cursor += strlen(context.cursor);
  SScriptLine& line = script.lines[index];
  if (line.jumpTarget > 0) return line.jumpTarget;
  int target = script.findLabel(*label);
  if (target > 0) line.jumpTarget = target;
  return target;
}

// Lists the overflowing gosub first, then the return lines from the innermost call outwards. If
// the file can't be opened the caller still reports the overflow.
void writeStackFile(const CScript& script, int index) {
  COutStreamFile out;
  if (!out.openPath("stack.txt", "wt")) return;
  writeFormatted(&out, "line%6d: %s\n", script.lines[index].lineNumber, script.lines[index].text);
  for (int i = script.callStackCount - 1; i >= 0; i--) {
    int at = script.callStack[i];
    // A gosub on the last line returns to the end of the script, which has no line to show.
    if (at >= 0 && at < script.lineCount)
      writeFormatted(&out, "line%6d: %s\n", script.lines[at].lineNumber, script.lines[at].text);
    else
      writeFormatted(&out, "line%6d: %s\n", 0, "(end of script)");
  }
  out.close();
}

}  // namespace scriptflow

int CScript::skipStatement(int index, bool allowElse) { return skipStatementNested(index, allowElse, 0); }

// Walks over one statement from index and returns the line behind it, or -1 when the lines run out
// or the nesting is too deep. A statement is a plain line, a braced block or an if with its body;
// depth counts open braces, and first tells that nothing has been consumed yet. With allowElse, an
// else found after a block or a nested if is skipped too.
int CScript::skipStatementNested(int index, bool allowElse, int level) {
  using namespace scriptflow;
  if (level > kMaxSkipNesting) return -1;
  int depth = 0;
  bool first = true;
  while (index < lineCount) {
    const char* text = lines[index].text;
    if (text[0] == '{') {
      depth++;
      index++;
    } else if (text[0] == '}') {
      // A closing brace at depth 0 belongs to an enclosing block, so the walk stops in front of it
      // unless it is the very first line.
      if (depth == 0) return first ? index + 1 : index;
      depth--;
      index++;
    } else if (startsWith(text, "if") && (depth > 0 || first)) {
      index = skipStatementNested(index + 1, true, level + 1);
    } else if (startsWith(text, "else") && (depth > 0 || allowElse)) {
      index = skipStatementNested(index + 1, true, level + 1);
    } else if (depth == 0) {
      return first ? index + 1 : index;
    } else {
      index++;
    }
    first = false;
    // A -1 from the recursion has to leave here, before the loop uses it as an index into lines.
    if (index < 0) return -1;
  }
  return -1;
}

// Counts a wait down over several calls: 1 once it is over, 0 while it lasts. A negative cmdTimer
// means no wait has begun, and only then is seconds taken. With 1.0 second and a budget of 0.4 per
// call, cmdTimer goes to 0.6, then 0.2, and the third call ends the wait with 0.2 of its budget
// left.
int CScript::processTimer(float seconds, float* budget) {
  if (seconds < 0.0f) FATAL("CScript::processTimer - invalidTimeToWait");
  if (cmdTimer < 0.0f) cmdTimer = seconds;
  if (cmdTimer > *budget) {
    cmdTimer -= *budget;
    *budget = 0.0f;
    return 0;
  }
  *budget -= cmdTimer;
  cmdTimer = 0.0f;
  return 1;
}

bool runScriptIf(CScript& script, int index) {
  using namespace scriptflow;
  char condition[kScriptConditionSize];
  if (const char* error = readCondition(condition)) return failScriptLine("%s", error);
  // In the check pass the condition is not evaluated and no jump is taken.
  if (!isRunMode() || evaluateScriptCondition(condition)) return true;
  SScriptLine& line = script.lines[index];
  if (line.jumpTarget > 0) {
    script.nextCmd = line.jumpTarget;
    return true;
  }
  int target = script.skipStatement(script.nextCmd, false);
  if (target <= 0) return failScriptLine("Can't skip next command after if statement on line %d", line.lineNumber);
  if (target < script.lineCount && startsWith(script.lines[target].text, "else")) target++;
  line.jumpTarget = target;
  script.nextCmd = target;
  return true;
}

// Reached by running on from the branch that was taken, so the else body must be jumped over; a
// false condition lands behind this line instead. allowElse is true so that a body that is itself
// an if goes together with its else.
bool runScriptElse(CScript& script, int index) {
  SScriptLine& line = script.lines[index];
  int target = line.jumpTarget > 0 ? line.jumpTarget : script.skipStatement(script.nextCmd, true);
  if (target <= 0)
    return failScriptLine("Can't skip next command after else statement on line %d", line.lineNumber);
  line.jumpTarget = target;
  script.nextCmd = target;
  return true;
}

bool runScriptGoto(CScript& script, int index) {
  using namespace scriptflow;
  const char* label = nullptr;
  int target = findJumpTarget(script, index, &label);
  // Zero is a valid target, so only a negative one is an error. The check pass gets this far too
  // and reports undefined labels without jumping.
  if (target < 0)
    return failScriptLine("Undefined label %s used in goto statement on line %d", label,
                          script.lines[index].lineNumber);
  if (isRunMode()) script.nextCmd = target;
  return true;
}

bool runScriptGosub(CScript& script, int index) {
  using namespace scriptflow;
  const char* label = nullptr;
  int target = findJumpTarget(script, index, &label);
  const int lineNumber = script.lines[index].lineNumber;
  if (target < 0) return failScriptLine("Undefined label %s used in gosub statement on line %d", label, lineNumber);
  if (!isRunMode()) return true;
  if (script.callStackCount >= kMaxScriptCalls) {
    writeStackFile(script, index);
    return failScriptLine("Call stack overflow detected on script line %d.  Check stack.txt for details.", lineNumber);
  }
  // nextCmd already points behind the gosub, so that is where return resumes.
  script.callStack[script.callStackCount++] = script.nextCmd;
  script.nextCmd = target;
  return true;
}

bool runScriptReturn(CScript& script, int index) {
  if (!scriptflow::isRunMode()) return true;
  if (script.callStackCount <= 0)
    return failScriptLine("Return without gosub detected on script line %d.", script.lines[index].lineNumber);
  script.nextCmd = script.callStack[--script.callStackCount];
  return true;
}

bool runScriptWait(CScript& script, int index) {
  SScriptStepContext& context = gScriptStepContext;
  float seconds = 0.0f;
  int used = -1;
  CInStreamMemory in(const_cast<char*>(context.cursor), int(strlen(context.cursor)));
  // used is set only when the scan gets past the closing parenthesis, so "(2" fails although its
  // number was read.
  if (readFormatted(&in, "(%f)%n", &seconds, &used) < 1 || used < 0)
    return failScriptLine("Error parsing time value on wait statament");
  context.cursor += used;
  // A negative wait ends the game: the file, line and value go to the log first.
  if (scriptflow::isRunMode() && seconds < 0.0f)
    debugPrintf("SCRIPT: %s line %d: wait \"%g\" is negative\n", scriptFileName(), script.lines[index].lineNumber,
                double(seconds));
  if (scriptflow::isRunMode()) context.stepResult = script.processTimer(seconds, &context.timeLeft);
  return true;
}

bool runScriptWaitFor(CScript&, int) {
  SScriptStepContext& context = gScriptStepContext;
  char condition[kScriptConditionSize];
  if (const char* error = readCondition(condition)) return failScriptLine("%s", error);
  if (scriptflow::isRunMode() && !evaluateScriptCondition(condition)) {
    // Tried again next frame; the rest of this one is not the script's.
    context.stepResult = 0;
    context.timeLeft = 0.0f;
  }
  return true;
}

bool runScriptIdle(CScript&, int) {
  // Gives the same result as an unfinished wait, but leaves timeLeft as it is.
  if (scriptflow::isRunMode()) gScriptStepContext.stepResult = 0;
  return true;
}

bool runScriptEnd(CScript& script, int) {
  if (scriptflow::isRunMode()) {
    script.ended = 1;
    gScriptStepContext.stepResult = 0;
  }
  return true;
}
