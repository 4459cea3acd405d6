// The hero's body effects as the effects and the set's lights take them: the orbs follow the
// bounce shield and stop with it, the lights take the shields' colours, the cigar's smoke and
// breath keep still while the camera moves, and a flick's puff lives two seconds.
#include <cstring>

#include "breakablefixture.h"
#include "core/fx/effects.h"
#include "core/game/game.h"
#include "engine/math/random.h"
#include "herodrawfixture.h"

namespace herodrawtest {
namespace {

// The effects of the name still emitting (life: the life they were started with, any when < 0).
int running(const char* name, float life = -1) {
  int n = 0;
  for (int slot = 0; slot < kMaxEffects; slot++) {
    const CEffect* e = effectSlot(slot);
    n += e->isActive() && !strcmp(e->name, name) && e->getState() == CParticleSystem::kEmitting &&
         (life < 0 || e->lifeTimer == life);
  }
  return n;
}

// The effects of the name told to stop, still fading out.
int stopping(const char* name) {
  int n = 0;
  for (int slot = 0; slot < kMaxEffects; slot++) {
    const CEffect* e = effectSlot(slot);
    n += e->isActive() && !strcmp(e->name, name) && e->getState() == CParticleSystem::kDying;
  }
  return n;
}

// The frame's dynamic light of the radius, null when there is none.
const SDynamicLight* lightOfRadius(float radius) {
  for (int i = 0; i < gOrvexSet.dynamicLightCount; i++)
    if (gOrvexSet.dynamicLights[i].light.range == radius) return &gOrvexSet.dynamicLights[i];
  return nullptr;
}

}  // namespace

class HeroFx : public HeroDraw {
 protected:
  void SetUp() override {
    HeroDraw::SetUp();
    killAllEffects();
    ASSERT_TRUE(breakabletest::cacheEffects({"bounce.fx", "cigarSmoke.fx", "cigarExhale.fx"}));
    seedRandom(5);
  }
  void TearDown() override {
    killAllEffects();
    gOrvexSet.clearFrameLights();
    gPortalSet.freeMemory();  // later tests start with no set
    HeroDraw::TearDown();
  }
};

TEST_F(HeroFx, OrbsFollowTheBounceShieldAndStopWithIt) {
  CMainCharacter hero;
  placeHero(hero);
  hero.bounceShieldTime = 1;
  hero.shieldPhase = 0.5f;
  updateBodyEffects(&hero, 1.0f / 30);
  EXPECT_EQ(running("bounce.fx"), 4);
  int32_t started[4];
  std::memcpy(started, hero.bounceEffects, sizeof started);

  hero.position = CVector(1, 0, 2);
  updateBodyEffects(&hero, 1.0f / 30);
  EXPECT_EQ(running("bounce.fx"), 4) << "running orbs are carried along, none started again";
  CVector offsets[4];
  bounceOrbOffsets(hero.shieldPhase, offsets);
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(hero.bounceEffects[i], started[i]);
    const CEffect* orb = getEffect(uint32_t(hero.bounceEffects[i]));
    ASSERT_NE(orb, nullptr);
    const CVector expected = hero.position.add(offsets[i]).add(CVector(0, 3, 0));
    EXPECT_NEAR(orb->systems[0].position.subtract(expected).length(), 0, 1e-4f) << "orb " << i;
  }

  hero.bounceShieldTime = 0;
  updateBodyEffects(&hero, 1.0f / 30);
  EXPECT_EQ(running("bounce.fx"), 0);
  EXPECT_EQ(stopping("bounce.fx"), 4);
  for (int32_t e : hero.bounceEffects) EXPECT_EQ(e, 0);
  hero.bounceShieldTime = 1;
  updateBodyEffects(&hero, 1.0f / 30);
  EXPECT_EQ(running("bounce.fx"), 4) << "a new pickup starts four new orbs";
}

TEST_F(HeroFx, TheLightsTakeTheShieldsColours) {
  setfixture::loadSet(tools::makeDemoSet());
  gPortalSet.updateActiveRooms();
  struct SCase {
    float bounce, absorb;
    uint32_t colour;
  };
  for (const SCase& t :
       {SCase{0, 0, 0xFFFFFFu}, SCase{1, 0, 0x9BFE5Cu}, SCase{0, 1, 0x5078C8u}, SCase{1, 1, 0x9BFE5Cu}}) {
    CMainCharacter hero;
    placeHero(hero);
    hero.position = CVector(10, 0, 10);  // in the hall (the fill light, 12 up and 20 back, falls outside)
    hero.updateMatrix();
    hero.bounceShieldTime = t.bounce;
    hero.absorbShieldTime = t.absorb;
    hero.jetLightRadius = 6;
    gOrvexSet.clearFrameLights();
    updateBodyEffects(&hero, 1.0f / 30);
    const SDynamicLight* jet = lightOfRadius(6);
    ASSERT_NE(jet, nullptr);
    EXPECT_EQ(uint32_t(jet->light.colour), 0x6496FFu) << "the jump pack keeps its own colour";
    EXPECT_EQ(jet->actorFlag, 0);
    const SDynamicLight* head = lightOfRadius(12);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(uint32_t(head->light.colour), t.colour);
    EXPECT_EQ(head->actorFlag, 1) << "the head light lights no actor";
  }
}

TEST_F(HeroFx, TheCigarSmokesOnlyWhileTheCameraKeepsStill) {
  CMainCharacter hero;
  placeHero(hero);
  camera.followOffset = CVector(0, 0, -10);  // at rest
  gHeroFx.cigar.smokeTimer = 0.01f;
  gHeroFx.cigar.away = true;
  updateBodyEffects(&hero, 0.1f);  // back to the mouth
  EXPECT_EQ(running("cigarSmoke.fx", 0), 1);
  EXPECT_EQ(running("cigarExhale.fx", 1.5f), 1);
  EXPECT_GE(gHeroFx.cigar.smokeTimer, 7.0f - 0.1f);

  camera.followOffset = CVector(1, 0, -10);  // moving
  updateBodyEffects(&hero, 0.1f);
  EXPECT_EQ(running("cigarSmoke.fx"), 0);
  EXPECT_EQ(stopping("cigarSmoke.fx"), 1) << "the smoke stops";
  killAllEffects();  // the smoke and the breath have faded
  gHeroFx.cigar.smokeTimer = 0.01f;
  gHeroFx.cigar.away = true;
  updateBodyEffects(&hero, 0.1f);
  EXPECT_EQ(running("cigarExhale.fx"), 0) << "no breath while the camera moves";

  // A dead hero leaves the cigar alone.
  killAllEffects();
  hero.hitPoints = 0;
  hero.deathDelayTime = 3;
  gHeroFx.cigar.smokeTimer = 0.01f;
  updateBodyEffects(&hero, 0.1f);
  EXPECT_EQ(running("cigarSmoke.fx"), 0);
  EXPECT_EQ(running("cigarExhale.fx"), 0);
}

TEST_F(HeroFx, AFlickBlowsAPuffThatLivesTwoSeconds) {
  CMainCharacter hero;
  placeHero(hero);
  flickCigar(&hero);
  EXPECT_EQ(running("cigarExhale.fx", 1.0f), 1);
  const uint32_t breath = gHeroFx.cigar.exhaleEffect;
  ASSERT_TRUE(gHeroFx.puff.active);
  EXPECT_GE(gHeroFx.puff.variant, 0);
  EXPECT_LT(gHeroFx.puff.variant, kCigarPuffVariants);
  const float rise = gHeroFx.puff.velocity.y;
  getEffect(breath)->lifeTimer = 0.25f;  // part of its life gone
  flickCigar(&hero);
  EXPECT_EQ(gHeroFx.cigar.exhaleEffect, breath) << "the running breath starts over";
  EXPECT_EQ(running("cigarExhale.fx", 1.0f), 1);
  for (int i = 0; i < 4; i++) updateCigarPuff(0.5f);
  EXPECT_TRUE(gHeroFx.puff.active) << "still there at two seconds";
  EXPECT_FLOAT_EQ(gHeroFx.puff.fade, 1.0f);
  EXPECT_FLOAT_EQ(gHeroFx.puff.velocity.y, rise + 1.0f);
  updateCigarPuff(0.5f);
  EXPECT_FALSE(gHeroFx.puff.active);
  EXPECT_FLOAT_EQ(gHeroFx.puff.age, 2.0f);
}

TEST_F(HeroFx, BigHeadHoldsTheCigarThreeTimesAsFar) {
  CMainCharacter hero;
  placeHero(hero);
  CVector head, tip;
  hero.model.getBonePosition(&head, hero.boneHead);
  placeCigar(hero, &tip);
  const float plain = gHeroFx.cigar.position.subtract(head).length();
  gGame.bigHead = 1;
  placeCigar(hero, &tip);
  EXPECT_NEAR(gHeroFx.cigar.position.subtract(head).length(), 3.0f * plain, 1e-4f);
}

}  // namespace herodrawtest
