// Gore: blood and gibs vertex pools.
#pragma once

class CGore {
 public:
  void allocBuffers();
  void freeBuffers();
};
extern CGore gGore;
