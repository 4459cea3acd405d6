// The keyword table of a script command line, in the order keywords are tried: the check-pass
// switches, if, the event list's actions (handed over whole), then the script's own commands.
// A keyword matches without regard to case when the character after it is not a letter or digit.
#pragma once

class CScript;

// Runs the command line at index (the cursor at its start). False, with errorText set, when the
// line fails; yielded is set by idle, whose line counts as done although the frame stops.
bool runScriptCommand(CScript& script, int index, bool* yielded);

// The keyword's length when text starts with it as a whole word, else 0.
int matchScriptKeyword(const char* text, const char* keyword, int keywordLength);
