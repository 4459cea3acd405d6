// The hero's drawing: the aim reticle (for the normal view through the game camera, by the hero
// itself in boss mode), the blue shell of the absorb shield, the cigar with its glowing tip, the
// smoke puff, and in the second pass the fire, hurt and weapon-switch overlays.
#include <cstdio>
#include <cstring>

#include "core/characters/chardraw.h"
#include "core/characters/heroentry.h"
#include "core/characters/mainchar.h"
#include "core/characters/maincharfx.h"
#include "core/state/game.h"
#include "core/state/gamecamera.h"
#include "core/weapons/gun.h"
#include "core/weapons/heldweapon.h"
#include "core/world/orvexset.h"
#include "engine/base/dosio.h"
#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/screenquad.h"
#include "engine/draw/renderstates.h"
#include "engine/draw/vertex.h"
#include "engine/math/dirmat.h"
#include "engine/model/model.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace herodraw {

// SCigarPuff::variant indexes this list, so the order fixes which picture each number shows. The
// array has kCigarPuffVariants entries: raising that constant without adding names would leave
// null pointers, and bindHeroOverlayTextures would pass them on to be formatted as strings.
const char* const kPuffTextureNames[kCigarPuffVariants] = {
    "smoke_girl.tif",  "smoke_8ball.tif",  "smoke_heart.tif",     "smoke_idea.tif",
    "smoke_peace.tif", "smoke_skulll.tif", "smoke_smileface.tif",
};

constexpr uint32_t kReticleLight = 0xFFDCDCDC;
constexpr uint32_t kReticleWhite = 0xFFFFFFFF;
constexpr uint32_t kReticleDark = 0xFF232323;
constexpr float kReticleScale = 0.666667f;
constexpr float kBossReticleScale = 2.5f;
// Outside boss mode this replaces the z of the aim point, so the reticle keeps one depth wherever
// the hero aims.
constexpr float kReticleDepth = 4.0f;
// There is no alpha byte here; drawPuff shifts its own alpha into the top eight bits.
constexpr uint32_t kPuffColour = 0x808080;
constexpr float kPuffAlpha = 155.0f;

void nameTexture(STextureRef* ref, const char* name) {
  // Clearing the whole reference drops whatever it held before, and it also supplies the closing
  // zero for the copy below, which stops one byte short of the field. A longer name is cut, not
  // overrun.
  std::memset(ref, 0, sizeof *ref);
  ref->flags = 13;
  std::strncpy(ref->name, name, sizeof ref->name - 1);
}

// The hero's overlay pictures are looked for, not required: one the data lacks leaves its
// reference unnamed, and drawing through it keeps the texture already bound.
void nameOptionalTexture(STextureRef* ref, const char* name) {
  char texName[kTextureNameSize];
  std::snprintf(texName, sizeof texName, "%s", name);
  // The extension is swapped inside the buffer, so "red.tif" is looked for as "red.tex" first. The
  // size passed is what remains from the dot to the buffer's end, which keeps a long name from
  // writing past it.
  if (char* dot = std::strrchr(texName, '.')) std::snprintf(dot, size_t(texName + sizeof texName - dot), ".tex");
  // Either form of the picture is enough, and a file of zero length counts as absent. The
  // reference gets the name as it was passed in, not the ".tex" one.
  if (getFileSize("art", texName) > 0 || getFileSize("art", name) > 0) {
    nameTexture(ref, name);
    return;
  }
  nameTexture(ref, "");
  debugPrintf("HERO: **WARNING** no texture %s\n", name);
}

// The clear comes first, so a caller has to set its own kind, flags and scroll after this call, as
// prepareHeroMaterials does.
void prepareMaterial(CMaterial* m, const char* texture) {
  m->clear();
  nameOptionalTexture(&m->base, texture);
}

// Four lit corners around a centre in the plane that faces the camera, turned by an angle.
void drawFacingQuad(const CVector& centre, float size, float angle, uint32_t colour) {
  CEulerAngles camera;
  CMini3D::getCameraAngles(&camera);
  // The camera's own roll is replaced, not added to, so angle alone decides how the quad is turned
  // on the screen.
  camera.bank = angle;
  CMatrix r;
  r.fromEuler(camera);
  // The first two columns of the rotation are the quad's half axes. The size is therefore half an
  // edge: size 1 puts the corners at centre plus or minus a and b, which makes a square two units
  // wide.
  const CVector a = CVector(r.m[0][0], r.m[1][0], r.m[2][0]).scaled(size);
  const CVector b = CVector(r.m[0][1], r.m[1][1], r.m[2][1]).scaled(size);
  auto corner = [colour](const CVector& p, float u, float v) { return SDX8LVertex{p.x, p.y, p.z, 0, colour, 0, u, v}; };
  const SDX8LVertex quad[4] = {
      corner(centre.add(a).add(b), 1, 0),
      corner(centre.add(a).subtract(b), 1, 1),
      corner(centre.subtract(a).subtract(b), 0, 1),
      corner(centre.subtract(a).add(b), 0, 0),
  };
  CMini3D::polyList(quad, 4, kQuadIndices, 2);
}

// One ring of the reticle: the light quad added, then the dark one taken away.
void drawReticlePair(STextureRef* texture, const CVector& centre, float size, float angle, uint32_t light) {
  setTexture(texture, 0);
  CMini3D::setBlendMode(kBlendModeAdd);
  drawFacingQuad(centre, size, angle, light);
  CMini3D::setBlendMode(kBlendModeSubtract);
  drawFacingQuad(centre, size, angle, kReticleDark);
}

COrvexActor* heldGun(const CMainCharacter& hero) { return hero.getCurrentGun(); }

// The exact opposite of herofx::cameraStill: a hero without a camera counts as unchanged and gets
// no reticle, while the cigar's smoke needs the still camera.
bool lookChanged(const CMainCharacter& hero) { return hero.camera && !hero.camera->isLookUnchanged(); }

bool drawReticle(CMainCharacter& hero) {
  // The frame test means render() must already have found the hero visible in this frame. In boss
  // mode render() stamps drawnFrame just before it calls here, and that order has to stay.
  if (hero.heroMode == kHeroModeFall || hero.drawnFrame != gFrameCounter || hero.getLifeState() != 0 ||
      !lookChanged(hero) || gOrvexSet.isRenderingToTexture())
    return false;
  SHeroDrawState& s = gHeroFx.draw;
  // bindHeroOverlayTextures resets the draw state and with it pulseReady, so the timer is set up
  // again at the first reticle drawn after each loading.
  if (!s.pulseReady) {
    s.pulse.set(0, 1.0f, 2.0f, CHUDTimer::kOnce);
    s.pulseReady = true;
  }
  // A weapon number outside the gun slots is treated as slot 0, which keeps getGun within range.
  const bool gunZero = hero.currentWeapon < 0 || hero.currentWeapon >= CMainCharacter::kNumGuns;
  const int slot = gunZero ? 0 : hero.currentWeapon;
  COrvexActor* gun = hero.getGun(slot);
  const int32_t ammo = gun ? gunAmmoCount(gun) : 0;
  // Slot 0 pulses while its gun fires even if the count stays the same; the other slots pulse only
  // when the count changes, up or down.
  if (ammo != s.lastAmmo || (slot == 0 && gun && isGunFiring(gun))) {
    s.lastAmmo = ammo;
    // A pulse restarts only once its value has passed a quarter of its rate. Without this, firing
    // in every frame would keep setting it back and the outer ring would never get to shrink.
    if (s.pulse.rate * 0.25f < s.pulse.value) s.pulse.restart();
  }
  s.pulse.update();

  // Squaring makes the outer ring shrink fast at first and then settle. A pulse value of 0 gives
  // fade 1 and a ring of 1.5 times the size, 0.5 gives 0.25 and 1.125 times, and 1 gives the plain
  // size.
  const float fade = (1.0f - s.pulse.value) * (1.0f - s.pulse.value);
  // The marker's alpha scales the reticle's size and not its transparency. At 1 the size is about
  // 0.67, or about 1.67 in boss mode, where the aim point also keeps its own z.
  float size = hero.aimMarkerAlpha * kReticleScale;
  CVector centre = hero.aimPoint;
  if (hero.heroMode == kHeroModeBoss)
    size *= kBossReticleScale;
  else
    centre.z = kReticleDepth;

  // The texture is copied by value because the ring drawing below binds others to the same stage.
  STextureRef savedTexture = *getStageTexture(0);
  const int savedBlend = CMini3D::isAlphaBlendEnabled();
  CMini3D::enableAlphaBlend();
  CMini3D::setZMode(kDepthOff);
  drawReticlePair(&gHeroFx.looks.reticleMain, centre, size, 0, kReticleLight);
  // The inner ring turns against the outer one by the same phase, while the main ring stands
  // still.
  drawReticlePair(&gHeroFx.looks.reticleInner, centre, size, -gHeroShared.pulsePhase, kReticleWhite);
  const float outer = fade > 0 ? size * (1.0f + 0.5f * fade) : size;
  drawReticlePair(&gHeroFx.looks.reticleOuter, centre, outer, gHeroShared.pulsePhase, kReticleLight);
  // Only the texture and the alpha blend switch go back to what the caller had. Blend mode and
  // depth mode are set to fixed values, so a caller that uses others must set them again.
  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::setZMode(kDepthTestAndWrite);
  CMini3D::setAlphaBlendEnabled(savedBlend);
  setTexture(&savedTexture, 0);
  return true;
}

// The model with a material over it, blended onto what is drawn.
void drawModelOverlay(CMainCharacter& hero, CMaterial* material) {
  if (!hero.hasModel() || !hero.model.model) return;
  setShaderType(kShadePlain);
  hero.model.render(-1, material);
}

void drawAbsorbShell(CMainCharacter& hero) {
  // A hit makes the shell swell. With hurtFlashTime 0.2 the factor is 1.2, so the bone terms below
  // are multiplied by 1.8, 1.32 and 1.8.
  const float grow = 1.0f + hero.hurtFlashTime;
  if (hero.hasModel() && hero.model.model) {
    // The matrices must be up to date before they are widened, since the loop multiplies what is
    // already in the array.
    hero.model.updateBoneMatrices();
    CXform* bones = hero.model.getBoneMatrices();
    for (int i = 0; i < hero.model.boneCount; i++) {
      bones[i].m[0][0] *= grow * 1.5f;
      bones[i].m[1][1] *= grow * 1.1f;
      bones[i].m[2][2] *= grow * 1.5f;
    }
    setTextureAddressMode(0, 0);
    CMini3D::enableAlphaBlend();
    CMini3D::setBlendMode(kBlendModeAdd);
    CMini3D::setAlpha(1.0f);
    // The shell is tested against depth but does not write it, so the hero's model, which render()
    // draws next, is not hidden behind its own shell.
    CMini3D::setZMode(kDepthTestOnly);
    drawModelOverlay(hero, &gHeroFx.looks.shieldMaterial);
    // The widened matrices must not outlive the shell, or drawModel would show the hero itself
    // swollen.
    hero.model.invalidatePose();
  }
  if (COrvexActor* gun = heldGun(hero)) {
    hero.popTransform();  // the gun stands in the world
    drawGunWithMaterial(gun, &gHeroFx.looks.shieldMaterial, grow * 1.3f);
    hero.pushTransform();
  }
  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::setZMode(kDepthTestAndWrite);
  CMini3D::disableAlphaBlend();
}

void drawCigar() {
  if (!gHeroFx.cigar.modelReady) return;
  SHeroDrawState& s = gHeroFx.draw;
  // The glow moves only when the cigar is drawn. It takes one second to rise from 0 to 1 while the
  // cigar is away and two seconds to fall back, and it is held within 0 to 1.
  const float dt = gGameState.getFrameTime();
  if (gHeroFx.cigar.away)
    s.knobGlow = s.knobGlow + dt > 1.0f ? 1.0f : s.knobGlow + dt;
  else
    s.knobGlow = s.knobGlow - 0.5f * dt < 0 ? 0 : s.knobGlow - 0.5f * dt;
  // Angles and position are in the model space that placeCigar works in, so this matrix must go on
  // top of the hero's own, before render() pops it.
  CMini3D::pushMatrix(&gHeroFx.cigar.angles, &gHeroFx.cigar.position);
  gHeroFx.looks.cigarModel.render(nullptr);
  CModel* model = gHeroFx.looks.cigarModel.getModelPtr();
  // knobPart is -1 when the model or its knob was not found. Otherwise the knob is drawn a second
  // time over the finished cigar, with the glow as its alpha.
  if (s.knobGlow > 0 && gHeroFx.cigar.knobPart >= 0 && gHeroFx.cigar.knobPart < model->partCount) {
    CMini3D::enableAlphaBlend();
    CMini3D::setAlpha(s.knobGlow);
    gOrvexSet.renderMeshPart(model->meshes[gHeroFx.cigar.knobPart], model->getPartMaterial(gHeroFx.cigar.knobPart));
    CMini3D::setAlpha(1.0f);
    CMini3D::disableAlphaBlend();
  }
  CMini3D::popMatrix();
}

void drawPuff() {
  const SCigarPuff& p = gHeroFx.puff;
  if (!p.active) return;
  // Alpha falls from 155 at age 0 through 77 at one second to 0 at two. updateCigarPuff stops the
  // age at two seconds, which keeps the result from going below zero before the cast to unsigned.
  const uint32_t alpha = uint32_t((1.0f - 0.5f * p.age) * kPuffAlpha) & 0xFF;
  setTexture(&gHeroFx.looks.puffTextures[p.variant % kCigarPuffVariants], 0);
  CMini3D::enableAlphaBlend();
  CMini3D::setSourceBlend(kSourceBlendAlpha);
  CMini3D::setBlendMode(kBlendModeAdd);
  CMini3D::setZMode(kDepthTestOnly);
  // The puff swells as it fades in.
  drawFacingQuad(p.position, p.fade, 0, alpha << 24 | kPuffColour);
  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::setZMode(kDepthTestAndWrite);
  CMini3D::disableAlphaBlend();
}

// The gun stands in the world, so the hero's transform must be popped before this call. A dead
// hero shows no gun.
void drawGunInHand(CMainCharacter& hero) {
  if (hero.getLifeState() != 0) return;
  if (COrvexActor* gun = heldGun(hero)) gun->render();
}

}  // namespace herodraw

void prepareHeroMaterials() {
  using namespace herodraw;
  prepareMaterial(&gHeroFx.looks.fireMaterial, "inferno.tif");
  prepareMaterial(&gHeroFx.looks.hurtMaterial, "red.tif");
  prepareMaterial(&gHeroFx.looks.shieldMaterial, "blue.tif");
  prepareMaterial(&gHeroFx.looks.switchMaterial, "weapon_switch.tif");
  for (CMaterial* m : {&gHeroFx.looks.hurtMaterial, &gHeroFx.looks.shieldMaterial}) {
    m->kind = 8;
    m->base.flags |= 1;
  }
  gHeroFx.looks.switchMaterial.flags = 9;
  // The picture's v coordinate is driven by a sawtooth, which is why renderSecondPass clears the
  // texture matrix after drawing with this material.
  gHeroFx.looks.switchMaterial.vScroll.type = CWaveformControl::kSaw;
  gHeroFx.looks.switchMaterial.vScroll.base = 1.0f;
  gHeroFx.looks.switchMaterial.vScroll.amplitude = 2.0f;
  // Caching comes last, when kind, flags and scroll are set, and passes over materials whose
  // picture was not found.
  for (CMaterial* m : {&gHeroFx.looks.fireMaterial, &gHeroFx.looks.hurtMaterial, &gHeroFx.looks.shieldMaterial,
                       &gHeroFx.looks.switchMaterial})
    if (m->base.name[0]) m->cacheTextures();
}

void bindHeroOverlayTextures() {
  using namespace herodraw;
  nameOptionalTexture(&gHeroFx.looks.reticleMain, "reticule_main.tif");
  nameOptionalTexture(&gHeroFx.looks.reticleInner, "reticule_inner.tif");
  nameOptionalTexture(&gHeroFx.looks.reticleOuter, "reticule_outer.tif");
  nameOptionalTexture(&gHeroFx.looks.reticle, "reticule.tif");
  for (int i = 0; i < kCigarPuffVariants; i++)
    nameOptionalTexture(&gHeroFx.looks.puffTextures[i], kPuffTextureNames[i]);
  // Loaded now rather than at their first draw in play.
  for (STextureRef* ref :
       {&gHeroFx.looks.reticleMain, &gHeroFx.looks.reticleInner, &gHeroFx.looks.reticleOuter, &gHeroFx.looks.reticle})
    if (ref->name[0]) setTexture(ref, 0);
  for (STextureRef& ref : gHeroFx.looks.puffTextures)
    if (ref.name[0]) setTexture(&ref, 0);
  // Besides the timer, this sets the last count to 0, so the first reticle over a loaded gun sees
  // an ammunition change, and it puts out the cigar's glow.
  gHeroFx.draw = SHeroDrawState{};
}

int CMainCharacter::render() {
  using namespace herodraw;
  pushTransform();
  // The box is in the hero's own space, so the transform has to be pushed before the test. When it
  // fails, drawnFrame stays old, which also turns off the reticle and the second pass; gun and
  // puff are still drawn because they can reach outside the box.
  if (!gOrvexSet.isBoxVisible(&localBoxMin.x, &localBoxMax.x)) {
    popTransform();
    drawGunInHand(*this);
    drawPuff();
    return 0;
  }
  drawnFrame = gFrameCounter;
  const bool intoTexture = gOrvexSet.isRenderingToTexture() != 0;
  if (heroMode == kHeroModeBoss && !intoTexture) {
    // The boss reticle sits at a world point away from the hero, so it is drawn without the hero's
    // transform and with full clipping, as the box test says nothing about that place.
    popTransform();
    const int clipping = CMini3D::getClipMask();
    CMini3D::setFullClipping();
    drawReticle(*this);
    if (clipping == 0) CMini3D::setNoClipping();
    pushTransform();
  }
  const bool alive = getLifeState() == 0;
  // The shell goes before the model so that the solid hero is drawn over it.
  if (!intoTexture && absorbShieldTime > 0 && alive) drawAbsorbShell(*this);
  drawModel();
  if (gCharacterDebugDraw && !intoTexture) {
    popTransform();  // the bodies are placed in the world
    drawSoftBodyBodies(*this);
    pushTransform();
    drawCharacterDebugText(*this);
  }
  if (alive) drawCigar();
  popTransform();
  drawGunInHand(*this);
  drawPuff();
  return 1;
}

int CMainCharacter::renderSecondPass() {
  using namespace herodraw;
  // Only a hero that render() drew in this same frame gets overlays, and a pass into a texture
  // gets none.
  if (gOrvexSet.isRenderingToTexture() || drawnFrame != gFrameCounter) return 0;
  const bool alive = getLifeState() == 0;
  COrvexActor* gun = heldGun(*this);
  pushTransform();
  if (onFire) {
    CMini3D::enableAlphaBlend();
    // The flames grow denser with burnTime: 5 gives an alpha of 0.5.
    CMini3D::setAlpha(0.1f * burnTime);
    drawModelOverlay(*this, &gHeroFx.looks.fireMaterial);
    CMini3D::setAlpha(1.0f);
    CMini3D::disableAlphaBlend();
  }
  const bool hurt = hurtTimer() > 0 && hurtFlashTime > 0;
  if (hurt) {
    const bool shielded = absorbShieldTime > 0;
    CMini3D::setZMode(kDepthTestOnly);
    CMini3D::enableAlphaBlend();
    CMini3D::setBlendMode(kBlendModeAdd);
    CMini3D::setAlpha(0.75f * hurtFlashTime);
    // With the absorb shield up a hit flashes in the shield's material instead of the hurt one,
    // and the held gun flashes with the body.
    drawModelOverlay(*this, shielded ? &gHeroFx.looks.shieldMaterial : &gHeroFx.looks.hurtMaterial);
    if (shielded && alive && gun) {
      popTransform();
      drawGunWithMaterial(gun, &gHeroFx.looks.shieldMaterial, 1.0f);
      pushTransform();
    }
    CMini3D::setAlpha(1.0f);
    CMini3D::setBlendMode(kBlendModeAlpha);
    CMini3D::disableAlphaBlend();
    CMini3D::setZMode(kDepthTestAndWrite);
  }
  popTransform();
  if (alive && weaponSwitchTime > 0 && gun) {
    CMini3D::enableAlphaBlend();
    CMini3D::setBlendMode(kBlendModeAdd);
    // A switch time of 0.25 gives an alpha of 0.5; from 0.5 upwards the value is 1 or more.
    CMini3D::setAlpha(2.0f * weaponSwitchTime);
    drawGunWithMaterial(gun, &gHeroFx.looks.switchMaterial, 1.0f);
    // The switch material scrolls its picture, and the matrix would otherwise carry over to
    // whatever is drawn next.
    setTextureMatrix(nullptr);
    CMini3D::setAlpha(1.0f);
    CMini3D::setBlendMode(kBlendModeAlpha);
    CMini3D::disableAlphaBlend();
    CMini3D::setZMode(kDepthTestAndWrite);
  }
  return 0;
}

int CMainCharacter::renderThirdPass() {
  const CVector origin(0, 0, 0);
  CMini3D::setPosition(&origin);
  return CCharacter::renderThirdPass();
}

// The result tells whether a reticle was drawn; it is false for a hero that render() culled or has
// not yet handled in this frame.
bool CMainCharacter::drawWeaponOverlay() { return herodraw::drawReticle(*this); }
