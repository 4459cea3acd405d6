/*
 * Runs the effect and gore calls of a level in fixed order: at load, per frame and when drawing.
 */
#include "core/fx/fxlevel.h"

#include "core/fx/effects.h"
#include "core/fx/gore.h"

void startLevelEffects() {
  resetEffects();
  CGore::reset();
}

void stepLevelEffects() {
  CGore::update();
  updateEffects();
}

void drawLevelEffects() {
  SGoreRenderStats stats;
  CGore::drawSplats(&stats);
  CGore::render();
  drawEffects();
  drawEffectsAfterPost();
}
