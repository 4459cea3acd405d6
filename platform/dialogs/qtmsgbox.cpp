// Message boxes on Qt's widgets: the second way to tell the player something when the window
// layer's own box cannot be shown.
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include <map>
#include <vector>

#include "platform/dialogs/dialogstate.h"

namespace plat {
namespace {

MessageBoxDriver gMessageBoxDriver = nullptr;

struct SBoxButton {
  MsgResult result;
  QMessageBox::StandardButton button;
};

}  // namespace

void setMessageBoxDriver(MessageBoxDriver driver) { gMessageBoxDriver = driver; }

bool qtMessageBox(const char* caption, const char* text, MsgButtons buttons, MsgResult* pressed) {
  MessageBoxDriver driver = gMessageBoxDriver;
  if (!startQt()) return false;
  // Offscreen nobody sees the box: waiting for an answer would never end.
  if (QGuiApplication::platformName() == QLatin1String("offscreen") && !driver) return false;

  QMessageBox box(QMessageBox::Warning, QString::fromUtf8(caption), QString::fromUtf8(text));
  // The first button is the default (Enter), the last the one Escape and the close box take.
  std::vector<SBoxButton> list;
  switch (buttons) {
    case MsgButtons::Ok: list = {{MsgResult::Ok, QMessageBox::Ok}}; break;
    case MsgButtons::OkCancel: list = {{MsgResult::Ok, QMessageBox::Ok}, {MsgResult::Cancel, QMessageBox::Cancel}}; break;
    case MsgButtons::AbortRetryIgnore:
      list = {{MsgResult::Retry, QMessageBox::Retry}, {MsgResult::Abort, QMessageBox::Abort},
              {MsgResult::Ignore, QMessageBox::Ignore}};
      break;
    case MsgButtons::YesNo: list = {{MsgResult::Yes, QMessageBox::Yes}, {MsgResult::No, QMessageBox::No}}; break;
    case MsgButtons::YesNoCancel:
      list = {{MsgResult::Yes, QMessageBox::Yes}, {MsgResult::No, QMessageBox::No},
              {MsgResult::Cancel, QMessageBox::Cancel}};
      break;
  }
  std::map<QAbstractButton*, MsgResult> results;
  for (const SBoxButton& b : list) results[box.addButton(b.button)] = b.result;
  box.setDefaultButton(list.front().button);
  box.setEscapeButton(box.button(list.back().button));

  if (driver) {
    QTimer::singleShot(0, &box, [&box, &list, driver, caption, text] {
      MsgResult answer = driver(caption, text);
      for (const SBoxButton& b : list)
        if (b.result == answer) box.button(b.button)->click();
    });
  }
  box.exec();
  auto found = results.find(box.clickedButton());
  *pressed = found == results.end() ? list.back().result : found->second;
  return true;
}

}  // namespace plat
