// Message boxes: the order of the ways a box reaches the player. With a display, SDL's box first,
// then Qt's where SDL cannot show one (here: no X server at all, Qt drawing offscreen); headless,
// the debug output and stderr, never waiting.
#include <gtest/gtest.h>

#include <string>

#include "platform/dialogs/dialogs.h"
#include "platform/window/msgbox.h"
#include "testutil.h"

namespace {

using testutil::ScopedVariable;

std::string gShownCaption, gShownText;
int gShown = 0;
plat::MsgResult gAnswer = plat::MsgResult::Ok;

plat::MsgResult answerBox(const char* caption, const char* text) {
  gShown++;
  gShownCaption = caption;
  gShownText = text;
  return gAnswer;
}

class MessageBoxFallback : public testing::Test {
 protected:
  void SetUp() override {
    wasHeadless_ = plat::headless();
    gShown = 0;
    plat::setMessageBoxDriver(answerBox);
  }
  void TearDown() override {
    plat::setMessageBoxDriver(nullptr);
    plat::setHeadless(wasHeadless_);
  }
  // SDL finds no X server and no Wayland compositor; Qt draws offscreen.
  ScopedVariable noX_{"DISPLAY", nullptr};
  ScopedVariable noWayland_{"WAYLAND_DISPLAY", nullptr};
  ScopedVariable offscreen_{"QT_QPA_PLATFORM", "offscreen"};
  bool wasHeadless_ = true;
};

TEST_F(MessageBoxFallback, QtShowsTheBoxWhenSdlCannot) {
  plat::setHeadless(false);
  const struct {
    plat::MsgButtons buttons;
    plat::MsgResult pressed;
  } cases[] = {
      {plat::MsgButtons::Ok, plat::MsgResult::Ok},
      {plat::MsgButtons::OkCancel, plat::MsgResult::Cancel},
      {plat::MsgButtons::AbortRetryIgnore, plat::MsgResult::Abort},
      {plat::MsgButtons::YesNoCancel, plat::MsgResult::No},
  };
  for (const auto& c : cases) {
    gAnswer = c.pressed;
    testing::internal::CaptureStderr();
    plat::MsgResult result = plat::messageBox("Quelmar", "Something went wrong", c.buttons, plat::MsgResult::Yes);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, c.pressed);
    EXPECT_EQ(err.find("Something went wrong"), std::string::npos);  // shown, so not told on stderr
  }
  EXPECT_EQ(gShown, 4);
  EXPECT_EQ(gShownCaption, "Quelmar");
  EXPECT_EQ(gShownText, "Something went wrong");
}

TEST_F(MessageBoxFallback, HeadlessTellsStderrAndNeverWaits) {
  plat::setHeadless(true);
  testing::internal::CaptureStderr();
  plat::MsgResult result =
      plat::messageBox("Quelmar", "Something went wrong", plat::MsgButtons::OkCancel, plat::MsgResult::Cancel);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, plat::MsgResult::Cancel);
  EXPECT_EQ(gShown, 0);
  EXPECT_EQ(err, "Quelmar: Something went wrong\n");
}

TEST_F(MessageBoxFallback, OffscreenQtWithNobodyToAnswerIsNotWaitedFor) {
  plat::setHeadless(false);
  plat::setMessageBoxDriver(nullptr);
  testing::internal::CaptureStderr();
  plat::MsgResult result = plat::messageBox("Quelmar", "Nobody sees this", plat::MsgButtons::Ok);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, plat::MsgResult::Ok);
  // Qt may add a line of its own the first time it starts in the process.
  EXPECT_NE(err.find("Quelmar: Nobody sees this\n"), std::string::npos) << err;
}

}  // namespace
