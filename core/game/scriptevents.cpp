#include "core/game/scriptevents.h"

#include "core/state/eventlist.h"
#include "engine/base/stub.h"

void runScriptActions(const char* text) { gEventList.execute(text); }

bool evaluateScriptCondition(const char* text) { return gEventList.evaluateCondition(text) != 0; }

// The event list cannot yet check a text without acting on it, and the check pass must change
// nothing; until it can, action and condition texts pass the check unread.
const char* checkScriptActions(const char*) {
  traceStub("CEventList::checkActionSyntax");
  return nullptr;
}

const char* checkScriptCondition(const char*) {
  traceStub("CEventList::checkConditionSyntax");
  return nullptr;
}
