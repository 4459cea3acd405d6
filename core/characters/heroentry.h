// Entry points of the hero's own pieces that are not in the program yet: its drawing materials,
// overlay textures and cigar, the body contact sweep, the aim steps, the body effects and the
// powerups. Each logs its first call once.
#pragma once

#include <cstdint>

class CMainCharacter;

void prepareHeroMaterials();
void prepareHeroCigar();
void bindHeroOverlayTextures();
void touchDamageSweep(CMainCharacter* hero);
// Advances the hero's motion and handles the signals it raises (maincharsignals.cpp).
void handleMotionSignals(CMainCharacter* hero, float timeStep, int motionState);
void updateAimPoint(CMainCharacter* hero);
void updateAim(CMainCharacter* hero, float timeStep);
void updateBodyEffects(CMainCharacter* hero, float timeStep);
// The cigar flick an idle motion raises: the breath and the puff (maincharfx.cpp).
void flickCigar(CMainCharacter* hero);
// Set by the gun code while one gun kind's charged special attack plays.
extern bool gGunHoldLock;
