// Dialog boxes built from templates, with the common controls, in the Win32 model: the dialog
// and every control is a window of the window layer, the dialog procedure gets the dialog
// messages, and the controls answer their messages. The widgets behind them belong to this
// folder alone.
#pragma once

#include <cstdint>

#include "platform/window/msgbox.h"
#include "platform/window/window.h"

namespace plat {

// ---- Templates: positions and sizes in dialog units.
enum class ControlKind { Label, DropDownList, GroupBox, AutoRadioButton, PushButton, DefaultPushButton,
                         CheckBox, TrackBar, ListBox, MultiSelectListBox, TabControl, Edit };
struct DialogControl {
  ControlKind kind;
  int id;  // -1: none
  const char* text;
  int x, y, width, height;
};
struct DialogTemplate {
  const char* caption;
  int fontSize;
  const char* fontName;
  int width, height;
  const DialogControl* controls;
  int controlCount;
};
// The program's dialog resources, by identifier; the template must outlive its use.
void registerDialogTemplate(int resourceId, const DialogTemplate* dialog);

// ---- Dialogs
constexpr uint32_t kWmInitDialog = 0x0110;
constexpr intptr_t kIdOk = 1, kIdCancel = 2;
constexpr int kBnClicked = 0;
constexpr int kDwlMsgResult = 0, kDwlUser = 8;
using DialogProc = intptr_t (*)(HWND dialog, uint32_t message, uintptr_t firstParam, intptr_t secondParam);

// Runs a modal dialog; its result is what endDialog was given, -1 when it could not be made.
// Headless (no display, or QUELMAR_HEADLESS=1) and without a driver the dialog is not shown: it
// gets kWmInitDialog and then confirms its state as if OK were pressed (cancels when OK is
// disabled or absent).
intptr_t dialogBox(int resourceId, HWND parent, DialogProc proc);
// A modeless dialog, shown; null when it could not be made.
HWND createDialog(int resourceId, HWND parent, DialogProc proc);
bool endDialog(HWND dialog, intptr_t result);
HWND getDlgItem(HWND dialog, int id);
intptr_t getDialogLong(HWND dialog, int index);
intptr_t setDialogLong(HWND dialog, int index, intptr_t value);
bool checkDlgButton(HWND dialog, int id, int state);
int isDlgButtonChecked(HWND dialog, int id);

// Tests and screenshots: a driver is called once a modal dialog is on screen (on whatever
// display Qt has, the offscreen one included), and runs it for real even headless.
using DialogDriver = void (*)(HWND dialog);
void setDialogDriver(DialogDriver driver);
// Writes the dialog's widgets as an image file (PNG); false when it cannot.
bool grabDialog(HWND dialog, const char* path);

// ---- Message boxes on Qt, where the window layer's own box cannot be shown (an X server
// without the fonts SDL's box needs). Waits for the player; false without showing anything when
// nobody could see the box (Qt cannot start, or draws offscreen with no driver to answer).
bool qtMessageBox(const char* caption, const char* text, MsgButtons buttons, MsgResult* pressed);
// Tests: called once a Qt box is on screen (the offscreen one included); the box takes the
// button it returns.
using MessageBoxDriver = MsgResult (*)(const char* caption, const char* text);
void setMessageBoxDriver(MessageBoxDriver driver);

// ---- Bitmaps (for button faces)
struct Bitmap;
Bitmap* createSolidBitmap(int width, int height, uint32_t colour);
void deleteBitmap(Bitmap* bitmap);
int bitmapsCreated();  // counts every bitmap ever made (tests)

// ---- The caret position of the thread (client coordinates of the control with the caret).
bool getCaretPos(int* x, int* y);
bool setCaretPos(int x, int y);

// ---- Control messages
enum : uint32_t {
  kCbAddString = 0x0143, kCbDeleteString = 0x0144, kCbGetCount = 0x0146, kCbGetCurSel = 0x0147,
  kCbGetLbText = 0x0148, kCbGetLbTextLen = 0x0149, kCbInsertString = 0x014A, kCbResetContent = 0x014B,
  kCbFindString = 0x014C, kCbSetCurSel = 0x014E, kCbGetItemData = 0x0150, kCbSetItemData = 0x0151,
  kCbFindStringExact = 0x0158,
  kBmGetCheck = 0x00F0, kBmSetCheck = 0x00F1, kBmClick = 0x00F5, kBmSetImage = 0x00F7,
  kTbmGetPos = 0x0400, kTbmGetRangeMin = 0x0401, kTbmGetRangeMax = 0x0402, kTbmSetPos = 0x0405,
  kTbmSetRange = 0x0406,
  kLbAddString = 0x0180, kLbInsertString = 0x0181, kLbDeleteString = 0x0182, kLbSelItemRangeEx = 0x0183,
  kLbResetContent = 0x0184, kLbSetSel = 0x0185, kLbSetCurSel = 0x0186, kLbGetSel = 0x0187,
  kLbGetCurSel = 0x0188, kLbGetText = 0x0189, kLbGetTextLen = 0x018A, kLbGetCount = 0x018B,
  kLbFindString = 0x018F, kLbGetSelCount = 0x0190, kLbGetSelItems = 0x0191, kLbGetItemData = 0x0199,
  kLbSetItemData = 0x019A, kLbSetCaretIndex = 0x019E, kLbGetCaretIndex = 0x019F, kLbFindStringExact = 0x01A2,
  kTcmGetItemCount = 0x1304, kTcmInsertItem = 0x1307, kTcmDeleteItem = 0x1308, kTcmGetCurSel = 0x130B,
  kTcmSetCurSel = 0x130C, kTcmAdjustRect = 0x1328,
  kEmGetSel = 0x00B0, kEmSetSel = 0x00B1, kEmGetLineCount = 0x00BA, kEmLineIndex = 0x00BB,
  kEmLineLength = 0x00C1, kEmGetLine = 0x00C4, kEmLimitText = 0x00C5, kEmCanUndo = 0x00C6, kEmUndo = 0x00C7,
  kEmLineFromChar = 0x00C9, kEmGetLimitText = 0x00D5, kEmPosFromChar = 0x00D6, kEmCharFromPos = 0x00D7,
};
constexpr intptr_t kCbErr = -1, kLbErr = -1;
constexpr uintptr_t kImageBitmap = 0;
// A tab as the tab control's insert message takes it (only the text is used).
struct TabItem {
  uint32_t mask;
  uint32_t state, stateMask;
  const char* text;
  int32_t textMax;
  int32_t image;
  intptr_t param;
};
constexpr uint32_t kTcifText = 1;
// A rectangle as the tab control's adjust message takes it.
struct Rect {
  int32_t left, top, right, bottom;
};

}  // namespace plat
