/*
 * Lights flames on a character in two ways and then steps them. ignite puts a flame on the bones
 * listed by addBurnBone, so the list must be filled first; burnBones lights the shown parts in
 * boneStates and pays for each with fuel. Both store effect handles, which updateFire uses to keep
 * the flames on their moving bones, run the torch sound, drain health and fuel, pass fire to
 * neighbouring parts and bleed from stumps. The burning and bleeding flags gate that work on the
 * parts, and updateFire sets them again from what it found in the frame.
 */
#include "core/characters/charfire.h"

#include "core/characters/characterentry.h"
#include "core/fx/effects.h"
#include "core/fx/gore.h"
#include "core/sound/sound.h"
#include "core/characters/character.h"
#include "core/world/orvexset.h"
#include "engine/base/fatal.h"
#include "engine/math/random.h"
#include "engine/model/deformable.h"

namespace charfire {

constexpr int32_t kNeverBurns = -666;
constexpr float kIgniteValue = 7.0f;
constexpr float kBurnBonesValue = 10.0f;
constexpr float kBurnRate = 10.0f;  // health and fuel per second of a burning part
constexpr int kSprayDrops = 5;
constexpr float kLightRadius = 10.0f;
constexpr int kBleedDrips = 1, kBleedSprays = 2;
const CVector kUp(0, 1.0f, 0);

// The flames start at rest: no velocity, no acceleration.
uint32_t startFlame(const CVector& position, float value) {
  const CVector zero(0, 0, 0);
  return startEffect("onfire.fx", position, kUp, zero, zero, value);
}

int partCount(CCharacter* c) {
  const int n = c->getPartCount();
  return n < kMaxCharacterParts ? n : kMaxCharacterParts;
}

bool partShown(CCharacter* c, int part) { return c->model.getPartStatus(part); }

// "torch.wav" runs while a flame lives: restarted whenever it has ended.
void keepTorch(CCharacter* c) {
  if (!gSound.isPlaying(c->torchSound)) c->torchSound = c->playSound("torch.wav");
}

// Every part that hangs on the burnt-out part, and its own parent, catches the spread when it
// still has fuel, shows and has no ignite time left.
void spreadFire(CCharacter* c, int part, int parts) {
  const SBoneState& from = c->boneStates[part];
  for (int i = 0; i < parts; i++) {
    if (i == part || (c->boneStates[i].parent != part && i != from.parent)) continue;
    SBoneState& s = c->boneStates[i];
    // A running ignite time is left alone, because a burnt-out part with a live flame calls this
    // each frame and would otherwise keep drawing a new delay.
    if (s.fuel <= 0 || !partShown(c, i) || s.igniteTime > 0) continue;
    s.igniteTime = randomFloat(5.0f, 7.0f);
    s.spreadLevel = from.spreadLevel;
  }
}

void bleed(CCharacter* c, int part) {
  const SBoneState& s = c->boneStates[part];
  // Blood comes from a stump: the part itself is hidden while the parent it hung on still shows. A
  // root part has no parent and does not bleed.
  if (s.parent < 0 || partShown(c, part) || !partShown(c, s.parent)) return;
  const CVector at = getBoneWorldPoint(c, c->getPartBone(part));
  if (s.bleedKind == kBleedSprays) {
    const CVector along(randomFloat(-1, 1), randomFloat(-1, 15), randomFloat(-1, 1));
    CGore::sprayBlood(at, &along, kSprayDrops, c->goreKind);
    CGore::spawnBloodMist(at, c->goreKind);
  } else if (s.bleedKind == kBleedDrips) {
    const CVector local(randomFloat(-1, 1), randomFloat(-1, 1), randomFloat(-1, 1));
    CVector turned;
    c->matrix.transform(turned, local);
    CGore::spawnBloodParticle(at, &turned, c->goreKind);
  }
}

float lessTime(float t, float dt) { return t - dt > 0 ? t - dt : 0; }

}  // namespace charfire

void addBurnBone(CCharacter* character, int bone) {
  if (character->burnBoneCount >= kMaxBurnBones) FATAL("CCharacter::addBurnBone - too many");
  character->burnBones[character->burnBoneCount++] = {bone, 0};
}

void CCharacter::ignite() {
  using namespace charfire;
  if (!onFire) debugPrintf("CHARACTER: %s catches fire\n", name);
  onFire = true;
  // The list ends at the first bone of -1. A flame that still lives also ends the loop, so a
  // repeated call does not stack a second flame on the same bone.
  for (SBurnBone& b : burnBones) {
    if (b.bone == -1) break;
    if (isEffectActive(b.effect)) break;
    b.effect = startFlame(getBoneWorldPoint(this, b.bone), kIgniteValue);
  }
}

void burnBones(CCharacter* character, float amount) {
  using namespace charfire;
  CCharacter* c = character;
  if (!c->onFire) debugPrintf("CHARACTER: %s catches fire\n", c->name);
  c->burning = 1;
  c->onFire = true;
  const int parts = partCount(c);
  for (int i = 0; i < parts; i++) {
    SBoneState& s = c->boneStates[i];
    // The sentinel is tested before the handle is used, so a part that never burns keeps its mark
    // and is not looked up as an effect.
    if (s.fireEffect == kNeverBurns || !partShown(c, i) || s.fuel <= 0) continue;
    if (isEffectActive(uint32_t(s.fireEffect))) continue;
    const int bone = c->getPartBone(i);
    if (bone < 0) continue;  // no bone, no place for a flame
    // The price is taken whole even if it exceeds the rest: fuel 2 with amount 5 leaves -3, the
    // flame still starts, and the next updateFire already spreads it.
    s.fuel -= amount;
    s.fireEffect = int32_t(startFlame(getBoneWorldPoint(c, bone), kBurnBonesValue));
  }
}

int updateFire(CCharacter* character, float dt) {
  using namespace charfire;
  CCharacter* c = character;
  bool flameLives = false;
  for (SBurnBone& b : c->burnBones) {
    if (b.bone < 0 || !isEffectActive(b.effect)) continue;
    setEffectPos(b.effect, getBoneWorldPoint(c, b.bone));
    flameLives = true;
  }
  // A part's flame keeps the torch going too: stopping it here would restart it every frame.
  const int parts = partCount(c);
  for (int i = 0; i < parts && c->burning && !flameLives; i++) {
    const int32_t flame = c->boneStates[i].fireEffect;
    flameLives = flame != kNeverBurns && isEffectActive(uint32_t(flame)) && partShown(c, i);
  }
  if (flameLives) {
    keepTorch(c);
  } else if (c->torchSound) {
    if (gSound.isPlaying(c->torchSound)) gSound.stopSfx(c->torchSound);
    c->torchSound = 0;
  }
  // Burn bones alone need just the flame and torch work above; the timers below stand still while
  // neither flag is set.
  if (!c->burning && !c->bleeding) return 0;

  bool burned = false, bled = false;
  for (int i = 0; i < parts; i++) {
    SBoneState& s = c->boneStates[i];
    if (c->burning && s.fireEffect != kNeverBurns && isEffectActive(uint32_t(s.fireEffect)) && partShown(c, i)) {
      setEffectPos(uint32_t(s.fireEffect), getBoneWorldPoint(c, c->getPartBone(i)));
      // The drain is per burning part: three parts alight cost 30 health a second.
      c->hitPoints -= kBurnRate * dt;
      s.fuel -= kBurnRate * dt;
      if (s.fuel < 0) spreadFire(c, i, parts);
      keepTorch(c);
      burned = true;
    }
    if (s.bleedTime > 0) {
      bled = true;
      bleed(c, i);
    }
    s.bleedTime = lessTime(s.bleedTime, dt);
    s.igniteTime = lessTime(s.igniteTime, dt);
  }
  if (burned) {
    const uint32_t green = uint32_t(randomInt(30, 50)), blue = uint32_t(randomInt(30, 50));
    // Red stays at 150 while green and blue are drawn anew each frame, which makes the light
    // flicker; 40 and 30 give 0x96281E.
    gOrvexSet.addDynamicLight(getBoneWorldPoint(c, 0), kLightRadius, (150u << 16) | (green << 8) | blue, 0, 0, 0);
  }
  c->burning = burned;
  c->bleeding = bled;
  return burned || bled;
}
