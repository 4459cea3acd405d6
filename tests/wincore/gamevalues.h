// Game values of the test's own for the input layer's links: the links point at them for the
// lifetime of the object and are put back at the end.
#pragma once

#include "wincore/keyboard.h"

namespace testutil {

class GameValues {
 public:
  GameValues() : saved_(gGameInputLinks) {
    gGameInputLinks = {&lastFrameTime, &timeFactor, &vibratingController};
  }
  ~GameValues() { gGameInputLinks = saved_; }
  GameValues(const GameValues&) = delete;
  GameValues& operator=(const GameValues&) = delete;

  float lastFrameTime = 1.0f / 30.0f;
  float timeFactor = 1.0f;
  int32_t vibratingController = 0;

 private:
  SGameInputLinks saved_;
};

}  // namespace testutil
