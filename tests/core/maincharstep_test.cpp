// The hero's own frame step over stepped time on a flat floor: the run the player's Move Right asks
// for, and the jump pack let go above the floor falling and then landing. The hero has no model, so
// the states it asks for stand in for the motion it plays.
#include <gtest/gtest.h>

#include <cmath>

#include "core/characters/mainchar.h"
#include "core/game/game.h"
#include "core/state/actortype.h"
#include "core/state/heroes.h"
#include "core/state/worldquery.h"
#include "core/world/portalset.h"
#include "tests/core/flatfloor.h"

namespace maincharstep {

using testfloor::CFlatFloor;

constexpr float kDt = 1.0f / 30.0f;
constexpr float kHalfPi = 1.5707964f;

// The player's hero (hero 0, whose controls the player's input fills) standing at (x, y, 4)
// facing +x.
void placeHero(CMainCharacter& hero, float x, float y) {
  gHeroes = SHeroTable();
  gHeroes.heroes[0] = &hero;
  gHeroes.count = 1;
  hero.createStatus = CREATE_ACTIVE;
  hero.playerIndex = 0;
  const CVector at(x, y, 4.0f);
  const CEulerAngles facing{0, kHalfPi, 0};
  hero.setLocation(&at, &facing);
  hero.facingSign = 1.0f;
  hero.lastPosition = at;
}

TEST(MainCharacterStep, MoveRightHeldOnTheFloorRunsAlongPlusXAt24UnitsASecond) {
  CFlatFloor floor;
  CMainCharacter hero;
  placeHero(hero, 0, 0);
  for (int frame = 0; frame < 30; frame++) {
    hero.controls.forward = 1.0f;
    hero.stepHero(kDt);
    EXPECT_EQ(hero.requestedState, kHeroRun) << frame;
  }
  EXPECT_NEAR(hero.position.x, 24.0f, 0.05f);
  EXPECT_NEAR(hero.position.y, 0.0f, 0.05f);
  EXPECT_EQ(hero.position.z, 4.0f);
  EXPECT_EQ(hero.facingSign, 1.0f);
  // Let go, the hero stands where it ran to.
  hero.controls.forward = 0;
  hero.stepHero(kDt);
  EXPECT_EQ(hero.requestedState, kHeroStand);
  EXPECT_NEAR(hero.position.x, 24.0f, 0.05f);
}

TEST(MainCharacterStep, TheJumpPackLetGoTenUpFallsThenLandsWithinEight) {
  CFlatFloor floor;
  CMainCharacter hero;
  placeHero(hero, 0, 10.0f);
  hero.requestedState = kHeroJetFire;  // the pack was firing
  hero.jumpPackFloor = 0;
  hero.controls.buttons[kButtonJetPack].state = kButtonReleased;
  hero.stepHero(kDt);
  EXPECT_EQ(hero.requestedState, kHeroFalling);
  EXPECT_EQ(hero.jetLightRate, -50.0f);
  // Without thrust it sinks at the game's gravity as a speed, and asks for the landing once it
  // is within 8 of the floor.
  int frames = 1;
  while (hero.requestedState == kHeroFalling && frames < 60) {
    const float before = hero.position.y;
    hero.stepHero(kDt);
    frames++;
    if (hero.requestedState == kHeroFalling) {
      EXPECT_GT(hero.position.y, 8.0f - gGame.gravity * kDt) << frames;
      EXPECT_NEAR(before - hero.position.y, gGame.gravity * kDt, 1e-3f) << frames;
    }
  }
  EXPECT_EQ(hero.requestedState, kHeroLanding);
  EXPECT_LE(hero.position.y, 8.0f);
  EXPECT_GT(hero.position.y, 8.0f - 2 * gGame.gravity * kDt);
  EXPECT_EQ(hero.position.z, 4.0f);
}

TEST(MainCharacterStep, AScriptedWalkThatArrivesStopsTheHeroInTheSameFrame) {
  CFlatFloor floor;
  CMainCharacter hero, post;
  placeHero(hero, 0, 0);
  post.position = CVector(1.0f, 0, 4.0f);
  hero.walkTo(&post, 3, 10);
  hero.controls.forward = 1.0f;
  hero.stepHero(kDt);
  EXPECT_EQ(hero.scriptWalkState, kWalkDone);
  EXPECT_EQ(hero.scriptWalkDest, nullptr);
  EXPECT_EQ(hero.controls.forward, 0.0f);
  EXPECT_EQ(hero.requestedState, kHeroStand);
  EXPECT_NEAR(hero.position.x, 0.0f, 1e-4f);
}

// The finale's walk: the hero sent to a mark 3.2 ahead (walk distance 0.5) arrives at any frame
// rate, also when a frame's run (24 units a second) is longer than the way left: the run stops at
// the mark instead of passing it, since past it he could not turn back and the walk would never
// end. Away from the origin.
TEST(MainCharacterStep, AScriptedWalkEndsAtItsMarkAtAnyFrameTime) {
  struct SCase {
    const char* what;
    float firstStep, step;
  };
  for (const SCase& c : {SCase{"60 fps", 1 / 60.0f, 1 / 60.0f}, SCase{"30 fps", kDt, kDt}, SCase{"8 fps", 0.125f, 0.125f},
                         SCase{"5 fps", 0.2f, 0.2f}, SCase{"a 0.25 s frame", 0.25f, kDt}}) {
    CFlatFloor floor;
    CMainCharacter hero, mark;
    placeHero(hero, 1052.0f, 0);
    mark.position = CVector(1055.2f, 0, 4.0f);
    hero.walkTo(&mark, 0.5f, 0.0f);
    int frames = 0;
    for (; !hero.isWalkDone() && frames < 100; frames++) hero.stepHero(frames == 0 ? c.firstStep : c.step);
    EXPECT_TRUE(hero.isWalkDone()) << c.what << ": at x " << hero.position.x;
    EXPECT_LT(std::fabs(hero.position.x - 1055.2f), 0.5f) << c.what;
    EXPECT_LE(frames, 12) << c.what;
  }
}

}  // namespace maincharstep
