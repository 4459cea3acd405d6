// The common controls on Qt widgets: each answers the messages of its Win32 counterpart.
// Texts are the program's single-byte texts, one byte a character.
#include <QtGui/QPixmap>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QTabBar>

#include <algorithm>
#include <cstring>

#include "platform/dialogs/dialogstate.h"

namespace plat {

// A bitmap holds no pixels, only a size and one colour; buttonMessage paints them into a pixmap
// when the bitmap is set on a button.
struct Bitmap {
  int width, height;
  uint32_t colour;
};

namespace {

// Counts successful createSolidBitmap calls over the whole process; deleteBitmap does not lower
// it.
int gBitmapsCreated = 0;
// One caret position serves the whole process. Until the first setCaretPos, getCaretPos answers
// false.
bool gCaretSet = false;
int gCaretX = 0, gCaretY = 0;

// Radio buttons that follow each other form one group, as Win32's group style would mark them.
QButtonGroup* gRadioGroup = nullptr;
// The dialog gRadioGroup was made for; a radio button in a different dialog starts a new group.
QDialog* gRadioDialog = nullptr;

// Latin-1 turns each byte into the character of the same number, so no byte sequence can fail to
// decode. Null gives an empty text.
QString fromText(const char* text) { return QString::fromLatin1(text ? text : ""); }

// Returns the length without the terminator but copies the terminator too, so the buffer needs one
// byte more than the matching text length message answers. With a null buffer only the length is
// computed.
intptr_t copyOut(const QString& text, char* buffer) {
  QByteArray bytes = text.toLatin1();
  if (buffer) memcpy(buffer, bytes.constData(), size_t(bytes.size()) + 1);
  return bytes.size();
}

// The casts through unsigned 16-bit values keep a negative low half from spilling into the high
// one: pack(3, 7) is 0x00070003 and pack(-1, 0) is 0xFFFF.
intptr_t pack(int low, int high) { return intptr_t(uint32_t(uint16_t(low)) | (uint32_t(uint16_t(high)) << 16)); }

// Win32's string search: a case-insensitive prefix (or whole text) match, starting after
// `start` and going round once.
template <typename TextAt>
intptr_t findText(int count, intptr_t start, const char* wanted, bool exact, TextAt textAt) {
  const QString key = fromText(wanted);
  // A start of -1 or past the end begins at entry 0. With 5 entries and start 3 the visits run 4,
  // 0, 1, 2, 3, so the start entry itself is tried last and is still found when it is the sole
  // match.
  int first = (start < 0 || start >= count) ? 0 : int(start) + 1;
  for (int i = 0; i < count; i++) {
    int index = (first + i) % std::max(count, 1);
    QString text = textAt(index);
    bool match = exact ? text.compare(key, Qt::CaseInsensitive) == 0 : text.startsWith(key, Qt::CaseInsensitive);
    if (match) return index;
  }
  return -1;
}

// `count` is taken before the message acts, so the cases that change the list ask the box again
// for their answer. A message without a case answers 0.
intptr_t comboMessage(QComboBox* box, uint32_t message, uintptr_t first, intptr_t second) {
  const int count = box->count();
  const int index = int(intptr_t(first));
  auto text = reinterpret_cast<const char*>(second);
  switch (message) {
    case kCbAddString:
      box->addItem(fromText(text));
      return box->count() - 1;
    case kCbInsertString: {
      // An index of -1 or beyond the end appends: with 3 entries, both -1 and 5 insert at 3.
      int at = (index < 0 || index > count) ? count : index;
      box->insertItem(at, fromText(text));
      return at;
    }
    case kCbDeleteString:
      if (index < 0 || index >= count) return kCbErr;
      box->removeItem(index);
      return box->count();
    case kCbResetContent:
      box->clear();
      return 0;
    case kCbGetCount:
      return count;
    case kCbGetCurSel:
      return box->currentIndex();
    case kCbSetCurSel:
      // An invalid index, -1 included, clears the choice and answers kCbErr. Setting the index
      // from code does not emit `activated`, so the dialog gets no notification for it.
      box->setCurrentIndex(index >= 0 && index < count ? index : -1);
      return index >= 0 && index < count ? index : kCbErr;
    case kCbGetLbTextLen:
      return index >= 0 && index < count ? box->itemText(index).toLatin1().size() : kCbErr;
    case kCbGetLbText:
      return index >= 0 && index < count ? copyOut(box->itemText(index), reinterpret_cast<char*>(second)) : kCbErr;
    case kCbSetItemData:
      if (index < 0 || index >= count) return kCbErr;
      // The value is stored as 64 bits so that a pointer fits. An entry that never had data set
      // reads back as 0.
      box->setItemData(index, qlonglong(second));
      return 0;
    case kCbGetItemData:
      return index >= 0 && index < count ? intptr_t(box->itemData(index).toLongLong()) : kCbErr;
    case kCbFindString:
    case kCbFindStringExact:
      return findText(count, index, text, message == kCbFindStringExact, [box](int i) { return box->itemText(i); });
  }
  return 0;
}

intptr_t listMessage(QListWidget* list, uint32_t message, uintptr_t first, intptr_t second) {
  const int count = list->count();
  const int index = int(intptr_t(first));
  auto text = reinterpret_cast<const char*>(second);
  auto valid = [count](int i) { return i >= 0 && i < count; };
  // Several messages make sense for just one of the two list kinds; this flag, read from the mode
  // createControlWidget set, makes them answer kLbErr on the other.
  const bool multiple = list->selectionMode() != QAbstractItemView::SingleSelection;
  switch (message) {
    case kLbAddString:
      list->addItem(fromText(text));
      return list->count() - 1;
    case kLbInsertString: {
      int at = (index < 0 || index > count) ? count : index;
      list->insertItem(at, fromText(text));
      return at;
    }
    case kLbDeleteString:
      if (!valid(index)) return kLbErr;
      // takeItem detaches the item and passes its ownership to the caller, so without the delete
      // it would leak.
      delete list->takeItem(index);
      return list->count();
    case kLbResetContent:
      list->clear();
      return 0;
    case kLbGetCount:
      return count;
    case kLbGetTextLen:
      return valid(index) ? list->item(index)->text().toLatin1().size() : kLbErr;
    case kLbGetText:
      return valid(index) ? copyOut(list->item(index)->text(), reinterpret_cast<char*>(second)) : kLbErr;
    case kLbSetItemData:
      if (!valid(index)) return kLbErr;
      list->item(index)->setData(Qt::UserRole, qlonglong(second));
      return 0;
    case kLbGetItemData:
      return valid(index) ? intptr_t(list->item(index)->data(Qt::UserRole).toLongLong()) : kLbErr;
    case kLbFindString:
    case kLbFindStringExact:
      return findText(count, index, text, message == kLbFindStringExact,
                      [list](int i) { return list->item(i)->text(); });
    case kLbSetCurSel:
      if (multiple) return kLbErr;
      if (!valid(index)) {
        // Selection and current row are separate in Qt, so both are cleared. The answer is kLbErr
        // even when -1 was passed on purpose to clear.
        list->clearSelection();
        list->setCurrentRow(-1);
        return kLbErr;
      }
      list->setCurrentRow(index);
      return index;
    case kLbGetCurSel:
      // A multiple selection list answers its current row, selected or not. A single selection
      // list goes by the selected item, because a row can be current without being selected.
      if (multiple) return list->currentRow();
      return list->selectedItems().isEmpty() ? kLbErr : list->row(list->selectedItems().front());
    case kLbSetSel: {  // first: select or not; second: the index, -1 all
      if (!multiple) return kLbErr;
      const int at = int(second);
      if (at == -1) {
        for (int i = 0; i < count; i++) list->item(i)->setSelected(first != 0);
        return 0;
      }
      if (!valid(at)) return kLbErr;
      list->item(at)->setSelected(first != 0);
      return 0;
    }
    case kLbSelItemRangeEx: {  // first to last selects; last below first deselects that range
      if (!multiple) return kLbErr;
      // The order of the ends carries the meaning: 2 and 5 select rows 2 to 5, 5 and 2 deselect
      // the same rows, and equal ends select one row. Rows outside the list are skipped.
      const int from = int(first), to = int(second);
      const bool select = from <= to;
      for (int i = std::min(from, to); i <= std::max(from, to); i++)
        if (valid(i)) list->item(i)->setSelected(select);
      return 0;
    }
    case kLbGetSel:
      return valid(index) ? (list->item(index)->isSelected() ? 1 : 0) : kLbErr;
    case kLbGetSelCount:
      return multiple ? list->selectedItems().size() : kLbErr;
    case kLbGetSelItems: {
      if (!multiple) return kLbErr;
      auto* out = reinterpret_cast<int32_t*>(second);
      int written = 0;
      // Here `index` is the room in the caller's array, counted in 32-bit entries. With rows 1, 4
      // and 6 selected and room for 2, it writes 1 and 4 and answers 2.
      for (int i = 0; i < count && written < index; i++)
        if (list->item(i)->isSelected()) out[written++] = i;
      return written;
    }
    case kLbSetCaretIndex:
      if (!valid(index)) return kLbErr;
      // NoUpdate moves the current row and leaves the selection alone; the plain setCurrentRow
      // used for kLbSetCurSel selects the row as well.
      list->setCurrentRow(index, QItemSelectionModel::NoUpdate);
      return 0;
    case kLbGetCaretIndex:
      return list->currentRow();
  }
  return 0;
}

intptr_t buttonMessage(ControlState* state, QAbstractButton* button, uint32_t message, uintptr_t first, intptr_t second) {
  switch (message) {
    case kBmClick:
      // click() emits `clicked`, so the dialog receives kBnClicked as if the user had pressed the
      // button. A disabled button ignores it.
      button->click();
      return 0;
    case kBmGetCheck:
      return button->isChecked() ? 1 : 0;
    case kBmSetCheck: {
      QButtonGroup* group = button->group();
      bool exclusive = group && group->exclusive();
      // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for
      // this one change and restored right after. setChecked does not emit `clicked`, so the
      // dialog is not notified.
      if (exclusive && first == 0) group->setExclusive(false);
      button->setChecked(first == 1);
      if (exclusive && first == 0) group->setExclusive(true);
      return 0;
    }
    case kBmSetImage: {
      if (first != kImageBitmap) return 0;
      // The previous bitmap goes back to the caller and is not deleted, since the control does not
      // own its image. A null bitmap removes the icon.
      Bitmap* old = state->image;
      state->image = reinterpret_cast<Bitmap*>(second);
      if (state->image) {
        QPixmap face(state->image->width, state->image->height);
        // The mask keeps the low 24 bits, read with red highest: 0xFF8000 gives red 255, green
        // 128, blue 0.
        face.fill(QColor::fromRgb(state->image->colour & 0xFFFFFF));
        button->setIcon(face);
        // Without this the icon would be shrunk to the style's default icon size.
        button->setIconSize(face.size());
      } else {
        button->setIcon(QIcon());
      }
      return reinterpret_cast<intptr_t>(old);
    }
  }
  return 0;
}

intptr_t sliderMessage(QSlider* slider, uint32_t message, uintptr_t first, intptr_t second) {
  switch (message) {
    case kTbmGetPos:
      return slider->value();
    case kTbmGetRangeMin:
      return slider->minimum();
    case kTbmGetRangeMax:
      return slider->maximum();
    case kTbmSetPos:
      // The position comes in `second`. The slider clamps it to its current range, so the range
      // has to be set first.
      slider->setValue(int(second));
      return 0;
    case kTbmSetRange:
      // Both ends share one value, the minimum in the low word and the maximum in the high word,
      // each signed: 0x0064FFF6 means -10 to 100.
      slider->setRange(int16_t(second & 0xFFFF), int16_t((second >> 16) & 0xFFFF));
      return 0;
  }
  return 0;
}

intptr_t tabMessage(QTabBar* bar, uint32_t message, uintptr_t first, intptr_t second) {
  const int index = int(intptr_t(first));
  switch (message) {
    case kTcmGetItemCount:
      return bar->count();
    case kTcmInsertItem: {
      auto* item = reinterpret_cast<const TabItem*>(second);
      if (!item) return -1;
      QString text = (item->mask & kTcifText) ? fromText(item->text) : QString();
      // An index outside the bar appends the tab.
      return bar->insertTab(index < 0 || index > bar->count() ? bar->count() : index, text);
    }
    case kTcmDeleteItem:
      if (index < 0 || index >= bar->count()) return 0;
      bar->removeTab(index);
      return 1;
    case kTcmGetCurSel:
      return bar->currentIndex();
    case kTcmSetCurSel: {
      int previous = bar->currentIndex();
      // An invalid index leaves the current tab as it is.
      if (index < 0 || index >= bar->count()) return -1;
      bar->setCurrentIndex(index);
      return previous;
    }
    case kTcmAdjustRect: {  // first 0: window to display area; else the reverse
      auto* r = reinterpret_cast<Rect*>(second);
      if (!r) return 0;
      // The height comes from the size hint because the widget itself is stretched over the
      // control's whole rectangle. With a hint of 24, the window rectangle 0, 0, 200, 100 (left,
      // top, right, bottom) becomes 2, 26, 198, 98, and the reverse direction restores it.
      const int bar_ = bar->sizeHint().height(), edge = 2;
      const int sign = first ? -1 : 1;
      r->left += sign * edge;
      r->right -= sign * edge;
      r->top += sign * (bar_ + edge);
      r->bottom -= sign * edge;
      return 0;
    }
  }
  return 0;
}

// The control has a single line, so the line messages have fixed answers or use the whole text.
intptr_t editMessage(QLineEdit* edit, uint32_t message, uintptr_t first, intptr_t second) {
  const QString text = edit->text();
  const int length = int(text.size());
  switch (message) {
    case kEmGetSel: {
      // Without a selection both ends are the cursor position. Either output pointer may be null;
      // the packed answer keeps just 16 bits of each end.
      int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
      int end = edit->hasSelectedText() ? edit->selectionEnd() : start;
      if (first) *reinterpret_cast<uint32_t*>(first) = uint32_t(start);
      if (second) *reinterpret_cast<uint32_t*>(second) = uint32_t(end);
      return pack(start, end);
    }
    case kEmSetSel: {
      int start = int(intptr_t(first)), end = int(second);
      if (start == -1) {
        edit->deselect();
        return 0;
      }
      // A negative end means the end of the text, so 0 and -1 select everything. In a text of 5
      // characters, 2 and 99 become setSelection(2, 3). An end before the start gives a negative
      // length, which Qt selects backwards.
      if (end < 0 || end > length) end = length;
      start = std::clamp(start, 0, length);
      edit->setSelection(start, end - start);
      return 0;
    }
    case kEmGetLimitText:
      return edit->maxLength();
    case kEmLimitText:
      // Zero asks for the largest limit. A text already longer than the new limit is cut to it.
      edit->setMaxLength(first ? int(std::min<uintptr_t>(first, 32767)) : 32767);
      return 0;
    case kEmCanUndo:
      return edit->isUndoAvailable() ? 1 : 0;
    case kEmUndo:
      edit->undo();
      return 1;
    case kEmGetLineCount:
      return 1;
    case kEmLineFromChar:
      return 0;
    case kEmLineIndex:
      return (intptr_t(first) == 0 || intptr_t(first) == -1) ? 0 : -1;
    case kEmLineLength:
      return length;
    case kEmGetLine: {  // the buffer's first word holds its size; no terminator is written
      if (first != 0 || !second) return 0;
      auto* buffer = reinterpret_cast<char*>(second);
      uint16_t size;
      // The size has to be read before the text overwrites it. With size 4 and the text "hello",
      // the buffer receives "hell" and the answer is 4.
      memcpy(&size, buffer, sizeof size);
      QByteArray bytes = text.toLatin1();
      int copied = std::min<int>(size, int(bytes.size()));
      memcpy(buffer, bytes.constData(), size_t(copied));
      return copied;
    }
    case kEmPosFromChar: {
      int index = int(intptr_t(first));
      // An index equal to the length is valid and gives the position just after the last
      // character.
      if (index < 0 || index > length) return -1;
      const QMargins margins = edit->textMargins();
      int x = margins.left() + 2 + edit->fontMetrics().horizontalAdvance(text.left(index));
      return pack(x, margins.top() + 2);
    }
    case kEmCharFromPos: {
      int x = int16_t(second & 0xFFFF), y = int16_t((second >> 16) & 0xFFFF);
      return pack(edit->cursorPositionAt(QPoint(x, y)), 0);
    }
  }
  return 0;
}

}  // namespace

// The parent owns the new widget. The signal handlers capture the window handle, not the control's
// state, so notifyDialog looks the control up each time and drops the notification if it is gone.
QWidget* createControlWidget(QDialog* parent, const DialogControl& c, HWND window) {
  QWidget* widget = nullptr;
  const QString text = fromText(c.text);
  // Any other kind of control ends the run: for radio, radio, label, radio, the first two share a
  // group and the last gets its own.
  if (c.kind != ControlKind::AutoRadioButton || gRadioDialog != parent) gRadioGroup = nullptr;
  switch (c.kind) {
    case ControlKind::Label:
      widget = new QLabel(text, parent);
      break;
    case ControlKind::DropDownList: {
      auto* box = new QComboBox(parent);
      // `activated` fires when the user picks an entry, not when kCbSetCurSel changes it.
      QObject::connect(box, &QComboBox::activated, [window](int) { notifyDialog(window, 1); });
      widget = box;
      break;
    }
    case ControlKind::GroupBox:
      widget = new QGroupBox(text, parent);
      break;
    case ControlKind::AutoRadioButton: {
      auto* button = new QRadioButton(text, parent);
      if (!gRadioGroup) {
        // Parented to the dialog, the group is destroyed along with it.
        gRadioGroup = new QButtonGroup(parent);
        gRadioDialog = parent;
      }
      gRadioGroup->addButton(button);
      widget = button;
      break;
    }
    case ControlKind::PushButton:
    case ControlKind::DefaultPushButton: {
      auto* button = new QPushButton(text, parent);
      // Push buttons in a QDialog are auto-default unless told otherwise, and the one with the
      // focus would then take Enter from the template's default button.
      button->setAutoDefault(false);
      button->setDefault(c.kind == ControlKind::DefaultPushButton);
      widget = button;
      break;
    }
    case ControlKind::CheckBox:
      widget = new QCheckBox(text, parent);
      break;
    case ControlKind::TrackBar:
      widget = new QSlider(Qt::Horizontal, parent);
      break;
    case ControlKind::ListBox:
    case ControlKind::MultiSelectListBox: {
      auto* list = new QListWidget(parent);
      list->setSelectionMode(c.kind == ControlKind::ListBox ? QAbstractItemView::SingleSelection
                                                            : QAbstractItemView::MultiSelection);
      widget = list;
      break;
    }
    case ControlKind::TabControl:
      widget = new QTabBar(parent);
      break;
    case ControlKind::Edit:
      widget = new QLineEdit(text, parent);
      break;
  }
  if (auto* button = qobject_cast<QAbstractButton*>(widget))
    QObject::connect(button, &QAbstractButton::clicked, [window] { notifyDialog(window, kBnClicked); });
  // The window layer keeps the control's rectangle in pixels; a drop-down list's height is its
  // open list's, the closed box is one row.
  int x = 0, y = 0, width = 0, height = 0;
  getWindowRect(window, &x, &y, &width, &height);
  if (c.kind == ControlKind::DropDownList) height = std::max(widget->sizeHint().height(), 20);
  widget->setGeometry(x, y, width, height);
  // Later siblings are stacked above earlier ones, so an unlowered group box could cover controls
  // created before it and take their clicks.
  if (c.kind == ControlKind::GroupBox) widget->lower();
  return widget;
}

intptr_t controlMessage(HWND window, ControlState* state, uint32_t message, uintptr_t first, intptr_t second) {
  QWidget* widget = state->widget;
  // buildDialog registers the state before createControlWidget returns, so a message that arrives
  // in between finds no widget yet.
  if (!widget) return 0;
  switch (message) {
    case kWmEnable:
      widget->setEnabled(first != 0);
      return 0;
  }
  // The widget's own type picks the handler, not `kind`. Labels and group boxes match none of
  // these and fall through to the window layer's default.
  if (auto* box = qobject_cast<QComboBox*>(widget)) return comboMessage(box, message, first, second);
  if (auto* list = qobject_cast<QListWidget*>(widget)) return listMessage(list, message, first, second);
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return buttonMessage(state, button, message, first, second);
  if (auto* slider = qobject_cast<QSlider*>(widget)) return sliderMessage(slider, message, first, second);
  if (auto* bar = qobject_cast<QTabBar*>(widget)) return tabMessage(bar, message, first, second);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return editMessage(edit, message, first, second);
  return defWindowProc(window, message, first, second);
}

// The caller owns the result and releases it with deleteBitmap. A width or height below 1 gives
// null and is not counted.
Bitmap* createSolidBitmap(int width, int height, uint32_t colour) {
  if (width < 1 || height < 1) return nullptr;
  gBitmapsCreated++;
  return new Bitmap{width, height, colour};
}

// A button keeps displaying its own pixmap after this, but its state still holds the pointer and
// returns it at the next kBmSetImage; take the bitmap off the button first.
void deleteBitmap(Bitmap* bitmap) { delete bitmap; }
int bitmapsCreated() { return gBitmapsCreated; }

// Both pointers must be valid once a position has been set; on false they are left untouched.
bool getCaretPos(int* x, int* y) {
  if (!gCaretSet) return false;
  *x = gCaretX;
  *y = gCaretY;
  return true;
}

bool setCaretPos(int x, int y) {
  gCaretSet = true;
  gCaretX = x;
  gCaretY = y;
  return true;
}

}  // namespace plat
