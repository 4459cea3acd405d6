// The script's speech and text commands: lines said by characters with lip sync and subtitles,
// from the script line or from the text database, texts shown on screen, the speaker, and the
// speech length override. All speech goes through CScript::say.
#pragma once

#include <cstdint>

class CScript;

// The sound side of CScript::say; tests put fakes in its place.
struct SScriptSpeechSound {
  // Seconds; negative when the sample has no known length.
  float (*sampleLength)(const char* name);
  // An unpositioned sound owned by the script.
  uint32_t (*play)(const void* owner, const char* name);
  SScriptSpeechSound();
};
extern SScriptSpeechSound gScriptSpeechSound;

bool runScriptSay(CScript& script, int index);
bool runScriptStartSay(CScript& script, int index);
bool runScriptDbSay(CScript& script, int index);
bool runScriptDbStartSay(CScript& script, int index);
bool runScriptDbConversation(CScript& script, int index);
bool runScriptDbTimedDisplay(CScript& script, int index);
bool runScriptDisplay(CScript& script, int index);
bool runScriptTimedDisplay(CScript& script, int index);
bool runScriptSetSpeaker(CScript& script, int index);
bool runScriptShutUp(CScript& script, int index);
bool runScriptSetSayTimeOverride(CScript& script, int index);
bool runScriptSetMissionDescription(CScript& script, int index);
