// The debug log and the assertion box.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/base/fatal.h"
#include "platform/os/os.h"
#include "platform/window/msgbox.h"

namespace {

// Guards the log path and the writes: loaders and sound threads log beside the main thread.
std::mutex gLogLock;
char gLogPath[256] = "";

void appendToLog(const char* text) {
  if (!gLogPath[0]) return;
  FILE* f = fopen(gLogPath, "a+");
  if (!f) return;
  fwrite(text, 1, strlen(text), f);
  fclose(f);
}

}  // namespace

void debugPrint(const char* text) {
  std::lock_guard<std::mutex> g(gLogLock);
  plat::debuggerOutput(text);
  appendToLog(text);
}

void debugPrintf(const char* format, ...) {
  char line[1024];
  va_list ap;
  va_start(ap, format);
  vsnprintf(line, sizeof line, format, ap);
  va_end(ap);
  debugPrint(line);
}

void setLogFile(const char* path) {
  std::lock_guard<std::mutex> g(gLogLock);
  snprintf(gLogPath, sizeof gLogPath, "%s", path ? path : "");
}

bool isDebuggerAttached() { return plat::debuggerAttached(); }

void assertionBox(const char* expression, const char* file, int line, int* ignore) {
  debugPrintf(" **** ASSERTION FAILED ****\nFile: %s\nLine: %d\n\n%s\n", file, line, expression);
  if (isDebuggerAttached()) {
    plat::debugBreak();
    return;
  }
  char text[512];
  snprintf(text, sizeof text,
           "File: %s\nLine: %d\n\n%s\n\nPress ABORT to terminate the application.\n"
           "Press RETRY to ignore this assertion this one time.\n"
           "Press IGNORE to ignore this assertion, now and for the remainder of this session",
           file, line, expression);
  switch (plat::messageBox("Assertion failed", text, plat::MsgButtons::AbortRetryIgnore,
                           plat::MsgResult::Retry)) {
    case plat::MsgResult::Ignore:
      if (ignore) *ignore = 1;
      return;
    case plat::MsgResult::Abort:
      plat::exitNow(1);
    default:
      return;
  }
}
