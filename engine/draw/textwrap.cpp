/*
 * Breaks text into lines that fit a pixel width, or cuts a text short with dots. wrapLine builds
 * one line and reports through consumed how much source it used; wrapTextLines and wrapText
 * advance by that amount from call to call, filling fixed-size rows or one buffer joined by '\n'.
 * wrapTextLinesSimple runs its own loop over a scratch line, and fitText adds up glyph widths
 * itself instead of calling textWidth.
 */
#include "engine/draw/textwrap.h"

#include <cstring>

namespace {

bool isWhite(int c) { return (c >= 9 && c <= 13) || c == ' '; }

// The terminator is not white space, so the scan stops at the end of the text.
int skipWhite(const char* text, int i, int flags) {
  while (isWhite(static_cast<unsigned char>(text[i])) && !((flags & kWrapStopAtNewline) && text[i] == '\n')) i++;
  return i;
}

}  // namespace

int CFont::wrapLine(const char* text, char* destination, int destinationSize, int maximumWidth, int flags,
                    int* consumed) {
  if (destinationSize < 1) {
    if (consumed) *consumed = 0;
    return kWrapFull;
  }
  int n = 0;
  if (flags & kWrapAppend)
    n = int(strnlen(destination, size_t(destinationSize - 1)));
  else
    destination[0] = 0;
  const char* source = text ? text : "";
  int i = 0;
  if (flags & kWrapSkipLeading) i = skipWhite(source, i, flags);
  // A break point pairs a destination length with a source position, because skipped and dropped
  // characters make the two differ.
  int breakN = n, breakI = i;
  int status;
  for (;;) {
    int c = static_cast<unsigned char>(source[i]);
    if (c == 0) {
      status = kWrapEnd;
      break;
    }
    i++;
    if (c == '\r') {
      breakN = n, breakI = i;
      continue;
    }
    if (c == '\n') {
      if (flags & kWrapStopAtNewline) {
        status = kWrapNewline;
        break;
      }
      breakN = n, breakI = i;
      continue;
    }
    // The character is stored before measuring so that textWidth sees the line with it; n advances
    // only if it fits.
    if (n < destinationSize - 1) {
      destination[n] = char(c);
      destination[n + 1] = 0;
      if (int(textWidth(destination)) <= maximumWidth) {
        n++;
        if (isWhite(c)) breakN = n, breakI = i;
        continue;
      }
      status = kWrapTooWide;
    } else {
      status = kWrapFull;
    }
    i--;  // the character that did not fit stays in the source
    // Return to the last break point unless the line may end right here. If the d of "ab cd" does
    // not fit, n and i both go back to 3, and the next call starts at "cd".
    if (!isWhite(c) && !(flags & kWrapBreakAnywhere) && !((flags & kWrapBreakLongWord) && breakN == 0)) {
      i = breakI;
      n = breakN;
    }
    break;
  }
  if (flags & kWrapTrimTrailing)
    while (n > 0 && isWhite(static_cast<unsigned char>(destination[n - 1]))) n--;
  // Cuts off a rejected character or backed-out word still lying in the buffer.
  destination[n] = 0;
  if (flags & kWrapSkipAfter) i = skipWhite(source, i, flags);
  if (consumed) *consumed = i;
  return status;
}

int CFont::wrapTextLines(const char* text, char* lines, int lineCount, int lineSize, int maximumWidth) {
  if (lineCount < 1 || lineSize < 1) return 0;
  memset(lines, 0, size_t(lineCount) * size_t(lineSize));
  if (!text) return 0;
  for (int k = 0; k < lineCount; k++) {
    char* line = lines + size_t(k) * size_t(lineSize);
    int consumed = 0;
    // 0x2F sets every wrapLine flag except kWrapBreakAnywhere and kWrapAppend.
    int status = wrapLine(text, line, lineSize, maximumWidth, 0x2F, &consumed);
    text += consumed;
    // An empty last row, as after a final '\n', is not counted.
    if (status == kWrapEnd) return line[0] ? k + 1 : k;
  }
  return lineCount;
}

int CFont::wrapText(const char* text, char* destination, int destinationSize, int maximumWidth) {
  if (destinationSize < 1) return 0;
  memset(destination, 0, size_t(destinationSize));
  if (!text) return 0;
  int lines = 0;
  int position = 0;
  // One byte stays for the final terminator.
  while (position < destinationSize - 1) {
    char* line = destination + position;
    int consumed = 0;
    // With destinationSize 10, the first line gets 9 bytes: at most 8 characters, then '\n' at
    // index 8 at the latest, while index 9 keeps its zero from memset.
    int status = wrapLine(text, line, destinationSize - 1 - position, maximumWidth, 0x2F, &consumed);
    text += consumed;
    int length = int(strlen(line));
    if (status == kWrapEnd) {
      if (length > 0) lines++;
      break;
    }
    lines++;
    if (status == kWrapFull) break;
    line[length] = '\n';
    position += length + 1;
  }
  return lines;
}

int CFont::wrapTextLinesSimple(const char* text, char* lines, int lineCount, int lineSize, int maximumWidth) {
  if (lineCount < 1 || lineSize < 1) return 0;
  memset(lines, 0, size_t(lineCount) * size_t(lineSize));
  if (!text) return 0;
  // Lines are measured through a scratch line of 1,024 bytes.
  char scratch[1024];
  // Both the scratch line and the row need a terminator: a lineSize of 64 allows 63 characters,
  // one of 4096 allows 1023.
  int limit = (lineSize < int(sizeof scratch) ? lineSize : int(sizeof scratch)) - 1;
  int count = 0;
  for (int k = 0; k < lineCount; k++) {
    while (*text && *text != '\n' && isWhite(static_cast<unsigned char>(*text))) text++;
    if (!*text) return count;
    count++;
    int n = 0, lastWhite = -1, end;
    for (;;) {
      char c = text[n];
      if (c == 0 || c == '\n') {
        end = n;
        break;
      }
      scratch[n] = 0;
      if (int(textWidth(scratch)) > maximumWidth || n >= limit) {
        end = lastWhite >= 0 ? lastWhite : n;
        break;
      }
      if (isWhite(static_cast<unsigned char>(c))) lastWhite = n;
      scratch[n++] = c;
    }
    int length = end;
    while (length > 0 && isWhite(static_cast<unsigned char>(text[length - 1]))) length--;
    char* line = lines + size_t(k) * size_t(lineSize);
    memcpy(line, text, size_t(length));
    line[length] = 0;
    text += end;
    if (*text == '\n') text++;
  }
  return count;
}

void CFont::fitText(const char* text, char* destination, int destinationSize, int maximumWidth) {
  if (!destination || destinationSize < 1) return;
  if (!text) {
    destination[0] = 0;
    return;
  }
  int room = destinationSize - 1;
  int n = 0;
  // Each character adds a gap and its width, so starting at minus one gap leaves gaps only between
  // characters.
  int w = -charGap;
  bool cut = false;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; p++) {
    // Reached only with a character still to place, so a text that exactly fills the room is not
    // cut.
    if (n >= room) {
      cut = true;
      break;
    }
    if (*p == '\n') {
      destination[n++] = '\n';
      w = 0;
      continue;
    }
    int cw = int(float(charGap) + float(glyphs[*p].width) * scale);
    w += cw;
    if (w < maximumWidth) {
      destination[n++] = char(*p);
    } else {
      w -= cw;
      cut = true;
      break;
    }
  }
  if (cut) {
    int dots = int((float(glyphs[int('.')].width) * scale + float(charGap)) * 3.0f);
    // Drop characters until the dots fit both width and buffer: with a room of 8, at most 5 stay.
    // Below a room of 3, all go and only as many dots as fit are written.
    while (n > 0 && (w + dots > maximumWidth || n + 3 > room)) {
      unsigned char removed = static_cast<unsigned char>(destination[--n]);
      w = int(float(w) - float(glyphs[removed].width) * scale) - charGap;
    }
    for (int k = 0; k < 3 && n < room; k++) destination[n++] = '.';
  }
  destination[n] = 0;
}
