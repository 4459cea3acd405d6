// The window layer's message queue: SDL events into messages with PC scan codes, characters,
// the mouse, the hook chain, paint and quit ordering, focus and checked handles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <SDL.h>

#include <utility>
#include <vector>

#include "platform/gpu/framebuffer.h"
#include "platform/pads/pads.h"
#include "platform/window/keyevent.h"
#include "platform/window/msgbox.h"
#include "platform/window/numlock.h"
#include "platform/window/sdlevents.h"
#include "platform/window/window.h"

namespace {

// What reached the window procedure, in order of arrival, as opposed to what drain takes off the
// queue. SetUp empties it for each test of the fixture.
std::vector<plat::Message> gDispatched;

// Records the message before passing it on, so an outer message stands ahead of those the default
// processing sends while handling it. Passing it on matters: the close test relies on the default
// processing to destroy the window.
intptr_t recordingProc(HWND w, uint32_t message, uintptr_t first, intptr_t second) {
  gDispatched.push_back(plat::Message{w, message, first, second, 0});
  return plat::defWindowProc(w, message, first, second);
}

// Gives each test a visible 320 x 200 window in headless mode. The queue, the input state and the
// recorded messages outlive a single test, so they are reset around each one.
class WindowQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::setHeadless(true);
    plat::registerWindowClass("QueueTest", recordingProc);
    window = plat::createWindow(0, "QueueTest", "main", plat::kWsPopup | plat::kWsVisible, 0, 0, 320, 200, nullptr);
    ASSERT_NE(window, nullptr);
    // These resets come after the window is made, so that whatever making it queued, recorded or
    // left to paint is gone. Otherwise the exact message counts in the tests would be off.
    plat::clearMessageQueue();
    plat::resetInputState();
    plat::validate(window);
    gDispatched.clear();
  }
  void TearDown() override {
    // Destroys whatever window holds at the end, which need not be the one SetUp made. The queue
    // is cleared afterwards so that messages left by the destruction do not reach the next test.
    plat::destroyWindow(window);
    plat::clearMessageQueue();
  }

  // Takes every waiting message, translating key-downs as the pump does.
  std::vector<plat::Message> drain() {
    // Runs until a peek finds nothing, so messages added by translating are collected too. It ends
    // only because taking a paint message also marks the window as painted.
    std::vector<plat::Message> out;
    plat::Message m;
    while (plat::peekMessage(&m, plat::kPmRemove)) {
      plat::translateMessage(m);
      out.push_back(m);
    }
    return out;
  }

  // Only the type and scan code are set. The zeroed rest means no repeat and window ID 0; tests
  // that need a repeat set it themselves.
  static SDL_Event keyEvent(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    return e;
  }

  HWND window = nullptr;
};

TEST_F(WindowQueueTest, SdlScancodesBecomePcScanCodes) {
  // Several keys share a PC code and differ only in the extended flag: Return and keypad Enter are
  // both 28, Pause and Num Lock both 69. The virtual key is looked up from code and flag together,
  // so a wrong flag shows there as well.
  struct {
    SDL_Scancode sdl;
    int code;
    bool extended;
    int virtualKey;
  } cases[] = {
      {SDL_SCANCODE_ESCAPE, 1, false, 27},   {SDL_SCANCODE_A, 0x1E, false, 'A'},
      {SDL_SCANCODE_RETURN, 28, false, 13},  {SDL_SCANCODE_KP_ENTER, 28, true, 13},
      {SDL_SCANCODE_UP, 0x48, true, 38},     {SDL_SCANCODE_KP_8, 0x48, false, 0x68},
      {SDL_SCANCODE_LCTRL, 29, false, 17},   {SDL_SCANCODE_RCTRL, 29, true, 17},
      {SDL_SCANCODE_RALT, 56, true, 18},     {SDL_SCANCODE_F11, 0x57, false, 0x7A},
      {SDL_SCANCODE_PAUSE, 69, false, 0x13}, {SDL_SCANCODE_NUMLOCKCLEAR, 69, true, 0x90},
      {SDL_SCANCODE_APPLICATION, 93, true, 0x5D}, {SDL_SCANCODE_BACKSLASH, 43, false, 0xDC},
  };
  for (const auto& c : cases) {
    int code = -1;
    bool extended = false;
    ASSERT_TRUE(plat::pcScanCodeOfSdl(c.sdl, &code, &extended)) << c.sdl;
    EXPECT_EQ(code, c.code) << c.sdl;
    EXPECT_EQ(extended, c.extended) << c.sdl;
    EXPECT_EQ(plat::virtualKeyOfScanCode(code, extended), c.virtualKey) << c.sdl;
  }
  int code = 0;
  bool extended = false;
  EXPECT_FALSE(plat::pcScanCodeOfSdl(SDL_SCANCODE_AUDIOPLAY, &code, &extended));
  // Every PC code of the table leads back to a key.
  for (int sc = 1; sc < 0x59; sc++) {
    // Goes from PC code to SDL and back for the codes 1 to 0x58, not extended. A result of 0 means
    // that no key has this code, and such gaps are skipped.
    int sdl = plat::sdlScancodeOfPc(sc, false);
    if (!sdl) continue;
    EXPECT_TRUE(plat::pcScanCodeOfSdl(sdl, &code, &extended));
    EXPECT_EQ(code, sc);
  }
}

TEST_F(WindowQueueTest, KeyAndTextEventsGiveKeyMessagesAndCharacters) {
  SDL_Event down = keyEvent(SDL_SCANCODE_UP, true), up = keyEvent(SDL_SCANCODE_UP, false);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  strcpy(text.text.text, "\xC3\xA9");  // é, one Latin-1 character
  plat::handleSdlEvent(down);
  plat::handleSdlEvent(text);
  plat::handleSdlEvent(up);
  auto got = drain();
  // Three events give three messages: the character comes from the text event alone, and
  // translating the key-down adds no second one.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].message, uint32_t(plat::kWmKeyDown));
  EXPECT_EQ(got[0].firstParam, 38u);
  // Repeat count 1 in the low bits, scan code 0x48 from bit 16 and the extended flag in bit 24:
  // together 0x1480001.
  EXPECT_EQ(got[0].secondParam, 1 | (0x48 << 16) | (1 << 24));
  EXPECT_EQ(got[1].message, uint32_t(plat::kWmChar));  // before the key-up, as a posted message
  EXPECT_EQ(got[1].firstParam, 0xE9u);
  EXPECT_EQ(got[2].message, uint32_t(plat::kWmKeyUp));
  // A key-up also sets bits 30 and 31, giving 0xC1480001. Comparing as 64-bit values makes sure
  // that the upper half stays zero and bit 31 is not spread into it as a sign.
  EXPECT_EQ(uint64_t(got[2].secondParam), uint64_t(1 | (0x48 << 16) | (1 << 24) | (1u << 30) | (1u << 31)));
  for (const auto& [param, down] : {std::pair{got[0].secondParam, true}, std::pair{got[2].secondParam, false}}) {
    plat::SKeyEvent e = plat::unpackKeyParam(param);
    EXPECT_EQ(e.scanCode, 0x48);
    EXPECT_TRUE(e.extended);
    EXPECT_EQ(e.down, down);
    // The key code is the scan code plus 0x100 for an extended key: 0x48 becomes 0x148.
    EXPECT_EQ(plat::keyCodeOf(e), 0x148);
  }
  plat::SKeyEvent repeat = plat::unpackKeyParam(plat::packKeyParam({30, false, true, true, true}));
  EXPECT_TRUE(repeat.down && repeat.repeat && repeat.altHeld);

  // Characters beyond Latin-1 cannot be typed into the program's texts.
  strcpy(text.text.text, "\xE2\x82\xAC");
  plat::handleSdlEvent(text);
  EXPECT_TRUE(drain().empty());
}

// Alt's own press and release count as system keys too, although the release ends the state. The B
// pressed afterwards is an ordinary key again, and the modifier state is back to 0.
TEST_F(WindowQueueTest, KeysWithAltHeldAreSystemKeys) {
  plat::handleSdlEvent(keyEvent(SDL_SCANCODE_LALT, true));
  plat::handleSdlEvent(keyEvent(SDL_SCANCODE_RETURN, true));
  plat::handleSdlEvent(keyEvent(SDL_SCANCODE_RETURN, false));
  plat::handleSdlEvent(keyEvent(SDL_SCANCODE_LALT, false));
  plat::handleSdlEvent(keyEvent(SDL_SCANCODE_B, true));
  auto got = drain();
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0].message, uint32_t(plat::kWmSysKeyDown));
  EXPECT_EQ(got[1].message, uint32_t(plat::kWmSysKeyDown));
  EXPECT_TRUE(got[1].secondParam & (intptr_t(1) << 29));  // Alt held
  EXPECT_EQ(got[2].message, uint32_t(plat::kWmSysKeyUp));
  EXPECT_EQ(got[3].message, uint32_t(plat::kWmSysKeyUp));
  EXPECT_EQ(got[4].message, uint32_t(plat::kWmKeyDown));
  EXPECT_EQ(plat::modifierState(), 0);
}

TEST_F(WindowQueueTest, NumLockFollowsThePressesQueued) {
  EXPECT_FALSE(plat::isNumLockOn());
  // Only a fresh press toggles: the first turns the state on, its repeat and release leave it, and
  // the second press turns it off. Nothing is drained here, so the state changes when the event is
  // handled, not when its message is taken.
  const struct {
    bool down, repeat, on;
  } steps[] = {{true, false, true}, {true, true, true}, {false, false, true}, {true, false, false}, {false, false, false}};
  for (const auto& step : steps) {
    SDL_Event e = keyEvent(SDL_SCANCODE_NUMLOCKCLEAR, step.down);
    e.key.repeat = step.repeat;
    plat::handleSdlEvent(e);
    EXPECT_EQ(plat::isNumLockOn(), step.on) << step.down << step.repeat;
  }
  plat::setNumLockState(true);
  EXPECT_TRUE(plat::isNumLockOn());
  plat::resetInputState();
  EXPECT_FALSE(plat::isNumLockOn());
}

TEST_F(WindowQueueTest, MouseMotionFeedsTheDeviceDeltasAndTheWheelItsSteps) {
  // Reading the mouse takes the movement gathered so far. This first read throws away what earlier
  // tests may have left, so the sums below start at zero.
  plat::MouseState drop;
  plat::readMouse(&drop);
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 100;
  e.motion.y = 50;
  e.motion.xrel = 7;
  e.motion.yrel = -3;
  plat::handleSdlEvent(e);
  plat::handleSdlEvent(e);
  plat::MouseState mouse;
  plat::readMouse(&mouse);
  // The relative steps of both events add up: 7 + 7 = 14 and -3 + -3 = -6. The absolute position
  // 100,50 plays no part here; it goes into the move messages.
  EXPECT_EQ(mouse.x, 14);
  EXPECT_EQ(mouse.y, -6);

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = -2;
  plat::handleSdlEvent(wheel);
  wheel.wheel.y = 1;
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  plat::handleSdlEvent(wheel);
  SDL_Event button{};
  button.type = SDL_MOUSEBUTTONDOWN;
  button.button.button = SDL_BUTTON_X2;
  button.button.clicks = 1;
  button.button.x = 4;
  button.button.y = 5;
  plat::handleSdlEvent(button);
  auto got = drain();
  // Two moves, two wheel turns and one button: the moves are not merged, although they are
  // identical.
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0].message, uint32_t(plat::kWmMouseMove));
  EXPECT_EQ(got[0].secondParam, 100 | (50 << 16));
  EXPECT_EQ(got[2].message, uint32_t(plat::kWmMouseWheel));
  // One wheel step is 120, carried as a signed number in the upper 16 bits, so -2 gives -240. The
  // flipped direction turns the sign of the second event: +1 becomes -120.
  EXPECT_EQ(int16_t(got[2].firstParam >> 16), -240);
  EXPECT_EQ(int16_t(got[3].firstParam >> 16), -120);
  EXPECT_EQ(got[4].message, uint32_t(plat::kWmXButtonDown));
  EXPECT_EQ((got[4].firstParam >> 16) & 0xFFFF, 2u);
  EXPECT_EQ(got[4].secondParam, 4 | (5 << 16));
}

// Each hook needs its own handle to pass a call on, and the hook signature has no room for it, so
// the handles are kept here.
plat::Hook* gFirst = nullptr;
plat::Hook* gSecond = nullptr;
std::vector<std::pair<int, uintptr_t>> gHookCalls;

// Logs its number and the removal flag, then calls the next hook in the chain. Without that call
// the older hooks would not see the message.
intptr_t firstHook(int code, uintptr_t removal, plat::Message* m) {
  gHookCalls.push_back({1, removal});
  return plat::callNextHook(gFirst, code, removal, m);
}
intptr_t secondHook(int code, uintptr_t removal, plat::Message* m) {
  gHookCalls.push_back({2, removal});
  return plat::callNextHook(gSecond, code, removal, m);
}

TEST_F(WindowQueueTest, HooksSeeEveryMessageNewestFirstWithItsRemovalFlag) {
  gFirst = plat::setGetMessageHook(firstHook);
  gSecond = plat::setGetMessageHook(secondHook);
  plat::postMessage(window, plat::kWmCommand, 1, 0);
  plat::Message m;
  // The first peek leaves the message in place, the second takes it and the third finds nothing.
  // The four expected calls show that both hooks run for a message that is only looked at, and
  // that neither runs for an empty queue.
  ASSERT_TRUE(plat::peekMessage(&m, plat::kPmNoRemove));
  ASSERT_TRUE(plat::peekMessage(&m, plat::kPmRemove));
  EXPECT_FALSE(plat::peekMessage(&m, plat::kPmRemove));
  std::vector<std::pair<int, uintptr_t>> expected = {
      {2, plat::kPmNoRemove}, {1, plat::kPmNoRemove}, {2, plat::kPmRemove}, {1, plat::kPmRemove}};
  EXPECT_EQ(gHookCalls, expected);
  // The hooks have to come off here, or they would go on running for the peeks of later tests.
  plat::unhookGetMessageHook(gFirst);
  plat::unhookGetMessageHook(gSecond);
}

TEST_F(WindowQueueTest, PaintComesLastAndQuitAfterTheQueue) {
  // Asked for in the reverse of the order expected: paint, quit, command go in, and command, quit,
  // paint come out. The exit code 3 travels as the first parameter of the quit message.
  plat::invalidate(window, true);
  plat::postQuitMessage(3);
  plat::postMessage(window, plat::kWmCommand, 1, 0);
  auto got = drain();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].message, uint32_t(plat::kWmCommand));
  EXPECT_EQ(got[1].message, uint32_t(plat::kWmQuit));
  EXPECT_EQ(got[1].firstParam, 3u);
  EXPECT_EQ(got[2].message, uint32_t(plat::kWmPaint));
  EXPECT_FALSE(plat::isInvalid(window));  // taken off means handled: no endless paint
}

TEST_F(WindowQueueTest, LeavingTheProgramTellsEveryTopLevelWindow) {
  HWND other = plat::createWindow(0, "QueueTest", "tool", plat::kWsPopup | plat::kWsVisible, 0, 0, 10, 10, nullptr);
  // Counts the activation messages with the given state and empties the queue while doing so. Each
  // call therefore sees only what the focus change just before it caused.
  auto activations = [&](uintptr_t state) {
    int n = 0;
    for (const auto& m : drain())
      if (m.message == plat::kWmActivateApp && m.firstParam == state) n++;
    return n;
  };
  plat::inputFocus(window, true);
  EXPECT_EQ(activations(1), 0);  // the program starts active
  EXPECT_EQ(plat::getFocus(), window);
  plat::inputFocus(window, false);
  // Two because both top-level windows are told, the fixture's and this test's, though only one of
  // them had the focus. The same holds when the focus returns to the other window.
  EXPECT_EQ(activations(0), 2);
  EXPECT_EQ(plat::getFocus(), nullptr);
  plat::inputFocus(other, true);
  EXPECT_EQ(activations(1), 2);
  EXPECT_EQ(plat::getFocus(), other);
  plat::destroyWindow(other);
}

TEST_F(WindowQueueTest, HandlesAreCheckedAndMessagesOfDestroyedWindowsDropped) {
  // A value that no createWindow call gave out. Each call has to refuse it by looking it up, since
  // following it as a pointer would crash.
  HWND bogus = reinterpret_cast<HWND>(0x1234);
  EXPECT_FALSE(plat::isWindow(bogus));
  EXPECT_EQ(plat::sendMessage(bogus, plat::kWmClose, 0, 0), 0);
  EXPECT_FALSE(plat::postMessage(bogus, plat::kWmClose, 0, 0));
  EXPECT_FALSE(plat::setWindowText(bogus, "x"));
  int w = -1;
  // A failed size query still sets the width, from -1 to 0, and a null pointer for the height is
  // accepted.
  EXPECT_FALSE(plat::getClientSize(bogus, &w, nullptr));
  EXPECT_EQ(w, 0);

  // Created without the visible flag, and posted to before it is destroyed: the message is already
  // waiting and has to vanish with its window.
  HWND other = plat::createWindow(0, "QueueTest", "tool", plat::kWsPopup, 0, 0, 10, 10, nullptr);
  plat::postMessage(other, plat::kWmCommand, 1, 0);
  plat::destroyWindow(other);
  EXPECT_TRUE(drain().empty());
  EXPECT_EQ(plat::createWindow(0, "NoClass", "x", plat::kWsPopup, 0, 0, 1, 1, nullptr), nullptr);
  EXPECT_EQ(plat::lastError(), plat::kErrorNoWindowClass);
}

// A handle names one window only: after it is destroyed no later window ever gets its handle,
// so a message still queued for it reaches nobody.
TEST_F(WindowQueueTest, HandlesAreNeverHandedOutTwice) {
  // Starts with the fixture's window, so its handle must not come up again either.
  std::vector<HWND> seen = {window};
  for (int i = 0; i < 200; i++) {
    HWND made = plat::createWindow(0, "QueueTest", "short-lived", plat::kWsPopup, 0, 0, 10, 10, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), made), 0) << i;
    seen.push_back(made);
    // Leaves a command queued for each handle before its window goes. If a later window got one of
    // the 200 handles back, it would receive that stale command, which the drain below would
    // reveal.
    ASSERT_TRUE(plat::postMessage(made, plat::kWmCommand, uintptr_t(i), 0));
    plat::destroyWindow(made);
    EXPECT_FALSE(plat::isWindow(made));
    EXPECT_FALSE(plat::setWindowText(made, "stale"));
  }
  HWND next = plat::createWindow(0, "QueueTest", "next", plat::kWsPopup, 0, 0, 10, 10, nullptr);
  for (const plat::Message& m : drain()) EXPECT_NE(m.message, uint32_t(plat::kWmCommand));
  EXPECT_TRUE(plat::isWindow(next));
  plat::destroyWindow(next);
}

TEST_F(WindowQueueTest, CloseRequestBecomesTheCloseCommandThenClose) {
  plat::inputCloseRequest(window);
  plat::Message m;
  ASSERT_TRUE(plat::peekMessage(&m, plat::kPmRemove));
  EXPECT_EQ(m.message, uint32_t(plat::kWmSysCommand));
  EXPECT_EQ(m.firstParam, uintptr_t(plat::kScClose));
  HWND keep = window;
  // Puts a new window in the fixture before the old one is closed, so that TearDown has a live
  // window to destroy. The old handle stays in keep for the checks.
  window = plat::createWindow(0, "QueueTest", "second", plat::kWsPopup, 0, 0, 10, 10, nullptr);
  plat::dispatchMessage(m);  // the default processing closes, and closing destroys
  EXPECT_FALSE(plat::isWindow(keep));
  bool closed = false, destroyed = false;
  // Closing and destroying happen inside the one dispatch above, and both messages pass through
  // recordingProc. The destroy message must name the old window, not the replacement.
  for (const auto& d : gDispatched) {
    closed |= d.message == plat::kWmClose;
    destroyed |= d.message == plat::kWmDestroy && d.window == keep;
  }
  EXPECT_TRUE(closed);
  EXPECT_TRUE(destroyed);
}

// What differs from the points expected, one line each; runs on SDL's dummy display.
std::string fullScreenMouseFaults() {
  std::string wrong;
  // A point is packed with x in the lower 16 bits and y above them: 160,100 is 160 + 100 * 65536 =
  // 6553760.
  auto expectPoint = [&](const char* what, intptr_t param, int x, int y) {
    if (param != intptr_t(x | (y << 16)))
      wrong += std::string(what) + ": " + std::to_string(param & 0xFFFF) + "," +
               std::to_string((param >> 16) & 0xFFFF) + " for " + std::to_string(x) + "," +
               std::to_string(y) + "\n";
  };
  // The last message of a kind that the queue held.
  auto last = [](uint32_t kind) {
    // Stays -1 if no message of the kind came, which expectPoint then reports as 65535,65535. The
    // loop empties the whole queue, so each check starts with nothing left from the one before.
    intptr_t found = -1;
    plat::Message m;
    while (plat::peekMessage(&m, plat::kPmRemove))
      if (m.message == kind) found = m.secondParam;
    return found;
  };
  // Has to be set before SDL's video starts, because SDL reads the variable when it picks its
  // driver. Headless mode is then turned off so that a real SDL window exists to measure.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  plat::setHeadless(false);
  plat::registerWindowClass("FullScreenMouse", recordingProc);
  // A 320 x 200 frame fills the width of a 1024 x 768 screen: 1024 x 640, 64 lines above.
  HWND w = plat::createWindow(0, "FullScreenMouse", "main", plat::kWsPopup | plat::kWsVisible, 0, 0, 320,
                              200, nullptr);
  plat::setFullScreen(w, true);
  SDL_Window* sdl = plat::sdlWindow(w);
  int shownWidth = 0, shownHeight = 0;
  // Without an SDL window the sizes stay 0, so the comparison below reports that case as well.
  if (sdl) SDL_GetWindowSize(sdl, &shownWidth, &shownHeight);
  if (shownWidth != 1024 || shownHeight != 768) wrong += "the window does not cover the screen\n";
  // Called only to empty the queue of what creating the window and switching to full screen left
  // there.
  last(0);

  // Goes through SDL's own event queue instead of straight to handleSdlEvent, so that any scaling
  // SDL does on the way is part of the test. The window ID ties the event to the window whose
  // frame is measured.
  auto push = [&](uint32_t type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = SDL_GetWindowID(sdl);
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.windowID = SDL_GetWindowID(sdl);
      e.button.button = SDL_BUTTON_LEFT;
      e.button.clicks = 1;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
  };
  // The frame is enlarged 1024 / 320 = 3.2 times: 512 / 3.2 = 160 across, and (384 - 64) / 3.2 =
  // 100 down, once the bar above is taken off.
  push(SDL_MOUSEMOTION, 512, 384);
  expectPoint("the screen's middle", last(plat::kWmMouseMove), 160, 100);
  push(SDL_MOUSEBUTTONDOWN, 1023, 10);
  expectPoint("a click on the bar above", last(plat::kWmLButtonDown), 319, 0);
  plat::warpCursor(w, 160, 100);
  int mx = 0, my = 0;
  SDL_GetMouseState(&mx, &my);
  // The cursor lands in the middle of the enlarged pixel, not on its corner at 512,384: 160.5 *
  // 3.2 = 513.6 and 64 + 100.5 * 3.2 = 385.6, both cut to whole numbers. From there the way back
  // gives 160,100 again.
  if (mx != 513 || my != 385) wrong += "the cursor went to " + std::to_string(mx) + "," + std::to_string(my) + "\n";
  expectPoint("the warped cursor", last(plat::kWmMouseMove), 160, 100);

  // The software frame buffer's frame: SDL has scaled the point already.
  plat::openFrameBuffer(w, 320, 200, true);
  // The same screen point must give the same frame point on this path. Scaling SDL's 160,100 a
  // second time would give 50,11.
  push(SDL_MOUSEMOTION, 512, 384);
  expectPoint("the software frame's middle", last(plat::kWmMouseMove), 160, 100);
  plat::closeFrameBuffer();
  return wrong;
}

// In full screen the window covers the display while its client keeps the video mode's size.
// The OpenGL path shows the frame scaled to fit and centred: the mouse is reported where the frame
// shows it (a point on the bars beside it at the frame's nearest edge), and the cursor is put
// where the frame shows the point. Where the software frame buffer shows the frame, SDL reports
// the mouse in the frame's size itself, and it is taken as it comes. In a child process on SDL's
// dummy display (1024 x 768), so that SDL's video stays out of the other tests.
TEST(FullScreenMouseDeathTest, PointsAreTheFramesWhereverTheFrameShows) {
  // The faults go to stderr ahead of the closing line, so a failing run shows them in GoogleTest's
  // report. Both the exit code 0 and the closing line are required, so a child that ends early
  // does not pass.
  EXPECT_EXIT(
      {
        const std::string wrong = fullScreenMouseFaults();
        fputs(wrong.c_str(), stderr);
        fputs("points checked\n", stderr);
        fflush(stderr);
        _exit(wrong.empty() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "points checked");
}

}  // namespace
