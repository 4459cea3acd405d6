/*
 * Edits one line of text in a fixed buffer and keeps the kit's own copy of the clipboard. The
 * selection is the span between caret and anchor, in either order, and is empty when they are
 * equal. Key handling moves the caret first and then cuts, copies, pastes or deletes, and these
 * all change the text through insertChar and deleteRange, which keep length and the terminator
 * right. Drawing measures the same text, or stars for a hidden field, to place the highlight and
 * the caret.
 */
#include "shape/inputstring.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/fatal.h"
#include "engine/draw/font.h"
#include "engine/draw/mini3d.h"
#include "platform/window/clipboard.h"
#include "shape/edtools.h"

namespace {

// The kit's copy of the clipboard text.
char* gClipboardCopy = nullptr;

bool storeCopy(const char* text) {
  size_t length = strlen(text);
  // The new block is filled before the old one is freed, so text may be the stored copy itself,
  // and a failed allocation leaves the old copy in place.
  auto* copy = static_cast<char*>(malloc(length + 1));
  if (!copy) return false;
  memcpy(copy, text, length + 1);
  free(gClipboardCopy);
  gClipboardCopy = copy;
  return true;
}

using K = CEditorTools;

}  // namespace

void freeEdClipboardCopy() {
  free(gClipboardCopy);
  gClipboardCopy = nullptr;
}

// When the platform gives no text, the last stored copy is returned. The pointer belongs to this
// module and lasts until the next store or freeEdClipboardCopy.
const char* CEditorTools::getClipboardText() {
  std::string text;
  if (plat::getClipboardText(&text)) storeCopy(text.c_str());
  return gClipboardCopy ? gClipboardCopy : "";
}

int CEditorTools::setClipboardText(const char* text) {
  if (!text) text = "";
  plat::setClipboardText(text);
  if (!storeCopy(text)) return 0;
  // Returns the size with the terminator, so even empty text gives 1 and 0 is left to mean that
  // the copy failed.
  return int(strlen(text)) + 1;
}

void CInputString::init(const char* initial, int maximum, int hide) {
  limit = maximum >= 300 ? 299 : maximum;
  if (limit < 1) limit = 1;
  memset(text, 0, sizeof text);
  // At most limit - 1 characters fit with the terminator.
  if (initial) {
    size_t n = strlen(initial);
    if (n > size_t(limit - 1)) n = size_t(limit - 1);
    memcpy(text, initial, n);
  }
  length = int32_t(strlen(text));
  caret = length;
  // With the caret at the end and the anchor at 0, the whole initial text starts out selected.
  anchor = 0;
  hidden = hide;
}

int CInputString::collapseSelection() {
  anchor = caret;
  return caret;
}

void CInputString::insertChar(int c, int advance) {
  if (caret < limit - 1) {
    // In a full buffer the length stays and the last character drops off: with limit 4, abc and
    // the caret at 1, inserting X gives aXb. The selection is not replaced here, so callers delete
    // it first.
    if (length < limit - 1) length++;
    memmove(text + caret + 1, text + caret, size_t(length - caret - 1));
    text[caret] = char(c);
    if (advance) caret++;
  }
  text[length] = '\0';
}

void CInputString::deleteRange(int from, int to) {
  if (from < 0) from = 0;
  if (to > length) to = length;
  if (from >= to) return;
  // The extra byte carries the terminator along: deleting 2 to 4 from abcdef moves three bytes and
  // leaves abef. An empty or reversed range has already returned.
  memmove(text + from, text + to, size_t(length - to + 1));
  length -= to - from;
  if (caret > length) caret = length;
  if (anchor > length) anchor = length;
}

void CInputString::deleteSelection() {
  int start = selectionStart(), end = selectionEnd();
  deleteRange(start, end);
  caret = anchor = start;
}

int CInputString::backspace() {
  if (caret > 0) {
    // deleteRange already pulls a caret at the end back to the new length.
    int at = caret - 1;
    deleteRange(at, caret);
    caret = at;
  }
  anchor = caret;
  return caret;
}

void CInputString::copySelection() {
  // Hidden text never leaves the field.
  if (hidden) return;
  int start = selectionStart(), end = selectionEnd();
  // An empty selection leaves the clipboard as it was.
  if (start >= end) return;
  char part[300];
  memcpy(part, text + start, size_t(end - start));
  part[end - start] = '\0';
  K::setClipboardText(part);
}

void CInputString::paste() {
  const char* clip = K::getClipboardText();
  for (const char* p = clip; *p; p++) {
    int c = uint8_t(*p);
    if (c == '\t') c = ' ';
    // Line breaks, other control codes and bytes beyond plain ASCII are dropped, so a clipboard of
    // several lines joins into one.
    if (c < 0x20 || c > 0x7E) continue;
    insertChar(c, 1);
  }
  anchor = caret;
}

// Caret moves come before the modifier checks. With Shift or Ctrl down the anchor stays behind and
// the move stretches the selection; without them the anchor follows the caret.
void CInputString::processKeys() {
  bool moved = false;
  if (K::isNavKeyPressed(kEdKeyLeft)) {
    if (caret > 0) caret--;
    moved = true;
  }
  if (K::isNavKeyPressed(kEdKeyRight)) {
    if (caret < length) caret++;
    moved = true;
  }
  if (K::isNavKeyPressed(kEdKeyHome)) {
    caret = 0;
    moved = true;
  }
  if (K::isNavKeyPressed(kEdKeyEnd)) {
    caret = length;
    moved = true;
  }
  // Cutting from a hidden field would lose the text without copying it: it does nothing.
  auto cut = [this] {
    if (hidden) return;
    copySelection();
    deleteSelection();
  };
  if (K::isCtrlDown()) {
    if (K::wasKeyPressed(kEdKeyX)) cut();
    if (K::isNavKeyPressed(kEdKeyInsert)) copySelection();
    if (K::wasKeyPressed(kEdKeyC)) copySelection();
    if (K::wasKeyPressed(kEdKeyV)) {
      deleteSelection();
      paste();
    }
    if (K::isNavKeyPressed(kEdKeyDelete)) deleteSelection();
    // Drops characters typed along with Ctrl, so that a shortcut is not also taken as text.
    K::flushTypedChars();
  } else if (K::isShiftDown()) {
    if (K::isNavKeyPressed(kEdKeyInsert)) {
      deleteSelection();
      paste();
    }
    if (K::isNavKeyPressed(kEdKeyDelete)) cut();
  } else {
    if (moved) anchor = caret;
    if (K::isNavKeyPressed(kEdKeyDelete)) {
      if (caret == anchor)
        deleteRange(caret, caret + 1);
      else
        deleteSelection();
    }
  }
}

int CInputString::calcX(int index) {
  if (index < 0) return 0;
  if (index > length) index = length;
  char part[1024];
  // Hidden text is measured as stars because draw prints stars; measuring the real letters would
  // put the caret in the wrong place and hint at them.
  if (hidden) {
    if (index > 1023) FATAL("CInputString::calcX - string too big for hidden text!");
    memset(part, '*', size_t(index));
  } else {
    memcpy(part, text, size_t(index));
  }
  part[index] = '\0';
  return int(gEdFont->textWidth(part));
}

void CInputString::draw(int x, int y) {
  int l = K::letterHeight();
  if (caret != anchor) {
    int a = calcX(caret), b = calcX(anchor);
    setEdColour(9);
    // The highlight is filled before the text is printed, or it would cover the letters.
    CMini3D::fillRect(x + (a < b ? a : b), y, x + (a < b ? b : a), y + l);
  }
  CMini3D::setAlpha(1.0f);
  if (hidden) {
    char stars[1024];
    if (length > 1023) FATAL("CInputString::draw - string too big for hidden text!");
    memset(stars, '*', size_t(length));
    stars[length] = '\0';
    gEdFont->print(stars, x, y, gEdColours[10], 0);
  } else {
    gEdFont->print(text, x, y, gEdColours[10], 0);
  }
  // One bit of the clock makes the caret blink: it shows for 262144 ticks and is gone for the next
  // 262144.
  if (K::now() & (1u << 18)) {
    setEdColour(11);
    int cx = x + calcX(caret);
    CMini3D::drawVLine(cx, y, y + l);
  }
}
