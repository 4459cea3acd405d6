/*
 * Runs a placed fire: setup randomises its animation, process steps age, lighting conditions,
 * sound and light, and renderSecondPass draws three sprite layers from the look computeLook
 * derives from age. Drawing changes neither age nor flameState, so how a flame looks follows from
 * the last process call. All flames work on one gFlameShared, which holds a single flicker radius
 * and a small table of torch voices they compete for. A flame that is out returns from process
 * before animation, sound and light.
 */
#include "core/fx/flame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/state/editingflag.h"
#include "core/state/propexchange.h"
#include "core/state/eventlist.h"
#include "core/sound/sound.h"
#include "core/world/orvexset.h"
#include "core/world/setmodeldraw.h"
#include "engine/base/cnumbers.h"
#include "engine/draw/mini3d.h"
#include "engine/math/random.h"
#include "engine/sound/sndmain.h"

SActorType gFlameType;
SFlameShared gFlameShared;
// Both triangles share corners 2 and 0 of the quad that renderSecondPass lists as bottom right,
// top right, top left, bottom left.
const uint16_t kFlameIndices[6] = {3, 2, 0, 2, 1, 0};

namespace {
const SActorTypeRegistration kFlameRegistration(&gFlameType, "CFlame", createActorOf<CFlame>, kFlameLatestVersion,
                                                &gOrvexActorType, sizeof(CFlame));

// Indexed by sprite layer: the first strip is cut as 8 columns by 4 rows, the other two as 4 by 4.
STextureRef gFlameStrips[3] = {{13, 0, "FLAMESTRIP1.TIF"}, {13, 0, "FLAMESTRIP2.TIF"}, {13, 0, "FLAMESTRIP3.TIF"}};
// No light reaches farther than the world does.
constexpr float kMaxFlameLightRadius = 99999.0f;
}  // namespace

CFlame::CFlame() : COrvexActor(&gFlameType) {
  drawable = 0;
  alwaysDraw = 1;
  // globeScalar still has its default of 0 here, so each new flame drops the shared radius to 0;
  // the clamp in process takes it back into range at the next lit flame that gives light.
  gFlameShared.flickerRadius = globeScalar;
}

void CFlame::exchangeProperties() {
  COrvexActor::exchangeProperties();
  // Saving uses the newest layout. Loading follows the version found for the type, and a field
  // newer than that keeps the value it already had.
  const int32_t version = isExchangeSaving() ? kFlameLatestVersion : gFlameType.loadVersionValue;
  exchangeVector(&flameSize, "flameSize");
  if (version >= 2) {
    exchangeInt(&whichFlame, "whichFlame");
    exchangeFloat(&globeScalar, "globeScalar");
  }
  // The key is written twice: first the lighting condition, then the extinguishing one.
  if (version >= 3) exchangeString(onEvent, "onEvent");
  if (version >= 4) exchangeString(offEvent, "onEvent");
  if (version >= 5) exchangeInt(&flameState, "flameState");
  if (version >= 6) {
    exchangeFloat(&intensity, "intensity");
    exchangeFloat(&randomness, "randomness");
  }
  if (version >= 7) {
    exchangeInt(&burnHero, "burnHero");
    exchangeInt(&burnEnemy, "burnEnemy");
  }
  if (version >= 8) {
    exchangeFloat(&lifeSpan, "lifeSpan");
    exchangeFloat(&age, "age");
    exchangeBool(&smoking, "smoking");
  }
  if (version >= 9) exchangeBool(&perpetual, "perpetual");
  if (version >= 10) exchangeInt(&playSound, "playSound");
  if (version >= 11) exchangeInt(&castShadows, "castShadows");
}

bool CFlame::setup(char* errorText, CStrList* messages) {
  if (!COrvexActor::setup(errorText, messages)) return false;
  for (STextureRef& strip : gFlameStrips) setTexture(&strip, 0);
  mirrored = randomInt(0, 1);
  // Random start frame, speed and mirroring keep neighbouring flames from moving in step.
  animFrame = float(randomInt(0, 16));
  animRate = randomFloat(15, 25);
  // The box stands on the actor's position instead of being centred on it, with 0.1 to spare above
  // and below: a height of 2 spans -0.1 to 2.1. computeLook uses that span for the rise at the end
  // of life.
  CBoundingBox3D box{{-flameSize.x / 2, -0.1f, -flameSize.z / 2},
                     {flameSize.x / 2, flameSize.y + 0.1f, flameSize.z / 2}};
  setBounds(&box);
  return true;
}

void CFlame::updateSound() {
  if (!playSound) {
    if (torchSound) gSound.stopSfx(torchSound);
    torchSound = 0;
    return;
  }
  if (gSound.isPlaying(torchSound)) return;
  const float ownDistance = gSound.distanceSqToListener(position);
  // Both sides are squared, so the limit of 2500 means 50 units.
  if (ownDistance >= kHearingDistanceSq) return;
  // A free voice first; else the voice farthest away, if it is farther than this flame.
  int slot = -1;
  for (int i = 0; i < kTorchVoices && slot < 0; i++)
    if (!gSound.isPlaying(gFlameShared.torchVoices[i].handle)) slot = i;
  if (slot < 0) {
    // Starting from this flame's own distance means only a voice strictly farther away can be
    // taken. With this flame at 400 and voices at 100, 900, 1600 and 300, slot 2 is chosen; if
    // none is farther, slot stays -1 and the flame tries again on a later update.
    float farthest = ownDistance;
    for (int i = 0; i < kTorchVoices; i++) {
      const float d = gSound.distanceSqToListener(gFlameShared.torchVoices[i].position);
      if (d > farthest) {
        farthest = d;
        slot = i;
      }
    }
  }
  if (slot < 0) return;
  // A flame that loses its voice here still holds the old handle, finds it no longer playing in
  // its own updateSound and competes again.
  gSound.stopSfx(gFlameShared.torchVoices[slot].handle);
  pushSfxOptions();
  setNextSfxPlayPos(randomFloat(0, 1), 2);  // a fraction of its length
  char reference[48];
  formatC(reference, sizeof reference, "torch.wav * %f", randomFloat(0.95f, 1.05f));
  torchSound = static_cast<COrvexActor*>(this)->playSound(reference);  // the int field hides the slot
  // The position is stored as it was when the sound started, and later comparisons by other flames
  // use that copy.
  gFlameShared.torchVoices[slot] = {torchSound, position};
  popSfxOptions();
}

void CFlame::process(float timeStep) {
  age += timeStep;
  // Age 1 is just past the growing phase, so with the default lifeSpan of 4 the remaining life
  // stays at 3 and the fade never begins.
  if (perpetual) age = std::min(age, 1.0f);
  // Lighting is tested before putting out, so if both conditions hold in one update the flame ends
  // it unlit. Resetting age makes a relit flame grow in again.
  if (onEvent[0] && flameState == 0 && gEventList.evaluateCondition(onEvent)) {
    age = 0;
    flameState = 1;
  }
  if (offEvent[0] && flameState != 0 && gEventList.evaluateCondition(offEvent)) {
    flameState = 0;
    // A fire put out stops crackling; its torch voice is free for another flame.
    if (torchSound) gSound.stopSfx(torchSound);
    torchSound = 0;
    return;
  }
  if (flameState == 0) return;

  animFrame += timeStep * animRate;
  // Subtracting keeps the overshoot: 32.4 carries on at 0.4, so the animation does not hitch at
  // the wrap.
  if (animFrame >= float(animFrames)) animFrame -= 32;
  orientation = CEulerAngles{0, 0, 0};
  updateSound();
  if (smoking) {
    smokeTimer -= timeStep;
    if (smokeTimer < 0) smokeTimer = randomFloat(0.2f, 0.4f);
  }
  if (globeScalar > 0) {
    // A negative intensity turns the bounds round, and a huge one would take the radius past any
    // number: the radius is held between them in order, and within the world's reach.
    const auto held = [](float r) { return std::clamp(r, -kMaxFlameLightRadius, kMaxFlameLightRadius); };
    // For globeScalar 10 and intensity 1 the radius may wander between 4.5 and 14.5. Since every
    // lit flame with a light clamps the same shared value, flames of different sizes pull it into
    // their own ranges in turn.
    const float edge1 = held(globeScalar * 0.45f * intensity), edge2 = held(globeScalar * 1.45f * intensity);
    const float lo = std::min(edge1, edge2), hi = std::max(edge1, edge2);
    const float change = randomFloat(-held(randomness), held(randomness));
    gFlameShared.flickerRadius = std::clamp(gFlameShared.flickerRadius + change, lo, hi);
    const uint32_t r = uint32_t(randomInt(230, 255)), g = uint32_t(randomInt(210, 230)),
                   b = uint32_t(randomInt(180, 200));
    gOrvexSet.addDynamicLight(position, gFlameShared.flickerRadius, 0xFF000000u | r << 16 | g << 8 | b, 0,
                              uint8_t(castShadows), 0);
  }
}

// Fading out is tested before growing in, so a short-lived flame that qualifies for both fades.
// For flameSize.y 2 and half a second left, alpha is 127, height 1.5 and the base sits 1.0 above
// the position (2.1 - 0.5 * 2.2). At age 0.5 a growing flame has half its width, alpha 31 and
// height 1.25. In the editor it shows at full size whatever its age.
CFlame::SLook CFlame::computeLook() const {
  SLook look{flameSize.x, flameSize.y, 155, position};
  const float left = lifeSpan - age;
  if (isMissionEditing()) {
    look.alpha = 125;
  } else if (left < 1) {
    look.alpha = left <= 0 ? 0 : int(255 * left);
    look.height = (0.5f + 0.5f * left) * flameSize.y;
    look.base.y = position.y + localBoxMax.y - left * (localBoxMax.y - localBoxMin.y);
  } else if (age < 1) {
    look.width = flameSize.x * age;
    look.alpha = int(125 * age * age);
    look.height = (0.25f + 0.75f * age) * flameSize.y;
  }
  return look;
}

int CFlame::renderSecondPass() {
  if ((flameState == 0 && !isMissionEditing()) || setIsRenderingToTexture()) return wasProcessedRecently();
  const SLook look = computeLook();
  const uint32_t colour = uint32_t(look.alpha) << 24 | kTint;
  // The outer layers stand one hundredth of the flame's size before and behind the middle one
  // along world z, which keeps their depths apart.
  const float dz = flameSize.length() * 0.01f;
  CEulerAngles cameraAngles;
  CMini3D::getCameraAngles(&cameraAngles);
  // Only the heading is taken, so the sprites stay upright when the camera looks up or down.
  const CEulerAngles facing{0, cameraAngles.heading, 0};
  for (int layer = 0; layer < 3; layer++) {
    CVector base = look.base;
    base.z += layer == 0 ? -dz : (layer == 2 ? dz : 0);
    int frame = int(animFrame);
    // The 16-frame strips run twice per 32-frame cycle. Frame 21 is column 5, row 2 on the first
    // strip, and becomes frame 5, column 1, row 1, on the others.
    if (layer > 0 && frame > 15) frame -= 16;
    const float scale = layer == 0 ? 0.5f : 1.0f;
    const int columns = layer == 0 ? 8 : 4;

    CMini3D::setPosition(&base);
    if (CMini3D::isBoxVisible(&localBoxMin.x, &localBoxMax.x)) stampFrame();
    if (!wasProcessedRecently() || whichFlame == 3) continue;
    // The drawing position already stands at the base: the push only turns the quad to the camera.
    CMini3D::pushMatrix(&facing, &gZeroVector);
    const float w = look.width * 0.5f * scale, h = look.height;
    float u0 = float(frame % columns) / float(columns), u1 = u0 + 1.0f / float(columns);
    if (mirrored) std::swap(u0, u1);
    // A row is a quarter of the texture; leaving out its last 0.04 keeps sampling clear of the row
    // below.
    const float vTop = float(frame / columns) * 0.25f, vBottom = vTop + 0.25f - 0.04f;
    const SDX8LVertex quad[4] = {{w, 0, 0, 0, colour, 0, u0, vBottom},
                                 {w, h, 0, 0, colour, 0, u0, vTop},
                                 {-w, h, 0, 0, colour, 0, u1, vTop},
                                 {-w, 0, 0, 0, colour, 0, u1, vBottom}};
    setTexture(&gFlameStrips[layer], 0);
    CMini3D::enableAlphaBlend();
    CMini3D::setBlendMode(kBlendModeAdd);
    // Fog would add its own colour across the whole quad under additive blending, so it is
    // switched off and restored only if it was on.
    const int fogWasOn = CMini3D::fog;
    CMini3D::disableFog();
    // Walls still hide the flame, but its layers write no depth and so cannot cut into each other.
    CMini3D::setZMode(kDepthTestOnly);
    CMini3D::polyList(quad, 4, kFlameIndices, 2);
    CMini3D::popMatrix();
    CMini3D::setBlendMode(kBlendModeAlpha);
    CMini3D::disableAlphaBlend();
    if (fogWasOn) CMini3D::enableFog();
    CMini3D::setZMode(kDepthTestAndWrite);
  }
  return wasProcessedRecently();
}
