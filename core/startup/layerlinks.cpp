#include "core/startup/layerlinks.h"

#include "core/actors/actorlinks.h"
#include "core/characters/characterlinks.h"
#include "core/fx/dfmbodypart.h"
#include "core/fx/fxlinks.h"
#include "core/game/game.h"
#include "core/game/script.h"
#include "core/game/gameloop.h"
#include "core/game/savegame.h"
#include "core/game/savegameflow.h"
#include "core/game/levelplay.h"
#include "core/game/messagetext.h"
#include "core/hud/loadbar.h"
#include "core/hud/hudmessages.h"
#include "core/hud/overlay.h"
#include "core/menus/credits.h"
#include "core/menus/menu.h"
#include "core/menus/menudraw.h"
#include "core/menus/menuupdate.h"
#include "core/sound/sound.h"
#include "core/sound/soundworld.h"
#include "core/startup/eventlinks.h"
#include "core/startup/pilotlinks.h"
#include "core/startup/settingsfile.h"
#include "core/startup/soundlinks.h"
#include "core/state/services.h"
#include "core/weapons/weaponlinks.h"
#include "core/world/setcollide.h"
#include "core/world/setmodeldraw.h"
#include "core/world/softbsimset.h"
#include "engine/base/fatal.h"
#include "engine/base/timer.h"
#include "engine/draw/mini3d.h"
#include "engine/sound/sndmain.h"
#include "shape/edtools.h"
#include "wincore/inputscript.h"
#include "wincore/keyboard.h"
#include "wincore/window.h"
#include "wincore/winrun.h"

namespace {

void shutDownSound() { gSound.shutdown(); }
void closeRenderer() { CMini3D::closeRenderer(); }
void showLoadProgress(const char* text) { updateLoadBar(&gLoadBar, text); }
void forgetDeletedActor(COrvexActor* actor) { gOverlay.forgetActor(actor); }
void flashHealthBar(COrvexActor* character, float amount) { gOverlay.flashHealthBar(character, amount); }
void releaseSpeaker(COrvexActor* character) {
  if (gScript) gScript->releaseActor(character);
}
void addPowerupMessage(int kind, const char* text, COrvexActor* source) {
  COverlay::addPowerupMessage(gHUDMessages, kind, text, source);
}
int32_t savedWeaponPowerLevel() { return gSaves.current.weaponLevel; }

}  // namespace

void linkLayers() {
  // A fatal error closes sound, the renderer and the timer, in that order, before its box.
  setFatalErrorCaption(gApplication.name);
  addFatalErrorStep(shutDownSound);
  addFatalErrorStep(closeRenderer);
  addFatalErrorStep(shutdownTimer);

  registerSettingsSections();
  gSoundPoller = pollSound;
  // The music follows the level, the hero's gun and the characters near him.
  linkSoundWorld();
  // The input layer's idle timers and key repeat run on real time; a rumble stretches with the
  // game's speed and goes to the controller of the first player.
  gGameInputLinks = {&gGame.rawDt, &gGame.timeFactorEffective, &gGame.activeController[0]};
  gBusyHooks = {CEditorTools::beginBusy, CEditorTools::endBusy, CEditorTools::getBusyCount};
  linkModelHooks();
  linkSoftBodySet();
  linkActorServices();
  linkEffectServices();
  linkDismemberHook();
  linkCharacterServices();
  linkPilotServices();
  linkWeaponServices();
  linkSetCollision();
  linkEventList();
  linkMenuServices();
  linkGameServices();
  gCoreServices.showLoadProgress = showLoadProgress;
  gCoreServices.actorDeleted = forgetDeletedActor;
  gCoreServices.flashHealthBar = flashHealthBar;
  gCoreServices.releaseSpeaker = releaseSpeaker;
  gCoreServices.addPowerupMessage = addPowerupMessage;
  gCoreServices.savedWeaponPowerLevel = savedWeaponPowerLevel;
  // The level map's hints and the credits' prompt show the controller's icons.
  gCoreServices.drawIconText = drawIconText;
  // A key script's "menu" line waits for the menu stack's open screen, by its number.
  setInputScriptMenuQuery([] { return int32_t(getMenu()); });
  setInputScriptLevelQuery(isGameLoopRunning);
  gHeadlessDefaultFrames = 240;
}
