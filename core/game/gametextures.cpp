// Everything a level draws is loaded before its first frame, so no frame waits on the disk: the
// set, projectiles, gore, HUD and map, the game's fonts, the script's icons, the limb sounds, the
// sky, the litter, the in-game menus and the heroes' ragdoll values.
#include "core/characters/character.h"
#include "core/fx/fire.h"
#include "core/fx/gore.h"
#include "core/fx/trash.h"
#include "core/game/game.h"
#include "core/game/gamesky.h"
#include "core/game/script.h"
#include "core/hud/levelmap.h"
#include "core/hud/overlay.h"
#include "core/menus/menu.h"
#include "core/menus/menutextures.h"
#include "core/sound/sound.h"
#include "core/state/dfont.h"
#include "core/world/orvexset.h"
#include "engine/base/fatal.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"

namespace gametextures {

void cacheFont(CFont* font) {
  if (font) font->cacheTexture();
}

// A hero's ragdoll values (its soft body set and every list in it) are otherwise read from disk
// in the middle of play, the first time the hero is hurt, grabbed or killed.
void cacheHeroSoftBodies() {
  for (int i = 0; i < gHeroes.count; i++) {
    CCharacter* hero = heroCharacter(i);
    if (hero && hero->hasModel()) hero->getSoftBodyValuesList(0);
  }
}

}  // namespace gametextures

void CGame::cacheTextures() {
  debugPrintf("CGame::cacheTextures {\n");
  gOrvexSet.cacheTextures();
  gFire.cacheTextures();
  CGore::cacheTextures();
  CMini3D::noTexture();
  gOverlay.cacheTextures();
  gLevelMap.cacheTextures();
  // The medium font is held as the game's medium and text fonts: both handles are cached.
  gametextures::cacheFont(gFonts.medium);
  gametextures::cacheFont(gFonts.text);
  gametextures::cacheFont(gFonts.debug);
  gametextures::cacheFont(gFonts.title);
  if (gScript) gScript->cache();
  gSound.preloadSamples("limb?.wav");
  for (STextureRef& sky : gSky.textures) setTexture(&sky, 0);
  cacheTrash();
  scatterTrash();
  cacheMenuTextures();
  cacheMenuTextures();
  // The map, pause and save screens draw over the level on the white picture.
  setTexture(getMenuTexture(kMenuTexWhite), 0);
  gametextures::cacheHeroSoftBodies();
  debugPrintf("} CGame::cacheTextures\n");
}
