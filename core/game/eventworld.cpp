// The action commands on cameras, the world, sound, the HUD and the input recorder: each reads
// its arguments with the formats of the action language, checks names and values in both modes,
// and hands its effect to gWorldEffect only in normal mode with every actor reference bound.
// The text fields are read into command-sized buffers, and each name is then held to the field
// it goes into, so a name too long for its field fails the command instead of being cut.
#include "core/game/eventworld.h"

#include <strings.h>

#include <cmath>
#include <cstring>

#include "core/state/actortype.h"
#include "core/state/eventlist.h"
#include "core/state/heroes.h"
#include "core/state/orvexactor.h"
#include "core/state/textscan.h"
#include "engine/base/fatal.h"
#include "engine/sound/sndmain.h"

namespace eventworld {

constexpr int kActorNameMax = 31;
constexpr int kTagMax = 59;
constexpr int kFileNameMax = 63;
constexpr int kHandleNameMax = 19;
constexpr int kFirstPlayerView = 0;
constexpr int kInsetView = 2;

using Text = char[kEventCommandSize];

bool isWhite(char c) { return c == ' ' || (c >= 9 && c <= 13); }

void trim(char* text) {
  char* start = text;
  while (isWhite(*start)) start++;
  size_t length = strlen(start);
  while (length && isWhite(start[length - 1])) length--;
  memmove(text, start, length);
  text[length] = 0;
}

bool fits(const char* name, int max) {
  if (strlen(name) <= size_t(max)) return true;
  eventError("name \"%s\" is too long, (max %d chars)", name, max);
  return false;
}

// Runs format at *p; true when it reached its final "%n" with at least minSpan characters, and
// then moves *p past them. The last argument of every format here is the "%n" count.
template <class... Args>
bool scan(const char** p, int minSpan, const char* format, Args&&... args) {
  int read = -1;
  scanFormatted(*p, format, args..., &read);
  if (read < 0 || read < minSpan) return false;
  *p += read;
  return true;
}

// An actor argument of any class; null with the error set.
COrvexActor* anyActor(char* name) {
  trim(name);
  if (!fits(name, kActorNameMax)) return nullptr;
  return resolveEventActor(name, hashActorTypeName("COrvexActor"), "COrvexActor");
}

bool active(COrvexActor* actor = nullptr) { return !gEventParseOnly && actor != unboundEventActor(); }

// "player0" or "inset0": the camera record, -1 with the error set.
int viewCamera(char* name) {
  trim(name);
  if (!strcmp(name, "player0")) return kFirstPlayerView;
  if (!strcmp(name, "inset0")) return kInsetView;
  eventError("No such view '%s'", name);
  return -1;
}

SWorldEffect effect(EWorldEffect kind) {
  SWorldEffect e{};
  e.kind = kind;
  return e;
}
int64_t apply(const SWorldEffect& e) { return gWorldEffect(e); }

// Reads the optional ", %f" pieces in order; each is read only when a comma comes next.
bool readOptionals(const char** p, float* values, int count, const char* const* errors) {
  for (int i = 0; i < count; i++) {
    if (**p != ',') continue;
    if (!scan(p, 2, ", %f %n", &values[i])) return eventError("%s", errors[i]), false;
  }
  return true;
}

// ---- Cameras and views ---------------------------------------------------------------------

int setCameraModeOrbit(const char** cursor) {
  const char* p = *cursor;
  Text target;
  SWorldEffect e = effect(kEffectOrbitMode);
  float* v = e.values;
  constexpr const char* kParms = "Error parsing setCameraModeOrbit parms";
  if (!scan(&p, 2, "(%[^,)]%n", target) || !scan(&p, 4, ", %f, %f, %f%n", &v[0], &v[1], &v[2])) return eventError(kParms);
  static const char* const kErrors[] = {
      "Error parsing setCameraModeOrbit offsetHeight", "Error parsing setCameraModeOrbit maxTransitionDistance",
      "Error parsing setCameraModeOrbit transitionTime", "Error parsing setCameraModeOrbit initialAngle",
      "Error parsing setCameraModeOrbit orbitTime", "Error parsing setCameraModeOrbit timeFactor"};
  v[3] = 0.0f, v[4] = -1.0f, v[5] = 0.0f, v[6] = 0.0f, v[7] = -1.0f, v[8] = 1.0f;
  if (!readOptionals(&p, &v[3], 6, kErrors)) return 0;
  if (*p != ')') return eventError(kParms);
  *cursor = p + 1;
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
  bool pairGiven = false;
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
  trim(target);
  const bool heroDefault = !strcmp(target, "$") && !pairGiven;
  COrvexActor* actor = anyActor(target);
  if (!actor) return 0;
  if (!active(actor)) return 1;
  SWorldEffect e = effect(heroDefault ? kEffectNormalMode : kEffectFollowMode);
  e.view = camera;
  e.actor = heroDefault ? nullptr : actor;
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
  if (*p != ')') {
    if (!scan(&p, 3, "%f , %f %n", &e.values[0], &e.values[1])) return eventError(kError);
    if (*p == ',' && !scan(&p, 3, ", %[^)]%n", view)) return eventError(kError);
  }
  if (*p != ')') return eventError(kError);
  *cursor = p + 1;
  e.view = viewCamera(view);
  if (e.view < 0) return 0;
  if (active()) apply(e);
  return 1;
}

int setCameraPathActor(const char** cursor) {
  const char* p = *cursor;
  Text path, view = "player0";
  SWorldEffect e = effect(kEffectPathActor);
  constexpr const char* kParms = "Error parsing setCameraPathActor parms";
  if (!scan(&p, 3, "(%[^,], %f, %f %n", path, &e.values[0], &e.values[1]) || e.values[1] < 0.0f) return eventError(kParms);
  if (*p == ',' && !scan(&p, 3, ", %[^)]%n", view)) return eventError("Error parsing setCameraPathActor view ID");
  if (*p != ')') return eventError(kParms);
  *cursor = p + 1;
  e.values[2] = 1.0f;
  e.view = viewCamera(view);
  if (e.view < 0) return 0;
  trim(path);
  if (!fits(path, kActorNameMax)) return 0;
  e.actor = resolveEventActor(path, hashActorTypeName("CCameraPathActor"), "CCameraPathActor");
  if (!e.actor) return 0;
  if (active(e.actor)) apply(e);
  return 1;
}

// A command of fixed numbers only: "(" ... ")" read by one format.
int numbers(const char** cursor, EWorldEffect kind, int minSpan, const char* format, int count, const char* error) {
  SWorldEffect e = effect(kind);
  float* v = e.values;
  bool ok = false;
  switch (count) {
    case 0: ok = scan(cursor, minSpan, format); break;
    case 2: ok = scan(cursor, minSpan, format, &v[0], &v[1]); break;
    case 4: ok = scan(cursor, minSpan, format, &v[0], &v[1], &v[2], &v[3]); break;
  }
  if (!ok) return eventError("%s", error);
  if (active()) apply(e);
  return 1;
}

int shakeCamera(const char** c) { return numbers(c, kEffectShake, 5, "( %f, %f )%n", 2, "Error parsing shakeCamera command parms"); }
int insetWindowCreate(const char** c) {
  return numbers(c, kEffectInsetCreate, 5, "( %f , %f , %f , %f )%n", 4, "Error parsing insetWindowCreate() arguments");
}
int insetWindowRemove(const char** c) { return numbers(c, kEffectInsetRemove, 2, "( )%n", 0, "Error parsing insetWindowRemove() command"); }
int lightning(const char** c) { return numbers(c, kEffectLightning, 2, "( )%n", 0, "Error parsing lightning command"); }
int resetGore(const char** c) { return numbers(c, kEffectResetGore, 2, "( )%n", 0, "Error parsing resetGore command"); }
int fadeAmbientSound(const char** c) { return numbers(c, kEffectFadeAmbient, 0, "(%f, %f )%n", 2, "Error parsing fadeAmbientSound parms"); }

// ---- The world -----------------------------------------------------------------------------

// A condition argument: its syntax is checked while only checking; otherwise its value.
int conditionValue(const char* condition) {
  if (gEventParseOnly) return gEventList.checkConditionSyntax(condition) ? -1 : 0;
  return gEventList.evaluateCondition(condition);
}

int enableVolumetricFog(const char** cursor) {
  Text condition;
  if (!scan(cursor, 0, "( %[^)] )%n", condition)) return eventError("Error parsing enableVolumetricFog parms");
  trim(condition);
  const int value = conditionValue(condition);
  if (value < 0) return 0;
  if (!active()) return 1;
  SWorldEffect e = effect(kEffectVolumetricFog);
  e.count = value;
  apply(e);
  return 1;
}

int enableSetGeometry(const char** cursor) {
  Text room, pattern, condition;
  if (!scan(cursor, 0, "( %[^,], %[^,], %[^)] )%n", room, pattern, condition)) return eventError("Error parsing enableSetGeometry parms");
  trim(room);
  trim(pattern);
  trim(condition);
  if (!fits(room, kFileNameMax)) return 0;
  SWorldEffect q = effect(kQueryRoom);
  q.text = room;
  const int64_t found = apply(q);
  if (found <= 0) return eventError("No such room '%s'", room);
  const int value = conditionValue(condition);
  if (value < 0) return 0;
  SWorldEffect e = effect(gEventParseOnly ? kQueryRoomParts : kEffectSetGeometry);
  e.count = int32_t(found - 1);
  e.text = pattern;
  if (gEventParseOnly) {
    if (apply(e) < 1) return eventError("No parts in room '%s' found matching '%s'", room, pattern);
    return 1;
  }
  e.values[0] = value ? 1.0f : 0.0f;
  apply(e);
  return 1;
}

int setFog(const char** cursor) {
  const char* p = *cursor;
  int32_t rgb[3];
  SWorldEffect e = effect(kEffectFog);
  float* v = e.values;
  constexpr const char* kError = "Error parsing setFog arguments";
  if (!scan(&p, 5, "( %d , %d , %d , %f , %f%n", &rgb[0], &rgb[1], &rgb[2], &v[3], &v[4])) return eventError(kError);
  if (*p == ',' && !scan(&p, 1, ",%f%n", &v[5])) return eventError("Error parsing setFog rampTime argument");
  if (*p != ')') return eventError(kError);
  *cursor = p + 1;
  for (int i = 0; i < 3; i++) v[i] = float(rgb[i]);
  if (active()) apply(e);
  return 1;
}

int setAmbientLight(const char** cursor) {
  SWorldEffect e = effect(kEffectAmbient);
  if (!scan(cursor, 3, "(%f, %f)%n", &e.values[0], &e.values[1])) return eventError("Error parsing setAmbientLight parms");
  if (e.values[0] < 0.0f || e.values[0] > 100.0f)
    return eventError("Ambient value %g is out of range (1..100)", double(e.values[0]));
  e.values[0] *= 0.01f;
  if (active()) apply(e);
  return 1;
}

int setSunlight(const char** cursor) {
  SWorldEffect e = effect(kEffectSunlight);
  float* v = e.values;
  if (!scan(cursor, 5, "(%f , %f , %f , %f )%n", &v[0], &v[1], &v[2], &v[3])) return eventError("Error parsing setSunlight command parms");
  if (!active()) return 1;
  const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  for (int i = 0; i < 3; i++) v[i] = length > 0.0f ? v[i] / length : 0.0f;
  apply(e);  // the set no longer takes a sun direction: fatal
  return 1;
}

int setWaterHeight(const char** cursor) {
  const char* p = *cursor;
  SWorldEffect e = effect(kEffectWaterHeight);
  constexpr const char* kError = "Error parsing setWaterHeight arguments";
  if (!scan(&p, 1, "( %f%n", &e.values[0])) return eventError(kError);
  if (*p == ',' && !scan(&p, 2, ", %f%n", &e.values[1])) return eventError(kError);
  if (*p != ')') return eventError(kError);
  *cursor = p + 1;
  if (active()) apply(e);
  return 1;
}

int setWeather(const char** cursor) {
  Text type;
  if (!scan(cursor, 3, "(%[^)])%n", type)) return eventError("Error parsing setWeather command parms");
  trim(type);
  static const char* const kTypes[] = {"none", "rain", "snow", "prestorm"};
  int code = -1;
  for (int i = 0; i < 4; i++)
    if (!strcasecmp(type, kTypes[i])) code = i;
  if (code < 0) return eventError("Invalid weather type: %s", type);
  // A check preloads what the type draws with, so switching to it later does not stall.
  SWorldEffect e = effect(gEventParseOnly ? kEffectWeatherCache : kEffectWeather);
  e.count = code;
  apply(e);
  return 1;
}

int createExplosion(const char** cursor) {
  const char* p = *cursor;
  constexpr const char* kParms = "Error parsing createExplosion() parms";
  float power = 0, x = 0, y = 0, z = 0;
  Text target = "", damageName = "";
  if (!scan(&p, 0, "( %f , %n", &power)) return eventError(kParms);
  if (!scan(&p, 0, "%f , %f , %f %n", &x, &y, &z) && !scan(&p, 0, " %[^,)] %n", target)) return eventError(kParms);
  float radius = power * 0.5f;
  if (*p == ',' && !scan(&p, 0, ", %f %n", &radius)) return eventError(kParms);
  if (*p == ',' && !scan(&p, 0, ", %[^,)] %n", damageName)) return eventError("Error parsing createExplosion() damageType parm");
  if (*p != ')') return eventError("Error parsing createExplosion() parms, expected matching ')'");
  *cursor = p + 1;
  int damageType = -1;
  trim(damageName);
  if (*damageName && !parseDamageType(damageName, &damageType))
    return eventError("Unknown damage type \"%s\" in createExplosion command.", damageName);
  COrvexActor* actor = nullptr;
  if (*target) {
    actor = anyActor(target);
    if (!actor) return 0;
  }
  if (!active(actor)) return 1;
  if (actor) x = actor->position.x, y = actor->position.y, z = actor->position.z;
  SWorldEffect e = effect(kEffectExplosion);
  const float values[6] = {x, y, z, power, power * 25.0f, radius};
  memcpy(e.values, values, sizeof values);
  int generic = 0;
  parseDamageType("generic", &generic);
  e.count = damageType == generic ? 1 : 0;  // no damage type named: not the generic kind
  apply(e);
  return 1;
}

// ---- Sound and music -----------------------------------------------------------------------

// The handle remembered under the name after a refresh; 0, which names no sound, when none is.
uint32_t rememberedHandle(const char* name) {
  gEventList.refreshSfxHandles();
  for (int i = 0; i < gEventList.sfxHandleCount; i++)
    if (!strcasecmp(gEventList.sfxHandles[i].name, name)) return gEventList.sfxHandles[i].handle;
  return 0;
}

bool handleFits(const char* name) {
  if (strlen(name) <= size_t(kHandleNameMax)) return true;
  eventError("handle name %s is too long, max %d chars", name, kHandleNameMax);
  return false;
}

int playSfx(const char** cursor) {
  const char* p = *cursor;
  Text sound, handleName = "";
  if (!scan(&p, 3, "(%[^,)]%n", sound)) return eventError("Error parsing playSfx parms");
  if (*p == ',' && !scan(&p, 3, ",%[^)]%n", handleName)) return eventError("Error parsing playSfx parms");
  if (*p != ')') return eventError("Can't find matching ) in playSfx command");
  *cursor = p + 1;
  trim(sound);
  trim(handleName);
  if (!handleFits(handleName)) return 0;
  if (!active()) return 1;
  SWorldEffect e = effect(kEffectPlaySfx);
  e.text = sound;
  e.count = !strncasecmp(sound, "cue", 3);
  if (e.count && !isSfxChannelEnabled(1)) return 1;  // music is off: the cue plays nothing
  const uint32_t handle = uint32_t(apply(e));
  if (*handleName) gEventList.setSfxHandle(handleName, handle);
  return 1;
}

int killSfx(const char** cursor) {
  const char* p = *cursor;
  Text name;
  SWorldEffect e = effect(kEffectKillSfx);
  if (!scan(&p, 3, "(%[^,)]%n", name)) return eventError("Error parsing killSfx parms");
  if (*p == ',' && !scan(&p, 3, ",%f%n", &e.values[0])) return eventError("Error parsing killSfx parms");
  if (*p != ')') return eventError("Can't find matching ) in killSfx command");
  *cursor = p + 1;
  trim(name);
  if (!handleFits(name)) return 0;
  if (!active()) return 1;
  e.handle = rememberedHandle(name);
  apply(e);
  gEventList.refreshSfxHandles();
  return 1;
}

int fadeSfx(const char** cursor) {
  Text name;
  SWorldEffect e = effect(kEffectFadeSfx);
  if (!scan(cursor, 0, "(%[^,], %f, %f )%n", name, &e.values[0], &e.values[1])) return eventError("Error parsing fadeSfx parms");
  trim(name);
  if (!handleFits(name)) return 0;
  if (!active()) return 1;
  e.handle = rememberedHandle(name);
  apply(e);
  return 1;
}

// One name in parentheses, held to its field, handed to the effect.
int oneName(const char** cursor, EWorldEffect kind, int max, const char* error) {
  Text name;
  if (!scan(cursor, 3, "(%[^)])%n", name)) return eventError("%s", error);
  trim(name);
  if (!fits(name, max)) return 0;
  if (kind == kEffectAddObjective || kind == kEffectRemoveObjective) {
    if (gEventParseOnly) {
      SWorldEffect q = effect(kQueryTextTag);
      q.text = name;
      return apply(q) ? 1 : eventError("Unknown dbtag '%s'", name);
    }
  }
  if (!active()) return 1;
  SWorldEffect e = effect(kind);
  e.text = name;
  apply(e);
  return 1;
}

int setMusic(const char** c) { return oneName(c, kEffectMusic, kFileNameMax, "Error parsing setMusic parms"); }

// ---- The HUD -------------------------------------------------------------------------------

int addObjective(const char** c) { return oneName(c, kEffectAddObjective, kTagMax, "Error parsing addObjective arguments"); }
int removeObjective(const char** c) {
  return oneName(c, kEffectRemoveObjective, kTagMax, "Error parsing removeObjective arguments");
}

int displayObjective(const char** cursor) {
  Text image, state;
  if (!scan(cursor, 0, "(%[^,], %[^)])%n", image, state)) return eventError("Error parsing displayObjective() parms");
  trim(image);
  trim(state);
  static const char* const kImages[] = {"Detonator", "Explosive", "Turnkey", "Document", "Battery"};
  static const char* const kStates[] = {"Off", "On", "Done"};
  bool known = false;
  for (const char* name : kImages) known |= !strcasecmp(image, name);
  if (!known) return eventError("Unknown objective image \"%s\" in displayObjective command.", image);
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
  if (*p == ',' && !scan(&p, 1, ", %f %n", &e.values[0])) return eventError("Error parsing displayBitmap time argument");
  if (*p != ')') return eventError("Can't find matching ) in displayBitmap command");
  *cursor = p + 1;
  trim(picture);
  if (!fits(picture, kFileNameMax)) return 0;
  if (!active()) return 1;
  e.text = picture;
  apply(e);
  return 1;
}

int setSlowMoAvailability(const char** cursor) {
  Text condition;
  if (!scan(cursor, 0, "( %[^)] )%n", condition)) return eventError("Error parsing setSlowMoAvailability parms");
  trim(condition);
  if (gEventParseOnly) return gEventList.checkConditionSyntax(condition) ? 0 : 1;
  COrvexActor* hero = gHeroes.count > 0 ? gHeroes.heroes[0] : nullptr;
  // Only evaluated: slow motion has no switch of its own to set.
  if (hero && isActorOfTypeHash(hero, hashActorTypeName("CMainCharacter"))) gEventList.evaluateCondition(condition);
  return 1;
}

// ---- The input recorder --------------------------------------------------------------------

int vcrPlay(const char** cursor) {
  Text who, file;
  if (!scan(cursor, 5, "(%[^,], %[^)])%n", who, file)) return eventError("Error parsing vcrPlay command parms");
  trim(who);
  trim(file);
  if (!fits(who, kActorNameMax) || !fits(file, kFileNameMax)) return 0;
  COrvexActor* actor = resolveEventActor(who, hashActorTypeName("CCharacter"), "CCharacter");
  if (!actor) return 0;
  SWorldEffect q = effect(kQueryVcrFileSize);
  q.text = file;
  if (apply(q) < 1) return eventError("Can't find vcr file '%s'", file);
  if (!active(actor)) return 1;
  SWorldEffect e = effect(kEffectVcrPlay);
  e.actor = actor;
  e.text = file;
  apply(e);
  return 1;
}

int vcrStop(const char** c) { return numbers(c, kEffectVcrStop, 2, " ( )%n", 0, "Error vcrStop() command"); }

}  // namespace eventworld

void bindWorldEventCommands() {
  using namespace eventworld;
  static const struct {
    const char* keyword;
    EventCommandFunction run;
  } kCommands[] = {
      {"setCameraModeOrbit", setCameraModeOrbit}, {"setCameraModeLockOn", setCameraModeLockOn},
      {"setCameraModeFollow", setCameraModeFollow}, {"setCameraModeNormal", setCameraModeNormal},
      {"setCameraPathActor", setCameraPathActor}, {"shakeCamera", shakeCamera},
      {"insetWindowCreate", insetWindowCreate}, {"insetWindowRemove", insetWindowRemove},
      {"enableVolumetricFog", enableVolumetricFog}, {"enableSetGeometry", enableSetGeometry},
      {"setFog", setFog}, {"setAmbientLight", setAmbientLight}, {"setSunlight", setSunlight},
      {"setWaterHeight", setWaterHeight}, {"setWeather", setWeather}, {"lightning", lightning},
      {"createExplosion", createExplosion}, {"resetGore", resetGore}, {"playSfx", playSfx},
      {"killSfx", killSfx}, {"fadeSfx", fadeSfx}, {"fadeAmbientSound", fadeAmbientSound},
      {"setMusic", setMusic}, {"addObjective", addObjective}, {"removeObjective", removeObjective},
      {"displayObjective", displayObjective}, {"displayBitmap", displayBitmap},
      {"setSlowMoAvailability", setSlowMoAvailability}, {"vcrPlay", vcrPlay}, {"vcrStop", vcrStop},
  };
  for (const auto& c : kCommands)
    if (!setEventCommand(c.keyword, c.run)) FATAL("bindWorldEventCommands - no keyword %s", c.keyword);
}

namespace eventworld {
// The game library is linked whole, so the family is bound before main runs.
const bool gBound = (bindWorldEventCommands(), true);
}  // namespace eventworld
