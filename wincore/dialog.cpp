/*
 * Binds C++ objects to platform dialogs and wraps the controls inside them. doModal and
 * createModeless leave the object in gPendingDialog; dialogProc takes it on the first message,
 * stores it in the window's user slot and from then on routes messages to its windowProc. The
 * control classes hold a handle found by attach and turn calls into messages, mostly returning the
 * control's own answer. The tab control also keeps an array of pages in step with its tabs and
 * uses it to place and show the selected page.
 */
#include "wincore/dialog.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The object whose dialog is being created; its procedure takes it on the first message.
CDialog* gPendingDialog = nullptr;

// The int16_t cast keeps the sign, so a low word of 0xFFFE reads as -2. Coordinates need this, as
// they can be negative.
int lowWord(intptr_t value) { return int16_t(value & 0xFFFF); }
int highWord(intptr_t value) { return int16_t((value >> 16) & 0xFFFF); }
// Each half goes through uint16_t so that a negative low word cannot spill into the high one: (-1,
// 2) packs to 0x0002FFFF.
intptr_t packWords(int low, int high) { return intptr_t(uint32_t(uint16_t(low)) | (uint32_t(uint16_t(high)) << 16)); }

}  // namespace

// ---- CDialog

CDialog::~CDialog() {
  if (handle) {
    HWND h = handle;
    // Cleared before the window is destroyed, so code that runs during the destruction already
    // finds no handle.
    handle = nullptr;
    plat::destroyWindow(h);
  }
}

// A nonzero return means the message was handled; dialogProc passes that on to the platform.
// Messages not dealt with here go to the base class.
intptr_t CDialog::windowProc(uint32_t message, uintptr_t first, intptr_t second) {
  if (message == plat::kWmClose) {
    endDialog(plat::kIdCancel);
    return 1;
  }
  if (message == plat::kWmInitDialog) return onInitDialog();
  return CWindow::windowProc(message, first, second);
}

intptr_t CDialog::onCommand(int notifyCode, int commandId, HWND control) {
  if (commandId == plat::kIdCancel) {
    // Cancel is turned into a close message instead of ending the dialog directly, so a derived
    // class that handles closing catches both ways out.
    sendMessage(plat::kWmClose, 0, 0);
    return 1;
  }
  if (commandId == plat::kIdOk) return onOK();
  return CWindow::onCommand(notifyCode, commandId, control);
}

// Nonzero makes dialogProc answer 1, which by the Win32 convention lets the system set the initial
// focus. An override that has set the focus itself returns 0.
intptr_t CDialog::onInitDialog() { return 1; }

intptr_t CDialog::onOK() {
  endDialog(plat::kIdOk);
  return 1;
}

intptr_t CDialog::doModal(int resourceId, HWND parent) {
  gPendingDialog = this;
  intptr_t result = plat::dialogBox(resourceId, parent, dialogProc);
  // If creation failed before any message came, the object would still be pending and the next
  // dialog would bind to it.
  gPendingDialog = nullptr;
  return result;
}

bool CDialog::createModeless(int resourceId, HWND parent) {
  // Lets go of any earlier window first, since the object holds one handle and dialogProc is about
  // to attach a new one.
  CWindow::destroy();
  gPendingDialog = this;
  if (!plat::createDialog(resourceId, parent, dialogProc)) {
    // On success dialogProc has already taken and cleared the pointer; after a failure it may
    // still be set and must not reach a later dialog.
    gPendingDialog = nullptr;
    return false;
  }
  return true;
}

void CDialog::endDialog(intptr_t result) { plat::endDialog(handle, result); }

intptr_t CDialog::dialogProc(HWND window, uint32_t message, uintptr_t first, intptr_t second) {
  auto* dialog = reinterpret_cast<CDialog*>(plat::getDialogLong(window, plat::kDwlUser));
  if (!dialog) {
    // A message for a window with no bound object and none pending is reported as not handled.
    if (!gPendingDialog) return 0;
    dialog = gPendingDialog;
    // Cleared before the message is handled, so a dialog opened by that handler does not take this
    // object as its own.
    gPendingDialog = nullptr;
    plat::setDialogLong(window, plat::kDwlUser, reinterpret_cast<intptr_t>(dialog));
    dialog->CWindow::attach(window);
  }
  // Reset for each message, so that a result left by an earlier one is not reported for this one.
  gMessageResult = 0;
  if (!dialog->windowProc(message, first, second)) return 0;
  // The return value only says that the message was handled; the actual result travels in this
  // window slot.
  plat::setDialogLong(window, plat::kDwlMsgResult, gMessageResult);
  return 1;
}

// ---- Controls

void CDlgItem::attach(HWND dialog, int id) { handle = plat::getDlgItem(dialog, id); }

intptr_t CDlgItem::send(uint32_t message, uintptr_t first, intptr_t second) {
  return plat::sendMessage(handle, message, first, second);
}

namespace {

// Reads an entry's text through a copy when it is longer than the buffer: at most size - 1
// characters, always terminated.
int readItemText(CDlgItem* item, uint32_t lengthMessage,
                 uint32_t textMessage, int index, char* buffer, int size) {
  if (!buffer || size < 1) return -1;
  buffer[0] = 0;
  intptr_t length = item->send(lengthMessage, uintptr_t(index), 0);
  // A negative length is the control's error code, for example for a bad index; the caller gets it
  // along with an empty buffer.
  if (length < 0) return int(length);
  // Strictly less leaves room for the terminator: with size 10, a length of 9 is read directly and
  // 10 goes through the copy.
  if (length < size) return int(item->send(textMessage, uintptr_t(index), reinterpret_cast<intptr_t>(buffer)));
  std::unique_ptr<char[]> copy(new char[size_t(length) + 1]());
  intptr_t result = item->send(textMessage, uintptr_t(index), reinterpret_cast<intptr_t>(copy.get()));
  memcpy(buffer, copy.get(), size_t(size - 1));
  buffer[size - 1] = 0;
  // This is the control's answer for the whole text, so it can be larger than the number of
  // characters left in buffer.
  return int(result);
}

}  // namespace

// CDlgComboBox
int CDlgComboBox::resetContent() { return int(send(plat::kCbResetContent, 0, 0)); }
int CDlgComboBox::addString(const char* text) { return int(send(plat::kCbAddString, 0, reinterpret_cast<intptr_t>(text))); }
int CDlgComboBox::insertString(const char* text, int index) {
  return int(send(plat::kCbInsertString, uintptr_t(index), reinterpret_cast<intptr_t>(text)));
}
int CDlgComboBox::deleteString(int index) { return int(send(plat::kCbDeleteString, uintptr_t(index), 0)); }
int CDlgComboBox::setItemData(int index, intptr_t value) { return int(send(plat::kCbSetItemData, uintptr_t(index), value)); }
intptr_t CDlgComboBox::getItemData(int index) { return send(plat::kCbGetItemData, uintptr_t(index), 0); }
// The exact search compares whole strings, the other one matches beginnings. By the Win32
// convention the search begins after start, so -1 begins at the first entry.
int CDlgComboBox::findString(const char* text, bool exact, int start) {
  return int(send(exact ? plat::kCbFindStringExact : plat::kCbFindString, uintptr_t(start), reinterpret_cast<intptr_t>(text)));
}
int CDlgComboBox::getCount() { return int(send(plat::kCbGetCount, 0, 0)); }
int CDlgComboBox::getCurSel() { return int(send(plat::kCbGetCurSel, 0, 0)); }
int CDlgComboBox::setCurSel(int index) { return int(send(plat::kCbSetCurSel, uintptr_t(index), 0)); }
// Sends no selection message when the entry is already current, and returns the index in that case
// too.
int CDlgComboBox::changeCurSel(int index) { return getCurSel() == index ? index : setCurSel(index); }
int CDlgComboBox::getText(int index, char* buffer, int size) {
  return readItemText(this, plat::kCbGetLbTextLen, plat::kCbGetLbText, index, buffer, size);
}

// CDlgButton
int CDlgButton::click() { return int(send(plat::kBmClick, 0, 0)); }
int CDlgButton::getCheck() { return int(send(plat::kBmGetCheck, 0, 0)); }
int CDlgButton::setCheck(int state) { return int(send(plat::kBmSetCheck, uintptr_t(state), 0)); }

// CDlgTrackBar
void CDlgTrackBar::getRange(int* minOut, int* maxOut) {
  if (minOut) *minOut = int(send(plat::kTbmGetRangeMin, 0, 0));
  if (maxOut) *maxOut = int(send(plat::kTbmGetRangeMax, 0, 0));
}
int CDlgTrackBar::setRange(int minimum, int maximum, bool redraw) {
  // Both limits travel as 16-bit halves of one parameter, so they must fit in 16 bits. setPos
  // passes its position whole.
  return int(send(plat::kTbmSetRange, redraw ? 1 : 0, packWords(minimum, maximum)));
}
int CDlgTrackBar::getPos() { return int(send(plat::kTbmGetPos, 0, 0)); }
int CDlgTrackBar::setPos(int position, bool redraw) { return int(send(plat::kTbmSetPos, redraw ? 1 : 0, position)); }

// CDlgColourButton
CDlgColourButton::~CDlgColourButton() {
  // The button copied the face; the bitmap is ours to free.
  plat::deleteBitmap(bitmap);
}

// Full alpha makes every set colour nonzero, which leaves 0 free to mean "no colour". Black, for
// instance, becomes 0xFF000000.
void CDlgColourButton::setColour(uint32_t value) { rebuildFace(value | 0xFF000000u); }
void CDlgColourButton::clearColour() { rebuildFace(0); }

void CDlgColourButton::rebuildFace(uint32_t value) {
  // The same colour again costs nothing: the existing bitmap stays.
  if (value == colour) return;
  plat::deleteBitmap(bitmap);
  // Nulled at once, because the early returns below would otherwise leave a freed bitmap for the
  // destructor to delete again.
  bitmap = nullptr;
  colour = value;
  if (!colour || !handle) return;
  int width = 0, height = 0;
  if (!plat::getWindowRect(handle, nullptr, nullptr, &width, &height)) return;
  // Leaves 6 pixels for the button's border and rounds the width down to a multiple of 4: 75 gives
  // 69, then 68. The lower limits keep the size positive on a tiny button.
  width = std::max(4, (width - 6) & ~3);
  height = std::max(1, height - 6);
  bitmap = plat::createSolidBitmap(width, height, colour);
  send(plat::kBmSetImage, plat::kImageBitmap, reinterpret_cast<intptr_t>(bitmap));
}

// CDlgListBox
int CDlgListBox::resetContent() { return int(send(plat::kLbResetContent, 0, 0)); }
int CDlgListBox::addString(const char* text) { return int(send(plat::kLbAddString, 0, reinterpret_cast<intptr_t>(text))); }
int CDlgListBox::insertString(const char* text, int index) {
  return int(send(plat::kLbInsertString, uintptr_t(index), reinterpret_cast<intptr_t>(text)));
}
int CDlgListBox::deleteString(int index) { return int(send(plat::kLbDeleteString, uintptr_t(index), 0)); }
int CDlgListBox::findString(const char* text, bool exact, int start) {
  return int(send(exact ? plat::kLbFindStringExact : plat::kLbFindString, uintptr_t(start), reinterpret_cast<intptr_t>(text)));
}
int CDlgListBox::getCount() { return int(send(plat::kLbGetCount, 0, 0)); }
int CDlgListBox::getText(int index, char* buffer, int size) {
  return readItemText(this, plat::kLbGetTextLen, plat::kLbGetText, index, buffer, size);
}
int CDlgListBox::setItemData(int index, intptr_t value) { return int(send(plat::kLbSetItemData, uintptr_t(index), value)); }
intptr_t CDlgListBox::getItemData(int index) { return send(plat::kLbGetItemData, uintptr_t(index), 0); }
int CDlgListBox::setCaretIndex(int index) { return int(send(plat::kLbSetCaretIndex, uintptr_t(index), 0)); }
int CDlgListBox::getCaretIndex() { return int(send(plat::kLbGetCaretIndex, 0, 0)); }
int CDlgListBox::setCurSel(int index) { return int(send(plat::kLbSetCurSel, uintptr_t(index), 0)); }
int CDlgListBox::getCurSel() { return int(send(plat::kLbGetCurSel, 0, 0)); }
// The parameters are the other way round from most list messages: the flag goes first and the
// index second.
int CDlgListBox::setSel(int index, bool select) { return int(send(plat::kLbSetSel, select ? 1 : 0, index)); }
// The order of the two ends tells the control what to do: for items 2 to 5, (2, 5) selects and (5,
// 2) deselects. A single item has no order, so it goes through setSel. Callers must pass first <=
// last, or the meaning is reversed.
int CDlgListBox::selectRange(int first, int last, bool select) {
  if (first == last) return setSel(first, select);
  return select ? int(send(plat::kLbSelItemRangeEx, uintptr_t(first), last))
                : int(send(plat::kLbSelItemRangeEx, uintptr_t(last), first));
}
// An error is negative and so counts as not selected.
bool CDlgListBox::isSelected(int index) { return send(plat::kLbGetSel, uintptr_t(index), 0) > 0; }
int CDlgListBox::getSelCount() { return int(send(plat::kLbGetSelCount, 0, 0)); }
// count is the room in buffer, in items; the result is the number of indices the control wrote.
int CDlgListBox::getSelItems(int32_t* buffer, int count) {
  return int(send(plat::kLbGetSelItems, uintptr_t(count), reinterpret_cast<intptr_t>(buffer)));
}

// CDlgTabControl
int CDlgTabControl::addPage(const char* text, CWindow* page) { return insertPage(count, text, page); }

// Adds the tab and records its page at the same index, without laying anything out. The page is
// placed and shown by the next layoutPages, for example through setCurSel.
int CDlgTabControl::insertPage(int index, const char* text, CWindow* page) {
  if (count >= kMaxPages) return -1;
  plat::TabItem item = {plat::kTcifText, 0, 0, text, 0, -1, 0};
  int at = int(send(plat::kTcmInsertItem, uintptr_t(index), reinterpret_cast<intptr_t>(&item)));
  // The control's answer, not the requested index, decides the slot. An answer outside 0 to count
  // is a failure and leaves the array as it was.
  if (at < 0 || at > count) return -1;
  // Moves from the top down so no pointer is overwritten before it is copied: with 3 pages and at
  // = 1, slot 2 goes to 3, then 1 to 2.
  for (int i = count; i > at; i--) pages[i] = pages[i - 1];
  pages[at] = page;
  count++;
  return at;
}

// Takes the page out of the array but leaves its window alone; layoutPages no longer reaches it,
// so hiding or destroying it is up to the caller.
bool CDlgTabControl::deletePage(int index) {
  if (index < 0 || index >= count) return false;
  bool deleted = send(plat::kTcmDeleteItem, uintptr_t(index), 0) != 0;
  for (int i = index; i < count - 1; i++) pages[i] = pages[i + 1];
  pages[--count] = nullptr;
  layoutPages();
  return deleted;
}

int CDlgTabControl::findPage(CWindow* page) {
  for (int i = 0; i < count; i++)
    if (pages[i] == page) return i;
  return -1;
}

bool CDlgTabControl::removePage(CWindow* page) {
  int index = findPage(page);
  return index >= 0 && deletePage(index);
}

int CDlgTabControl::getCurSel() { return int(send(plat::kTcmGetCurSel, 0, 0)); }

int CDlgTabControl::setCurSel(int index) {
  int previous = int(send(plat::kTcmSetCurSel, uintptr_t(index), 0));
  // Selecting by message sends no change notification under Win32, so the pages are switched here.
  // It must follow the selection, which layoutPages reads back from the control.
  layoutPages();
  return previous;
}

plat::Rect CDlgTabControl::displayArea(int32_t* clientWidth, int32_t* clientHeight) {
  int w = 0, h = 0;
  plat::getClientSize(handle, &w, &h);
  if (clientWidth) *clientWidth = w;
  if (clientHeight) *clientHeight = h;
  plat::Rect area = {0, 0, w, h};
  // With 0 as the first parameter the control shrinks the whole rectangle to the part left for
  // pages, in the tab control's own coordinates.
  send(plat::kTcmAdjustRect, 0, reinterpret_cast<intptr_t>(&area));
  return area;
}

void CDlgTabControl::layoutPages() {
  if (!handle) return;
  plat::Rect area = displayArea(nullptr, nullptr);
  // With no tab selected this is -1, which matches no index, so all the pages are hidden.
  const int selected = getCurSel();
  for (int i = 0; i < count; i++) {
    CWindow* page = pages[i];
    if (!page || !page->handle) continue;
    if (i != selected) {
      plat::showWindow(page->handle, plat::Show::Hide);
      continue;
    }
    // The display area in the coordinates of the page's parent.
    int tabX = 0, tabY = 0, parentX = 0, parentY = 0;
    plat::clientOrigin(handle, &tabX, &tabY);
    // Both origins are in screen coordinates, so their difference converts between the windows.
    // With the tab at (110, 220), the parent at (100, 200) and an area starting at (4, 24), the
    // page goes to (14, 44). Without a parent the origin stays 0 and the result is a screen
    // position.
    if (HWND parent = plat::getParent(page->handle)) plat::clientOrigin(parent, &parentX, &parentY);
    plat::setWindowPos(page->handle, area.left + tabX - parentX, area.top + tabY - parentY, area.right - area.left,
                       area.bottom - area.top, plat::kSwpNoZOrder | plat::kSwpNoActivate);
    // Shown without activation, so that switching pages does not pull the activation away from the
    // current window.
    plat::showWindow(page->handle, plat::Show::ShowNoActivate);
  }
}

void CDlgTabControl::getIdealSize(int32_t* widthOut, int32_t* heightOut) {
  int32_t widest = 0, tallest = 0;
  for (int i = 0; i < count; i++) {
    if (!pages[i]) continue;
    int32_t w = 0, h = 0;
    // Width and height start at 0, so a page that reports nothing does not affect the maximum.
    pages[i]->onGetMinMaxInfo(&w, &h);
    widest = std::max(widest, w);
    tallest = std::max(tallest, h);
  }
  int32_t clientWidth = 0, clientHeight = 0;
  plat::Rect area = displayArea(&clientWidth, &clientHeight);
  // Adds what the tabs and borders take up now. If the client area is 300 wide, the display area
  // 292 and the widest page 400, the ideal width is 408.
  if (widthOut) *widthOut = widest + clientWidth - (area.right - area.left);
  if (heightOut) *heightOut = tallest + clientHeight - (area.bottom - area.top);
}

// CDlgEdit
void CDlgEdit::getSel(int* startOut, int* endOut) {
  // The positions come back through 32-bit variables, because the message's packed return value
  // has only 16 bits for each.
  uint32_t start = 0, end = 0;
  send(plat::kEmGetSel, reinterpret_cast<uintptr_t>(&start), reinterpret_cast<intptr_t>(&end));
  if (startOut) *startOut = int(start);
  if (endOut) *endOut = int(end);
}
void CDlgEdit::setSel(int start, int end) { send(plat::kEmSetSel, uintptr_t(start), end); }
void CDlgEdit::selectAll() { send(plat::kEmSetSel, 0, -1); }
// A start of -1 removes the selection, whereas 0 to -1 in selectAll covers the whole text.
void CDlgEdit::deselect() { send(plat::kEmSetSel, uintptr_t(-1), -1); }
int CDlgEdit::getLimitText() { return int(send(plat::kEmGetLimitText, 0, 0)); }
void CDlgEdit::limitText(int count) { send(plat::kEmLimitText, uintptr_t(count), 0); }
bool CDlgEdit::canUndo() { return send(plat::kEmCanUndo, 0, 0) != 0; }
bool CDlgEdit::undo() { return send(plat::kEmUndo, 0, 0) != 0; }

bool CDlgEdit::posFromChar(int index, int* xOut, int* yOut) {
  intptr_t packed = send(plat::kEmPosFromChar, uintptr_t(index), 0);
  if (packed == -1) return false;
  // Read with their sign, since text scrolled out of view lies at negative coordinates.
  if (xOut) *xOut = lowWord(packed);
  if (yOut) *yOut = highWord(packed);
  return true;
}

// The low word is the character index and the high word the line. The mask undoes lowWord's sign
// extension: index 40000 would otherwise come out as -25536.
int CDlgEdit::charFromPos(int x, int y) { return lowWord(send(plat::kEmCharFromPos, 0, packWords(x, y))) & 0xFFFF; }

int CDlgEdit::charAtCaret() {
  int x = 0, y = 0;
  // The platform is asked for the caret without naming this control, so the answer only makes
  // sense while this edit owns the caret.
  if (!plat::getCaretPos(&x, &y)) return -1;
  return charFromPos(x, y);
}

void CDlgEdit::setCaretToChar(int index) {
  int x = 0, y = 0;
  // When the control gives no position for the index, the caret stays where it is.
  if (posFromChar(index, &x, &y)) plat::setCaretPos(x, y);
}

int CDlgEdit::getLineCount() { return int(send(plat::kEmGetLineCount, 0, 0)); }

int CDlgEdit::getLine(int line, char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  // The control reads the buffer's size from its first word, which needs room for it.
  char small[8];
  // A buffer under 4 bytes is replaced by the small one. For size 3 the control is told 8, and at
  // most 2 characters are then copied back.
  char* target = size < 4 ? small : buffer;
  // The size word has 16 bits, so a larger buffer is announced as 0xFFFF instead of wrapping to a
  // small number.
  const uint16_t room = uint16_t(std::min(size < 4 ? int(sizeof small) : size, 0xFFFF));
  memcpy(target, &room, sizeof room);
  int copied = int(send(plat::kEmGetLine, uintptr_t(line), reinterpret_cast<intptr_t>(target)));
  // The control adds no terminator, so one place is kept for it: 10 characters in a buffer of 10
  // are cut to 9. A negative answer becomes an empty line.
  copied = std::clamp(copied, 0, size - 1);
  if (target != buffer) memcpy(buffer, small, size_t(copied));
  buffer[copied] = 0;
  return copied;
}

int CDlgEdit::lineFromChar(int index) { return int(send(plat::kEmLineFromChar, uintptr_t(index), 0)); }
int CDlgEdit::lineIndex(int line) { return int(send(plat::kEmLineIndex, uintptr_t(line), 0)); }
// The message takes a character index, not a line number. It is 0 here, so the answer is the
// length of the line holding the first character.
int CDlgEdit::lineLength() { return int(send(plat::kEmLineLength, 0, 0)); }
