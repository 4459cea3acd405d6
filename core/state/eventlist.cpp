/*
 * Keeps the named state that game logic tests and sets: one-frame events, lasting flags, timers,
 * counters, actor variables and sound handles. Each kind is a dense fixed-size array with a count,
 * searched by name without regard to case and closed up on removal. Events raised during a frame
 * collect in one list; update moves them to the list isEventSet reads, then runs the timers and
 * refreshes the sounds, so it belongs once in each frame. Bad event names are reported through
 * gEventParse, while a full list is fatal.
 */
#include "core/state/eventlist.h"

#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/state/dfont.h"
#include "core/state/game.h"
#include "core/state/mission.h"
#include "core/state/orvexactor.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "engine/sound/sampleinfo.h"
#include "engine/sound/sfxslot.h"
#include "engine/sound/sndlock.h"
#include "engine/sound/sndmain.h"

CEventList gEventList;
SEventParse gEventParse;

// Formats into the shared error buffer, cutting text that is too long, and returns 0 so that a
// failing caller can report and return in one statement. A later error overwrites the earlier one.
int eventError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vsnprintf(gEventParse.errorText, sizeof gEventParse.errorText, format, args);
  va_end(args);
  return 0;
}

namespace eventlist {

// The frame's two steps, read in one place: the scaled step the actors run on and the unscaled
// frame length.
float gameStep() { return gGameState.dt; }
float realStep() { return gGameState.rawDt; }

// Returns the index of the first match or -1; entries at or past count are stale and not looked
// at.
int findName(const char (*names)[kEventNameSize], int count, const char* name) {
  for (int i = 0; i < count; i++)
    if (!strcasecmp(names[i], name)) return i;
  return -1;
}

void upperCase(char* text) {
  for (; *text; text++)
    if (*text >= 'a' && *text <= 'z') *text = char(*text - 'a' + 'A');
}

// Closes the gap at index in a dense name list (and its parallel values, when given).
template <class T>
void removeAt(char (*names)[kEventNameSize], T* values, int32_t* count, int index) {
  // Order is kept. With four entries and index 1, entries 2 and 3 move down to 1 and 2 and the
  // count becomes 3; removing the last entry moves nothing.
  for (int i = index; i + 1 < *count; i++) {
    memcpy(names[i], names[i + 1], kEventNameSize);
    if (values) values[i] = values[i + 1];
  }
  (*count)--;
}

// Before a fatal overflow the whole list goes to events.txt, so the cause can be found.
void writeEventsFile(const char (*names)[kEventNameSize], int count) {
  COutStreamFile out;
  // Failing to open the file is ignored, so the caller still reaches its own fatal message.
  if (!out.openPath("events.txt", "wt")) return;
  for (int i = 0; i < count; i++) writeFormatted(&out, "%s\n", names[i]);
  out.close();
}

// Shared by persistent events and game flags, where presence in the list is the flag itself. Null
// and empty names are ignored, as is clearing a flag that isn't set. Setting one twice keeps a
// single entry, and since that is checked before the limit, it works on a full list too.
void setNamedFlag(char (*names)[kEventNameSize], int32_t* count, int limit, const char* name, int on,
                  const char* fullMessage) {
  if (!name || !*name) return;
  int index = findName(names, *count, name);
  if (!on) {
    if (index >= 0) removeAt<int>(names, nullptr, count, index);
    return;
  }
  if (index >= 0) return;
  if (*count >= limit) {
    writeEventsFile(names, *count);
    FATAL("%s", fullMessage);
  }
  if (strlen(name) >= kEventNameSize) FATAL("Event name %s too long!", name);
  strcpy(names[*count], name);
  upperCase(names[(*count)++]);
}

// Starts, restarts or cancels a timer. A duration of zero removes a running timer and adds nothing
// for an unknown one; any other replaces the time left rather than adding to it.
void setTimer(char (*names)[kEventNameSize], float* seconds, int32_t* count, const char* name, float duration,
              const char* owner, const char* fullMessage) {
  // Written as a negated comparison so that NaN is refused along with negative values.
  if (!(duration >= 0.0f)) FATAL("%s - invalid duration for %s: %f", owner, name, double(duration));
  int index = findName(names, *count, name);
  if (index >= 0) {
    if (duration == 0.0f)
      removeAt(names, seconds, count, index);
    else
      seconds[index] = duration;
    return;
  }
  if (duration == 0.0f) return;
  if (*count >= kMaxTimers) FATAL("%s", fullMessage);
  if (strlen(name) >= kEventNameSize) FATAL("%s - timer name %s too long!", owner, name);
  strcpy(names[*count], name);
  seconds[(*count)++] = duration;
}

// A timer's name stays listed until its time is used up: 0.05 seconds with steps of 0.02 leaves
// 0.03, then 0.01, and the third call removes it. The index stays put after a removal because the
// next timer has moved into that place and still needs its step.
void runTimers(char (*names)[kEventNameSize], float* seconds, int32_t* count, float step) {
  for (int i = 0; i < *count;) {
    seconds[i] -= step;
    if (seconds[i] <= 0.0f)
      removeAt(names, seconds, count, i);
    else
      i++;
  }
}

// The fade each remembered sound was in at the last refresh, index for index with the handles
// (every change to the handle list ends with a refresh, which writes them anew): seconds left
// (negative: none), the volume it fades to and whether it stops at the end. A restart carries
// the fade on.
struct SSfxFade {
  float timeLeft = -1.0f;
  float target = 0.0f;
  bool stop = false;
};
SSfxFade gSfxFades[kMaxSfxHandles];

bool isValidEventCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

}  // namespace eventlist

CEventList::CEventList() {
  // Wiping the raw bytes is sound only while the class holds plain data; a virtual function or a
  // member with its own constructor would be overwritten here.
  memset(this, 0, sizeof *this);
}

// Zeroing a count is enough to empty its list, as entries past the count aren't read. Game flags
// survive this and have their own reset.
void CEventList::reset() {
  eventCount = 0;
  currentEventCount = 0;
  persistentEventCount = 0;
  timerCount = 0;
  counterCount = 0;
  actorVarCount = 0;
  sfxHandleCount = 0;
}

void CEventList::resetGameFlags() { gameFlagCount = 0; }

// Replaces the flags with the given names after a reset, so events, timers, counters and variables
// from before don't carry over. Going through setGameFlag drops empty and repeated names.
void CEventList::restoreGameFlags(int count, const char (*names)[kEventNameSize]) {
  reset();
  resetGameFlags();
  for (int i = 0; i < count; i++) {
    char name[kEventNameSize];
    // The precision limits how much is read, so an entry that fills its whole array without a
    // terminator still gives a terminated name.
    snprintf(name, sizeof name, "%.*s", kEventNameSize - 1, names[i]);
    setGameFlag(name, 1);
  }
}

int CEventList::copyGameFlags(char (*names)[kEventNameSize], int capacity) const {
  int n = gameFlagCount < capacity ? gameFlagCount : capacity;
  for (int i = 0; i < n; i++) memcpy(names[i], gameFlags[i], kEventNameSize);
  return n;
}

// An event raised in one frame is seen by isEventSet after the next update and is gone after the
// one following, unless raised again. The copy must come before the count is zeroed.
void CEventList::update() {
  currentEventCount = eventCount;
  memcpy(currentEvents, events, sizeof(events[0]) * size_t(eventCount));
  eventCount = 0;
  eventlist::runTimers(timerNames, timerSeconds, &timerCount, eventlist::gameStep());
  eventlist::runTimers(realTimerNames, realTimerSeconds, &realTimerCount, eventlist::realStep());
  refreshSfxHandles();
}

// A name counts as set if any of the five lists holds it, so a running timer reads as an event for
// as long as it lasts. TRUE is set at all times, and counters play no part.
bool CEventList::isEventSet(const char* name) const {
  if (!name) return false;
  if (!strcasecmp(name, "TRUE")) return true;
  using eventlist::findName;
  return findName(currentEvents, currentEventCount, name) >= 0 ||
         findName(persistentEvents, persistentEventCount, name) >= 0 ||
         findName(gameFlags, gameFlagCount, name) >= 0 || findName(timerNames, timerCount, name) >= 0 ||
         findName(realTimerNames, realTimerCount, name) >= 0;
}

// Looks at the events still being collected, which isEventSet can't see until update has run.
bool CEventList::isEventRaised(const char* name) const {
  return name && eventlist::findName(events, eventCount, name) >= 0;
}

// Returns 1 when the event is or already was raised, and 0 with an error text when the name is too
// long or holds a character outside letters, digits, underscore and hyphen.
int CEventList::raiseEvent(const char* name) {
  if (eventlist::findName(events, eventCount, name) >= 0) return 1;
  if (strlen(name) > kEventNameSize - 1) return eventError("Event name %s is too long", name);
  if (eventCount >= kMaxEvents) {
    eventlist::writeEventsFile(events, eventCount);
    FATAL("Too many events - check events.txt");
  }
  for (const char* c = name; *c; c++)
    if (!eventlist::isValidEventCharacter(*c)) return eventError("Event name %s is not valid", name);
  // When only parsing, the name has been checked by now but nothing is recorded.
  if (gEventParse.parseOnly) return 1;
  strcpy(events[eventCount], name);
  eventlist::upperCase(events[eventCount++]);
  return 1;
}

void CEventList::setPersistentEvent(const char* name, int on) {
  eventlist::setNamedFlag(persistentEvents, &persistentEventCount, kMaxPersistentEvents, name, on,
                          "Too many persistent events - check events.txt");
}

void CEventList::setGameFlag(const char* name, int on) {
  eventlist::setNamedFlag(gameFlags, &gameFlagCount, kMaxGameFlags, name, on, "Too many game flags - check events.txt!");
}

void CEventList::setTimerEvent(const char* name, float seconds) {
  eventlist::setTimer(timerNames, timerSeconds, &timerCount, name, seconds, "CEventList::setTimerEvent",
                      "CEventList::setTimerEvent - too many timers!");
}

void CEventList::setRealTimerEvent(const char* name, float seconds) {
  eventlist::setTimer(realTimerNames, realTimerSeconds, &realTimerCount, name, seconds,
                      "CEventList::setRealTimerEvent", "CEventList::setRealTimerEvent - too many realTimers!");
}

// Zero and absent mean the same: setting zero removes the entry and frees its place, and
// getCounter answers 0 for an unknown name.
void CEventList::setCounter(const char* name, int32_t value) {
  int index = eventlist::findName(counterNames, counterCount, name);
  if (index >= 0) {
    if (value == 0)
      eventlist::removeAt(counterNames, counterValues, &counterCount, index);
    else
      counterValues[index] = value;
    return;
  }
  if (value == 0) return;
  if (counterCount >= kMaxCounters) FATAL("CEventList::setCounter - too many counters!");
  if (strlen(name) >= kEventNameSize) FATAL("CEventList::setCounter - counter name %s too long!", name);
  strcpy(counterNames[counterCount], name);
  counterValues[counterCount++] = value;
}

int32_t CEventList::getCounter(const char* name) const {
  int index = eventlist::findName(counterNames, counterCount, name);
  return index >= 0 ? counterValues[index] : 0;
}

// Stores the actor's name, not its pointer, so the variable can't dangle when the actor goes away;
// this is why an unnamed actor is fatal. A null actor removes the variable.
void CEventList::setActorVariable(const char* name, COrvexActor* actor) {
  if (actor && !actor->name[0])
    FATAL("Tried to assign actor var %s an actor of type %s with no name", name, actor->getActorTypeName());
  int index = eventlist::findName(actorVarNames, actorVarCount, name);
  if (index >= 0) {
    if (actor) {
      snprintf(actorVarActorNames[index], kEventNameSize, "%s", actor->name);
      return;
    }
    // Two parallel lists share one count, and each removal lowers the count it is given. With
    // three variables and index 0, the second call needs the old count of 3 to move both remaining
    // actor names; with 2 it would move just one.
    int32_t names = actorVarCount;
    eventlist::removeAt<int>(actorVarNames, nullptr, &actorVarCount, index);
    eventlist::removeAt<int>(actorVarActorNames, nullptr, &names, index);
    return;
  }
  if (!actor) return;
  if (actorVarCount >= kMaxActorVariables)
    FATAL("CEventList::setActorVariable - already too many actor variables.  Max is %d.", kMaxActorVariables);
  if (strlen(name) >= kEventNameSize) FATAL("CEventList::setActorVariable - variable name %s too long!", name);
  strcpy(actorVarNames[actorVarCount], name);
  snprintf(actorVarActorNames[actorVarCount++], kEventNameSize, "%s", actor->name);
}

COrvexActor* CEventList::getActorVariable(const char* name) const {
  int index = name ? eventlist::findName(actorVarNames, actorVarCount, name) : -1;
  if (index < 0) return nullptr;
  // The variable follows whatever actor bears the name in the world now.
  COrvexActor* actor = gMissionState.findActor(actorVarActorNames[index]);
  // An actor that is found but isn't active is reported as null, so callers must expect null even
  // for a variable that is set.
  return actor && actor->createStatus == CREATE_ACTIVE ? actor : nullptr;
}

// --- Sound handles --------------------------------------------------------------------------------

void CEventList::setSfxHandle(const char* name, uint32_t handle) {
  // Dropping finished sounds first frees their places before the limit is tested, and must come
  // before the search, since it can shift indexes.
  refreshSfxHandles();
  int index = -1;
  for (int i = 0; i < sfxHandleCount; i++)
    if (!strcasecmp(sfxHandles[i].name, name)) index = i;
  if (index < 0) {
    if (sfxHandleCount >= kMaxSfxHandles) FATAL("CEventList::setSfxHandle - too many sfx!");
    index = sfxHandleCount;
  }
  if (strlen(name) >= kSfxHandleNameSize)
    FATAL("CEventList::setSfxHandle - sfx handle name %s is too long - max %d characters", name,
          kSfxHandleNameSize - 1);
  if (index == sfxHandleCount) memset(&sfxHandles[sfxHandleCount++], 0, sizeof(SEventSfxHandle));
  strcpy(sfxHandles[index].name, name);
  sfxHandles[index].handle = handle;
  // Fills in the sample name, position, volume and fade of the new handle, and drops it at once if
  // the sound can't be queried.
  refreshSfxHandles();
}

// Removes handles the sound system no longer answers for and records enough about the others for
// restartLoopingSfx to start them again. Fades are written at the index reached after removals,
// which keeps them in step with the handles.
void CEventList::refreshSfxHandles() {
  for (int i = 0; i < sfxHandleCount;) {
    SEventSfxHandle& h = sfxHandles[i];
    double position = getSfxPlaybackPos(h.handle, kPosSeconds);
    SampleInfo info;
    SfxOptions options;
    if (position < 0.0 || !getSfxSampleInfo(h.handle, &info) || !getSfxOptions(h.handle, &options)) {
      memmove(&sfxHandles[i], &sfxHandles[i + 1], sizeof(SEventSfxHandle) * size_t(sfxHandleCount - i - 1));
      sfxHandleCount--;
      continue;
    }
    h.playPosition = float(position);
    snprintf(h.sampleName, sizeof h.sampleName, "%s", info.name);
    h.volume = options.vol;
    eventlist::gSfxFades[i] = eventlist::SSfxFade{};
    // The sound lock is released only when a voice was returned, so the fade values are copied
    // before unlockSound.
    if (const SfxSlot* voice = getSfxSlot(h.handle, true)) {
      eventlist::gSfxFades[i] = {voice->fadeTimeLeft, voice->fadeTargetVol, voice->fadeStop != 0.0f};
      unlockSound();
    }
    i++;
  }
}

void CEventList::restartLoopingSfx() {
  // No refresh may run before this loop: it would drop the dead handles together with the position
  // and volume needed to restart them. The loop removes nothing, so each index still matches its
  // fade.
  for (int i = 0; i < sfxHandleCount; i++) {
    SEventSfxHandle& h = sfxHandles[i];
    if (isSfxActive(h.handle)) continue;
    // Resumed where it was, at its volume, not placed in the world.
    pushSfxOptions();
    // These settings apply to the next sound started, so they are set between the push and the pop
    // to keep them from reaching later sounds.
    setNextSfxPlayPos(h.playPosition, kPosSeconds);
    setNextSfxOptFlags(getNextSfxOptions()->optflags | kSfxNotSpatialised);
    setNextSfxVol(h.volume);
    h.handle = startSfx(h.sampleName);
    popSfxOptions();
    // A sound that was fading (killSfx and fadeSfx with a time) goes on fading from where it
    // was: a loop being faded out must not play on for good after the game's sounds resume.
    const eventlist::SSfxFade& fade = eventlist::gSfxFades[i];
    if (fade.timeLeft >= 0.0f) fadeSfx(h.handle, fade.target, fade.timeLeft, fade.stop);
  }
  refreshSfxHandles();
}

bool CEventList::hasSfxHandle(const char* name) {
  refreshSfxHandles();
  for (int i = 0; i < sfxHandleCount; i++)
    if (!strcasecmp(sfxHandles[i].name, name)) return true;
  return false;
}

// --- Debug text -----------------------------------------------------------------------------------

void CEventList::forEachDebugLine(void (*emit)(const char* line, void* user), void* user) {
  // One buffer serves nearly all lines and is overwritten each time, so emit must use or copy the
  // text before it returns.
  char line[400];
  for (int i = 0; i < gameFlagCount; i++) {
    snprintf(line, sizeof line, "Game Flag: %s", gameFlags[i]);
    emit(line, user);
  }
  for (int i = 0; i < persistentEventCount; i++) {
    snprintf(line, sizeof line, "Persistent: %s", persistentEvents[i]);
    emit(line, user);
  }
  for (int i = 0; i < timerCount; i++) {
    snprintf(line, sizeof line, "Timer: %5.2f %s", double(timerSeconds[i]), timerNames[i]);
    emit(line, user);
  }
  for (int i = 0; i < currentEventCount; i++) emit(currentEvents[i], user);
  for (int i = 0; i < counterCount; i++) {
    snprintf(line, sizeof line, "%s=%d", counterNames[i], counterValues[i]);
    emit(line, user);
  }
  for (int i = 0; i < actorVarCount; i++) {
    snprintf(line, sizeof line, "%s=%s", actorVarNames[i], actorVarActorNames[i]);
    emit(line, user);
  }
  refreshSfxHandles();
  for (int i = 0; i < sfxHandleCount; i++) {
    snprintf(line, sizeof line, "%s=%s %.1f", sfxHandles[i].name, sfxHandles[i].sampleName,
             double(sfxHandles[i].playPosition));
    emit(line, user);
  }
}

void CEventList::drawDebugList() {
  CFont* font = gFonts.debug;
  if (!font) return;
  float left = 0, top = 0, right = 0, bottom = 0;
  CMini3D::getViewport(&left, &top, &right, &bottom);
  struct SCursor {
    CFont* font;
    float x, y;
  } cursor{font, left, top};
  // The lambda captures nothing, as a plain function pointer requires; the cursor travels through
  // the user pointer instead.
  forEachDebugLine(
      [](const char* line, void* user) {
        SCursor* c = static_cast<SCursor*>(user);
        c->font->print(line, int(c->x), int(c->y), 0xFFFFFFFF, 0);
        // Moves down by the scaled line height: a height of 12 at scale 1.5 gives 18.
        c->y += float(c->font->lineHeight) * c->font->scale;
      },
      &cursor);
}
