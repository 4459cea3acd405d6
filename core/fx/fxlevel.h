// The effect and gore steps of a level's frame, in the order the game loop and the world's
// render pass run them.
#pragma once

// At mission load: effects and gore start empty.
void startLevelEffects();
// Per frame: gore (with the body parts) after the script step, effects after the sound update.
void stepLevelEffects();
// In the render pass: splats and pools with the rooms, gore after the weapons' effects, the
// effects before the exposure post effect, then the ones drawn after it.
void drawLevelEffects();
