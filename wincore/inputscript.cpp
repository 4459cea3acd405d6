#include "wincore/inputscript.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/dosio.h"
#include "engine/base/fatal.h"
#include "engine/draw/screenshot.h"
#include "wincore/keyboard.h"
#include "wincore/window.h"
#include "wincore/winrun.h"

namespace inputscript {

enum ECommand { kPress, kHold, kRelease, kWait, kMenu, kLevel, kShot, kClose };

struct SCommand {
  ECommand kind;
  int value;         // key code, frames or menu id
  std::string name;  // screenshot name
  int line;
};

constexpr int kMaxShotName = 48;

std::string gPath;
std::vector<SCommand> gCommands;
size_t gNext = 0;
int gWaitLeft = 0;
int gMenuFrames = 0;
InputScriptMenuQuery gMenuQuery = nullptr;
InputScriptLevelQuery gLevelQuery = nullptr;

int currentMenu() { return gMenuQuery ? gMenuQuery() : 0; }
bool levelPlaying() { return gLevelQuery && gLevelQuery(); }

// Key codes the input layer can report: scan codes, extended keys (+256) and the three buttons.
bool scriptableCode(long code) {
  return (code >= 0 && code < 512) || code == kKeyMouseLeft || code == kKeyMouseRight || code == kKeyMouseMiddle;
}

// A whole decimal number and nothing after it.
bool parseNumber(const char* text, long* out) {
  if (!isdigit(uint8_t(*text))) return false;
  char* end = nullptr;
  *out = strtol(text, &end, 10);
  return *end == 0 && *out <= 1000000;
}

// Screenshot names become file names: letters, digits, '_' and '-' only, so a line can never
// reach outside the screenshot folder.
bool safeShotName(const char* name) {
  size_t n = strlen(name);
  if (n == 0 || n > size_t(kMaxShotName)) return false;
  for (size_t i = 0; i < n; i++)
    if (!isalnum(uint8_t(name[i])) && name[i] != '_' && name[i] != '-') return false;
  return true;
}

// One line, without its end; false when it is not a command. Blank and '#' lines give none.
bool parseLine(char* text, int lineNumber, std::vector<SCommand>* out) {
  char* word = strtok(text, " \t\r\n");
  if (!word || word[0] == '#') return true;
  char* argument = strtok(nullptr, " \t\r\n");
  if (strtok(nullptr, " \t\r\n")) return false;
  SCommand c{kPress, 0, {}, lineNumber};
  long number = 0;
  if (!strcmp(word, "close") || !strcmp(word, "level")) {
    if (argument) return false;
    c.kind = word[0] == 'c' ? kClose : kLevel;
  } else if (!argument) {
    if (!parseNumber(word, &number) || !scriptableCode(number)) return false;
    c.value = int(number);
  } else if (!strcmp(word, "shot")) {
    if (!safeShotName(argument)) return false;
    c.kind = kShot;
    c.name = argument;
  } else {
    if (!parseNumber(argument, &number)) return false;
    if (!strcmp(word, "hold") || !strcmp(word, "release")) {
      if (!scriptableCode(number)) return false;
      c.kind = word[0] == 'h' ? kHold : kRelease;
    } else if (!strcmp(word, "wait")) {
      c.kind = kWait;
    } else if (!strcmp(word, "menu")) {
      c.kind = kMenu;
    } else {
      return false;
    }
    c.value = int(number);
  }
  out->push_back(c);
  return true;
}

// The messages a real key or button sends, through the input hook's own recording.
void sendKey(int code, bool down) {
  uint32_t message;
  intptr_t param;
  switch (code) {
    case kKeyMouseLeft: message = down ? kMsgLeftDown : kMsgLeftUp; break;
    case kKeyMouseRight: message = down ? kMsgRightDown : kMsgRightUp; break;
    case kKeyMouseMiddle: message = down ? kMsgMiddleDown : kMsgMiddleUp; break;
    default: {
      plat::SKeyEvent key{code & 255, (code & 256) != 0};
      key.down = down;
      recordInputMessage(down ? kMsgKeyDown : kMsgKeyUp, 0, plat::packKeyParam(key), false);
      return;
    }
  }
  param = mouseMessageParam(gMouse.x, gMouse.y);
  recordInputMessage(message, 0, param, false);  // not the main window's: the cursor stays put
}

void takeShot(const SCommand& c) {
  makeDirectories("sshot");
  const std::string path = "sshot\\" + c.name + ".tga";
  if (!writeScreenshot(path.c_str()))
    debugPrintf("**WARNING** stepInputScript - %s:%d: %s not written\n", gPath.c_str(), c.line, path.c_str());
}

void askToClose() {
  if (gMainWindowHandle)
    plat::inputCloseRequest(gMainWindowHandle);
  else
    gQuitRequested = 1;  // no window to ask: wind down as a closed window would
}

}  // namespace inputscript

void setInputScriptMenuQuery(InputScriptMenuQuery query) { inputscript::gMenuQuery = query; }
void setInputScriptLevelQuery(InputScriptLevelQuery query) { inputscript::gLevelQuery = query; }

void startInputScript(const char* path) {
  using namespace inputscript;
  stopInputScript();
  FILE* file = fopen(path, "r");
  if (!file) FATAL("startInputScript - cannot open %s", path);
  std::vector<SCommand> commands;
  char line[512];
  int lineNumber = 0;
  while (fgets(line, sizeof line, file)) {
    lineNumber++;
    char shown[64];  // the start of the line, for the message
    snprintf(shown, sizeof shown, "%.*s", int(strcspn(line, "\r\n") < 63 ? strcspn(line, "\r\n") : 63), line);
    const bool whole = strchr(line, '\n') || feof(file);
    if (!whole || !parseLine(line, lineNumber, &commands)) {
      fclose(file);
      FATAL("startInputScript - %s:%d: bad line \"%s\"", path, lineNumber, shown);
    }
  }
  // A read that failed (a folder opens, but reads nothing) is no empty script.
  const bool unread = ferror(file) != 0;
  fclose(file);
  if (unread) FATAL("startInputScript - cannot read %s", path);
  gPath = path;
  gCommands = std::move(commands);
  gNext = 0;
  gWaitLeft = 0;
  gMenuFrames = 0;
  gInputScriptStep = stepInputScript;
}

void startInputScriptFromEnvironment() {
  const char* path = getenv(kInputScriptVariable);
  if (path && *path) startInputScript(path);
}

void stopInputScript() {
  using namespace inputscript;
  gCommands.clear();
  gNext = 0;
  gWaitLeft = 0;
  gMenuFrames = 0;
  if (gInputScriptStep == stepInputScript) gInputScriptStep = nullptr;
}

bool isInputScriptRunning() { return inputscript::gNext < inputscript::gCommands.size(); }

size_t inputScriptCommandsDone() { return inputscript::gNext; }

// Each frame runs one command. A `wait n` takes n frames and `wait 0` none; a `menu` line takes
// every frame until its menu is open, a `level` line until a level's loop runs, and then hands
// that frame to the next command.
void stepInputScript() {
  using namespace inputscript;
  if (gWaitLeft > 0) {
    gWaitLeft--;
    return;
  }
  while (gNext < gCommands.size()) {
    const SCommand& c = gCommands[gNext];
    switch (c.kind) {
      case kWait:
        gNext++;
        if (c.value == 0) continue;
        gWaitLeft = c.value - 1;
        return;
      case kMenu:
        if (currentMenu() != c.value) {
          if (++gMenuFrames > kInputScriptMenuFrames)
            FATAL("stepInputScript - %s:%d: menu %d not open after %d frames", gPath.c_str(), c.line, c.value,
                  kInputScriptMenuFrames);
          return;
        }
        gMenuFrames = 0;
        gNext++;
        continue;
      case kLevel:
        if (!levelPlaying()) {
          if (++gMenuFrames > kInputScriptMenuFrames)
            FATAL("stepInputScript - %s:%d: no level playing after %d frames", gPath.c_str(), c.line,
                  kInputScriptMenuFrames);
          return;
        }
        gMenuFrames = 0;
        gNext++;
        continue;
      case kPress:
        // Down and up in one frame, as a quick tap: the key reads as down until the next pump.
        sendKey(c.value, true);
        sendKey(c.value, false);
        break;
      case kHold: sendKey(c.value, true); break;
      case kRelease: sendKey(c.value, false); break;
      case kShot: takeShot(c); break;
      case kClose: askToClose(); break;
    }
    gNext++;
    return;
  }
}
