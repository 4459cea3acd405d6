// Dialogs from templates, routed into the window classes, and typed wrappers on their controls.
#pragma once

#include <cstdint>

#include "platform/dialogs/dialogs.h"
#include "wincore/window.h"

// Declares a dialog window class and a family of thin wrappers for the controls inside a dialog.
// CDialog overrides the message and command handlers it inherits from CWindow, adds virtual hooks
// for start-up and OK, and can be opened modally or modelessly from a resource number. The
// wrappers share one piece of state, the handle in CDlgItem, which starts null, so attach has to
// come before calls that need the control. The tab control and the colour button also keep data of
// their own beside that handle.
class CDialog : public CWindow {
 public:
  ~CDialog() override;
  intptr_t windowProc(uint32_t message, uintptr_t firstParam, intptr_t secondParam) override;
  intptr_t onCommand(int notifyCode, int commandId, HWND control) override;
  virtual intptr_t onInitDialog();
  virtual intptr_t onOK();

  intptr_t doModal(int resourceId, HWND parent);
  bool createModeless(int resourceId, HWND parent);
  void endDialog(intptr_t result);
  // Static, so it receives the window as a handle and has no object of its own; the other three
  // parameters are those of windowProc.
  static intptr_t dialogProc(HWND window, uint32_t message, uintptr_t firstParam, intptr_t secondParam);
};

// The plain control handle; the base of every wrapper.
class CDlgItem {
 public:
  // A plain value that the defaulted destructor does not touch: destroying a wrapper leaves the
  // control alone, and a copied wrapper refers to the same control.
  HWND handle = nullptr;

  CDlgItem() = default;
  virtual ~CDlgItem() = default;
  void attach(HWND dialog, int id);
  // Sends a message to the control.
  intptr_t send(uint32_t message, uintptr_t firstParam, intptr_t secondParam);
};

class CDlgComboBox : public CDlgItem {
 public:
  int resetContent();
  int addString(const char* text);
  int insertString(const char* text, int index);
  int deleteString(int index);
  int setItemData(int index, intptr_t value);
  intptr_t getItemData(int index);
  int findString(const char* text, bool exact, int start);
  int getCount();
  int getCurSel();
  int setCurSel(int index);
  int changeCurSel(int index);
  int getText(int index, char* buffer, int size);
};

class CDlgButton : public CDlgItem {
 public:
  int click();
  int getCheck();
  int setCheck(int state);
};

class CDlgTrackBar : public CDlgItem {
 public:
  void getRange(int* minOut, int* maxOut);
  int setRange(int minimum, int maximum, bool redraw);
  int getPos();
  int setPos(int position, bool redraw);
};

class CDlgColourButton : public CDlgItem {
 public:
  // A raw pointer: copying the wrapper would copy the pointer and not the bitmap behind it.
  plat::Bitmap* bitmap = nullptr;
  uint32_t colour = 0;

  ~CDlgColourButton() override;
  void setColour(uint32_t value);
  void clearColour();

 private:
  void rebuildFace(uint32_t value);
};

class CDlgListBox : public CDlgItem {
 public:
  int resetContent();
  int addString(const char* text);
  int insertString(const char* text, int index);
  int deleteString(int index);
  int findString(const char* text, bool exact, int start);
  int getCount();
  int getText(int index, char* buffer, int size);
  int setItemData(int index, intptr_t value);
  intptr_t getItemData(int index);
  int setCaretIndex(int index);
  int getCaretIndex();
  int setCurSel(int index);
  int getCurSel();
  int setSel(int index, bool select);
  int selectRange(int first, int last, bool select);
  bool isSelected(int index);
  int getSelCount();
  int getSelItems(int32_t* buffer, int count);
};

class CDlgTabControl : public CDlgItem {
 public:
  // Fixes the length of pages, so valid slots run from 0 to 23.
  static constexpr int kMaxPages = 24;
  int32_t count = 0;
  // Plain pointers in a class that declares no destructor: destroying the wrapper does not delete
  // the page windows.
  CWindow* pages[kMaxPages] = {};

  int addPage(const char* text, CWindow* page);
  int insertPage(int index, const char* text, CWindow* page);
  bool deletePage(int index);
  int findPage(CWindow* page);
  bool removePage(CWindow* page);
  int getCurSel();
  int setCurSel(int index);
  void layoutPages();
  void getIdealSize(int32_t* widthOut, int32_t* heightOut);

 private:
  plat::Rect displayArea(int32_t* clientWidth, int32_t* clientHeight);
};

// Plain edit controls (the rich-edit forms of the position messages are not offered).
class CDlgEdit : public CDlgItem {
 public:
  void getSel(int* startOut, int* endOut);
  void setSel(int start, int end);
  void selectAll();
  void deselect();
  int getLimitText();
  void limitText(int count);
  bool canUndo();
  bool undo();
  bool posFromChar(int index, int* xOut, int* yOut);
  int charFromPos(int x, int y);
  int charAtCaret();
  void setCaretToChar(int index);
  int getLineCount();
  int getLine(int line, char* buffer, int size);
  int lineFromChar(int index);
  int lineIndex(int line);
  int lineLength();
};
