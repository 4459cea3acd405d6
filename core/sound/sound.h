// The game-side sound layer.
#pragma once

#include <cstdint>

#include "engine/sound/sampletable.h"


class CSound {
 public:
  void init();
  // Safe when the sound system never started, and when called twice.
  void shutdown();

  int32_t cacheSizeKB = 0;

 private:
  bool started_ = false;
};
extern CSound gSound;
