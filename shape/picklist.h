// The kit's modal chooser: a string list shown as a table (tab-separated columns) in as many
// side-by-side item columns as fit, with a scroll bar when they do not, optional OK and Cancel
// buttons, per-item enable flags and hot keys that follow their items, keyboard navigation,
// type-ahead search and double-click.
#pragma once

#include <cstdint>

#include "shape/edcontrols.h"
#include "shape/strlist.h"

// One 32-bit value per item, allocated on first use; items past its count have the default.
struct SPickItemValues {
  int32_t count = 0;
  int32_t* values = nullptr;
};

class CPickList : public CStrList {
 public:
  static constexpr int kMaxColumns = 16;

  int32_t columnWidths[kMaxColumns] = {};
  int32_t columnCount = 1;
  int32_t forcedColumns = -1;
  char okText[100] = {};
  char cancelText[100] = {};
  char typeAhead[100] = {};
  int32_t chosen = 0;
  int32_t rowHeight = 0, cellMargin = 8;
  int32_t current = 0, top = 0, visible = 0;
  int32_t rows = 1, columnSetWidth = 0, itemColumns = 1;
  SPickItemValues enabled;
  SPickItemValues hotKeys;
  CEdScrollBar scrollBar;
  int32_t scrollMode = 0;  // 0 none, 1 vertical by rows, 2 horizontal by item columns
  CEdButton okButton, cancelButton;
  int32_t focus = -1;  // -1 the list, 0 OK, 1 Cancel

  CPickList();
  ~CPickList() override;
  CPickList(const CPickList&) = delete;
  CPickList& operator=(const CPickList&) = delete;

  void remove(int first, int last) override;
  void sort(int first, int last) override;
  void insert(int index, const char* text) override;
  void swap(int a, int b) override;
  void clear() override;
  // One pass of keyboard input: -1 to cancel, else 0.
  virtual int processInput();

  void setOkButtonText(const char* text);
  void setCancelButtonText(const char* text);
  void setColumns(int n);
  void enableItem(int index, bool on);
  bool isItemEnabled(int index) const;
  void setItemHotKey(int index, int key);
  int getItemHotKey(int index) const;
  int run(const char* title, int start, int windowFlags);
  void begin(const char* title, int start, int windowFlags);

  // Parts of the loop, open for the dialogs built on the list.
  void clampAndScroll();
  // -2 while undecided, else the answer.
  int processPass();
  void draw();

 private:
  void layout(const char* title, int windowFlags);
  bool anyHotKey() const;
};
