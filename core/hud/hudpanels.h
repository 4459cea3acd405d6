// The HUD's cards: each picture (weapon, health, enemy bars, mini-map, countdown) is composed in
// render texture 1 and then shown on a small tilted square in a corner of the view. The card step
// is here; the weapon, health and enemy-bar pictures come with the panels' own work.
#pragma once

#include <cstdint>

#include "core/hud/guninfo.h"
#include "engine/math/vector.h"

void drawWeaponPanel(SGunInfo info);
void renderWeaponPanel(SGunInfo info);
void drawHealthPanel(float health);
void renderHealthPanel(float health);
void renderEnemyHealthBars(int count);
// Render texture 1 on a unit square at the camera-space position, turned by the angles, added to
// the frame with depth off; `inset` leaves out the picture's outermost texels.
void drawPanelCard(const CVector& position, const CEulerAngles& angles, uint32_t colour, bool inset);

// An empty (black) picture in render texture 1, which the card adds as nothing: what the pictures
// not drawn yet show.
void renderBlankPanel();

// The share of an enemy's bar that is lit: 0 without a maximum, else held to 0..1.
float enemyBarFraction(float hitPoints, float maxHitPoints);
// The length of the hero's bar for a health value (above 1 the part above full), held to 0..1.
float healthBarValue(float health);
