// The action commands on props (alarms, spawn markers, doors, levers), the mission's actor lists,
// the path graph, the set's objective actors and breakable pieces, and the binding of the whole
// family of actor and character commands into the action language.
#include "core/game/eventactors.h"

#include "core/actors/alarm.h"
#include "core/actors/door.h"
#include "core/actors/lever.h"
#include "core/actors/spawn.h"
#include "core/game/mission.h"
#include "core/state/damage.h"
#include "core/world/orvexset.h"
#include "core/world/portalset.h"
#include "engine/base/fatal.h"

namespace eventactors {

namespace {

// One prop of the class named in parentheses, handed to the action when bound.
int propCommand(const char** cursor, const char* className, const char* error, void (*action)(COrvexActor*)) {
  Text name;
  if (!scan(cursor, 2, "(%[^)])%n", name)) return eventError("%s", error);
  COrvexActor* actor = classActor(name, className);
  if (!actor) return 0;
  if (active(actor)) action(actor);
  return 1;
}

// Puts a mission actor back into the world or takes it out. A missing named actor fails a check;
// when run it only warns, since the actor may have been removed for good earlier in the level.
int missionActorCommand(const char** cursor, bool on) {
  char name[256];
  if (const char* error = readParenArgument(cursor, name, sizeof name)) return eventError("%s", error);
  if (!fits(name, kActorNameMax)) return 0;
  COrvexActor* actor = resolveEventActor(name, hashActorTypeName("COrvexActor"), "COrvexActor");
  if (!actor) {
    if (gEventParse.parseOnly) return 0;
    gEventParse.errorText[0] = 0;
    if (on)
      debugPrintf("EVENT: **WARNING** createActor('%s') - actor doesn't exist\n", name);
    else
      debugPrintf("EVENT: **WARNING** deleteActor('%s') - actor doesn't exist or already deleted\n", name);
    return 1;
  }
  if (!active(actor)) return 1;
  debugPrintf(on ? "EVENT: createActor(%s)\n" : "EVENT: deleteActor(%s)\n", actor->name);
  gMission.setActorActive(actor, on);
  return 1;
}

int groupCommand(const char** cursor, bool on) {
  char group[256];
  if (const char* error = readParenArgument(cursor, group, sizeof group)) return eventError("%s", error);
  if (active()) gMission.setGroupActive(group, on);
  return 1;
}

}  // namespace

int activateAlarm(const char** c) {
  return propCommand(c, "CAlarm", "Error parsing activateAlarm parms", [](COrvexActor* a) { static_cast<CAlarm*>(a)->activate(); });
}
int deActivateAlarm(const char** c) {
  return propCommand(c, "CAlarm", "Error parsing deActivateAlarm parms", [](COrvexActor* a) { static_cast<CAlarm*>(a)->deactivate(); });
}
int spawnCharacter(const char** c) {
  return propCommand(c, "CSpawn", "Error parsing spawnCharacter parms", [](COrvexActor* a) { static_cast<CSpawn*>(a)->spawn(); });
}

int createActor(const char** c) { return missionActorCommand(c, true); }
int deleteActor(const char** c) { return missionActorCommand(c, false); }
int createActorGroup(const char** c) { return groupCommand(c, true); }
int deleteActorGroup(const char** c) { return groupCommand(c, false); }

int setDoorState(const char** cursor) {
  Text door, state;
  if (!scan(cursor, 5, "(%[^,], %[^)])%n", door, state)) return eventError("Error parsing setDoorState command parms");
  trimWhite(state);
  static const char* const kStates[] = {"closed", "opening", "open", "closing"};  // CDoor's codes
  int code = -1;
  for (int i = 0; i < 4; i++)
    if (!strcasecmp(state, kStates[i])) code = i;
  if (code < 0) return eventError("Invalid door state '%s'", state);
  COrvexActor* actor = classActor(door, "CDoor");
  if (!actor) return 0;
  if (active(actor)) static_cast<CDoor*>(actor)->setState(code);
  return 1;
}

int setLeverState(const char** cursor) {
  Text lever, condition;
  if (!scan(cursor, 5, "(%[^,], %[^)])%n", lever, condition)) return eventError("Error parsing setLeverState command parms");
  trimWhite(condition);
  COrvexActor* actor = classActor(lever, "CLever");
  if (!actor) return 0;
  const int value = conditionValue(condition);
  if (value < 0) return 0;
  if (active(actor)) static_cast<CLever*>(actor)->setParam(value ? 1.0f : 0.0f, 1);
  return 1;
}

// A point missing from the set passes a check: the check may run before the set is loaded.
int enablePathPoint(const char** cursor) {
  Text point, condition;
  if (!scan(cursor, 5, "(%[^,], %[^)])%n", point, condition)) return eventError("Error parsing enablePathPoint command parms");
  trimWhite(point);
  trimWhite(condition);
  const int value = conditionValue(condition);
  if (value < 0) return 0;
  if (!active()) return 1;
  const int index = gPortalSet.findPathPointByName(point);
  if (index < 0) return eventError("Can't find pathPoint '%s' in set", point);
  gPortalSet.enablePathPoint(index, value != 0);
  return 1;
}

int setObjectiveActor(const char** cursor) {
  Text who, condition;
  if (!scan(cursor, 5, "(%[^,], %[^)])%n", who, condition)) return eventError("Error parsing setObjectiveActor command parms");
  trimWhite(condition);
  COrvexActor* actor = classActor(who, "COrvexActor");
  if (!actor) return 0;
  const int value = conditionValue(condition);
  if (value < 0) return 0;
  if (!active(actor)) return 1;
  COrvexSet& set = gOrvexSet;
  if (value) {
    for (int i = 0; i < set.objectiveCount; i++)
      if (set.objectiveActors[i] == actor) return 1;
    if (set.objectiveCount >= kMaxObjectiveActors)
      return eventError("Too many objective actors - max is %d", kMaxObjectiveActors);
    set.objectiveActors[set.objectiveCount++] = actor;
    return 1;
  }
  int kept = 0;
  for (int i = 0; i < set.objectiveCount; i++)
    if (set.objectiveActors[i] != actor) set.objectiveActors[kept++] = set.objectiveActors[i];
  set.objectiveCount = kept;
  return 1;
}

// The piece is looked up only when run: the set may not be loaded while a text is checked.
int hurtSet(const char** cursor) {
  Text breaker;
  float amount = 0;
  if (!scan(cursor, 1, " ( %[^,],%f)%n", breaker, &amount)) return eventError("Syntax error in hurtSet() parms");
  trimWhite(breaker);
  if (!fits(breaker, kActorNameMax)) return 0;
  if (!active()) return 1;
  const int index = gPortalSet.findBreakerByName(breaker);
  if (index < 0) return eventError("%s", "");
  SDamage damage;
  damage.init();
  damage.amount = amount;
  gPortalSet.breakers[index].addDamage(&damage);
  return 1;
}

}  // namespace eventactors

void bindActorEventCommands() {
  using namespace eventactors;
  static const struct {
    const char* keyword;
    EventCommandFunction run;
  } kCommands[] = {
      {"activateAlarm", activateAlarm}, {"deActivateAlarm", deActivateAlarm}, {"spawnCharacter", spawnCharacter},
      {"createActor", createActor}, {"deleteActor", deleteActor}, {"createActorGroup", createActorGroup},
      {"deleteActorGroup", deleteActorGroup}, {"warpTo", warpTo}, {"setDoorState", setDoorState},
      {"setLeverState", setLeverState}, {"setModelState", setModelState}, {"slamModelToMotion", slamModelToMotion},
      {"setActorBool", setActorBool}, {"enablePathPoint", enablePathPoint}, {"setObjectiveActor", setObjectiveActor},
      {"controlCharacter", controlCharacter}, {"debugCharacter", debugCharacter}, {"beginCarryItem", beginCarryItem},
      {"dropItem", dropItem}, {"hurtActor", hurtActor}, {"hurtCharacter", hurtCharacter}, {"hurtSet", hurtSet},
      {"killCharacter", killCharacter}, {"killHero", killHero}, {"setBossMode", setBossMode},
      {"setFallMode", setFallMode},
  };
  for (const auto& c : kCommands)
    if (!setEventCommand(c.keyword, c.run)) FATAL("bindActorEventCommands - no keyword %s", c.keyword);
}

namespace eventactors {
// The game library is linked whole, so the family is bound before main runs.
const bool gBound = (bindActorEventCommands(), true);
}  // namespace eventactors
