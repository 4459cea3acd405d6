// The action commands on actors and characters: props (alarms, spawns, doors, levers), the
// mission's actor lists, the path graph, the set's breakable pieces and objective actors, and the
// characters and the hero (placing, carrying, hurting, killing, controlling, modes). They read
// their arguments with the shared scanner of the world commands (eventargs.h), hold every name to
// its field, and act only in normal mode and on bound actors. Bound into the action language at
// start-up.
#pragma once

#include "core/game/eventargs.h"

namespace eventactors {

using eventworld::active;
using eventworld::conditionValue;
using eventworld::fits;
using eventworld::kActorNameMax;
using eventworld::scan;
using eventworld::Text;

// An actor argument of the class (by its hash): trimmed, held to the name field, resolved; null
// with the error set.
inline COrvexActor* classActor(char* name, const char* className) {
  trimWhite(name);
  if (!fits(name, kActorNameMax)) return nullptr;
  return resolveEventActor(name, hashActorTypeName(className), className);
}

// Props, mission lists and the set (eventactors.cpp).
int activateAlarm(const char** cursor);
int deActivateAlarm(const char** cursor);
int spawnCharacter(const char** cursor);
int createActor(const char** cursor);
int deleteActor(const char** cursor);
int createActorGroup(const char** cursor);
int deleteActorGroup(const char** cursor);
int setDoorState(const char** cursor);
int setLeverState(const char** cursor);
int enablePathPoint(const char** cursor);
int setObjectiveActor(const char** cursor);
int hurtSet(const char** cursor);
// Characters and the hero (eventcharacters.cpp).
int setModelState(const char** cursor);
int slamModelToMotion(const char** cursor);
int setActorBool(const char** cursor);
int controlCharacter(const char** cursor);
int debugCharacter(const char** cursor);
int hurtActor(const char** cursor);
int hurtCharacter(const char** cursor);
int killCharacter(const char** cursor);
int killHero(const char** cursor);
int setBossMode(const char** cursor);
int setFallMode(const char** cursor);
// Placing and carrying (eventplacing.cpp).
int warpTo(const char** cursor);
int beginCarryItem(const char** cursor);
int dropItem(const char** cursor);

}  // namespace eventactors

// Binds the commands of this family into the action language (done once at start-up as well).
void bindActorEventCommands();
