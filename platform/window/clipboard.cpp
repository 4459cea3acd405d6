/*
 * Keeps plain text either in the desktop's clipboard through SDL or in a process-wide string,
 * choosing anew at each call, so text kept in the process does not move over when video starts.
 */
#include "platform/window/clipboard.h"

#include <SDL.h>

#include "platform/window/msgbox.h"

namespace plat {

namespace {

std::string gProcessClipboard;
// Tells an empty text that was set from no text at all.
bool gProcessClipboardSet = false;

bool useSystemClipboard() { return !headless() && SDL_WasInit(SDL_INIT_VIDEO) != 0; }

}  // namespace

bool setClipboardText(const char* text) {
  if (!text) text = "";
  if (useSystemClipboard()) return SDL_SetClipboardText(text) == 0;
  gProcessClipboard = text;
  gProcessClipboardSet = true;
  return true;
}

bool getClipboardText(std::string* out) {
  if (useSystemClipboard()) {
    if (!SDL_HasClipboardText()) return false;
    char* text = SDL_GetClipboardText();
    if (!text) return false;
    *out = text;
    SDL_free(text);
    return true;
  }
  if (!gProcessClipboardSet) return false;
  *out = gProcessClipboard;
  return true;
}

}  // namespace plat
