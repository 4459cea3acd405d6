// The action commands on the game cameras and the inset view.

#include "core/game/eventargs.h"

namespace eventworld {

// Parsing runs on a local copy of the cursor, and the caller's cursor moves only once the closing
// parenthesis is found. A syntax error therefore leaves it where it was, while an unknown actor
// fails with the cursor already past the command.
int setCameraModeOrbit(const char** cursor) {
  const char* p = *cursor;
  Text target;
  SWorldEffect e = effect(kEffectOrbitMode);
  float* v = e.values;
  constexpr const char* kParms = "Error parsing setCameraModeOrbit parms";
  // The name ends at a comma or at ")", so a command with a name alone gets through the first scan
  // and fails in the second, which needs three numbers.
  if (!scan(&p, 2, "(%[^,)]%n", target) || !scan(&p, 4, ", %f, %f, %f%n", &v[0], &v[1], &v[2])) return eventError(kParms);
  static const char* const kErrors[] = {
      "Error parsing setCameraModeOrbit offsetHeight", "Error parsing setCameraModeOrbit maxTransitionDistance",
      "Error parsing setCameraModeOrbit transitionTime", "Error parsing setCameraModeOrbit initialAngle",
      "Error parsing setCameraModeOrbit orbitTime", "Error parsing setCameraModeOrbit timeFactor"};
  // Defaults for the six optional numbers, set before readOptionals writes over them. v[3] to v[8]
  // follow the order of kErrors: v[4] is maxTransitionDistance and v[7] orbitTime, both -1 when
  // left out.
  v[3] = 0.0f, v[4] = -1.0f, v[5] = 0.0f, v[6] = 0.0f, v[7] = -1.0f, v[8] = 1.0f;
  if (!readOptionals(&p, &v[3], 6, kErrors)) return 0;
  if (*p != ')') return eventError(kParms);
  *cursor = p + 1;
  // The actor is looked up before active() is asked, so an unknown name fails the command even
  // when the effect would not be applied.
  e.actor = anyActor(target);
  if (!e.actor) return 0;
  if (active(e.actor)) apply(e);
  return 1;
}

int setCameraModeLockOn(const char** cursor) {
  const char* p = *cursor;
  Text target;
  SWorldEffect e = effect(kEffectLockOnMode);
  float* v = e.values;
  constexpr const char* kParms = "Error parsing setCameraModeLockOn parms";
  if (!scan(&p, 2, "(%[^,)]%n", target) || !scan(&p, 4, ", %f, %f%n", &v[0], &v[1])) return eventError(kParms);
  static const char* const kErrors[] = {
      "Error parsing setCameraModeLockOn offsetHeight", "Error parsing setCameraModeLockOn angle offset",
      "Error parsing setCameraModeLockOn activeTime", "Error parsing setCameraModeLockOn timeFactorTransition",
      "Error parsing setCameraModeLockOn timeFactor"};
  // The optional numbers start at v[2] here, after two required ones, again in the order of
  // kErrors: v[4] is activeTime and v[6] timeFactor.
  v[2] = 0.0f, v[3] = 0.0f, v[4] = 100000000.0f, v[5] = 0.0f, v[6] = 1.0f;
  if (!readOptionals(&p, &v[2], 5, kErrors)) return 0;
  if (*p != ')') return eventError(kParms);
  *cursor = p + 1;
  e.actor = anyActor(target);
  if (!e.actor) return 0;
  if (active(e.actor)) apply(e);
  return 1;
}

int setCameraModeFollow(const char** cursor) {
  const char* p = *cursor;
  Text target, view = "player0";
  float v[4] = {20.0f, 0.5f, 0.0f, 8.0f};
  constexpr const char* kParms = "Error parsing setCameraModeFollow parms";
  if (!scan(&p, 1, "(%[^,)]%n", target)) return eventError(kParms);
  // Records that the pair was written out, because a written "20, 0.5" could not be told from the
  // defaults by value.
  bool pairGiven = false;
  // The first two numbers come together or not at all. A view name straight after the target is
  // read as a number and fails, so a view has to come after the numbers.
  if (*p == ',') {
    if (!scan(&p, 3, ", %f , %f %n", &v[0], &v[1])) return eventError("Error parsing setCameraModeFollow values");
    pairGiven = true;
  }
  static const char* const kErrors[] = {"Error parsing setCameraModeFollow angle offset",
                                        "Error parsing setCameraModeFollow distance offset"};
  if (!readOptionals(&p, &v[2], 2, kErrors)) return 0;
  if (*p == ',' && !scan(&p, 3, ", %[^)]%n", view)) return eventError("Error parsing setCameraModeFollow view ID");
  if (*p != ')') return eventError(kParms);
  *cursor = p + 1;
  const int camera = viewCamera(view);
  if (camera < 0) return 0;
  // The scan keeps blanks, so "( $ )" yields " $ ", which would not equal "$" below without the
  // trim.
  trimWhite(target);
  // "($)" selects the normal mode, while "($, 20, 0.5)" selects the follow mode on the actor that
  // "$" names, although the numbers are the same.
  const bool heroDefault = !strcmp(target, "$") && !pairGiven;
  // Resolved for the plain "$" as well, so the command fails if there is no such actor, even
  // though that effect carries a null actor.
  COrvexActor* actor = anyActor(target);
  if (!actor) return 0;
  if (!active(actor)) return 1;
  SWorldEffect e = effect(heroDefault ? kEffectNormalMode : kEffectFollowMode);
  e.view = camera;
  e.actor = heroDefault ? nullptr : actor;
  // sizeof gives all four floats only because v is an array here; in the orbit and lock-on
  // commands v is a pointer.
  memcpy(e.values, v, sizeof v);
  if (heroDefault) e.values[0] = 20.0f, e.values[1] = 0.5f;
  apply(e);
  return 1;
}

int setCameraModeNormal(const char** cursor) {
  const char* p = *cursor;
  Text view = "player0";
  SWorldEffect e = effect(kEffectNormalMode);
  constexpr const char* kError = "Error parsing setCameraModeNormal() command";
  if (*p++ != '(') return eventError(kError);
  // "()" skips the numbers and keeps the values that effect() supplied. Anything else before ")"
  // must begin with both numbers, and the view may follow only after them.
  if (*p != ')') {
    if (!scan(&p, 3, "%f , %f %n", &e.values[0], &e.values[1])) return eventError(kError);
    if (*p == ',' && !scan(&p, 3, ", %[^)]%n", view)) return eventError(kError);
  }
  if (*p != ')') return eventError(kError);
  *cursor = p + 1;
  e.view = viewCamera(view);
  // A negative camera index means the view was not found, and must not reach apply.
  if (e.view < 0) return 0;
  if (active()) apply(e);
  return 1;
}

int setCameraPathActor(const char** cursor) {
  const char* p = *cursor;
  Text path, view = "player0";
  SWorldEffect e = effect(kEffectPathActor);
  constexpr const char* kParms = "Error parsing setCameraPathActor parms";
  // A negative second number is reported as a parse error; zero is accepted, and the first number
  // may have either sign.
  if (!scan(&p, 3, "(%[^,], %f, %f %n", path, &e.values[0], &e.values[1]) || e.values[1] < 0.0f) return eventError(kParms);
  if (*p == ',' && !scan(&p, 3, ", %[^)]%n", view)) return eventError("Error parsing setCameraPathActor view ID");
  if (*p != ')') return eventError(kParms);
  *cursor = p + 1;
  // The third value is fixed and cannot be given in the command.
  e.values[2] = 1.0f;
  e.view = viewCamera(view);
  if (e.view < 0) return 0;
  trimWhite(path);
  if (!fits(path, kActorNameMax)) return 0;
  e.actor = resolveEventActor(path, hashActorTypeName("CCameraPathActor"), "CCameraPathActor");
  if (!e.actor) return 0;
  if (active(e.actor)) apply(e);
  return 1;
}

// The count after the format must equal the number of %f in it: 2 here, 4 for insetWindowCreate
// and 0 for insetWindowRemove.
int shakeCamera(const char** c) { return numbers(c, kEffectShake, 5, "( %f, %f )%n", 2, "Error parsing shakeCamera command parms"); }
int insetWindowCreate(const char** c) {
  return numbers(c, kEffectInsetCreate, 5, "( %f , %f , %f , %f )%n", 4, "Error parsing insetWindowCreate() arguments");
}
int insetWindowRemove(const char** c) { return numbers(c, kEffectInsetRemove, 2, "( )%n", 0, "Error parsing insetWindowRemove() command"); }

}  // namespace eventworld
