// The targeting reticle.
#pragma once

// Binds the reticle texture once, so that no texture loads during play.
void cacheReticleTexture();
