#include "tools/mkdemo/menupictures.h"

#include <cstdint>

#include "tools/mkdemo/textures.h"

bool addDemoMenuPictures() {
  const auto frame = [](int x, int y) {
    const bool edge = x < 2 || y < 2 || x > 13 || y > 13;
    return edge ? 0xFFB0C8E0u : 0x80203040u;
  };
  for (const char* name : {"menuFrameHi.tex", "menuFrameLo.tex", "menuFrameBack.tex", "flexBar.tex",
                           "hud_up_arrow.tex", "credit_background.tex", "controller_icons.tex"})
    if (!addDemoPatternTexture(name, 16, frame)) return false;
  return true;
}
