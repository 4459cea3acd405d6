// The script's commands for cinematics (bars, the skip point, fades), its choice menu, the game's
// state (time factor, death altitude, ambience, the ini file, movies, credits, the next mission,
// recordings) and the author's aids. Each reads its arguments at gScriptStepContext.cursor and
// returns false with errorText set when the line fails.
#pragma once

class CScript;

// The script-visible ini values live in the settings file, in a section of their own so that no
// script key reaches a setting of the program's [game] section. The file and section that held
// them before are still read, beneath what the settings file holds.
constexpr const char* kScriptIniSection = "Script";
constexpr const char* kOldScriptIniFile = "system\\sablewyn.ini";
constexpr const char* kOldScriptIniSection = "Game";

bool runScriptLetterbox(CScript& script, int index);
bool runScriptSetSkipLabel(CScript& script, int index);
bool runScriptFade(CScript& script, int index);
bool runScriptMenuReset(CScript& script, int index);
bool runScriptMenuAddItem(CScript& script, int index);
bool runScriptMenuRun(CScript& script, int index);
bool runScriptSetTimeFactor(CScript& script, int index);
bool runScriptSetDeathAltitude(CScript& script, int index);
bool runScriptSetAmbientSound(CScript& script, int index);
bool runScriptGetIniInt(CScript& script, int index);
bool runScriptSetIniInt(CScript& script, int index);
bool runScriptQueueVideo(CScript& script, int index);
bool runScriptChainToMission(CScript& script, int index);
bool runScriptRollCredits(CScript& script, int index);
bool runScriptStartSpecialCredits(CScript& script, int index);
bool runScriptEndSpecialCredits(CScript& script, int index);
bool runScriptCacheVcrFile(CScript& script, int index);
bool runScriptSetSwitchmap(CScript& script, int index);
bool runScriptRaise(CScript& script, int index);
bool runScriptBreakPoint(CScript& script, int index);
bool runScriptDebug(CScript& script, int index);
bool runScriptGtfo(CScript& script, int index);
