/*
 * Asks the user a question through the first means that works and turns the pressed button into a
 * MsgResult. The choice hinges on one cached flag: the first headless() call settles it from the
 * environment, unless setHeadless has set it before.
 */
#include "platform/window/msgbox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dialogs/dialogs.h"
#include "platform/os/debugout.h"

namespace plat {

namespace {

int gHeadless = -1;  // -1 until decided

// QUELMAR_HEADLESS wins when it holds text other than exactly "0", so even "false" forces
// headless. Otherwise one non-empty display variable, X or Wayland, is enough to count as a
// display.
bool environmentHeadless() {
  const char* forced = getenv("QUELMAR_HEADLESS");
  if (forced && *forced && strcmp(forced, "0") != 0) return true;
  const char* x = getenv("DISPLAY");
  const char* wl = getenv("WAYLAND_DISPLAY");
  return !(x && *x) && !(wl && *wl);
}

}  // namespace

bool headless() {
  if (gHeadless < 0) gHeadless = environmentHeadless() ? 1 : 0;
  return gHeadless == 1;
}

void setHeadless(bool on) { gHeadless = on ? 1 : 0; }

MsgResult messageBox(const char* caption, const char* text, MsgButtons buttons,
                     MsgResult headlessAnswer) {
  if (!headless()) {
    SDL_MessageBoxButtonData data[3];
    int count = 0;
    auto add = [&](MsgResult r, const char* label, Uint32 flags) {
      data[count].flags = flags;
      // The enum value doubles as SDL's button id, so the pressed id can be cast straight back to
      // a MsgResult.
      data[count].buttonid = int(r);
      data[count].text = label;
      count++;
    };
    switch (buttons) {
      case MsgButtons::Ok:
        add(MsgResult::Ok, "OK", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
        break;
      case MsgButtons::OkCancel:
        add(MsgResult::Ok, "OK", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
        add(MsgResult::Cancel, "Cancel", SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
        break;
      case MsgButtons::AbortRetryIgnore:
        // Abort has no default key, so neither Return nor Escape can pick it by accident.
        add(MsgResult::Abort, "Abort", 0);
        add(MsgResult::Retry, "Retry", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
        add(MsgResult::Ignore, "Ignore", SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
        break;
      case MsgButtons::YesNo:
        add(MsgResult::Yes, "Yes", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
        add(MsgResult::No, "No", SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
        break;
      case MsgButtons::YesNoCancel:
        add(MsgResult::Yes, "Yes", SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
        add(MsgResult::No, "No", 0);
        add(MsgResult::Cancel, "Cancel", SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);
        break;
    }
    SDL_MessageBoxData box{SDL_MESSAGEBOX_WARNING, nullptr, caption, text, count, data, nullptr};
    int pressed = -1;
    // A negative id means the box closed without a button; that counts as no answer, and the Qt
    // box is tried next.
    if (SDL_ShowMessageBox(&box, &pressed) == 0 && pressed >= 0) return MsgResult(pressed);
    // SDL's box needs the X server's core fonts, which a plain server may lack: Qt draws its own.
    MsgResult answer;
    if (qtMessageBox(caption, text, buttons, &answer)) return answer;
    // No box could be shown: fall through to the headless form.
  }
  // Neither caption nor text may be null here, as both are read as C strings.
  std::string line = std::string(caption) + ": " + text + "\n";
  debuggerOutput(line.c_str());
  fputs(line.c_str(), stderr);
  fflush(stderr);
  return headlessAnswer;
}

}  // namespace plat
