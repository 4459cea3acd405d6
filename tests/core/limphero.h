// The demo hero with his soft-body lists on a flat floor far from the origin, set up as a level
// sets him up and stepped as play steps him, for the tests of his limp falls and the frame-rate
// table's hero rows.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/characters/charsoftbody.h"
#include "core/characters/mainchar.h"
#include "core/game/game.h"
#include "core/state/damage.h"
#include "core/state/heroes.h"
#include "core/world/portalset.h"
#include "core/world/softbsimset.h"
#include "engine/math/random.h"
#include "engine/softbody/softbsimvalues.h"
#include "tests/core/breakablefixture.h"
#include "tests/core/setfixture.h"
#include "tests/support/skeletalfixture.h"
#include "tools/lib/demohero.h"
#include "tools/lib/files.h"
#include "tools/lib/softbodywriter.h"

namespace limphero {

// The floor is 200 units across around x 1000, y 50; the hero's plane is z 4.
constexpr float kFloorX = 1000, kFloorY = 50;

class CLimpHeroWorld {
 public:
  CLimpHeroWorld() = default;
  CLimpHeroWorld(const CLimpHeroWorld&) = delete;
  CLimpHeroWorld& operator=(const CLimpHeroWorld&) = delete;
  ~CLimpHeroWorld() {
    gPortalSet.freeMemory();
    resetSoftBsimValuesCache();
    gHeroes = SHeroTable();
    gGame.dt = 1.0f / 30;
  }

  // The hero's model, motions and soft-body lists written and linked.
  void writeHeroFiles() {
    ASSERT_TRUE(breakabletest::cacheEffects({"onfire.fx"}));
    folder.writeHero();
    std::vector<tools::SSoftBodySetLine> set;
    for (const tools::SHeroSoftBodyList& l : tools::kHeroSoftBodyLists) {
      set.push_back({l.file, l.name});
      ASSERT_TRUE(tools::writeFile(folder.dir / (std::string("models/") + l.file),
                                   tools::softBodyValuesText(tools::heroSoftBodyValues(l.targetStrength))));
    }
    ASSERT_TRUE(tools::writeFile(folder.dir / "models/hero.sbs", tools::softBodySetText(set)));
    resetSoftBsimValuesCache();
    linkSoftBodySet();
    hero.model.setModelName("hero");
    hero.model.preCache();
  }

  // The floor loaded afresh and the hero set up on it, facing -x, `above` over the floor, after
  // three frames of play (each case of a table starts here).
  void standHero(float above = 0) {
    gPortalSet.freeMemory();
    seedRandom(1234);
    tools::SBstSet floor;
    tools::SBstRoom room;
    room.name = "Floor";
    room.open = true;
    room.collisionParts.push_back(tools::makeQuadPart("floor", {kFloorX - 100, kFloorY, -96},
                                                      {kFloorX - 100, kFloorY, 104}, {kFloorX + 100, kFloorY, 104},
                                                      {kFloorX + 100, kFloorY, -96}, 1));
    floor.rooms = {room};
    tools::SBstNode leaf;
    leaf.room = 0;
    floor.nodes = {leaf};
    setfixture::loadSet(floor);
    snprintf(hero.name, sizeof hero.name, "hero");
    char error[256] = "";
    ASSERT_TRUE(hero.setup(error, nullptr)) << error;
    gHeroes = SHeroTable();
    gHeroes.heroes[0] = &hero;
    gHeroes.count = 1;
    hero.createStatus = CREATE_ACTIVE;
    hero.playerIndex = 0;
    hero.hitPoints = hero.maxHitPoints = 100;
    const CVector at(kFloorX, kFloorY + above, 4.0f);
    const CEulerAngles facing{0, -1.5707964f, 0};
    hero.setLocation(&at, &facing);
    hero.lastPosition = at;
    gPortalSet.linkActor(&hero);
    for (int i = 0; i < 3; i++) frame(1.0f / 30);
  }

  // One frame of play for the hero.
  void frame(float dt) {
    gGame.dt = dt;
    gWorldFrame++;
    gCurrentActor = &hero;
    hero.process(dt);
    gCurrentActor = nullptr;
  }

  // A bullet from +x that kills him.
  void shoot() {
    SDamage d;
    d.amount = 500;
    d.init();
    d.damageType = EDamageType::kBullet;
    d.push = CVector(-1, 0, 0);
    hero.onDamage(&d);
  }

  testutil::SkeletalFolder folder;
  CMainCharacter hero;
};

}  // namespace limphero
