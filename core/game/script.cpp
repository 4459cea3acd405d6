/*
 * Holds the one CScript object and carries it through its life: built empty, filled by load,
 * rewound by reset and emptied by freeMemory. load drops the old lines and texts first, reads the
 * .scb, then the text database named after it, and resets last so that no run state of the
 * previous script survives. The rewinding is split in two because the constructor may run only the
 * half in resetOwnState.
 */
#include "core/game/script.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/game/scriptstep.h"
#include "core/sound/sound.h"
#include "core/characters/character.h"
#include "engine/base/dosio.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"

namespace {
CScript gScriptObject;
// The file the lines came from, for the messages that name a bad value in it.
char gScriptFileName[kMaxPath] = "";
}  // namespace

const char* scriptFileName() { return gScriptFileName; }

CScript* gScript = &gScriptObject;
SLetterbox gLetterbox;

CScript::CScript()
    : ended(0),
      whoIsSpeaking(nullptr),
      runState(SCRIPT_RUNNING),
      dbCount(0),
      db(nullptr),
      objectiveCount(0),
      objectives{},
      menuActive(false),
      menuItemCount(0),
      menuSelection(0),
      menuItemTags{},
      menuItemActions{},
      lineCount(0),
      lines(nullptr),
      nextCmd(0),
      cmdTimer(-1.0f),
      currentMessageTime(-1.0f),
      currentMessage{},
      sayTimeOverride(-1.0f),
      skipLabel(-1),
      callStackCount(0),
      callStack{},
      text(nullptr),
      fadeTarget{},
      fadeColour{},
      fadeTime(0.0f) {
  // Built before the game and the sound system exist, whose script-related state starts out as a
  // reset leaves it; only the object's own part of the reset applies here.
  resetOwnState();
}

CScript::~CScript() { freeMemory(); }

// Each line's text points inside the text block, so the two go together. With the pointers nulled,
// a second call frees nothing more, as free accepts null.
void CScript::freeMemory() {
  free(lines);
  lines = nullptr;
  lineCount = 0;
  free(text);
  text = nullptr;
  free(db);
  db = nullptr;
  dbCount = 0;
  objectiveCount = 0;
  nextCmd = 0;
}

void CScript::resetOwnState() {
  nextCmd = 0;
  currentMessage[0] = '\0';
  // Negative means that no timed command has started; runScriptOpenDoor tests for exactly this.
  cmdTimer = -1.0f;
  ended = 0;
  whoIsSpeaking = nullptr;
  currentMessageTime = -1.0f;

  sayTimeOverride = -1.0f;
  skipLabel = -1;
  callStackCount = 0;
  objectiveCount = 0;
  fadeTime = 0.0f;
  for (int i = 0; i < 4; i++) fadeTarget[i] = fadeColour[i] = 0.0f;
  gLetterbox.blackT = 0.0f;
  gScriptStepContext.loopReported = false;

  menuActive = false;
  menuItemCount = 0;
  menuSelection = 0;
  memset(menuItemTags, 0, sizeof menuItemTags);
  memset(menuItemActions, 0, sizeof menuItemActions);

  runState = SCRIPT_RUNNING;
}

void CScript::reset() {
  resetOwnState();
  resetScriptGameFlags();
  gSound.setLevelLoop("");
}

int CScript::load(const char* name) {
  freeMemory();
  gScriptFileName[0] = 0;
  char scbName[kMaxPath];
  snprintf(scbName, sizeof scbName, "%s", name ? name : "");
  changeExtension(scbName, ".scb");
  CInStreamFile stream;
  if (!stream.open("world", scbName, 1)) {
    debugPrintf("SCRIPT: **WARNING** %s not found - assuming no script\n", scbName);
    return 1;
  }
  // Set only once the file has opened, so after a missing .scb the name stays empty.
  snprintf(gScriptFileName, sizeof gScriptFileName, "%s", scbName);
  loadBinary(&stream);
  stream.close();
  debugPrintf("SCRIPT: Loaded '%s' OK\n", scbName);

  char baseName[kMaxPath], dbName[kMaxPath + 8];
  splitPath(name, nullptr, nullptr, baseName, nullptr);
  snprintf(dbName, sizeof dbName, "%s.txt", baseName);
  dbLoad(dbName);
  reset();
  return 1;
}

void CScript::releaseActor(const COrvexActor* actor) {
  // The upcast lets both be compared as COrvexActor pointers; with nobody speaking it gives null,
  // which the non-null actor cannot equal.
  if (!actor || actor != static_cast<const COrvexActor*>(whoIsSpeaking)) return;
  whoIsSpeaking = nullptr;
  currentMessageTime = -1.0f;
  currentMessage[0] = '\0';
}
