#include "core/game/scriptcommands.h"

#include <strings.h>

#include <cstring>
#include <string_view>

#include "core/game/script.h"
#include "core/game/scriptargs.h"
#include "core/game/scriptevents.h"
#include "core/game/scriptflow.h"
#include "core/game/scriptstep.h"
#include "engine/base/textutil.h"

namespace scriptcommands {

using Handler = bool (*)(CScript& script, int index);

struct SScriptCommand {
  std::string_view keyword;
  Handler handler;  // null: a command of the game that the program cannot run yet
};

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
static_assert(std::size(kEventActions) == 72);

// The script's own commands, in the order they are tried.
constexpr SScriptCommand kCommands[] = {
    {"addCharacterHealthBar", nullptr}, {"allowEnemyAttack", nullptr}, {"allowHeroControls", nullptr},
    {"allowHeroDamage", nullptr}, {"attachActorToActor", nullptr}, {"attachActorToPlatform", nullptr},
    {"breakPoint", nullptr}, {"cacheVcrFile", nullptr}, {"cancelWalkTo", nullptr}, {"chainToMission", nullptr},
    {"dbConversation", nullptr}, {"dbSay", nullptr}, {"dbStartSay", nullptr}, {"dbTimedDisplay", nullptr},
    {"debug", nullptr}, {"detachActorFromActor", nullptr}, {"dismember", nullptr}, {"display", nullptr},
    {"else", runScriptElse}, {"end", runScriptEnd}, {"endSpecialCredits", nullptr}, {"fade", nullptr},
    {"fireweapon", nullptr}, {"gesture", nullptr}, {"getIniInt", nullptr}, {"getTriggerActor", nullptr},
    {"gosub", runScriptGosub}, {"goto", runScriptGoto}, {"gtfo", nullptr}, {"idle", runScriptIdle},
    {"letterbox", nullptr}, {"lookAt", nullptr}, {"menuReset", nullptr}, {"menuAddItem", nullptr},
    {"menuRun", nullptr}, {"movePlatform", nullptr}, {"openDoor", nullptr}, {"queueVideo", nullptr},
    {"return", runScriptReturn}, {"rollCredits", nullptr}, {"raise", nullptr},
    {"removeCharacterHealthBar", nullptr}, {"say", nullptr}, {"setActorVariable", nullptr},
    {"setAmbientSound", nullptr}, {"setCharacterHealth", nullptr}, {"setDeathAltitude", nullptr},
    {"setEyes", nullptr}, {"setHero", nullptr}, {"setIniInt", nullptr}, {"setMissionDescription", nullptr},
    {"setMouth", nullptr}, {"setSayTimeOverride", nullptr}, {"setSkipLabel", nullptr}, {"setSpeaker", nullptr},
    {"setSwitchmap", nullptr}, {"setTimeFactor", nullptr}, {"setVictim", nullptr}, {"setWalkTimeout", nullptr},
    {"shutUp", nullptr}, {"snapToFace", nullptr}, {"startSay", nullptr}, {"startSpecialCredits", nullptr},
    {"timedDisplay", nullptr}, {"turnToFace", nullptr}, {"wait", runScriptWait}, {"waitFor", runScriptWaitFor},
    {"walkTo", nullptr},
};
static_assert(std::size(kCommands) == 68);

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

// Until its family is in the program: the argument is read, so a malformed one is reported as
// such, and the line fails.
bool unsupportedCommand(std::string_view keyword) {
  SScriptStepContext& context = gScriptStepContext;
  if (*context.cursor == '(') {
    char argument[1024];
    if (const char* error = readScriptArgument(argument, sizeof argument)) return failScriptLine("%s", error);
  }
  return failScriptLine("Command %.*s is not supported yet", int(keyword.size()), keyword.data());
}

}  // namespace scriptcommands

int matchScriptKeyword(const char* text, const char* keyword, int keywordLength) {
  if (strncasecmp(text, keyword, size_t(keywordLength)) != 0) return 0;
  return scriptcommands::isWordCharacter(text[keywordLength]) ? 0 : keywordLength;
}

bool runScriptCommand(CScript& script, int index, bool* yielded) {
  using namespace scriptcommands;
  SScriptStepContext& context = gScriptStepContext;
  const char* text = script.lines[index].text;
  *yielded = false;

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
  if (context.checkMode == SCRIPT_CHECK_SUSPENDED) return true;  // passed over unread

  if (int length = match(text, "if")) {
    context.cursor = skipBlanks(text + length);
    return runScriptIf(script, index);
  }

  if (isEventAction(text)) {
    context.cursor = text + strlen(text);
    if (context.checkMode == SCRIPT_RUN) {
      runScriptActions(text);
      return true;
    }
    if (const char* error = checkScriptActions(text)) return failScriptLine("%s", error);
    return true;
  }

  for (const SScriptCommand& command : kCommands) {
    int length = match(text, command.keyword);
    if (!length) continue;
    context.cursor = skipBlanks(text + length);
    if (!command.handler) return unsupportedCommand(command.keyword);
    *yielded = command.handler == runScriptIdle;
    return command.handler(script, index);
  }
  return failScriptLine("Unknown command on line %d: %s", script.lines[index].lineNumber, text);
}
