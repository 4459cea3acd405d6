// The end of a level's loop: the first frame's memory summary, and the leave sequence that puts
// input, sound, cameras and the screen back the way the front end expects them.
#include "core/game/eventlog.h"
#include "core/game/game.h"
#include "core/game/gamecamera.h"
#include "core/game/gameloop.h"
#include "core/game/levelcalls.h"
#include "core/game/mission.h"
#include "core/game/vcrreplay.h"
#include "core/menus/credits.h"
#include "core/menus/menu.h"
#include "core/sound/sound.h"
#include "core/state/score.h"
#include "core/world/orvexset.h"
#include "core/world/portalset.h"
#include "engine/base/dosio.h"
#include "engine/base/kvstream.h"
#include "engine/draw/mini3d.h"
#include "engine/model/model.h"
#include "engine/model/skeleton.h"
#include "engine/sound/samplecache.h"
#include "engine/sound/sndmain.h"
#include "wincore/keyboard.h"
#include "wincore/vibration.h"

namespace gameleave {

// Takes a level down between two runs of blank frames, and writes the memory report to the debug
// stream. leaveGameLoop mirrors startGameLoopLevel: it ends the replay and event log begun there,
// gives the arrow keys back to the pad, and returns cameras, views and time factor to neutral
// values.
constexpr int kClearColour = 1;
constexpr int kBlankFrames = 3;

void presentBlankFrames(bool inScene) {
  for (int i = 0; i < kBlankFrames; i++) {
    if (inScene) CMini3D::beginScene();
    // The viewport is set to the whole display first, so the clear does not depend on the one the
    // last view left.
    CMini3D::setViewport(0.0f, 0.0f, float(gDisplay.width), float(gDisplay.height));
    CMini3D::clear(kClearColour);
    if (inScene) CMini3D::endScene();
    gLevelCalls.present();
  }
}

}  // namespace gameleave

// Each section is a heading, the owning system's own report to the same stream, and an empty line;
// a new section should keep that shape.
void writeMemorySummary() {
  COutStream* out = &gDebugStream;
  writeFormatted(out, "*** Memory usage summary ***\n\n");
  writeFormatted(out, "-- Skeletal models and animations --------\n");
  printSkeletonMemoryReport(out);
  writeFormatted(out, "\n");
  writeFormatted(out, "-- Models ----------------------\n");
  modelManager_printStats(out);
  writeFormatted(out, "\n");
  writeFormatted(out, "-- Set geometry --------------------------\n");
  gPortalSet.printRoomStats(out);
  writeFormatted(out, "\n");
  writeFormatted(out, "-- Actors --------------------------------\n");
  gMission.printMemoryReport(out);
  writeFormatted(out, "\n");
  writeFormatted(out, "-- Sound ---------------------------------\n");
  reportSampleCache(out);
  writeFormatted(out, "\n");
}

void leaveGameLoop() {
  endLevelReplay();
  endEventLog();
  freeCreditLines();
  gameleave::presentBlankFrames(false);
  gScore.stopLevelTimer();
  gSound.pauseGameSounds(true);
  gSound.stopMusic();
  // Dropped so that the debug pointer does not carry an actor of this level into the next.
  gGame.debugActor = nullptr;
  gLoop.diskAccessWarning = false;
  gWarnSyncDiskAccess = 0;
  gKeyboard->setExtendedKeys(0);
  setPadArrowKeys(1);
  gSound.stopGameSounds();
  stopRumble();
  // A null target detaches the cameras from the hero before the views are rebuilt.
  getGameViewCamera(0)->init(nullptr);
  getGameViewCamera(1)->init(nullptr);
  gGame.insetActive = 0;
  gGame.rebuildViews();
  gKeyboard->flushChars();
  gOrvexSet.endScene();
  gOrvexSet.resetFrameLists();
  gGame.setTimeFactor(1.0f, 0.0f);
  // Play pitches channel 0 by the time factor, held to 0.6..1.667, so leaving in slow motion would
  // otherwise keep sounds low.
  for (int channel = 0; channel < 4; channel++) setSfxChannelFreq(channel, 1.0f);
  openMenu(EMenuId::kNone);
  gameleave::presentBlankFrames(true);
}
