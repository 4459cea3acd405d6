// The storage status frames: the menu as it stands with a short text over it, drawn while a
// save is read or written so that the player sees the game is busy.
#include <cstring>

#include "core/menus/menu.h"
#include "core/menus/menusave.h"
#include "core/menus/menusound.h"
#include "core/state/dfont.h"
#include "core/state/game.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "wincore/winsave.h"

SMenuSave gMenuSave;

SConsoleSaveFileCrc::~SConsoleSaveFileCrc() { crcEnd(&crc); }

namespace menusavestatus {

constexpr int kStatusLines = 10;
constexpr int kStatusLineSize = 64;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kShadow = 0xFF000000u;

void drawStatusText(const char* text) {
  CFont* font = gFonts.title;
  if (!font || !text) return;
  const float scale = font->scale;
  char lines[kStatusLines][kStatusLineSize] = {};
  const int count = font->wrapTextLines(text, &lines[0][0], kStatusLines, kStatusLineSize, gGameState.getSafeWidth());
  const int lineHeight = font->lineHeight;
  const int middle = gDisplay.width / 2;
  int y = gDisplay.height / 7 - count * lineHeight / 2;
  for (int i = 0; i < count && i < kStatusLines; i++, y += lineHeight)
    font->printCentred(middle, y, kWhite, kShadow, lines[i]);
  font->flush();
  font->scale = scale;
}

}  // namespace menusavestatus

void showStorageStatus(const char* text) {
  CMini3D::beginScene();
  drawMenu();
  playFrameSlideSound(1.0f, 1);
  menusavestatus::drawStatusText(text);
  CMini3D::endScene();
  CMini3D::present();
  gGameState.updateFrameTime();
}

void showStorageStatusFor(const char* text, float seconds) {
  float shown = 0.0f;
  do {
    showStorageStatus(text);
    shown += gGameState.getFrameTime();
  } while (shown < seconds);
}
