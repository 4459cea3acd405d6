// The HUD's message list over stepped game time: the kinds' places and times, the alpha and
// pop-in rules, the powerup stack's slot reuse, ninth-notice eviction and compaction, expiry at
// exactly zero, and the notices that leave with an actor deleted mid-level.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/game/game.h"
#include "core/hud/hudmessages.h"
#include "core/hud/overlay.h"
#include "core/state/services.h"
#include "engine/base/fatal.h"
#include "scenefixture.h"

namespace hudmessagetest {

// Sources only need to be distinct addresses; nothing is read through them.
COrvexActor* source(int i) {
  static char cells[16];
  return reinterpret_cast<COrvexActor*>(&cells[i]);
}

class HUDMessages : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = gGame;
    gGame.gamePIXX = 640;
    gGame.gamePIXY = 480;
    list_.clear();
  }
  void TearDown() override { gGame = saved_; }
  // Steps the list in frames of dt until `seconds` have passed.
  void run(float seconds, float dt = 0.05f) {
    for (int i = 0; i < int(std::lround(seconds / dt)); i++) list_.step(dt);
  }
  void add(int kind, const char* text, COrvexActor* from = nullptr) {
    COverlay::addPowerupMessage(&list_, kind, text, from);
  }

  CHUDMessageList list_;
  CGame saved_;
};

TEST_F(HUDMessages, KindsFillTheirSlotWithPlaceTimeAndColour) {
  struct Case {
    int kind, x, y;
    uint32_t colour;
    float duration, fade;
  } cases[] = {
      {0, 320, 240, 0xFFFFFFFFu, 3.0f, 0.0f}, {2, 598, 40, 0xFF6464F0u, 5.0f, 1.38f},
      {3, 320, 240, 0xFFFFFFFFu, 3.0f, 0.0f}, {4, 320, 240, 0xFA96C8F0u, 4.0f, 1.0f},
      {5, 320, 240, 0xFFFFFFFFu, 3.0f, 0.0f},
  };
  for (const Case& c : cases) {
    add(c.kind, "hello");
    const CTextMsg& m = list_.message[c.kind];
    EXPECT_STREQ(m.text, "hello") << c.kind;
    EXPECT_EQ(m.x, c.x) << c.kind;
    EXPECT_EQ(m.y, c.y) << c.kind;
    EXPECT_EQ(m.colour, c.colour) << c.kind;
    EXPECT_FLOAT_EQ(m.duration, c.duration) << c.kind;
    EXPECT_FLOAT_EQ(m.timeLeft, c.duration) << c.kind;
    EXPECT_FLOAT_EQ(m.fade, c.fade) << c.kind;
  }
  add(1, "Weapon Power Increased", source(0));
  EXPECT_EQ(list_.powerup[0].y, 384);
  EXPECT_EQ(list_.powerup[0].colour, 0xFA508CC8u);
  EXPECT_EQ(list_.message[1].timeLeft, 0.0f);  // only the ninth notice also writes slot 1
}

TEST_F(HUDMessages, KindsOutsideTheTableAddNothing) {
  add(6, "six");
  add(-1, "negative");
  add(-100, "far negative");
  for (const CTextMsg& m : list_.message) EXPECT_STREQ(m.text, "");
  for (COrvexActor* s : list_.powerupSource) EXPECT_EQ(s, nullptr);
}

TEST_F(HUDMessages, BannerStaysLongerPast33Characters) {
  add(4, std::string(33, 'b').c_str());
  EXPECT_FLOAT_EQ(list_.message[4].duration, 4.0f);
  add(4, std::string(34, 'b').c_str());
  EXPECT_FLOAT_EQ(list_.message[4].duration, 6.0f);
  run(5.0f);
  EXPECT_TRUE(list_.isSlotShowing(4));
  run(1.05f);
  EXPECT_FALSE(list_.isSlotShowing(4));
  EXPECT_STREQ(list_.message[4].text, std::string(34, 'b').c_str());  // not cleared, just over
}

TEST_F(HUDMessages, NoticeHoldsFourSecondsThenFadesOut) {
  add(1, "Health", source(0));
  const CTextMsg& m = list_.powerup[0];
  EXPECT_FLOAT_EQ(hudMessageAlpha(m, false), 255.0f);
  run(4.0f);
  EXPECT_NEAR(hudMessageAlpha(m, false), 255.0f, 0.01f);
  run(0.5f);
  EXPECT_NEAR(hudMessageAlpha(m, false), 127.5f, 0.5f);
  run(0.45f);
  EXPECT_NEAR(hudMessageAlpha(m, false), 12.75f, 0.5f);
  EXPECT_EQ(list_.powerupSource[0], source(0));
  run(0.05f);  // lands on 0 (within rounding) or below: the notice leaves the stack
  EXPECT_EQ(list_.powerupSource[0], nullptr);
  EXPECT_STREQ(list_.powerup[0].text, "");
}

TEST_F(HUDMessages, CornerMessageFadesInAndOut) {
  add(2, "Corner");
  const CTextMsg& m = list_.message[2];
  struct Step {
    float after, alpha;
  } steps[] = {{0.0f, 0.0f}, {0.69f, 127.5f}, {0.69f, 255.0f}, {2.24f, 255.0f}, {0.69f, 127.5f}, {0.6f, 16.6f}};
  for (const Step& s : steps) {
    run(s.after, 0.01f);
    EXPECT_NEAR(hudMessageAlpha(m, true), s.alpha, 1.0f) << "time left " << m.timeLeft;
  }
  // The same message as a notice would not fade in.
  CTextMsg fresh = m;
  fresh.timeLeft = fresh.duration;
  EXPECT_FLOAT_EQ(hudMessageAlpha(fresh, false), 255.0f);
}

TEST_F(HUDMessages, PlainMessagePopsIn) {
  EXPECT_FLOAT_EQ(hudMessagePopIn(0.0f), 0.0f);
  EXPECT_NEAR(hudMessagePopIn(0.15f), 0.5f, 1e-5f);
  EXPECT_NEAR(hudMessagePopIn(0.3f), 1.0f, 1e-5f);
  EXPECT_NEAR(hudMessagePopIn(0.4f), 0.9f, 1e-5f);
  EXPECT_NEAR(hudMessagePopIn(0.5f), 1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(hudMessagePopIn(2.0f), 1.0f);
}

TEST_F(HUDMessages, NinthNoticeDropsTheOldest) {
  for (int i = 0; i < 8; i++) add(1, ("notice " + std::to_string(i)).c_str(), source(i));
  add(1, "notice 8", source(8));
  for (int i = 0; i < 8; i++) {
    EXPECT_EQ(list_.powerupSource[i], source(i + 1)) << i;
    EXPECT_EQ(list_.powerup[i].text, "notice " + std::to_string(i + 1)) << i;
  }
  EXPECT_STREQ(list_.message[1].text, "notice 8");
  EXPECT_FLOAT_EQ(list_.message[1].timeLeft, 5.0f);
}

TEST_F(HUDMessages, NoticeWithoutSourceIsOverwrittenAndNeverExpires) {
  add(1, "no source", nullptr);
  run(6.0f);
  EXPECT_STREQ(list_.powerup[0].text, "no source");  // still held: only a source expires
  add(1, "next", source(1));
  EXPECT_STREQ(list_.powerup[0].text, "next");
  EXPECT_EQ(list_.powerupSource[0], source(1));
}

TEST_F(HUDMessages, RemovalCompactsAndTheStepSkipsTheMovedNotice) {
  add(1, "a", source(0));
  add(1, "b", source(1));
  add(1, "c", source(2));
  list_.powerup[0].timeLeft = 0.01f;  // runs out this frame
  list_.powerup[1].timeLeft = 0.01f;  // would too, but moves into slot 0 and waits a frame
  list_.step(0.02f);
  EXPECT_STREQ(list_.powerup[0].text, "b");
  EXPECT_FLOAT_EQ(list_.powerup[0].timeLeft, 0.01f);
  EXPECT_STREQ(list_.powerup[1].text, "c");
  EXPECT_EQ(list_.powerupSource[2], nullptr);
  list_.step(0.02f);
  EXPECT_STREQ(list_.powerup[0].text, "c");
}

TEST_F(HUDMessages, NoticeLandingOnExactlyZeroLeaves) {
  add(1, "exact", source(0));
  list_.powerup[0].timeLeft = 0.5f;
  list_.step(0.5f);
  EXPECT_EQ(list_.powerupSource[0], nullptr);
}

TEST_F(HUDMessages, BadIndexIsFatal) {
  EXPECT_DEATH(COverlay::removePowerupMessage(&list_, 8), "removePowerupMessage: Bad Index");
}

TEST_F(HUDMessages, LongTextsAreCutAndLogged) {
  setfix::LogCapture log;
  add(1, std::string(120, 'n').c_str(), source(0));
  add(0, std::string(300, 'p').c_str());
  EXPECT_NE(log.text().find("Game Message is 120 characters long."), std::string::npos);
  EXPECT_NE(log.text().find("Warning text message is too long max chars is 255."), std::string::npos);
  debugPrint("\n");  // the warning leaves its line open; the log's next line starts its own
  EXPECT_EQ(strlen(list_.message[0].text), 255u);
  EXPECT_EQ(list_.powerupSource[0], source(0));  // still added
}

TEST_F(HUDMessages, DeletedSourceTakesItsNoticesAlong) {
  add(1, "a", source(0));
  add(1, "b", source(1));
  add(1, "c", source(0));
  add(1, "d", source(2));
  list_.forgetActor(source(0));
  EXPECT_EQ(list_.powerupSource[0], source(1));
  EXPECT_EQ(list_.powerupSource[1], source(2));
  EXPECT_EQ(list_.powerupSource[2], nullptr);
  EXPECT_STREQ(list_.powerup[1].text, "d");
}

}  // namespace hudmessagetest
