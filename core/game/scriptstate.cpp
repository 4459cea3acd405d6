/*
 * Carries out the script lines that steer cinematics, the choice menu, game-wide state, ini
 * values, credits and debugging aids. CScript::step sets the shared cursor and, through
 * runScriptCommand, reaches a handler, which parses and checks its arguments and changes the
 * script, game or mission only in run mode. The check pass goes through the same parsing without
 * those changes, so a malformed line shows up before play. A handler that leaves stepResult at 1
 * lets the script advance; one that sets it to 0 ends the frame's run, and its line runs again
 * next frame unless the script has ended.
 */
#include "core/game/scriptstate.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "core/game/game.h"
#include "core/game/mission.h"
#include "core/game/script.h"
#include "core/game/scriptargs.h"
#include "core/game/scriptevents.h"
#include "core/game/scriptscan.h"
#include "core/game/vcr.h"
#include "core/menus/credits.h"
#include "core/sound/sound.h"
#include "core/characters/character.h"
#include "core/state/eventlist.h"
#include "core/state/heroes.h"
#include "engine/base/dosio.h"
#include "engine/base/ini.h"
#include "engine/base/settings.h"
#include "shape/edtools.h"
#include "wincore/keyboard.h"

namespace scriptstate {

// Off has to stay 0: CScript::skipCinematic keeps stepping lines for as long as letterboxMode is
// not 0.
constexpr int kLetterboxOff = 0;
constexpr int kLetterboxFull = 1;
constexpr int kLetterboxBottom = 2;
constexpr float kMaxTimeFactor = 4.0f;
constexpr float kMaxTimeFactorRamp = 99.9f;
constexpr int kMaxIniKeyLength = 63;
constexpr int kMaxCounterNameLength = 31;
constexpr int kMaxFileNameLength = 63;

// Explicit ASCII ranges keep the answer independent of the locale.
bool isIniKeyCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Keys of the ini file: letters, digits and "_", 1 to 63 of them.
bool isValidIniKey(const char* key) {
  size_t length = strlen(key);
  if (length == 0 || length > size_t(kMaxIniKeyLength)) return false;
  for (const char* p = key; *p; p++)
    if (!isIniKeyCharacter(*p)) return false;
  return true;
}

// An empty argument list: " ( )%n".
bool readEmptyList() { return scanAtCursor(" ( )%n"); }

// Reading time is one second plus 0.05 s per character, so a 40-character text stays for 3
// seconds.
float messageSeconds(const char* text) { return 0.05f * float(strlen(text)) + 1.0f; }

}  // namespace scriptstate

// Selection goes back to 0 together with the count; a selection left from a longer menu could
// point past the items of the next one.
void CScript::menuReset() {
  menuActive = false;
  menuItemCount = 0;
  menuSelection = 0;
  memset(menuItemTags, 0, sizeof menuItemTags);
  memset(menuItemActions, 0, sizeof menuItemActions);
}

bool runScriptLetterbox(CScript& script, int) {
  using namespace scriptstate;
  char word[100];
  // The reason is passed as data, so a percent sign in it is not read as a format.
  if (const char* error = readScriptArgument(word, sizeof word)) return failScriptLine("%s", error);
  int mode;
  if (!strcasecmp(word, "true"))
    mode = kLetterboxFull;
  else if (!strcasecmp(word, "false"))
    mode = kLetterboxOff;
  else if (!strcasecmp(word, "bottom"))
    mode = kLetterboxBottom;
  else
    return failScriptLine("Invalid letterBox mode: %s", word);
  if (!isScriptRunMode()) return true;
  gGame.letterboxMode = mode;
  // Either kind of bars turns damage and enemy attacks off, and "false" turns both back on.
  gGame.allowDamageFlag = mode == kLetterboxOff ? 1 : 0;
  gGame.allowEnemyAttackFlag = mode == kLetterboxOff ? 1 : 0;
  // Takes the mode itself, so "bottom" stores 2 here, not 1.
  gGame.controlsLocked = mode;
  // Only a request: CScript::update resets the input once, after the frame's lines have run,
  // however many of them asked.
  gScriptStepContext.resetInputRequest = true;
  // This happens for "false" as well, and skipCinematic does nothing while the label is negative,
  // so setSkipLabel must come after the letterbox line.
  script.skipLabel = -1;  // a new cinematic has no skip point until it sets one
  return true;
}

bool runScriptSetSkipLabel(CScript& script, int) {
  char label[100];
  if (const char* error = readScriptArgument(label, sizeof label)) return failScriptLine("%s", error);
  // Looked up in both modes, so the check pass already reports a missing label. The value kept is
  // a line index, which skipCinematic puts straight into nextCmd.
  int line = script.findLabel(label);
  if (line < 0) return failScriptLine("Undefined label '%s'", label);
  if (isScriptRunMode()) script.skipLabel = line;
  return true;
}

bool runScriptFade(CScript& script, int) {
  float alpha, red, green, blue, seconds;
  if (!scanAtCursor("(%f ,%f ,%f ,%f ,%f )%n", &alpha, &red, &green, &blue, &seconds))
    return failScriptLine("Error parsing fade parameters.");
  // The negated test also rejects NaN, which a plain "less than 0 or more than 255" would let
  // through.
  for (float value : {alpha, red, green, blue})
    if (!(value >= 0.0f && value <= 255.0f)) return failScriptLine("Invalid parameters to fade()");
  if (!(seconds >= 0.0f)) return failScriptLine("Invalid parameters to fade()");
  if (!isScriptRunMode()) return true;
  // The script gives alpha first, but the target keeps it last, scaled to 0..1: fade(255, 0, 0, 0,
  // 2) stores {0, 0, 0, 1} with a time of 2 seconds.
  const float target[4] = {red, green, blue, alpha};
  for (int i = 0; i < 4; i++) script.fadeTarget[i] = target[i] / 255.0f;
  script.fadeTime = seconds;
  return true;
}

bool runScriptMenuReset(CScript& script, int) {
  using namespace scriptstate;
  if (!readEmptyList()) return failScriptLine("Error parsing menuReset command");
  if (isScriptRunMode()) script.menuReset();
  return true;
}

bool runScriptMenuAddItem(CScript& script, int) {
  CScriptField tag, action;
  if (!scanAtCursor("(%[^,], %[^)] )%n", tag.scan(), action.scan()))
    return failScriptLine("Error parsing menuAddItem command parms");
  // An item keeps a tag of 59 and an action of 31 characters; a longer one would run cut.
  if (!tag.trimmedFits(kScriptTagSize - 1) || !action.trimmedFits(kScriptMenuActionSize - 1))
    return failScriptLine("Argument too long");
  // Tag and action are looked into only in the check pass; in run mode they are stored as they
  // come.
  if (!isScriptRunMode()) {
    if (script.findTextTag(tag.get()) < 0) return failScriptLine("Bogus db tag '%s'", tag.get());
    if (const char* error = checkScriptActions(action.get())) return failScriptLine("%s", error);
  }
  // Guards the array index below. The check pass adds no items here, so a menu that is too long
  // fails while the script runs.
  if (script.menuItemCount >= kMaxScriptMenuItems)
    return failScriptLine("Too many menu items - max is %d", kMaxScriptMenuItems);
  if (!isScriptRunMode()) return true;
  const int item = script.menuItemCount++;
  snprintf(script.menuItemTags[item], kScriptTagSize, "%s", tag.get());
  snprintf(script.menuItemActions[item], kScriptMenuActionSize, "%s", action.get());
  return true;
}

bool runScriptMenuRun(CScript& script, int) {
  char title[256];
  if (const char* error = readScriptArgument(title, sizeof title)) return failScriptLine("%s", error);
  if (!isScriptRunMode()) {
    if (script.findTextTag(title) < 0) return failScriptLine("Bogus db tag '%s'", title);
    return true;
  }
  // An empty menu must not hold the script. This is also the way out after a choice: the reset
  // leaves no items, so the next visit falls through here and the script moves on.
  if (script.menuItemCount <= 0) return true;
  // Keeps step() on this line, so the menu reads the keys again each frame until an item is
  // chosen.
  gScriptStepContext.stepResult = 0;
  CKeyboard& keys = *gKeyboard;
  if (keys.wasKeyPressed(kKeyEnter) || keys.wasKeyPressed(kKeyMouseMiddle)) {
    char action[kScriptMenuActionSize];
    // A copy is run, so the text stays whole even if the actions change the menu. The reset comes
    // afterwards and leaves the menu empty whatever they did.
    snprintf(action, sizeof action, "%s", script.menuItemActions[script.menuSelection]);
    runScriptActions(action);
    script.menuReset();
    setPadArrowKeys(0);
    return true;
  }
  setPadArrowKeys(1);
  script.menuActive = true;
  // The selection stops at both ends instead of wrapping: with 3 items it stays within 0 to 2.
  if (keys.wasKeyPressed(kKeyPadUp) && script.menuSelection > 0) script.menuSelection--;
  if (keys.wasKeyPressed(kKeyPadDown) && script.menuSelection < script.menuItemCount - 1) script.menuSelection++;
  return true;
}

bool runScriptSetTimeFactor(CScript&, int) {
  using namespace scriptstate;
  const char* const message = "Error parsing setTimeFactor command parms";
  CScriptField text;
  // The factor is taken as text up to a comma or parenthesis, so that the error can quote it. From
  // "(0.5, 2)" this takes "0.5", and the comma then announces a ramp of 2.
  if (!scanAtCursor("(%[^,)]%n", text.scan())) return failScriptLine("%s", message);
  text.trim();
  // Text that is not a number leaves the 0 in place, which the range check below refuses.
  float factor = 0.0f;
  scanFormatted(text.get(), "%f", &factor);
  if (!(factor > 0.0f && factor <= kMaxTimeFactor)) return failScriptLine("Invalid time factor %s", text.get());
  // Stays 0 when the line gives no second argument.
  float ramp = 0.0f;
  if (peekScriptCharacter() == ',') {
    if (!scanAtCursor(" ,%f%n", &ramp)) return failScriptLine("%s", message);
    if (!(ramp >= 0.0f && ramp <= kMaxTimeFactorRamp))
      return failScriptLine("setTimeFactor rampTime of %g is no bueno", double(ramp));
  }
  if (!takeClosingParen()) return failScriptLine("%s", message);
  if (isScriptRunMode()) gGame.setTimeFactor(factor, ramp);
  return true;
}

bool runScriptSetDeathAltitude(CScript&, int) {
  float height = 0.0f;
  if (!scanAtCursor("( %f )%n", &height)) return failScriptLine("Error parsing setDeathAltitude parms");
  if (isScriptRunMode()) gMission.deathAltitude = height;
  return true;
}

bool runScriptSetAmbientSound(CScript&, int) {
  char name[100];
  if (const char* error = readScriptArgument(name, sizeof name)) return failScriptLine("%s", error);
  if (isScriptRunMode()) gSound.setLevelLoop(name);
  return true;
}

bool runScriptGetIniInt(CScript&, int) {
  using namespace scriptstate;
  CScriptField key, counter;
  if (!scanAtCursor("(%[^,], %[^,)] )%n", key.scan(), counter.scan()) || !counter.trimmedFits(kMaxCounterNameLength))
    return failScriptLine("Error parsing getIniInt command parms");
  // Blanks around the key have to go first, since isValidIniKey refuses them.
  key.trim();
  if (!isValidIniKey(key.get())) return failScriptLine("Invalid ini key '%s'", key.get());
  if (!isScriptRunMode()) return true;
  // The order sets the priority: the counter's present value, then the old file, then the settings
  // file. With 3, 5 and 7 in them the counter becomes 7; without the settings entry it becomes 5.
  // This needs a read that finds no key to leave value alone.
  int32_t value = gEventList.getCounter(counter.get());
  CIniFile(kOldScriptIniFile, kOldScriptIniSection).getInt(key.get(), &value);
  CIniFile(kSettingsFile, kScriptIniSection).getInt(key.get(), &value);
  gEventList.setCounter(counter.get(), value);
  return true;
}

bool runScriptSetIniInt(CScript&, int) {
  using namespace scriptstate;
  CScriptField key;
  int value = 0;
  if (!scanAtCursor("(%[^,], %d )%n", key.scan(), &value))
    return failScriptLine("Error parsing setIniInt command parms");
  key.trim();
  if (!isValidIniKey(key.get())) return failScriptLine("Invalid ini key '%s'", key.get());
  if (!isScriptRunMode()) return true;
  // Only the settings file is written. As getIniInt reads it last, the new value overrides one in
  // the old file.
  CIniFile(kSettingsFile, kScriptIniSection).setInt(key.get(), value);
  return true;
}

bool runScriptQueueVideo(CScript&, int) {
  using namespace scriptstate;
  CScriptField name;
  // The name ends at a comma or parenthesis, and a parenthesis must follow, so a second argument
  // makes the line fail.
  if (!scanAtCursor("(%[^,)])%n", name.scan()) || !name.trimmedFits(kMaxFileNameLength))
    return failScriptLine("Error parsing queueVideo command parms");
  if (isScriptRunMode()) gGame.queueVideo(name.get());
  return true;
}

bool runScriptChainToMission(CScript& script, int) {
  char name[200];
  if (const char* error = readScriptArgument(name, sizeof name)) return failScriptLine("%s", error);
  if (!isScriptRunMode()) return true;
  // A dying or dead hero holds the chain: the line is tried again every frame.
  CCharacter* hero = heroCharacter(0);
  if (!hero || hero->getLifeState() == 0) {
    gGame.setNextLevel(name);
    script.ended = 1;
  }
  // Set in both cases. With a hero still holding the chain it repeats the line; once the script
  // has ended it keeps step() from reporting an overrun when this is the last line.
  gScriptStepContext.stepResult = 0;
  return true;
}

bool runScriptRollCredits(CScript& script, int) {
  using namespace scriptstate;
  if (!readEmptyList()) return failScriptLine("Error parsing rollCredits command");
  // Ends the script without loading credit lines, unlike startSpecialCredits. The 0 keeps a final
  // rollCredits line from counting as an overrun.
  if (isScriptRunMode()) {
    script.ended = 1;
    gScriptStepContext.stepResult = 0;
  }
  return true;
}

bool runScriptStartSpecialCredits(CScript&, int) {
  using namespace scriptstate;
  if (!readEmptyList()) return failScriptLine("Error parsing startSpecialCredits command");
  if (isScriptRunMode()) {
    // The lines stay loaded until endSpecialCredits frees them and takes the exit prompt away.
    loadCreditLines();
    gGame.showExitPrompt = 1;
  }
  return true;
}

bool runScriptEndSpecialCredits(CScript&, int) {
  using namespace scriptstate;
  if (!readEmptyList()) return failScriptLine("Error parsing endSpecialCredits command");
  if (isScriptRunMode()) {
    freeCreditLines();
    gGame.showExitPrompt = 0;
  }
  return true;
}

bool runScriptCacheVcrFile(CScript&, int) {
  using namespace scriptstate;
  char name[kMaxFileNameLength + 1];
  if (const char* error = readScriptArgument(name, sizeof name)) return failScriptLine("%s", error);
  // Tested in both modes, so the check pass also catches a missing or empty recording.
  if (getFileSize("data", name) <= 0) return failScriptLine("No such VCR file '%s'", name);
  if (isScriptRunMode()) gVcr.cache(name);
  return true;
}

bool runScriptSetSwitchmap(CScript&, int) {
  char name[200];
  if (const char* error = readScriptArgument(name, sizeof name)) return failScriptLine("%s", error);
  // A name longer than the mission's field is cut to fit.
  if (isScriptRunMode()) snprintf(gMission.switchmapName, sizeof gMission.switchmapName, "%s", name);
  return true;
}

bool runScriptRaise(CScript&, int) {
  char action[100];
  if (const char* error = readScriptArgument(action, sizeof action))
    return failScriptLine("Error parsing event expression on raise statament: %s", error);
  // Run mode performs the actions without checking them first; mistakes in the expression are
  // reported by the check pass below.
  if (isScriptRunMode()) {
    runScriptActions(action);
    return true;
  }
  if (const char* error = checkScriptActions(action)) return failScriptLine("%s", error);
  return true;
}

bool runScriptBreakPoint(CScript& script, int index) {
  using namespace scriptstate;
  if (!isScriptRunMode()) return true;
  char text[64];
  snprintf(text, sizeof text, "Script breakpoint reached at line %d", script.lines[index].lineNumber);
  // The game's message has one place on screen, so no height goes with it.
  gGame.displayMessage(text, messageSeconds(text));
  // step() has already moved nextCmd on and stepResult stays 1, so a resumed script continues with
  // the line after the breakpoint.
  script.runState = SCRIPT_STOPPED;
  return true;
}

bool runScriptDebug(CScript& script, int index) {
  char text[300];
  if (const char* error = readScriptArgument(text, sizeof text)) return failScriptLine("%s", error);
  if (isScriptRunMode())
    CEditorTools::message("Script debug message at line %d:\n%s", script.lines[index].lineNumber, text);
  return true;
}

bool runScriptGtfo(CScript& script, int index) {
  char text[300];
  if (const char* error = readScriptArgument(text, sizeof text)) return failScriptLine("%s", error);
  if (!isScriptRunMode()) return true;
  CEditorTools::error("Script GTFO at line %d:\n%s\nTerminating mission.", script.lines[index].lineNumber, text);
  // Ending the script stops the update loop, and the 0 avoids an overrun report when this is the
  // last line.
  script.ended = 1;
  gScriptStepContext.stepResult = 0;
  return true;
}
