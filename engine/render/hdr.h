// The exposure and film-grain post effect: a glow that cuts the copied frame at an exposure
// threshold, blurs what is left in 256 x 256 render textures and adds it back over the frame,
// an optional darkening under it, and a film grain of random grey tiles.
#pragma once

#include <cstdint>

#include "engine/draw/renderstates.h"

class CHDR {
 public:
  // The whole pass over the display; the view is recorded, not used.
  void render(int x, int y, int width, int height);
  void cacheTextures();
  void registerTweaks();
  // One grain layer with the given blend mode (1 lighten, 5 darken).
  void renderGrain(EBlendMode blendMode);
  void horizontalSample(int offset, float weight);
  void verticalSample(int offset, float weight);
  void sample2D(int dx, int dy, int divisor);

  uint8_t enableHDR = 1;
  uint8_t enableFilmGrain = 0;
  float exposure = 0.7f;
  float grainSize = 1.0f;
  float grainValue = 0.3f;
  float darkFilter = 0.0f;
  int32_t hdrType = 0;
  int32_t blurRadius = 4;
  int32_t view[4] = {};
};
extern CHDR gHDR;

// The world's camera steps around the pass: the first ends the scene, copies the frame into
// render texture 0 and applies the camera on the back buffer; the second applies the camera
// again. Until the world installs its own, the display's viewport stands for the camera.
struct SHDRCameraSteps {
  void (*applyCameraToBackBuffer)();
  void (*applyCamera)();
};
extern SHDRCameraSteps gHDRCameraSteps;
