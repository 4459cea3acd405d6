/*
 * Feeds scripted keys, characters, mouse and time to the editor tools through a table of plain
 * functions, and has their windows drawn into a 640 x 480 frame in memory. Those functions carry
 * no context, so they reach the running test through KitTest::current. The input queries call
 * sync, which loads the script entry of the current frame; its index is gFrameCounter less the
 * value script recorded. A test therefore calls script or pressNow first and then the code under
 * test, whose presented frames move the script on.
 */
#include "kitfixture.h"

#include "engine/render/texture.h"
#include "tools/lib/fontwriter.h"
#include "tools/lib/texwriter.h"
#include "platform/window/msgbox.h"

namespace kittest {

KitTest* KitTest::current = nullptr;

namespace {

KitTest* k() { return KitTest::current; }

// A press is handed out once: it is erased as it is reported, so a second query in the same frame
// gets 0. A key nobody asked for stays pending in later frames until it is read or resetInput
// drops it.
int wasKeyPressed(int code) {
  k()->sync();
  auto it = k()->pendingKeys.find(code);
  if (it == k()->pendingKeys.end()) return 0;
  k()->pendingKeys.erase(it);
  return 1;
}
// Shift and Ctrl come straight from the frame's entry and are not used up, so they hold for the
// whole frame and count as released past the script's end.
bool shiftDown() {
  k()->sync();
  int f = k()->frameIndex();
  return f < int(k()->frames.size()) && k()->frames[size_t(f)].shift;
}
bool ctrlDown() {
  k()->sync();
  int f = k()->frameIndex();
  return f < int(k()->frames.size()) && k()->frames[size_t(f)].ctrl;
}
bool hasTypedChar() {
  k()->sync();
  return !k()->pendingChars.empty();
}
// The cast keeps characters above 127 from coming out negative.
int getChar() {
  int c = uint8_t(k()->pendingChars[0]);
  k()->pendingChars.erase(0, 1);
  return c;
}
void flushChars() { k()->pendingChars.clear(); }
// The sync has to come first: it loads this frame's entry so that the entry is dropped too.
// Otherwise the next query would load it and bring the input back.
void resetInput() {
  k()->sync();
  k()->pendingChars.clear();
  k()->pendingKeys.clear();
  k()->buttons = 0;
  k()->wheel = 0;
}
uint32_t readTimer() { return k()->ticks; }
void setMouse(int x, int y) { k()->mouseX = x, k()->mouseY = y; }
void refreshCursor() { k()->cursorRefreshes++; }
bool scriptLeft() { return k()->frameIndex() < int(k()->frames.size()); }

}  // namespace

// The top byte is masked off, so two frames that differ in alpha alone hash alike.
uint64_t KitTest::hashPixels(const std::vector<uint32_t>& pixels) {
  uint64_t h = 1469598103934665603ull;
  for (uint32_t p : pixels) {
    p &= 0xFFFFFF;
    for (int i = 0; i < 3; i++) {
      h ^= (p >> (8 * i)) & 255;
      h *= 1099511628211ull;
    }
  }
  return h;
}

int KitTest::frameIndex() const { return gFrameCounter - baseFrame; }

// Does its work once per frame index, so several queries in one frame don't add the characters or
// wheel steps twice. If a frame passes without a query, its entry is skipped.
void KitTest::sync() {
  int f = frameIndex();
  if (f == syncedFrame) return;
  syncedFrame = f;
  // Stands before the range check, so that a frame past the script's end can be captured as well.
  if (f == captureAtFrame) captured = frame->pixels;
  if (f < 0 || f >= int(frames.size())) return;
  const SFrameInput& in = frames[size_t(f)];
  pendingChars += in.chars;
  for (int key : in.keys) pendingKeys[key] = f;
  // mouseX decides for both coordinates, so an entry that moves the mouse must give mouseY too.
  if (in.mouseX >= 0) mouseX = in.mouseX, mouseY = in.mouseY;
  if (in.buttons >= 0) buttons = uint8_t(in.buttons);
  wheel += in.wheel;
}

// Entry 0 belongs to the frame counter's present value. Setting syncedFrame to -1 makes the next
// sync load it even if index 0 was loaded before. Unread keys and characters of the previous
// script stay pending.
void KitTest::script(std::vector<SFrameInput> f) {
  frames = std::move(f);
  baseFrame = gFrameCounter;
  syncedFrame = -1;
}

void KitTest::SetUp() {
  current = this;
  plat::setHeadless(true);
  initTextureCache(16);
  savedDisplay = gDisplay;
  gDisplay.width = 640;
  gDisplay.height = 480;
  gDisplay.windowMode = 0;
  // The drawing state of a fresh program: earlier tests draw without presenting, so the 2D depth
  // (and with it where a point on the viewport's edge lands after clipping) would carry over.
  CMini3D::resetAllState();
  frame = std::make_unique<testutil::SoftFrame>(640, 480, 0xFF101010);
  CMini3D::setViewport(0, 0, 639, 479);
  // Glyphs of 6 x 10 pixels ('j' 12 tall, space 4 wide), each a hollow box so frames show text.
  tools::SFontDescription d;
  d.lineHeight = 12;
  d.pageWidth = 1024;
  d.pageHeight = 16;
  d.coverage.assign(size_t(d.pageWidth * d.pageHeight), 0);
  for (int c = 32; c <= 126; c++) {
    // Each glyph has a cell 6 pixels wide: 'A' (65) starts at 33 * 6 = 198, and '~' (126) ends
    // before 570, inside the page's 1024.
    int x = (c - 32) * 6, w = c == ' ' ? 4 : 6, h = c == 'j' ? 12 : 10;
    d.glyphs.push_back({x, 0, w, h, 0});
    for (int yy = 0; yy < h; yy++)
      for (int xx = 0; xx < w; xx++)
        if (yy == 0 || yy == h - 1 || xx == 0 || xx == w - 1) d.coverage[size_t(yy * d.pageWidth + x + xx)] = 255;
  }
  work = std::make_unique<testutil::WorkFolder>();
  ASSERT_TRUE(tools::writeFont(work->path(), "kit", d));
  ASSERT_EQ(font.load("kit.fnt"), 1);
  // The white texture that untextured drawing binds.
  tools::STexImage white;
  white.format = 3;
  white.width = white.height = 1;
  white.colours = {0xFFFFFFFF};
  ASSERT_TRUE(tools::writeTexFile(work->path() + "/art/WHITE.tex", white));
  gEdFont = &font;
  CEditorTools::refreshMetrics();  // from this font, not one an earlier test left
  CEditorTools::resetColours();
  SEdToolsShell shell;
  shell.readTimer = readTimer;
  shell.wasKeyPressed = wasKeyPressed;
  shell.isShiftDown = shiftDown;
  shell.isCtrlDown = ctrlDown;
  shell.hasTypedChar = hasTypedChar;
  shell.getChar = getChar;
  shell.flushTypedChars = flushChars;
  shell.resetInput = resetInput;
  shell.setMousePosition = setMouse;
  // The shell gets the addresses of this fixture's members, so TearDown has to withdraw it before
  // the fixture is destroyed.
  shell.mouseX = &mouseX;
  shell.mouseY = &mouseY;
  shell.mouseButtons = &buttons;
  shell.mouseWheel = &wheel;
  shell.keyMask = &keyMask;
  shell.quitRequested = &quit;
  shell.displayToggle = &displayToggle;
  shell.refreshCursor = refreshCursor;
  shell.scriptedInputLeft = scriptLeft;
  setEdToolsShell(shell);
  script({});
}

// Windows are popped while the font and the shell are still in place, and gEdFont is cleared
// before the font it points to is released.
void KitTest::TearDown() {
  while (CEditorTools::windowDepth() > 0) CEditorTools::popWindow();
  CEditorTools::capturedControl = nullptr;
  setEdToolsShell(SEdToolsShell{});
  gEdFont = nullptr;
  font.release();
  frame.reset();
  gDisplay = savedDisplay;
  freeTextureCache();
  work.reset();
  current = nullptr;
}

}  // namespace kittest
