// Player controls: keyboard frames into hero 0's control block (the ramps, the button rule, the
// mouse), the pad's dead zones and response curve, and the states that clear the block.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/characters/mainchar.h"
#include "core/game/game.h"
#include "core/game/playercontrols.h"
#include "core/game/script.h"
#include "core/game/vcr.h"
#include "engine/base/kvstream.h"
#include "tools/lib/vcrwriter.h"
#include "core/state/heroes.h"
#include "wincore/keyboard.h"
#include "wincore/winstick.h"

namespace playercontrolstest {

constexpr float kFrame = 1.0f / 30.0f;
constexpr int kAttack = 0, kMoveRight = 20;
constexpr int kAttackKey = 57, kMoveRightKey = 205;  // space, the right arrow

class PlayerControls : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = std::make_unique<CGame>(gGame);
    memset(gKeyTable, 0, sizeof gKeyTable);
    gMouse = SMouseRecord();
    for (int a = 0; a < kNumControls; a++) gGame.keyButton[a] = gGame.alternateKeyButton[a] = gGame.gamepadButton[a] = -1;
    gGame.keyButton[kAttack] = kAttackKey;
    gGame.keyButton[kMoveRight] = kMoveRightKey;
    gGame.gameControl = 0;
    gGame.dt = kFrame;
    gGame.controlsLocked = gGame.debugPause = 0;
    gGame.resetInput(true);
    gHeroes = SHeroTable();
    gHeroes.heroes[0] = &hero_;
    gHeroes.count = 1;
    hero_.playerIndex = 0;
    clearCharacterControls(&hero_.controls);
  }
  void TearDown() override {
    gVcr.stop();
    gVcr.actor = nullptr;
    memset(gKeyTable, 0, sizeof gKeyTable);
    gControllerSlots[0] = SControllerSlot();
    gHeroes = SHeroTable();
    gScript->menuActive = false;
    gGame = *saved_;
  }
  // One frame with the given keys down (and every other key up).
  void frame(std::initializer_list<int> keys) {
    memset(gKeyTable, 0, sizeof gKeyTable);
    for (int k : keys) gKeyTable[k] = 1;
    gGame.playerControls();
  }
  SCharacterControls& controls() { return hero_.controls; }

  std::unique_ptr<CGame> saved_;
  CMainCharacter hero_;
};

TEST_F(PlayerControls, KeyboardFramesDriveTheAxesAndButtons) {
  const SControlButton& attack = controls().buttons[kAttack];
  const struct {
    const char* what;
    std::initializer_list<int> keys;
    bool resetAttack;  // the weapon code takes the request before this frame
    float forward;
    int attackState;
    float attackHeld;
  } frames[] = {
      {"both pressed", {kMoveRightKey, kAttackKey}, false, 1.0f, 1, 0.0f},
      {"held", {kMoveRightKey, kAttackKey}, false, 1.0f, 1, kFrame},
      {"held on", {kMoveRightKey, kAttackKey}, false, 1.0f, 1, 2 * kFrame},
      {"released", {}, false, 0.0f, 2, 2 * kFrame},
      {"released and unread", {}, false, 0.0f, 2, 2 * kFrame},
      {"pressed anew", {kAttackKey}, true, 0.0f, 1, 0.0f},
      {"taken while held", {kAttackKey}, true, 0.0f, 0, 0.0f},
      {"still held", {kAttackKey}, false, 0.0f, 0, 0.0f},
      {"let go", {}, false, 0.0f, 0, 0.0f},
      {"pressed again", {kAttackKey}, false, 0.0f, 1, 0.0f},
  };
  for (const auto& f : frames) {
    SCOPED_TRACE(f.what);
    if (f.resetAttack) controls().buttons[kAttack].state = 0;
    frame(f.keys);
    EXPECT_FLOAT_EQ(controls().forward, f.forward);
    EXPECT_EQ(attack.state, f.attackState);
    EXPECT_NEAR(attack.heldTime, f.attackHeld, 1e-6f);
  }
}

TEST_F(PlayerControls, MouseCountsArePushedOutAndScaledByTheFrame) {
  gMouse.motionX = 3;
  gMouse.motionY = -2;
  frame({});
  EXPECT_FLOAT_EQ(controls().turn, 0.01f * 8 * 30 * 0.125f);  // 0.3
  EXPECT_FLOAT_EQ(controls().look, 0.00625f * -7 * 30 * 0.125f);
  EXPECT_EQ(gMouse.motionX, 0);
  EXPECT_EQ(gMouse.motionY, 0);
  gGame.dt = 0.0f;  // no time: the rates keep their values
  gMouse.motionX = 10;
  frame({});
  EXPECT_FLOAT_EQ(controls().turn, 0.3f);
}

TEST_F(PlayerControls, PadSticksHaveDeadZonesAndACubeResponse) {
  gGame.gameControl = 1;
  gGame.gamepadAxis[0] = 0;  // forward on the first axis
  gGame.gamepadAxis[3] = 1;  // look on the second
  gGame.gamepadAxis[1] = gGame.gamepadAxis[2] = -1;
  gGame.invertAxis[0] = gGame.invertAxis[3] = 0;
  gGame.activeController[0] = 0;
  const struct {
    float stick, look;
    float forward, lookOut;
  } cases[] = {
      {0.3f, 0.0f, 0.0f, 0.0f},
      {1.0f, 0.2f, 1.0f, 0.0f},
      {0.65f, -0.6f, 0.0625f, -0.0625f},
      {-1.0f, -1.0f, -1.0f, -1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stick);
    gControllerSlots[0].axes[0] = c.stick;
    gControllerSlots[0].axes[1] = c.look;
    frame({});
    EXPECT_NEAR(controls().forward, c.forward, 1e-6f);
    EXPECT_NEAR(controls().look, c.lookOut, 1e-6f);
    EXPECT_FLOAT_EQ(controls().strafe, 0.0f);
    EXPECT_FLOAT_EQ(controls().turn, 0.0f);
  }
  // A player index without a controller gets an empty block.
  controls().forward = 1.0f;
  gGame.readGamepad(&controls(), 2);
  EXPECT_FLOAT_EQ(controls().forward, 0.0f);
}

TEST_F(PlayerControls, LockedControlsAndTheScriptMenuClearTheBlockEveryFrame) {
  for (int which = 0; which < 2; which++) {
    SCOPED_TRACE(which == 0 ? "controls locked" : "script menu");
    gGame.controlsLocked = which == 0;
    gScript->menuActive = which == 1;
    frame({kAttackKey});
    controls().forward = 1.0f;
    controls().buttons[kAttack] = SControlButton{2, 0.5f};
    controls().controlMode = 1;
    frame({kAttackKey, kMoveRightKey});
    EXPECT_FLOAT_EQ(controls().forward, 0.0f);
    EXPECT_EQ(controls().buttons[kAttack].state, 0);
    EXPECT_EQ(controls().controlMode, 1);  // the hero keeps its mode
    // Once free again, a key held all along counts as a new press.
    gGame.controlsLocked = 0;
    gScript->menuActive = false;
    frame({kAttackKey});
    EXPECT_EQ(controls().buttons[kAttack].state, 1);
    frame({});
  }
}

// While the recorder drives hero 0 the live keys leave his block alone (an up key would let go of a
// recorded held button every frame); once it stops they drive him again. What the player held is
// reported for a capture either way.
TEST_F(PlayerControls, TheRecorderKeepsItsBlockFromTheLiveKeysUntilItStops) {
  std::vector<uint8_t> bytes = tools::buildVcr({{1, 1, 0, 0, 0, 1u}, {1, 0, 0, 0, 0, 0}});
  gVcr.resetCache();
  CInStreamMemory in(bytes.data(), int(bytes.size()));
  gVcr.load("held.vcr", &in);
  gVcr.play("held.vcr");
  gVcr.actor = &hero_;
  controls().buttons[kAttack] = SControlButton{1, 0.5f};
  controls().forward = 1.0f;
  frame({kMoveRightKey});
  EXPECT_EQ(controls().buttons[kAttack].state, 1);
  EXPECT_EQ(controls().buttons[kAttack].heldTime, 0.5f);
  EXPECT_EQ(controls().forward, 1.0f);
  EXPECT_EQ(playerActionsDown(), 0u);  // nothing read: a capture keeps no keys for the frame
  gVcr.stop();
  frame({kMoveRightKey});
  EXPECT_EQ(controls().buttons[kAttack].state, 2);
  EXPECT_EQ(playerActionsDown(), 1u << kMoveRight);
  frame({kMoveRightKey, kAttackKey});
  EXPECT_EQ(playerActionsDown(), (1u << kMoveRight) | (1u << kAttack));
  gVcr.resetCache();
}

}  // namespace playercontrolstest
