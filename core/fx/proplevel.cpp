/*
 * Passes mission start and each frame's time step on to the litter and reticle code.
 */
#include "core/fx/proplevel.h"

#include "core/fx/reticle.h"
#include "core/fx/trash.h"

void startPropEffects() { cacheTrash(); }

void stepPropEffects(float timeStep) {
  updateTrash(timeStep);
  updateReticle(timeStep);
}
