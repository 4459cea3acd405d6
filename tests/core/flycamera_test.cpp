// The debug fly camera steered by held keys over frames of the game's frame time.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "core/game/flycamera.h"
#include "core/game/game.h"
#include "wincore/keyboard.h"

namespace flycameratest {

// Each code is used directly as an index into gKeyTable, where a value of 1 means the key is held.
constexpr int kPad8 = 0x48, kPad5 = 0x4C, kMinus = 0x0C, kF8 = 0x42, kPad3 = 0x51;

class FlyCamera : public ::testing::Test {
 protected:
  void SetUp() override {
    memset(gKeyTable, 0, sizeof gKeyTable);
    savedRawDt_ = gGame.rawDt;
    // With 30 frames to the second, holding a key for 30 frames moves the camera for one second,
    // so the distances tested below read as units per second.
    gGame.rawDt = 1.0f / 30.0f;
    camera_.reset();
  }
  void TearDown() override {
    memset(gKeyTable, 0, sizeof gKeyTable);
    gGame.rawDt = savedRawDt_;
  }
  // Releases only the keys it was given, so a modifier the caller has set in gKeyTable stays down
  // through the call.
  void hold(std::initializer_list<int> keys, int frames) {
    for (int k : keys) gKeyTable[k] = 1;
    for (int i = 0; i < frames; i++) camera_.update();
    for (int k : keys) gKeyTable[k] = 0;
  }

  float savedRawDt_ = 0;
  SFlyCamera camera_;
};

TEST_F(FlyCamera, ModifiersScaleTheForwardMove) {
  const struct {
    std::initializer_list<int> modifiers;
    float distance;
  } cases[] = {
      {{}, 8.0f},
      {{kKeyLeftShift}, 80.0f},
      {{kKeyLeftShift, kKeyLeftCtrl}, 800.0f},
      {{kKeyLeftCtrl}, 8.0f},
      {{kKeyLeftAlt}, 0.4f},
      {{kKeyLeftAlt, kKeyLeftCtrl, kKeyLeftShift}, 0.08f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    camera_.reset();
    for (int k : c.modifiers) gKeyTable[k] = 1;
    hold({kPad8}, 30);
    for (int k : c.modifiers) gKeyTable[k] = 0;
    // The tolerance grows with the distance, 0.08 for 800 units, to absorb the rounding of 30
    // added steps.
    EXPECT_NEAR(camera_.position.z, c.distance, c.distance * 1e-4f);
    EXPECT_FLOAT_EQ(camera_.position.x, 0.0f);
  }
}

TEST_F(FlyCamera, TheFieldOfViewStopsAtItsFloorAndAnglesWrap) {
  hold({kMinus}, 3000);
  EXPECT_FLOAT_EQ(camera_.fieldOfView, 0.01f);

  hold({kF8, kPad3, kKeyLeftShift}, 31);  // just past a turn of pi
  EXPECT_GE(camera_.orientation.heading, -3.1416f);
  EXPECT_LE(camera_.orientation.heading, 3.1416f);
  // The range alone would also hold for a heading that had hardly turned; the negative sign shows
  // that passing pi came round to just above -pi.
  EXPECT_LT(camera_.orientation.heading, 0.0f);

  camera_.position = CVector(1, 2, 3);
  hold({kPad5}, 1);
  EXPECT_FLOAT_EQ(camera_.orientation.pitch, 0.0f);
  EXPECT_FLOAT_EQ(camera_.orientation.heading, 0.0f);
  EXPECT_FLOAT_EQ(camera_.orientation.bank, 0.0f);
  EXPECT_FLOAT_EQ(camera_.position.y, 2.0f);
}

}  // namespace flycameratest
