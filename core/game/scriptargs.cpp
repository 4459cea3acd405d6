/*
 * Turns the text at the shared cursor into what a command needs: a bracketed argument copied to
 * the caller's buffer, or the actor a name stands for. Results go back to the caller directly,
 * while gScriptStepContext carries the cursor, the error text and the flags between calls. An
 * actor lookup can fail in two ways, hard or tolerated, and the wrapper at the end turns the
 * tolerated kind into a line that parses but does nothing.
 */
#include "core/game/scriptargs.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "core/game/mission.h"
#include "core/game/scriptevents.h"
#include "core/game/scriptstep.h"
#include "core/state/actortype.h"
#include "core/characters/character.h"
#include "core/state/eventlist.h"
#include "core/state/heroes.h"
#include "core/state/orvexactor.h"
#include "engine/base/textutil.h"

namespace scriptargs {

// Counts the leading '@', so 29 characters are left for the rest.
constexpr size_t kMaxActorVariableName = 30;

bool isNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace scriptargs

const char* readScriptArgument(char* buffer, int size) {
  SScriptStepContext& context = gScriptStepContext;
  const char* p = skipBlanks(context.cursor);
  context.cursor = p;
  if (*p != '(') return "No opening parenthesis";
  p++;
  int depth = 0, length = 0;
  // Nested pairs stay in the text: "(f(a) b) c" gives "f(a) b", since the first ')' only takes
  // depth back to 0. The limit is tested before trimming, so outer blanks use it up too.
  for (;; p++) {
    if (!*p) return "Can't find closing parenthesis";
    if (*p == ')' && depth == 0) break;
    if (length >= size - 1) return "Argument too long";
    if (*p == '(') depth++;
    if (*p == ')') depth--;
    buffer[length++] = *p;
  }
  buffer[length] = '\0';
  trimBlanks(buffer);
  context.cursor = skipBlanks(p + 1);
  return nullptr;
}

const char* readCondition(char* buffer) {
  const char* error = readScriptArgument(buffer, kScriptConditionSize);
  if (!error && gScriptStepContext.checkMode != SCRIPT_RUN) error = checkScriptCondition(buffer);
  return error;
}

bool isValidActorVariableName(const char* name) {
  using namespace scriptargs;
  if (!name || name[0] != '@') return failScriptLine("Actor variable name must begin with '@'");
  if (strlen(name) > kMaxActorVariableName) return failScriptLine("Actor variable name \"%s\" is too long", name);
  bool valid = name[1] != '\0';
  for (const char* p = name + 1; *p; p++) valid = valid && isNameCharacter(*p);
  if (!valid) return failScriptLine("Actor variable name \"%s\" is not valid", name);
  return true;
}

COrvexActor* findCommandActor(const char* name, const char* className) {
  SScriptStepContext& context = gScriptStepContext;
  context.lookupTolerated = false;
  if (!name || !*name) {
    failScriptLine("Must specify actor name");
    return nullptr;
  }
  COrvexActor* actor = nullptr;
  if (name[0] == '@') {
    if (!isValidActorVariableName(name)) return nullptr;
    // Set before the lookup, so a bound actor that fails the class test below is tolerated as well
    // as an unbound variable; a malformed name has already failed hard.
    context.lookupTolerated = true;
    actor = gEventList.getActorVariable(name);
    if (!actor) {
      failScriptLine("Actor variable %s not defined, or doesn't reference an existing actor", name);
      return nullptr;
    }
  } else if (!strcasecmp(name, "$")) {
    actor = gHeroes.count > 0 ? gHeroes.heroes[0] : nullptr;
    if (!actor) {
      context.lookupTolerated = true;
      failScriptLine("Hero doesn't exist!!?!");
      return nullptr;
    }
  } else {
    actor = gMission.findActor(name);
    if (!actor) {
      failScriptLine("Actor \"%s\" does not exist.", name);
      return nullptr;
    }
  }
  if (className && !isActorOfTypeHash(actor, hashActorTypeName(className))) {
    failScriptLine("Actor \"%s\" is of type %s, this command requires an actor of type %s.", name,
                   actor->getActorTypeName(), className);
    return nullptr;
  }
  return actor;
}

bool resolveCommandActor(const char* name, const char* className, COrvexActor** actor) {
  *actor = findCommandActor(name, className);
  if (*actor) return true;
  if (!gScriptStepContext.lookupTolerated) return false;
  // The error text from the failed lookup stays set here, so callers must go by the return value.
  gScriptStepContext.execute = false;
  return true;
}
