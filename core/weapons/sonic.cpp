// The sonic gun: holding the trigger winds it up to its charged pose, releasing a charged trigger
// sets off one blast around the gun and a textured wave that runs out of the muzzle for two
// seconds and then retracts; the flare's light keeps the gun charged until it has faded.
#include "core/weapons/sonic.h"

#include <cmath>

#include "core/fx/effects.h"
#include "core/sound/sound.h"
#include "core/state/characterbase.h"
#include "core/state/damage.h"
#include "core/state/game.h"
#include "core/state/sonicshot.h"
#include "core/state/worldquery.h"
#include "core/weapons/gun.h"
#include "core/world/orvexset.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/screenquad.h"
#include "engine/draw/vertex.h"
#include "engine/model/model.h"
#include "engine/render/texture.h"
#include "engine/sound/sndmain.h"

namespace sonicgun {

constexpr const char* kChargeLoop = "weap-sonic-loop-a-01.wav";
constexpr const char* kFireSound = "weap-sonic-fire-a-01.wav";
constexpr float kChargedFrame = 15.0f;
constexpr float kChargeRise = 0.25f;  // the charge glow sits above the muzzle, gun frame
constexpr float kBlastDrop = 1.0f;    // and the blast below it, world frame
constexpr float kWaveSpeed = 200.0f;
constexpr float kWaveTime = 2.0f;
constexpr float kRetractStep = 0.01f;
constexpr int kRetractSteps = 10;
constexpr float kPieceFrameTime = 1.0f / 16.0f;
constexpr int kPieceFrames = 4;
constexpr float kBlastRadius = 25.0f;
constexpr float kBlastAmount = 10000.0f;
constexpr float kBlastHitFactor = 1000.0f;
constexpr float kFlareRate = 300.0f;
constexpr float kFlareFade = -100.0f;
constexpr float kFlareLimit = 100.0f;
constexpr uint32_t kFlareColour = 0xFF0247D9u;
constexpr float kWaveHalfWidth = 2.0f;

bool playing(uint32_t handle) { return handle != 0 && gSound.isPlaying(handle); }

void stopIfPlaying(uint32_t handle) {
  if (playing(handle)) stopSfx(handle);
}

void stopIfActive(uint32_t effect) {
  if (isEffectActive(effect)) stopEffect(effect);
}

CVector unitOrZero(const CVector& v) {
  const float length = v.length();
  return length > 0 ? v.scaled(1.0f / length) : CVector(0, 0, 0);
}

// A camera-facing strip from p0 to p1, as four lit vertices; v runs across it (flipped on demand).
void facingQuad(SDX8LVertex* out, const CVector& p0, const CVector& p1, float u0, float u1, float halfWidth,
                uint32_t colour, bool flip) {
  const CVector along = p1.subtract(p0);
  const CVector d = unitOrZero(along);
  const CVector middle = p0.add(along.scaled(0.5f));
  CVector camera;
  CMini3D::getCameraPosition(&camera);
  const CVector v = unitOrZero(middle.subtract(camera));
  const CVector side = unitOrZero(CVector(v.y * d.z - v.z * d.y, v.z * d.x - v.x * d.z, v.x * d.y - v.y * d.x))
                           .scaled(halfWidth);
  const float a = flip ? 1.0f : 0.0f, b = flip ? 0.0f : 1.0f;
  const CVector corners[4] = {p0.add(side), p1.add(side), p1.subtract(side), p0.subtract(side)};
  const float us[4] = {u0, u1, u1, u0}, vs[4] = {a, a, b, b};
  for (int i = 0; i < 4; i++) {
    out[i] = SDX8LVertex{};
    out[i].x = corners[i].x;
    out[i].y = corners[i].y;
    out[i].z = corners[i].z;
    out[i].colour = colour;
    out[i].u = us[i];
    out[i].v = vs[i];
  }
}

}  // namespace sonicgun

SSonicState::SSonicState() { chargeRamp.set(0, 1.0f, 2.0f, CHUDTimer::kOnce); }

void resetSonicState() {
  gGunShared.sonic = SSonicState();
  gSonicShot.active = 0;
  gSonicShot.blastFlag = 0;
  gSonicShot.flash = 0;
  gGunShared.lightLevel = 0;
  gGunShared.lightRate = 0;
}

void CGun::setChargeSound(float level, bool stop) {
  using namespace sonicgun;
  pushSfxOptions();
  setNextSfxChannel(0);
  const float scale = level < 0.2f ? level * 5.0f * 3.0f : 3.0f;
  if (stop || level > 1.0f || level < 0) {
    stopIfPlaying(gGunShared.sonic.loopA);
    stopIfPlaying(gGunShared.sonic.loopB);
  } else {
    if (!playing(gGunShared.sonic.loopA)) gGunShared.sonic.loopA = gSound.playSfx(this, kChargeLoop);
    if (!playing(gGunShared.sonic.loopB)) gGunShared.sonic.loopB = gSound.playSfx(this, kChargeLoop);
    setSfxFreq(gGunShared.sonic.loopB, 0.5f + 0.5f * level);
    setSfxVol(gGunShared.sonic.loopB, (1.0f - 0.5f * level) * scale);
    setSfxFreq(gGunShared.sonic.loopA, 1.5f - 0.5f * level - 0.1f);
    setSfxVol(gGunShared.sonic.loopA, level * scale);
  }
  popSfxOptions();
}

void CGun::rewindSonicCharge() {
  setChargeSound(0, true);
  CHUDTimer& ramp = gGunShared.sonic.chargeRamp;
  ramp.start = 0;
  ramp.end = 1.0f;
  ramp.restart();
}

void CGun::resetSonicIdle() {
  stopEffect(gGunShared.sonic.blastEffect);
  stopEffect(gGunShared.sonic.chargeEffect);
  gSonicShot.blastFlag = 0;
  gSonicShot.flash = 0;
  gSonicShot.active = 0;
  gGunShared.sonic.waveDone = 0;
  gGunShared.sonic.waveTime = 0;
  overheated = 0;
  if (model.model) model.setFrame(0);
  stopSfx(gGunShared.sonic.loopA);
  stopSfx(gGunShared.sonic.loopB);
}

void CGun::stepSonic(float dt) {
  using namespace sonicgun;
  SSonicState& s = gGunShared.sonic;
  CHUDTimer& ramp = s.chargeRamp;
  CVector muzzleLocal;
  getMuzzlePoint(muzzleLocal);
  const CVector chargePoint = toWorld(muzzleLocal.add(CVector(0, 0, kChargeRise)));
  const CVector blastPoint = chargePoint.add(CVector(0, 0, -kBlastDrop));
  const CVector zero(0, 0, 0);

  if (triggerHeld) {
    if (ramp.rate < 0) {
      ramp.rate = 1.0f;
      ramp.end = 1.0f;
      ramp.start = 0;
      ramp.restart();
    }
    ramp.update();
    setChargeSound(ramp.value, false);
    gSonicShot.flash = 0;
    if (model.model && model.frame >= kChargedFrame) {
      model.setFrame(kChargedFrame);
      if (!isEffectActive(gGunShared.sonic.chargeEffect))
        gGunShared.sonic.chargeEffect = startEffect("chargeup.fx", chargePoint, zero, zero, zero, 0);
      else
        setEffectPos(gGunShared.sonic.chargeEffect, chargePoint);
      overheated = 1;
    }
    return;
  }

  // A wave that has begun to retract draws itself in whether or not the flare has faded: on long
  // frames (a slow machine, a fast game speed) the flare is out before the ten retract steps are
  // done, and the blast must still end.
  const bool retracting = gSonicShot.active && s.waveDone;
  if (!overheated && !retracting) {
    // The charge dies away.
    if (ramp.value == ramp.end) ramp.direction = 1;
    ramp.start = 1.0f;
    ramp.end = 0;
    ramp.rate = -std::fabs(ramp.rate);
    ramp.update();
    setChargeSound(ramp.value > 0 ? ramp.value : 0, ramp.value <= 0);
    return;
  }

  stopIfActive(gGunShared.sonic.chargeEffect);
  if (gSonicShot.active && !s.waveDone) {
    s.waveHead = s.waveHead.add(s.waveVelocity.scaled(dt));
    if (s.pieceCount < kMaxSonicPieces) {
      SSonicPiece& piece = s.pieces[s.pieceCount++];
      piece.localPosition = s.waveHead;
      piece.worldPosition = toWorld(s.waveHead);
      piece.frame = float(s.frameCounter);
      piece.frameTime = 0;
      s.frameCounter = (s.frameCounter + 1) % kPieceFrames;
    }
    const float gameStep = gGameState.getTimeStep();
    for (int i = 0; i < s.pieceCount; i++) {
      SSonicPiece& piece = s.pieces[i];
      piece.frameTime += gameStep;
      if (piece.frameTime > kPieceFrameTime) {
        piece.frameTime = 0;
        piece.frame = float((int(piece.frame) + 1) % kPieceFrames);
      }
      piece.uStart = piece.frame * 0.25f;
      piece.uEnd = (piece.frame + 1) * 0.25f;
      piece.worldPosition = toWorld(piece.localPosition);  // the wave moves with the gun
    }
    s.scrollA = std::fmod(s.scrollA - dt, 1.0f);
    s.scrollB = std::fmod(s.scrollB + dt, 1.0f);
    setEffectPos(gGunShared.sonic.blastEffect, blastPoint);
    s.waveTime += dt;
    if (s.waveTime > kWaveTime) {
      s.waveDone = 1;
      s.waveTime = 0;
      gGunShared.lightRate = kFlareFade;
      stopIfActive(gGunShared.sonic.blastEffect);
    }
    // Restarted every frame, the ramp skips its first update: the loops stay at full level.
    ramp.restart();
    if (!playing(s.fireSound)) {
      pushSfxOptions();
      setNextSfxVol(2.5f);
      s.fireSound = gSound.playSfx(this, kFireSound);
      popSfxOptions();
    }
    ramp.rate = 0.5f;
    ramp.update();
    setChargeSound(1.0f - ramp.value, false);
  } else if (retracting) {
    s.waveTime += dt;
    if (s.waveTime > kRetractStep) {
      s.retractIndex++;
      s.waveTime = 0;
    }
    if (s.retractIndex < kMaxSonicPieces)
      setEffectPos(gGunShared.sonic.blastEffect, s.pieces[s.retractIndex].worldPosition);
    if (s.retractIndex >= kRetractSteps) {
      s.waveDone = 0;
      gSonicShot.active = 0;
    }
    if (ramp.rate > 0) {
      ramp.rate = -4.0f;
      ramp.end = 0;
      ramp.start = 1.0f;
      ramp.restart();
    }
    ramp.update();
    setChargeSound(ramp.value > 0 ? ramp.value : 0, ramp.value <= 0);
  }
  if (!overheated) return;  // the flare is out; only the wave was left to draw in

  gGunShared.lightLevel += gGunShared.lightRate * dt;
  gSonicShot.flash = gGunShared.lightLevel * 0.01f;
  if (gGunShared.lightLevel > kFlareLimit) gGunShared.lightLevel = kFlareLimit;
  if (gGunShared.lightLevel < 0) {
    // The flare has faded: the gun is no longer charged.
    overheated = 0;
    gGunShared.lightLevel = 0;
  } else if (gGunShared.lightLevel > 0) {
    const CVector muzzle = toWorld(muzzleLocal);
    for (int i = 0; i < 2; i++) gOrvexSet.addDynamicLight(muzzle, gGunShared.lightLevel, kFlareColour, 0, 0, 0);
  }
}

bool CGun::releaseSonic() {
  using namespace sonicgun;
  SSonicState& s = gGunShared.sonic;
  COrvexActor* character = castActor(carrier, gCharacterType.hash);
  if (!character || static_cast<CCharacterBase*>(character)->hitPoints <= 0) {
    // A dead or absent character cannot blast: the charge only stops.
    stopIfActive(gGunShared.sonic.chargeEffect);
    setChargeSound(0, true);
    s.chargeRamp.end = 1.0f;
    s.chargeRamp.start = 0;
    s.chargeRamp.restart();
    return false;
  }
  if (!overheated || gSonicShot.active) return true;

  gSonicShot.active = 1;
  s.waveDone = 0;
  shots++;  // the pull only arms; the blast is what the gun lets go
  // An unlimited gun stays unlimited; any other pays one unit, never going below empty.
  if (!gGameState.unlimitedAmmo && ammoCount != kUnlimitedAmmo) {
    ammoCount--;
    if (ammoCount < 0) ammoCount = 0;
  }
  CVector muzzleLocal, aimVector, aimLocal;
  getMuzzlePoint(muzzleLocal);
  getAimVector(aimVector);
  matrix.transformTransposed(aimLocal, aimVector);
  s.waveHead = muzzleLocal;
  s.waveVelocity = unitOrZero(aimLocal).scaled(kWaveSpeed);
  s.retractIndex = 0;
  s.waveTime = 0;
  gGunShared.lightRate = kFlareRate;
  gGunShared.lightLevel = 0;
  const CVector muzzle = toWorld(muzzleLocal);
  s.pieces[0].worldPosition = muzzle;
  s.pieces[0].localPosition = muzzleLocal;
  s.pieces[0].frame = 0;
  s.pieceCount = 1;
  gSonicShot.blastFlag = 1;

  const CVector zero(0, 0, 0);
  const CVector blastPoint = toWorld(muzzleLocal.add(CVector(0, 0, kChargeRise))).add(CVector(0, 0, -kBlastDrop));
  if (!isEffectActive(gGunShared.sonic.blastEffect))
    gGunShared.sonic.blastEffect = startEffect("blast.fx", blastPoint, zero, zero, zero, 0);
  else
    setEffectPos(gGunShared.sonic.blastEffect, blastPoint);

  SDamage damage;
  damage.init();
  damage.damageType = EDamageType::kSonic;
  damage.amount = kBlastAmount;
  damage.pushScale = 0.4f;
  damage.hitFactor = kBlastHitFactor;
  damage.source = this;
  damage.attacker = carrier;
  damage.hitPosition = muzzle;
  damage.hitId = nextDamageId();
  damage.push = zero;
  damage.flagA = 0;
  // Everything around the gun, not along the wave; the carrier's own handling decides what the
  // blast does to it.
  SProbe blast = SProbe::sphere(position, kBlastRadius);
  worldQuery()->damageActors(blast, damage);
  return true;
}

int CGun::render() {
  if (gunType == kGunSonic && gSonicShot.active) renderSonicWave();
  return CWeapon::render();
}

void CGun::renderSonicWave() {
  using namespace sonicgun;
  const SSonicState& s = gGunShared.sonic;
  if (s.pieceCount < 2) return;
  const CVector origin(0, 0, 0);
  CMini3D::setPosition(&origin);
  CMini3D::enableAlphaBlend();
  CMini3D::setCullMode(kCullCounterClockwise);
  CMini3D::setZMode(kDepthTestOnly);
  setTextureAddressMode(0, 0);
  CMini3D::setFullClipping();
  SDX8LVertex quad[4];
  for (int i = s.retractIndex; i < s.pieceCount - 1; i++) {
    const SSonicPiece& a = s.pieces[i];
    const SSonicPiece& b = s.pieces[i + 1];
    CMini3D::setSourceBlend(kSourceBlendOne);
    CMini3D::setBlendMode(kBlendModeAdd);
    facingQuad(quad, a.worldPosition, b.worldPosition, a.uStart + s.scrollA, a.uEnd + s.scrollA, kWaveHalfWidth,
               0xFFFFFFFFu, false);
    setTexture(&gGunShared.sonicWaveTexture, 0);
    CMini3D::polyList(quad, 4, kQuadIndices, 2);
    CMini3D::setSourceBlend(kSourceBlendAlpha);
    facingQuad(quad, a.worldPosition, b.worldPosition, a.uStart + s.scrollB, a.uEnd + s.scrollB, kWaveHalfWidth,
               0xFFFFFFFFu, true);
    setTexture(&gGunShared.sonicWaveTexture, 0);
    CMini3D::polyList(quad, 4, kQuadIndices, 2);
  }
  CMini3D::setNoClipping();
  CMini3D::setCullMode(kCullCounterClockwise);
  CMini3D::setFillMode(2);
  CMini3D::disableAlphaBlend();
  CMini3D::setZMode(kDepthTestAndWrite);
}
