#include "tools/mkdemo/menupictures.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "tools/mkdemo/textures.h"

bool addDemoMenuPictures() {
  const auto edge = [](int x, int y) { return x < 2 || y < 2 || x > 13 || y > 13; };
  const auto frame = [edge](int x, int y) { return edge(x, y) ? 0xFFB0C8E0u : 0x80203040u; };
  // The box's own layer is a solid plate: menus lay one panel over part of another (a side
  // panel's title box reaches down into its list), and only an opaque plate keeps the edge of the
  // panel beneath from showing across the rows of the one drawn over it. Its colour is what a
  // half-clear plate showed over the menus' backdrop.
  const auto plate = [edge](int x, int y) { return edge(x, y) ? 0xFFB0C8E0u : 0xFF16222Fu; };
  if (!addDemoPatternTexture("menuFrameLo.tex", 16, plate)) return false;
  for (const char* name :
       {"menuFrameHi", "menuFrameBack", "hud_up_arrow", "credit_background",
        "menu_background_title_pc", "menu_overlay_ingame", "menu_overlay_title", "guitxt",
        "UIScreen", "menuBorderHi", "menuBorderLo", "menuBorderBack", "saveSlotFrame2", "backKeys", "backFrameSub",
        "GlowBlock2", "GlowBlockInv3", "GlowFluff1", "cloud2", "cloudInv2", "CircuitB1", "speed", "dustLight",
        "dustLightInv", "Level1Map", "xboxConf1", "xboxConf2", "cam1", "cam2", "area1-select", "area-locked",
        "QLTitleText", "eax_logo", "GlassHaze", "title2", "AREA-01", "AREA-02", "AREA-03",
        "AREA-04", "AREA-05", "AREA-06", "AREA-07", "AREA-08", "AREA-09", "AREA-10"})
    if (!addDemoPatternTexture((std::string(name) + ".tex").c_str(), 16, frame)) return false;
  // The menus' rule: a bar is as tall as its caps, twice their width, so the picture draws a thin
  // light line across its middle and leaves the rest black (the bar is added) for the text above
  // and below it.
  const auto rule = [](int, int y) {
    const int d = y < 8 ? 7 - y : y - 8;  // 0 on the two middle rows
    return d == 0 ? 0xFFB0C8E0u : d == 1 ? 0xFF405060u : 0xFF000000u;
  };
  if (!addDemoPatternTexture("flexBar.tex", 16, rule)) return false;
  // The ten help pictures: a frame with as many bars in it as the picture's number.
  for (int number = 1; number <= 10; number++) {
    char name[32];
    snprintf(name, sizeof name, "help_%02d.tex", number);
    const auto help = [number](int x, int y) {
      if (x < 4 || y < 4 || x > 59 || y > 59) return 0xFFB0C8E0u;
      const bool bar = y >= 24 && y < 40 && x >= 6 && (x - 6) / 5 < number && (x - 6) % 5 < 3;
      return bar ? 0xFFE0E040u : 0xFF203040u;
    };
    if (!addDemoPatternTexture(name, 64, help)) return false;
  }
  return true;
}
