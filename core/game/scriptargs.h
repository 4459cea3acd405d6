// The argument readers that every script command shares: a parenthesised argument, a condition,
// an actor variable's name, and the actor a command names ("@variable", "$" for the hero, or an
// actor's own name) with its class requirement. They read at gScriptStepContext.cursor and report
// through its errorText and lookupTolerated.
#pragma once

class COrvexActor;

constexpr int kScriptConditionSize = 100;  // a condition holds at most 99 characters

// The argument between "(" and its matching ")", trimmed, at most size-1 characters; the cursor
// moves past the ")" and the blanks after it. Null, or why it could not be read.
const char* readScriptArgument(char* buffer, int size);
// readScriptArgument with kScriptConditionSize; in check mode the condition's syntax is checked.
const char* readCondition(char* buffer);
// "@" and 1..29 letters, digits or underscores; false with errorText set otherwise.
bool isValidActorVariableName(const char* name);
// The actor the name means, of the class (a registered class name) or derived from it; null with
// errorText set when there is none. lookupTolerated says whether the command should then go on
// parsing and do nothing (an unbound "@" variable, no hero) rather than fail.
COrvexActor* findCommandActor(const char* name, const char* className);
// findCommandActor as a command's actor argument: false when the line fails. A tolerated lookup
// gives true with a null actor and clears the line's execute flag, so the command goes on
// parsing and then does nothing.
bool resolveCommandActor(const char* name, const char* className, COrvexActor** actor);
