/*
 * Drives the editor's scroll bar, button, check box and mouse pointer without a real mouse or
 * clock. A test sets the fixture's mouse, button, wheel and tick values, then calls processInput,
 * one call standing for one polled frame, and checks the control's fields or the pixels left in
 * the fixture's frame. A press and its release therefore need separate calls, with the control
 * keeping its state in between. The captured control and the pointer type are static in
 * CEditorTools, so they are shared between controls.
 */
#include "shape/edcontrols.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "kitfixture.h"

using kittest::KitTest;
using kittest::SFrameInput;

namespace {

using Controls = KitTest;

TEST_F(Controls, VerticalBarTrackAndThumb) {
  CEdScrollBar bar;
  bar.setPosition(100, 50, 115, 249);
  EXPECT_EQ(bar.horizontal, 0);
  // Right and bottom edges are inclusive: the bar is 115 - 100 + 1 = 16 thick and ends before 250.
  // The track leaves 15 pixels at both ends for the arrows: 50 + 15 = 65 and 250 - 15 = 235.
  EXPECT_EQ(bar.trackStart, 65);
  EXPECT_EQ(bar.trackEnd, 235);
  // Track 168 long (set directly), thickness 16: the thumb keeps its minimum size.
  bar.trackStart = 67;
  bar.trackEnd = 235;
  bar.range = 100;
  bar.page = 10;
  bar.position = 0;
  bar.computeThumb();
  EXPECT_EQ(bar.thumbEnd - bar.thumbStart, 16);
  // The last position is range - page = 100 - 10 = 90, where the thumb's end meets the track's
  // end. Fields written directly reach the thumb through computeThumb.
  bar.position = 90;
  bar.computeThumb();
  EXPECT_EQ(bar.thumbEnd, 235);
  EXPECT_DEATH(bar.setPosition(0, 0, 2, 100), "CEdScrollBar::setPosition - invalid dimensions.");
}

TEST_F(Controls, HoldingTheForwardArrowRepeatsAfterAQuarterSecondThenEveryThirtiethSecond) {
  CEdScrollBar bar;
  bar.setPosition(100, 50, 115, 249);
  bar.range = 1000;
  bar.page = 10;
  mouseX = 108;
  mouseY = 245;  // on the forward arrow
  buttons = 1;
  ticks = 1000;
  bar.processInput(0);
  EXPECT_EQ(bar.position, 1) << "one step at once";
  struct Step {
    uint32_t at;
    int position;
  } steps[] = {{1000 + 294911, 1}, {1000 + 294912, 2}, {1000 + 294912 + 39320, 2}, {1000 + 294912 + 39321, 3}};
  for (const Step& s : steps) {
    ticks = s.at;
    bar.processInput(0);
    EXPECT_EQ(bar.position, s.position) << s.at;
  }
  buttons = 0;
  bar.processInput(0);
  EXPECT_FALSE(bar.hasMouse());
}

TEST_F(Controls, WheelScrollsThreeStepsUnlessAnotherControlHoldsTheMouse) {
  CEdScrollBar bar;
  bar.setPosition(100, 50, 115, 249);
  bar.range = 100;
  bar.page = 10;
  bar.position = 50;
  wheel = 120;
  bar.processInput(1);
  // A positive wheel moves towards the start: 50 - 3 = 47. The bar also sets the wheel to 0, so
  // the same turn is not used twice.
  EXPECT_EQ(bar.position, 47);
  EXPECT_EQ(wheel, 0);
  CEdButton other;
  // With the mouse captured elsewhere the position stays at 47, yet the wheel is still used up.
  CEditorTools::capturedControl = &other;
  wheel = 120;
  bar.processInput(1);
  EXPECT_EQ(bar.position, 47);
  EXPECT_EQ(wheel, 0);
}

TEST_F(Controls, DraggingTheThumbMovesThePosition) {
  CEdScrollBar bar;
  bar.setPosition(100, 50, 115, 249);
  bar.range = 100;
  bar.page = 10;
  // The grab point below is taken from thumbStart, so the thumb has to be computed for the new
  // range and page first.
  bar.computeThumb();
  mouseX = 108;
  mouseY = bar.thumbStart + 2;
  buttons = 1;
  bar.processInput(0);
  EXPECT_TRUE(bar.hasMouse());
  mouseY = 1000;  // far below: the thumb stops at the end
  bar.processInput(0);
  EXPECT_EQ(bar.position, 90);
  EXPECT_LT(mouseY, 249) << "full screen: the mouse is put back at the limited point";
}

TEST_F(Controls, ButtonClicksOnlyWhenReleasedOverIt) {
  CEdButton b;
  b.setRect(10, 10, 60, 30, "OK");
  mouseX = 20, mouseY = 20, buttons = 1;
  EXPECT_FALSE(b.processInput());
  EXPECT_TRUE(b.pressed);
  mouseX = 200;
  buttons = 0;
  EXPECT_FALSE(b.processInput()) << "released outside";
  EXPECT_FALSE(b.hasMouse());
  // A full press and release after the abandoned one shows that letting go outside left no state
  // behind to spoil the next click.
  mouseX = 20, buttons = 1;
  b.processInput();
  buttons = 0;
  EXPECT_TRUE(b.processInput());
}

TEST_F(Controls, ThreeStateCheckBoxReturnsToZeroAfterThreeClicks) {
  CEdCheckBox box;
  box.kind = 1;
  box.setup(10, 10, "Option");
  mouseX = 12, mouseY = 12;
  for (int i = 1; i <= 3; i++) {
    buttons = 1;
    box.processInput();
    buttons = 0;
    EXPECT_TRUE(box.processInput());
    // The state runs 1, 2, 0 over the three clicks, which is i % 3.
    EXPECT_EQ(box.state, i % 3);
  }
}

// A dialog draws into the locked frame buffer: a ticked box shows its cross there, corner to corner.
TEST_F(Controls, ATickedBoxShowsItsCrossInADialog) {
  CEdCheckBox box;
  box.setup(100, 100, "Option");
  mouseX = 102, mouseY = 104;
  buttons = 1;
  box.processInput();
  buttons = 0;
  ASSERT_TRUE(box.processInput());
  ASSERT_EQ(box.state, 1);
  // Drawing needs the frame buffer locked, and it is unlocked again before the pixels are read.
  ASSERT_EQ(CMini3D::lockFrameBuffer(), 1);
  box.draw();
  CMini3D::unlockFrameBuffer();
  const int h = box.getBoxHeight(), d = box.getBoxWidth(), top = (box.y0 + box.y1 - h) / 2;
  // The box covers columns x0 to x0 + d - 1, so x0 + 1 and x0 + d - 2 are the outermost ones
  // inside its one-pixel border; the rows follow the same rule.
  const int left = box.x0 + 1, right = box.x0 + d - 2, upper = top + 1, lower = top + h - 2;
  for (auto [x, y] : {std::pair{left, upper}, {right, upper}, {left, lower}, {right, lower},
                      {(left + right) / 2, (upper + lower) / 2}})
    EXPECT_EQ(frame->at(x, y) & 0xFFFFFF, 0u) << x << ", " << y;
  EXPECT_NE(frame->at(left + 1, lower - 3) & 0xFFFFFF, 0u) << "beside the cross the face shows";
}

TEST_F(Controls, HotKeyUnderlineStartsAtTheLabelForTheFirstLetter) {
  CEdButton b;
  b.setRect(100, 100, 199, 129, "Cancel");
  b.hotKey = 'C';
  b.draw(0);
  // The label is centred between 100 and the exclusive right edge 199 + 1 = 200, and the underline
  // must begin at this same x.
  int lx = (100 + 200 - int(font.textWidth("Cancel"))) / 2;
  int ly = (100 + 130 - font.textHeight("Cancel") - font.charYOffset('A')) / 2;
  int uy = ly + font.charHeight('A') + 1;
  uint32_t ink = gEdColours[29] & 0xFFFFFF;
  EXPECT_EQ(frame->at(lx, uy) & 0xFFFFFF, ink);
  EXPECT_EQ(frame->at(lx + 4, uy) & 0xFFFFFF, ink);
  EXPECT_NE(frame->at(lx + 5, uy) & 0xFFFFFF, ink) << "the underline is the letter's width - 1";
}

TEST_F(Controls, PointerTypes) {
  CEditorTools::setMousePointerType(0, 10, 0);
  mouseX = 100, mouseY = 100;
  // A flat fill makes any pixel the pointer touches countable. The cross gives 11 + 11 - 1 = 21,
  // its centre being shared by both arms.
  for (auto& p : frame->pixels) p = 0xFF101010;
  CEditorTools::drawMousePointer();
  int lit = 0;
  for (auto p : frame->pixels) lit += p != 0xFF101010u;
  EXPECT_EQ(lit, 21) << "an 11 by 11 cross";
  EXPECT_DEATH(CEditorTools::setMousePointerType(3, 0, 0), "invalid type!");
  CEditorTools::setMousePointerType(1, 0, 0);
  // Filled afresh, or the cross drawn before would still be there and pass for part of the I-beam.
  for (auto& p : frame->pixels) p = 0xFF101010;
  CEditorTools::drawMousePointer();
  // The I-beam is 11 high: its top row at y - 5 has two points on each side of the stem.
  for (int dx : {-2, -1, 1, 2}) EXPECT_NE(frame->at(100 + dx, 95), 0xFF101010u) << dx;
  EXPECT_EQ(frame->at(100, 95), 0xFF101010u);
  // The type outlives the test, so the cross is put back for whatever draws the pointer next.
  CEditorTools::setMousePointerType(0, 9, 9);
}

TEST_F(Controls, PointerReachesTheLastColumnAndRow) {
  CEditorTools::setMousePointerType(0, 9, 9);
  const int w = frame->width, h = frame->height;
  mouseX = w - 1, mouseY = h - 1;
  for (auto& p : frame->pixels) p = 0xFF101010;
  CEditorTools::drawMousePointer();
  EXPECT_NE(frame->at(w - 1, h - 1), 0xFF101010u) << "the pointer's centre";
  // w - 5 is four pixels from the centre at w - 1; the arms' other halves fall outside the frame
  // and must be clipped.
  EXPECT_NE(frame->at(w - 5, h - 1), 0xFF101010u) << "its arm along the last row";
  EXPECT_NE(frame->at(w - 1, h - 5), 0xFF101010u) << "its arm up the last column";
}

TEST_F(Controls, PointerColourCyclesThroughFourColours) {
  std::set<uint32_t> seen;
  mouseX = 50, mouseY = 50;
  for (int i = 0; i < 20; i++) {
    // Twenty samples spread over one second of ticks, about 58982 apart; the set keeps the
    // distinct colours seen at the pointer's centre.
    ticks = uint32_t(i) * 1179648u / 20u;
    CEditorTools::drawMousePointer();
    seen.insert(frame->at(50, 50));
  }
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(Controls, HeapReportNamesBlocksOrTheEmptyHeap) {
  char text[100];
  CEditorTools::heapReport(text, sizeof text);
  // Under the address sanitizer the allocator's figures are empty.
  std::string t = text;
  EXPECT_TRUE(t == "Heap is empty." || t.rfind("Blocks: ", 0) == 0) << t;
}

}  // namespace
