// The script's one door into the event list: action lines and conditions go through here, in play
// and in the check pass, so the rest of the interpreter never calls the event list itself.
#pragma once

// Runs an action text (commands separated by ";").
void runScriptActions(const char* text);
// Null when the action text would run, else why not.
const char* checkScriptActions(const char* text);
bool evaluateScriptCondition(const char* text);
// Null when the condition is well formed, else why not.
const char* checkScriptCondition(const char* text);
