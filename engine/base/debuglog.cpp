// The debug log and the assertion box.
#include <cstdarg>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/base/cnumbers.h"
#include "engine/base/fatal.h"
#include "engine/base/timer.h"
#include "platform/os/debugout.h"
#include "platform/os/os.h"
#include "platform/window/msgbox.h"

namespace {

// Guards the log path and the table of recent lines: loaders and sound threads log beside the
// main thread.
std::mutex gLogLock;
char gLogPath[256] = "";

// A whole line is written at most kLinesPerWindow times a second (so that a step logged twice in a
// row, at start-up and shut-down say, still shows each time); beyond that it is counted instead,
// so that a line some actor logs every frame cannot flood the log, and once the second is over the
// count follows in a line of its own. The table holds the lines written last, by their hash.
constexpr int kRecentLines = 64;
constexpr uint32_t kRepeatWindow = kTicksPerSecond;
constexpr int32_t kLinesPerWindow = 3;
struct SRecentLine {
  bool used = false;
  uint64_t hash = 0;
  uint32_t window = 0;   // the clock's reading when its second began
  int32_t written = 0;   // times written in that second
  int32_t repeats = 0;   // counted in it
  char start[72] = "";   // the line's start, for its count
};
SRecentLine gRecentLines[kRecentLines];
bool gMidLine = false;  // the last text written did not end its line

void writeLog(const char* text) {
  plat::debuggerOutput(text);
  if (gLogPath[0]) plat::debugFileOutput(gLogPath, text);
  const size_t size = strlen(text);
  if (size) gMidLine = text[size - 1] != '\n';
}

void writeRepeats(SRecentLine& line) {
  if (line.repeats > 0) {
    char text[160];
    snprintf(text, sizeof text, "(the line \"%s\" came %d more times within a second)\n", line.start, line.repeats);
    writeLog(text);
  }
  line.repeats = 0;
}

uint64_t hashText(const char* text, size_t size) {
  uint64_t hash = 1469598103934665603ull;
  for (size_t i = 0; i < size; i++) hash = (hash ^ uint8_t(text[i])) * 1099511628211ull;
  return hash;
}

// True when the text is a repeat to count rather than write. Only whole single lines count: a
// part of a line (its start, or the end of one begun by an earlier text), or several lines, is
// always written.
bool countedAsRepeat(const char* text) {
  if (!gDebugLogClock || gMidLine) return false;
  const size_t size = strlen(text);
  if (size == 0 || text[size - 1] != '\n' || memchr(text, '\n', size - 1)) return false;
  const uint64_t hash = hashText(text, size);
  const uint32_t now = gDebugLogClock();
  SRecentLine* slot = nullptr;  // a free one, else the one written longest ago
  for (SRecentLine& line : gRecentLines) {
    if (line.used && line.hash == hash) {
      if (now - line.window < kRepeatWindow) {
        if (line.written < kLinesPerWindow) {
          line.written++;
          return false;
        }
        line.repeats++;
        return true;
      }
      writeRepeats(line);
      line.window = now;
      line.written = 1;
      return false;
    }
    if (!slot || (slot->used && (!line.used || now - line.window > now - slot->window))) slot = &line;
  }
  writeRepeats(*slot);
  slot->used = true;
  slot->hash = hash;
  slot->window = now;
  slot->written = 1;
  snprintf(slot->start, sizeof slot->start, "%.*s", int(size - 1), text);
  return false;
}

}  // namespace

void debugPrint(const char* text) {
  std::lock_guard<std::mutex> g(gLogLock);
  if (!countedAsRepeat(text)) writeLog(text);
}

void debugPrintf(const char* format, ...) {
  char line[1024];
  va_list ap;
  va_start(ap, format);
  formatCV(line, sizeof line, format, ap);  // one way on every start, whatever locale the dialogs set
  va_end(ap);
  debugPrint(line);
}

void setLogFile(const char* path) {
  std::lock_guard<std::mutex> g(gLogLock);
  snprintf(gLogPath, sizeof gLogPath, "%s", path ? path : "");
}

// Every count not yet written, whether or not its second is over: at exit nothing follows.
void writeAllRepeats() {
  std::lock_guard<std::mutex> g(gLogLock);
  for (SRecentLine& line : gRecentLines) {
    writeRepeats(line);
    line.used = false;
  }
}

uint32_t (*gDebugLogClock)() = nullptr;

void startFrameDebugLog(uint32_t (*clock)()) {
  writeAllRepeats();
  std::lock_guard<std::mutex> g(gLogLock);
  gDebugLogClock = clock;
  plat::bufferDebugOutput(clock != nullptr);
  // Registered after the output's own flush at exit, so it runs before it.
  static const bool registered = clock && atexit(writeAllRepeats) == 0;
  (void)registered;
}

void endDebugLogFrame() {
  {
    std::lock_guard<std::mutex> g(gLogLock);
    if (gDebugLogClock) {
      const uint32_t now = gDebugLogClock();
      for (SRecentLine& line : gRecentLines)
        if (line.used && now - line.window >= kRepeatWindow) {
          writeRepeats(line);
          line.used = false;
        }
    }
  }
  plat::flushDebugOutput();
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
