/*
 * Reports a fatal error and ends the process unless a debugger is attached: the error is logged,
 * the added steps run, then the message box appears. A thread with a hand-off step leaves its
 * error in the gHanded variables, runs that step and sleeps, and the main thread raises it through
 * raiseHandedOverFatalError. gFatalFile and gFatalLine must be set before each fatalError call,
 * since the log and the box read them.
 */
#include "engine/base/fatal.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/base/kvstream.h"
#include "platform/os/os.h"
#include "platform/window/msgbox.h"

const char* gFatalFile = "";
int32_t gFatalLine = 0;
int32_t gInError = 0;

namespace {
char gFatalMessage[4096];
char gFatalBoxText[4096 + 512];
FatalErrorStep gFatalSteps[kMaxFatalErrorSteps];
int gFatalStepCount = 0;
const char* gFatalCaption = "";

// A fatal error handed over by a background thread, for the main thread to raise.
thread_local FatalErrorStep tHandOff = nullptr;
std::atomic<bool> gHandingOver{false};
std::atomic<bool> gHandedOver{false};
char gHandedMessage[4096];
const char* gHandedFile = "";
int32_t gHandedLine = 0;

[[noreturn]] void handOver(const char* format, va_list ap) {
  // Only the first thread's error is kept; any other waits with it for the end.
  if (!gHandingOver.exchange(true)) {
    vsnprintf(gHandedMessage, sizeof gHandedMessage, format, ap);
    gHandedFile = gFatalFile;
    gHandedLine = gFatalLine;
    // Set last, so that a main thread that sees the flag also sees the finished message, file and
    // line.
    gHandedOver.store(true);
  }
  tHandOff();
  for (;;) plat::sleepMilliseconds(1000);
}
}  // namespace

void setThreadFatalHandOff(FatalErrorStep step) { tHandOff = step; }

void raiseHandedOverFatalError() {
  // The relaxed load keeps the usual call without an error cheap; the exchange then claims the
  // error, so it is raised once.
  if (tHandOff || !gHandedOver.load(std::memory_order_relaxed) || !gHandedOver.exchange(false)) return;
  gFatalFile = gHandedFile;
  gFatalLine = gHandedLine;
  // Passed through %s because the text is already formatted and may hold percent signs.
  fatalError("%s", gHandedMessage);
}

void addFatalErrorStep(FatalErrorStep step) {
  for (int i = 0; i < gFatalStepCount; i++)
    if (gFatalSteps[i] == step) return;
  if (gFatalStepCount >= kMaxFatalErrorSteps) FATAL("addFatalErrorStep - too many!");
  gFatalSteps[gFatalStepCount++] = step;
}

void setFatalErrorCaption(const char* caption) { gFatalCaption = caption ? caption : ""; }

void fatalError(const char* format, ...) {
  if (tHandOff) {
    va_list ap;
    va_start(ap, format);
    handOver(format, ap);
  }
  // Reached when something fatalError runs, such as a fatal step, raises an error itself; aborting
  // stops the recursion.
  if (gInError) {
    COutStreamFile log;
    if (log.openPath("errorlog.txt", "at")) {
      writeFormatted(&log, "Recursive Terminal Error!\n");
      log.close();
    }
    abort();
  }
  gInError = 1;
  // Taken before the formatting and file calls below, which may change errno.
  int savedErrno = errno;

  va_list ap;
  va_start(ap, format);
  vsnprintf(gFatalMessage, sizeof gFatalMessage, format, ap);
  va_end(ap);

  // Only the last component of the source path is shown.
  for (const char* p; (p = strpbrk(gFatalFile, "\\/")) != nullptr;) gFatalFile = p + 1;

  COutStreamFile log;
  if (log.openPath("errorlog.txt", "at")) {
    time_t now = time(nullptr);
    char when[64];
    tm local;
    localtime_r(&now, &local);
    asctime_r(&local, when);
    writeFormatted(&log, "----------------------------------------------------------------\n");
    writeFormatted(&log, "Msg: %s\n", gFatalMessage);
    writeFormatted(&log, "File: %s line %d\n", gFatalFile, gFatalLine);
    // asctime_r ends its text with a newline, so none is added here.
    writeFormatted(&log, "Time: %s", when);
    writeFormatted(&log, "errno = %d (%s)\n", savedErrno, strerror(savedErrno));
    log.close();
  }

  // What the log holds goes out before the fatal steps, which may not come back.
  endDebugLogFrame();
  if (!isDebuggerAttached())
    for (int i = 0; i < gFatalStepCount; i++) gFatalSteps[i]();
  fatalErrorBox(gFatalMessage);
  // Reached only under a debugger, where a later error must not count as recursive.
  gInError = 0;
}

void fatalErrorBox(const char* message) {
  snprintf(gFatalBoxText, sizeof gFatalBoxText, "%s\n\nFile: %s\nLine: %d", message, gFatalFile, gFatalLine);
  if (!isDebuggerAttached()) {
    plat::messageBox(gFatalCaption, gFatalBoxText, plat::MsgButtons::Ok);
    plat::exitNow(1);
  }
  debugPrint("\n\nGTFO:\n");
  debugPrint(gFatalBoxText);
  plat::debugBreak();
}
