// The hero's drawing through a recording drawing layer: the reticle by mode (drawn by the hero
// itself in boss mode, 2.5 times as large; by the camera's overlay otherwise; never in fall
// mode), the pulse after an ammunition change, the absorb shell, the hurt and switch flashes,
// nothing extra into a texture, and the puff.
#include "herodrawfixture.h"

namespace herodrawtest {

// Picks the reticle's quads out of everything recorded so far, in the order they were drawn. The
// tests index the result by place: 0 and 1 are the main ring, 2 and 3 the inner, 4 and 5 the
// outer. The recording keeps growing until gDraws is cleared, so a test that counts one call's
// quads must clear it before that call.
std::vector<SDraw> reticleQuads() {
  std::vector<SDraw> out;
  for (const SDraw& d : drawsOf("tris"))
    if (d.texture.rfind("reticule", 0) == 0) out.push_back(d);
  return out;
}

TEST_F(HeroDraw, TheReticleByMode) {
  struct SCase {
    int32_t mode;
    size_t byRender, byOverlay;
    float size;
    float z;
  };
  const float base = 0.666667f;
  // In boss mode both calls draw the six quads, at a half size of 0.666667 * 2.5 = 1.666667 and a
  // depth of 1 instead of 4.
  for (const SCase& t : {SCase{kHeroModeBoss, 6, 6, base * 2.5f, 1}, SCase{kHeroModeNormal, 0, 6, base, 4},
                         SCase{kHeroModeFall, 0, 0, 0, 0}}) {
    CMainCharacter hero;
    placeHero(hero);
    hero.heroMode = t.mode;
    gDraws.clear();
    EXPECT_EQ(hero.render(), 1);
    EXPECT_EQ(reticleQuads().size(), t.byRender) << t.mode;
    // Without this the boss case would count twelve quads below, six from each call.
    gDraws.clear();
    EXPECT_EQ(hero.drawWeaponOverlay(), t.byOverlay > 0) << t.mode;
    const std::vector<SDraw> quads = reticleQuads();
    ASSERT_EQ(quads.size(), t.byOverlay) << t.mode;
    // Fall mode ends here, as it has no quad to index.
    if (quads.empty()) continue;
    // Each ring: the light quad added, the dark one taken away.
    const char* rings[3] = {"reticule_main.tif", "reticule_inner.tif", "reticule_outer.tif"};
    // i / 2 picks the ring and i % 2 the light or dark quad, so i = 2 is the inner ring's light
    // quad, the one in full white.
    for (int i = 0; i < 6; i++) {
      EXPECT_EQ(quads[i].texture, rings[i / 2]);
      EXPECT_EQ(quads[i].blend, i % 2 ? kBlendModeSubtract : kBlendModeAdd);
      EXPECT_EQ(quads[i].colour, i % 2 ? 0xFF232323u : i == 2 ? 0xFFFFFFFFu : 0xFFDCDCDCu);
    }
    EXPECT_NEAR(quadHalfSize(quads[0]), t.size, 1e-4f) << t.mode;
    EXPECT_NEAR(quadCentre(quads[0]).z, t.z, 1e-4f) << t.mode;
  }
}

TEST_F(HeroDraw, NoReticleWhileTheCameraRestsOrTheHeroIsDead) {
  CMainCharacter hero;
  placeHero(hero);
  hero.render();
  camera.followOffset = CVector(0, 0, -10);
  EXPECT_FALSE(hero.drawWeaponOverlay());
  // The camera moves again, so only the hero's death can account for the second refusal.
  camera.followOffset = CVector(1, 0, -10);
  hero.hitPoints = 0;
  hero.deathDelayTime = 3;
  EXPECT_FALSE(hero.drawWeaponOverlay());
  // Nothing was cleared in this test, so this covers the render and both overlay calls.
  EXPECT_TRUE(reticleQuads().empty());
}

TEST_F(HeroDraw, AnAmmunitionChangePulsesTheOuterRingAndItSettles) {
  CMainCharacter hero;
  placeHero(hero);
  CGun gun;
  gun.ammoCount = 20;
  hero.guns[0] = &gun;  // the reticle counts gun 0 while no gun is in the hand
  // Plays one new frame and returns the outer ring's size against the main ring's, 1 when no pulse
  // is running.
  auto outerRatio = [&] {
    gDraws.clear();
    ++gFrameCounter;
    hero.render();
    EXPECT_TRUE(hero.drawWeaponOverlay());
    const std::vector<SDraw> quads = reticleQuads();
    return quadHalfSize(quads[4]) / quadHalfSize(quads[0]);
  };
  // Runs off any pulse left from first seeing the gun, so that the 1.5 below comes from the change
  // from 20 to 19 alone.
  for (int i = 0; i < 30; i++) outerRatio();
  EXPECT_NEAR(outerRatio(), 1.0f, 1e-4f) << "settled";
  gun.ammoCount = 19;
  EXPECT_NEAR(outerRatio(), 1.5f, 1e-4f) << "the pulse starts again";
  // Kept in a variable because each call moves the pulse on by a frame; two calls would compare
  // two different sizes.
  const float next = outerRatio();
  EXPECT_LT(next, 1.5f);
  EXPECT_GT(next, 1.0f);
  for (int i = 0; i < 30; i++) outerRatio();
  EXPECT_NEAR(outerRatio(), 1.0f, 1e-4f);
}

TEST_F(HeroDraw, TheAbsorbShellDrawsAWiderBlueModelAndGunFirst) {
  CMainCharacter hero;
  placeHero(hero);
  CGun gun;
  placeGun(gun, CVector(0, 1, 2));
  hero.guns[3] = &gun;
  hero.currentWeapon = 3;
  hero.absorbShieldTime = 2;
  hero.hurtFlashTime = 0;
  hero.render();
  const std::vector<SDraw> skins = drawsOf("skin");
  ASSERT_EQ(skins.size(), 2u);
  EXPECT_EQ(skins[0].texture, "blue.tif");
  EXPECT_EQ(skins[0].blend, kBlendModeAdd);
  EXPECT_EQ(skins[1].texture, "") << "the model's own material";
  const CXform& wide = skins[0].bones[0];
  const CXform& plain = skins[1].bones[0];
  // The shell is measured against the plain model of the same frame, so the pose cancels out: half
  // again as wide in x and z, but only a tenth taller in y.
  EXPECT_NEAR(wide.m[0][0], plain.m[0][0] * 1.5f, 1e-4f);
  EXPECT_NEAR(wide.m[1][1], plain.m[1][1] * 1.1f, 1e-4f);
  EXPECT_NEAR(wide.m[2][2], plain.m[2][2] * 1.5f, 1e-4f);
  const std::vector<SDraw> meshes = drawsOf("mesh");
  ASSERT_EQ(meshes.size(), 2u) << "the blue gun, then the gun in the hand";
  EXPECT_EQ(meshes[0].texture, "blue.tif");
  EXPECT_EQ(meshes[1].texture, "");
}

TEST_F(HeroDraw, SecondPassFlashes) {
  struct SCase {
    float hurt, absorb, weaponSwitch;
    const char* model;  // the flash over the model, if any
    const char* gun;    // the flash over the gun, if any
    float alpha;
  };
  // A hurt time of 1.0 gives alpha 0.75, and a running absorb shield turns that flash blue and
  // spreads it to the gun. The switch flash has twice its remaining time as alpha, so 0.25 gives
  // 0.5.
  for (const SCase& t : {SCase{1.0f, 0, 0, "red.tif", nullptr, 0.75f}, SCase{1.0f, 3, 0, "blue.tif", "blue.tif", 0.75f},
                         // From alpha 2.0, which the drawing layer holds at full for the first half second.
                         SCase{0, 0, 1.0f, nullptr, "weapon_switch.tif", 1.0f},
                         SCase{0, 0, 0.25f, nullptr, "weapon_switch.tif", 0.5f}, SCase{0, 0, 0, nullptr, nullptr, 0}}) {
    CMainCharacter hero;
    placeHero(hero);
    CGun gun;
    placeGun(gun, CVector(0, 1, 2));
    hero.guns[1] = &gun;
    hero.currentWeapon = 1;
    hero.hurtTimer() = t.hurt;
    hero.hurtFlashTime = t.hurt;
    hero.absorbShieldTime = t.absorb;
    hero.weaponSwitchTime = t.weaponSwitch;
    // The second pass draws only a hero that the first pass drew this frame, so this call has to
    // come first.
    hero.render();
    // Drops the first pass's own model and gun, which would otherwise be counted as flashes.
    gDraws.clear();
    EXPECT_EQ(hero.renderSecondPass(), 0);
    const std::vector<SDraw> skins = drawsOf("skin"), meshes = drawsOf("mesh");
    ASSERT_EQ(skins.size(), t.model ? 1u : 0u);
    ASSERT_EQ(meshes.size(), t.gun ? 1u : 0u);
    if (t.model) {
      EXPECT_EQ(skins[0].texture, t.model);
      EXPECT_NEAR(skins[0].alpha, t.alpha, 1e-5f);
    }
    if (t.gun) {
      EXPECT_EQ(meshes[0].texture, t.gun);
      EXPECT_EQ(meshes[0].blend, kBlendModeAdd);
      EXPECT_NEAR(meshes[0].alpha, t.alpha, 1e-5f);
    }
    // The pass must leave full alpha and normal depth behind in every case, also when it drew no
    // flash, or later drawing would inherit its state.
    EXPECT_EQ(CMini3D::state.alpha, 1.0f);
    EXPECT_EQ(CMini3D::getZMode(), kDepthTestAndWrite);
  }
}

TEST_F(HeroDraw, NothingExtraIntoATexture) {
  CMainCharacter hero;
  placeHero(hero);
  CGun gun;
  placeGun(gun, CVector(0, 1, 2));
  hero.guns[0] = &gun;
  hero.currentWeapon = 0;
  // Every extra is switched on at once from here, so a single plain model and a single plain gun
  // below rule them all out together.
  hero.heroMode = kHeroModeBoss;
  hero.absorbShieldTime = 2;
  hero.hurtTimer() = hero.hurtFlashTime = 1;
  hero.weaponSwitchTime = 1;
  hero.onFire = true;
  hero.burnTime = 5;
  gOrvexSet.renderToTexture = 1;
  EXPECT_EQ(hero.render(), 1);
  hero.renderSecondPass();
  EXPECT_FALSE(hero.drawWeaponOverlay());
  EXPECT_TRUE(reticleQuads().empty());
  ASSERT_EQ(drawsOf("skin").size(), 1u);
  EXPECT_EQ(drawsOf("skin")[0].texture, "");
  ASSERT_EQ(drawsOf("mesh").size(), 1u);
  EXPECT_EQ(drawsOf("mesh")[0].texture, "");
}

TEST_F(HeroDraw, OutOfViewOnlyTheGunAndThePuff) {
  CMainCharacter hero;
  placeHero(hero);
  hero.position = CVector(0, 0, -30);
  hero.updateMatrix();
  CGun gun;
  placeGun(gun, CVector(0, 1, 5));
  hero.guns[0] = &gun;
  hero.currentWeapon = 0;
  hero.heroMode = kHeroModeBoss;
  gHeroFx.puff.active = true;
  gHeroFx.puff.position = CVector(0, 1, 0);
  gHeroFx.puff.fade = 0.5f;
  gHeroFx.puff.age = 1.0f;
  gHeroFx.puff.variant = 2;
  // The result tells only whether the model was drawn: it is 0 although the gun and the puff are.
  EXPECT_EQ(hero.render(), 0);
  EXPECT_TRUE(drawsOf("skin").empty());
  EXPECT_EQ(drawsOf("mesh").size(), 1u);
  const std::vector<SDraw> tris = drawsOf("tris");
  // The one quad is the puff, so boss mode adds no reticle when the hero is out of view.
  ASSERT_EQ(tris.size(), 1u);
  EXPECT_EQ(tris[0].texture, "smoke_heart.tif");
  // The shift binds before the or, which puts 77 in the alpha byte: 0x4D808080.
  EXPECT_EQ(tris[0].colour, uint32_t(77) << 24 | 0x808080u);
  EXPECT_EQ(tris[0].blend, kBlendModeAdd);
  EXPECT_NEAR(quadHalfSize(tris[0]), 0.5f, 1e-5f);
  gDraws.clear();
  hero.renderSecondPass();
  EXPECT_TRUE(gDraws.empty()) << "not drawn this frame";
}

TEST_F(HeroDraw, TheCigarsKnobGlowsWhileItIsAwayFromTheMouth) {
  tools::SSmbModel cigar;
  cigar.materials = {tools::textureMaterial("")};
  cigar.parts.resize(2);
  cigar.parts[0].name = "body";
  tools::addBlock(&cigar.parts[0], CVector(-0.03f, -0.03f, -0.15f), CVector(0.03f, 0.03f, 0.15f));
  cigar.parts[1].name = "knob";
  tools::addBlock(&cigar.parts[1], CVector(-0.035f, -0.035f, 0.15f), CVector(0.035f, 0.035f, 0.2f));
  cigar.box = CBoundingBox3D{{-0.035f, -0.035f, -0.15f}, {0.035f, 0.035f, 0.2f}};
  // The file has to exist before prepareHeroCigar looks for the model and its knob.
  ASSERT_TRUE(tools::writeSmb(folder.dir / "models/cigar.smb", cigar));
  CMainCharacter hero;
  placeHero(hero);
  prepareHeroCigar();
  ASSERT_TRUE(gHeroFx.cigar.modelReady);
  ASSERT_EQ(gHeroFx.cigar.knobPart, 1);

  gHeroFx.cigar.away = true;
  hero.render();
  const std::vector<SDraw> meshes = drawsOf("mesh");
  ASSERT_EQ(meshes.size(), 1u);
  EXPECT_EQ(meshes[0].count, 2) << "the whole cigar";
  // Starts at 1 because the render above was the first of 15 frames: 15 / 30 = 0.5.
  for (int i = 1; i < 15; i++) hero.render();
  EXPECT_NEAR(gHeroFx.draw.knobGlow, 0.5f, 1e-4f) << "rising by the frame time";
  // Thirty more frames would reach 1.5, so this shows the glow stopping at 1.
  for (int i = 0; i < 30; i++) hero.render();
  EXPECT_FLOAT_EQ(gHeroFx.draw.knobGlow, 1.0f);
  gHeroFx.cigar.away = false;
  for (int i = 0; i < 30; i++) hero.render();
  EXPECT_NEAR(gHeroFx.draw.knobGlow, 0.5f, 1e-4f) << "falling by half the frame time";
  // Thirty frames take off the remaining 0.5; one more absorbs the rounding, so the exact
  // comparison with 0 holds.
  for (int i = 0; i < 31; i++) hero.render();
  EXPECT_EQ(gHeroFx.draw.knobGlow, 0.0f);

  hero.hitPoints = 0;
  hero.deathDelayTime = 3;
  gDraws.clear();
  hero.render();
  // This hero carries no gun, so any mesh here would be the cigar.
  EXPECT_TRUE(drawsOf("mesh").empty()) << "no cigar once the hero dies";
}

}  // namespace herodrawtest
