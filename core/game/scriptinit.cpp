// Labels, and the init section: the lines between the labels initSection and initSectionEnd run
// to completion when the mission loads, waits included, before the script starts from line 0.
#include <strings.h>

#include "core/game/script.h"
#include "core/game/scriptstep.h"
#include "engine/base/fatal.h"

namespace scriptinit {

constexpr float kInitBudget = 0.25f;
constexpr int kMaxInitSteps = 10000;

}  // namespace scriptinit

// Case is ignored, and so are blanks after the colon: ": Start" is found by "start". The first
// match wins; -1 means there is none.
int CScript::findLabel(const char* name) const {
  if (!name) return -1;
  for (int i = 0; i < lineCount; i++) {
    const char* p = lines[i].text;
    if (p[0] != ':') continue;
    p++;
    while (*p == ' ' || *p == '\t') p++;
    if (strcasecmp(p, name) == 0) return i;
  }
  return -1;
}

// Returns 0 for an empty script, -1 when there is no init section, else the restored nextCmd.
int CScript::runInitSection() {
  using namespace scriptinit;
  if (lineCount == 0) return 0;
  int start = findLabel("initSection");
  if (start < 0) return -1;
  int end = findLabel("initSectionEnd");
  if (end < 0) {
    FATAL("Script has \"initSection\" label, but no \"initSectionEnd\" label.");
    return -1;
  }
  int saved = nextCmd;
  SScriptStepContext& context = gScriptStepContext;
  context.resetInputRequest = false;
  context.checkMode = SCRIPT_RUN;
  nextCmd = start;
  for (int steps = 0; nextCmd != end; steps++) {
    if (steps >= kMaxInitSteps) {
      FATAL("Infinite loop detected in initSection.\n");
      break;
    }
    // Each step is handed a fresh quarter second, so waits pass without real time: a wait of 1
    // second takes four steps.
    float budget = kInitBudget;
    // Kept before the step, which moves nextCmd, so that the message can name the line the step
    // began on.
    int line = nextCmd;
    if (step(&budget) < 0) {
      FATAL("Error processing script.\nLine: %d\nText: %s\nWhat's wrong: %s\n", lines[line].lineNumber,
            lines[line].text, context.errorText);
      break;
    }
  }
  if (context.resetInputRequest) {
    resetScriptGameInput();
    context.resetInputRequest = false;
  }
  nextCmd = saved;
  return nextCmd;
}
