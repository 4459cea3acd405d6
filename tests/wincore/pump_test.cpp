// The message pump and the main window procedure, driven through the headless window layer's
// input feed: what the player does reaches the key table, the quit flag and the display.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/draw/mini3d.h"
#include "engine/render/renderapi.h"
#include "platform/gpu/framebuffer.h"
#include "platform/window/msgbox.h"
#include "wincore/display.h"
#include "wincore/keyboard.h"
#include "wincore/window.h"
#include "wincore/winrun.h"

namespace {

class PumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::setHeadless(true);
    gDisplay.windowMode = 1;
    // Active before the first pump: an inactive program would wait there for its activation.
    gQuitRequested = 0;
    gApplication.active = 1;
    gApplication.sleepWhileInactive = 1;
    createMainWindow();
    main = gMainWindowHandle;
    ASSERT_NE(main, nullptr);
    processMessages();  // the messages of the window's creation
    resetInput();
    applyKeyReleases();
    gKeyboard->setExtendedKeys(0);
    gQuitRequested = 0;
  }
  void TearDown() override {
    gQuitRequested = 0;
    gApplication.active = 1;  // later tests pump too
    gApplication.sleepWhileInactive = 1;
    clearWindowsMessageHooks();  // a hook that swallows closes must not outlive its test
    plat::closeFrameBuffer();
  }

  static void key(int scanCode, bool down, bool extended = false, uint32_t character = 0) {
    plat::inputKey(scanCode, extended, plat::virtualKeyOfScanCode(scanCode, extended), down, false, character);
  }

  HWND main = nullptr;
};

TEST_F(PumpTest, KeysReachTheKeyTableThroughTheHookAndLatchTheirRelease) {
  key(30, true, false, 'a');  // A pressed and released between two frames
  key(30, false);
  processMessages();
  EXPECT_EQ(gKeyboard->isKeyDown(30), 1);
  EXPECT_EQ(getTypedChar(), 'a');  // the key-down was translated into its character
  processMessages();
  EXPECT_EQ(gKeyboard->isKeyDown(30), 0);

  // The Up arrow is an extended key: the mask folds it onto the numeric pad's 8 or keeps it apart.
  key(0x48, true, true);
  processMessages();
  EXPECT_EQ(gKeyboard->isKeyDown(72), 1);
  gKeyboard->setExtendedKeys(1);
  key(0x48, false, true);
  key(0x48, true, true);
  processMessages();
  EXPECT_EQ(gKeyboard->isKeyDown(328), 1);

  // The wheel's code is down for one frame, and only messages taken off the queue count.
  plat::inputMouseWheel(120, 10, 20);
  plat::Message peeked;
  ASSERT_TRUE(plat::peekMessage(&peeked, plat::kPmNoRemove));
  EXPECT_EQ(gKeyboard->isKeyDown(527), 0);
  processMessages();
  EXPECT_EQ(gKeyboard->isKeyDown(527), 1);
  EXPECT_EQ(gMouse.wheel, 120);
  EXPECT_EQ(gMouse.x, 10);
  EXPECT_EQ(gMouse.y, 20);
  processMessages();
  EXPECT_EQ(gKeyboard->isKeyDown(527), 0);
}

// The modifier queries read the keys the input feed queued, so a headless run sees them too.
TEST_F(PumpTest, ModifierQueriesSeeKeysFromTheQueue) {
  struct {
    int scanCode;
    bool extended;
    bool (*query)();
  } cases[] = {{42, false, isShiftKeyDown}, {54, false, isShiftKeyDown}, {29, false, isControlKeyDown},
               {29, true, isControlKeyDown}, {56, false, isAltKeyDown}, {56, true, isAltKeyDown}};
  for (const auto& c : cases) {
    EXPECT_FALSE(c.query()) << c.scanCode;
    key(c.scanCode, true, c.extended);
    EXPECT_TRUE(c.query()) << c.scanCode << (c.extended ? " extended" : "");
    key(c.scanCode, false, c.extended);
    EXPECT_FALSE(c.query()) << c.scanCode;
  }
  // Both Shift keys held: releasing one keeps Shift down.
  key(42, true);
  key(54, true);
  key(42, false);
  EXPECT_TRUE(isShiftKeyDown());
  key(54, false);
  EXPECT_FALSE(isShiftKeyDown());
  key(30, true);
  EXPECT_TRUE(isVirtualKeyDown('A'));
  key(30, false);
  processMessages();
}

TEST_F(PumpTest, CloseBoxSetsTheQuitFlagAndTheWindowStays) {
  plat::inputCloseRequest(main);
  processMessages();
  EXPECT_EQ(gQuitRequested, 1);
  EXPECT_TRUE(plat::isWindow(main));
  EXPECT_EQ(gWindowManager->findWindow(main), gMainRenderWindow);
}

TEST_F(PumpTest, AltF4AndAltAloneChangeNothing) {
  key(56, true);  // Alt
  key(0x3E, true);  // F4
  key(0x3E, false);
  key(56, false);
  processMessages();
  EXPECT_EQ(gQuitRequested, 0);
  EXPECT_TRUE(plat::isWindow(main));
  // The window menu, the screen saver and monitor power-down are suppressed.
  for (uintptr_t command : {plat::kScKeyMenu, plat::kScScreenSave, plat::kScMonitorPower})
    EXPECT_EQ(plat::sendMessage(main, plat::kWmSysCommand, command, 0), 0);
}

TEST_F(PumpTest, DestroyingTheMainWindowQuits) {
  plat::destroyWindow(main);
  EXPECT_EQ(gQuitRequested, 1);
  plat::Message m;
  ASSERT_TRUE(plat::peekMessage(&m, plat::kPmRemove));
  EXPECT_EQ(m.message, uint32_t(plat::kWmQuit));
  gMainWindowHandle = nullptr;
}

// Counts the pump's rounds through its idle call and brings the program back after three.
class CReturnAfterRounds : public CWindow {
 public:
  int rounds = 0;
  HWND mainWindow = nullptr;
  void onIdle() override {
    if (++rounds == 3) plat::inputFocus(mainWindow, true);
  }
};

TEST_F(PumpTest, InTheBackgroundThePumpWaitsUntilActivated) {
  plat::inputFocus(main, true);
  processMessages();
  key(30, true);
  plat::inputFocus(main, false);
  testing::internal::CaptureStdout();

  CReturnAfterRounds watcher;
  watcher.mainWindow = main;
  gWindowManager->registerWindow(&watcher);
  auto start = std::chrono::steady_clock::now();
  processMessages();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  gWindowManager->unregister(&watcher);
  std::string log = testing::internal::GetCapturedStdout();

  // Two rounds end in a 20 ms sleep; the third brings the activation.
  EXPECT_EQ(watcher.rounds, 3);
  EXPECT_GE(seconds, 0.038);
  EXPECT_EQ(gApplication.active, 1);
  EXPECT_EQ(log, "videoSave\nvideoRestore\n");
  EXPECT_EQ(gKeyboard->isKeyDown(30), 0);  // activation cleared the input state
  // A second activation finds the program active already and restores nothing again.
  testing::internal::CaptureStdout();
  plat::sendMessage(main, plat::kWmActivateApp, 1, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(PumpTest, WithoutSleepWhileInactiveThePumpReturnsAfterOneSleep) {
  plat::inputFocus(main, true);
  processMessages();
  plat::inputFocus(main, false);
  gApplication.sleepWhileInactive = 0;
  testing::internal::CaptureStdout();
  auto start = std::chrono::steady_clock::now();
  processMessages();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "videoSave\n");
  EXPECT_EQ(gApplication.active, 0);
  EXPECT_GE(seconds, 0.019);
  // Quitting ends the wait too.
  gApplication.sleepWhileInactive = 1;
  gQuitRequested = 1;
  processMessages();
}

TEST_F(PumpTest, FirstActivationChangesNothing) {
  testing::internal::CaptureStdout();
  plat::sendMessage(main, plat::kWmActivateApp, 1, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(gApplication.active, 1);
  // The program counted as active from the start: losing the focus now saves the video.
  testing::internal::CaptureStdout();
  plat::sendMessage(main, plat::kWmActivateApp, 0, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "videoSave\n");
  EXPECT_EQ(gApplication.active, 0);
}

intptr_t swallowClose(HWND, uint32_t message, uintptr_t, intptr_t) { return message == plat::kWmClose; }
intptr_t passAll(HWND, uint32_t, uintptr_t, intptr_t) { return 0; }

TEST_F(PumpTest, AddedHooksComeFirstAndAFourthIsFatal) {
  EXPECT_EQ(addWindowsMessageHook(passAll), 0);
  EXPECT_EQ(addWindowsMessageHook(swallowClose), 1);
  plat::inputCloseRequest(main);
  processMessages();
  EXPECT_EQ(gQuitRequested, 0);
  EXPECT_EQ(addWindowsMessageHook(passAll), 2);
  EXPECT_DEATH(addWindowsMessageHook(passAll), "addWindowsMessageHook - too many!");
}

TEST_F(PumpTest, CursorFollowsTheModeAndTheBusyCount) {
  auto setCursor = [&] {
    plat::setCursor(plat::Cursor::Arrow);
    return plat::sendMessage(main, plat::kWmSetCursor, 0, plat::kHtClient);
  };
  gDisplay.windowMode = 1;
  EXPECT_EQ(setCursor(), 1);  // the class's arrow, set by the default processing
  EXPECT_EQ(plat::currentCursor(), plat::Cursor::Arrow);
  {
    CBusySection busy;
    EXPECT_EQ(setCursor(), 1);
    EXPECT_EQ(plat::currentCursor(), plat::Cursor::Wait);
  }
  gDisplay.windowMode = 0;
  plat::setCursor(plat::Cursor::Wait);
  EXPECT_EQ(plat::sendMessage(main, plat::kWmSetCursor, 0, plat::kHtClient), 1);
  EXPECT_EQ(plat::currentCursor(), plat::Cursor::Wait);  // full screen: untouched, no cursor shows
  gDisplay.windowMode = 1;
}

TEST_F(PumpTest, AltEnterAndMaximizeSwitchModesOnlyWhenAllowed) {
  auto altEnter = [&] {
    key(56, true);
    key(28, true);
    key(28, false);
    key(56, false);
    processMessages();
  };
  altEnter();
  EXPECT_EQ(gDisplay.windowMode, 1);
  plat::sendMessage(main, plat::kWmSysCommand, plat::kScMaximize, 0);
  EXPECT_EQ(gDisplay.windowMode, 1);
  EXPECT_FALSE(plat::isMaximized(main));

  gWindowModeSwitch = 1;
  altEnter();
  EXPECT_EQ(gDisplay.windowMode, 0);
  altEnter();
  EXPECT_EQ(gDisplay.windowMode, 1);
  plat::sendMessage(main, plat::kWmSysCommand, plat::kScMaximize, 0);
  EXPECT_EQ(gDisplay.windowMode, 0);
  setWindowedMode(2);
  plat::sendMessage(main, plat::kWmSysCommand, plat::kScMaximize, 0);  // mode 2: the platform maximizes
  EXPECT_EQ(gDisplay.windowMode, 2);
  EXPECT_TRUE(plat::isMaximized(main));
  gWindowModeSwitch = 0;
}

TEST_F(PumpTest, MciNotificationIsKeptForTheSoundSystem) {
  gMciNotify = {};
  plat::postMessage(main, plat::kMmMciNotify, 1, 0x1234);
  processMessages();
  EXPECT_EQ(gMciNotify.flag, 1);
  EXPECT_EQ(gMciNotify.firstParam, 1u);
  EXPECT_EQ(gMciNotify.secondParam, 0x1234);
}

// Records the commands that reach the main window object.
class CCommandRecorder : public CWindow {
 public:
  int accelerator = 0;
  int keysSeen = 0;
  intptr_t onAccelerator(int commandId, HWND) override {
    accelerator = commandId;
    return 1;
  }
  intptr_t onKey(int, int, intptr_t, int down) override {
    keysSeen += down;
    return 0;
  }
};

TEST_F(PumpTest, AcceleratorsAreTranslatedAfterTheDispatch) {
  // A window of the main class beside the main window, with a table that maps Ctrl+S.
  CCommandRecorder recorder;
  SWindowCreate record{0, plat::kWsPopup, gApplication.name, "tool", 0, 0, 100, 100, nullptr, nullptr, nullptr};
  ASSERT_TRUE(recorder.create(record));
  plat::setFocus(recorder.handle);
  plat::Accelerator save{plat::kAccelControl, 'S', 77};
  gAcceleratorTable = plat::createAcceleratorTable(&save, 1);
  key(29, true);
  key(0x1F, true);
  processMessages();
  EXPECT_EQ(recorder.keysSeen, 2);  // dispatched as well, not instead
  EXPECT_EQ(recorder.accelerator, 77);
  key(0x1F, false);  // the system keeps keys held across tests
  key(29, false);
  processMessages();
  plat::destroyAcceleratorTable(gAcceleratorTable);
  gAcceleratorTable = nullptr;
}

}  // namespace
