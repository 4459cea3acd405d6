#include "core/game/eventlog.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/game/mission.h"
#include "core/state/eventlist.h"
#include "engine/base/cnumbers.h"
#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"

namespace eventlog {

using SNamedValues = std::vector<std::pair<std::string, float>>;

struct SEventState {
  std::vector<std::string> persistent;
  std::vector<std::string> gameFlags;
  SNamedValues timers;
  SNamedValues realTimers;
  SNamedValues counters;
};

// The log's state, written by its calls on the main thread only.
struct SEventLog {
  SEventState last;
  FILE* file = nullptr;
  bool openedBefore = false;  // the environment was read: the file is open, or none is written
  bool inLevel = false;
  int frame = 0;  // the level's frames, counted from its start
};
SEventLog gLog;

// The file the environment names, opened at the first line of the run; null when none is named
// or it cannot be written (said once).
FILE* logFile() {
  if (gLog.file || gLog.openedBefore) return gLog.file;
  gLog.openedBefore = true;
  const char* path = getenv(kEventLogVariable);
  if (!path || !*path) return nullptr;
  gLog.file = fopen(path, "w");
  if (!gLog.file) debugPrintf("EVENT: **WARNING** cannot write the event log %s\n", path);
  return gLog.file;
}

// The number a line of the run outside the level's events begins with: the level's frame while
// one plays, otherwise the frames presented so far (the front end, loading screens and levels all
// present theirs, a fixed number each headless).
int runFrame() { return gLog.inLevel ? gLog.frame : int(gFrameCounter); }

void writeRunLine(const char* kind, const char* text, const char* detail = "") {
  FILE* out = logFile();
  if (!out) return;
  fprintf(out, "%d %s %s%s\n", runFrame(), kind, text, detail);
  fflush(out);  // these lines are few, and a run that dies keeps them
}

SEventState currentState() {
  const CEventList& e = gEventList;
  SEventState s;
  for (int i = 0; i < e.persistentEventCount; i++) s.persistent.emplace_back(e.persistentEvents[i]);
  for (int i = 0; i < e.gameFlagCount; i++) s.gameFlags.emplace_back(e.gameFlags[i]);
  for (int i = 0; i < e.timerCount; i++) s.timers.emplace_back(e.timerNames[i], e.timerSeconds[i]);
  for (int i = 0; i < e.realTimerCount; i++) s.realTimers.emplace_back(e.realTimerNames[i], e.realTimerSeconds[i]);
  for (int i = 0; i < e.counterCount; i++) s.counters.emplace_back(e.counterNames[i], float(e.counterValues[i]));
  return s;
}

bool contains(const std::vector<std::string>& list, const std::string& name) {
  for (const std::string& n : list)
    if (n == name) return true;
  return false;
}

const std::pair<std::string, float>* find(const SNamedValues& list, const std::string& name) {
  for (const auto& entry : list)
    if (entry.first == name) return &entry;
  return nullptr;
}

void writeNames(FILE* out, int frame, const char* kind, const std::vector<std::string>& now,
                const std::vector<std::string>& before) {
  for (const std::string& n : now)
    if (!contains(before, n)) fprintf(out, "%d %s %s on\n", frame, kind, n.c_str());
  for (const std::string& n : before)
    if (!contains(now, n)) fprintf(out, "%d %s %s off\n", frame, kind, n.c_str());
}

// A timer is worth a line when it starts or is set again (its time left grows) and when it runs
// out; its running down is not.
void writeTimers(FILE* out, int frame, const char* kind, const SNamedValues& now, const SNamedValues& before) {
  CCNumbers numbers;  // the log reads alike under every locale
  for (const auto& [name, seconds] : now) {
    const auto* was = find(before, name);
    if (!was || seconds > was->second) fprintf(out, "%d %s %s %.3f\n", frame, kind, name.c_str(), double(seconds));
  }
  for (const auto& entry : before)
    if (!find(now, entry.first)) fprintf(out, "%d %s %s done\n", frame, kind, entry.first.c_str());
}

void writeCounters(FILE* out, int frame, const SNamedValues& now, const SNamedValues& before) {
  for (const auto& [name, value] : now) {
    const auto* was = find(before, name);
    if (!was || was->second != value) fprintf(out, "%d counter %s=%d\n", frame, name.c_str(), int(value));
  }
  for (const auto& entry : before)
    if (!find(now, entry.first)) fprintf(out, "%d counter %s removed\n", frame, entry.first.c_str());
}

}  // namespace eventlog

void writeEventChanges(FILE* out, int frame) {
  using namespace eventlog;
  const CEventList& e = gEventList;
  for (int i = 0; i < e.eventCount; i++) fprintf(out, "%d event %s\n", frame, e.events[i]);
  SEventState now = currentState();
  writeNames(out, frame, "flag", now.persistent, gLog.last.persistent);
  writeNames(out, frame, "game flag", now.gameFlags, gLog.last.gameFlags);
  writeTimers(out, frame, "timer", now.timers, gLog.last.timers);
  writeTimers(out, frame, "real timer", now.realTimers, gLog.last.realTimers);
  writeCounters(out, frame, now.counters, gLog.last.counters);
  gLog.last = std::move(now);
}

void forgetEventState() { eventlog::gLog.last = eventlog::SEventState{}; }

void startEventLog() {
  using namespace eventlog;
  if (gLog.inLevel) endEventLog();
  if (!logFile()) return;
  gLog.inLevel = true;
  gLog.frame = 0;
  writeRunLine("level start", gMission.rootName);
  forgetEventState();
  writeEventChanges(gLog.file, 0);
}

void logEventFrame() {
  using namespace eventlog;
  if (gLog.inLevel && gLog.file) writeEventChanges(gLog.file, ++gLog.frame);
}

void endEventLog() {
  using namespace eventlog;
  if (!gLog.inLevel || !gLog.file) return;
  writeEventChanges(gLog.file, ++gLog.frame);
  writeRunLine("level end", gMission.rootName);
  gLog.inLevel = false;
}

void logMenuChange(int32_t from, int32_t to) {
  char text[32];
  snprintf(text, sizeof text, "%d -> %d", int(from), int(to));
  eventlog::writeRunLine("menu", text);
}

void logSaveGame(const char* kind, const char* fileName, bool done) {
  eventlog::writeRunLine(kind, fileName && *fileName ? fileName : "-", done ? "" : " failed");
}

void closeEventLog() {
  using namespace eventlog;
  endEventLog();
  if (gLog.file) fclose(gLog.file);
  gLog.file = nullptr;
  gLog.openedBefore = false;
}
