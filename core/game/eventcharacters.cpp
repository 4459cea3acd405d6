// The action commands on characters and the hero: motion states, boolean actor variables, who
// controls a character and which one the debug overlay follows, damage and death, and the
// hero's boss and fall modes.
#include <cmath>

#include "core/characters/heroentry.h"
#include "core/characters/mainchar.h"
#include "core/game/eventactors.h"
#include "core/game/game.h"
#include "core/state/actorbools.h"
#include "core/characters/character.h"
#include "core/state/damage.h"
#include "core/state/heroes.h"

namespace eventactors {

namespace {

constexpr int kActorOverlayPage = 8;

// The character's motion list and the index of a state or motion in it (-1 for none).
int findInMotionList(CCharacter* character, const char* name, bool motion) {
  CMotionList* list = character->model.getMotionList();
  // A model without a motion list gives the same -1 as an unknown name, so motionCommand reports
  // both with one message.
  if (!list) return -1;
  return motion ? list->findMotion(name, false) : list->findState(name, false);
}

// Shared by setModelState and slamModelToMotion. The flag selects the list searched, the error
// texts and whether the motion changes at once or only a desired state is set.
int motionCommand(const char** cursor, bool motion) {
  Text who, name;
  if (!scan(cursor, 5, "(%[^,], %[^)])%n", who, name))
    return eventError(motion ? "Error parsing slamModelToMotion command parms" : "Error parsing setModelState command parms");
  trimWhite(name);
  COrvexActor* actor = classActor(who, "CCharacter");
  if (!actor) return 0;
  // The unbound actor has to be caught before the cast, since the lines below read the model of a
  // real character. The command counts as good, with its state or motion name unchecked.
  if (actor == unboundEventActor()) return 1;
  CCharacter* character = static_cast<CCharacter*>(actor);
  const int index = findInMotionList(character, name, motion);
  if (index < 0)
    return eventError(motion ? "Model %s does not have motion %s" : "Model %s does not have state %s", character->model.modelName,
                      name);
  // Comes after the lookup, so a parse-only pass still reports a state or motion the model lacks.
  if (gEventParse.parseOnly) return 1;
  if (motion) {
    character->model.setMotion(index, 0.0f);
    // Must follow setMotion, because it reads the state of the motion just made current. Without
    // it the desired state would remain the one set earlier.
    character->model.setDesiredState(character->model.getCurrentMotion()->state);
  } else {
    character->model.setDesiredState(index);
  }
  return 1;
}

// A character or actor argument whose failure is reported as the command's own message.
COrvexActor* namedOrInvalid(char* name, const char* className, const char* invalid) {
  trimWhite(name);
  if (!fits(name, kActorNameMax)) return nullptr;
  COrvexActor* actor = resolveEventActor(name, hashActorTypeName(className), className);
  // Passed as an argument and not as the format, so a percent sign in the message would be printed
  // as it is.
  if (!actor) eventError("%s", invalid);
  return actor;
}

// The keyword only fills in the messages; the flag decides both the class the actor must have and
// the way the damage is delivered.
int hurtCommand(const char** cursor, const char* keyword, bool character) {
  Text who, typeName;
  float amount = 0;
  if (!scan(cursor, 2, " ( %[^,], %[^,],%f)%n", who, typeName, &amount)) return eventError("Syntax error in %s() parms", keyword);
  trimWhite(typeName);
  EDamageType type = EDamageType::kGeneric;
  if (!parseDamageType(typeName, &type)) return eventError("Unknown damage type \"%s\" in %s command.", typeName, keyword);
  COrvexActor* actor = classActor(who, character ? "CCharacter" : "COrvexActor");
  if (!actor) return 0;
  if (!active(actor)) return 1;
  // A character takes type and amount directly, any other call builds a damage record for
  // onDamage. The flag decides, not the actor's own class, so hurtActor on a character goes
  // through onDamage.
  if (character) {
    static_cast<CCharacter*>(actor)->takeDamage(type, amount);
    return 1;
  }
  SDamage damage;
  // Fills the record before type and amount are set; called later, it could overwrite them.
  damage.init();
  damage.damageType = type;
  damage.amount = amount;
  actor->onDamage(&damage);
  return 1;
}

// A mode switched by a condition; a malformed condition is logged when run and counts as false.
int heroModeCommand(const char** cursor, void (CMainCharacter::*setMode)(bool)) {
  char condition[256];
  // A null result means the argument was read; otherwise it is the text of the error.
  if (const char* error = readParenArgument(cursor, condition, sizeof condition)) return eventError("%s", error);
  if (gEventParse.parseOnly) return 1;
  // The condition is evaluated only if there is a main hero; without one the command still
  // succeeds.
  if (CMainCharacter* hero = mainHero()) (hero->*setMode)(gEventList.evaluateCondition(condition) != 0);
  return 1;
}

}  // namespace

int setModelState(const char** c) { return motionCommand(c, false); }
int slamModelToMotion(const char** c) { return motionCommand(c, true); }

int setActorBool(const char** cursor) {
  Text who, variable, condition;
  if (!scan(cursor, 3, "(%[^,], %[^,], %[^)])%n", who, variable, condition)) return eventError("Error parsing setActorBool parms");
  trimWhite(who);
  trimWhite(variable);
  trimWhite(condition);
  // The variable is looked up before the actor because its entry holds the class expression the
  // actor must match.
  const SActorBoolVariable* entry = findActorBoolVariable(variable);
  if (!entry) return eventError("%s is not a valid boolean actor variable name", variable);
  if (!fits(who, kActorNameMax)) return 0;
  COrvexActor* actor = resolveEventActor(who, 0, entry->classExpression);
  if (!actor) return 0;
  const int value = conditionValue(condition);
  // A negative value marks a condition that failed, so the field is left alone and the command
  // returns 0.
  if (value < 0) return 0;
  if (active(actor)) actorBoolField(*entry, actor) = value ? 1 : 0;
  return 1;
}

int controlCharacter(const char** cursor) {
  Text who;
  int32_t player = 0;
  if (!scan(cursor, 2, "(%[^,], %d )%n", who, &player)) return eventError("Error parsing controlCharacter command parms");
  COrvexActor* actor = namedOrInvalid(who, "CCharacter", "Invalid actor in controlCharacter command");
  if (!actor) return 0;
  if (!active(actor)) return 1;
  CCharacter* character = static_cast<CCharacter*>(actor);
  character->playerIndex = player;
  // Clears the controls along with the change of player, so input held under the previous one does
  // not carry over.
  clearCharacterControls(&character->controls);
  return 1;
}

int debugCharacter(const char** cursor) {
  const char* p = *cursor;
  Text who;
  constexpr const char* kParms = "Error parsing debugCharacter command parms";
  if (!scan(&p, 2, "(%[^,)]%n", who) || *p != ')') return eventError(kParms);
  *cursor = p + 1;
  trimWhite(who);
  COrvexActor* actor = nullptr;
  // strcasecmp is nonzero when the texts differ, so this branch handles real names. "disable" in
  // any case leaves actor null, and the null is stored below as the followed actor.
  if (strcasecmp(who, "disable")) {
    actor = namedOrInvalid(who, "COrvexActor", "Invalid actor in debugCharacter command");
    if (!actor) return 0;
  }
  if (!active(actor)) return 1;
  gGame.overlayPage = kActorOverlayPage;
  gGame.debugActor = actor;
  return 1;
}

int hurtActor(const char** c) { return hurtCommand(c, "hurtActor", false); }
int hurtCharacter(const char** c) { return hurtCommand(c, "hurtCharacter", true); }

// With a direction and a spread in degrees, with a direction only, or with neither; a negative
// spread leaves the kill its own.
int killCharacter(const char** cursor) {
  const char* p = *cursor;
  Text who, deathName;
  CVector direction(0, 0, 0);
  float spread = -1.0f;
  bool directed = true;
  // The forms are tried from longest to shortest, each from the same position. The last must stay
  // last: its death name runs up to ")", so for "(a, b, 0, 0, 1)" it would take "b, 0, 0, 1" as
  // the name.
  if (scan(&p, 0, " ( %[^,], %[^,], %f , %f , %f , %f)%n", who, deathName, &direction.x, &direction.y, &direction.z, &spread)) {
    // Degrees to radians: 90 becomes about 1.571. A negative spread stays negative and so keeps
    // its special meaning.
    spread *= float(M_PI) / 180.0f;
  } else if (scan(&p, 0, " ( %[^,], %[^,], %f , %f , %f )%n", who, deathName, &direction.x, &direction.y, &direction.z)) {
    spread = -1.0f;
  } else if (scan(&p, 0, " ( %[^,], %[^)])%n", who, deathName)) {
    directed = false;
  } else {
    return eventError("Syntax error in killCharacter() parms");
  }
  *cursor = p;
  trimWhite(deathName);
  int type = 0;
  if (!parseDeathType(deathName, &type)) return eventError("Unknown death type \"%s\" in killCharacter command.", deathName);
  COrvexActor* actor = classActor(who, "CCharacter");
  if (!actor) return 0;
  // Without a direction the kill gets null and not the vector, which the failed longer scans may
  // have partly filled.
  if (active(actor)) static_cast<CCharacter*>(actor)->kill(damageTypeFromCode(type), directed ? &direction : nullptr, spread);
  return 1;
}

int killHero(const char** cursor) {
  Text deathName;
  if (!scan(cursor, 2, " ( %[^)])%n", deathName)) return eventError("Syntax error in killHero() parms");
  trimWhite(deathName);
  int type = 0;
  if (!parseDeathType(deathName, &type)) return eventError("Unknown death type \"%s\" in killHero command.", deathName);
  // Only the first hero is meant. With none in the list the command still succeeds, after its
  // death type has been checked.
  CCharacter* hero = gHeroes.count > 0 ? heroCharacter(0) : nullptr;
  if (active() && hero) hero->kill(damageTypeFromCode(type), nullptr, -1.0f);
  return 1;
}

int setBossMode(const char** c) { return heroModeCommand(c, &CMainCharacter::setBossMode); }
int setFallMode(const char** c) { return heroModeCommand(c, &CMainCharacter::setFallMode); }

}  // namespace eventactors
