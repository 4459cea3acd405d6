/*
 * Brings the program up, runs the front end and takes everything down again. gameMain links the
 * layers, reads the settings, asks showVideoOptions whether to go on, then sets up the window,
 * sound and package loaders before runGame hands control to the front end. shutdownGame serves
 * both the normal end and a refusal from showVideoOptions. The order matters: linkLayers comes
 * first, the sound devices are listed before the settings are read, and the model and texture
 * caches are emptied before the packages are dismounted.
 */
#include "core/startup/main.h"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <strings.h>

#include "core/fx/effects.h"
#include "core/fx/gore.h"
#include "core/game/eventlog.h"
#include "core/game/game.h"
#include "core/game/mission.h"
#include "core/game/vcr.h"
#include "core/hud/overlay.h"
#include "core/menus/frontend.h"
#include "core/menus/menustate.h"
#include "core/sound/sound.h"
#include "core/state/score.h"
#include "core/startup/edshell.h"
#include "core/startup/layerlinks.h"
#include "core/startup/podmain.h"
#include "core/state/dfont.h"
#include "core/world/portalset.h"
#include "directx/rendd3d.h"
#include "engine/base/dosio.h"
#include "engine/base/kvstream.h"
#include "engine/base/newmsg.h"
#include "engine/base/package.h"
#include "engine/base/scratch.h"
#include "engine/base/settings.h"
#include "engine/draw/mini3d.h"
#include "engine/math/random.h"
#include "engine/model/model.h"
#include "engine/render/renderapi.h"
#include "engine/render/texture.h"
#include "engine/softbody/softbody.h"
#include "platform/os/os.h"
#include "platform/window/msgbox.h"
#include "shape/edtools.h"
#include "wincore/snddevices.h"
#include "wincore/videoopts.h"
#include "wincore/wasyncio.h"
#include "wincore/window.h"
#include "wincore/winrun.h"
#include "wincore/winstick.h"

// ---------------------------------------------------------------------------------------------
// Start-up

void setDefaultUiColours() {
  static const uint32_t colours[kEdColourSlots] = {
      0xff323c64, 0xff3c4678, 0xff1e1e46, 0xffdcffdc, 0xff180f19, 0xffcdcdff, 0xffffff00, 0xffff7d00,
      0xff000080, 0xffcdcdff, 0xffff1919, 0xffffffff, 0xffffffff, 0xffffffff, 0xff00ff00, 0xff191996,
      0xff370080, 0xff2d2ddc, 0xff050519, 0xffffffff, 0xffffffff, 0xff808080, 0xff321c78, 0xff9605ff,
      0xffc0c0c0, 0xff000032, 0xff5c5cfc, 0xffaaa0ac, 0xff0a0000, 0xff0a0000, 0xffbeaac8, 0xff645050};
  // Copying starts at entry 1, so entry 0 keeps its value and gEdColours needs at least
  // kEdColourSlots + 1 entries.
  memcpy(&gEdColours[1], colours, sizeof colours);
}

// An empty value and "0" both mean no; any other text means yes, even "no" or "00".
bool softwareDrawingAsked() {
  const char* value = getenv(kSoftwareDrawingVariable);
  return value && *value && strcmp(value, "0") != 0;
}

// Only the first 8 characters count and case is ignored, so "/OPTIONS" and "/options:1" both
// match, but a further argument beside it makes the answer false.
bool isOptionsArgument(int argc, char** argv) {
  return argc == 2 && strncasecmp(argv[1], "/options", 8) == 0;
}

// The two figures are tested separately, so none, one or both warnings appear; figures left at 0
// give both. The limits are 60 and 100 times 1048576 bytes, and a figure is shown with one
// decimal: 52428800 bytes prints as 50.0.
void showMemoryWarnings(int64_t totalPhysical, int64_t availablePageFile) {
  char figure[32];
  if (totalPhysical < 62914560) {
    snprintf(figure, sizeof figure, "%.1f", totalPhysical * (1.0 / 1048576));
    std::string text = std::string(translateMessage("The system is reporting ")) + figure +
                       translateMessage("MB of system RAM.") + "\n" +
                       translateMessage("Quelmar requires at least 256MB of system RAM.") + "\n" +
                       translateMessage("If you think you have at least 256MB of system RAM") + "\n" +
                       translateMessage("then ignore this message.") + "\n" +
                       translateMessage("See README.TXT for more information.");
    // The text is passed as an argument and not as the format, so a percent sign in a translation
    // is printed as it stands.
    gEditorTools.warning("%s", text.c_str());
  }
  if (availablePageFile < 104857600) {
    snprintf(figure, sizeof figure, "%.1f", availablePageFile * (1.0 / 1048576));
    std::string text = std::string(translateMessage("The system is reporting ")) + figure +
                       translateMessage("MB of free swap disk space.") + "\n" +
                       translateMessage("Quelmar runs best with at least 200MB free.") + "\n" +
                       translateMessage("See README.TXT for more information.");
    gEditorTools.warning("%s", text.c_str());
  }
}

int gameMain(int argc, char** argv) {
  // Comes before the first FATAL below, so that a fatal error already has its caption and its
  // closing steps.
  linkLayers();
  initHud();
  // A missing stderr.txt passes this test, as there is nothing to change; if the call that changes
  // an existing one fails, the program stops here.
  if (FILE* f = fopen("stderr.txt", "r")) {
    fclose(f);
    if (!setFileReadOnly("stderr.txt", 0)) FATAL("Please copy Quelmar to your hard drive");
  }
  if (!freopen("stderr.txt", "w", stderr)) {
    // Standard error stays where it was; nothing else depends on the file.
  }
  installEdToolsShell();
  setupMenuState();
  initScratchMemory();
  clearHandleCache();
  // The settings name the sound device to use: the devices must be listed before they are read.
  registerSoundDevices();
  readSettings();
  gPod.init();
  initTimer();
  addGetFileInfoHook(podGetFileInfoHook);
  addGetFileInfoHook(queryDiskFileInfo);

  char messages[64];
  snprintf(messages, sizeof messages, "%s\\msglist.txt", languageCodeName(gApplication.language));
  loadMessageFile(messages);

  // The hardware back end where a GPU context can be had; otherwise drawing stays in software.
  registerRenderBackEnd();
  if (isOptionsArgument(argc, argv)) gShowVideoOptions = 1;
  setGameDisplayRecord(&gGame.gamePIXX, &gGame.gamePIXY, &gGame.gameBPP);
  if (!showVideoOptions()) {
    shutdownGame();
    exit(1);
  }
  // The dialog lists the cards either way; a run that asks for the software path draws there
  // (the world's glow waits for a renderer, whose render textures it needs).
  if (softwareDrawingAsked()) setRenderBackEnd(nullptr);

  createMainWindow();
  initTextureCache(1024);
  CMini3D::init();
  initReciprocalTable();
  initControls();
  setDefaultUiColours();
  initAsyncIO();
  initFonts();
  showMemoryWarnings(gProcessEntry.totalPhysicalMemory, gProcessEntry.availablePageFile);

  if (gFirstTimeFlag) {
    gGame.gamePIXX = 640;
    gGame.gamePIXY = 480;
    gGame.gameBPP = 32;
    gFirstTimeFlag = 0;
  }

  initSkeletonTrigTables();
  gSound.init();
  buildGameObjects();
  // The display driver's settings belong to the user; nothing here changes them.

  addPackageLoadHandler(fourCC("1tex"), packageHandlerTexture);
  addPackageLoadHandler(fourCC("_smf"), packageHandler__smf);
  addPackageLoadHandler(fourCC("_skl"), packageHandler__skl);
  addPackageLoadHandler(fourCC("_dfm"), packageHandler__dfm);
  addPackageLoadHandler(fourCC("_lip"), packageHandler__lip);
  addPackageLoadHandler(fourCC("smpl"), packageHandler_smpl);

  gGame.applyControlDevice();
  gGore.allocBuffers();

  runGame();
  shutdownGame();
  return 0;
}

void buildGameObjects() {
  gMission = COrvexMission();
  gScore.resetGame();
  gVcr.resetCache();
  resetEffects();
}

// The mission is reset while the renderer is still open, and shutdownGame resets it again, so
// resetAll has to be repeatable.
void runGame() {
  gDisplay.windowMode = 0;  // the game always starts full screen
  CMini3D::openRenderer();
  runFrontEnd();
  gMission.resetAll();
  CMini3D::closeRenderer();
}

// gameMain also calls this when showVideoOptions returns false, before the main window, texture
// cache, sound, fonts and gore buffers are set up, so each step here has to cope with something
// that was never started. The last steps undo the early ones of start-up: packages, then cached
// handles, then scratch memory.
void shutdownGame() {
  closeEventLog();
  writeSettings();
  gPortalSet.shutDown();
  gGore.freeBuffers();
  gVcr.freeCache();
  gMission.resetAll();
  gSound.shutdown();
  modelManager_reset();
  resetDeformableModelManager();
  resetSkeletonManager();
  resetLipSyncCache();
  resetJugFileCache();
  resetSoftBsimValuesCache();
  shutdownTimer();
  freeTextureCache();
  CMini3D::freeMemory();
  freeFonts();
  shutdownControls();
  gPod.dismountAll();
  closeAllCachedHandles();
  killScratchMemory();
}
