// The specular-noise texture the set's environment overlay falls back to.
#pragma once

// Binds "specnoise.tif" to a texture stage.
void bindSpecNoiseTexture(int stage);
