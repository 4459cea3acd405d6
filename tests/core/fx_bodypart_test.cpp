/*
 * Takes severed body pieces through their life: claiming a slot in a fixed pool, copying a pose
 * and model from a body, being launched, hitting the ground, being drawn and coming to rest. A
 * fake body hands its pose to a piece through dismember(), and the fake model behind it has a
 * known box and counts its renders, so results can be worked out by hand. The order is spawn,
 * dismember, launch; after that CGore::update() moves the piece. The pieces and the ground are
 * shared state, so the fixture resets the gore and lays a level concrete floor around the tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "core/fx/bodypart.h"
#include "core/fx/fxsound.h"
#include "core/fx/gore.h"
#include "core/game/game.h"
#include "core/world/groundtypes.h"
#include "engine/draw/mini3d.h"
#include "fxfixture.h"

namespace {

// A model whose shown parts fill a fixed box, and a character instance with some parts.
class CBoxModel : public CBodyPartModel {
 public:
  explicit CBoxModel(const char* name) : name_(name) {}
  const char* name() const override { return name_; }
  // Part flags and bone count are ignored: the box measures 2 on each side whatever is shown,
  // which keeps the centring in launch() easy to check.
  void calcBoundingBox(const CXform* bones, int, const uint8_t*, CVector* min, CVector* max) const override {
    // The box follows bone 0's translation, as the skinned geometry would.
    const CVector t(bones[0].m[0][3], bones[0].m[1][3], bones[0].m[2][3]);
    *min = CVector(t.x, t.y, t.z);
    *max = CVector(t.x + 2, t.y + 2, t.z + 2);
  }
  void render(const CXform*, int, const uint8_t*) const override { renders++; }
  // Mutable because render() is const and still has to count.
  mutable int renders = 0;

 private:
  const char* name_;
};

class CFakeBody : public CBodyPartSource {
 public:
  // The pose array holds 200 bones, so a larger count would let a reader of updateBones() run past
  // its end.
  CFakeBody(CBoxModel* model, int bones) : model_(model), bones_(bones) {
    for (int i = 0; i < 200; i++) pose_[i] = CXform{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
    for (bool& s : shown_) s = true;
  }
  CBodyPartModel* model() const override { return model_; }
  // The range is checked here and not in setPartStatus(), so a caller must ask this first. A part
  // already hidden is refused, which is what makes a second dismember() of it fail.
  bool canGiveUpPart(int part) const override { return part >= 0 && part < 10 && shown_[part]; }
  void setPartStatus(int part, bool shown) override { shown_[part] = shown; }
  int boneCount() const override { return bones_; }
  const CXform* updateBones() override { return pose_; }
  bool shown_[10];

 private:
  CBoxModel* model_;
  int bones_;
  CXform pose_[200];
};

class BodyPartTest : public fxtest::FxTest {
 protected:
  void SetUp() override {
    FxTest::SetUp();
    CGore::reset();
    fxSetGroundPlane(CVector(0, 0, 0), CVector(0, 1, 0), kGroundConcrete);
  }
  void TearDown() override {
    // A dismembered piece keeps a pointer to arm_ or leg_, which die with the fixture, so the
    // reset comes while they still exist.
    CGore::reset();
    FxTest::TearDown();
  }
  CBoxModel arm_{"arm"};
  CBoxModel leg_{"leg"};
};

const CEulerAngles kLevel{0, 0, 0};

TEST_F(BodyPartTest, TheFiftyFirstPieceTakesOverAnother) {
  // The pool is filled at x = 0 to 49, so x = 500 can belong to the extra piece alone. Finding it
  // once shows that one slot was overwritten; which one is left open.
  for (int i = 0; i < kBodyParts; i++) spawnBodyPart(CVector(float(i), 0, 0), kLevel, nullptr, nullptr, 1);
  EXPECT_EQ(bodyPartsInUse(), 50);
  CBodyPart* taken = spawnBodyPart(CVector(500, 0, 0), kLevel, nullptr, nullptr, 1);
  EXPECT_EQ(bodyPartsInUse(), 50);
  int atNewPlace = 0;
  for (int i = 0; i < kBodyParts; i++) atNewPlace += bodyPart(i)->position.x == 500.0f;
  EXPECT_EQ(atNewPlace, 1);
  EXPECT_EQ(taken->position.x, 500.0f);
}

TEST_F(BodyPartTest, SlowSpawnVelocitiesAreRaisedToThree) {
  // A slow velocity keeps its direction and is stretched to length 3: (0.5, 0, 0) becomes (3, 0,
  // 0). Zero has no direction to stretch and stays zero, and (0, 4, 3) has length 5 and is left
  // alone.
  struct {
    CVector given, expected;
  } cases[] = {{{0.5f, 0, 0}, {3, 0, 0}}, {{0, 0, 0}, {0, 0, 0}}, {{0, 4, 3}, {0, 4, 3}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "given " << c.given.x << "," << c.given.y << "," << c.given.z);
    CBodyPart* p = spawnBodyPart(CVector(0, 0, 0), kLevel, &c.given, nullptr, 1);
    EXPECT_NEAR(p->launchVelocity.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(p->launchVelocity.y, c.expected.y, 1e-5f);
    EXPECT_NEAR(p->launchVelocity.z, c.expected.z, 1e-5f);
  }
  // With no velocity given the launch is random at speed 10. At 45 degrees the upward share is 10
  // x 0.707 = 7.07, so 7.0 leaves a little room for rounding.
  CBodyPart* random = spawnBodyPart(CVector(0, 0, 0), kLevel, nullptr, nullptr, 1);
  EXPECT_NEAR(random->launchVelocity.length(), 10.0f, 1e-3f);
  EXPECT_GT(random->launchVelocity.y, 7.0f);  // at least 45 degrees up
}

TEST_F(BodyPartTest, DismemberCopiesThePoseAndLaunchCentresIt) {
  CFakeBody body(&arm_, 200);
  CBodyPart* p = spawnBodyPart(CVector(10, 5, 0), kLevel, nullptr, nullptr, 1);
  EXPECT_FALSE(p->dismember(&body, 100));  // beyond the flags
  EXPECT_TRUE(p->dismember(&body, 3));
  EXPECT_FALSE(body.shown_[3]);
  EXPECT_FALSE(p->dismember(&body, 3));  // already gone
  // The body offers 200 bones, but the piece copies no more than its own array holds.
  EXPECT_EQ(p->boneCount, kBodyPartBones);
  EXPECT_EQ(p->partFlags[3], 1);

  CFakeBody other(&leg_, 10);
  EXPECT_TRUE(p->dismember(&other, 4));  // warned; keeps its model
  EXPECT_EQ(p->model, &arm_);
  EXPECT_EQ(p->partFlags[4], 1);

  p->launch();
  // Bounds (0..2) centred: the bones move by -1 and the particle by +1, the geometry stays.
  EXPECT_FLOAT_EQ(p->bones[0].m[0][3], -1.0f);
  EXPECT_FLOAT_EQ(p->position.x, 11.0f);
  EXPECT_FLOAT_EQ(p->boundsMin.x, -1.0f);
  EXPECT_FLOAT_EQ(p->boundsMax.x, 1.0f);
  EXPECT_EQ(p->life, 10.0f);
}

TEST_F(BodyPartTest, BlastsLiftEveryPieceInRange) {
  CBodyPart* near = spawnBodyPart(CVector(2, 0, 0), kLevel, nullptr, nullptr, 1);
  CBodyPart* above = spawnBodyPart(CVector(0, 3, 0), kLevel, nullptr, nullptr, 1);
  CBodyPart* far = spawnBodyPart(CVector(30, 0, 0), kLevel, nullptr, nullptr, 1);
  // Both near pieces lie below the blast, 5.4 and 2 away, and are still thrown upwards, so the
  // lift does not follow the direction from the blast. The third is about 30 away, outside the
  // radius of 10, and its life stays 0.
  blastBodyParts(CVector(0, 5, 0), 10.0f);
  for (CBodyPart* p : {near, above}) {
    EXPECT_GE(p->velocity.y, 20.0f);
    EXPECT_LE(p->velocity.y, 25.0f);
    EXPECT_EQ(p->life, 10.0f);
  }
  EXPECT_GT(near->velocity.x, 3.0f);  // away from the blast along the unit vector's horizontal part
  EXPECT_EQ(far->life, 0.0f);
}

TEST_F(BodyPartTest, KnocksSoundByTheSurface) {
  CBodyPart* p = spawnBodyPart(CVector(0, 0, 0), kLevel, nullptr, nullptr, 1);
  // Sets whatever the impact depends on afresh, so that one knock does not inherit the surface,
  // speed or impact place of the one before.
  auto knock = [p](int ground, float speed, int kind) {
    p->bloodKind = kind;
    p->hitGroundType = ground;
    p->velocity = CVector(0, -speed, 0);  // bounds 2 x 2 x 2: strength = 8 x speed
    p->lastImpact = CVector(100, 0, 0);
    EXPECT_EQ(p->onImpact(CVector(0, 1, 0)), 0);
  };
  knock(kGroundConcrete, 4.0f, 1);  // strength 32
  EXPECT_STREQ(fxLastSfxReference(), "bodypart-ct.wav @ 0.700000");
  // Strength 8000 would be far louder than 32, so this shows the volume held at 1.5.
  knock(kGroundConcrete, 1000.0f, 1);
  EXPECT_STREQ(fxLastSfxReference(), "bodypart-ct.wav @ 1.500000");
  knock(kGroundDirt, 4.0f, 1);
  const std::string dirt = fxLastSfxReference();
  EXPECT_EQ(dirt.find("bodypart-"), 0u);
  EXPECT_NE(dirt, "bodypart-ct.wav @ 0.700000");
  // None of the knocks from here on may sound. The last one has strength 8 x 2 = 16, against 32
  // for the quietest that was heard. The final check still finds the dirt sound, which proves that
  // nothing replaced it.
  for (int ground : {kGroundWater, kGroundGlass, kGroundNone, kGroundRail}) knock(ground, 1000.0f, 1);
  knock(kGroundConcrete, 1000.0f, 2);  // green blood is silent
  knock(kGroundConcrete, 2.0f, 1);     // too soft
  EXPECT_EQ(fxLastSfxReference(), dirt);
}

TEST_F(BodyPartTest, DrawnOnlyWithAModelInViewAndNotHidden) {
  CMini3D::resetAllState();  // a view of its own, whatever earlier tests drew
  CMini3D::setViewport(0, 0, 640, 480);
  CEulerAngles ahead{0, 0, 0};
  CMini3D::setCameraAngles(&ahead);
  CVector eye(0, 0, 0);
  CMini3D::setCameraPosition(&eye);
  CFakeBody body(&arm_, 4);
  CBodyPart* bare = spawnBodyPart(CVector(0, 0, 10), kLevel, nullptr, nullptr, 1);
  CBodyPart* arm = spawnBodyPart(CVector(0, 0, 10), kLevel, nullptr, nullptr, 1);
  ASSERT_TRUE(arm->dismember(&body, 2));
  arm->launch();
  bare->launch();  // no model: stays and is never drawn
  EXPECT_EQ(bare->life, 0.0f);
  drawBodyParts();
  EXPECT_EQ(arm_.renders, 1);
  // The render count has to stay at 1 from here on, so each cause of not drawing is tried alone:
  // the flag is cleared again before the piece moves behind the camera.
  gGame.vextonFlag = 1;  // red pieces are hidden then
  drawBodyParts();
  EXPECT_EQ(arm_.renders, 1);
  gGame.vextonFlag = 0;
  arm->position = CVector(0, 0, -10);  // behind the camera
  drawBodyParts();
  EXPECT_EQ(arm_.renders, 1);
}

TEST_F(BodyPartTest, PiecesComeToRestAndFallWhenTheFloorGoes) {
  CFakeBody body(&arm_, 4);
  // Length 4.47 is above the minimum of 3, so the toss is used as given.
  const CVector toss(2, 4, 0);
  CBodyPart* p = spawnBodyPart(CVector(0, 1, 0), kLevel, &toss, nullptr, 2);
  ASSERT_TRUE(p->dismember(&body, 1));
  p->launch();
  // The limit of 300 updates ends the loop even if the piece never settles; the check after it
  // then fails.
  for (int i = 0; i < 300 && p->moving; i++) CGore::update();
  EXPECT_FALSE(p->moving);
  EXPECT_NEAR(p->position.y, 0.0f, 0.05f);
  const CVector rest = p->position;
  CGore::update();
  EXPECT_EQ(p->position.y, rest.y);
  // A resting piece must notice that its floor is gone, start moving again and drop more than 1
  // unit within 11 updates.
  fxSetGroundHidden(true);
  CGore::update();
  EXPECT_TRUE(p->moving);
  for (int i = 0; i < 10; i++) CGore::update();
  EXPECT_LT(p->position.y, rest.y - 1.0f);
}

}  // namespace
