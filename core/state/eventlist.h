// The game's one event list: the blackboard of named facts that triggers, doors, characters, the
// script, the HUD and the game loop raise and test. Six kinds of named state, each in a fixed
// list of its own: one-frame events, persistent events (until the mission reset), game flags (over
// resets, rebuilt at level start), game-time and real-time timers, counters, and "@" actor
// variables bound to an actor's name; beside them named sound handles that actions fade or stop.
// Action texts (commands separated by ";") and condition texts (boolean expressions over names
// and meta-functions) are read by the parsers in eventactions.cpp and eventconditions.cpp.
#pragma once

#include <cstdint>

#include "core/state/damage.h"

class COrvexActor;

constexpr int kEventNameSize = 32;  // names of events, flags, timers and counters: 31 characters
constexpr int kMaxEvents = 100;     // raised in one frame
constexpr int kMaxPersistentEvents = 100;
constexpr int kMaxGameFlags = 40;
constexpr int kGameFlagSlots = 100;
constexpr int kMaxTimers = 20;
constexpr int kMaxCounters = 10;
constexpr int kMaxActorVariables = 25;
constexpr int kMaxSfxHandles = 20;
constexpr int kSfxHandleNameSize = 20;
constexpr int kEventErrorSize = 300;
constexpr int kEventCommandSize = 512;  // one command of an action text: 511 characters

struct SEventSfxHandle {
  uint32_t handle;
  char name[kSfxHandleNameSize];
  char sampleName[256];
  float playPosition;  // seconds played so far
  float volume;
};

// The parser's state, written by the commands and conditions as they run, on the game thread
// only.
struct SEventParse {
  // The error text: every command and condition clears it; a failing one leaves its message here.
  char errorText[kEventErrorSize] = {};
  // 1 while a text is only checked: commands read and validate their arguments and change nothing.
  int parseOnly = 0;
  // How deep conditions' parentheses and negations are nested in the one being read.
  int conditionNesting = 0;
};
extern SEventParse gEventParse;
// Writes the message into gEventParse.errorText; returns 0, the failure result of a command.
int eventError(const char* format, ...) __attribute__((format(printf, 1, 2)));

class CEventList {
 public:
  CEventList();

  // Empties everything but the game flags and the real-time timers.
  void reset();
  void resetGameFlags();
  // reset, resetGameFlags, then the saved flags in their order.
  void restoreGameFlags(int count, const char (*names)[kEventNameSize]);
  // The reverse of restoreGameFlags; the number copied.
  int copyGameFlags(char (*names)[kEventNameSize], int capacity) const;
  // The per-frame step: the frame's events become current, timers run down, sounds are refreshed.
  void update();

  // "TRUE", or a current event, persistent event, game flag or running timer of that name.
  bool isEventSet(const char* name) const;
  // Whether the name was raised since the last update (not yet seen by conditions).
  bool isEventRaised(const char* name) const;
  // Raises an event for the next frame; 0 with gEventParse.errorText set when the name is not valid.
  int raiseEvent(const char* name);
  void setPersistentEvent(const char* name, int on);
  void setGameFlag(const char* name, int on);
  void setTimerEvent(const char* name, float seconds);
  void setRealTimerEvent(const char* name, float seconds);
  void setCounter(const char* name, int32_t value);
  int32_t getCounter(const char* name) const;
  void setActorVariable(const char* name, COrvexActor* actor);
  // The actor bearing the bound name among the active mission actors; null when either is missing.
  COrvexActor* getActorVariable(const char* name) const;

  void setSfxHandle(const char* name, uint32_t handle);
  void refreshSfxHandles();
  void restartLoopingSfx();
  // Whether a sound handle is remembered under the name (after a refresh).
  bool hasSfxHandle(const char* name);

  // The debug text, one line at a time, in the order drawDebugList draws it.
  void forEachDebugLine(void (*emit)(const char* line, void* user), void* user);
  void drawDebugList();

  // Actions (eventactions.cpp): always 1.
  int execute(const char* text);
  // Every command of the text; in check mode 0 at the first failing one, otherwise 1.
  int executeList(const char* text);
  int executeCommand(const char* command);
  // Null when the text is sound, else the error text.
  const char* checkActionSyntax(const char* text);

  // Conditions (eventconditions.cpp): 0 or 1; an error counts as 0 and is logged.
  int evaluateCondition(const char* text);
  const char* checkConditionSyntax(const char* text);
  // An expression or one primary from *pos: 0, 1, or -1 with gEventParse.errorText set.
  int parseConditionExpr(const char* text, int* pos);
  int parseCondition(const char* text, int* pos);

  int32_t eventCount;
  char events[kMaxEvents][kEventNameSize];
  int32_t currentEventCount;
  char currentEvents[kMaxEvents][kEventNameSize];
  int32_t gameFlagCount;
  char gameFlags[kGameFlagSlots][kEventNameSize];
  int32_t persistentEventCount;
  char persistentEvents[kMaxPersistentEvents][kEventNameSize];
  int32_t timerCount;
  char timerNames[kMaxTimers][kEventNameSize];
  float timerSeconds[kMaxTimers];
  int32_t realTimerCount;
  char realTimerNames[kMaxTimers][kEventNameSize];
  float realTimerSeconds[kMaxTimers];
  int32_t counterCount;
  char counterNames[kMaxCounters][kEventNameSize];
  int32_t counterValues[kMaxCounters];
  int32_t actorVarCount;
  char actorVarNames[kMaxActorVariables][kEventNameSize];
  char actorVarActorNames[kMaxActorVariables][kEventNameSize];
  int32_t sfxHandleCount;
  SEventSfxHandle sfxHandles[kMaxSfxHandles];
};
extern CEventList gEventList;

// Action helpers shared by the commands of every group.
// One command: reads its arguments from *cursor (just past the keyword and the white space after
// it) and leaves the cursor behind them; 1 on success, else 0 with gEventParse.errorText set.
using EventCommandFunction = int (*)(const char** cursor);
// Binds a keyword of the action language to its command (the groups above the event list bind
// theirs at start-up); false for a keyword the language does not have.
bool setEventCommand(const char* keyword, EventCommandFunction run);
// Reads "( ... )" from *cursor (nested parentheses counted) into buffer, trimmed; null on success,
// else the message. The cursor ends after the ")" and the white space behind it.
const char* readParenArgument(const char** cursor, char* buffer, int size);
// What an actor reference names now that names nothing: commands parse on and do nothing.
COrvexActor* unboundEventActor();
// "@var", "$" or an actor name, filtered by class hash (when not 0) or else by class expression;
// an actor, unboundEventActor(), or null with gEventParse.errorText set.
COrvexActor* resolveEventActor(const char* reference, uint32_t classHash, const char* className);
bool parseDeathType(const char* name, int* out);
bool parseDamageType(const char* name, EDamageType* out);
