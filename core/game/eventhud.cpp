// The action commands on the HUD (objectives, full-screen pictures, slow motion) and the input
// recorder.

#include "core/game/eventargs.h"

#include "core/characters/character.h"
#include "core/state/heroes.h"

namespace eventworld {

int addObjective(const char** c) { return oneName(c, kEffectAddObjective, kTagMax, "Error parsing addObjective arguments"); }
int removeObjective(const char** c) {
  return oneName(c, kEffectRemoveObjective, kTagMax, "Error parsing removeObjective arguments");
}

int displayObjective(const char** cursor) {
  Text image, state;
  if (!scan(cursor, 0, "(%[^,], %[^)])%n", image, state)) return eventError("Error parsing displayObjective() parms");
  trimWhite(image);
  trimWhite(state);
  static const char* const kImages[] = {"Detonator", "Explosive", "Turnkey", "Document", "Battery"};
  static const char* const kStates[] = {"Off", "On", "Done"};
  bool known = false;
  // The comparison ignores case, so "battery" matches "Battery".
  for (const char* name : kImages) known |= !strcasecmp(image, name);
  if (!known) return eventError("Unknown objective image \"%s\" in displayObjective command.", image);
  // Reset because the flag is still true from the image check, and any state would pass otherwise.
  known = false;
  for (const char* name : kStates) known |= !strcasecmp(state, name);
  if (!known) return eventError("Unknown objective state \"%s\" in displayObjective command.", state);
  return 1;
}

int displayBitmap(const char** cursor) {
  const char* p = *cursor;
  Text picture;
  SWorldEffect e = effect(kEffectShowBitmap);
  // The name stops at ")" too, so "displayBitmap(name)" is not read as a name without its ")".
  if (!scan(&p, 0, "( %[^ ,)] %n", picture)) return eventError("Error parsing displayBitmap() parms");
  // The time is optional; without a comma the value supplied by effect() stands.
  if (*p == ',' && !scan(&p, 1, ", %f %n", &e.values[0])) return eventError("Error parsing displayBitmap time argument");
  if (*p != ')') return eventError("Can't find matching ) in displayBitmap command");
  *cursor = p + 1;
  trimWhite(picture);
  if (!fits(picture, kFileNameMax)) return 0;
  if (!active()) return 1;
  e.text = picture;
  apply(e);
  return 1;
}

int setSlowMoAvailability(const char** cursor) {
  Text condition;
  if (!scan(cursor, 0, "( %[^)] )%n", condition)) return eventError("Error parsing setSlowMoAvailability parms");
  trimWhite(condition);
  // checkConditionSyntax returns nonzero for a bad condition, so its result is turned round into
  // the command's 0 for failure and 1 for success.
  if (gEventParse.parseOnly) return gEventList.checkConditionSyntax(condition) ? 0 : 1;
  // Null when there are no heroes, in which case the condition is not evaluated and the command
  // still returns 1.
  COrvexActor* hero = gHeroes.count > 0 ? gHeroes.heroes[0] : nullptr;
  // Only evaluated: slow motion has no switch of its own to set.
  if (hero && isActorOfTypeHash(hero, hashActorTypeName("CMainCharacter"))) gEventList.evaluateCondition(condition);
  return 1;
}

// ---- The input recorder --------------------------------------------------------------------

int vcrPlay(const char** cursor) {
  Text who, file;
  if (!scan(cursor, 5, "(%[^,], %[^)])%n", who, file)) return eventError("Error parsing vcrPlay command parms");
  trimWhite(who);
  trimWhite(file);
  // Both lengths are checked before either name is used for a lookup.
  if (!fits(who, kActorNameMax) || !fits(file, kFileNameMax)) return 0;
  COrvexActor* actor = resolveEventActor(who, hashActorTypeName("CCharacter"), "CCharacter");
  if (!actor) return 0;
  SWorldEffect q = effect(kQueryVcrFileSize);
  q.text = file;
  // For this query apply returns a size, so a result below 1 covers an empty file as well as a
  // missing one. It is asked before active(), so a bad file name is reported even when nothing
  // would be played.
  if (apply(q) < 1) return eventError("Can't find vcr file '%s'", file);
  if (!active(actor)) return 1;
  // Playing needs an effect of its own, since the query above carries a different kind and no
  // actor.
  SWorldEffect e = effect(kEffectVcrPlay);
  e.actor = actor;
  e.text = file;
  apply(e);
  return 1;
}

int vcrStop(const char** c) { return numbers(c, kEffectVcrStop, 2, " ( )%n", 0, "Error vcrStop() command"); }

}  // namespace eventworld
