// Reading credits.txt and showing its lines.
#include <cstdlib>
#include <cstring>

#include "core/menus/credits.h"
#include "core/state/dfont.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"

namespace creditsfile {

constexpr uint32_t kShadow = 0xFF000000u;

}  // namespace creditsfile

int32_t readCreditLines(CInStream* stream, char** lines) {
  int32_t count = 0;
  char line[kCreditLineSize];
  while (count < kMaxCreditLines) {
    const int length = readLine(stream, line, int(sizeof line));
    // Only a negative length ends the reading; an empty line has length 0 and is kept as a blank
    // row.
    if (length < 0) break;
    // One byte more than the length, for the closing zero that the memcpy takes along.
    char* copy = static_cast<char*>(malloc(size_t(length) + 1));
    if (!copy) FATAL("CGame::rollCredits - Out of memory");
    memcpy(copy, line, size_t(length) + 1);
    lines[count++] = copy;
    gCredits.held++;
  }
  return count;
}

int32_t loadCreditFile(char** lines) {
  CInStreamFile stream;
  // -1 tells a file that can't be opened from an empty one, which gives 0.
  if (!stream.open("data", "credits.txt", 0)) return -1;
  const int32_t count = readCreditLines(&stream, lines);
  stream.close();
  return count;
}

void freeCreditText(char** lines, int32_t count) {
  for (int32_t i = 0; i < count; i++) {
    // Only lines really held lower the count. As each pointer is nulled after its free, freeing
    // the same range twice does no harm and keeps the count right.
    if (lines[i]) gCredits.held--;
    free(lines[i]);
    lines[i] = nullptr;
  }
}

int32_t creditLinesHeld() { return gCredits.held; }

uint32_t creditLineColour(const char* line) {
  // The second character is read only after a slash, so an empty line is never read past its
  // closing zero.
  return line[0] == '/' && line[1] == 'b' ? kCreditHeadingColour : kCreditTextColour;
}

const char* creditLineText(const char* line) {
  if (line[0] != '/') return line;
  // "/bCAST" shows "CAST"; skipping two characters of a lone slash would start beyond the end of
  // the string.
  return line[1] ? line + 2 : line + 1;  // a lone slash shows nothing
}

int32_t printCreditLines(char* const* lines, int32_t count, int32_t y, int32_t h, int32_t x) {
  const int32_t width = gDisplay.width, height = gDisplay.height;
  for (int32_t i = 0; i < count; i++, y += h) {
    // A skipped line still moves y on through the loop header, so the result is y + count * h even
    // when nothing is drawn or the font is null. With a height of 480 and h of 16, lines from -16
    // to 495 are printed, which lets them slide in and out at the edges.
    if (y < -h || y > height + h - 1 || !gFonts.title) continue;
    const char* line = lines[i];
    if (x >= 0)
      gFonts.title->printAt(x, y, creditLineColour(line), creditsfile::kShadow, creditLineText(line));
    else
      gFonts.title->printCentredBetween(0, width, y, creditLineColour(line), creditsfile::kShadow,
                                        creditLineText(line));
  }
  return y;
}
