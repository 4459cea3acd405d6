// The cheat-code entry (menu 66): the phrase so far, the word under the cursor and the wheel of
// neighbouring words above and below it, over an underline.
#include <cstdio>
#include <cstdlib>

#include "core/menus/cheatwheel.h"
#include "core/menus/menu.h"
#include "core/menus/menuspecial.h"
#include "core/menus/menuspeciallocal.h"
#include "core/state/game.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"

// Shared view of the entry, reached through pointers to the word table, the chosen word indices
// and the cursor. The drawing only reads it, and with any of the three null it draws nothing but
// the underline.
SCheatEntryView gCheatEntryView;

namespace menudrawcheat {

constexpr uint32_t kUnderline = 0x00B4DCu;
constexpr uint32_t kPhrase = 0xFFDCCDB4u;
constexpr int kWheelReach = 6;
// Index 0 is not a word: the valid indices run from 1 to this one, which is the last element of
// the table.
constexpr int kLastWord = kCheatWheelWords - 1;
constexpr int kPhraseSize = 256;

const char* word(int index) {
  const SCheatEntryView& v = gCheatEntryView;
  // A null table, an index outside 1 to kLastWord and a null entry all give the empty string, so
  // the callers can print the result unchecked.
  return v.words && index >= 1 && index <= kLastWord && v.words[index] ? v.words[index] : "";
}

// The words of the positions before the cursor, joined without spaces.
void joinedPhrase(int cursor, char* out, size_t size) {
  out[0] = 0;
  size_t used = 0;
  for (int i = 0; i < cursor; i++) {
    const int n = snprintf(out + used, size - used, "%s", word(gCheatEntryView.entered[i]));
    // snprintf returns the length it wanted to write. A word that does not fit ends the phrase
    // there, cut but still terminated.
    if (n < 0 || used + size_t(n) >= size) break;
    used += size_t(n);
  }
}

// Joins the ends of the list into a ring: 0 becomes kLastWord and kLastWord + 1 becomes 1. It adds
// or takes away a single lap, which is enough for steps of kWheelReach from a valid index only
// while the list is longer than that reach.
int wrapWord(int c) {
  if (c < 1) return c + kLastWord;
  if (c > kLastWord) return c - kLastWord;
  return c;
}

}  // namespace menudrawcheat

void drawCheatWheel(SMenuDrawLayout* layout) {
  using namespace menudrawcheat;
  using namespace menuspecial;
  const SScreen sc = screen(layout);
  const float s = sc.s;
  const float left = float(gGameState.getSafeLeft()), width = float(gGameState.getSafeWidth());
  const int x0 = int(left + 20.0f * s);
  const float midY = sc.h * 0.5f;
  const uint32_t before = CMini3D::getColour();
  CMini3D::setColour(kUnderline);
  CMini3D::fillRect(int(left + 20.0f * s), int(midY + layout->lineStep), int(left + width - 20.0f * s),
                    int(midY + layout->lineStep + float(gDisplay.height / 480)));
  CMini3D::setColour(before);
  const SCheatEntryView& v = gCheatEntryView;
  if (!v.words || !v.entered || !v.cursor) return;
  const int cursor = *v.cursor < 0 ? 0 : *v.cursor;
  char phrase[kPhraseSize];
  joinedPhrase(cursor, phrase, sizeof phrase);
  sc.font->printAt(x0, int(midY), kPhrase, kShadow, phrase);
  int cx = x0 + int(sc.font->textWidth(phrase));
  if (cursor > 0) cx += 2;
  const int c = v.entered[cursor];
  sc.font->printAt(cx, int(midY), pulseMenuColour(0xFF813525u, 0xFFFFE2C8u), kShadow, word(c));
  for (int j = -kWheelReach; j <= kWheelReach; j++) {
    if (j == 0) continue;
    // Words fade with distance from the cursor: the nearest rows get 6/7, the sixth 1/7. Dividing
    // by one more than the reach keeps the outermost row visible.
    CMini3D::setAlpha(1.0f - float(std::abs(j)) / 7.0f);
    sc.font->printAt(cx, int(midY + float(j) * layout->lineStep), kWhite, kShadow, word(wrapWord(c + j)));
  }
  // The alpha is shared drawing state, so it goes back to opaque for whatever is drawn next.
  CMini3D::setAlpha(1.0f);
}
