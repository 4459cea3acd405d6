/*
 * Decides what one script line means by its first word and passes the line on. The word is tried
 * against the check switches and if, then the event list's actions, then the script's own
 * commands, and the first match ends the search. Event actions receive the whole line, while own
 * commands find gScriptStepContext.cursor moved past their keyword and read their arguments from
 * there. The context's checkMode decides whether an action line is run or checked, and whether
 * lines are passed over, so the same tables serve both passes.
 */
#include "core/game/scriptcommands.h"

#include <strings.h>

#include <cstring>
#include <string_view>

#include "core/game/script.h"
#include "core/game/scriptactors.h"
#include "core/game/scriptevents.h"
#include "core/game/scriptflow.h"
#include "core/game/scriptspeech.h"
#include "core/game/scriptstate.h"
#include "core/game/scriptstep.h"
#include "engine/base/textutil.h"

namespace scriptcommands {

using Handler = bool (*)(CScript& script, int index);

struct SScriptCommand {
  std::string_view keyword;
  Handler handler;
};

// An underscore is not a word character here, so "goto_x" still matches goto, although actor
// variable names may hold underscores.
bool isWordCharacter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Lines that are the event list's actions, in the order they are tried.
constexpr std::string_view kEventActions[] = {
    "activateAlarm", "activateLight", "addObjective", "enablePathPoint", "beginCarryItem", "controlCharacter",
    "createActor", "createActorGroup", "createExplosion", "deActivateAlarm", "debugCharacter", "deleteActor",
    "deleteActorGroup", "displayBitmap", "displayObjective", "dropItem", "decCounter", "enableVolumetricFog",
    "enableSetGeometry", "fadeSfx", "fadeAmbientSound", "flagOn", "flagOff", "gameFlagOn", "gameFlagOff",
    "getCharacterHealth", "giveBeliarParts", "hurtCharacter", "hurtActor", "hurtSet", "incCounter", "infestVictim",
    "insetWindowCreate", "insetWindowRemove", "killCharacter", "killHero", "killSfx", "lightning", "playSfx",
    "resetGore", "removeObjective", "setActorBool", "setAmbientLight", "setBossMode", "setFallMode",
    "setCameraModeOrbit", "setCameraModeLockOn", "setCameraModeFollow", "setCameraModeNormal",
    "setCameraPathActor", "setCounter", "setDoorState", "setFog", "setGroupAmbient", "setLeverState",
    "setModelState", "setMusic", "setObjectiveActor", "setSlowMoAvailability", "setSunlight", "setTimer",
    "setRealTimer", "setWaterHeight", "setWeather", "shakeCamera", "slamModelToMotion", "spawnCharacter",
    "spitOutCigarette", "tossGrenade", "vcrPlay", "vcrStop", "warpTo",
};
// Stops the build when an entry is added or removed without this count changing too, so a lost
// action cannot slip by unseen.
static_assert(std::size(kEventActions) == 72);

// The script's own commands, in the order they are tried.
constexpr SScriptCommand kCommands[] = {
    {"addCharacterHealthBar", runScriptAddCharacterHealthBar}, {"allowEnemyAttack", runScriptAllowEnemyAttack}, {"allowHeroControls", runScriptAllowHeroControls},
    {"allowHeroDamage", runScriptAllowHeroDamage}, {"attachActorToActor", runScriptAttachActorToActor}, {"attachActorToPlatform", runScriptAttachActorToPlatform},
    {"breakPoint", runScriptBreakPoint}, {"cacheVcrFile", runScriptCacheVcrFile}, {"cancelWalkTo", runScriptCancelWalkTo}, {"chainToMission", runScriptChainToMission},
    {"dbConversation", runScriptDbConversation}, {"dbSay", runScriptDbSay}, {"dbStartSay", runScriptDbStartSay}, {"dbTimedDisplay", runScriptDbTimedDisplay},
    {"debug", runScriptDebug}, {"detachActorFromActor", runScriptDetachActorFromActor}, {"dismember", runScriptDismember}, {"display", runScriptDisplay},
    {"else", runScriptElse}, {"end", runScriptEnd}, {"endSpecialCredits", runScriptEndSpecialCredits}, {"fade", runScriptFade},
    {"fireweapon", runScriptFireWeapon}, {"gesture", runScriptGesture}, {"getIniInt", runScriptGetIniInt}, {"getTriggerActor", runScriptGetTriggerActor},
    {"gosub", runScriptGosub}, {"goto", runScriptGoto}, {"gtfo", runScriptGtfo}, {"idle", runScriptIdle},
    {"letterbox", runScriptLetterbox}, {"lookAt", runScriptLookAt}, {"menuReset", runScriptMenuReset}, {"menuAddItem", runScriptMenuAddItem},
    {"menuRun", runScriptMenuRun}, {"movePlatform", runScriptMovePlatform}, {"openDoor", runScriptOpenDoor}, {"queueVideo", runScriptQueueVideo},
    {"return", runScriptReturn}, {"rollCredits", runScriptRollCredits}, {"raise", runScriptRaise},
    {"removeCharacterHealthBar", runScriptRemoveCharacterHealthBar}, {"say", runScriptSay}, {"setActorVariable", runScriptSetActorVariable},
    {"setAmbientSound", runScriptSetAmbientSound}, {"setCharacterHealth", runScriptSetCharacterHealth}, {"setDeathAltitude", runScriptSetDeathAltitude},
    {"setEyes", runScriptSetEyes}, {"setHero", runScriptSetHero}, {"setIniInt", runScriptSetIniInt}, {"setMissionDescription", runScriptSetMissionDescription},
    {"setMouth", runScriptSetMouth}, {"setSayTimeOverride", runScriptSetSayTimeOverride}, {"setSkipLabel", runScriptSetSkipLabel}, {"setSpeaker", runScriptSetSpeaker},
    {"setSwitchmap", runScriptSetSwitchmap}, {"setTimeFactor", runScriptSetTimeFactor}, {"setVictim", runScriptSetVictim}, {"setWalkTimeout", runScriptSetWalkTimeout},
    {"shutUp", runScriptShutUp}, {"snapToFace", runScriptSnapToFace}, {"startSay", runScriptStartSay}, {"startSpecialCredits", runScriptStartSpecialCredits},
    {"timedDisplay", runScriptTimedDisplay}, {"turnToFace", runScriptTurnToFace}, {"wait", runScriptWait}, {"waitFor", runScriptWaitFor},
    {"walkTo", runScriptWalkTo},
};
static_assert(std::size(kCommands) == 68);

// Reads keyword[0], so a table entry must not be empty. An empty line has only its terminator as
// first character, which equals no letter, and gives 0.
int match(const char* text, std::string_view keyword) {
  // The first letter rules out most of the table before any string is compared.
  if (lowerCase(text[0]) != lowerCase(keyword[0])) return 0;
  return matchScriptKeyword(text, keyword.data(), int(keyword.size()));
}

bool isEventAction(const char* text) {
  for (std::string_view keyword : kEventActions)
    if (match(text, keyword)) return true;
  return false;
}

}  // namespace scriptcommands

int matchScriptKeyword(const char* text, const char* keyword, int keywordLength) {
  // A text shorter than the keyword differs at its terminator and returns here, so the read of
  // text[keywordLength] below stays within the string.
  if (strncasecmp(text, keyword, size_t(keywordLength)) != 0) return 0;
  // Keeps a short keyword from claiming a longer one: for "endSpecialCredits", end matches three
  // letters, but the 'S' after them gives 0 and the search goes on.
  return scriptcommands::isWordCharacter(text[keywordLength]) ? 0 : keywordLength;
}

bool runScriptCommand(CScript& script, int index, bool* yielded) {
  using namespace scriptcommands;
  SScriptStepContext& context = gScriptStepContext;
  const char* text = script.lines[index].text;
  *yielded = false;

  // Both switches come before the suspended test below, since syntaxCheckOn must still be
  // recognised while checking is suspended, or it could not end the suspension. In a running
  // script they change no mode.
  if (int length = match(text, "syntaxCheckOn")) {
    context.cursor = skipBlanks(text + length);
    if (context.checkMode != SCRIPT_RUN) context.checkMode = SCRIPT_CHECK;
    return true;
  }
  if (int length = match(text, "syntaxCheckOff")) {
    context.cursor = skipBlanks(text + length);
    if (context.checkMode != SCRIPT_RUN) context.checkMode = SCRIPT_CHECK_SUSPENDED;
    return true;
  }
  // Even an unknown command gives true here, and the cursor is not moved.
  if (context.checkMode == SCRIPT_CHECK_SUSPENDED) return true;  // passed over unread

  if (int length = match(text, "if")) {
    context.cursor = skipBlanks(text + length);
    return runScriptIf(script, index);
  }

  if (isEventAction(text)) {
    // The event list takes the line as text and not through the cursor, so the cursor goes
    // straight to the end and the whole line counts as read.
    context.cursor = text + strlen(text);
    if (context.checkMode == SCRIPT_RUN) {
      // Nothing is read back from the call, so in play an action line counts as done whatever
      // happened.
      runScriptActions(text);
      return true;
    }
    // The error goes through "%s" so that a percent sign in it is not read as a format.
    if (const char* error = checkScriptActions(text)) return failScriptLine("%s", error);
    return true;
  }

  for (const SScriptCommand& command : kCommands) {
    int length = match(text, command.keyword);
    if (!length) continue;
    context.cursor = skipBlanks(text + length);
    *yielded = command.handler == runScriptIdle;
    // The handler's answer is final: a line whose keyword matched is not tried against later
    // entries, even when its arguments are wrong.
    return command.handler(script, index);
  }
  return failScriptLine("Unknown command on line %d: %s", script.lines[index].lineNumber, text);
}
