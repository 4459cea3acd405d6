/*
 * Carries out the script commands that act on actors: attaching, walking, turning, gestures,
 * victims, dismembering, actor variables and the choice of hero. A typical command parses its
 * arguments at the shared script cursor, resolves the names to actors of the class it needs, and
 * acts only on a real run, so that the check pass can report a bad line without playing it.
 * Returning false fails the line; true lets it pass, even where a tolerated lookup left a null
 * pointer. Whether the script moves on is separate: a command that waits says so through
 * gScriptStepContext.stepResult.
 */
#include "core/game/scriptactors.h"

#include <strings.h>

#include <cmath>
#include <cstring>

#include "core/actors/door.h"
#include "core/actors/platform.h"
#include "core/actors/trigger.h"
#include "core/characters/characterentry.h"
#include "core/fx/bodypart.h"
#include "core/game/game.h"
#include "core/game/script.h"
#include "core/game/scriptargs.h"
#include "core/game/scriptevents.h"
#include "core/game/scriptscan.h"
#include "core/hud/overlay.h"
#include "core/state/actortype.h"
#include "core/characters/character.h"
#include "core/state/eventlist.h"
#include "core/state/heroes.h"
#include "core/weapons/weapon.h"
#include "core/world/orvexset.h"
#include "engine/math/dirmat.h"
#include "engine/math/random.h"
#include "engine/model/deformable.h"
#include "engine/model/motion.h"

namespace scriptactors {

// Stands in for a turning step when the script gives no speed: far larger than any angle, so the
// whole turn happens at once.
constexpr float kNoTurnLimit = 1.0e30f;
constexpr float kDefaultRunDistance = 1.0e10f;

// The actor the name means, of the class; false when the line fails. *out stays null when the
// lookup is tolerated (an unbound variable, no hero): the line then no longer executes.
template <class T>
bool resolve(const char* name, const char* className, T** out) {
  COrvexActor* actor = nullptr;
  // className and T have to agree: the cast below is unchecked, so a class name that does not
  // imply T would hand back a wrongly typed pointer.
  const bool ok = resolveCommandActor(name, className, &actor);
  *out = static_cast<T*>(actor);
  return ok;
}

bool isCharacter(COrvexActor* actor) { return isActorOfTypeHash(actor, hashActorTypeName("CCharacter")) != 0; }

// Two actor names: "(%[^,], %[^)])%n", each trimmed and within an actor name's length.
bool readTwoNames(CScriptField& first, CScriptField& second) {
  // The first name ends at the comma and the second at the closing parenthesis, so "(guard, gate)"
  // gives "guard" and "gate". The length is tested after trimming, so blanks around a name do not
  // count against it.
  return scanAtCursor("(%[^,], %[^)])%n", first.scan(), second.scan()) && first.trimmedFits(kScriptActorNameLength) &&
         second.trimmedFits(kScriptActorNameLength);
}

bool readOneName(CScriptField& name) {
  return scanAtCursor("(%[^)])%n", name.scan()) && name.trimmedFits(kScriptActorNameLength);
}

// A character named in parentheses (readScriptArgument, 99 characters).
bool readCharacterArgument(CCharacter** character) {
  char name[100];
  if (const char* error = readScriptArgument(name, sizeof name)) return failScriptLine("%s", error);
  return resolve(name, "CCharacter", character);
}

// The return value says whether the line was readable; *result says what its condition gave. In
// the check pass the condition is read but not evaluated, and the flag keeps its value. flag may
// be null for a caller that stores the result itself.
bool runPermission(int32_t* flag, bool* result) {
  char condition[kScriptConditionSize];
  if (const char* error = readCondition(condition)) return failScriptLine("%s", error);
  *result = false;
  if (!isScriptRunMode()) return true;
  *result = evaluateScriptCondition(condition);
  if (flag) *flag = *result ? 1 : 0;
  return true;
}

// Turns the actor towards the target by at most step radians per angle.
void turnActorTowards(COrvexActor* actor, COrvexActor* target, float step) {
  // Aims from the actor's position at the centre of the target's bounds. Each angle is limited on
  // its own: with a step of 0.05, a heading that is 0.2 off moves by 0.05 while a pitch that is
  // 0.01 off arrives.
  CVector centre;
  target->getBoundsCentre(centre);
  CEulerAngles wanted;
  vectorToEuler(wanted, centre.subtract(actor->position));
  CEulerAngles now = actor->orientation;
  now.pitch += clampAngle(wanted.pitch - now.pitch, step);
  now.heading += clampAngle(wanted.heading - now.heading, step);
  now.bank += clampAngle(wanted.bank - now.bank, step);
  // Copied so that the arguments do not point into the actor that the call may be changing.
  const CVector position = actor->position;
  actor->setLocationIfChanged(&position, &now);
}

// The part names of dismember, separated by blanks, tabs or commas, as flags by part index.
bool readDismemberParts(CCharacter* character, const char* names, bool* flags) {
  // Walks the list one name at a time: in "head arm" the first scan uses 4 characters, the second
  // skips the blank and uses 4 more, and the third finds nothing.
  const char* p = names;
  for (;;) {
    CScriptField part(p);
    // %n is reached only after a name has been read, so a value still at -1 marks the end of the
    // list.
    int used = -1;
    scanFormatted(p, " %[^ \t),]%n", part.scan(), &used);
    if (used < 0) break;
    p += used;
    while (*p == ',') p++;
    // A tolerated lookup leaves no character to check the names against; the list is still walked
    // to its end, and the line passes.
    if (!character) continue;
    const char* modelName = character->model.modelName;
    CDeformableModel* model = character->model.getModelPtr();
    // Without a model the index is -1 too, so the line fails as it does for an unknown part.
    int index = model ? model->findPart(part.get(), false) : -1;
    if (index < 0)
      return failScriptLine("Character %s model %s does not have a part '%s'", character->name, modelName, part.get());
    // The flags array has kMaxCharacterParts entries; a part with a higher index is accepted but
    // not flagged.
    if (index < kMaxCharacterParts) flags[index] = true;
  }
  return true;
}

}  // namespace scriptactors

bool runScriptAllowEnemyAttack(CScript&, int) {
  using namespace scriptactors;
  bool result = false;
  // runPermission writes 1 or 0 to the game flag itself; the local result only receives its other
  // output.
  return runPermission(&gGame.allowEnemyAttackFlag, &result);
}

bool runScriptAllowHeroDamage(CScript&, int) {
  using namespace scriptactors;
  bool result = false;
  return runPermission(&gGame.allowDamageFlag, &result);
}

bool runScriptAllowHeroControls(CScript&, int) {
  using namespace scriptactors;
  bool result = false;
  // The script grants control while the game stores a lock, so the flag cannot be handed to
  // runPermission and is written here, inverted.
  if (!runPermission(nullptr, &result)) return false;
  if (isScriptRunMode()) {
    // A false condition sets the lock to 1 and requests an input reset; a true one sets it to 0
    // and withdraws the request.
    gGame.controlsLocked = result ? 0 : 1;
    gScriptStepContext.resetInputRequest = !result;
  }
  return true;
}

bool runScriptAddCharacterHealthBar(CScript&, int) {
  using namespace scriptactors;
  CCharacter* character = nullptr;
  if (!readCharacterArgument(&character)) return false;
  // The pointer is null after a tolerated lookup; the line then passes without adding a bar.
  if (character) gOverlay.addHealthBar(character, 0);
  return true;
}

bool runScriptRemoveCharacterHealthBar(CScript&, int) {
  using namespace scriptactors;
  CCharacter* character = nullptr;
  if (!readCharacterArgument(&character)) return false;
  if (character) gOverlay.removeHealthBar(character);
  return true;
}

bool runScriptAttachActorToActor(CScript&, int) {
  using namespace scriptactors;
  CScriptField child, parent;
  if (!readTwoNames(child, parent)) return failScriptLine("Error parsing attachActorToActor command parms");
  // Left unset because resolve writes its output even when it fails, and a failure of either
  // lookup returns before the pointers are used.
  COrvexActor *c, *p;
  if (!resolve(child.get(), "COrvexActor", &c) || !resolve(parent.get(), "COrvexActor", &p)) return false;
  // The script names the child first, but attachActor takes the parent first. scriptCommandActs
  // has to come before any use of the pointers, since after a tolerated lookup resolve returns
  // true with a null actor.
  if (scriptCommandActs()) COrvexActor::attachActor(p, c);
  return true;
}

bool runScriptAttachActorToPlatform(CScript&, int) {
  using namespace scriptactors;
  CScriptField child, parent;
  if (!readTwoNames(child, parent)) return failScriptLine("Error parsing attachActorToPlatform command parms");
  COrvexActor* c;
  CPlatform* p;
  // Differs from attachActorToActor only in the class asked for: a parent that is not a CPlatform
  // fails the line.
  if (!resolve(child.get(), "COrvexActor", &c) || !resolve(parent.get(), "CPlatform", &p)) return false;
  if (scriptCommandActs()) COrvexActor::attachActor(p, c);
  return true;
}

bool runScriptDetachActorFromActor(CScript&, int) {
  using namespace scriptactors;
  CScriptField name;
  if (!readOneName(name)) return failScriptLine("Error parsing detachActorFromActor command parms");
  COrvexActor* actor;
  if (!resolve(name.get(), "COrvexActor", &actor)) return false;
  if (scriptCommandActs()) COrvexActor::detachActor(actor);
  return true;
}

bool runScriptWalkTo(CScript&, int) {
  using namespace scriptactors;
  CScriptField who, where;
  const char* const message = "Error parsing walkTo command parms";
  // The second name stops at a comma or a parenthesis, because the distances after it are
  // optional.
  if (!scanAtCursor("(%[^,], %[^,)] %n", who.scan(), where.scan()) || !who.trimmedFits(kScriptActorNameLength) ||
      !where.trimmedFits(kScriptActorNameLength))
    return failScriptLine("%s", message);
  float distances[2] = {0.0f, kDefaultRunDistance};
  // "(guard, post)" keeps 0 and 1e10, "(guard, post, 2)" replaces only the first, and "(guard,
  // post, 2, 10)" replaces both. A third number is left unread and fails the test for the closing
  // parenthesis.
  for (float& distance : distances) {
    if (peekScriptCharacter() != ',') break;
    if (!scanAtCursor(" ,%f %n", &distance)) return failScriptLine("%s", message);
  }
  if (!takeClosingParen()) return failScriptLine("Missing closing parenthesis on walkTo parms");
  CCharacter* character = nullptr;
  COrvexActor* target;
  if (!resolve(who.get(), "CCharacter", &character) || !resolve(where.get(), "COrvexActor", &target)) return false;
  if (scriptCommandActs()) character->walkTo(target, distances[0], distances[1]);
  return true;
}

bool runScriptCancelWalkTo(CScript&, int) {
  using namespace scriptactors;
  char name[200];
  if (const char* error = readScriptArgument(name, sizeof name)) return failScriptLine("%s", error);
  // Compared without regard to case and before any lookup, so an actor called "all" cannot be
  // addressed by this command. There is no name to verify, so the check pass is done at once.
  if (!strcasecmp(name, "all")) {
    if (!isScriptRunMode()) return true;
    // Every character in the world, also one too far away to be awake now: asleep, it would
    // walk on when it wakes.
    for (int i = 0; i < gOrvexSet.setActorCount; i++) {
      COrvexActor* actor = gOrvexSet.setActors[i];
      // A null target with zero distances is how both branches of this command call off a walk.
      // The type test has to come before the cast, as the set holds actors of other classes too.
      if (actor && isCharacter(actor)) static_cast<CCharacter*>(actor)->walkTo(nullptr, 0.0f, 0.0f);
    }
    return true;
  }
  CCharacter* character = nullptr;
  if (!resolve(name, "CCharacter", &character)) return false;
  if (scriptCommandActs()) character->walkTo(nullptr, 0.0f, 0.0f);
  return true;
}

bool runScriptSetWalkTimeout(CScript&, int) {
  using namespace scriptactors;
  CScriptField who;
  float seconds = 0.0f;
  if (!scanAtCursor("(%[^,], %f)%n", who.scan(), &seconds) || !who.trimmedFits(kScriptActorNameLength))
    return failScriptLine("Error parsing setWalkTimeout parms");
  CCharacter* character = nullptr;
  if (!resolve(who.get(), "CCharacter", &character)) return false;
  if (scriptCommandActs()) character->setWalkTimeout(seconds);
  return true;
}

// Waits over several frames. The line is run again while stepResult is 0, so its names are parsed
// and resolved anew each time, and cmdTimer is what tells the first run from the later ones.
bool runScriptOpenDoor(CScript& script, int) {
  using namespace scriptactors;
  CScriptField who, which;
  if (!readTwoNames(who, which)) return failScriptLine("Error parsing openDoor command parms");
  CCharacter* character = nullptr;
  CDoor* door;
  if (!resolve(who.get(), "CCharacter", &character) || !resolve(which.get(), "CDoor", &door)) return false;
  if (!scriptCommandActs()) return true;
  // cmdTimer is a mark here, not a clock: at -1 the door is handed over and the mark set to 1.
  // Later runs skip that step and only ask whether the door is still pending, giving 0 until it is
  // not.
  if (script.cmdTimer < 0.0f) {
    character->setDoorToOpen(door);
    script.cmdTimer = 1.0f;  // started
    gScriptStepContext.stepResult = 0;
  } else {
    gScriptStepContext.stepResult = character->hasNoPendingDoor() ? 1 : 0;
  }
  return true;
}

bool runScriptTurnToFace(CScript&, int) {
  using namespace scriptactors;
  CScriptField who, whom;
  const char* const message = "Error parsing turnToFace command parms";
  if (!scanAtCursor("(%[^,], %[^,)]%n", who.scan(), whom.scan()) || !who.trimmedFits(kScriptActorNameLength) ||
      !whom.trimmedFits(kScriptActorNameLength))
    return failScriptLine("%s", message);
  COrvexActor *actor, *target;
  if (!resolve(who.get(), "COrvexActor", &actor) || !resolve(whom.get(), "COrvexActor", &target)) return false;
  float maxDegPerSec = -1.0f;
  if (peekScriptCharacter() == ',') {
    // Tested while parsing, so the check pass reports it too. The actor can be null here after a
    // tolerated lookup, hence the first test.
    if (actor && isCharacter(actor)) return failScriptLine("turnToFace maxDegPerSec parm not allowed for characters");
    // A negative speed has to be refused, because -1 is what stands for "no limit given" further
    // down.
    if (!scanAtCursor(" ,%f %n", &maxDegPerSec) || maxDegPerSec < 0.0f) return failScriptLine("%s", message);
  }
  if (!takeClosingParen()) return failScriptLine("%s", message);
  if (!scriptCommandActs()) return true;
  // Characters turn by their own turnToFace; other actors are rotated directly below.
  if (isCharacter(actor)) {
    static_cast<CCharacter*>(actor)->turnToFace(target);
    return true;
  }
  // Degrees per second become radians for this frame: 90 at a time step of 1/60 s gives 1.5
  // degrees, about 0.026 radians. The command does not wait, so a limited turn advances by one
  // such step each time the line is run.
  const float step = maxDegPerSec < 0.0f ? kNoTurnLimit : maxDegPerSec * gGame.getTimeStep() * kPi / 180.0f;
  turnActorTowards(actor, target, step);
  return true;
}

bool runScriptSnapToFace(CScript&, int) {
  using namespace scriptactors;
  CScriptField who, whom;
  if (!readTwoNames(who, whom)) return failScriptLine("Error snaping snapToFace command parms");
  COrvexActor *actor, *target;
  if (!resolve(who.get(), "COrvexActor", &actor) || !resolve(whom.get(), "COrvexActor", &target)) return false;
  if (!scriptCommandActs()) return true;
  CEulerAngles towards;
  // Measured from position to position, whereas turnActorTowards aims at the centre of the bounds.
  // Only the heading is taken over; pitch and bank stay as they were.
  vectorToEuler(towards, target->position.subtract(actor->position));
  actor->orientation.heading = towards.heading;
  // The orientation was written directly, so the matrix has to be brought into line with it here.
  actor->updateMatrix();
  return true;
}

bool runScriptMovePlatform(CScript&, int) {
  using namespace scriptactors;
  CScriptField which;
  float goal = 0.0f, rate = 0.0f;
  if (!scanAtCursor("(%[^,], %f , %f )%n", which.scan(), &goal, &rate) || !which.trimmedFits(kScriptActorNameLength))
    return failScriptLine("Error parsing movePlatform command parms");
  CPlatform* platform;
  if (!resolve(which.get(), "CPlatform", &platform)) return false;
  // Written as a negated range so that NaN, for which every comparison is false, is refused along
  // with values such as 1.2. The rate test below works the same way, and both apply in the check
  // pass.
  if (!(goal >= 0.0f && goal <= 1.0f)) return failScriptLine("Paramater must be in range 0.0 .. 1.0");
  if (!(rate > 0.0f)) return failScriptLine("Invalid movement rate %f", double(rate));
  if (scriptCommandActs()) platform->moveTo(goal, rate);
  return true;
}

bool runScriptSetEyes(CScript&, int) {
  using namespace scriptactors;
  CScriptField who;
  int left = 0, right = 0;
  float seconds = 0.0f;
  if (!scanAtCursor("(%[^,], %d, %d, %f)%n", who.scan(), &left, &right, &seconds) ||
      !who.trimmedFits(kScriptActorNameLength))
    return failScriptLine("Error parsing setEyes parms");
  CCharacter* character = nullptr;
  if (!resolve(who.get(), "CCharacter", &character)) return false;
  if (scriptCommandActs()) {
    // Eye 0 takes the first number and eye 1 the second; both share the same time.
    setEyes(character, 0, left, seconds);
    setEyes(character, 1, right, seconds);
  }
  return true;
}

bool runScriptSetMouth(CScript&, int) {
  using namespace scriptactors;
  CScriptField who;
  int value = 0;
  float seconds = 0.0f;
  if (!scanAtCursor("(%[^,], %d, %f)%n", who.scan(), &value, &seconds) || !who.trimmedFits(kScriptActorNameLength))
    return failScriptLine("Error parsing setMouth parms");
  CCharacter* character = nullptr;
  if (!resolve(who.get(), "CCharacter", &character)) return false;
  if (scriptCommandActs()) setMouth(character, value, seconds);
  return true;
}

// The loop number is optional and is 0 when left out. The gesture name is checked in both passes,
// so this command branches on the run mode itself instead of asking scriptCommandActs.
bool runScriptGesture(CScript&, int) {
  using namespace scriptactors;
  CScriptField who, motion;
  if (!scanAtCursor("(%[^,], %[^,)]%n", who.scan(), motion.scan()) || !who.trimmedFits(kScriptActorNameLength))
    return failScriptLine("Error parsing gesture command parms");
  motion.trim();
  int loop = 0;
  if (peekScriptCharacter() == ',' && !scanAtCursor(" , %d %n", &loop))
    return failScriptLine("Error parsing gesture loop parms");
  if (!takeClosingParen()) return failScriptLine("Error parsing gesture command parms - eating last paren");
  CCharacter* character = nullptr;
  if (!resolve(who.get(), "CCharacter", &character)) return false;
  // Both branches below, and the error message, read the character, so a tolerated lookup has to
  // leave here.
  if (!character) return true;
  bool valid;
  if (isScriptRunMode()) {
    // On a run, starting the gesture is itself the test of its name, and the loop value is set
    // only after that succeeds. The check pass searches the motion list instead, so nothing starts
    // to move.
    valid = startGesture(character, motion.get());
    if (valid) character->gestureLoop = loop;
  } else {
    CMotionList* motions = character->model.getMotionList();
    valid = motions && motions->findMotion(motion.get(), false) >= 0;
  }
  if (!valid)
    return failScriptLine("Gesture name %s is not valid for actor %s, model %s", motion.get(), who.get(),
                          character->model.modelName);
  return true;
}

bool runScriptLookAt(CScript&, int) {
  using namespace scriptactors;
  CScriptField who, whom;
  if (!scanAtCursor("(%[^,)]%n", who.scan()) || !who.trimmedFits(kScriptActorNameLength))
    return failScriptLine("Error parsing lookAt command parms");
  if (peekScriptCharacter() == ',' &&
      (!scanAtCursor(" , %[^)]%n", whom.scan()) || !whom.trimmedFits(kScriptActorNameLength)))
    return failScriptLine("Error parsing lookAt command parms");
  if (!takeClosingParen()) return failScriptLine("Missing closing ')' in lookAt command");
  CCharacter* character = nullptr;
  COrvexActor* target = nullptr;
  if (!resolve(who.get(), "CCharacter", &character)) return false;
  // Without a second name the target stays null and is passed on as null. A tolerated lookup
  // leaves it null too, but then the command does not act, so an unbound variable is not mistaken
  // for a missing name.
  if (!whom.empty() && !resolve(whom.get(), "COrvexActor", &target)) return false;
  if (scriptCommandActs()) character->setLookAtTarget(target);
  return true;
}

bool runScriptSetVictim(CScript&, int) {
  using namespace scriptactors;
  CScriptField who, whom;
  if (!scanAtCursor("(%[^,)]%n", who.scan()) || !who.trimmedFits(kScriptActorNameLength))
    return failScriptLine("Error parsing setVictim command parms");
  if (peekScriptCharacter() == ',' &&
      (!scanAtCursor(" , %[^)]%n", whom.scan()) || !whom.trimmedFits(kScriptActorNameLength)))
    return failScriptLine("Error parsing setVictim command parms");
  if (!takeClosingParen()) return failScriptLine("Missing closing ')' in setVictim command");
  CCharacter* character = nullptr;
  if (!resolve(who.get(), "CCharacter", &character)) return false;
  COrvexActor* victim = nullptr;
  // Three cases: no second name passes null, "disable" in any case passes kNoVictimMarker, and
  // anything else has to name a character. The word is tested before the lookup, so a character of
  // that name cannot be chosen.
  if (!strcasecmp(whom.get(), "disable")) {
    victim = kNoVictimMarker;
  } else if (!whom.empty()) {
    CCharacter* chosen;
    if (!resolve(whom.get(), "CCharacter", &chosen)) return false;
    victim = chosen;
  }
  if (scriptCommandActs()) character->setVictim(victim);
  return true;
}

bool runScriptSetCharacterHealth(CScript&, int) {
  using namespace scriptactors;
  CScriptField who;
  float fraction = 0.0f;
  if (!scanAtCursor("(%[^,], %f)%n", who.scan(), &fraction) || !who.trimmedFits(kScriptActorNameLength))
    return failScriptLine("Error parsing setCharacterHealth parms");
  CCharacter* character = nullptr;
  if (!resolve(who.get(), "CCharacter", &character)) return false;
  // The number is a share of the maximum, not points: 0.5 with a maximum of 80 gives 40.
  if (scriptCommandActs()) character->hitPoints = character->maxHitPoints * fraction;
  return true;
}

bool runScriptFireWeapon(CScript&, int) {
  using namespace scriptactors;
  CScriptField which;
  if (!readOneName(which)) return failScriptLine("Error parsing fireWeapon parameters.");
  CWeapon* weapon;
  if (!resolve(which.get(), "CWeapon", &weapon)) return false;
  if (scriptCommandActs()) weapon->fire();
  return true;
}

bool runScriptDismember(CScript&, int) {
  using namespace scriptactors;
  CScriptField who, parts;
  // The part list ends at the first comma, where the optional numbers begin, so several parts are
  // separated by blanks: "(guard, head arm, 0, 1, 0, 10)".
  if (!scanAtCursor("(%[^,], %[^,)]%n", who.scan(), parts.scan()) || !who.trimmedFits(kScriptActorNameLength))
    return failScriptLine("Error parsing dismember command parms");
  CCharacter* character = nullptr;
  if (!resolve(who.get(), "CCharacter", &character)) return false;
  bool flags[kMaxCharacterParts] = {};
  // Runs in the check pass as well, so a part that the model lacks is reported before the line is
  // ever played.
  if (!readDismemberParts(character, parts.get(), flags)) return false;
  float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  bool directed = false;
  if (peekScriptCharacter() == ',') {
    // All four numbers or none: a direction in three, then a spread in degrees.
    if (!scanAtCursor(" ,%f ,%f ,%f ,%f %n", &values[0], &values[1], &values[2], &values[3]))
      return failScriptLine("Error parsing dismember command parms");
    directed = true;
  }
  if (!takeClosingParen())
    return failScriptLine("Error parsing dismember command parms near '%s'", gScriptStepContext.cursor);
  if (!scriptCommandActs()) return true;
  CVector direction{values[0], values[1], values[2]};
  // The spread turns the direction by a random pitch and heading, each drawn separately: 10
  // degrees gives a range of about -0.175 to 0.175 radians. With a spread of 0 the direction is
  // used exactly as written.
  if (directed && values[3] > 0.0f) {
    const float s = values[3] * kPi / 180.0f;
    CEulerAngles spread{0, 0, 0};
    spread.pitch = randomFloat(-s, s);
    spread.heading = randomFloat(-s, s);
    CMatrix rotation;
    rotation.fromEuler(spread);
    CVector turned;
    rotation.transform(turned, direction);
    direction = turned;
  }
  // Without the numbers a null direction is passed, which keeps "none given" distinct from a zero
  // vector.
  CBodyPart* part = spawnBodyPart(character->position, character->orientation, directed ? &direction : nullptr,
                                  character, character->goreKind);
  if (!part) return true;
  // All flagged limbs go to the same body part, and it is launched only after the last of them has
  // been severed.
  for (int i = 0; i < kMaxCharacterParts; i++)
    if (flags[i]) character->severLimb(part, i, true);
  part->launch();
  return true;
}

bool runScriptSetActorVariable(CScript&, int) {
  using namespace scriptactors;
  CScriptField variable, name;
  if (!readTwoNames(variable, name)) return failScriptLine("Error parsing setActorVariable command parms");
  if (!isValidActorVariableName(variable.get())) return false;
  // Uses findCommandActor and not resolve, because on a run a name that finds nobody is no
  // failure: the variable is then set to null. The check pass does fail such a name unless the
  // lookup is tolerated.
  COrvexActor* actor = findCommandActor(name.get(), "COrvexActor");
  if (!isScriptRunMode()) return actor || gScriptStepContext.lookupTolerated;
  gEventList.setActorVariable(variable.get(), actor);
  return true;
}

bool runScriptGetTriggerActor(CScript&, int) {
  using namespace scriptactors;
  CScriptField variable, name;
  if (!readTwoNames(variable, name)) return failScriptLine("Error parsing getTriggerActor command parms");
  if (!isValidActorVariableName(variable.get())) return false;
  CTrigger* trigger;
  if (!resolve(name.get(), "CTrigger", &trigger)) return false;
  // The variable name was checked above in both passes, but the trigger's actor is read only when
  // the command acts.
  if (scriptCommandActs()) gEventList.setActorVariable(variable.get(), trigger->triggeringActor);
  return true;
}

bool runScriptSetHero(CScript&, int) {
  char name[100];
  if (const char* error = readScriptArgument(name, sizeof name)) return failScriptLine("%s", error);
  COrvexActor* actor = findCommandActor(name, "CCharacter");
  if (!actor) {
    if (gScriptStepContext.lookupTolerated) return true;
    // A missing hero fails the line on a run. In the check pass the name "maincharacter0" is let
    // through although no such actor was found; other names fail there too.
    return !isScriptRunMode() && !strcasecmp(name, "maincharacter0");
  }
  if (!isScriptRunMode()) return true;
  // The player's camera follows the new hero; how many heroes there are does not change.
  const int32_t count = gHeroes.count;
  setHero(static_cast<CCharacter*>(actor), 0);
  gHeroes.count = count;
  return true;
}
