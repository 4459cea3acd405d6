// The drawing layer.
#pragma once

#include <cstdint>

struct SDisplay {
  int32_t width = 640;
  int32_t height = 480;
  int32_t bpp = 32;
  int32_t windowMode = 0;  // 0 full screen, 1 windowed, 2 windowed and resizable
};
extern SDisplay gDisplay;

class CMini3D {
 public:
  static void init();
  static bool openRenderer();
  static void closeRenderer();
  static void freeMemory();
  static void present();
};
