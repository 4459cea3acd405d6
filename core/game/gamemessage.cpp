// The centred on-screen message: the game's font scaled to the screen, laid out with the script's
// controller-icon text, clear of the cinematic bars and the bottom margin, fading over its last
// second.
#include <algorithm>

#include "core/game/framedraw.h"
#include "core/game/game.h"
#include "core/game/messagetext.h"
#include "core/game/script.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"

namespace gamemessage {

constexpr uint32_t kMessageRgb = 250u << 16 | 230u << 8 | 210u;
constexpr int kMessageRuns = 16;

}  // namespace gamemessage

void drawGameMessage() {
  CGame& game = gGame;
  if (game.messageTime == 0.0f) return;
  const float alpha = std::min(game.messageTime, 1.0f);
  CMini3D::setAlpha(alpha);
  CFont* font = game.messageFont;
  if (!font) return;
  const int w = game.gamePIXX, h = game.gamePIXY;
  const float savedScale = font->scale;
  font->scale = float(w) * (1.0f / 640.0f) * 0.65f;

  const int bars = gScript ? gScript->getLetterboxHeight() : 0;
  const int lowest = h - std::max(bars, h * 8 / 100);
  STextStyle style;
  style.font = font;
  style.colour = uint32_t(alpha * 255.0f) << 24 | gamemessage::kMessageRgb;
  char error[kTextErrorSize] = {};
  const int runs =
      layoutMessageText(style, game.messageText, w * 84 / 100, gMessageText.runs, gamemessage::kMessageRuns, error);
  int lines = 1;
  for (int i = 0; i < runs; i++) lines = std::max(lines, gMessageText.runs[i].line + 1);
  const int lineHeight = font->charHeight('j');
  const int y = int(0.5f * float(h - lineHeight * (lines - 1)));
  if (runs < 0) {
    font->printCentred(w / 2, y, 0xFFFFFFFFu, 0xFF000000u, error);
  } else {
    placeTextRuns(gMessageText.runs, runs, 0, y, w, lowest, 0, -1);
    for (int i = 0; i < runs; i++) drawTextRun(gMessageText.runs[i]);
  }
  font->scale = savedScale;
}
