/*
 * Plays typed answers into the kit's input boxes and checks the return value, the stored value and
 * the error text sent to stderr, then steps the progress window by hand. Each script call restarts
 * the frame index, so it comes right before the box it answers. A refused answer brings the box
 * back, and once the script has run out the box is cancelled and returns 0. The progress tests
 * count presented frames to tell whether an update drew anything.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/math/vector.h"
#include "commalocale.h"
#include "kitfixture.h"

using kittest::KitTest;
using kittest::SFrameInput;

namespace {

using Prompts = KitTest;

// Frames for one input box: the first frame shows it, the next types the text and Enter.
std::vector<SFrameInput> answer(const char* text, std::vector<SFrameInput> more = {}) {
  // Enter goes in the same frame as the text. With an empty text the frame holds Enter alone,
  // which accepts whatever the box started with.
  std::vector<SFrameInput> f = {{}, {}, {std::string(text) + "\r"}};
  f.insert(f.end(), more.begin(), more.end());
  return f;
}

TEST_F(Prompts, AskIntChecksTheRangeAndAsksAgainWithTheTextSelected) {
  int32_t value = 5;
  script(answer("10"));
  // The 1 after the value turns the range check on, and the two bounds follow. Both are inclusive,
  // so 10 is accepted.
  EXPECT_EQ(CEditorTools::askInt("Count", &value, 1, 1, 10, 0), 1);
  EXPECT_EQ(value, 10);
  // 11: an error box (dismissed by a key), then the box again with "11" selected: typing 7
  // replaces it.
  testing::internal::CaptureStderr();
  script({{}, {}, {"11\r"}, {}, {" "}, {}, {"7\r"}});
  EXPECT_EQ(CEditorTools::askInt("Count", &value, 1, 1, 10, 0), 1);
  // Had the old text not been selected, the 7 would have joined the 11 and given a number outside
  // the range again.
  EXPECT_EQ(value, 7);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Please enter a valid integer between 1 and 10."), std::string::npos) << err;
  // Reading stops at the first character that is not a digit, so "3x" counts as 3. The zeros in
  // the call leave the range unchecked.
  script(answer("3x"));
  EXPECT_EQ(CEditorTools::askInt("Count", &value, 0, 0, 0, 0), 1);
  EXPECT_EQ(value, 3);
  // A number past the 32-bit range is refused, not stored wrapped (2^32 + 1 would wrap to 1).
  testing::internal::CaptureStderr();
  // The wrapped value 1 would lie within 1 to 10, so the range check alone would let it through.
  // Escape then leaves the box that comes back, and the value stays 3.
  script({{}, {}, {"4294967297\r"}, {}, {" "}, {}, {"\x1b"}});
  EXPECT_EQ(CEditorTools::askInt("Count", &value, 1, 1, 10, 0), 0);
  EXPECT_EQ(value, 3);
  err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Please enter a valid integer."), std::string::npos) << err;
}

TEST_F(Prompts, VectorsNeedThreeValues) {
  CVector v(0, 0, 0);
  script(answer("1 2 3"));
  EXPECT_EQ(CEditorTools::askVector("Where", &v, 0), 1);
  EXPECT_EQ(v.z, 3.0f);
  testing::internal::CaptureStderr();
  script(answer("4 5"));  // refused; the script then runs out and the box is cancelled
  EXPECT_EQ(CEditorTools::askVector("Where", &v, 0), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Please enter a valid vector."), std::string::npos);
  // The 4 was read but not stored: the vector changes when all three values are there, or not at
  // all.
  EXPECT_EQ(v.x, 1.0f);
}

// Under a player's locale that writes a decimal comma, a vector's or angles' box still starts from
// a text it reads back (the commas part the values), and a typed point is read as one.
TEST_F(Prompts, VectorsAndAnglesKeepTheirDecimalPointUnderACommaLocale) {
  std::string reason;
  const std::string locale = testutil::commaLocale(&reason);
  if (locale.empty()) GTEST_SKIP() << reason;
  testutil::CCommaLocale comma(locale);
  CVector v(1.5f, 2, 3);
  // Enter alone sends the box's own start text back through the reader. Written with a decimal
  // comma, 1.5 would come back as the two values 1 and 5.
  script(answer(""));
  EXPECT_EQ(CEditorTools::askVector("Where", &v, 1), 1);
  EXPECT_EQ(v.x, 1.5f);
  EXPECT_EQ(v.y, 2.0f);
  EXPECT_EQ(v.z, 3.0f);
  // A space and a comma both part the values, even mixed in one answer.
  script(answer("0.5 2.25,-1"));
  EXPECT_EQ(CEditorTools::askVector("Where", &v, 0), 1);
  EXPECT_EQ(v.x, 0.5f);
  EXPECT_EQ(v.y, 2.25f);
  EXPECT_EQ(v.z, -1.0f);
  CEulerAngles a{0.5f, 0.25f, 0.125f};
  script(answer(""));
  EXPECT_EQ(CEditorTools::askAngles("Turn", &a, 1), 1);
  // The angles have been through text and back, so they are compared with a small tolerance.
  EXPECT_NEAR(a.pitch, 0.5f, 1e-5f);
  EXPECT_NEAR(a.heading, 0.25f, 1e-5f);
  EXPECT_NEAR(a.bank, 0.125f, 1e-5f);
}

TEST_F(Prompts, EnterOnCancelCancelsAndEscapeLeavesTheValue) {
  int32_t value = 4;
  // Tab in the same frame as the 9 moves the focus on to Cancel, so the Enter of the next frame
  // cancels and the typed 9 is dropped.
  script({{}, {}, {"9", {kEdKeyTab}}, {"\r"}});
  EXPECT_EQ(CEditorTools::askInt("Count", &value, 0, 0, 0, 1), 0);
  script({{}, {}, {"9\x1b"}});
  EXPECT_EQ(CEditorTools::askInt("Count", &value, 0, 0, 0, 1), 0);
  EXPECT_EQ(value, 4);
  // Both ways out have to leave the key mask at the value the fixture gave it.
  EXPECT_EQ(keyMask, 127);
}

TEST_F(Prompts, ColourWithoutTheStartFlagHasNoAlpha) {
  uint32_t colour = 0x80102030;
  script(answer("255,0,16"));
  EXPECT_EQ(CEditorTools::askColour("Tint", &colour, 0), 1);
  // Red 255, green 0 and blue 16 make FF, 00 and 10. The old alpha 80 is not carried over, because
  // the box did not start from the old colour.
  EXPECT_EQ(colour, 0x00FF0010u);
  colour = 0x80102030;
  script({{}, {}, {"\r"}});
  EXPECT_EQ(CEditorTools::askColour("Tint", &colour, 1), 1);
  EXPECT_EQ(colour, 0x80102030u) << "the shown value reads back with its alpha";
  testing::internal::CaptureStderr();
  script(answer("300,0,0"));
  // 300 is more than a channel holds, so the answer is refused; the script then runs out and the
  // call returns 0.
  EXPECT_EQ(CEditorTools::askColour("Tint", &colour, 0), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Please enter valie R,G,B triple"), std::string::npos);
}

TEST_F(Prompts, BackspaceRemovesOneCharacterBeforeTheCaret) {
  char buffer[32] = "";
  script(answer("abc\bX"));
  EXPECT_EQ(CEditorTools::askString("Name", buffer, sizeof buffer, 0), 1);
  EXPECT_STREQ(buffer, "abX");
  script(answer("ab\b\b\bcd"));  // one too many at the start does nothing
  EXPECT_EQ(CEditorTools::askString("Name", buffer, sizeof buffer, 0), 1);
  EXPECT_STREQ(buffer, "cd");
}

TEST_F(Prompts, ABufferOfOneTakesNoCharacters) {
  // One byte has room for the terminator alone. The three letters are dropped, yet Enter still
  // accepts the box, so the call returns 1.
  char buffer[1] = {'\0'};
  script(answer("abc"));
  EXPECT_EQ(CEditorTools::askString("Name", buffer, 1, 0), 1);
  EXPECT_STREQ(buffer, "");
}

TEST_F(Prompts, QuitCancelsAndHeadlessNeverWaits) {
  char buffer[20] = "keep";
  // The script is still the empty one from SetUp. The first call ends because of quit, the second
  // because no scripted input is left; neither may touch the buffer.
  quit = 1;
  EXPECT_EQ(CEditorTools::askString("Name", buffer, sizeof buffer, 1), 0);
  quit = 0;
  EXPECT_EQ(CEditorTools::askString("Name", buffer, sizeof buffer, 1), 0);
  EXPECT_STREQ(buffer, "keep");
  EXPECT_EQ(CEditorTools::windowDepth(), 0);
}

using Progress = KitTest;

TEST_F(Progress, TimeLineShowsAfterFiveSeconds) {
  char line[100];
  EXPECT_FALSE(formatProgressTimes(line, sizeof line, 3.0, 50, 100, 50));
  // Half the work took 6 seconds, so the other half is estimated at 6 more. At 3 seconds the line
  // is still withheld.
  ASSERT_TRUE(formatProgressTimes(line, sizeof line, 6.0, 50, 100, 50));
  EXPECT_STREQ(line, "0:06 elapsed, approximately 0:06 remaining");
}

TEST_F(Progress, SamePercentageWithinFourSecondsDrawsOnceUnlessTextIsGiven) {
  CEditorTools::openPercentageWindow("Checking", kProgressText);
  // Opening the window has already drawn 0 %, so the frames are counted from here.
  int shown = framesShown();
  EXPECT_EQ(CEditorTools::updatePercentageWindow(3, 0, nullptr), 1);  // total 0: 0 %
  EXPECT_EQ(framesShown(), shown) << "0 % was already drawn";
  CEditorTools::updatePercentageWindow(50, 100, nullptr);
  // 50.2 counts as the same 50 % and no time has passed, so nothing is drawn. A text forces a
  // frame even so, and after four seconds of ticks a plain update draws again.
  CEditorTools::updatePercentageWindow(50.2, 100, nullptr);
  EXPECT_EQ(framesShown(), shown + 1);
  CEditorTools::updatePercentageWindow(50.2, 100, "file.dat");
  EXPECT_EQ(framesShown(), shown + 2);
  ticks += 4718592;
  CEditorTools::updatePercentageWindow(50.2, 100, nullptr);
  EXPECT_EQ(framesShown(), shown + 3);
  CEditorTools::closePercentageWindow();
  EXPECT_EQ(CEditorTools::windowDepth(), 0);
  EXPECT_DEATH(CEditorTools::updatePercentageWindow(1, 2, nullptr), "no window open!");
}

TEST_F(Progress, FullBarEndsTwoPixelsInsideAndEscapeCancelsOnce) {
  CEditorTools::openPercentageWindow("Copying", kProgressCancel | kProgressBytes);
  const int* clip = CMini3D::clipRect;
  // Two text lines and 2 pixels below the window's top is a row that crosses the bar.
  int x1 = clip[2], y = clip[1] + 2 * CEditorTools::letterHeight() + 2;
  // 200 of 100 is held to 100 %, so the bar ends at x1 - 2 and the pixel after it has another
  // colour.
  CEditorTools::updatePercentageWindow(200, 100, nullptr);
  EXPECT_GE(frame->at(x1 - 2, y) & 0xFF, 0xFDu) << "blue at 100 %";
  EXPECT_LE(frame->at(x1 - 2, y) >> 16 & 0xFF, 2u);
  EXPECT_NE(frame->at(x1 - 1, y) & 0xFFFFFF, frame->at(x1 - 2, y) & 0xFFFFFF);
  pressNow({kEdKeyEscape});
  // The Escape press is used up by the first update that asks for it, so the next one reports 1
  // again.
  EXPECT_EQ(CEditorTools::updatePercentageWindow(100, 100, nullptr), 0);
  EXPECT_EQ(CEditorTools::updatePercentageWindow(100, 100, nullptr), 1);
  CEditorTools::closePercentageWindow();
}

}  // namespace
