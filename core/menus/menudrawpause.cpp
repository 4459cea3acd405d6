// The pause screen's weapon list (menu 20): a framed panel of the eight weapon pictures, each
// owned weapon with its name and ammunition.
#include <cstdio>

#include "core/characters/mainchar.h"
#include "core/hud/chudpoly.h"
#include "core/hud/hudtextures.h"
#include "core/menus/menuspecial.h"
#include "core/menus/menuspeciallocal.h"
#include "core/menus/menustate.h"
#include "core/weapons/gun.h"
#include "engine/base/newmsg.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"

namespace menudrawpause {

// One index serves the names, the pictures and the hero's guns, so kWeaponNames has to stay in gun
// order.
constexpr int kWeapons = 8;
constexpr uint32_t kOwned = 0xFF508CC8u;
constexpr uint32_t kMissing = 0xFF787878u;
constexpr const char* kWeaponNames[kWeapons] = {"Machine Gun", "Shotgun", "Flamethrower",
                                                "Nail Gun",    "Grenade", "Mini Gun", "Rocket Launcher",
                                                "Sonic Cannon"};

// The hero must not be null. A weapon without a gun object counts as not owned, the same as a gun
// outside the arsenal.
bool owns(const CMainCharacter* hero, int weapon) {
  const CGun* gun = hero->getGun(weapon);
  return gun && gun->inArsenal;
}

}  // namespace menudrawpause

// Works in two ways: with a game running, each picture is tinted by ownership and owned weapons
// get text; otherwise all eight pictures appear in plain white without text.
void drawPauseWeapons(SMenuDrawLayout* layout) {
  using namespace menudrawpause;
  using namespace menuspecial;
  const SScreen sc = screen(layout);
  const float s = sc.s;
  const float panelW = 1.1f * 256.0f * s, panelH = 1.3f * 256.0f * s;
  const float cx = 0.65f * sc.w, cy = sc.h * 0.5f;
  SMenuFrame panel = frame(panelW, panelH, cx, cy);
  drawMenuFrame(&panel);
  drawMenuFrame(&panel);
  const bool inGame = gMenuState.menuInGame == 1;
  // The hero is looked up only in a game. Outside one it stays null, and each use below is behind
  // the inGame test.
  const CMainCharacter* hero = inGame ? mainHero() : nullptr;
  // Over a level without a hero the screen ends here; drawMenu has nothing after it.
  if (inGame && !hero) return;
  CHUDPoly picture;
  picture.align = kPolyAlignTopLeft;
  picture.width = 102.4f * s;
  picture.height = 51.2f * s;
  const float h = layout->h;
  for (int j = 0; j < kWeapons; j++) {
    picture.x = cx - 0.45f * panelW;
    // The rows step by 0.7 of a picture's height, so neighbours overlap. At s = 1 the step is
    // 35.84, and the eighth picture ends 152.32 below the centre, inside the panel's half height
    // of 166.4.
    picture.y = cy - 0.45f * panelH + float(j) * 0.7f * picture.height;
    // The gun pictures must be consecutive in EHUDTexture, starting at kHUDTexGun0 and in the same
    // order as the names.
    picture.texture = hudTexture(EHUDTexture(kHUDTexGun0 + j));
    picture.colour = kWhite;
    if (inGame) {
      const bool owned = owns(hero, j);
      picture.colour = owned ? kOwned : kMissing;
      if (owned) {
        char ammo[32];
        // Weapon 0 shows a fixed word and its ammunition count is not read.
        if (j == 0)
          snprintf(ammo, sizeof ammo, "%s", translateMessage("Infinite"));
        else
          snprintf(ammo, sizeof ammo, "x %d", hero->getAmmoCount(j));
        sc.font->scale = 0.45f * s;
        sc.font->printAt(int(picture.x + 1.2f * picture.width), int(picture.y + h), picture.colour, kShadow,
                         translateMessage(kWeaponNames[j]));
        sc.font->scale = 0.4f * s;
        // Only the ammunition text is dimmed. The alpha has to be back at 1 before the picture and
        // the next row are drawn.
        CMini3D::setAlpha(0.7f);
        sc.font->printAt(int(picture.x + 0.6f * picture.width), int(picture.y + 1.5f * h), kWhite, kShadow, ammo);
        CMini3D::setAlpha(1.0f);
      }
    }
    // The ammunition text starts at 0.6 of the picture's width, so the picture lands partly over
    // it. Being added, it brightens the text there instead of hiding it.
    picture.draw(kHUDBlendAdd);
  }
  sc.font->scale = 0.5f * s;
}
