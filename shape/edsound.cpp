// Playing a sound to its end from a tool window.
#include "engine/draw/mini3d.h"
#include "engine/sound/sndmain.h"
#include "shape/edtools.h"

void CEditorTools::playSoundAndWait(const char* name) {
  if (isSoundMuted() || !isSoundDeviceOpen()) return;
  const bool wasRunning = isSoundOutputActive();
  stopSoundOutput();
  // Output started now keeps playing while the window is inactive.
  gSoundGlobalFocus = 1;
  startSoundOutput();
  const uint32_t handle = playSfx(name);
  // A closing window ends the wait too: nothing else would once the messages stop.
  while (handle && isSfxActive(handle) && !quitRequested()) {
    if (gMini3DWindowHooks.processMessages) gMini3DWindowHooks.processMessages();
    pollSoundSync();
  }
  stopSoundOutput();
  gSoundGlobalFocus = 0;
  if (wasRunning) startSoundOutput();
}
