// The hero's health gone without a killing hit, as play takes it: fire burning on his body, and
// the self-destruct countdown running out. Either way he dies once: the die take plays once, his
// shields and adrenaline end (stealth runs on), he falls into the dead soft body without a push and
// the jump pack's nozzle flames go out.
#include <gtest/gtest.h>

#include "core/hud/overlay.h"

#include <algorithm>
#include <string>

#include "core/characters/mainchar.h"
#include "core/fx/effects.h"
#include "core/game/gameloop.h"
#include "core/hud/hudmessages.h"
#include "core/state/chudtimer.h"
#include "core/state/eventlist.h"
#include "core/fx/fire.h"
#include "creaturefixture.h"
#include "softbodyrecorder.h"

namespace heronohitdeathtest {

using namespace creaturetest;
namespace rec = softbodyrecorder;

class HeroNoHitDeath : public CreatureFixture {
 protected:
  void SetUp() override {
    CreatureFixture::SetUp();
    rec::install();
    EXPECT_TRUE(breakabletest::cacheEffects({"jetpack.fx"}));
    gGame.dt = kDt;
    setUpHeroAt(CVector(0, 0, 4));
    if (HasFatalFailure()) return;
    heroActor.hitPoints = heroActor.maxHitPoints = 100;
    // Picked up on the way: both shields, adrenaline and stealth.
    for (int kind : {5, 6, 8, 9}) ASSERT_TRUE(heroActor.applyPowerup(kind)) << kind;
    // The jump pack held: its nozzles flame.
    heroActor.controls.buttons[kButtonJetPack].state = kButtonHeld;
    frame();
    ASSERT_TRUE(isEffectActive(heroActor.nozzleEffects[0]));
  }
  void TearDown() override {
    gEventList.resetGameFlags();
    gSelfDestructTimer = CHUDTimer{};
    gOverlay.timerShown = 0;  // the countdown handed to the HUD would wait for its next draw
    gHUDMessages->whiteOut = 0;
    gFire.logCalls = false;
    gFire.callLog.clear();
    CreatureFixture::TearDown();
  }
  void frame() {
    gWorldFrame++;
    heroActor.controls.buttons[kButtonJetPack].state = kButtonHeld;  // the player keeps it held
    heroActor.process(kDt);
  }
  int dieTakes() const {
    return int(std::count_if(recorders.soundSets.begin(), recorders.soundSets.end(),
                             [](const std::string& s) { return s.find("hero-die") != std::string::npos; }));
  }
  // A second of play after the health is gone: one death with its effects.
  void expectOneDeath() {
    for (int i = 0; i < 30; i++) frame();
    EXPECT_EQ(heroActor.hitPoints, 0.0f);
    EXPECT_EQ(dieTakes(), 1);
    EXPECT_GE(heroActor.softBodyState, kSoftBodyDead);
    const std::string calls = rec::take();
    EXPECT_NE(calls.find("bind dead"), std::string::npos) << calls;
    // No hit threw him: the body is not pushed (the record's direction is no push of its own).
    size_t at = calls.find("explode ");
    ASSERT_NE(at, std::string::npos) << calls;
    for (; at != std::string::npos; at = calls.find("explode ", at + 1)) {
      const std::string line = calls.substr(at, calls.find('\n', at) - at);
      EXPECT_EQ(line.substr(line.rfind(' ') + 1), "0") << line;
    }
    EXPECT_EQ(heroActor.absorbShieldTime + heroActor.bounceShieldTime + heroActor.adrenalineTime, 0.0f);
    EXPECT_GT(heroActor.stealthTime, 0.0f);
    for (uint32_t nozzle : heroActor.nozzleEffects) EXPECT_NE(getEffectState(nozzle), 0) << "still flaming";
    EXPECT_EQ(heroActor.landedHits(), 0) << "no hit killed him";
  }
};

TEST_F(HeroNoHitDeath, BurntToDeathByTheFireOnHisBody) {
  // Every part of his body has fuel for the flames (set-up leaves none to any part).
  for (int i = 0; i < heroActor.getPartCount() && i < kMaxCharacterParts; i++) heroActor.boneStates[i].fuel = 8.0f;
  SDamage flame = hit(EDamageType::kFire, 1);
  flame.subType = 5;  // fire that sets him alight
  heroActor.onDamage(&flame);
  heroActor.damages.clear();
  ASSERT_TRUE(heroActor.burning);
  expectOneDeath();
}

TEST_F(HeroNoHitDeath, AtTheEndOfTheSelfDestructCountdown) {
  gFire.logCalls = true;  // the countdown's blasts only show
  gEventList.setGameFlag("startDestructTimer", 1);
  gSelfDestructTimer.set(0.0f, 0.0f, 1.0f, CHUDTimer::kOnce);
  pollGameEvents();
  ASSERT_EQ(heroActor.hitPoints, 0.0f);
  expectOneDeath();
}

}  // namespace heronohitdeathtest
