// The hero's own pieces its step and drawing call: its drawing materials, overlay textures and
// cigar with its flick (mainchardraw.cpp, maincharfx.cpp), the body contact sweep
// (maincharpowers.cpp), the motion signals and footsteps (maincharsignals.cpp) and the body
// effects. Main thread only.
#pragma once

#include <cstdint>

class CMainCharacter;

void prepareHeroMaterials();
void prepareHeroCigar();
void bindHeroOverlayTextures();
void touchDamageSweep(CMainCharacter* hero);
// Advances the hero's motion and handles the signals it raises (maincharsignals.cpp).
void handleMotionSignals(CMainCharacter* hero, float timeStep, int motionState);
// The hero's footsteps use one sound set whatever the ground (out holds at least 32 bytes).
void getFootstepSound(char* out);
void updateBodyEffects(CMainCharacter* hero, float timeStep);
// The cigar flick an idle motion raises: the breath and the puff (maincharfx.cpp). Returns the
// puff's texture variant, or -1 when the hero has no head bone to flick from.
int flickCigar(CMainCharacter* hero);
