/*
 * Checks the editor kit's window stack, its painting, navigation keys and busy cursor, and the
 * message and button boxes built on them. The tests work on a 640 by 480 frame and read their
 * results from pixels, the clip rectangle and the kit's globals. Box tests queue input per frame
 * with script(); the box runs on it until it is answered, and windowDepth() back at 0 shows that
 * it closed its window.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include "kitedges.h"
#include "kitfixture.h"
#include "platform/window/numlock.h"
#include "shape/edcontrols.h"
#include "shape/strlist.h"

using kittest::KitTest;
using kittest::SFrameInput;

namespace {

using Frame = KitTest;

TEST_F(Frame, WindowNearTheLeftEdgeClampsItsOuterRectangle) {
  CEditorTools::openWindow(2, 100, 200, 200, nullptr, 1);
  SEdWindow* w = CEditorTools::topWindow();
  // The frame is 640 / 128 = 5 pixels wide at the sides and 480 / 96 = 5 high at the top. 2 - 5 =
  // -3 is clamped to 0, so the client begins at 5 and not at the 2 asked for, while the right edge
  // stays at 200 + 5.
  EXPECT_EQ(w->left, 0);
  EXPECT_EQ(w->right, 205);  // right + 640 / 128
  EXPECT_EQ(w->top, 95);
  EXPECT_EQ(CMini3D::clipRect[0], 5);  // client left = outer left + 5
}

TEST_F(Frame, FiveWindowsRestoreTheirViewportsInTurnAndASixthIsFatal) {
  float before[4];
  CMini3D::getViewport(&before[0], &before[1], &before[2], &before[3]);
  for (int i = 0; i < 5; i++) CEditorTools::openWindow(100 + i * 10, 100 + i * 10, 400, 300, "T", 0);
  EXPECT_EQ(CEditorTools::windowDepth(), 5);
  // A death test runs its statement in a child process, so the five windows here stay open for the
  // loop below.
  EXPECT_DEATH(CEditorTools::openWindow(0, 0, 10, 10, nullptr, 0), "Can't open another window!");
  for (int i = 4; i >= 0; i--) {
    float expected[4];
    // Copied before the pop, because the window that holds the saved viewport leaves the stack
    // with that call.
    memcpy(expected, CEditorTools::topWindow()->savedViewport, sizeof expected);
    CEditorTools::popWindow();
    float now[4];
    CMini3D::getViewport(&now[0], &now[1], &now[2], &now[3]);
    EXPECT_EQ(0, memcmp(now, expected, sizeof now)) << "window " << i;
  }
  float after[4];
  CMini3D::getViewport(&after[0], &after[1], &after[2], &after[3]);
  EXPECT_EQ(0, memcmp(before, after, sizeof before));
  EXPECT_DEATH(CEditorTools::popWindow(), "popWindow\\(\\) called but no window was opened!");
}

TEST_F(Frame, AWrappedTitleGrowsTheBandButKeepsTheClientHeight) {
  // 3 words of 10 letters = 66 pixels each: a window 100 wide wraps them into three lines.
  CEditorTools::openWindow(200, 200, 290, 260, "aaaaaaaaaa bbbbbbbbbb cccccccccc", 1);
  // The client is 90 wide, so two words, at least 132 pixels, can't share a line; the spaces at
  // the breaks become line feeds.
  SEdWindow* w = CEditorTools::topWindow();
  EXPECT_EQ(std::string(w->title), "aaaaaaaaaa\nbbbbbbbbbb\ncccccccccc");
  // The band splits in two halves, so an odd band costs the client one row.
  EXPECT_NEAR(CMini3D::clipRect[3] - CMini3D::clipRect[1], 60, 1);
  int band = font.textHeight(w->title) + CEditorTools::letterHeight() + 2;  // plus the line spacing
  EXPECT_EQ(CMini3D::clipRect[1], w->top + 480 / 96 + band);
}

TEST_F(Frame, ALongTitleIsCutToTheTitleField) {
  std::string title;
  for (int i = 0; i < 150; i++) title += "abcd ";
  CEditorTools::openWindow(10, 200, 630, 220, title.c_str(), 1);
  EXPECT_EQ(strlen(CEditorTools::topWindow()->title), size_t(kEdTitleSize - 1));
}

TEST_F(Frame, TheBackgroundComesBackOnlyInTheModeItWasTakenIn) {
  // The marked pixel lies inside the window, so painting covers it and only a restored background
  // brings it back.
  frame->at(320, 240) = 0xFF123456;
  CEditorTools::openWindow(100, 100, 500, 400, nullptr, 0);
  CEditorTools::paintWindow();
  EXPECT_NE(frame->at(320, 240), 0xFF123456u);
  CEditorTools::paintWindowBackground();
  EXPECT_EQ(frame->at(320, 240), 0xFF123456u);
  CEditorTools::paintWindow();
  gDisplay.width = 320;  // the mode changed under the window
  CEditorTools::paintWindowBackground();
  EXPECT_NE(frame->at(320, 240), 0xFF123456u);
  gDisplay.width = 640;
}

TEST_F(Frame, NavigationKeysFollowNumLock) {
  struct Case {
    // A code with 256 added counts as navigation whatever NumLock says. The plain 72 counts only
    // with NumLock off, since with it on the keypad key types a digit.
    int key;
    bool numLock;
    bool expected;
  } cases[] = {{72 + 256, true, true}, {72 + 256, false, true}, {72, false, true}, {72, true, false}};
  for (const Case& c : cases) {
    plat::setNumLockState(c.numLock);
    pendingKeys[c.key] = 0;
    syncedFrame = frameIndex();
    EXPECT_EQ(CEditorTools::isNavKeyPressed(72), c.expected) << c.key << " " << c.numLock;
    // This holds for the refused press in the last case too, so a later check won't see it again.
    EXPECT_TRUE(pendingKeys.empty()) << "the press is consumed";
  }
  plat::setNumLockState(false);
}

TEST_F(Frame, BusyCursorChangesOnlyWhenTheCountLeavesOrReachesZero) {
  CEditorTools::beginBusy();
  CEditorTools::beginBusy();
  CEditorTools::endBusy();
  // The count has gone 0, 1, 2, 1, and only the first step refreshed the cursor. The next
  // endBusy() reaches 0 and gives the second refresh.
  EXPECT_EQ(cursorRefreshes, 1);
  CEditorTools::endBusy();
  EXPECT_EQ(cursorRefreshes, 2);
  EXPECT_EQ(CEditorTools::getBusyCount(), 0);
}

TEST_F(Frame, NoFontIsFatal) {
  gEdFont = nullptr;
  EXPECT_DEATH(CEditorTools::openCentredWindow(10, 10, nullptr, 0), "gEdFont must be set by the application.");
  gEdFont = &font;
}

using Boxes = KitTest;

TEST_F(Boxes, AnyTypedCharacterDismissesAMessageBox) {
  for (const char* key : {" ", "\r", "\x1b"}) {
    // The key comes in the third entry and ends the box, so two frames are shown before it and the
    // entries after it stay unused.
    script({{}, {}, {key}, {}, {}});
    CEditorTools::message("%s", "hello");
    EXPECT_EQ(framesShown(), 2) << int(key[0]);
    EXPECT_EQ(CEditorTools::windowDepth(), 0);
  }
}

// Each of the box kinds, as the game draws them full screen in its own colours: the window's frame
// has all four lines, its bottom row and right column in the dark edge colour.
TEST_F(Boxes, EveryBoxShowsTheFourEdgesOfItsWindow) {
  gEdColours[1] = 0xFF323C64;
  gEdColours[2] = 0xFF3C4678;
  gEdColours[3] = 0xFF1E1E46;
  const std::function<void()> boxes[] = {
      [] { CEditorTools::message("%s", "The level is saved."); },
      [] { CEditorTools::error("%s", "The pod is damaged."); },
      [] { CEditorTools::askYesNoCancel("%s", "Save changes?"); },
  };
  for (size_t i = 0; i < std::size(boxes); i++) {
    // Cleared so that the size check below can't pass on the frame of the previous box.
    captured.clear();
    captureAtFrame = 1;
    script({{}, {"\x1b"}, {}});
    boxes[i]();
    ASSERT_EQ(captured.size(), size_t(640 * 480)) << "box " << i;
    const kitedges::SEdges e = kitedges::findWindow(captured, 640, 480, 320, 240, 0xFF101010);
    EXPECT_EQ(kitedges::edgeProblem(captured, 640, e, gEdColours[2], gEdColours[3]), "") << "box " << i;
  }
}

TEST_F(Boxes, HeadlessWithNothingScriptedABoxDrawsOneFrameAndGoesOn) {
  CEditorTools::error("%s", "nothing waits");
  EXPECT_EQ(framesShown(), 1);
  CStrList labels;
  labels.add("^Yes");
  labels.add("^No");
  // With no input to come, the box gives the cancel answer -1 instead of waiting.
  EXPECT_EQ(CEditorTools::buttonBox("Sure?", &labels, 0), -1);
  EXPECT_EQ(CEditorTools::windowDepth(), 0);
}

TEST_F(Boxes, ButtonBoxHotKeysEnterEscapeAndFocus) {
  // expected is the index of the button, 0 for Yes and 1 for No, or -1 for Escape. With two
  // buttons, Tab and Shift+Tab from the first both land on No.
  struct Case {
    std::vector<SFrameInput> input;
    int expected;
  } cases[] = {
      {{{}, {"y"}}, 0},
      {{{}, {"Y"}}, 0},
      {{{}, {"n"}}, 1},
      {{{}, {"\r"}}, 0},
      {{{}, {"\x1b"}}, -1},
      {{{}, {"", {15}}, {"\r"}}, 1},              // Tab then Enter
      {{{}, {"", {15}, true}, {"\r"}}, 1},        // Shift+Tab from the first wraps to the last
      {{{}, {"ny"}}, 0},                           // a later character overrides an earlier one
  };
  for (const Case& c : cases) {
    // Built anew for each case, since the box strips the carets from the caller's list and a
    // second run would find no hot keys.
    CStrList labels;
    labels.add("^Yes");
    labels.add("^No");
    script(c.input);
    EXPECT_EQ(CEditorTools::buttonBox("Sure?", &labels, 0), c.expected);
    EXPECT_STREQ(labels.get(0), "Yes");  // the carets are gone
    EXPECT_EQ(keyMask, 127);
  }
}

TEST_F(Boxes, HotKeyScanStopsAtALabelWithoutOneAndLaterDuplicatesWin) {
  CStrList labels;
  // This label has no caret and ends the scan, so only Alpha gets a hot key: g does nothing, and a
  // answers 0 rather than 3, although ^Again would win as the later duplicate if the scan reached
  // it.
  labels.add("^Alpha");
  labels.add("Beta");
  labels.add("^Gamma");
  labels.add("^Again");
  script({{}, {"g"}, {"a"}});
  EXPECT_EQ(CEditorTools::buttonBox("Pick", &labels, 1), 0);  // g is beyond the stop; a is the first
  CStrList twice;
  twice.add("^One");
  twice.add("^Other");
  script({{}, {"o"}});
  EXPECT_EQ(CEditorTools::buttonBox("Pick", &twice, 0), 1);
}

TEST_F(Boxes, ThreeButtonsShiftTabWrapsAndQuitCancels) {
  // Shift+Tab wraps from Yes to the third button, and askYesNoCancel() answers -1 for it rather
  // than its position 2.
  script({{}, {"", {15}, true}, {"\r"}});
  EXPECT_EQ(CEditorTools::askYesNoCancel("%s", "Save?"), -1);  // focus on Cancel
  script({{}, {}, {}, {}});
  quit = 1;
  EXPECT_EQ(CEditorTools::askYesNoCancel("%s", "Save?"), -1);
  EXPECT_EQ(CEditorTools::askYesAllNoCancel("%s", "Save?"), -1);
  quit = 0;
  script({{}, {"a"}});
  EXPECT_EQ(CEditorTools::askYesAllNoCancel("%s", "Save?"), 2);
}

// The buttons of a box on the frame, found along the line through the middle of the first one:
// each is where the window's face stops around a stretch that holds button face.
std::vector<kitedges::SEdges> buttonsOnFrame(const std::vector<uint32_t>& px, bool vertical) {
  // A fill can come out a few steps off the colour asked for, so each channel may differ by up to
  // 4: 0x40 matches 0x3C to 0x44. Alpha isn't compared.
  auto near = [&](int x, int y, uint32_t want) {
    const uint32_t got = px[size_t(y) * 640 + size_t(x)];
    for (int shift : {0, 8, 16}) {
      const int d = int((got >> shift) & 255) - int((want >> shift) & 255);
      if (d < -4 || d > 4) return false;
    }
    return true;
  };
  const uint32_t face = gEdColours[1], buttonFace = gEdColours[28];
  int x = 0, y = 0;
  // Scans row by row from the top for the first pixel of button face. The condition itself sets x
  // and y, so the body stays empty: k = 1290 gives x = 10, y = 2.
  for (int k = 0; k < 640 * 480 && !near(x = k % 640, y = k / 640, buttonFace); k++) {
  }
  const kitedges::SEdges first = kitedges::findWindow(px, 640, 480, x, y, face);
  const kitedges::SEdges window = kitedges::findWindow(px, 640, 480, 320, 240, 0xFF101010);
  std::vector<kitedges::SEdges> found;
  // The coordinate that stays fixed during the scan: the first button's middle column for a box
  // going down, its middle row for one going across.
  const int across = vertical ? (first.left + first.right) / 2 : (first.top + first.bottom) / 2;
  const int from = vertical ? window.top + 1 : window.left + 1, to = vertical ? window.bottom - 1 : window.right - 1;
  for (int at = from; at <= to;) {
    auto pointAt = [&](int k) { return vertical ? std::pair{across, k} : std::pair{k, across}; };
    auto [x, yy] = pointAt(at);
    if (near(x, yy, face)) {
      at++;
      continue;
    }
    int end = at;
    bool holdsButtonFace = false;
    // end stops one past the stretch. The bound is tested before the pixel is looked at, so
    // nothing beyond the window's inside is compared.
    for (;; end++) {
      auto [ex, ey] = pointAt(end);
      if (end > to || near(ex, ey, face)) break;
      holdsButtonFace = holdsButtonFace || near(ex, ey, buttonFace);
    }
    // A stretch without button face, such as text that crosses the line, isn't a button.
    if (holdsButtonFace) {
      auto [mx, my] = pointAt((at + end - 1) / 2);
      found.push_back(kitedges::findWindow(px, 640, 480, mx, my, face));
    }
    // The pixel at the old position wasn't face, so end is at least one further and the scan
    // always advances.
    at = end;
  }
  return found;
}

// Button boxes across and down, of two to four buttons: every button shows its four edges.
TEST_F(Boxes, EveryButtonOfAButtonBoxShowsItsFourEdges) {
  // The window's face stays black (a fill keeps black exactly); nothing on a button is black.
  gEdColours[28] = 0xFF0000FF;
  gEdColours[29] = 0xFF404040;
  gEdColours[31] = 0xFFFF0000;
  gEdColours[32] = 0xFF00FF00;
  const char* const names[] = {"^Yes", "Yes to ^All", "^No", "^Cancel"};
  for (auto [vertical, n] : {std::pair{0, 2}, {0, 3}, {0, 4}, {1, 2}, {1, 3}}) {
    CStrList labels;
    // Takes the last n names, so Cancel is in every box: n = 2 gives names[2] and names[3], No and
    // Cancel.
    for (int i = 0; i < n; i++) labels.add(names[4 - n + i]);
    captured.clear();
    captureAtFrame = 1;
    script({{}, {}, {"\x1b"}});
    EXPECT_EQ(CEditorTools::buttonBox("Sure?", &labels, vertical), -1);
    ASSERT_EQ(captured.size(), size_t(640 * 480));
    const std::vector<kitedges::SEdges> buttons = buttonsOnFrame(captured, vertical);
    ASSERT_EQ(buttons.size(), size_t(n)) << (vertical ? "down " : "across ") << n;
    for (size_t i = 0; i < buttons.size(); i++)
      EXPECT_EQ(kitedges::edgeProblem(captured, 640, buttons[i], gEdColours[31], gEdColours[32]), "")
          << (vertical ? "down " : "across ") << n << ", button " << i;
  }
}

TEST_F(Boxes, StatusLeavesNoWindowEvenWhenQuitting) {
  CEditorTools::status("%s", "Mounting");
  EXPECT_EQ(CEditorTools::windowDepth(), 0);
  quit = 1;
  int before = framesShown();
  CEditorTools::status("%s", "Mounting");
  // With quit set no frame is drawn, so the count stands still, yet the window must still be
  // closed.
  EXPECT_EQ(framesShown(), before);
  EXPECT_EQ(CEditorTools::windowDepth(), 0);
  quit = 0;
}

TEST_F(Boxes, FormattedTextsAreCutAt1023Characters) {
  std::string longText(3000, 'x');
  char out[kEdTextSize];
  // formatEdText() takes a va_list, which needs a variadic caller to build it, hence the lambda.
  auto format = [&](const char* f, ...) {
    va_list ap;
    va_start(ap, f);
    formatEdText(out, f, ap);
    va_end(ap);
  };
  format("%s", longText.c_str());
  EXPECT_EQ(strlen(out), 1023u);
}

TEST_F(Boxes, WindowedTheSystemBoxIsUsedAndTheToggleFlagComesBack) {
  gDisplay.windowMode = 1;
  testing::internal::CaptureStderr();
  CEditorTools::warning("%s", "low memory");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Warning: low memory"), std::string::npos);
  // The kit draws no frame of its own here; the text goes out through the system box, seen on
  // stderr.
  EXPECT_EQ(framesShown(), 0);
  EXPECT_EQ(displayToggle, 1);
  EXPECT_EQ(CEditorTools::askYesNo("%s", "Quit?"), 0);  // headless takes the cancel answer
  gDisplay.windowMode = 0;
}

}  // namespace
