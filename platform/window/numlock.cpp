#include "platform/window/numlock.h"

#include <SDL.h>

#include "platform/window/msgbox.h"

namespace plat {

namespace {
bool gNumLock = false;
}

bool isNumLockOn() {
  if (!headless() && SDL_WasInit(SDL_INIT_VIDEO)) return (SDL_GetModState() & KMOD_NUM) != 0;
  return gNumLock;
}

void setNumLockState(bool on) { gNumLock = on; }

}  // namespace plat
