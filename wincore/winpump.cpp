// The per-frame message pump, the input hook, the added message hooks and the main window
// procedure.
#include "engine/draw/mini3d.h"
#include "platform/os/debugout.h"
#include "platform/os/os.h"
#include "wincore/display.h"
#include "wincore/keyboard.h"
#include "wincore/window.h"
#include "wincore/winrun.h"
#include "wincore/winstick.h"

SMciNotify gMciNotify = {};
uint8_t gWindowModeSwitch = 0;
plat::AcceleratorTable* gAcceleratorTable = nullptr;
void (*gSoundPoller)() = nullptr;
void (*gInputScriptStep)() = nullptr;

namespace {

WindowsMessageHook gAddedHooks[kMaxWindowsMessageHooks];
int gAddedHookCount = 0;
plat::Hook* gInputHook = nullptr;

}  // namespace

// Hooks run in the order they were added, and the returned index is the hook's place in that
// order. The first one to return non-zero ends the message in mainWindowProc with the result 0.
int addWindowsMessageHook(WindowsMessageHook hook) {
  if (gAddedHookCount >= kMaxWindowsMessageHooks) FATAL("addWindowsMessageHook - too many!");
  gAddedHooks[gAddedHookCount] = hook;
  return gAddedHookCount++;
}

void clearWindowsMessageHooks() { gAddedHookCount = 0; }

// processMessages runs this before it empties the queue, so a key message recorded by the pump
// comes after this round's applyKeyReleases and meets the next call only in the following round.
void updateInputFrame() {
  applyKeyReleases();
  pollInput();
  if (gInputScriptStep) gInputScriptStep();
  if (gSoundPoller) gSoundPoller();
  gWindowManager->update();
}

void pumpWindowMessages() {
  plat::Message m;
  // Messages must be taken with kPmRemove: getMessageHook records input for no other kind of peek.
  while (plat::peekMessage(&m, plat::kPmRemove)) {
    plat::translateMessage(m);
    plat::dispatchMessage(m);
    // Accelerators see the message after its dispatch, not in place of it.
    if (gAcceleratorTable && m.window) plat::translateAccelerator(m.window, gAcceleratorTable, m);
  }
}

void processMessages() {
  for (;;) {
    updateInputFrame();
    pumpWindowMessages();
    // The pump above may have changed either flag through mainWindowProc, so they are tested only
    // after it.
    if (gApplication.active || gQuitRequested) return;
    // In the background: wait here, polling, until activated or told to quit. No frame ends
    // meanwhile, so the debug log held for the frame is written now.
    plat::flushDebugOutput();
    sleepSeconds(0.02);
    // Without sleepWhileInactive a background call still sleeps once and then returns, so frames
    // go on at a slower pace.
    if (!gApplication.sleepWhileInactive) return;
  }
}

intptr_t getMessageHook(int code, uintptr_t removal, plat::Message* message) {
  // A message that is only looked at stays in the queue and comes by again, so recording it here
  // would count it twice. The last argument is false for a message without a window.
  if (removal == plat::kPmRemove && message)
    recordInputMessage(message->message, message->firstParam, message->secondParam,
                       message->window && message->window == gMainWindowHandle);
  return plat::callNextHook(gInputHook, code, removal, message);
}

void installInputHook() {
  if (!gInputHook) gInputHook = plat::setGetMessageHook(getMessageHook);
}

void registerMainWindowClass() {
  if (!plat::isWindowClassRegistered(gApplication.name)) plat::registerWindowClass(gApplication.name, mainWindowProc);
}

namespace {

intptr_t onActivation(HWND window, uint32_t message, uintptr_t first, intptr_t second) {
  // active starts as 1, so a first message that reports activation is no change and skips the
  // restore.
  gApplication.lastActive = gApplication.active;
  gApplication.active = first != 0 ? 1 : 0;
  if (gApplication.active != gApplication.lastActive) {
    // The priority is raised before the restore and lowered after the save, so neither video step
    // runs at idle priority.
    if (gApplication.active) {
      plat::setCurrentThreadPriority(plat::ThreadPriority::AboveNormal);
      videoRestore();
      resetInput();
    } else {
      videoSave();
      plat::setCurrentThreadPriority(plat::ThreadPriority::Idle);
    }
  }
  return plat::defWindowProc(window, message, first, second);
}

intptr_t onSetCursor(HWND window, uint32_t message, uintptr_t first, intptr_t second) {
  if (gDisplay.windowMode == 0) return 1;  // full screen: no cursor
  if (busyCount() > 0) {
    plat::setCursor(plat::Cursor::Wait);
    return 1;
  }
  return plat::defWindowProc(window, message, first, second);
}

intptr_t onSysCommand(HWND window, uint32_t message, uintptr_t first, intptr_t second) {
  switch (first) {
    // Window mode 2 maximizes in the usual way. Mode 1 goes to full screen, mode 0, if
    // gWindowModeSwitch allows it; in the remaining cases the command is swallowed.
    case plat::kScMaximize:
      if (gDisplay.windowMode == 2) return plat::defWindowProc(window, message, first, second);
      if (gDisplay.windowMode == 1 && gWindowModeSwitch) setWindowedMode(0);
      return 0;
    case plat::kScKeyMenu:
    case plat::kScScreenSave:
    case plat::kScMonitorPower:
      return 0;  // no window menu, no screen saver, no monitor power-down
    default:
      return plat::defWindowProc(window, message, first, second);
  }
}

}  // namespace

intptr_t mainWindowProc(HWND window, uint32_t message, uintptr_t first, intptr_t second) {
  // Cleared first, so that a message handled by a window object that sets no result returns 0.
  gMessageResult = 0;
  if (gWindowManager->filterMessage(window, message, first, second)) return gMessageResult;
  // Other windows of this class stop here: closing a tool window never reaches the quit handling
  // below, nor the added hooks.
  if (!window || window != gMainWindowHandle) return plat::defWindowProc(window, message, first, second);
  for (int i = 0; i < gAddedHookCount; i++)
    if (gAddedHooks[i](window, message, first, second)) return 0;

  switch (message) {
    case plat::kWmDisplayChange:
      return 0;
    case plat::kWmDestroy:
      plat::postQuitMessage(0);
      gQuitRequested = 1;
      return plat::defWindowProc(window, message, first, second);
    case plat::kWmClose:
      gQuitRequested = 1;  // the window stays; the loops wind down and main ends the program
      return 0;
    case plat::kWmActivateApp:
      return onActivation(window, message, first, second);
    case plat::kWmSetCursor:
      return onSetCursor(window, message, first, second);
    case plat::kWmSysKeyDown: {
      // The scan code starts at bit 16 of the second parameter, and bit 29 is set while Alt is
      // held. The bit has to be tested because F10 arrives as a system key without Alt.
      int code = gKeyCodeMask & int(second >> 16);
      bool altHeld = (second >> 29) & 1;
      if (gWindowModeSwitch && code == kKeyEnter && altHeld)
        setWindowedMode(gDisplay.windowMode == 0 ? gLastWindowedMode : 0);
      // No system key press goes on to defWindowProc, which is where Windows turns Alt+F4 into a
      // close command.
      return 0;
    }
    case plat::kWmSysKeyUp:
      return 0;
    case plat::kWmSysCommand:
      return onSysCommand(window, message, first, second);
    case plat::kMmMciNotify:
      // One record holds the latest notification only; a new one overwrites it even if the flag
      // has not been cleared yet.
      gMciNotify.firstParam = first;
      gMciNotify.secondParam = second;
      gMciNotify.flag = 1;
      return plat::defWindowProc(window, message, first, second);
    default:
      return plat::defWindowProc(window, message, first, second);
  }
}
