// The end of the hero's frame: its lights, the bounce shield's orbs, the flamethrower light, the
// cheats that scale head and feet, the cigar's smoke and breath, the flick that blows a puff, and
// the puff's flight.
#include "core/characters/maincharfx.h"

#include <cmath>

#include "core/characters/heroentry.h"
#include "core/characters/mainchar.h"
#include "core/fx/effects.h"
#include "core/state/game.h"
#include "core/state/gamecamera.h"
#include "core/world/orvexset.h"
#include "engine/base/fatal.h"
#include "engine/math/dirmat.h"
#include "engine/math/quaternion.h"
#include "engine/math/random.h"
#include "engine/math/xform.h"

namespace herosetup {
void cacheOptionalEffect(const char* name);
}

// There is one cigar, one puff and one set of looks for the whole program, so calls for two heroes
// would write over each other's state.
SHeroFx gHeroFx;

namespace herofx {

constexpr uint32_t kJumpPackLightColour = 0xFF6496FF;
constexpr uint32_t kBounceLightColour = 0xFF9BFE5C;
constexpr uint32_t kAbsorbLightColour = 0xFF5078C8;
constexpr uint32_t kPlainLightColour = 0xFFFFFFFF;
constexpr uint32_t kFlameLightColour = 0x004040FF;
constexpr float kHeadLightRadius = 12.0f;
constexpr float kFillLightRadius = 40.0f;
constexpr float kFlameLightRadius = 5.0f;
const CVector kFillLightOffset(0, 12.0f, -20.0f);
const CVector kOrbLift(0, 3.0f, 0);
constexpr int kFlamethrower = 2;
// placeCigar scales the cigar's offset by the same factor as applyCheats scales the head, so both
// must use this constant for the cigar to stay at the mouth.
constexpr float kCheatScale = 3.0f;
const CVector kTipOffset(0.04f, 0, 0.2f);
const CVector kExhaleDirection(-0.5f, -1.0f, 1.0f);
const CVector kSmokeDrop(0, -0.15f, 0);
constexpr float kAwayTime = 2.5f;
constexpr float kBackTimeMin = 7.0f, kBackTimeMax = 10.0f;
constexpr float kExhaleValue = 1.5f;
constexpr float kFlickValue = 1.0f;
// While the motion state has this number, the cigar's return starts no breath.
constexpr int32_t kNoExhaleState = 7;
const CVector kPuffRise(0, 0.5f, 0);
constexpr float kPuffSpeed = 1.5f;

// The body effects start at rest: no velocity, no acceleration.
uint32_t startBodyEffect(const char* name, const CVector& position, const CVector& direction, float value) {
  const CVector zero(0, 0, 0);
  return startEffect(name, position, direction, zero, zero, value);
}
void restartBodyEffect(uint32_t handle, const CVector& position, const CVector& direction, float value) {
  const CVector zero(0, 0, 0);
  restartEffect(handle, position, direction, zero, zero, value);
}

// The vector is taken by value, so the caller's own stays as it was.
CVector unit(CVector v) {
  v.normalize();
  return v;
}

CMatrix rotation(float pitch, float heading, float bank) {
  CMatrix m;
  m.fromEuler(CEulerAngles{pitch, heading, bank});
  return m;
}

CVector apply(const CMatrix& m, const CVector& v) {
  CVector out;
  m.transform(out, v);
  return out;
}

// Without a motion list the requested state stands in, and a negative request counts as 0.
int currentMotionState(CMainCharacter& hero) {
  if (hero.model.motionList) return hero.model.getCurrentMotionId();
  return hero.requestedState >= 0 ? hero.requestedState : 0;
}

bool cameraStill(const CMainCharacter& hero) { return !hero.camera || hero.camera->isLookUnchanged(); }

// The head bone's frame; false when the hero has no head to hold a cigar.
bool headFrame(CMainCharacter& hero, CMatrix* frame, CVector* headPosition) {
  if (!hero.hasModel() || !hero.model.model || hero.boneHead < 0) return false;
  const CXform x = CQuaternion::toXform(hero.model.getBoneWorldRotation(hero.boneHead));
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++) frame->m[r][c] = x.m[r][c];
  hero.model.getBonePosition(headPosition, hero.boneHead);
  return true;
}

void updateLights(CMainCharacter& hero) {
  if (hero.jetLightRadius > 0)
    gOrvexSet.addDynamicLight(hero.position, hero.jetLightRadius, kJumpPackLightColour, 0, 0, 0);
  const uint32_t colour = heroBodyLightColour(hero);
  CVector head = hero.position;
  // A hero without a model or head bone carries the head light at its own position.
  if (hero.hasModel() && hero.model.model && hero.boneHead >= 0) hero.getBoneWorldPosition(hero.boneHead, head);
  gOrvexSet.addDynamicLight(head, kHeadLightRadius, colour, 1, 0, 0);
  gOrvexSet.addDynamicLight(hero.position.add(kFillLightOffset), kFillLightRadius, colour, 2, 1, 0);
}

void updateOrbs(CMainCharacter& hero) {
  if (hero.bounceShieldTime <= 0) {
    for (int32_t& e : hero.bounceEffects) {
      // Each handle is set to 0 after the stop, so later frames do not stop it again and the next
      // shield starts four new effects.
      if (e) stopEffect(uint32_t(e));
      e = 0;
    }
    return;
  }
  // Particles already in the air are carried along with the hero, slightly less than fully
  // sideways and upwards: a motion of (1, 1, 1) moves them by (0.9, 0.8, 1). frameMotion must be
  // this frame's, which updateBodyEffects sees to.
  const CVector drift(0.9f * hero.frameMotion.x, 0.8f * hero.frameMotion.y, 1.0f * hero.frameMotion.z);
  CVector offsets[4];
  bounceOrbOffsets(hero.shieldPhase, offsets);
  for (int i = 0; i < 4; i++) {
    const CVector at = hero.position.add(offsets[i]).add(kOrbLift);
    const uint32_t handle = uint32_t(hero.bounceEffects[i]);
    // Each orb is checked by itself, so one whose effect has run out is started again at its place
    // while the others go on.
    if (!handle || !isEffectActive(handle)) {
      hero.bounceEffects[i] = int32_t(startBodyEffect("bounce.fx", at, CVector(0, 1, 0), 0));
    } else {
      moveEffectParticles(handle, drift);
      setEffectPos(handle, at);
    }
  }
}

void updateFlameLight(CMainCharacter& hero) {
  CVector grip, muzzleOffset;
  // getHeldWeaponAim fills grip only when it succeeds, so the light depends on its result as well
  // as on the weapon.
  if (hero.currentWeapon != kFlamethrower || !hero.getHeldWeaponAim(grip, muzzleOffset)) return;
  gOrvexSet.addDynamicLight(grip, kFlameLightRadius, kFlameLightColour, 0, 0, 0);
}

void applyCheats(CMainCharacter& hero) {
  if (!hero.hasModel() || !hero.model.model) return;
  const CVector big(kCheatScale, kCheatScale, kCheatScale);
  // The head and each foot are checked separately, because a model may lack one of these bones and
  // carry an index below 0.
  if (gGameState.bigHead && hero.boneHead >= 0) hero.model.setBoneScale(hero.boneHead, big);
  if (gGameState.bigFeet) {
    if (hero.boneRFoot >= 0) hero.model.setBoneScale(hero.boneRFoot, big);
    if (hero.boneLFoot >= 0) hero.model.setBoneScale(hero.boneLFoot, big);
  }
}

void updateCigar(CMainCharacter& hero, float dt) {
  CVector tip;
  CMatrix head;
  CVector headPosition;
  // This check also guarantees that placeCigar sets the tip, since that method returns without
  // writing it when there is no head.
  if (!headFrame(hero, &head, &headPosition)) return;
  placeCigar(hero, &tip);
  CVector worldTip, worldCigar;
  hero.localToWorld(worldTip, tip);
  hero.localToWorld(worldCigar, gHeroFx.cigar.position);
  const bool still = cameraStill(hero);
  SHeroCigar& c = gHeroFx.cigar;

  // One timer drives both phases. When it drops below 0 the cigar changes sides and the timer is
  // refilled: 2.5 seconds away, then a random 7 to 10 seconds back.
  c.smokeTimer -= dt;
  if (c.smokeTimer < 0) {
    c.away = !c.away;
    if (c.away) {
      c.smokeTimer = kAwayTime;
      stopEffect(c.smokeEffect);
    } else {
      c.smokeTimer = randomFloat(kBackTimeMin, kBackTimeMax);
      c.smokeEffect = startBodyEffect("cigarSmoke.fx", worldTip, CVector(0, 1, 0), 0);
      // A breath goes with the cigar's return only when none is still running, the camera is still
      // and the motion state allows it.
      if (!isEffectActive(c.exhaleEffect) && still && currentMotionState(hero) != kNoExhaleState) {
        // The direction is given in the head's frame, so it is turned by the head first and by the
        // hero's matrix second; the other order would give a different direction.
        const CVector direction = apply(hero.matrix, apply(head, unit(kExhaleDirection)));
        c.exhaleEffect = startBodyEffect("cigarExhale.fx", worldCigar, direction, kExhaleValue);
      }
    }
  } else if (!c.away) {
    // Between changes the smoke follows the tip. It stops while the camera's look changes and
    // starts afresh once the look is still, which also gives the first smoke after
    // prepareHeroCigar.
    const bool smoking = isEffectActive(c.smokeEffect);
    if (!still)
      stopEffect(c.smokeEffect);
    else if (!smoking)
      c.smokeEffect = startBodyEffect("cigarSmoke.fx", worldTip, CVector(0, 1, 0), 0);
    else
      setEffectPos(c.smokeEffect, worldTip);
  }

  // A running breath is moved with the cigar and aimed from cigar to tip, a little downwards, so
  // it follows the head as it turns.
  if (isEffectActive(c.exhaleEffect)) {
    setEffectPos(c.exhaleEffect, worldCigar);
    setEffectDir(c.exhaleEffect, unit(worldTip.subtract(worldCigar).add(kSmokeDrop)));
  }
}

}  // namespace herofx

uint32_t heroBodyLightColour(const CMainCharacter& hero) {
  // The bounce shield is tested first, so its colour wins when both shields are up.
  if (hero.bounceShieldTime > 0) return herofx::kBounceLightColour;
  if (hero.absorbShieldTime > 0) return herofx::kAbsorbLightColour;
  return herofx::kPlainLightColour;
}

void bounceOrbOffsets(float phase, CVector out[4]) {
  using herofx::apply;
  using herofx::rotation;
  // Angles are in radians: 2.356194 is three quarters of pi. This last tilt is shared by the four
  // orbs, so they lean together as one figure.
  const CMatrix b = rotation(-1.0f, 0, 0);
  CMatrix r[4] = {rotation(2.356194f, phase, -phase), rotation(0.785398f, phase, -phase),
                  rotation(phase, phase, -phase), rotation(-phase, -phase, -phase)};
  // Transposing a rotation reverses it, so the first two orbs are turned by the inverse of the
  // angles given above.
  r[0].transpose();
  r[1].transpose();
  // Rotation keeps length, so the first three orbs stay 3 units from the centre and the fourth
  // about 3.16. At phase 0 the last two matrices change nothing, and their offsets are just these
  // points tilted by b.
  const CVector p[4] = {CVector(0, 0, 3.0f), CVector(0, 0, 3.0f), CVector(0, 0, 3.0f), CVector(0, -3.0f, 1.0f)};
  for (int i = 0; i < 4; i++) out[i] = apply(b, apply(r[i], p[i]));
}

void updateCigarPuff(float dt) {
  SCigarPuff& p = gHeroFx.puff;
  if (!p.active) return;
  p.age += dt;
  // The age stops exactly at the limit, where drawPuff's alpha formula reaches 0.
  if (p.age > kCigarPuffLife) {
    p.age = kCigarPuffLife;
    p.active = false;
  }
  // Velocity is updated before position, so a step already uses its own acceleration. With dt 0.1
  // the upward speed grows by 0.05 and that adds 0.005 to the height.
  p.velocity.addInPlace(p.acceleration.scaled(dt));
  p.fade += dt * 0.5f;
  if (p.fade > 1.0f) p.fade = 1.0f;
  p.position.addInPlace(p.velocity.scaled(dt));
}

void placeCigar(CMainCharacter& hero, CVector* tip) {
  CMatrix head;
  CVector headPosition;
  if (!herofx::headFrame(hero, &head, &headPosition)) return;
  // With the big head the z offset of 0.287812 becomes 0.863436. The tip's extra 0.2 is not
  // scaled, as the cigar's own length stays the same, so the tip lies at 1.063436.
  const CVector offset = gHeroFx.cigar.offset.scaled(gGameState.bigHead ? herofx::kCheatScale : 1.0f);
  gHeroFx.cigar.position = headPosition.add(herofx::apply(head, offset));
  head.toEuler(gHeroFx.cigar.angles);
  *tip = headPosition.add(herofx::apply(head, herofx::kTipOffset.add(offset)));
}

void stopCigarExhale() {
  // The handle is kept after the stop; updateCigar and flickCigar ask isEffectActive before they
  // reuse it.
  if (gHeroFx.cigar.exhaleEffect) stopEffect(gHeroFx.cigar.exhaleEffect);
}

void prepareHeroCigar() {
  SHeroCigar& c = gHeroFx.cigar;
  // Named and cached at every set-up: the model caches may have been emptied since the last.
  gHeroFx.looks.cigarModel.setModelName("cigar.smf");
  char error[256] = "";
  c.modelReady = gHeroFx.looks.cigarModel.tryCache(error);
  if (!c.modelReady) debugPrintf("HERO: **WARNING** no cigar model: %s\n", error);
  // The value -1 makes drawCigar leave out the glowing knob.
  c.knobPart = c.modelReady ? gHeroFx.looks.cigarModel.findPart("knob", false) : -1;
  herosetup::cacheOptionalEffect("cigarSmoke.fx");
  herosetup::cacheOptionalEffect("cigarExhale.fx");
  c.smokeTimer = randomFloat(4.0f, 7.0f);
  // The cigar starts in the mouth, so the first change, after 4 to 7 seconds, takes it away.
  c.away = false;
  // The handles are only forgotten here, not stopped.
  c.smokeEffect = c.exhaleEffect = 0;
}

// Returns the number of the puff's picture, 0 to 6, or -1 with nothing started when the hero has
// no head.
int flickCigar(CMainCharacter* hero) {
  using namespace herofx;
  CVector tip;
  CMatrix head;
  CVector headPosition;
  if (!headFrame(*hero, &head, &headPosition)) return -1;
  placeCigar(*hero, &tip);
  CVector worldTip, worldCigar;
  hero->localToWorld(worldTip, tip);
  hero->localToWorld(worldCigar, gHeroFx.cigar.position);
  const CVector v = unit(worldTip.subtract(worldCigar).add(kSmokeDrop));
  SHeroCigar& c = gHeroFx.cigar;
  // A breath still running is restarted under its own handle, so a flick never leaves two breaths
  // going.
  if (isEffectActive(c.exhaleEffect))
    restartBodyEffect(c.exhaleEffect, worldCigar, v, kFlickValue);
  else
    c.exhaleEffect = startBodyEffect("cigarExhale.fx", worldCigar, v, kFlickValue);
  SCigarPuff& p = gHeroFx.puff;
  // There is only one puff, so a new flick takes over one still in flight. It starts in world
  // space at the cigar, at 1.5 units a second towards the tip, and then curves upwards.
  p.position = worldCigar;
  p.velocity = v.scaled(kPuffSpeed);
  p.acceleration = kPuffRise;
  p.fade = 0;
  p.age = 0;
  p.active = true;
  p.variant = randomInt(0, kCigarPuffVariants - 1);
  return p.variant;
}

void updateBodyEffects(CMainCharacter* hero, float dt) {
  using namespace herofx;
  updateLights(*hero);
  // lastPosition must still hold the previous frame's place here, and the result must be ready
  // before updateOrbs reads it.
  hero->frameMotion = hero->position.subtract(hero->lastPosition);
  updateOrbs(*hero);
  updateFlameLight(*hero);
  applyCheats(*hero);
  // A dead hero's cigar stands still, but a puff already blown flies on to its end.
  if (hero->getLifeState() == 0) updateCigar(*hero, dt);
  updateCigarPuff(dt);
}
