// The movies a level queues for after it, the next mission it names, and the game-over menu
// that the "video\gameover" entry stands for.
#include <cstdio>
#include <cstring>

#include "core/game/game.h"
#include "core/game/levelcalls.h"
#include "core/game/levelplay.h"
#include "core/game/quicksave.h"
#include "core/game/savegame.h"
#include "core/hud/overlay.h"
#include "core/menus/menu.h"
#include "engine/base/dosio.h"
#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "wincore/winrun.h"
#include "wincore/winvideo.h"

namespace levelplay {

void playMovie(const char* path) { playVideo(path, nullptr); }

int32_t gameOverMenuFrame() {
  CMini3D::beginScene();
  CMini3D::clear(2);
  drawMenu();
  CMini3D::endScene();
  CMini3D::present();
  gGame.updateFrameTime();
  if (gQuitRequested) return kMenuResultQuit;  // the window closed: no choice will come
  return updateMenu();
}

}  // namespace levelplay

void CGame::queueVideo(const char* name) {
  if (videoCount >= kMaxQueuedVideos) FATAL("CGame::queueVideo - too many");
  char file[kMaxPath];
  splitPath(name, nullptr, nullptr, file, nullptr);
  char* entry = videoQueue[videoCount];
  const int length = snprintf(entry, sizeof videoQueue[0], "video\\%s", file);
  if (length < 0 || size_t(length) >= sizeof videoQueue[0]) {
    entry[0] = 0;
    debugPrintf("GAME: **WARNING** video name too long '%s'\n", name);
    return;
  }
  debugPrintf("GAME: video queued '%s'\n", entry);
  videoCount++;
}

void CGame::setNextLevel(const char* name) {
  snprintf(gSaves.levelStart.mapName, sizeof gSaves.levelStart.mapName, "%s", name ? name : "");
}

void runGameOverMenu() {
  openMenu(EMenuId::kGameOver);
  gGame.resetFrameTimer();
  for (;;) {
    switch (gLevelCalls.gameOverMenuFrame()) {
      case kMenuResultLoadGame:
        // The menu loaded a game into the current record: the next level starts from it.
        saveGameCaptureSettings(&gSaves.current);
        gOverlay.startLevel();
        gLevelCalls.cacheTextures();
        gSaves.current.gameplayTime = gGame.playTime;
        gSaves.levelStart = gSaves.current;
        return;
      case kMenuResultLeave:
        return;
      case kMenuResultQuit:
        gSaves.levelStart.mapName[0] = 0;
        return;
      default:
        break;
    }
  }
}
