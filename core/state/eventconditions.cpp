// The condition language: boolean expressions over event names and meta-functions, read left to
// right with "&" and "|" of equal precedence and no short cut, parsed from the text every time.
#include <strings.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>

#include "core/state/actorbools.h"
#include "core/state/actortype.h"
#include "core/state/characterbase.h"
#include "core/state/eventlist.h"
#include "core/state/game.h"
#include "core/state/mission.h"
#include "core/state/orvexactor.h"
#include "core/state/services.h"
#include "core/state/textscan.h"
#include "engine/base/fatal.h"
#include "engine/base/stub.h"
#include "engine/base/textutil.h"
#include "engine/math/dirmat.h"
#include "engine/math/random.h"
#include "engine/math/vector.h"

namespace eventconditions {

constexpr float kPi = 3.14159265358979f;
// Parentheses and negations nest by recursion; a text from data cannot nest deeper than this.
constexpr int kMaxNesting = 64;

// The destructor lowers the count on every way out of parseCondition, errors included, so the
// depth is balanced for the next text.
struct SNestingGuard {
  SNestingGuard() { gEventParse.conditionNesting++; }
  ~SNestingGuard() { gEventParse.conditionNesting--; }
};

// Turns a message into -1, the error value that all parsers here share; 0 and 1 are answers.
int fail(const char* message) {
  eventError("%s", message);
  return -1;
}

bool isWhite(char c) { return c == ' ' || (c >= 9 && c <= 13); }
// "-" and "_" belong to words, so "door-open" is one event name.
bool isWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}
void skipWhite(const char* text, int* pos) {
  while (isWhite(text[*pos])) (*pos)++;
}


uint32_t characterHash() {
  // Hashed once, at the first use, and kept for later calls.
  static const uint32_t hash = hashActorTypeName("CCharacter");
  return hash;
}

// Resolves a reference; -1 on an error, 0 unbound (actor left null), 1 with the actor.
int resolve(const char* reference, uint32_t hash, const char* className, COrvexActor** actor) {
  COrvexActor* found = resolveEventActor(reference, hash, className);
  *actor = nullptr;
  if (!found) return -1;
  // The marker becomes 0 here, so most meta-functions can return a result of 0 or less as it is:
  // an unbound actor makes them false.
  if (found == unboundEventActor()) return 0;
  *actor = found;
  return 1;
}

// The file name without folder and extension.
void fileNamePart(const char* path, char* out, int size) {
  const char* start = path;
  for (const char* p = path; *p; p++)
    if (*p == '\\' || *p == '/' || *p == ':') start = p + 1;
  // Searched from the start of the file name, so a dot in a folder name does not count. Only the
  // last extension goes: "maps/a.b.c" gives "a.b".
  const char* dot = strrchr(start, '.');
  int length = int(dot ? dot - start : int(strlen(start)));
  // A longer name is cut to leave room for the terminator.
  if (length > size - 1) length = size - 1;
  memcpy(out, start, size_t(length));
  out[length] = 0;
}

// One side of cmp: a leading integer, or the counter of that name.
int cmpSide(const char* side, int32_t* value) {
  // The character after an optional sign decides: "-5" is a number, while "-x" is looked up as a
  // counter.
  const char* digits = side + (side[0] == '-' || side[0] == '+');
  if (*digits >= '0' && *digits <= '9') {
    if (scanFormatted(side, "%d", value) != 1) {
      eventError("Number %s is out of range in cmp statement", side);
      return -1;
    }
    return 1;
  }
  // The caller's buffers hold a whole command, so a side can be longer than a counter name may be.
  if (strlen(side) > size_t(kEventNameSize - 1)) {
    eventError("name \"%s\" is too long, (max %d chars)", side, kEventNameSize - 1);
    return -1;
  }
  *value = gEventList.getCounter(side);
  return 1;
}

int cmp(const char* args, int* used) {
  char left[kEventCommandSize], op[kEventCommandSize], right[kEventCommandSize];
  int read = -1;
  // The first two items end at a blank, so the operator needs blanks around it: "cmp(lives >= 3)"
  // parses, but in "cmp(lives>=3)" the first item takes everything and the scan fails.
  scanFormatted(args, " ( %s %s %[^ )] )%n", left, op, right, &read);
  if (read < 3) return fail("Error parsing cmp parameters.");
  *used = read;
  int32_t a = 0, b = 0;
  // Both sides are resolved before the operator is looked at, so a bad operand is reported first.
  if (cmpSide(left, &a) < 0 || cmpSide(right, &b) < 0) return -1;
  if (!strcmp(op, "<")) return a < b;
  if (!strcmp(op, "<=")) return a <= b;
  if (!strcmp(op, "==")) return a == b;
  if (!strcmp(op, "!=")) return a != b;
  if (!strcmp(op, ">=")) return a >= b;
  if (!strcmp(op, ">")) return a > b;
  return fail("Invalid relational operator in cmp statement");
}

// The meta-functions that read one trimmed name in " ( %[^ )] )%n" form.
int readOneName(const char* args, int* used, char* name, const char* parseError) {
  int read = -1;
  // name is only a pointer here, so its size must be passed along with it.
  scanFormatted(args, " ( %[^ )] )%n", scanText(name, kEventCommandSize), &read);
  // "(x)" has three characters and is the shortest call that parses; a failed scan leaves -1.
  if (read < 3) return fail(parseError);
  *used = read;
  trimWhite(name);
  return 1;
}

int exists(const char* args, int* used) {
  char name[kEventCommandSize];
  if (readOneName(args, used, name, "Error parsing exists parameters.") < 0) return -1;
  // A named actor missing from the mission is an answer, not an error.
  if (name[0] && name[0] != '@' && strcmp(name, "$") && !gMissionState.findActor(name)) return 0;
  COrvexActor* actor;
  // Any plain name that gets here exists and ends as 1. An unset "@" variable, or "$" without a
  // hero, ends as 0.
  int r = resolve(name, hashActorTypeName("COrvexActor"), "COrvexActor", &actor);
  return r < 0 ? -1 : r;
}

int characterQuery(const char* args, int* used, const char* parseError, bool (CCharacterBase::*query)()) {
  char name[kEventCommandSize];
  if (readOneName(args, used, name, parseError) < 0) return -1;
  COrvexActor* actor;
  int r = resolve(name, characterHash(), "CCharacter", &actor);
  if (r <= 0) return r;
  // The cast relies on resolve having accepted CCharacter actors only.
  return (static_cast<CCharacterBase*>(actor)->*query)() ? 1 : 0;
}
int isTalking(const char* a, int* u) {
  return characterQuery(a, u, "Error parsing isTalking parameters.", &CCharacterBase::isSpeaking);
}
int reachedDest(const char* a, int* u) {
  return characterQuery(a, u, "Error parsing reachedDest parameters.", &CCharacterBase::isWalkDone);
}

int hasWeapons(const char* args, int* used) {
  char name[kEventCommandSize];
  int read = -1, after = -1;
  // The first %n marks the end of the name, the second the place after any blanks, where the
  // closing parenthesis is then looked for. A second argument therefore fails as a missing
  // parenthesis.
  scanFormatted(args, " ( %[^,)]%n %n", name, &read, &after);
  if (read < 2) return fail("Error parsing hasWeapons parameters.");
  int closeRead = -1, closeAfter = -1;
  scanFormatted(args + after, " )%n %n", &closeRead, &closeAfter);
  if (closeRead < 0) return fail("Error parsing hasWeapons parameters - missing closing paren.");
  *used = after + closeAfter;
  trimWhite(name);
  COrvexActor* actor;
  int r = resolve(name, characterHash(), "CCharacter", &actor);
  if (r <= 0) return r;
  return static_cast<CCharacterBase*>(actor)->isCarryingWeapon() ? 1 : 0;
}

int isBroken(const char* args, int* used) {
  char name[kEventCommandSize];
  int read = -1;
  scanFormatted(args, " (%[^)])%n", name, &read);
  if (read < 3) return fail("Error parsing isBroken parameters.");
  *used = read;
  trimWhite(name);
  COrvexActor* actor;
  int r = resolve(name, hashActorTypeName("CGlass"), "CGlass", &actor);
  if (r <= 0) return r;
  return gCoreServices.isGlassShattered(actor) ? 1 : 0;
}

int isCurrentRoom(const char* args, int* used) {
  char pattern[kEventCommandSize];
  if (readOneName(args, used, pattern, "Error parsing isCurrentRoom parameters.") < 0) return -1;
  // The pattern cannot hold a blank, because readOneName stops at one; isInRoom accepts blanks
  // inside its pattern.
  return wildcardMatch(pattern, gCoreServices.currentRoomName(), false) ? 1 : 0;
}

int isCurrentSet(const char* args, int* used) {
  char name[kEventCommandSize];
  if (readOneName(args, used, name, "Error parsing isCurrentSet parameters.") < 0) return -1;
  char wanted[kEventCommandSize], current[kEventCommandSize];
  // Both names lose folder and extension and are compared in any case, so "maps/Cave.a" equals
  // "cave.b".
  fileNamePart(name, wanted, sizeof wanted);
  fileNamePart(gCoreServices.currentSetName(), current, sizeof current);
  return !strcasecmp(wanted, current) ? 1 : 0;
}

// isDead's kinds; no kind means "dead".
enum : int { kDeadOrNonExist, kDead, kDying, kNotAlive, kExistsAndNotAlive };

// The life state asked while the character counts as in the world.
int lifeStateAsActive(CCharacterBase* character) {
  // Saved first and put back right after the call, so the changed status lasts only while
  // getLifeState runs.
  const int32_t status = character->createStatus;
  character->createStatus = CREATE_ACTIVE;
  const int state = character->getLifeState();
  character->createStatus = status;
  return state;
}

int isDead(const char* args, int* used) {
  char name[kEventCommandSize];
  int read = -1, after = -1;
  scanFormatted(args, " ( %[^,)]%n %n", name, &read, &after);
  if (read < 2) return fail("Error parsing isDead parameters.");
  int p = after;
  // Stands when the call has no second argument: isDead(x) asks the same as isDead(x, dead).
  int kind = kDead;
  if (args[p] == ',') {
    char kindName[kEventCommandSize];
    int kindRead = -1, kindAfter = -1;
    scanFormatted(args + p, ", %[^)]%n %n", kindName, &kindRead, &kindAfter);
    if (kindRead < 1) return fail("Error parsing isDead type parameter");
    trimWhite(kindName);
    // In the order of the enum above, because the index found becomes the kind.
    static const char* const kKinds[] = {"deadOrNonExist", "dead", "dying", "notAlive", "existsAndNotAlive"};
    kind = -1;
    for (int i = 0; i < 5; i++)
      if (!strcasecmp(kindName, kKinds[i])) kind = i;
    if (kind < 0) return fail("Invalid isDead type");
    p += kindAfter;
  }
  int closeRead = -1, closeAfter = -1;
  scanFormatted(args + p, " )%n %n", &closeRead, &closeAfter);
  if (closeRead < 0) return fail("Error parsing isDead parameters - missing closing paren.");
  *used = p + closeAfter;
  trimWhite(name);
  COrvexActor* actor;
  int r = resolve(name, characterHash(), "CCharacter", &actor);
  if (r < 0) return -1;
  // With nobody bound, the two kinds that accept absence are true and the other three false. A
  // plain name that is not in the mission does not get here: it is an error.
  if (r == 0) return kind == kDeadOrNonExist || kind == kNotAlive;
  CCharacterBase* character = static_cast<CCharacterBase*>(actor);
  const bool out = character->createStatus != CREATE_ACTIVE;
  // A character that is not active is answered like an absent one, except for "dead", which still
  // asks its life state.
  if (out && kind != kDead) return kind == kDeadOrNonExist || kind == kNotAlive;
  // 0 is alive, 1 dying and anything above dead. A state of 1 thus makes "dying" and "notAlive"
  // true but "dead" false.
  const int life = lifeStateAsActive(character);
  switch (kind) {
    case kDeadOrNonExist:
    case kDead: return life > 1;
    case kDying: return life == 1;
    default: return life != 0;
  }
}

// A point argument: "{x, y, z}" or an actor's position. -1 error, 0 missing (unbound), 1 found.
int parseEventPoint(const char* args, int* pos, CVector* point) {
  int read = -1;
  // The braces are tried first; read stays -1 unless the whole triple matched, and the text is
  // then read as an actor reference from the same position.
  scanFormatted(args + *pos, " { %f, %f, %f }%n", &point->x, &point->y, &point->z, &read);
  if (read >= 0) {
    *pos += read;
    return 1;
  }
  char name[kEventCommandSize];
  // Braces are outside the scan set, so a malformed point such as "{1, 2}" fails here as well
  // instead of passing for a name.
  scanFormatted(args + *pos, " %[^ ,(){}]%n", name, &read);
  if (read < 0) return fail("Error parsing vector location");
  *pos += read;
  COrvexActor* actor;
  int r = resolve(name, hashActorTypeName("COrvexActor"), "COrvexActor", &actor);
  if (r > 0) *point = actor->position;
  return r;
}

int isInRange(const char* args, int* used) {
  int p = -1;
  // p runs through the call piece by piece: the parenthesis, the first point, the comma, the
  // second point, then the distance.
  scanFormatted(args, " ( %n", &p);
  if (p < 0) return fail("Error parsing isInRange parameters.");
  CVector a, b;
  int haveA = parseEventPoint(args, &p, &a);
  if (haveA < 0) return -1;
  int read = -1;
  scanFormatted(args + p, " , %n", &read);
  if (read < 0) return fail("Error parsing isInRange parameters.");
  p += read;
  int haveB = parseEventPoint(args, &p, &b);
  if (haveB < 0) return -1;
  float distance = 0;
  read = -1;
  scanFormatted(args + p, " , %f )%n", &distance, &read);
  if (read < 3) return fail("Error parsing isInRange parameters.");
  *used = p + read;
  // Answered only after the whole call was read, because the caller needs its length and a later
  // syntax error must still be found.
  if (!haveA || !haveB) return 0;
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  // The limit itself is in range: offsets of 3, 4 and 0 give 5, which passes for a distance of 5.
  return std::sqrt(dx * dx + dy * dy + dz * dz) <= distance ? 1 : 0;
}

int isOfType(const char* args, int* used) {
  char name[kEventCommandSize], expression[kEventCommandSize];
  int read = -1;
  // The second item ends at a blank or a ")", so the class expression must be written without
  // either, as in "A|B".
  scanFormatted(args, " ( %[^ ,] , %[^ )] )%n", name, expression, &read);
  if (read < 3) return fail("Error parsing isOfType parameters.");
  *used = read;
  trimWhite(name);
  trimWhite(expression);
  COrvexActor* actor;
  int r = resolve(name, hashActorTypeName("COrvexActor"), "COrvexActor", &actor);
  if (r <= 0) return r;
  return isActorOfClassExpr(actor, expression) ? 1 : 0;
}

int isInRoom(const char* args, int* used) {
  char name[kEventCommandSize], pattern[kEventCommandSize];
  int read = -1;
  scanFormatted(args, " (%[^,], %[^,)])%n", name, pattern, &read);
  if (read < 3) return fail("Error parsing isInRoom parameters.");
  *used = read;
  trimWhite(name);
  trimWhite(pattern);
  COrvexActor* actor;
  int r = resolve(name, hashActorTypeName("COrvexActor"), "COrvexActor", &actor);
  if (r <= 0) return r;
  // A null room name counts as no match.
  const char* room = gCoreServices.roomNameAtPoint(actor->position);
  return room && wildcardMatch(pattern, room, false) ? 1 : 0;
}

int isInSunlight(const char* args, int* used) {
  char name[kEventCommandSize];
  int read = -1;
  scanFormatted(args, " (%[^,)])%n", name, &read);
  if (read < 2) return fail("Error parsing isInSunlight parameters.");
  *used = read;
  trimWhite(name);
  COrvexActor* actor;
  // Resolved for its errors only: a name that does not exist still fails the condition.
  if (resolve(name, hashActorTypeName("COrvexActor"), "COrvexActor", &actor) < 0) return -1;
  // Nothing in the game ever puts the hero in sunlight.
  return 0;
}

int isFacing(const char* args, int* used) {
  char name[kEventCommandSize], target[kEventCommandSize];
  int read = -1;
  scanFormatted(args, " (%[^,], %[^,)]%n", name, target, &read);
  if (read < 5) return fail("Error parsing isFacing parameters.");
  int p = read;
  // Used when the call names no angle; it is measured to either side of the heading.
  float angle = 45.0f;
  if (args[p] == ',') {
    int angleRead = -1;
    scanFormatted(args + p, ",%f %n", &angle, &angleRead);
    if (angleRead < 2) return fail("Error parsing isFacing parameters.");
    p += angleRead;
  }
  if (args[p] != ')') return fail("Error parsing isFacing parameters.");
  *used = p + 1;
  // The negated form refuses NaN as well, and both 0 and 180 are allowed.
  if (!(angle >= 0.0f && angle <= 180.0f)) return fail("isFacing() angle must be in range 0..180.");
  trimWhite(name);
  trimWhite(target);
  COrvexActor *actor, *other;
  int r = resolve(name, hashActorTypeName("COrvexActor"), "COrvexActor", &actor);
  if (r < 0) return -1;
  int s = resolve(target, hashActorTypeName("COrvexActor"), "COrvexActor", &other);
  if (s < 0) return -1;
  // Reached after both references were resolved, so an error in the second shows even when the
  // first is unbound.
  if (!r || !s) return 0;
  CVector d(other->position.x - actor->position.x, other->position.y - actor->position.y,
            other->position.z - actor->position.z);
  CVector local;
  // The transposed rotation brings the world offset into the actor's own frame, where a heading of
  // 0 is straight ahead.
  actor->matrix.transformTransposed(local, d);
  // Drops the height difference, so a target above or below is judged by its direction on the
  // ground alone.
  local.y = 0;
  CEulerAngles towards;
  vectorToEuler(towards, local);
  // The heading is in radians, so the angle is converted: 45 degrees become about 0.785. With both
  // signs allowed, that covers an arc of 90 degrees.
  return std::fabs(towards.heading) <= angle * kPi / 180.0f ? 1 : 0;
}

int isLightOn(const char*, int*) {
  FATAL("isLightOn - This code was whacked");
  return -1;
}

int emptyCall(const char* args, int* used, int minimum, const char* parseError) {
  int read = -1;
  scanFormatted(args, " ( )%n", &read);
  // "()" already counts 2, so either caller's minimum rejects nothing but a failed scan.
  if (read < minimum) return fail(parseError);
  *used = read;
  return 1;
}

int isNudityEnabled(const char* a, int* u) {
  if (emptyCall(a, u, 2, "Error parsing isNudityEnabled().") < 0) return -1;
  return gGameState.conditionSwitch != 0;
}

int isVcrPlaying(const char* a, int* u) {
  if (emptyCall(a, u, 1, "Error parsing isVcrPlaying()") < 0) return -1;
  return gCoreServices.isVcrPlaying() ? 1 : 0;
}

int isSfxActive(const char* args, int* used) {
  char name[kEventCommandSize];
  if (readOneName(args, used, name, "Error parsing isSfxActive parameters.") < 0) return -1;
  return gEventList.hasSfxHandle(name) ? 1 : 0;
}

int isVictim(const char* args, int* used) {
  char name[kEventCommandSize];
  if (readOneName(args, used, name, "Error parsing isVictim parameters.") < 0) return -1;
  COrvexActor* actor;
  int r = resolve(name, characterHash(), "CCharacter", &actor);
  if (r <= 0) return r;
  for (COrvexActor* a = gMissionState.actorList; a; a = a->missionNext) {
    // Only active characters are considered, and the class test must come before the cast, since
    // the list holds actors of every class.
    if (a->createStatus != CREATE_ACTIVE || !isActorOfTypeHash(a, characterHash())) continue;
    CCharacterBase* hunter = static_cast<CCharacterBase*>(a);
    if (hunter->victim == actor && hunter->getLifeState() <= 0 && !hunter->getVictim()) return 1;
  }
  return 0;
}

int randBool(const char* args, int* used) {
  float probability = 0;
  int read = -1;
  scanFormatted(args, " ( %f )%n", &probability, &read);
  if (read < 3) return fail("Error parsing randBool parameters.");
  *used = read;
  // Draws at each evaluation, even when the other side of "&" or "|" already decides the result,
  // and in a syntax check too.
  return randomChance(probability) ? 1 : 0;
}

int testActorBool(const char* args, int* used) {
  char name[kEventCommandSize], variable[kEventCommandSize];
  int read = -1;
  scanFormatted(args, "(%[^,], %[^)])%n", name, variable, &read);
  if (read < 3) return fail("Error parsing testActorBool parameters.");
  *used = read;
  trimWhite(name);
  trimWhite(variable);
  // Looked up before the actor, so a wrong variable name is reported even when the actor is
  // unbound.
  const SActorBoolVariable* entry = findActorBoolVariable(variable);
  if (!entry) {
    eventError("%s is not a valid boolean actor variable name", variable);
    return -1;
  }
  COrvexActor* actor;
  // The hash of 0 makes resolveEventActor test the entry's class expression, so that the field is
  // read only from an actor of a class the entry accepts.
  const int r = resolve(name, 0, entry->classExpression, &actor);
  if (r <= 0) return r;
  return actorBoolField(*entry, actor) ? 1 : 0;
}

struct SMetaFunction {
  const char* name;
  int (*run)(const char* args, int* used);  // args start at "("; used: characters read
};

// The order is free, because runMetaFunction compares whole words.
const SMetaFunction kMetaFunctions[] = {
    {"cmp", cmp},
    {"exists", exists},
    {"hasWeapons", hasWeapons},
    {"isBroken", isBroken},
    {"isCurrentRoom", isCurrentRoom},
    {"isCurrentSet", isCurrentSet},
    {"isDead", isDead},
    {"isInRange", isInRange},
    {"isOfType", isOfType},
    {"isInRoom", isInRoom},
    {"isInSunlight", isInSunlight},
    {"isFacing", isFacing},
    {"isLightOn", isLightOn},
    {"isNudityEnabled", isNudityEnabled},
    {"isSfxActive", isSfxActive},
    {"isTalking", isTalking},
    {"isVcrPlaying", isVcrPlaying},
    {"isVictim", isVictim},
    {"randBool", randBool},
    {"reachedDest", reachedDest},
    {"testActorBool", testActorBool},
};
static_assert(sizeof kMetaFunctions / sizeof kMetaFunctions[0] == 21);

int runMetaFunction(const char* text, int* pos, int wordStart, int wordLength) {
  for (const SMetaFunction& m : kMetaFunctions) {
    // The lengths must agree before the text is compared, so a word that only begins like a
    // function is not taken for it; case is ignored.
    if (int(strlen(m.name)) != wordLength || strncasecmp(text + wordStart, m.name, size_t(wordLength))) continue;
    int used = 0;
    // pos stands on the parenthesis. In "exists(x) & y" it is 6, the call uses 3 characters, and
    // skipping the blank leaves it at 10, on the "&".
    int value = m.run(text + *pos, &used);
    if (value < 0) return -1;
    *pos += used;
    skipWhite(text, pos);
    return value;
  }
  return fail("Invalid meta-function");
}

}  // namespace eventconditions

// Stops at the first character that is no operator and leaves it to the caller, which expects ")"
// or the end. With a true and b and c false, "a | b & c" gives (1 | 0) & 0 = 0.
int CEventList::parseConditionExpr(const char* text, int* pos) {
  int value = parseCondition(text, pos);
  if (value < 0) return -1;
  for (;;) {
    // parseCondition skips the blanks after an operand, so an operator must stand exactly here.
    const char op = text[*pos];
    if (op != '&' && op != '|') return value;
    (*pos)++;
    // "&&" and "||" count as the single signs. A mixture such as "&|" leaves the second sign to
    // parseCondition, which reports a syntax error.
    if (text[*pos] == op) (*pos)++;
    // Both sides are always evaluated: equal precedence, from the left, no short cut.
    const int right = parseCondition(text, pos);
    if (right < 0) return -1;
    value = op == '&' ? (value && right) : (value || right);
  }
}

int CEventList::parseCondition(const char* text, int* pos) {
  using eventconditions::fail;
  using eventconditions::skipWhite;
  // Must come before the depth test, so that this level is counted. From a count of 0, a name
  // inside 63 parentheses is level 64 and passes; one more pair fails.
  const eventconditions::SNestingGuard nesting;
  if (gEventParse.conditionNesting > eventconditions::kMaxNesting) return fail("Condition nested too deeply");
  skipWhite(text, pos);
  if (text[*pos] == '.') (*pos)++;
  const char c = text[*pos];
  if (!c) return fail("Unexpected end of string");
  if (c == '(') {
    (*pos)++;
    const int value = parseConditionExpr(text, pos);
    if (value < 0) return -1;
    if (text[*pos] != ')') return fail("Matching ')' is missing");
    (*pos)++;
    skipWhite(text, pos);
    return value;
  }
  if (c == '!') {
    (*pos)++;
    // Negation takes the next operand only, so "!a & b" means (!a) & b.
    const int value = parseCondition(text, pos);
    // The error is tested first, because !(-1) is 0 and would turn a failure into a plain false.
    return value < 0 ? -1 : !value;
  }
  if (!eventconditions::isWordChar(c)) return fail("Syntax error");
  const int start = *pos;
  while (eventconditions::isWordChar(text[*pos])) (*pos)++;
  const int length = *pos - start;
  // The parenthesis must follow the word directly. In "exists (x)" the word is taken as an event
  // name, and the rest then fails as a syntax error.
  if (text[*pos] == '(') return eventconditions::runMetaFunction(text, pos, start, length);
  skipWhite(text, pos);
  if (length > kEventNameSize - 1) {
    eventError("name \"%.*s\" is too long, (max %d chars)", length, text + start, kEventNameSize - 1);
    return -1;
  }
  char name[kEventNameSize];
  // The length test above guarantees that the name and its terminator fit.
  memcpy(name, text + start, size_t(length));
  name[length] = 0;
  return isEventSet(name) ? 1 : 0;
}

namespace eventconditions {

// The parse of a whole text: the value, or -1 with the message set.
int parseWhole(const char* text) {
  gEventParse.errorText[0] = 0;
  int pos = 0;
  const int value = gEventList.parseConditionExpr(text, &pos);
  // A valid start is not enough: text left over, as in "a b" or "a)", is an error.
  if (value >= 0 && text[pos]) return fail("Syntax error");
  return value;
}

}  // namespace eventconditions

int CEventList::evaluateCondition(const char* text) {
  // No condition counts as false here, and so does "none".
  if (!text || !*text || !strcasecmp(text, "none")) return 0;
  // Holds for the whole text only; inside a longer expression "true" is read as an event name.
  if (!strcasecmp(text, "true")) return 1;
  gEventParse.parseOnly = 0;
  const int value = eventconditions::parseWhole(text);
  if (value >= 0) return value;
  // A condition that cannot be parsed is printed and then counts as false.
  debugPrintf("%s\n", gEventParse.errorText);
  return 0;
}

const char* CEventList::checkConditionSyntax(const char* text) {
  if (!text || !*text) return nullptr;
  const int previous = gEventParse.parseOnly;
  gEventParse.parseOnly = 1;
  // The meta-functions run in this mode too, so a plain actor name that the mission lacks is
  // reported, except by exists.
  const int value = eventconditions::parseWhole(text);
  // Put back on success and failure alike, before the shared message buffer is returned; the next
  // parse clears that buffer.
  gEventParse.parseOnly = previous;
  return value < 0 ? gEventParse.errorText : nullptr;
}
