// What the camera, world, sound, HUD and recorder commands share: reading a piece of a command
// with its format and minimum span, holding names to their fields, actor and view arguments,
// and handing an effect on. Every text field is read into a command-sized buffer, then held to
// the field it goes into, so a name too long for its field fails the command instead of being
// cut. Included by the command sources of core/game only.
#pragma once

#include <strings.h>

#include <cstring>

#include "core/game/eventworld.h"
#include "core/state/actortype.h"
#include "core/state/eventlist.h"
#include "core/state/orvexactor.h"
#include "core/state/textscan.h"

namespace eventworld {

constexpr int kActorNameMax = 31;
constexpr int kTagMax = 59;
constexpr int kFileNameMax = 63;
constexpr int kHandleNameMax = 19;
constexpr int kFirstPlayerView = 0;
constexpr int kInsetView = 2;

using Text = char[kEventCommandSize];

inline bool fits(const char* name, int max) {
  if (strlen(name) <= size_t(max)) return true;
  eventError("name \"%s\" is too long, (max %d chars)", name, max);
  return false;
}

// Runs format at *p; true when it reached its final "%n" with at least minSpan characters, and
// then moves *p past them. The last argument of every format here is the "%n" count.
template <class... Args>
inline bool scan(const char** p, int minSpan, const char* format, Args&&... args) {
  int read = -1;
  scanFormatted(*p, format, args..., &read);
  if (read < 0 || read < minSpan) return false;
  *p += read;
  return true;
}

// An actor argument of any class; null with the error set.
inline COrvexActor* anyActor(char* name) {
  trimWhite(name);
  if (!fits(name, kActorNameMax)) return nullptr;
  return resolveEventActor(name, hashActorTypeName("COrvexActor"), "COrvexActor");
}

inline bool active(COrvexActor* actor = nullptr) { return !gEventParse.parseOnly && actor != unboundEventActor(); }

// "player0" or "inset0": the camera record, -1 with the error set.
inline int viewCamera(char* name) {
  trimWhite(name);
  if (!strcmp(name, "player0")) return kFirstPlayerView;
  if (!strcmp(name, "inset0")) return kInsetView;
  eventError("No such view '%s'", name);
  return -1;
}

inline SWorldEffect effect(EWorldEffect kind) {
  SWorldEffect e{};
  e.kind = kind;
  return e;
}
inline int64_t apply(const SWorldEffect& e) { return gWorldEffect(e); }

// Reads the optional ", %f" pieces in order; each is read only when a comma comes next.
inline bool readOptionals(const char** p, float* values, int count, const char* const* errors) {
  for (int i = 0; i < count; i++) {
    if (**p != ',') continue;
    if (!scan(p, 2, ", %f %n", &values[i])) return eventError("%s", errors[i]), false;
  }
  return true;
}

// A command of fixed numbers only: "(" ... ")" read by one format.
inline int numbers(const char** cursor, EWorldEffect kind, int minSpan, const char* format, int count, const char* error) {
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

// A condition argument: its syntax is checked while only checking; otherwise its value.
inline int conditionValue(const char* condition) {
  if (gEventParse.parseOnly) return gEventList.checkConditionSyntax(condition) ? -1 : 0;
  return gEventList.evaluateCondition(condition);
}

// The handle remembered under the name after a refresh; 0, which names no sound, when none is.
inline uint32_t rememberedHandle(const char* name) {
  gEventList.refreshSfxHandles();
  for (int i = 0; i < gEventList.sfxHandleCount; i++)
    if (!strcasecmp(gEventList.sfxHandles[i].name, name)) return gEventList.sfxHandles[i].handle;
  return 0;
}

inline bool handleFits(const char* name) {
  if (strlen(name) <= size_t(kHandleNameMax)) return true;
  eventError("handle name %s is too long, max %d chars", name, kHandleNameMax);
  return false;
}

// One name in parentheses, held to its field, handed to the effect.
inline int oneName(const char** cursor, EWorldEffect kind, int max, const char* error) {
  Text name;
  if (!scan(cursor, 3, "(%[^)])%n", name)) return eventError("%s", error);
  trimWhite(name);
  if (!fits(name, max)) return 0;
  if (kind == kEffectAddObjective || kind == kEffectRemoveObjective) {
    if (gEventParse.parseOnly) {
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

// The commands, one per keyword (eventcamera.cpp, eventworld.cpp, eventsound.cpp, eventhud.cpp).
int setCameraModeOrbit(const char** cursor);
int setCameraModeLockOn(const char** cursor);
int setCameraModeFollow(const char** cursor);
int setCameraModeNormal(const char** cursor);
int setCameraPathActor(const char** cursor);
int shakeCamera(const char** cursor);
int insetWindowCreate(const char** cursor);
int insetWindowRemove(const char** cursor);
int enableVolumetricFog(const char** cursor);
int enableSetGeometry(const char** cursor);
int setFog(const char** cursor);
int setAmbientLight(const char** cursor);
int setSunlight(const char** cursor);
int setWaterHeight(const char** cursor);
int setWeather(const char** cursor);
int lightning(const char** cursor);
int createExplosion(const char** cursor);
int resetGore(const char** cursor);
int playSfx(const char** cursor);
int killSfx(const char** cursor);
int fadeSfx(const char** cursor);
int fadeAmbientSound(const char** cursor);
int setMusic(const char** cursor);
int addObjective(const char** cursor);
int removeObjective(const char** cursor);
int displayObjective(const char** cursor);
int displayBitmap(const char** cursor);
int setSlowMoAvailability(const char** cursor);
int vcrPlay(const char** cursor);
int vcrStop(const char** cursor);

}  // namespace eventworld
