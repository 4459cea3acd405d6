// The game's one event list: action texts from actors, scripts, motions, breakers and water raise
// events and bind "@" actor variables. Commands with arguments and condition expressions join when
// the event commands are built; until then they are logged once each.
#pragma once

#include <cstdint>

class COrvexActor;

constexpr int kMaxEvents = 99;
constexpr int kEventNameSize = 32;
constexpr int kMaxActorVariables = 32;

class CEventList {
 public:
  void reset();
  // Runs the commands of a text separated by ";" (each trimmed): a bare name raises that event,
  // "none" does nothing.
  int execute(const char* text);
  // Empty and "none" are false, "true" is true; a bare name holds while that event is raised.
  bool evaluateCondition(const char* text);
  bool isEventRaised(const char* name) const;
  void raiseEvent(const char* name);

  COrvexActor* getActorVariable(const char* name) const;
  void setActorVariable(const char* name, COrvexActor* actor);

  int32_t eventCount = 0;
  char events[kMaxEvents][kEventNameSize] = {};

 private:
  struct SActorVariable {
    char name[kEventNameSize];
    COrvexActor* actor;
  };
  int32_t variableCount_ = 0;
  SActorVariable variables_[kMaxActorVariables] = {};

  void runCommand(const char* command);
};
extern CEventList gEventList;
