// The world's update in a frame of play, in its fixed order; it runs only while no menu is open.
#include <algorithm>

#include "core/fx/effects.h"
#include "core/fx/fire.h"
#include "core/fx/gore.h"
#include "core/fx/trash.h"
#include "core/game/eventlog.h"
#include "core/game/flycamera.h"
#include "core/game/game.h"
#include "core/game/gamecamera.h"
#include "core/game/gameloop.h"
#include "core/game/levelcalls.h"
#include "core/game/mission.h"
#include "core/game/script.h"
#include "core/game/vcrreplay.h"
#include "core/hud/overlay.h"
#include "core/menus/menu.h"
#include "core/sound/sound.h"
#include "core/characters/character.h"
#include "core/state/eventlist.h"
#include "core/state/heroes.h"
#include "core/state/orvexactor.h"
#include "core/world/orvexset.h"
#include "core/world/weather.h"
#include "engine/sound/sndmain.h"
#include "wincore/keyboard.h"
#include "wincore/vibration.h"

namespace gameworld {

// While the world is frozen only the fly camera runs, from hero 0's place, and the hero goes
// where it looks from: with Control held it keeps its place, turns with the camera and walks the
// offset with collision; otherwise it is put at the camera.
void carryHeroWithFlyCamera() {
  auto* hero = static_cast<CCharacter*>(castActor(gHeroes.count >= 1 ? gHeroes.heroes[0] : nullptr, gCharacterType.hash));
  if (hero) {
    gFlyCamera.position = hero->position;
    gFlyCamera.orientation = hero->orientation;
  }
  gFlyCamera.update();
  if (!hero) return;
  if (gKeyboard->isCtrlDown()) {
    const CVector at = hero->position;
    const CVector offset = gFlyCamera.position.subtract(at);
    hero->setLocation(&at, &gFlyCamera.orientation);
    CVector local;
    hero->matrix.transformTransposed(local, offset);
    hero->moveWithCollision(local);
  } else {
    hero->setLocationIfChanged(&gFlyCamera.position, &gFlyCamera.orientation);
  }
}

void advanceCameraPaths() {
  for (int i = 0; i < gGame.viewCount; i++)
    if (gGame.views[i]) gameCamera(gGame.views[i])->advancePath(gGame.dt);
}

void updateCameras() {
  for (int i = 0; i < gGame.viewCount; i++)
    if (gGame.views[i]) gameCamera(gGame.views[i])->update(gGame.dt);
}

void updateRoomStreaming() {
  CVector positions[kMaxGameViews];
  int count = 0;
  for (int i = 0; i < gGame.viewCount; i++)
    if (gGame.views[i]) positions[count++] = gGame.views[i]->position;
  gPortalSet.updateRoomStreaming(positions, count);
}

}  // namespace gameworld

void updateGameWorld() {
  gWorldFrame++;
  gOrvexSet.applyCamera();
  updateTrash(gGame.dt);
  // Game sounds follow slow motion, within what the mixer can pitch.
  setSfxChannelFreq(0, std::clamp(gGame.timeFactorEffective, 0.6f, 1.667f));
  updateVisionSound();
  if (gGame.debugPause) {
    gameworld::carryHeroWithFlyCamera();
    return;
  }
  gGame.playerControls();
  captureHeroControls();
  gLevelCalls.levelFrame();
  if (gScript) gScript->update();
  gOrvexSet.beginFrameLights();
  CGore::update();
  gFire.update();
  logEventFrame();
  gEventList.update();
  gWeather.update(gGame.dt);
  gOrvexSet.updateRoomDistances();
  gOrvexSet.processActiveActors();
  gameworld::advanceCameraPaths();
  gMission.buildActiveSetActorList();
  gOverlay.update(gGame.dt);
  gGame.messageTime = std::max(0.0f, gGame.messageTime - gGame.dt);
  gGame.playTime += gGame.rawDt;
  gSound.update();
  updateEffects();
  updateRumble();

  if (getMenu() != EMenuId::kNone) return;  // a menu opened during the update: the cameras wait
  gameworld::updateCameras();
  if (gGame.clearFrames <= 0) gameworld::updateRoomStreaming();
}

// No game path gives a camera a vision mode yet, so the loops never start; the step keeps the
// loop's sound in step with the mode for when one does.
void updateVisionSound() {
  static uint32_t loopHandle = 0;
  static int32_t loopMode = 0;
  const int32_t mode = getViewMode();
  const char* name = (mode == 2 || mode == 3) ? "auraVision.wav"
                     : mode == 4              ? "slowMo.wav"
                     : mode == 6              ? "bloodrage-loop.wav"
                                              : nullptr;
  if (!name) {
    if (loopMode != 0) {
      gSound.stopSfx(loopHandle);
      gSound.playSfx(&gGame, "normal_activate.wav");
      loopMode = 0;
    }
    return;
  }
  if (loopMode != mode || !gSound.isPlaying(loopHandle)) {
    if (loopMode != mode && loopMode != 0) gSound.stopSfx(loopHandle);
    loopHandle = gSound.playSfx(&gGame, name);
    loopMode = mode;
  }
}
