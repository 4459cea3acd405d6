#include "tools/mkdemo/hudpictures.h"

#include <cstdint>

#include "tools/lib/boxpropwriter.h"
#include "tools/mkdemo/models.h"
#include "tools/mkdemo/textures.h"

namespace hudpictures {

// A light frame round a dim middle, so the additive cards show their edges.
uint32_t framed(int x, int y) {
  const bool edge = x < 2 || y < 2 || x > 13 || y > 13;
  return edge ? 0xFFB0C8E0u : 0xFF202830u;
}

// A disc of white on black: icons and the powerup mask and backing.
uint32_t disc(int x, int y) {
  const int dx = 2 * x - 15, dy = 2 * y - 15;
  return dx * dx + dy * dy < 15 * 15 ? 0xFFFFFFFFu : 0xFF000000u;
}

}  // namespace hudpictures

bool addDemoHudPictures() {
  for (const char* name : {"WpnHUD.tex", "HUDHealthFrames.tex", "HUDHealthBars.tex", "HUDStatic.tex", "grain.tex",
                           "hud__weapon_bar.tex", "HUD_Border.tex", "hud_weapon_levels_on.tex", "HUDWpnLvlOff.tex",
                           "bluespecgrad.tex"})
    if (!addDemoPatternTexture(name, 16, hudpictures::framed)) return false;
  for (const char* name : {"powerupAlpha.tex", "powerupMask.tex", "infinity.tex", "Msg_Icon_Train.tex",
                           "Msg_Icon_Exclaim.tex", "Msg_Icon_Map.tex", "machine_gun.tex", "shotgun.tex",
                           "flame_thrower.tex", "nail_gun.tex", "grenade_gun.tex", "mini_gun.tex", "zeus.tex",
                           "sonic_gun.tex"})
    if (!addDemoPatternTexture(name, 16, hudpictures::disc)) return false;
  return addDemoModel("HUDBALL.SMB", tools::makeBoxModel(0.5f, 0.5f, 0.5f, "WHITE.TIF")) &&
         addDemoModel("HUDBOX.SMB", tools::makeBoxModel(1.0f, 1.0f, 1.0f, "WHITE.TIF"));
}
