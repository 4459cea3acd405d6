/*
 * Each function hands its text straight to gEventList and returns its answer; a condition is true
 * for any non-zero result.
 */
#include "core/game/scriptevents.h"

#include "core/state/eventlist.h"

void runScriptActions(const char* text) { gEventList.execute(text); }

bool evaluateScriptCondition(const char* text) { return gEventList.evaluateCondition(text) != 0; }

const char* checkScriptActions(const char* text) { return gEventList.checkActionSyntax(text); }

const char* checkScriptCondition(const char* text) { return gEventList.checkConditionSyntax(text); }
