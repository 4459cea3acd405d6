// The hero's body effects over recorded effect and light calls: the orbs follow the bounce
// shield and stop with it, the lights take the shields' colours, the cigar's smoke and breath
// keep still while the camera moves, and a flick's puff lives two seconds.
#include <algorithm>

#include "engine/math/random.h"
#include "herodrawfixture.h"

namespace herodrawtest {

std::vector<std::string> gFx;
std::vector<uint32_t> gLive;
uint32_t gNextHandle = 64;

bool live(uint32_t h) { return std::find(gLive.begin(), gLive.end(), h) != gLive.end(); }

void recordFx() {
  gFx.clear();
  gLive.clear();
  SHeroFxCalls& c = gHeroFxCalls;
  c.startEffect = [](const char* name, const CVector&, const CVector&, float value) {
    gFx.push_back(std::string("start ") + name + " " + std::to_string(value).substr(0, 3));
    gNextHandle += 64;
    gLive.push_back(gNextHandle);
    return gNextHandle;
  };
  c.restartEffect = [](uint32_t, const CVector&, const CVector&, float value) {
    gFx.push_back("restart " + std::to_string(value).substr(0, 3));
    return true;
  };
  c.isEffectActive = live;
  c.stopEffect = [](uint32_t h) {
    if (live(h)) gFx.push_back("stop");
    gLive.erase(std::remove(gLive.begin(), gLive.end(), h), gLive.end());
    return true;
  };
  c.setEffectPos = [](uint32_t, const CVector&) { return true; };
  c.setEffectDir = [](uint32_t, const CVector&) { return true; };
  c.moveEffectParticles = [](uint32_t, const CVector&) {
    gFx.push_back("move");
    return true;
  };
  c.addLight = [](const CVector&, float radius, uint32_t colour, uint8_t a, uint8_t b, uint8_t) {
    char text[64];
    std::snprintf(text, sizeof text, "light %g %08X %d%d", radius, colour, a, b);
    gFx.push_back(text);
  };
}

int countOf(const std::string& what) { return int(std::count(gFx.begin(), gFx.end(), what)); }

class HeroFx : public HeroDraw {
 protected:
  void SetUp() override {
    HeroDraw::SetUp();
    recordFx();
    seedRandom(5);
  }
};

TEST_F(HeroFx, OrbsFollowTheBounceShieldAndStopWithIt) {
  CMainCharacter hero;
  placeHero(hero);
  hero.bounceShieldTime = 1;
  updateBodyEffects(&hero, 1.0f / 30);
  EXPECT_EQ(countOf("start bounce.fx 0.0"), 4);
  gFx.clear();
  updateBodyEffects(&hero, 1.0f / 30);
  EXPECT_EQ(countOf("move"), 4) << "running orbs are carried along";
  EXPECT_EQ(countOf("start bounce.fx 0.0"), 0);
  hero.bounceShieldTime = 0;
  gFx.clear();
  updateBodyEffects(&hero, 1.0f / 30);
  EXPECT_EQ(countOf("stop"), 4);
  hero.bounceShieldTime = 1;
  gFx.clear();
  updateBodyEffects(&hero, 1.0f / 30);
  EXPECT_EQ(countOf("start bounce.fx 0.0"), 4) << "a new pickup starts four new orbs";
}

TEST_F(HeroFx, TheLightsTakeTheShieldsColours) {
  struct SCase {
    float bounce, absorb;
    const char* colour;
  };
  for (const SCase& t : {SCase{0, 0, "FFFFFFFF"}, SCase{1, 0, "FF9BFE5C"}, SCase{0, 1, "FF5078C8"},
                         SCase{1, 1, "FF9BFE5C"}}) {
    CMainCharacter hero;
    placeHero(hero);
    hero.bounceShieldTime = t.bounce;
    hero.absorbShieldTime = t.absorb;
    hero.jetLightRadius = 6;
    gFx.clear();
    updateBodyEffects(&hero, 1.0f / 30);
    EXPECT_EQ(countOf("light 6 FF6496FF 00"), 1);
    EXPECT_EQ(countOf(std::string("light 12 ") + t.colour + " 10"), 1) << t.colour;
    EXPECT_EQ(countOf(std::string("light 40 ") + t.colour + " 21"), 1) << t.colour;
  }
}

TEST_F(HeroFx, TheCigarSmokesOnlyWhileTheCameraKeepsStill) {
  CMainCharacter hero;
  placeHero(hero);
  camera.followOffset = CVector(0, 0, -10);  // at rest
  gHeroCigar.smokeTimer = 0.01f;
  gHeroCigar.away = true;
  updateBodyEffects(&hero, 0.1f);  // back to the mouth
  EXPECT_EQ(countOf("start cigarSmoke.fx 0.0"), 1);
  EXPECT_EQ(countOf("start cigarExhale.fx 1.5"), 1);
  EXPECT_GE(gHeroCigar.smokeTimer, 7.0f - 0.1f);

  camera.followOffset = CVector(1, 0, -10);  // moving
  gFx.clear();
  updateBodyEffects(&hero, 0.1f);
  EXPECT_EQ(countOf("stop"), 1) << "the smoke stops";
  gLive.clear();
  gHeroCigar.smokeTimer = 0.01f;
  gHeroCigar.away = true;
  gFx.clear();
  updateBodyEffects(&hero, 0.1f);
  EXPECT_EQ(countOf("start cigarExhale.fx 1.5"), 0) << "no breath while the camera moves";

  // A dead hero leaves the cigar alone.
  hero.hitPoints = 0;
  hero.deathDelayTime = 3;
  gHeroCigar.smokeTimer = 0.01f;
  gFx.clear();
  updateBodyEffects(&hero, 0.1f);
  EXPECT_EQ(countOf("start cigarSmoke.fx 0.0"), 0);
  EXPECT_EQ(countOf("start cigarExhale.fx 1.5"), 0);
}

TEST_F(HeroFx, AFlickBlowsAPuffThatLivesTwoSeconds) {
  CMainCharacter hero;
  placeHero(hero);
  flickCigar(&hero);
  EXPECT_EQ(countOf("start cigarExhale.fx 1.0"), 1);
  ASSERT_TRUE(gCigarPuff.active);
  EXPECT_GE(gCigarPuff.variant, 0);
  EXPECT_LT(gCigarPuff.variant, kCigarPuffVariants);
  const float rise = gCigarPuff.velocity.y;
  flickCigar(&hero);
  EXPECT_EQ(countOf("restart 1.0"), 1) << "the running breath starts over";
  for (int i = 0; i < 4; i++) updateCigarPuff(0.5f);
  EXPECT_TRUE(gCigarPuff.active) << "still there at two seconds";
  EXPECT_FLOAT_EQ(gCigarPuff.fade, 1.0f);
  EXPECT_FLOAT_EQ(gCigarPuff.velocity.y, rise + 1.0f);
  updateCigarPuff(0.5f);
  EXPECT_FALSE(gCigarPuff.active);
  EXPECT_FLOAT_EQ(gCigarPuff.age, 2.0f);
}

TEST_F(HeroFx, BigHeadHoldsTheCigarThreeTimesAsFar) {
  CMainCharacter hero;
  placeHero(hero);
  CVector head, tip;
  hero.model.getBonePosition(&head, hero.boneHead);
  placeCigar(hero, &tip);
  const float plain = gHeroCigar.position.subtract(head).length();
  gGame.bigHead = 1;
  placeCigar(hero, &tip);
  EXPECT_NEAR(gHeroCigar.position.subtract(head).length(), 3.0f * plain, 1e-4f);
}

}  // namespace herodrawtest
