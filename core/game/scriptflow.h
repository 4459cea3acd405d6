// The statements the interpreter runs itself: if and else, goto, gosub and return, wait, waitFor,
// idle and end. Each reads its arguments at gScriptStepContext.cursor and returns false, with
// errorText set, when the line fails; index is the line being run.
#pragma once

class CScript;

bool runScriptIf(CScript& script, int index);
bool runScriptElse(CScript& script, int index);
bool runScriptGoto(CScript& script, int index);
bool runScriptGosub(CScript& script, int index);
bool runScriptReturn(CScript& script, int index);
bool runScriptWait(CScript& script, int index);
bool runScriptWaitFor(CScript& script, int index);
bool runScriptIdle(CScript& script, int index);
bool runScriptEnd(CScript& script, int index);
