// What the hero shows beyond its model: the lights it carries, the bounce shield's orbs, the
// flamethrower light, the big-head and big-feet cheats, the cigar with its smoke and breath and
// the puff it blows. The hero's drawing reads the cigar and the puff from here.
#pragma once

#include <cstdint>

#include "core/state/chudtimer.h"
#include "engine/math/vector.h"
#include "engine/model/modelinstance.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

class CMainCharacter;

// The smoke puff a cigar flick blows; it rises and fades for two seconds.
struct SCigarPuff {
  CVector position{0, 0, 0};
  CVector velocity{0, 0, 0};
  CVector acceleration{0, 0, 0};
  float fade = 0;  // 0..1
  float age = 0;   // seconds
  bool active = false;
  int32_t variant = 0;  // which of the seven puff textures
};
constexpr float kCigarPuffLife = 2.0f;
constexpr int kCigarPuffVariants = 7;

// The cigar in the hero's mouth: its place on the head, recomputed each frame, and its effects.
struct SHeroCigar {
  CVector offset{0.032186f, 0.0711498f, 0.287812f};  // in the head bone's frame
  CVector position{0, 0, 0};                         // model space
  CEulerAngles angles{0, 0, 0};
  float smokeTimer = 0;  // seconds until the cigar goes away from the mouth or comes back
  bool away = false;
  uint32_t smokeEffect = 0;
  uint32_t exhaleEffect = 0;
  int32_t knobPart = -1;
  bool modelReady = false;
};

// The drawing's own state: the reticle's pulse after an ammunition change, the last count shown
// and the glow of the cigar's tip.
struct SHeroDrawState {
  CHUDTimer pulse{};
  bool pulseReady = false;
  int32_t lastAmmo = 0;
  float knobGlow = 0;  // 0..1
};

// What the hero's drawing loads: the overlay materials (prepareHeroMaterials), the reticle and
// puff pictures (the hero's texture loading) and the cigar's model, "cigar.smf" (the cigar's
// setup). Main thread only.
struct SHeroLooks {
  CMaterial fireMaterial, hurtMaterial, shieldMaterial, switchMaterial;
  STextureRef reticleMain, reticleInner, reticleOuter, reticle;
  STextureRef puffTextures[kCigarPuffVariants];
  CModelInstance cigarModel;
};

// The hero's effects and drawing, written by the hero's calls; main thread only.
struct SHeroFx {
  SCigarPuff puff;
  SHeroCigar cigar;
  SHeroDrawState draw;
  SHeroLooks looks;
};
extern SHeroFx gHeroFx;

// The colour of the hero's head and fill lights for its shields.
uint32_t heroBodyLightColour(const CMainCharacter& hero);
// The four orb offsets from the hero for a shield phase, before the lift above the hero.
void bounceOrbOffsets(float phase, CVector out[4]);
// Advances the puff by one step; it ends when it has lived its two seconds.
void updateCigarPuff(float timeStep);
// Where the cigar and its tip are this frame, in model space, from the head bone.
void placeCigar(CMainCharacter& hero, CVector* tip);
// The exhale stops (the hero's death).
void stopCigarExhale();
