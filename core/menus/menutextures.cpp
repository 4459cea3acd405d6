/*
 * Keeps one texture reference per menu picture in a single static table and hands out pointers
 * into it by index. The table is filled with file names on the first lookup, so callers need no
 * set-up call. Loading and unloading go through that same lookup and differ in which indices they
 * pass.
 */
#include "core/menus/menutextures.h"

#include <cstdio>
#include <initializer_list>

#include "core/hud/overlay.h"
#include "core/menus/menustate.h"
#include "core/state/services.h"
#include "engine/render/texture.h"

namespace menutextures {

// In the order of EMenuTexture.
const char* const kNames[kMenuTextureCount] = {
    "menu_background_ingame.tif", "menu_background_title_pc.tif", "menu_overlay_ingame.tif",
    "menu_overlay_title.tif", "guitxt.tif", "UIScreen.tif", "menuBorderHi.tif", "menuBorderLo.tif",
    "menuBorderBack.tif", "menuFrameHi.tif", "menuFrameLo.tif", "menuFrameBack.tif",
    "saveSlotFrame2.tif", "backKeys.tif", "backFrameSub.tif", "GlowBlock2.tif", "GlowBlockInv3.tif",
    "GlowFluff1.tif", "cloud2.tif", "cloudInv2.tif", "CircuitB1.tif", "CircuitG2.tif", "speed.tif",
    "dustLight.tif", "dustLightInv.tif", "Level1Map.tif", "credit_background.tif", "xboxConf1.tif",
    "xboxConf2.tif", "cam1.tif", "cam2.tif", "area1-select.tif", "area-locked.tif", "QLTitleText.tif",
    "flexBar.tif", "AREA-LOCKED.tif", "WHITE.TIF", "eax_logo.tif", "hud_up_arrow.tif",
    "GlassHaze.tif", "title2.tif",
};

// The menus' pictures, named on first use; the menus' calls run on the main thread only.
struct SMenuTextures {
  STextureRef refs[kMenuTextureCount];
  bool named = false;
};
SMenuTextures gTextures;

// Clears each reference before naming it, so whatever a reference held besides its name and flags
// is lost, including an area picture's name set since.
void nameRefs() {
  for (int i = 0; i < kMenuTextureCount; i++) {
    gTextures.refs[i] = {};
    gTextures.refs[i].flags = 13;
    // The name array is sized by the enum's count, so a picture added to the enum without a name
    // here would still compile and pass a null string.
    snprintf(gTextures.refs[i].name, sizeof gTextures.refs[i].name, "%s", kNames[i]);
  }
  gTextures.named = true;
}

void load(int which) { setTexture(getMenuTexture(which), 0); }

}  // namespace menutextures

STextureRef* getMenuTexture(int which) {
  // Comes before the range check so that the white fallback has its name too.
  if (!menutextures::gTextures.named) menutextures::nameRefs();
  // An index of -1 or kMenuTextureCount gives the white picture, so the result is never null.
  if (which < 0 || which >= kMenuTextureCount) which = kMenuTexWhite;
  return &menutextures::gTextures.refs[which];
}

void resetMenuTextureNames() { menutextures::nameRefs(); }

void cacheMenuTextures() {
  for (int which : {kMenuTexUpArrow, kMenuTexFrameHi, kMenuTexFrameLo, kMenuTexFrameBack, kMenuTexFlexBar,
                    kMenuTexCreditBackground})
    menutextures::load(which);
  gCoreServices.cacheControllerIcons();
}

void freeMenuTextures() {
  unloadTexture(getMenuTexture(kMenuTexBackgroundInGame));
  unloadTexture(getMenuTexture(kMenuTexEaxLogo));
}

void cacheAllMenuTextures() {
  // Over a running level the title set is skipped and only the common pictures below are loaded.
  if (!gMenuState.menuInGame) {
    for (int which : {kMenuTexBackgroundTitle, kMenuTexOverlayTitle, kMenuTexOverlayInGame, kMenuTexBackgroundInGame,
                      kMenuTexTitle2, kMenuTexSaveSlotFrame, kMenuTexGlowBlock, kMenuTexGlowBlockInv,
                      kMenuTexGlowFluff, kMenuTexCloud, kMenuTexCloudInv, kMenuTexCircuitB, kMenuTexCircuitG,
                      kMenuTexPadConfig1, kMenuTexPadConfig2, kMenuTexCam1, kMenuTexCam2, kMenuTexAreaSelect,
                      kMenuTexAreaLocked, kMenuTexTitleText, kMenuTexAreaPicture})
      menutextures::load(which);
    gOverlay.cacheTextures();
  }
  cacheMenuTextures();
}
