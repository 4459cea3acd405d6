// The window layer's run-time services: application record, threads and mutexes and the
// message pump. The timer is in engine/base/timer.h, the debug log in engine/base/fatal.h.
// Thread-safety: the mutex, thread and sleep calls are safe from any thread (the file reader uses
// them); the application record and the message pump are the game thread's.
#pragma once

#include <cstdint>

#include "engine/base/fatal.h"
#include "engine/base/timer.h"
#include "platform/os/handles.h"
#include "platform/window/window.h"

struct SApplication {
  const char* name = "Quelmar";   // main window class, caption of the fatal-error box
  const char* title = "Quelmar";  // main window caption, caption of the timer warning
  int32_t active = 1;
  int32_t sleepWhileInactive = 1;
  int32_t language = 1;
  int32_t lastActive = -1;
};
extern SApplication gApplication;

// Set when the main window is closed or destroyed; every long loop winds down when it sees it.
extern int32_t gQuitRequested;

// Threads and recursive mutexes. A null mutex stands for none, and every operation accepts it.
using HANDLE = plat::Handle*;
using ThreadFunction = void (*)(void* param);

HANDLE createMutex();
int lockMutex(HANDLE mutex);
int lockMutexTimeout(HANDLE mutex, double seconds);
int unlockMutex(HANDLE mutex);
HANDLE createThread(ThreadFunction function, void* param);
int setThreadPriority(HANDLE thread, int level);
void closeHandle(HANDLE handle);
void sleepSeconds(double seconds);

// ---- The message pump and the main window procedure

// Called once per frame: ends the last frame's key releases, polls the pads and the mouse, lets
// the sound catch up, gives every window its idle call and empties the message queue. While the
// program is in the background it sleeps there, 20 ms a round, until activated or quitting.
void processMessages();
// The sound system's catch-up, called once a frame by the pump; set by the sound layer.
extern void (*gSoundPoller)();
// Scripted input for the frame, fed after the pads are polled; set by the headless input script.
extern void (*gInputScriptStep)();
// Steps 1 to 4 of processMessages, without the message queue.
void updateInputFrame();
// The message queue alone.
void pumpWindowMessages();

// Added message hooks: offered every message of the main window before the procedure's own
// handling; non-zero means handled. At most 3.
using WindowsMessageHook = intptr_t (*)(HWND window, uint32_t message, uintptr_t firstParam, intptr_t secondParam);
constexpr int kMaxWindowsMessageHooks = 3;
int addWindowsMessageHook(WindowsMessageHook hook);
// Drops every added hook (tests).
void clearWindowsMessageHooks();

// The get-message hook that records the input of every message taken off the queue, and the
// main window class's procedure.
intptr_t getMessageHook(int code, uintptr_t removal, plat::Message* message);
intptr_t mainWindowProc(HWND window, uint32_t message, uintptr_t firstParam, intptr_t secondParam);
// The two steps of the process entry that the pump relies on; each is done once.
void installInputHook();
void registerMainWindowClass();

// The last MCI notification, for the CD-audio code of the sound system to poll and clear.
struct SMciNotify {
  int32_t flag;
  uintptr_t firstParam;
  intptr_t secondParam;
};
extern SMciNotify gMciNotify;
// Alt+Enter and the maximize command may switch the window mode while this is set.
extern uint8_t gWindowModeSwitch;
// The accelerator table that processMessages translates with; none in the game.
extern plat::AcceleratorTable* gAcceleratorTable;
