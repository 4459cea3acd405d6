// Gore: blood and gibs vertex pools.
#pragma once

class CGore {
 public:
  void allocBuffers();
  void freeBuffers();
  // Drops the splats that lie on surfaces a breaker has just hidden.
  void removeHiddenSplats();
};
extern CGore gGore;
