// The game-side sound layer.
#pragma once

#include <cstdint>

#include "engine/sound/sampletable.h"


class CSound {
 public:
  void init();
  // Safe when the sound system never started, and when called twice.
  void shutdown();
  // A sound not placed in space, from a sound reference string; its handle, 0 on failure.
  uint32_t playSfx(void* user, const char* reference);

  int32_t cacheSizeKB = 0;

 private:
  bool started_ = false;
};
extern CSound gSound;
