// A powerup's draw: its own lights, the model floating and turning above its base (rising as it
// fades once collected) and the three layers of rays under it.
#include <cmath>

#include "core/weapons/powerup.h"
#include "core/world/orvexset.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/renderstates.h"
#include "engine/model/model.h"

namespace powerupdraw {

constexpr float kFloatHeight = 2.75f;
constexpr float kBobHeight = 0.25f;
constexpr float kRiseOnFade = 3.0f;
constexpr float kIconAlpha = 0.4f;

// Both range tests rely on the ammunition kinds being followed directly by the weapon kinds, as
// they are in the table of kinds.
bool isPickupOfGear(int32_t kind) { return kind >= kPowerupAmmoFlamethrower && kind <= kPowerupWeaponNailGun; }
bool isWeapon(int32_t kind) { return kind >= kPowerupWeaponFlamethrower && kind <= kPowerupWeaponNailGun; }
// Rounds down even below zero, so the result stays in 0 to 1: -0.25 gives 0.75.
float fraction(float x) { return x - std::floor(x); }

// The lighting the pickup changes, put back after its draw.
struct SSavedLights {
  int lighting;
  float colours[3][3];
  float ambient[3];
  SSavedLights() {
    lighting = CMini3D::lighting;
    for (int i = 0; i < 3; i++) CMini3D::getLightColour(&colours[i][0], &colours[i][1], &colours[i][2], i);
    CMini3D::getAmbientColour(&ambient[0], &ambient[1], &ambient[2]);
  }
  ~SSavedLights() {
    for (int i = 0; i < 3; i++) CMini3D::setLightColour(colours[i][0], colours[i][1], colours[i][2], i);
    CMini3D::setAmbientColour(ambient[0], ambient[1], ambient[2]);
    CMini3D::setLighting(lighting);
  }
};

// Shift 16 picks red, 8 green and 0 blue. For 0xFF963C00 that gives 150/255, or about 0.59, then
// 0.24 and 0.
float channel(uint32_t colour, int shift) { return float((colour >> shift) & 0xFF) / 255.0f; }

}  // namespace powerupdraw

// Falls below 0 one second after collection, which render() takes as the sign to stop drawing.
float CPowerup::fade() const { return active ? 1.0f : 1.0f - (clock.value - collectionTime); }

int CPowerup::render() {
  using namespace powerupdraw;
  const float f = fade();
  if (f < 0) return 0;
  pushTransform();
  const bool visible = gOrvexSet.isBoxVisible(&localBoxMin.x, &localBoxMax.x);
  // Popped before any drawing, because drawModel() builds its own matrix from the position;
  // leaving this one on would place the model twice.
  popTransform();
  if (!visible) return 0;
  const float t = clock.value;
  {
    // The braces end its life before drawRays(), so the rays are drawn with the earlier lighting
    // back in place.
    const SSavedLights saved;
    CMini3D::setLighting(1);
    // Every light is scaled by the fade, so models drawn at full alpha still darken after
    // collection.
    CMini3D::setLightColour(channel(colour, 16) * f, channel(colour, 8) * f, channel(colour, 0) * f, 0);
    CMini3D::setLightColour(0.3f * f, 0.3f * f, 0, 1);
    CMini3D::setLightColour(0, 0, 0, 2);
    const CVector lightDirection(-1.0f, 0.2f, 0);
    CMini3D::setLightDirection(&lightDirection, 0);
    CMini3D::setAmbientColour(0.4f * f, 0.4f * f, 0.4f * f);
    CMini3D::enableAlphaBlend();
    CMini3D::setBlendMode(kBlendModeAlpha);
    CMini3D::setAlpha(kIconAlpha * f);
    drawModel(f, t);
  }
  drawRays(f, t);
  return 1;
}

void CPowerup::drawModel(float f, float t) {
  using namespace powerupdraw;
  CModel* m = model.getModelPtr();
  if (!m) return;
  // The height swings between 2.5 and 3.0 above the base, one full swing in about 6.3 seconds.
  CVector at(position.x, position.y + kFloatHeight - kBobHeight * std::sin(t), position.z);
  // Squared, so the rise starts slowly: 0.75 at half fade and 3 at the end.
  if (!active) at.y += kRiseOnFade * (1.0f - f) * (1.0f - f);
  // One turn every two seconds; at t 2.5 the fraction is 0.25, a quarter turn. Kinds other than
  // gear get an uneven extra turn of up to 0.6 radians on top.
  float heading = 2 * kPi * fraction(t / 2);
  if (!isPickupOfGear(kind)) heading += 0.6f * std::fabs(std::sin(kPi * t));
  const CEulerAngles turn{0, heading, 0};
  CMini3D::pushMatrix(&turn, &at);
  if (kind == kPowerupPower) {
    // Pulses in size about the centre of its box.
    const float s = std::fabs(std::sin(t)) + 0.5f;
    const CVector c = m->box.min.add(m->box.max).scaled(0.5f);
    CXform scale;
    CXform::identity(scale);
    for (int i = 0; i < 3; i++) {
      scale.m[i][i] = s;
      // Moves the centre back to where it was. With centre 2 and s 1.5 the offset is -1, and 2 *
      // 1.5 - 1 is 2 again.
      scale.m[i][3] = (&c.x)[i] * (1.0f - s);
    }
    CMini3D::pushTransform(&scale);
    CMini3D::setAlpha(1.0f);
    m->render(model.partStatus);
    CMini3D::popMatrix();
  } else if (isPickupOfGear(kind)) {
    CMini3D::setAlpha(1.0f);
    if (isWeapon(kind)) {
      // Half the box depth back along z: a weapon modelled from z 0 to 3 moves by -1.5 and so
      // turns about its middle.
      const CVector shift(0, 0, -(m->box.max.z - m->box.min.z) * 0.5f);
      CMini3D::pushTranslation(&shift);
      m->render(model.partStatus);
      CMini3D::popTranslation();
    } else {
      m->render(model.partStatus);
    }
  } else if (m->partCount > 0) {
    setTexture(&icon, 0);
    CMini3D::setAlpha(kIconAlpha * f);
    CMini3D::setBlendMode(kBlendModeAlpha);
    m->meshes[0]->render();
    CMini3D::setBlendMode(kBlendModeAdd);
    m->meshes[0]->render();
    CMini3D::setBlendMode(kBlendModeAlpha);
  }
  CMini3D::popMatrix();
  CMini3D::disableAlphaBlend();
}

void CPowerup::drawRays(float f, float t) {
  // Widens both ends of the cones from 0 to 6 extra units as the collected powerup fades.
  const float k = active ? 0 : 6.0f * (1.0f - f);
  CMini3D::setCullMode(kCullOff);  // both walls of each additive cone show
  const float c[3] = {powerupdraw::channel(colour, 16), powerupdraw::channel(colour, 8),
                      powerupdraw::channel(colour, 0)};
  for (int i = 0; i < 3; i++) {
    // Layer heights are 0.1, 2.6 and 5.1 while active, and shrink with the fade after collection.
    float h = 2.5f * float(i) + 0.1f;
    if (!active) h *= f;
    rays.start = position.add(CVector(0, 0.05f, 0));
    rays.end = rays.start.add(CVector(0, h, 0));
    rays.startRadius = 2.5f + 0.4f * float(i + 1) / 3.0f + k;
    rays.endRadius = 1.0f + k;
    // Layer 0 holds steady at 145; layer 1 flickers between 130 and 145, and layer 2 between 115
    // and 145.
    const float scale = (145.0f - 15.0f * float(i) * std::fabs(std::sin(1.5f * t))) * f;
    uint32_t rgb = 0;
    for (int ch = 0; ch < 3; ch++) {
      // Mixes the colour with white by layer: layer 0 is pure white, layer 1 half and half, layer
      // 2 the plain colour. A channel of 0 thus gives 145 in layer 0 and 0 in layer 2.
      const long v = std::lround(scale * (c[ch] + (1.0f - c[ch]) * (1.0f - float(i) / 2.0f)));
      rgb = (rgb << 8) | uint32_t(v < 0 ? 0 : v > 255 ? 255 : v);
    }
    rays.colour = 0xFF000000u | rgb;
    drawLightRays(&rays);
    if (i == 0) {
      // The lowest layer gets a second pass with only its start radius changed; height, end radius
      // and colour stay the same.
      rays.startRadius = -1.0f + k;
      drawLightRays(&rays);
    }
  }
  // Puts back the culling changed above and clears the texture matrix, so the next thing drawn
  // does not inherit the rays' state.
  CMini3D::setCullMode(kCullCounterClockwise);
  CMini3D::disableAlphaBlend();
  setTextureMatrix(nullptr);
}
