#include "core/state/eventlist.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "engine/base/stub.h"

CEventList gEventList;

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The text between begin and end without surrounding blanks, cut to size.
void trimmedCopy(char* out, int size, const char* begin, const char* end) {
  while (begin < end && isBlank(*begin)) begin++;
  while (end > begin && isBlank(end[-1])) end--;
  int length = int(end - begin);
  if (length > size - 1) length = size - 1;
  memcpy(out, begin, size_t(length));
  out[length] = '\0';
}

void writeEventsFile(const CEventList& list) {
  COutStreamFile out;
  if (!out.openPath("events.txt", "wt")) return;
  for (int i = 0; i < list.eventCount; i++) writeFormatted(&out, "%s\n", list.events[i]);
  out.close();
}

}  // namespace

void CEventList::reset() {
  eventCount = 0;
  variableCount_ = 0;
}

bool CEventList::isEventRaised(const char* name) const {
  for (int i = 0; i < eventCount; i++)
    if (!strcasecmp(events[i], name)) return true;
  return false;
}

void CEventList::raiseEvent(const char* name) {
  if (strlen(name) >= kEventNameSize) {
    debugPrintf("Event name %s is too long\n", name);
    return;
  }
  if (isEventRaised(name)) return;
  if (eventCount >= kMaxEvents) {
    writeEventsFile(*this);
    FATAL("Too many events - check events.txt");
  }
  snprintf(events[eventCount++], kEventNameSize, "%s", name);
  debugPrintf("EVENTS: raised '%s'\n", name);
}

void CEventList::runCommand(const char* command) {
  if (!*command || !strcasecmp(command, "none")) return;
  const char* open = strchr(command, '(');
  if (!open) {
    raiseEvent(command);
    return;
  }
  char name[kEventNameSize];
  trimmedCopy(name, sizeof name, command, open);
  char entry[96];
  snprintf(entry, sizeof entry, "CEventList::execute - %s", name);
  traceStub(entry);
}

int CEventList::execute(const char* text) {
  if (!text) return 0;
  int ran = 0;
  for (const char* begin = text;;) {
    const char* end = strchr(begin, ';');
    if (!end) end = begin + strlen(begin);
    char command[256];
    trimmedCopy(command, sizeof command, begin, end);
    if (command[0]) {
      runCommand(command);
      ran++;
    }
    if (!*end) break;
    begin = end + 1;
  }
  return ran;
}

bool CEventList::evaluateCondition(const char* text) {
  if (!text) return false;
  char condition[256];
  trimmedCopy(condition, sizeof condition, text, text + strlen(text));
  if (!condition[0] || !strcasecmp(condition, "none")) return false;
  if (!strcasecmp(condition, "true")) return true;
  for (const char* p = condition; *p; p++) {
    if (!((*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || *p == '_')) {
      traceStub("CEventList::evaluateCondition - expressions");
      return false;
    }
  }
  return isEventRaised(condition);
}

COrvexActor* CEventList::getActorVariable(const char* name) const {
  for (int i = 0; i < variableCount_; i++)
    if (!strcasecmp(variables_[i].name, name)) return variables_[i].actor;
  return nullptr;
}

void CEventList::setActorVariable(const char* name, COrvexActor* actor) {
  for (int i = 0; i < variableCount_; i++) {
    if (!strcasecmp(variables_[i].name, name)) {
      variables_[i].actor = actor;
      return;
    }
  }
  if (strlen(name) >= kEventNameSize) FATAL("CEventList::setActorVariable - name too long: %s", name);
  if (variableCount_ >= kMaxActorVariables) FATAL("CEventList::setActorVariable - too many variables");
  snprintf(variables_[variableCount_].name, kEventNameSize, "%s", name);
  variables_[variableCount_++].actor = actor;
}
