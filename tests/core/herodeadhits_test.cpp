// The hero hit again and again as he lies dead (across a flame turret's beam, which hurts what it
// passes through every frame): his death is one death. The debug log tells it once, and each of
// his drones dies once, its destruction and its sound played once, and is gone when that ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/characters/mainchar.h"
#include "core/fx/effects.h"
#include "core/state/damage.h"
#include "core/weapons/drone.h"
#include "creaturefixture.h"

namespace herodeadhitstest {

using namespace creaturetest;

class CListeningDrone : public CDrone {
 public:
  uint32_t playSound(const char* reference) override {
    sounds.push_back(reference);
    return 0;
  }
  int dieSounds() const { return int(std::count(sounds.begin(), sounds.end(), std::string("droneDie.wav@3"))); }
  std::vector<std::string> sounds;
};

class HeroDeadHits : public CreatureFixture {
 protected:
  void SetUp() override {
    CreatureFixture::SetUp();
    EXPECT_TRUE(breakabletest::cacheEffects({"dronekaput.fx"}));
    setUpHeroAt(CVector(-17, 0, 23));  // away from the world's origin
  }
  void TearDown() override {
    resetEffects();
    CreatureFixture::TearDown();
  }
  // A frame of play: the beam's hit, the hero's step (his drones' step with it), the drones'
  // own steps and the effects.
  void frame(float dt, bool beamOn) {
    gWorldFrame++;
    gGame.dt = dt;
    if (beamOn) {
      SDamage beam = hit(EDamageType::kFire, 4.0f);
      beam.subType = 8;  // the beam's kind: it does not set him alight
      beam.hitPosition = heroActor.position;
      heroActor.onDamage(&beam);
    }
    heroActor.process(dt);
    for (auto& d : drones) d->process(dt);
    updateEffects();
  }

  std::vector<std::unique_ptr<CListeningDrone>> drones;
};

TEST_F(HeroDeadHits, OneDeathAtEveryFrameRate) {
  for (float dt : kFrameTimes) {
    SCOPED_TRACE(dt);
    setUpHeroAt(CVector(-17, 0, 23));
    heroActor.hitPoints = heroActor.maxHitPoints = 100;
    drones.clear();
    for (int i = 0; i < 2; i++) {
      drones.push_back(std::make_unique<CListeningDrone>());
      drones.back()->position = heroActor.position;
      heroActor.drones.addDrone(drones.back().get());
    }
    testing::internal::CaptureStdout();
    heroActor.kill(EDamageType::kGeneric, nullptr, -1.0f);
    for (float t = 0; t < 5.0f; t += dt) frame(dt, true);
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_EQ(heroActor.hitPoints, 0.0f);
    size_t deaths = 0;
    for (size_t at = log.find("HERO: hero dies"); at != std::string::npos; at = log.find("HERO: hero dies", at + 1))
      deaths++;
    EXPECT_EQ(deaths, 1u) << log.substr(0, 2000);
    for (const auto& d : drones) {
      EXPECT_EQ(d->dieSounds(), 1);
      EXPECT_EQ(d->state, kDroneGone) << "its destruction ran out";
    }
  }
}

}  // namespace herodeadhitstest
