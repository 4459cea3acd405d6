// Guns set up by kind in a box room: models for every gun and shell (the sonic gun's animates
// over 20 frames), the effects the guns start, the hero as hero 0, the projectile manager's call
// log switched on, 30 frames per second, and actors that record the hits they take.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actorfixture.h"
#include "core/characters/mainchar.h"
#include "core/fx/fire.h"
#include "core/game/game.h"
#include "core/state/damage.h"
#include "core/state/heroes.h"
#include "core/state/sonicshot.h"
#include "core/weapons/gun.h"
#include "core/weapons/sonic.h"
#include "engine/math/random.h"
#include "propmodels.h"
#include "tests/engine/golden/softframe_fixture.h"
#include "tests/support/core/boxroom.h"
#include "tools/lib/files.h"
#include "tools/lib/fxwriter.h"

extern int32_t gFrameTicks;

namespace guntest {

// A solid body that takes every hit and keeps a copy.
class CRecorder : public actortest::CTestActor {
 public:
  explicit CRecorder(SActorType* type = &actortest::gTestPropType) : CTestActor(type) {}
  bool hitTest(CCollisionInfo* query) override { return hitPlacedSphere(this, query); }
  void onDamage(SDamage* d) override { received.push_back(*d); }
  std::vector<SDamage> received;
};

constexpr float kDt = 1.0f / 30.0f;

class GunFixture : public ::testing::Test {
 protected:
  GunFixture() {
    for (const char* name : {"WEAP_MACHINEGUN", "WEAP_SHOTGUN", "WEAP_SPITFIRE", "WEAP_NAILGUN", "WEAP_G79",
                             "WEAP_MINIGUN", "WEAP_ZEUS", "WEAP_CHAINSAW", "SHELL_MG", "SHELL_S", "GRENADE", "SHELL_M"})
      EXPECT_TRUE(tools::writeSmb(models.dir / ("models/" + std::string(name) + ".smb"), tools::makeCrateModel(4)));
    EXPECT_TRUE(tools::writeSmb(models.dir / "models/WEAP_SONIC.smb", tools::makeCrateModel(20)));
    EXPECT_TRUE(tools::makeFolders(models.dir / "data"));
    golden::installTexture("master.tif", golden::trueColourImage(4, [](int, int) { return ~0u; }));
    tools::SFxLineSystem untextured;
    untextured.texture = "";
    for (const char* effect : {"flameThrower.fx", "flameTip.fx", "chargeup.fx", "blast.fx"})
      EXPECT_TRUE(tools::writeFile(models.dir / ("data/" + std::string(effect)),
                                   tools::buildFxLineFile(1, 1, 1, {untextured}, 3)));
    gHeroes.count = 1;
    gHeroes.heroes[0] = &hero;
    gGame.unlimitedAmmo = 0;
    gGame.letterboxMode = 0;
    gGame.dt = kDt;
    gFrameTicks = 2184;
    gFire.reset();
    gFire.clearCounts();
    gFire.logCalls = true;
    gFire.cameraPosition = CVector(0, 1, 0);  // shells fly only near the camera, wherever a drawing left it
    resetSonicState();
    gGunShared.letterboxFlag = 1;
    gGunShared.muzzleLightToggle = 1;
    seedRandom(11);
  }
  ~GunFixture() override {
    gFire.reset();
    gFire.clearCounts();
    gFire.logCalls = false;
    gHeroes = SHeroTable();
    gGame.unlimitedAmmo = 0;
    gGame.letterboxMode = 0;
    resetSonicState();
  }

  // A gun of the kind set up at the point, facing +z, carried by the carrier (null: loose).
  void arm(CGun& gun, int kind, COrvexActor* carrier, const CVector& at = CVector(0, 1, 0)) {
    gun.createStatus = CREATE_OUT_OF_WORLD;
    gun.gunType = kind;
    ASSERT_TRUE(gun.setup(error, nullptr)) << error;
    gun.position = at;
    gun.updateMatrix();
    gun.setCarrier(carrier);
  }
  // One frame: the pull when asked, then the gun's step.
  static void frame(CGun& gun, bool pull) {
    if (pull) gun.fire();
    gun.process(kDt);
  }
  static int logged(CFire::ECall kind) {
    int n = 0;
    for (const CFire::SCall& c : gFire.callLog) n += c.kind == kind;
    return n;
  }

  actortest::CPropModels models{"crate"};
  CBoxRoom room;
  CMainCharacter hero;
  actortest::CTestActor creature{&gCharacterType};
  char error[256] = {};
};

}  // namespace guntest
