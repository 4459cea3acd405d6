// The action language: splitting an action text at ";", dispatching each command by its keyword,
// the argument readers every command shares, and the commands on the event list's own state.
// Keywords whose commands belong to the actors, cameras, world, sound and HUD are matched here;
// the folders above bind their commands (setEventCommand), and an unbound one fails as not
// supported.
#include <strings.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/state/actortype.h"
#include "core/state/characterbase.h"
#include "core/state/eventlist.h"
#include "core/state/heroes.h"
#include "core/state/mission.h"
#include "core/state/orvexactor.h"
#include "core/state/textscan.h"
#include "engine/base/fatal.h"

namespace eventactions {

// Codes 9 to 13 are tab, line feed, vertical tab, form feed and carriage return. The test does not
// depend on the locale.
bool isWhite(char c) { return c == ' ' || (c >= 9 && c <= 13); }
bool isAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

const char* skipWhite(const char* p) {
  while (isWhite(*p)) p++;
  return p;
}

// A name read into a buffer as large as the command must still fit its field.
bool nameFits(const char* name, const char* format) {
  // One place of the field goes to the terminator. A long name is refused rather than cut, because
  // a cut one would address another counter or timer.
  if (strlen(name) <= size_t(kEventNameSize - 1)) return true;
  eventError(format, name, kEventNameSize - 1);
  return false;
}
constexpr const char* kNameTooLong = "name \"%s\" is too long, (max %d chars)";

// The one reserved value no actor can have: the address of this byte.
const char kUnboundMarker = 0;

// The four flag commands differ only in the setter and the value. The buffer has the size of a
// name field, so a name that is too long already fails inside readParenArgument.
int flagCommand(const char** cursor, void (CEventList::*set)(const char*, int), int on) {
  char name[kEventNameSize];
  if (const char* error = readParenArgument(cursor, name, sizeof name)) return eventError("%s", error);
  // A syntax check reads the argument and moves the cursor in the same way, but leaves the event
  // list alone.
  if (!gEventParse.parseOnly) (gEventList.*set)(name, on);
  return 1;
}
int flagOn(const char** c) { return flagCommand(c, &CEventList::setPersistentEvent, 1); }
int flagOff(const char** c) { return flagCommand(c, &CEventList::setPersistentEvent, 0); }
int gameFlagOn(const char** c) { return flagCommand(c, &CEventList::setGameFlag, 1); }
int gameFlagOff(const char** c) { return flagCommand(c, &CEventList::setGameFlag, 0); }

int setCounter(const char** cursor) {
  const char* p = *cursor;
  char name[kEventCommandSize];
  int read = -1;
  // %n is stored only when all before it matched, so read stays -1 on a failure. For "(lives, 3)"
  // it is 6, which puts p on the comma.
  scanFormatted(p, "( %[^,)]%n", name, &read);
  if (read < 5) return eventError("Error parsing setCounter arguments");
  p += read;
  // The value is optional: setCounter(lives) sets the counter to 0.
  int32_t value = 0;
  if (*p == ',') {
    int valueRead = -1;
    scanFormatted(p, ",%d%n", &value, &valueRead);
    if (valueRead < 1) return eventError("Error parsing setCounter value argument");
    p += valueRead;
  }
  // The parenthesis must follow the name or the number directly, so "(lives, 3 )" is an error.
  if (*p != ')') return eventError("Error parsing setCounter arguments");
  *cursor = p + 1;
  trimWhite(name);
  if (!nameFits(name, kNameTooLong)) return 0;
  if (!gEventParse.parseOnly) gEventList.setCounter(name, value);
  return 1;
}

// incCounter and decCounter: the counter stops at the int32 limits rather than wrapping.
int stepCounter(const char** cursor, int step, const char* parseError) {
  char name[kEventCommandSize];
  int read = -1;
  // The scan set stops at a blank and the format then wants ")", so a name with a blank inside
  // fails here.
  scanFormatted(*cursor, "( %[^ )] )%n", name, &read);
  if (read < 5) return eventError("%s", parseError);
  *cursor += read;
  trimWhite(name);
  if (!nameFits(name, kNameTooLong)) return 0;
  if (gEventParse.parseOnly) return 1;
  // The sum is formed in 64 bits so that it can pass the limit before it is held: 2147483647 + 1
  // gives 2147483648, which is then cut back to 2147483647.
  int64_t value = int64_t(gEventList.getCounter(name)) + step;
  if (value > INT32_MAX) value = INT32_MAX;
  if (value < INT32_MIN) value = INT32_MIN;
  gEventList.setCounter(name, int32_t(value));
  return 1;
}
int incCounter(const char** c) { return stepCounter(c, 1, "Error parsing incCounter arguments"); }
int decCounter(const char** c) { return stepCounter(c, -1, "Error parsing decCounter arguments"); }

int timerCommand(const char** cursor, bool real) {
  char name[kEventCommandSize];
  float seconds = 0;
  int read = -1;
  // The whole call is matched in one scan, so a missing number or parenthesis leaves read at -1.
  // For "(door, 2.5)" read becomes 11.
  scanFormatted(*cursor, "(%[^,], %f)%n", name, &seconds, &read);
  if (read < 0) return eventError(real ? "Error parsing setRealTimer command parms" : "Error parsing setTimer command parms");
  *cursor += read;
  trimWhite(name);
  if (!nameFits(name, real ? "RealTimer name \"%s\" is too long, (max %d chars)" : "Timer name \"%s\" is too long, (max %d chars)"))
    return 0;
  // Written as a negated comparison so that NaN is refused too; a duration of 0 is accepted.
  if (!(seconds >= 0.0f)) return eventError(real ? "Invalid RealTimer duration" : "Invalid timer duration");
  // Tested after the argument checks, so a syntax check reports the same errors as a run.
  if (gEventParse.parseOnly) return 1;
  if (real)
    gEventList.setRealTimerEvent(name, seconds);
  else
    gEventList.setTimerEvent(name, seconds);
  return 1;
}
int setTimer(const char** c) { return timerCommand(c, false); }
int setRealTimer(const char** c) { return timerCommand(c, true); }

int getCharacterHealth(const char** cursor) {
  char who[kEventCommandSize], counter[kEventCommandSize];
  int read = -1;
  scanFormatted(*cursor, "( %[^,] , %[^)] )%n", who, counter, &read);
  if (read < 0) return eventError("Error parsing getCharacterHealth parameters");
  *cursor += read;
  trimWhite(who);
  trimWhite(counter);
  if (!nameFits(counter, kNameTooLong)) return 0;
  // The actor is looked up during a syntax check as well, so a plain name must already exist in
  // the mission for the text to pass.
  COrvexActor* actor = resolveEventActor(who, hashActorTypeName("CCharacter"), "CCharacter");
  if (!actor) return 0;
  // An unbound reference succeeds without touching the counter. The marker must be sorted out
  // before the cast below, since there is no actor behind it.
  if (gEventParse.parseOnly || actor == unboundEventActor()) return 1;
  // Truncated toward zero, held within the counter's range.
  double health = static_cast<CCharacterBase*>(actor)->hitPoints;
  // Stays 0 when the health is NaN, because none of the tests below then holds.
  int32_t value = 0;
  // Converting a double outside the int32 range is undefined, so both ends are handled before the
  // cast. Inside the range 99.9 gives 99 and -0.5 gives 0.
  if (health >= double(INT32_MAX))
    value = INT32_MAX;
  else if (health <= double(INT32_MIN))
    value = INT32_MIN;
  else if (health == health)
    value = int32_t(std::trunc(health));
  gEventList.setCounter(counter, value);
  return 1;
}

struct SEventKeyword {
  const char* name;
  EventCommandFunction run;  // null: not supported yet
};

// All 66 keywords. Longer keywords that share a start with a shorter one need no order: a
// keyword matches only when the next character is no letter or digit.
// Constant-initialised, so commands bound at static initialisation find it filled.
SEventKeyword kKeywords[] = {
    {"decCounter", decCounter}, {"flagOff", flagOff}, {"flagOn", flagOn}, {"gameFlagOff", gameFlagOff},
    {"gameFlagOn", gameFlagOn}, {"getCharacterHealth", getCharacterHealth}, {"incCounter", incCounter},
    {"setCounter", setCounter}, {"setRealTimer", setRealTimer}, {"setTimer", setTimer},
    // Actors and characters.
    {"activateAlarm", nullptr}, {"beginCarryItem", nullptr}, {"controlCharacter", nullptr},
    {"createActor", nullptr}, {"createActorGroup", nullptr}, {"deActivateAlarm", nullptr},
    {"debugCharacter", nullptr}, {"deleteActor", nullptr}, {"deleteActorGroup", nullptr}, {"dropItem", nullptr},
    {"enablePathPoint", nullptr}, {"hurtActor", nullptr}, {"hurtCharacter", nullptr}, {"hurtSet", nullptr},
    {"killCharacter", nullptr}, {"killHero", nullptr}, {"setActorBool", nullptr}, {"setBossMode", nullptr},
    {"setDoorState", nullptr}, {"setFallMode", nullptr}, {"setLeverState", nullptr}, {"setModelState", nullptr},
    {"setObjectiveActor", nullptr}, {"slamModelToMotion", nullptr}, {"spawnCharacter", nullptr},
    {"vcrPlay", nullptr}, {"vcrStop", nullptr}, {"warpTo", nullptr},
    // Cameras, views, the world, sound and the HUD.
    {"addObjective", nullptr}, {"createExplosion", nullptr}, {"displayBitmap", nullptr},
    {"displayObjective", nullptr}, {"enableSetGeometry", nullptr}, {"enableVolumetricFog", nullptr},
    {"fadeAmbientSound", nullptr}, {"fadeSfx", nullptr}, {"insetWindowCreate", nullptr},
    {"insetWindowRemove", nullptr}, {"killSfx", nullptr}, {"lightning", nullptr}, {"playSfx", nullptr},
    {"removeObjective", nullptr}, {"resetGore", nullptr}, {"setAmbientLight", nullptr},
    {"setCameraModeFollow", nullptr}, {"setCameraModeLockOn", nullptr}, {"setCameraModeNormal", nullptr},
    {"setCameraModeOrbit", nullptr}, {"setCameraPathActor", nullptr}, {"setFog", nullptr}, {"setMusic", nullptr},
    {"setSlowMoAvailability", nullptr}, {"setSunlight", nullptr}, {"setWaterHeight", nullptr},
    {"setWeather", nullptr}, {"shakeCamera", nullptr},
};
// A keyword added to or taken from the table must change this number too.
static_assert(sizeof kKeywords / sizeof kKeywords[0] == 66);

const SEventKeyword* matchKeyword(const char* command) {
  for (const SEventKeyword& k : kKeywords) {
    size_t length = strlen(k.name);
    // command[length] is read only after that many characters matched, so it lies within the text
    // or on its terminator. The test keeps "flagOnce(" from being taken for flagOn, while "flagOn
    // (" still matches.
    if (!strncasecmp(command, k.name, length) && !isAlnum(command[length])) return &k;
  }
  return nullptr;
}

// A command whose group is not built yet still reads its argument, so a malformed one reports
// its own fault, and then fails in both modes.
int notSupported(const char** cursor, const char* keyword) {
  char argument[kEventCommandSize];
  if (const char* error = readParenArgument(cursor, argument, sizeof argument)) return eventError("%s", error);
  return eventError("Command %s is not supported yet", keyword);
}

}  // namespace eventactions

// Replaces the function of a keyword already in the table and cannot add one: an unknown keyword
// returns false. The spelling must match exactly here, although commands match in any case.
bool setEventCommand(const char* keyword, EventCommandFunction run) {
  for (eventactions::SEventKeyword& k : eventactions::kKeywords)
    if (!strcmp(k.name, keyword)) return k.run = run, true;
  return false;
}

// The result may only be compared. Callers test for it before they cast or read a member, because
// it points to a single byte.
COrvexActor* unboundEventActor() {
  return reinterpret_cast<COrvexActor*>(const_cast<char*>(&eventactions::kUnboundMarker));
}

// Returns null on success and the error text otherwise; the cursor moves on success only. Inner
// parentheses belong to the argument: from "(a (b) c) d" the buffer gets "a (b) c" and the cursor
// stops at "d".
const char* readParenArgument(const char** cursor, char* buffer, int size) {
  const char* p = eventactions::skipWhite(*cursor);
  if (*p != '(') return "No opening parenthesis";
  p++;
  int depth = 1, length = 0;
  for (;; p++) {
    if (!*p) return "Can't find closing parenthesis";
    if (*p == '(') depth++;
    // The closing parenthesis that brings the depth to 0 ends the argument and is not stored;
    // those of inner pairs are.
    if (*p == ')' && --depth == 0) break;
    // Keeps one place for the terminator. Blanks around the argument count here, since they are
    // trimmed only afterwards.
    if (length >= size - 1) return "Argument too long";
    buffer[length++] = *p;
  }
  buffer[length] = 0;
  trimWhite(buffer);
  *cursor = eventactions::skipWhite(p + 1);
  return nullptr;
}

// Has three outcomes: an actor of the wanted class, the unbound marker when a variable or the hero
// is absent, or null with an error message set. Callers must tell the marker from a real actor
// before using the result.
COrvexActor* resolveEventActor(const char* reference, uint32_t classHash, const char* className) {
  if (!reference || !*reference) {
    eventError("Must specify actor name");
    return nullptr;
  }
  const bool variable = reference[0] == '@';
  COrvexActor* actor;
  if (variable) {
    actor = gEventList.getActorVariable(reference);
    if (!actor) return unboundEventActor();
  } else if (!strcmp(reference, "$")) {
    actor = gHeroes.count > 0 ? gHeroes.heroes[0] : nullptr;
    if (!actor) return unboundEventActor();
  } else {
    actor = gMissionState.findActor(reference);
    if (!actor) {
      eventError("Actor \"%s\" does not exist.", reference);
      return nullptr;
    }
  }
  // A class hash of 0 means that className is a class expression, which may admit several classes;
  // testActorBool calls it that way.
  bool fits = classHash ? isActorOfTypeHash(actor, classHash) != 0 : isActorOfClassExpr(actor, className);
  if (fits) return actor;
  // A variable that holds an actor of another class counts as unbound, whereas "$" or a plain name
  // of the wrong class is an error.
  if (variable) return unboundEventActor();
  eventError("Actor \"%s\" is of type %s, this command requires an actor of type %s.", reference,
             actor->getActorTypeName(), className);
  return nullptr;
}

// These codes are separate from the damage names: "generic" is 0 here and 100 there, "electrocute"
// 6 and 106. out is written on a match only.
bool parseDeathType(const char* name, int* out) {
  static const struct {
    const char* name;
    int code;
  } kTypes[] = {{"generic", 0}, {"drown", 1},  {"fall", 2},     {"explode", 3},  {"fallApart", 4},
                {"shatter", 5}, {"electrocute", 6}, {"Chopped", 7}, {"Crushed", 8}, {"Impale", 9},
                {"Fire", 10},   {"Water", 12}, {"Sunlight", 13}, {"gas", 105}};
  for (const auto& t : kTypes)
    if (!strcasecmp(name, t.name)) return *out = t.code, true;
  return false;
}

bool parseDamageType(const char* name, EDamageType* out) { return damageTypeFromName(name, out); }

// Errors of single commands are printed by executeList and do not reach the caller, so the result
// is 1 whatever the text holds.
int CEventList::execute(const char* text) {
  gEventParse.parseOnly = 0;
  executeList(text);
  return 1;
}

// The split is made at every ";", even one inside parentheses, so an argument cannot contain one.
// Empty commands, as in "a;;b", succeed without doing anything.
int CEventList::executeList(const char* text) {
  if (!text) return 1;
  const char* p = text;
  for (;;) {
    p = eventactions::skipWhite(p);
    if (!*p) break;
    const char* end = strchr(p, ';');
    if (!end) end = p + strlen(p);
    // Without a ";" next stays on the terminator, which ends the loop on the following round.
    const char* next = *end ? end + 1 : end;
    const char* last = end;
    while (last > p && eventactions::isWhite(last[-1])) last--;
    const size_t length = size_t(last - p);
    int ok;
    if (length > size_t(kEventCommandSize - 1)) {
      ok = eventError("Command too long");  // run cut, it would do something else
    } else {
      char command[kEventCommandSize];
      memcpy(command, p, length);
      command[length] = 0;
      ok = executeCommand(command);
    }
    p = next;
    if (ok) continue;
    // A syntax check stops at the first error so that its message stays in errorText; a run prints
    // the message and goes on with the next command.
    if (gEventParse.parseOnly) return 0;
    debugPrintf("EVENT: **WARNING** Error: %s\n", gEventParse.errorText);
  }
  return 1;
}

int CEventList::executeCommand(const char* command) {
  // Cleared first, so that a message found afterwards belongs to this command.
  gEventParse.errorText[0] = 0;
  if (!command || !*command || !strcasecmp(command, "none")) return 1;
  if (*command == '.') command++;
  // Text without a parenthesis is the name of an event to raise, not a command.
  if (!strchr(command, '(')) return raiseEvent(command);
  const eventactions::SEventKeyword* keyword = eventactions::matchKeyword(command);
  if (!keyword) return eventError("Unknown meta-function starting at %s", command);
  const char* cursor = eventactions::skipWhite(command + strlen(keyword->name));
  if (!keyword->run) return eventactions::notSupported(&cursor, keyword->name);
  if (!keyword->run(&cursor)) return 0;
  // Catches leftovers such as "flagOn(a) b". In a run the command has already taken effect by
  // then, and the error only reports the rest.
  if (*eventactions::skipWhite(cursor)) return eventError("Extra characters found");
  return 1;
}

// The message returned is the shared errorText buffer, so it has to be used or copied before the
// next parse overwrites it.
const char* CEventList::checkActionSyntax(const char* text) {
  if (!text || !*text) return nullptr;
  // The former mode is put back afterwards, so a check made while actions run does not turn the
  // rest of them into a syntax check.
  const int previous = gEventParse.parseOnly;
  gEventParse.parseOnly = 1;
  const int ok = executeList(text);
  gEventParse.parseOnly = previous;
  return ok ? nullptr : gEventParse.errorText;
}
