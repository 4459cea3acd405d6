// The action commands on sounds and music: named handles that later commands stop or fade.

#include "core/game/eventargs.h"

#include "engine/sound/sndmain.h"

namespace eventworld {

// The cursor moves only after the closing bracket is found, so a syntax error leaves it where the
// command began, while a bad handle name fails with it already moved. A check that is not active
// stops after validation and still returns 1.
int playSfx(const char** cursor) {
  const char* p = *cursor;
  Text sound, handleName = "";
  if (!scan(&p, 3, "(%[^,)]%n", sound)) return eventError("Error parsing playSfx parms");
  if (*p == ',' && !scan(&p, 3, ",%[^)]%n", handleName)) return eventError("Error parsing playSfx parms");
  if (*p != ')') return eventError("Can't find matching ) in playSfx command");
  *cursor = p + 1;
  trimWhite(sound);
  trimWhite(handleName);
  if (!handleFits(handleName)) return 0;
  if (!active()) return 1;
  SWorldEffect e = effect(kEffectPlaySfx);
  e.text = sound;
  // Only the first three letters count, in either case: "Cue_boss" gives 1, "boss_cue" gives 0.
  e.count = !strncasecmp(sound, "cue", 3);
  if (e.count && !isSfxChannelEnabled(1)) return 1;  // music is off: the cue plays nothing
  const uint32_t handle = uint32_t(apply(e));
  // Without a name the new handle is dropped, and no later killSfx or fadeSfx can refer to this
  // sound by name.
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
  trimWhite(name);
  if (!handleFits(name)) return 0;
  if (!active()) return 1;
  // The name is resolved only once the command is active, because playSfx stores handles only
  // then.
  e.handle = rememberedHandle(name);
  apply(e);
  gEventList.refreshSfxHandles();
  return 1;
}

int fadeSfx(const char** cursor) {
  Text name;
  SWorldEffect e = effect(kEffectFadeSfx);
  // Unlike in killSfx, both numbers are required here: the target volume, then the time.
  if (!scan(cursor, 0, "(%[^,], %f, %f )%n", name, &e.values[0], &e.values[1])) return eventError("Error parsing fadeSfx parms");
  trimWhite(name);
  if (!handleFits(name)) return 0;
  if (!active()) return 1;
  e.handle = rememberedHandle(name);
  apply(e);
  return 1;
}

int fadeAmbientSound(const char** c) { return numbers(c, kEffectFadeAmbient, 0, "(%f, %f )%n", 2, "Error parsing fadeAmbientSound parms"); }
int setMusic(const char** c) { return oneName(c, kEffectMusic, kFileNameMax, "Error parsing setMusic parms"); }

}  // namespace eventworld
