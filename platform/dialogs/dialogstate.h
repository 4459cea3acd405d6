// Inside the dialog layer: the records behind dialog and control windows.
#pragma once

#include <map>
#include <vector>

#include "platform/dialogs/dialogs.h"

class QWidget;
class QDialog;

namespace plat {

struct ControlState {
  ControlKind kind;
  int id;
  HWND dialog;
  QWidget* widget;  // owned by the dialog's widget
  Bitmap* image = nullptr;  // the face a button shows (not owned)
};

struct DialogState {
  QDialog* widget = nullptr;
  DialogProc proc = nullptr;
  intptr_t longs[2] = {0, 0};  // message result, user value
  std::map<int, HWND> items;
  std::vector<HWND> order;
  bool modal = false;
  bool ended = false;
  intptr_t result = 0;
};

// Starts Qt once for the process; false when it cannot be started.
bool startQt();
DialogState* dialogState(HWND dialog);
ControlState* controlState(HWND control);
// Sends a control's notification to its dialog (kWmCommand with the code and identifier).
void notifyDialog(HWND control, int code);

// Creates a control's widget inside the dialog's widget and answers its messages.
QWidget* createControlWidget(QDialog* parent, const DialogControl& control, HWND window);
intptr_t controlMessage(HWND window, ControlState* state, uint32_t message, uintptr_t first, intptr_t second);

}  // namespace plat
