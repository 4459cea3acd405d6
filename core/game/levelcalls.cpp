/*
 * Fills the table of plain function pointers through which level play reaches the mission, the
 * game, the menus and the movies. Small wrappers forward to gMission and gGame, because a plain
 * function pointer cannot carry the object a member function needs. The constructor fills every
 * entry, so callers call through the table without null checks.
 */
#include "core/game/levelcalls.h"

#include "core/game/game.h"
#include "core/game/mission.h"
#include "core/menus/menu.h"
#include "engine/draw/mini3d.h"

namespace levelplay {

// Defined with the movies (levelplayvideo.cpp).
void playMovie(const char* path);
int32_t gameOverMenuFrame();

}  // namespace levelplay

namespace levelcalls {

void loadMission(const char* path, bool sameMission) { gMission.load(path, sameMission); }
void resetMission() { gMission.reset(); }
void freeMission() { gMission.freeMemory(); }
void resetCaches() { gMission.resetCaches(); }
bool gameLoop() { return gGame.gameLoop(); }
void cacheTextures() { gGame.cacheTextures(); }
void drawFrame() { gGame.drawFrame(); }
void present() { CMini3D::present(); }
// Gives the watcher entries a valid target, as playLoop calls levelStarted and levelEnded
// unconditionally.
void noStep() {}

}  // namespace levelcalls

SLevelCalls::SLevelCalls()
    : loadMission(levelcalls::loadMission),
      resetMission(levelcalls::resetMission),
      freeMission(levelcalls::freeMission),
      resetCaches(levelcalls::resetCaches),
      gameLoop(levelcalls::gameLoop),
      playMovie(levelplay::playMovie),
      gameOverMenuFrame(levelplay::gameOverMenuFrame),
      cacheTextures(levelcalls::cacheTextures),
      updateMenu(::updateMenu),
      drawFrame(levelcalls::drawFrame),
      present(levelcalls::present),
      levelStarted(levelcalls::noStep),
      levelFrame(levelcalls::noStep),
      levelEnded(levelcalls::noStep) {}

// Construction only stores function addresses, so it does not depend on gMission or gGame being
// constructed first.
SLevelCalls gLevelCalls;
