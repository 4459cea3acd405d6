// The action commands on the world (volumetric fog, room geometry, fog, ambient light, sunlight,
// water, weather, lightning, explosions, gore), and the binding of the whole family of camera,
// world, sound, HUD and recorder commands into the action language.
#include <cmath>

#include "core/game/eventargs.h"
#include "engine/base/fatal.h"

namespace eventworld {

// The condition is evaluated before active() is asked, so a bad one fails in a check as well as in
// play. A negative value means failure, and 0 or more becomes the switch.
int enableVolumetricFog(const char** cursor) {
  Text condition;
  if (!scan(cursor, 0, "( %[^)] )%n", condition)) return eventError("Error parsing enableVolumetricFog parms");
  trimWhite(condition);
  const int value = conditionValue(condition);
  if (value < 0) return 0;
  if (!active()) return 1;
  SWorldEffect e = effect(kEffectVolumetricFog);
  e.count = value;
  apply(e);
  return 1;
}

// The room and the condition are checked in both modes. After that a check only counts the
// matching parts, while play shows or hides them.
int enableSetGeometry(const char** cursor) {
  Text room, pattern, condition;
  if (!scan(cursor, 0, "( %[^,], %[^,], %[^)] )%n", room, pattern, condition)) return eventError("Error parsing enableSetGeometry parms");
  trimWhite(room);
  trimWhite(pattern);
  trimWhite(condition);
  if (!fits(room, kFileNameMax)) return 0;
  SWorldEffect q = effect(kQueryRoom);
  q.text = room;
  const int64_t found = apply(q);
  // The query answers index + 1 so that 0 can mean no room: the room at index 4 comes back as 5,
  // and 4 goes into count below.
  if (found <= 0) return eventError("No such room '%s'", room);
  const int value = conditionValue(condition);
  if (value < 0) return 0;
  // Only a check demands that the pattern match something. In play the result of the change is
  // ignored, so a pattern without a match passes quietly.
  SWorldEffect e = effect(gEventParse.parseOnly ? kQueryRoomParts : kEffectSetGeometry);
  e.count = int32_t(found - 1);
  e.text = pattern;
  if (gEventParse.parseOnly) {
    if (apply(e) < 1) return eventError("No parts in room '%s' found matching '%s'", room, pattern);
    return 1;
  }
  e.values[0] = value ? 1.0f : 0.0f;
  apply(e);
  return 1;
}

// The colour parts are read as whole numbers and then copied into the first three floats; near,
// far and the optional ramp time go straight into slots 3 to 5. The cursor moves only when the
// closing bracket has been found.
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
  // The script gives a percentage, so 25 becomes 0.25. The second number is passed on as written.
  e.values[0] *= 0.01f;
  if (active()) apply(e);
  return 1;
}

int setSunlight(const char** cursor) {
  SWorldEffect e = effect(kEffectSunlight);
  float* v = e.values;
  if (!scan(cursor, 5, "(%f , %f , %f , %f )%n", &v[0], &v[1], &v[2], &v[3])) return eventError("Error parsing setSunlight command parms");
  if (!active()) return 1;
  // The first three numbers are scaled to length 1: (3, 0, 4) has length 5 and becomes (0.6, 0,
  // 0.8). A zero vector stays zero instead of being divided by zero, and the fourth number is not
  // scaled.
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
  // The second number is optional. The text after the height must be a comma with a number or the
  // closing bracket.
  if (*p == ',' && !scan(&p, 2, ", %f%n", &e.values[1])) return eventError(kError);
  if (*p != ')') return eventError(kError);
  *cursor = p + 1;
  if (active()) apply(e);
  return 1;
}

int setWeather(const char** cursor) {
  Text type;
  if (!scan(cursor, 3, "(%[^)])%n", type)) return eventError("Error parsing setWeather command parms");
  trimWhite(type);
  // The position in this table is the type code handed to the weather, so "snow" is 2. Reordering
  // the names would change which weather a script gets.
  static const char* const kTypes[] = {"none", "rain", "snow", "prestorm"};
  int code = -1;
  for (int i = 0; i < 4; i++)
    if (!strcasecmp(type, kTypes[i])) code = i;
  if (code < 0) return eventError("Invalid weather type: %s", type);
  // A check preloads what the type draws with, so switching to it later does not stall.
  SWorldEffect e = effect(gEventParse.parseOnly ? kEffectWeatherCache : kEffectWeather);
  e.count = code;
  apply(e);
  return 1;
}

// The place is given either as three coordinates or as an actor's name, followed by an optional
// radius and an optional damage type. The names are checked before active() is asked, so a wrong
// one fails in a check too.
int createExplosion(const char** cursor) {
  const char* p = *cursor;
  constexpr const char* kParms = "Error parsing createExplosion() parms";
  float power = 0, x = 0, y = 0, z = 0;
  Text target = "", damageName = "";
  if (!scan(&p, 0, "( %f , %n", &power)) return eventError(kParms);
  // Coordinates are tried first, and the actor name is read only if they don't fit, which needs p
  // to be still at the same spot after the failed try. The blank before %n skips spaces so that
  // the tests on *p below see a comma or the bracket.
  if (!scan(&p, 0, "%f , %f , %f %n", &x, &y, &z) && !scan(&p, 0, " %[^,)] %n", target)) return eventError(kParms);
  // Half the power is the default radius, kept only when the script names none: power 200 gives
  // 100.
  float radius = power * 0.5f;
  if (*p == ',' && !scan(&p, 0, ", %f %n", &radius)) return eventError(kParms);
  if (*p == ',' && !scan(&p, 0, ", %[^,)] %n", damageName)) return eventError("Error parsing createExplosion() damageType parm");
  if (*p != ')') return eventError("Error parsing createExplosion() parms, expected matching ')'");
  *cursor = p + 1;
  EDamageType damageType = EDamageType::kGeneric;
  trimWhite(damageName);
  if (*damageName && !parseDamageType(damageName, &damageType))
    return eventError("Unknown damage type \"%s\" in createExplosion command.", damageName);
  COrvexActor* actor = nullptr;
  if (*target) {
    actor = anyActor(target);
    if (!actor) return 0;
  }
  if (!active(actor)) return 1;
  // The position is read at the moment the command runs, so the explosion happens where the actor
  // stands now. It also overwrites whatever the failed coordinate scan may have left in x, y and
  // z.
  if (actor) x = actor->position.x, y = actor->position.y, z = actor->position.z;
  SWorldEffect e = effect(kEffectExplosion);
  // The order must match what the explosion effect reads: place, power, damage, radius. Power 200
  // without a radius gives damage 5000 and radius 100.
  const float values[6] = {x, y, z, power, power * 25.0f, radius};
  memcpy(e.values, values, sizeof values);
  // An omitted name also leaves damageType at kGeneric, so the text itself has to be tested:
  // naming the generic type gives 1, while no name or another valid type gives 0.
  e.count = *damageName && damageType == EDamageType::kGeneric ? 1 : 0;  // no damage type named: not the generic kind
  apply(e);
  return 1;
}

int lightning(const char** c) { return numbers(c, kEffectLightning, 2, "( )%n", 0, "Error parsing lightning command"); }
int resetGore(const char** c) { return numbers(c, kEffectResetGore, 2, "( )%n", 0, "Error parsing resetGore command"); }

}  // namespace eventworld

// This also runs from the initialiser of gBound, before main, so it can rely only on things that
// are usable that early.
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
  // A row whose keyword the action language does not know stops the program at start-up, so a new
  // command needs its keyword there as well as its row here.
  for (const auto& c : kCommands)
    if (!setEventCommand(c.keyword, c.run)) FATAL("bindWorldEventCommands - no keyword %s", c.keyword);
}

namespace eventworld {
// The game library is linked whole, so the family is bound before main runs.
const bool gBound = (bindWorldEventCommands(), true);
}  // namespace eventworld
