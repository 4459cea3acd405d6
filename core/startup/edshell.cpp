/*
 * Connects the editing tools to the program's window, keyboard and mouse. installEdToolsShell
 * fills one structure with functions and with addresses of input variables, then hands it over.
 * The small wrappers look up the keyboard at each call, so installation may come before it exists.
 */
#include "core/startup/edshell.h"

#include "shape/edtools.h"
#include "shape/podreport.h"
#include "wincore/keyboard.h"
#include "wincore/window.h"
#include "wincore/winrun.h"

namespace {

// Without a keyboard object this and the wrappers below report nothing pressed.
int wasKeyPressed(int code) { return gKeyboard ? gKeyboard->wasKeyPressed(code) : 0; }
bool isShiftDown() { return gKeyboard && gKeyboard->isShiftDown(); }
bool isCtrlDown() { return gKeyboard && gKeyboard->isCtrlDown(); }
int getChar() { return gKeyboard ? gKeyboard->getChar() : 0; }
void refreshCursor() {
  // Skipped while there is no main window to receive the message.
  if (gMainWindowHandle) plat::sendMessage(gMainWindowHandle, plat::kWmSetCursor, 0, 0);
}

}  // namespace

void installEdToolsShell() {
  SEdToolsShell shell;
  shell.readTimer = readTimer;
  shell.wasKeyPressed = wasKeyPressed;
  shell.isShiftDown = isShiftDown;
  shell.isCtrlDown = isCtrlDown;
  shell.hasTypedChar = hasTypedChar;
  shell.getChar = getChar;
  shell.flushTypedChars = flushTypedChars;
  shell.resetInput = resetInput;
  shell.setMousePosition = setMousePosition;
  // Addresses are passed instead of values, so the tools see the current mouse state.
  shell.mouseX = &gMouse.x;
  shell.mouseY = &gMouse.y;
  shell.mouseButtons = &gMouse.buttons;
  shell.mouseWheel = &gMouse.wheel;
  shell.keyMask = &gKeyCodeMask;
  shell.quitRequested = &gQuitRequested;
  shell.displayToggle = &gWindowModeSwitch;
  shell.refreshCursor = refreshCursor;
  shell.productName = gApplication.title;
  setEdToolsShell(shell);
  installPodAuditReport();
}
