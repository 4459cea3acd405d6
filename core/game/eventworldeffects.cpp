// What the camera, world, sound, HUD and recorder commands do to the game, and the questions
// their checks ask of it: one switch over the effect kinds.
#include <cmath>

#include "core/fx/fire.h"
#include "core/fx/gore.h"
#include "core/game/eventworld.h"
#include "core/game/game.h"
#include "core/game/gamecamera.h"
#include "core/game/script.h"
#include "core/game/vcr.h"
#include "core/sound/sound.h"
#include "core/characters/character.h"
#include "core/state/eventlist.h"
#include "core/world/orvexset.h"
#include "core/world/portalset.h"
#include "core/world/weather.h"
#include "engine/base/dosio.h"
#include "engine/sound/sndmain.h"

// The starting value is a plain function address, set before any initialiser runs, so the pointer
// is never null at start-up.
WorldEffectFunction gWorldEffect = applyWorldEffect;

// Sound starts and queries return a value from inside the switch; the other kinds fall out of it
// and return 0, which callers must not take for failure.
int64_t applyWorldEffect(const SWorldEffect& e) {
  const float* v = e.values;
  // The camera is looked up for every kind, even those that don't use it, so view has to be filled
  // in on sound and world effects too.
  CGameCamera* camera = getGameViewCamera(e.view);
  switch (e.kind) {
    case kEffectOrbitMode:
      camera->setOrbitMode(e.actor, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
      break;
    case kEffectLockOnMode: camera->setLockOnMode(e.actor, v[0], v[1], v[2], v[3], v[4], v[5], v[6]); break;
    case kEffectFollowMode: camera->setFollowMode(e.actor, v[0], v[1], v[2], v[3]); break;
    case kEffectNormalMode: camera->setNormalMode(v[0], v[1]); break;
    case kEffectPathActor: camera->setPathActor(e.actor, v[0], v[1], v[2]); break;
    case kEffectShake: camera->setShake(v[0], v[1]); break;
    case kEffectInsetCreate: gGame.setInsetView(v[0], v[1], v[2], v[3]); break;
    case kEffectInsetRemove: gGame.clearInsetView(); break;
    // The set stores the opposite sense: count 1, fog on, clears the off flag.
    case kEffectVolumetricFog: gPortalSet.volumetricFogOff = e.count ? 0 : 1; break;
    case kEffectSetGeometry:
      // An index outside the room table changes nothing. The value 1 or 0 becomes the mode, and
      // mode 2 is kept for the counting query below.
      if (e.count >= 0 && e.count < gPortalSet.roomCount) gPortalSet.rooms[e.count]->enableRenderParts(e.text, int(v[0]));
      // Splats and fire are brought up to date after the parts have changed, so this must stay
      // behind the call above.
      CGore::removeHiddenSplats();
      gFire.refreshChunksAfterGeometryChange();
      break;
    case kEffectFog: gPortalSet.setFog(int(v[0]), int(v[1]), int(v[2]), v[3], v[4], v[5]); break;
    case kEffectAmbient: gPortalSet.setGroupAmbient(v[0], v[1]); break;
    case kEffectSunlight: gOrvexSet.setSunlight(double(v[0]), double(v[1]), double(v[2]), double(v[3])); break;
    case kEffectWaterHeight: gPortalSet.setWaterHeight(v[0], v[1]); break;
    case kEffectWeather: gWeather.setType(e.count); break;
    case kEffectWeatherCache: gWeather.cache(e.count); break;
    case kEffectLightning: gWeather.lightning(0.1f, true); break;
    // Slots 3, 4 and 5 are power, damage and radius, in the order createExplosion fills them.
    case kEffectExplosion: gFire.createExplosion(CVector(v[0], v[1], v[2]), v[3], v[4], v[5], e.count); break;
    case kEffectResetGore:
      CGore::reset();
      gFire.reset();
      break;
    case kEffectPlaySfx: {
      if (!e.count) return gSound.playSfx(&gEventList, e.text);
      // A music cue plays on channel 1, whose switch is the player's music option.
      pushSfxOptions();
      setNextSfxChannel(1);
      // The handle is held in a local because returning the call directly would skip the pop that
      // matches the push above.
      const uint32_t handle = gSound.playSfx(&gEventList, e.text);
      popSfxOptions();
      return handle;
    }
    case kEffectKillSfx:
      // With no fade time the sound stops at once; otherwise it fades to volume 0 over v[0]. The
      // last argument is true here and false for a plain fade, which leaves the sound at a chosen
      // volume.
      if (v[0] <= 0.0f)
        stopSfx(e.handle);
      else
        fadeSfx(e.handle, 0.0f, v[0], true);
      break;
    case kEffectFadeSfx:
      // A time of zero or less sets the volume directly: values 0.5 and 0 jump to 0.5 without a
      // fade.
      if (v[1] <= 0.0f)
        setSfxVol(e.handle, v[0]);
      else
        fadeSfx(e.handle, v[0], v[1], false);
      break;
    case kEffectFadeAmbient: gSound.fadeLevelLoop(v[0], v[1]); break;
    case kEffectMusic: gSound.setMusic(e.text); break;
    case kEffectAddObjective:
      // Without a script the objective is dropped silently and the result is still 0.
      if (gScript) gScript->addObjective(e.text);
      break;
    case kEffectRemoveObjective:
      if (gScript) gScript->removeObjective(e.text);
      break;
    case kEffectShowBitmap: gGame.showBitmap(e.text, v[0]); break;
    case kEffectVcrPlay:
      gVcr.play(e.text);
      // The cast is unchecked, so the command must pass a CCharacter or null.
      gVcr.actor = static_cast<CCharacter*>(e.actor);
      break;
    case kEffectVcrStop: gVcr.stop(); break;
    // Index 0 has to differ from "none", hence the + 1: the first room answers 1 and a search
    // result of -1 answers 0.
    case kQueryRoom: return gPortalSet.findRoomByName(e.text) + 1;
    case kQueryRoomParts:
      // Mode 2 counts the matching parts and changes none.
      return e.count >= 0 && e.count < gPortalSet.roomCount ? gPortalSet.rooms[e.count]->enableRenderParts(e.text, 2) : 0;
    // Without a script the answer is 0, the same as for a tag that is not there.
    case kQueryTextTag: return gScript && gScript->findTextTag(e.text) >= 0;
    case kQueryVcrFileSize: return getFileSize("data", e.text);
  }
  return 0;
}
