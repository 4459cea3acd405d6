// The HUD's cards: each picture (weapon, health, enemy bars, mini-map, countdown) is composed in
// render texture 1 and then shown on a small tilted square in a corner of the view. The card step
// and the weapon, health and enemy-bar pictures are here; the mini-map and the countdown compose
// theirs in their own files.
#pragma once

#include <cstdint>

#include "core/hud/guninfo.h"
#include "engine/math/vector.h"

// Composing a picture: render texture 1 as the target in a viewport of its size, with the depth
// test off (the target's depth is never cleared); the end puts the target, the screen's viewport
// and the depth mode back.
void beginHudPicture();
void endHudPicture();

void drawWeaponPanel(SGunInfo info);
void renderWeaponPanel(SGunInfo info);
void drawHealthPanel(float health);
void renderHealthPanel(float health);
void renderEnemyHealthBars(int count);
// The weapon picture's count: "999" outside -999..999.
void weaponPanelText(int ammo, char* out, int size);
// The health picture's score, capped at 9999999.
void scoreText(int score, char* out, int size);
// A card shown in front of the camera: the camera's angles and position as they were, kept while
// the camera is held level at the origin.
struct SCardCamera {
  CEulerAngles angles;
  CVector position;
};
SCardCamera holdCardCamera();
// The camera put back, and the states a card changes left as the scene keeps them: alpha blend
// mode, blending off, depth tested and written, no culling, solid fill.
void releaseCardCamera(const SCardCamera& kept);
// Render texture 1 on a unit square at the camera-space position, turned by the angles, added to
// the frame with depth off; `inset` leaves out the picture's outermost texels.
void drawPanelCard(const CVector& position, const CEulerAngles& angles, uint32_t colour, bool inset);

// The share of an enemy's bar that is lit: 0 without a maximum, else held to 0..1.
float enemyBarFraction(float hitPoints, float maxHitPoints);
// The length of the hero's bar for a health value (above 1 the part above full), held to 0..1.
float healthBarValue(float health);
