// Dialogs on Qt widgets: a QDialog per dialog window, its messages routed to the dialog
// procedure through the window layer.
#include <QtCore/QTimer>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include <langinfo.h>
#include <strings.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/dialogs/dialogstate.h"
#include "platform/window/msgbox.h"

namespace plat {
namespace {

const char kDialogClass[] = "#32770";
const char kControlClass[] = "QuelmarDialogControl";

std::map<int, const DialogTemplate*>& templates() {
  static std::map<int, const DialogTemplate*> table;
  return table;
}
std::map<HWND, DialogState*>& dialogs() {
  static std::map<HWND, DialogState*> table;
  return table;
}
std::map<HWND, ControlState*>& controls() {
  static std::map<HWND, ControlState*> table;
  return table;
}

DialogDriver gDriver = nullptr;

// Dialog units: a quarter of the dialog font's average character width across, an eighth of
// its height down, measured on the font the dialog really gets (its face may be a stand-in).
int gBaseX = 6, gBaseY = 13;
int unitsX(int units) { return units * gBaseX / 4; }
int unitsY(int units) { return units * gBaseY / 8; }

void measureBaseUnits(const QFont& font) {
  QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  gBaseX = std::max(1, (letters / 26 + 1) / 2);
  gBaseY = std::max(1, metrics.height());
}

class QtDialog : public QDialog {
 public:
  QtDialog(QWidget* parent, HWND window) : QDialog(parent), window_(window) {}
  // Esc and the close box arrive as the close message; the procedure decides.
  void reject() override { sendMessage(window_, kWmClose, 0, 0); }

 private:
  HWND window_;
};

intptr_t dialogWindowProc(HWND window, uint32_t message, uintptr_t first, intptr_t second) {
  // The procedure's first message is the init message; the window's creation is not its own.
  DialogState* state = dialogState(window);
  if (!state) return defWindowProc(window, message, first, second);
  intptr_t answer = state->proc ? state->proc(window, message, first, second) : 0;
  if (answer) answer = state->longs[0];
  if (message == kWmDestroy) {
    dialogs().erase(window);
    delete state->widget;  // its controls' widgets with it
    delete state;
  }
  return answer;
}

intptr_t controlWindowProc(HWND window, uint32_t message, uintptr_t first, intptr_t second) {
  ControlState* state = controlState(window);
  if (!state) return defWindowProc(window, message, first, second);
  if (message == kWmDestroy) {
    controls().erase(window);
    delete state;
    return 0;
  }
  return controlMessage(window, state, message, first, second);
}

void registerClasses() {
  if (!isWindowClassRegistered(kDialogClass)) registerWindowClass(kDialogClass, dialogWindowProc);
  if (!isWindowClassRegistered(kControlClass)) registerWindowClass(kControlClass, controlWindowProc);
}

HWND buildDialog(int resourceId, HWND parent, DialogProc proc, bool modal) {
  auto found = templates().find(resourceId);
  if (found == templates().end() || !startQt()) return nullptr;
  const DialogTemplate& t = *found->second;
  registerClasses();
  QFont font(QString::fromUtf8(t.fontName));
  font.setPointSize(t.fontSize);
  measureBaseUnits(font);
  const int width = unitsX(t.width), height = unitsY(t.height);
  HWND window = createWindow(kWsExToolkit | kWsExDlgModalFrame, kDialogClass, t.caption,
                             kWsPopup | kWsCaption | kWsSysMenu, 0, 0, width, height, parent);
  if (!window) return nullptr;
  auto* state = new DialogState;
  state->proc = proc;
  state->modal = modal;
  dialogs()[window] = state;
  auto* widget = new QtDialog(nullptr, window);
  state->widget = widget;
  widget->setWindowTitle(QString::fromUtf8(t.caption));
  widget->setFont(font);
  widget->setFixedSize(width, height);
  for (int i = 0; i < t.controlCount; i++) {
    const DialogControl& c = t.controls[i];
    HWND item = createWindow(0, kControlClass, c.text, kWsChild | kWsVisible, unitsX(c.x), unitsY(c.y),
                             unitsX(c.width), unitsY(c.height), window);
    if (!item) continue;
    auto* control = new ControlState{c.kind, c.id, window, nullptr};
    controls()[item] = control;
    control->widget = createControlWidget(widget, c, item);
    if (c.id >= 0) state->items[c.id] = item;
    state->order.push_back(item);
  }
  sendMessage(window, kWmInitDialog, 0, 0);
  return window;
}

}  // namespace

// Qt runs on the process's first dialog or box and stays; headless it draws offscreen.
bool startQt() {
  if (QApplication::instance()) return true;
  if (headless() && !getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "quelmar";
  static char* argv[] = {name, nullptr};
  // The toolkit takes the process's locale from the environment as it starts. Every category goes
  // back to what it was, so what the game shows and logs reads the same whether or not this start
  // opened a dialog (a French desktop would turn "2.00" into "2,00" from here on), and names still
  // compare without regard to case as ASCII does (under a Turkish locale the capital I is not the
  // letter i). The character types stay UTF-8, which the toolkit's text needs.
  const std::string before = setlocale(LC_ALL, nullptr);
  new QApplication(argc, argv);  // lives as long as the process
  setlocale(LC_ALL, before.c_str());
  const char* codeset = nl_langinfo(CODESET);
  if (!codeset || strcasecmp(codeset, "UTF-8") != 0)
    if (!setlocale(LC_CTYPE, "C.UTF-8")) setlocale(LC_CTYPE, "C");
  return QApplication::instance() != nullptr;
}

DialogState* dialogState(HWND dialog) {
  auto found = dialogs().find(dialog);
  return found == dialogs().end() ? nullptr : found->second;
}

ControlState* controlState(HWND control) {
  auto found = controls().find(control);
  return found == controls().end() ? nullptr : found->second;
}

void notifyDialog(HWND control, int code) {
  ControlState* state = controlState(control);
  if (!state) return;
  sendMessage(state->dialog, kWmCommand, (uintptr_t(uint16_t(code)) << 16) | uint16_t(state->id),
              reinterpret_cast<intptr_t>(control));
}

void registerDialogTemplate(int resourceId, const DialogTemplate* dialog) { templates()[resourceId] = dialog; }

void setDialogDriver(DialogDriver driver) { gDriver = driver; }

intptr_t dialogBox(int resourceId, HWND parent, DialogProc proc) {
  HWND window = buildDialog(resourceId, parent, proc, true);
  if (!window) return -1;
  DialogState* state = dialogState(window);
  if (state && !state->ended) {
    if (headless() && !gDriver) {
      // Nobody to ask: the dialog takes its initial state as confirmed.
      HWND ok = getDlgItem(window, int(kIdOk));
      if (ok && isEnabled(ok))
        sendMessage(window, kWmCommand, (uintptr_t(kBnClicked) << 16) | uintptr_t(kIdOk), reinterpret_cast<intptr_t>(ok));
      else
        sendMessage(window, kWmClose, 0, 0);
      if (!state->ended) endDialog(window, kIdCancel);
    } else {
      DialogDriver driver = gDriver;
      if (driver) QTimer::singleShot(0, state->widget, [window, driver] { driver(window); });
      state->widget->exec();
      if (!state->ended) {  // the widget was closed behind the procedure's back
        state->ended = true;
        state->result = kIdCancel;
      }
    }
  }
  intptr_t result = state ? state->result : kIdCancel;
  destroyWindow(window);
  return result;
}

HWND createDialog(int resourceId, HWND parent, DialogProc proc) {
  HWND window = buildDialog(resourceId, parent, proc, false);
  DialogState* state = dialogState(window);
  if (state && !headless()) state->widget->show();
  return window;
}

bool endDialog(HWND dialog, intptr_t result) {
  DialogState* state = dialogState(dialog);
  if (!state) return false;
  state->ended = true;
  state->result = result;
  if (state->widget->isVisible()) state->widget->done(int(result));
  return true;
}

HWND getDlgItem(HWND dialog, int id) {
  DialogState* state = dialogState(dialog);
  if (!state) return nullptr;
  auto found = state->items.find(id);
  return found == state->items.end() ? nullptr : found->second;
}

intptr_t getDialogLong(HWND dialog, int index) {
  DialogState* state = dialogState(dialog);
  if (!state || (index != kDwlMsgResult && index != kDwlUser)) return 0;
  return state->longs[index == kDwlUser ? 1 : 0];
}

intptr_t setDialogLong(HWND dialog, int index, intptr_t value) {
  DialogState* state = dialogState(dialog);
  if (!state || (index != kDwlMsgResult && index != kDwlUser)) return 0;
  intptr_t& slot = state->longs[index == kDwlUser ? 1 : 0];
  intptr_t old = slot;
  slot = value;
  return old;
}

bool checkDlgButton(HWND dialog, int id, int state) {
  HWND item = getDlgItem(dialog, id);
  if (!item) return false;
  sendMessage(item, kBmSetCheck, uintptr_t(state), 0);
  return true;
}

int isDlgButtonChecked(HWND dialog, int id) {
  HWND item = getDlgItem(dialog, id);
  return item ? int(sendMessage(item, kBmGetCheck, 0, 0)) : 0;
}

bool grabDialog(HWND dialog, const char* path) {
  DialogState* state = dialogState(dialog);
  return state && state->widget->grab().save(QString::fromUtf8(path), "PNG");
}

}  // namespace plat

// Qt's font database opens fontconfig's process-wide configuration, which stays until exit and
// is not ours to free; sanitizer builds are told so.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
