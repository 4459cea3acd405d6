// What a HUD test changes of the game's state: kept when the test sets up, given back (with the
// HUD's messages cleared and the display forgotten) when it ends.
#pragma once

#include <cstdint>

#include "core/game/game.h"
#include "core/hud/hudmessages.h"
#include "core/hud/levelmap.h"
#include "core/hud/overlay.h"
#include "core/state/dfont.h"
#include "core/state/heroes.h"
#include "engine/draw/mini3d.h"

namespace hudtest {

class CKeptHudState {
 public:
  CKeptHudState() { overlay_ = gOverlay; }
  ~CKeptHudState() {
    gGame = game_;
    gHeroes = heroes_;
    gLevelMap = map_;
    gOverlay = overlay_;
    gFrameTicks = ticks_;
    gFonts.title = title_;
    gHUDMessages->clear();
    gDisplay = SDisplay{};
  }
  CKeptHudState(const CKeptHudState&) = delete;
  CKeptHudState& operator=(const CKeptHudState&) = delete;

 private:
  CGame game_ = gGame;
  SHeroTable heroes_ = gHeroes;
  CLevelMap map_ = gLevelMap;
  COverlay overlay_{COverlay::SUnbuilt{}};
  int32_t ticks_ = gFrameTicks;
  CFont* title_ = gFonts.title;
};

}  // namespace hudtest
