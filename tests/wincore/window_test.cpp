// Window objects, the window manager and the main render window's size handling, on the
// headless window layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/draw/mini3d.h"
#include "platform/gpu/framebuffer.h"
#include "platform/window/msgbox.h"
#include "wincore/display.h"
#include "wincore/window.h"
#include "wincore/winrun.h"

namespace {

// The window class has to be registered before a window is made, since the records name it. The
// frame buffer is closed after each test so that the next one starts without it.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::setHeadless(true);
    registerMainWindowClass();
  }
  void TearDown() override { plat::closeFrameBuffer(); }

  // The parameters give the style first, but the record holds the extended style first. Width and
  // height are those of the client area, and (10, 20) is the place the position checks expect.
  static SWindowCreate record(uint32_t style, uint32_t exStyle, int width, int height, HWND parent = nullptr) {
    return SWindowCreate{exStyle, style, gApplication.name, "test", 10, 20, width, height, parent, nullptr, nullptr};
  }
};

TEST_F(WindowTest, ClientAreaIsExactlyWhatTheRecordAsksWhateverTheFrame) {
  struct {
    uint32_t style, exStyle;
  } frames[] = {
      {plat::kWsPopup, 0},
      {plat::kWsPopup | plat::kWsCaption | plat::kWsSysMenu, plat::kWsExDlgModalFrame},
      {plat::kWsPopup | plat::kWsCaption | plat::kWsThickFrame, plat::kWsExAppWindow},
      {plat::kWsPopupWindow, plat::kWsExToolWindow | plat::kWsExClientEdge},
  };
  for (const auto& f : frames) {
    CWindow w;
    ASSERT_TRUE(w.create(record(f.style, f.exStyle, 640, 480)));
    int32_t cw = 0, ch = 0, x = 0, y = 0;
    w.getClientSize(&cw, &ch);
    w.getPosition(&x, &y);
    EXPECT_EQ(cw, 640) << std::hex << f.style;
    EXPECT_EQ(ch, 480) << std::hex << f.style;
    EXPECT_EQ(w.clientWidth, 640);
    EXPECT_EQ(w.clientHeight, 480);
    EXPECT_EQ(x, 10);  // not moved
    EXPECT_EQ(y, 20);
    int32_t fw = 0, fh = 0, gw = 0, gh = 0;
    w.getFrameSize(&fw, &fh);
    // The static form works from the styles alone, with no window, and must agree with what the
    // existing window reports.
    CWindow::getFrameSizeFor(f.style, f.exStyle, &gw, &gh);
    EXPECT_EQ(fw, gw);
    EXPECT_EQ(fh, gh);
  }
}

TEST_F(WindowTest, CreationFailureWarnsAndLeavesNoWindow) {
  CWindow w;
  SWindowCreate r = record(plat::kWsPopup, 0, 10, 10);
  // No class of this name is registered, so the platform refuses the window. create must then
  // return false and leave the handle null.
  r.className = "NoSuchClass";
  testing::internal::CaptureStdout();
  EXPECT_FALSE(w.create(r));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "**WARNING** Failed to create window - error code 57f\n");
  EXPECT_EQ(w.handle, nullptr);
}

// A window can leave the manager by destroy(), by the platform destroying it, or by its
// destructor. Each way must bring the count back to where it began, and the same object can be
// created again afterwards.
TEST_F(WindowTest, RegistrationFollowsTheWindowsLife) {
  int before = gWindowManager->windowCount;
  {
    CWindow w;
    ASSERT_TRUE(w.create(record(plat::kWsPopup, 0, 50, 50)));
    EXPECT_EQ(gWindowManager->windowCount, before + 1);
    EXPECT_EQ(gWindowManager->findWindow(w.handle), &w);
    // A copy is needed to ask the platform and the manager about the window once w has given it
    // up.
    HWND h = w.handle;
    w.destroy();
    EXPECT_FALSE(plat::isWindow(h));
    EXPECT_EQ(gWindowManager->findWindow(h), nullptr);
    EXPECT_EQ(gWindowManager->windowCount, before);
    EXPECT_EQ(w.clientWidth, 0);

    // The platform destroying it (its destroy message) unregisters it as well.
    ASSERT_TRUE(w.create(record(plat::kWsPopup, 0, 50, 50)));
    plat::destroyWindow(w.handle);
    EXPECT_EQ(w.handle, nullptr);
    EXPECT_EQ(gWindowManager->windowCount, before);

    ASSERT_TRUE(w.create(record(plat::kWsPopup, 0, 50, 50)));
  }
  EXPECT_EQ(gWindowManager->windowCount, before);  // the destructor took it out
}

// The death test runs its block in a child process, so the 1025 windows never enter this process's
// table. The array is static, which keeps that many objects off the stack.
TEST_F(WindowTest, TheTableHoldsAtMost1024Windows) {
  EXPECT_DEATH(
      {
        static CWindow windows[kMaxWindows + 1];
        for (CWindow& w : windows) w.create(record(plat::kWsPopup, 0, 1, 1));
      },
      "Too many windows max is 1024");
}

// Records what the dispatch hands to the virtual handlers.
class CRecorder : public CWindow {
 public:
  // One line of text for each handler call, with its arguments in order, so that a case can
  // compare the whole call at once.
  std::vector<std::string> calls;
  intptr_t onKey(int vk, int scan, intptr_t, int down) override {
    calls.push_back("key " + std::to_string(vk) + " " + std::to_string(scan) + " " + std::to_string(down));
    return 0;
  }
  intptr_t onChar(int c, intptr_t) override {
    calls.push_back("char " + std::to_string(c));
    return 0;
  }
  // The cases below show the numbers in use: button 1 is the right one, 2 the middle one and 4 the
  // second extra one. Action 0 is up, 1 is down and 2 is a double click.
  intptr_t onMouseButton(int button, int x, int y, int action) override {
    calls.push_back("button " + std::to_string(button) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
                    std::to_string(action));
    return 0;
  }
  intptr_t onMouseMove(int x, int y) override {
    calls.push_back("move " + std::to_string(x) + " " + std::to_string(y));
    return 0;
  }
  intptr_t onMouseWheel(int step) override {
    calls.push_back("wheel " + std::to_string(step));
    return 0;
  }
  intptr_t onAccelerator(int id, HWND) override {
    calls.push_back("accelerator " + std::to_string(id));
    return 0;
  }
  intptr_t onEditChange(int id, HWND) override {
    calls.push_back("edit " + std::to_string(id));
    return 0;
  }
  intptr_t onSpinDelta(int id, HWND, int position, int delta) override {
    calls.push_back("spin " + std::to_string(id) + " " + std::to_string(position) + " " + std::to_string(delta));
    return 0;
  }
  intptr_t onColumnClick(int id, HWND, int column) override {
    calls.push_back("column " + std::to_string(id) + " " + std::to_string(column));
    return 0;
  }
  intptr_t onScroll(int horizontal, int code, int position, HWND) override {
    calls.push_back("scroll " + std::to_string(horizontal) + " " + std::to_string(code) + " " +
                    std::to_string(position));
    return 0;
  }
  intptr_t onFocus(int gained, HWND) override {
    calls.push_back("focus " + std::to_string(gained));
    return 0;
  }
};

TEST_F(WindowTest, MessagesReachTheirHandlersWithTheirArguments) {
  CRecorder w;
  ASSERT_TRUE(w.create(record(plat::kWsPopup, 0, 100, 100)));
  HWND h = w.handle;
  // Packs x into the low 16 bits and y into the high 16. The cast to uint16_t matters for negative
  // values: -5 becomes 0xFFFB, where its sign bits would otherwise overwrite y.
  auto point = [](int x, int y) { return intptr_t(uint16_t(x)) | (intptr_t(uint16_t(y)) << 16); };
  // The control's id in the header (5 here, 6 for the list) matches the first argument of the
  // message, and is the id the handler reports.
  plat::NotifyUpDown spin{{h, 5, -722}, 3, -1};
  plat::NotifyListView column{{h, 6, -108}, 0, 2};
  // The arguments are packed as the platform sends them. The scan code starts at bit 16 and
  // includes the extended key bit, so 0x148 arrives as 328, and bit 31 marks a release. A
  // character keeps its low byte, so 0x161 arrives as 97. The wheel's distance is passed on
  // unscaled. For a command, the high word tells an accelerator (1) from an edit change (0x300).
  struct {
    uint32_t message;
    uintptr_t first;
    intptr_t second;
    const char* expected;
  } cases[] = {
      {plat::kWmKeyDown, 65, intptr_t(0x1E) << 16, "key 65 30 1"},
      {plat::kWmSysKeyUp, 38, (intptr_t(0x148) << 16) | (intptr_t(1) << 31), "key 38 328 0"},
      {plat::kWmChar, 0x161, 0, "char 97"},
      {plat::kWmMouseMove, 0, point(-5, 300), "move -5 300"},
      {plat::kWmRButtonDblClk, 0, point(1, 2), "button 1 1 2 2"},
      {plat::kWmMButtonUp, 0, point(3, 4), "button 2 3 4 0"},
      {plat::kWmXButtonDown, uintptr_t(2) << 16, point(5, 6), "button 4 5 6 1"},
      {plat::kWmMouseWheel, uintptr_t(uint16_t(-240)) << 16, 0, "wheel -240"},
      {plat::kWmCommand, (uintptr_t(1) << 16) | 40, 0, "accelerator 40"},
      {plat::kWmCommand, (uintptr_t(0x300) << 16) | 41, 0, "edit 41"},
      {plat::kWmNotify, 5, reinterpret_cast<intptr_t>(&spin), "spin 5 3 -1"},
      {plat::kWmNotify, 6, reinterpret_cast<intptr_t>(&column), "column 6 2"},
      {plat::kWmVScroll, (uintptr_t(70) << 16) | 5, 0, "scroll 0 5 70"},
  };
  for (const auto& c : cases) {
    // Starting from an empty list lets the size check prove that a message reaches exactly one
    // handler.
    w.calls.clear();
    plat::sendMessage(h, c.message, c.first, c.second);
    ASSERT_EQ(w.calls.size(), 1u) << c.expected;
    EXPECT_EQ(w.calls[0], c.expected);
  }
  // Releasing Alt is handled, so it never reaches the window menu.
  EXPECT_EQ(w.windowProc(plat::kWmSysKeyUp, 18, 0), 1);
  // Any other key released with Alt gives 0, meaning not handled, so the platform's default still
  // sees it.
  EXPECT_EQ(w.windowProc(plat::kWmSysKeyUp, 65, 0), 0);
  // Starts at zero so that the ones below must come from the handler. They let the window shrink
  // to a single pixel.
  plat::MinMaxInfo info{0, 0, 0, 0};
  EXPECT_EQ(w.windowProc(plat::kWmGetMinMaxInfo, 0, reinterpret_cast<intptr_t>(&info)), 1);
  EXPECT_EQ(info.minTrackWidth, 1);
  EXPECT_EQ(info.minTrackHeight, 1);
}

TEST_F(WindowTest, SetTextIfChangedLeavesTheSameTextAlone) {
  CWindow w;
  ASSERT_TRUE(w.create(record(plat::kWsPopup, 0, 10, 10)));
  w.setText("Quelmar");
  // The platform's own count of text changes shows whether the text was really set, which the
  // return value alone wouldn't prove.
  int changes = plat::windowTextChanges();
  EXPECT_EQ(w.setTextIfChanged("Quelmar"), 0);
  EXPECT_EQ(plat::windowTextChanges(), changes);
  EXPECT_EQ(w.setTextIfChanged("Other"), 1);
  EXPECT_EQ(plat::windowTextChanges(), changes + 1);
  // Room for three characters and the terminator, so getText must cut "Other" short and still end
  // the string.
  char text[4];
  w.getText(text, sizeof text);
  EXPECT_STREQ(text, "Oth");
  // The text is "Other" at this point, so null really changes it, to an empty text.
  EXPECT_EQ(w.setTextIfChanged(nullptr), 1);
  EXPECT_EQ(w.setTextIfChanged(nullptr), 0);  // null counts as empty
}

// The parent's caption and dialog frame put its client area 3 pixels in and 22 down. The child is
// placed relative to that client area and adds a border of 1. The conversions differ in which of
// these offsets they count.
TEST_F(WindowTest, CoordinateConversionsAgree) {
  CWindow parent, child;
  ASSERT_TRUE(parent.create(record(plat::kWsPopup | plat::kWsCaption, plat::kWsExDlgModalFrame, 300, 200)));
  ASSERT_TRUE(child.create(record(plat::kWsChild | plat::kWsVisible | plat::kWsBorder, 0, 50, 40, parent.handle)));
  int32_t x = 0, y = 0;
  child.clientToScreen(&x, &y);
  // Parent client origin (10 + 3, 20 + 22) plus the child's place (10, 20) and its border (1).
  EXPECT_EQ(x, 10 + 3 + 10 + 1);
  EXPECT_EQ(y, 20 + 22 + 20 + 1);
  // The exact reverse of the call above, so the child's client origin comes back as (0, 0).
  child.screenToClient(&x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  x = y = 0;
  child.windowToParent(&x, &y);
  EXPECT_EQ(x, 10 + 3);  // the child's rectangle within the parent's window rectangle
  EXPECT_EQ(y, 20 + 22);
  child.parentToWindow(&x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_TRUE(child.isDescendantOf(parent.handle));
  // A window counts as its own descendant.
  EXPECT_TRUE(child.isDescendantOf(child.handle));
  EXPECT_FALSE(parent.isDescendantOf(child.handle));
  // The point is in the parent's client coordinates, where the child begins at (10, 20). So (15,
  // 25) lies in the child, while (5, 5) misses it and gives the parent itself.
  EXPECT_EQ(parent.childFromPoint(15, 25), child.handle);
  EXPECT_EQ(parent.childFromPoint(5, 5), parent.handle);
  EXPECT_FALSE(child.isVisible());  // the parent is hidden
  parent.show(true);
  EXPECT_TRUE(child.isVisible());
}

// The main render window, with the software frame buffer standing in for the video mode.
class MainWindowTest : public WindowTest {
 protected:
  // The geometry goes back to its defaults and the mode is set before the main window is made, so
  // each test starts from a 640 by 480 window in mode 1. The window isn't destroyed in TearDown:
  // the next createMainWindow replaces it.
  void SetUp() override {
    WindowTest::SetUp();
    gWindowGeometry = SWindowGeometry{};
    gDisplay.windowMode = 1;
    // The system's cursor count lives as long as the program: earlier windows leave theirs.
    cursorBefore = plat::cursorDisplayCount();
    createMainWindow();
    // A fatal failure here keeps the test body from running, so the tests can use the pointer
    // without checking it.
    ASSERT_NE(gMainRenderWindow, nullptr);
  }
  void TearDown() override {
    gWindowGeometry = SWindowGeometry{};
    WindowTest::TearDown();
  }
  // The cursor count before the main window was made. Tests compare against it because the
  // absolute value depends on the tests run earlier.
  int cursorBefore = 0;
};

TEST_F(MainWindowTest, ModesPlaceAndSizeTheMainWindow) {
  // The pointer stays good through all the mode changes below, since they restyle and resize the
  // one window instead of making another.
  CRenderWindow* w = gMainRenderWindow;
  EXPECT_EQ(w->clientWidth, 640);
  EXPECT_EQ(w->appliedWidth, 640);
  EXPECT_TRUE(w->isVisibleStyle());
  EXPECT_FALSE(plat::getStyle(w->handle) & plat::kWsThickFrame);
  EXPECT_EQ(plat::cursorDisplayCount(), cursorBefore - 1);  // hidden once made

  // Each mode has its own stored size, which must be set before setWindowedMode applies it.
  gWindowGeometry.fullScreenWidth = 800;
  gWindowGeometry.fullScreenHeight = 600;
  setWindowedMode(0);
  // Kept so that the return to a window can be checked as one step up from here, whatever the
  // count was.
  int hidden = plat::cursorDisplayCount();
  EXPECT_LT(hidden, 0);
  EXPECT_TRUE(plat::isFullScreen(w->handle));
  EXPECT_TRUE(plat::getExStyle(w->handle) & plat::kWsExTopmost);
  // Begins at -1 so that the zeros below can't be left over from the initial values.
  int cx = -1, cy = -1;
  plat::clientOrigin(w->handle, &cx, &cy);
  EXPECT_EQ(cx, 0);  // the client area at the screen's origin
  EXPECT_EQ(cy, 0);
  // The window, the display record and the frame buffer each hold the size, and all three must
  // follow the mode.
  EXPECT_EQ(w->clientWidth, 800);
  EXPECT_EQ(gDisplay.width, 800);
  EXPECT_EQ(plat::frameBufferWidth(), 800);

  gWindowGeometry.resizableWidth = 500;
  gWindowGeometry.resizableHeight = 300;
  gWindowGeometry.windowedX = 40;
  gWindowGeometry.windowedY = 30;
  setWindowedMode(2);
  EXPECT_FALSE(plat::isFullScreen(w->handle));
  EXPECT_TRUE(plat::getStyle(w->handle) & plat::kWsThickFrame);
  int32_t x = 0, y = 0;
  w->getPosition(&x, &y);
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 30);
  EXPECT_EQ(w->clientWidth, 500);
  EXPECT_EQ(w->appliedHeight, 300);
  EXPECT_EQ(plat::cursorDisplayCount(), hidden + 1);  // windowed: shown once
}

TEST_F(MainWindowTest, DraggingAFrameEdgeAppliesTheModeOnceAtTheEnd) {
  setWindowedMode(2);
  CRenderWindow* w = gMainRenderWindow;
  HWND h = w->handle;
  // resize takes the outer size of the window, so the frame is added to the client size wanted.
  int32_t fw = 0, fh = 0;
  w->getFrameSize(&fw, &fh);
  // Capturing starts after the switch to mode 2, which prints a frame buffer line of its own.
  testing::internal::CaptureStdout();
  plat::sendMessage(h, plat::kWmEnterSizeMove, 0, 0);
  // The last step asks for a client area of 640 + 50 by 480 + 25, which is the 690 by 505 expected
  // below.
  for (int step = 1; step <= 5; step++) w->resize(640 + step * 10 + fw, 480 + step * 5 + fh, true);
  EXPECT_EQ(w->clientWidth, 690);
  EXPECT_EQ(w->appliedWidth, 640);  // nothing applied while dragging
  // The stored size follows every step of the drag, while the applied size waits for its end.
  EXPECT_EQ(gWindowGeometry.resizableWidth, 690);
  plat::sendMessage(h, plat::kWmExitSizeMove, 0, 0);
  std::string log = testing::internal::GetCapturedStdout();
  // Comparing the whole output proves there was one rebuild, at the final size. A rebuild for any
  // step in between would add a line.
  EXPECT_EQ(log, "Software frame buffer 690x505x32\n");
  EXPECT_EQ(w->appliedWidth, 690);
  EXPECT_EQ(w->appliedHeight, 505);
  EXPECT_EQ(gWindowGeometry.resizableHeight, 505);
  EXPECT_EQ(gSizeMoveDepth, 0);
  EXPECT_EQ(gSizingWindow, nullptr);
}

TEST_F(MainWindowTest, StyleChangesDuringAModeChangeStartNoSecondOne) {
  testing::internal::CaptureStdout();
  setWindowedMode(2);  // the thick frame changes the frame: the size handler must stay out
  // One line means one frame buffer. A size handler reacting to the new frame would have made a
  // second.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Software frame buffer 640x480x32\n");
  EXPECT_EQ(gApplyingStyles, 0);
}

TEST_F(MainWindowTest, PaintingTheMainWindowValidatesIt) {
  HWND h = gMainRenderWindow->handle;
  // A window whose area stays invalid keeps being sent paint messages, so handling the paint has
  // to clear this mark.
  plat::invalidate(h, true);
  EXPECT_EQ(gMainRenderWindow->windowProc(plat::kWmPaint, 0, 0), 1);
  EXPECT_FALSE(plat::isInvalid(h));
}

// A close queued for a main window that is then destroyed and made again never reaches the new
// one: its handle is another.
TEST_F(MainWindowTest, ACloseForTheOldMainWindowNeverReachesTheNewOne) {
  // Cleared first because closing or destroying a main window sets it, and an earlier test may
  // have done so.
  gQuitRequested = 0;
  HWND old = gMainWindowHandle;
  // The close is queued in two ways, as user input and as a posted message, and neither may
  // outlive the window it was meant for.
  plat::inputCloseRequest(old);
  ASSERT_TRUE(plat::postMessage(old, plat::kWmClose, 0, 0));
  createMainWindow();
  HWND fresh = gMainWindowHandle;
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, old);
  EXPECT_FALSE(plat::isWindow(old));
  gApplication.active = 1;  // an inactive program would wait in the pump for its activation
  processMessages();
  EXPECT_EQ(gQuitRequested, 0);
  EXPECT_TRUE(plat::isWindow(fresh));
  EXPECT_EQ(gMainWindowHandle, fresh);
}

TEST_F(MainWindowTest, RecreatingTheMainWindowIsNoQuitRequest) {
  gQuitRequested = 0;
  HWND old = gMainWindowHandle;
  // createMainWindow destroys the old window itself, and that must not count as the player closing
  // the game, unlike destroyMainWindow below.
  createMainWindow();
  EXPECT_EQ(gQuitRequested, 0);
  EXPECT_FALSE(plat::isWindow(old));
  EXPECT_NE(gMainWindowHandle, nullptr);
  destroyMainWindow();
  EXPECT_EQ(gMainWindowHandle, nullptr);
  EXPECT_EQ(gMainRenderWindow, nullptr);
  gQuitRequested = 0;  // destroying the main window asks the program to end
}

}  // namespace
