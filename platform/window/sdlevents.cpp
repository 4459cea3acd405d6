/*
 * Translates SDL events into the window layer's input calls. sdlGatherEvents drains SDL's queue
 * inside one input batch and handleSdlEvent sorts each event by type. Key events go through the
 * kKeys table, which the scan code and key name lookups share. Mouse points are converted to
 * client coordinates first, and window events find their record through the handle that sdlCreate
 * stored in the SDL window. Moves and state changes made by the system are written back to that
 * record.
 */
#include "platform/window/sdlevents.h"

#include <SDL.h>

#include <cstring>

#include "platform/net/drop.h"
#include "platform/pads/pads.h"
#include "platform/window/keyevent.h"
#include "platform/window/windowstate.h"

namespace plat {

namespace {

// SDL scancode, PC scan code (set 1), extended flag, virtual-key code (US layout).
struct SKeyMap {
  SDL_Scancode sdl;
  // Not unique by itself: 0x1C is both Return and the keypad's Enter, told apart by the extended
  // flag.
  uint8_t scanCode;
  bool extended;
  // Left and right modifiers share one code, such as 16 for both Shift keys, so this cannot tell
  // the sides apart.
  uint8_t virtualKey;
};

// Order matters where two rows share a scan code and flag, because findPc takes the first.
// BACKSLASH and NONUSHASH both send 0x2B, and 0x2B maps back to BACKSLASH as long as that row
// stays ahead.
const SKeyMap kKeys[] = {
    {SDL_SCANCODE_ESCAPE, 0x01, false, 27},
    {SDL_SCANCODE_1, 0x02, false, '1'},
    {SDL_SCANCODE_2, 0x03, false, '2'},
    {SDL_SCANCODE_3, 0x04, false, '3'},
    {SDL_SCANCODE_4, 0x05, false, '4'},
    {SDL_SCANCODE_5, 0x06, false, '5'},
    {SDL_SCANCODE_6, 0x07, false, '6'},
    {SDL_SCANCODE_7, 0x08, false, '7'},
    {SDL_SCANCODE_8, 0x09, false, '8'},
    {SDL_SCANCODE_9, 0x0A, false, '9'},
    {SDL_SCANCODE_0, 0x0B, false, '0'},
    {SDL_SCANCODE_MINUS, 0x0C, false, 0xBD},
    {SDL_SCANCODE_EQUALS, 0x0D, false, 0xBB},
    {SDL_SCANCODE_BACKSPACE, 0x0E, false, 8},
    {SDL_SCANCODE_TAB, 0x0F, false, 9},
    {SDL_SCANCODE_Q, 0x10, false, 'Q'},
    {SDL_SCANCODE_W, 0x11, false, 'W'},
    {SDL_SCANCODE_E, 0x12, false, 'E'},
    {SDL_SCANCODE_R, 0x13, false, 'R'},
    {SDL_SCANCODE_T, 0x14, false, 'T'},
    {SDL_SCANCODE_Y, 0x15, false, 'Y'},
    {SDL_SCANCODE_U, 0x16, false, 'U'},
    {SDL_SCANCODE_I, 0x17, false, 'I'},
    {SDL_SCANCODE_O, 0x18, false, 'O'},
    {SDL_SCANCODE_P, 0x19, false, 'P'},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A, false, 0xDB},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B, false, 0xDD},
    {SDL_SCANCODE_RETURN, 0x1C, false, 13},
    {SDL_SCANCODE_LCTRL, 0x1D, false, 17},
    {SDL_SCANCODE_A, 0x1E, false, 'A'},
    {SDL_SCANCODE_S, 0x1F, false, 'S'},
    {SDL_SCANCODE_D, 0x20, false, 'D'},
    {SDL_SCANCODE_F, 0x21, false, 'F'},
    {SDL_SCANCODE_G, 0x22, false, 'G'},
    {SDL_SCANCODE_H, 0x23, false, 'H'},
    {SDL_SCANCODE_J, 0x24, false, 'J'},
    {SDL_SCANCODE_K, 0x25, false, 'K'},
    {SDL_SCANCODE_L, 0x26, false, 'L'},
    {SDL_SCANCODE_SEMICOLON, 0x27, false, 0xBA},
    {SDL_SCANCODE_APOSTROPHE, 0x28, false, 0xDE},
    {SDL_SCANCODE_GRAVE, 0x29, false, 0xC0},
    {SDL_SCANCODE_LSHIFT, 0x2A, false, 16},
    {SDL_SCANCODE_BACKSLASH, 0x2B, false, 0xDC},
    {SDL_SCANCODE_NONUSHASH, 0x2B, false, 0xDC},
    {SDL_SCANCODE_Z, 0x2C, false, 'Z'},
    {SDL_SCANCODE_X, 0x2D, false, 'X'},
    {SDL_SCANCODE_C, 0x2E, false, 'C'},
    {SDL_SCANCODE_V, 0x2F, false, 'V'},
    {SDL_SCANCODE_B, 0x30, false, 'B'},
    {SDL_SCANCODE_N, 0x31, false, 'N'},
    {SDL_SCANCODE_M, 0x32, false, 'M'},
    {SDL_SCANCODE_COMMA, 0x33, false, 0xBC},
    {SDL_SCANCODE_PERIOD, 0x34, false, 0xBE},
    {SDL_SCANCODE_SLASH, 0x35, false, 0xBF},
    {SDL_SCANCODE_RSHIFT, 0x36, false, 16},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37, false, 0x6A},
    {SDL_SCANCODE_LALT, 0x38, false, 18},
    {SDL_SCANCODE_SPACE, 0x39, false, 32},
    {SDL_SCANCODE_CAPSLOCK, 0x3A, false, 20},
    {SDL_SCANCODE_F1, 0x3B, false, 0x70},
    {SDL_SCANCODE_F2, 0x3C, false, 0x71},
    {SDL_SCANCODE_F3, 0x3D, false, 0x72},
    {SDL_SCANCODE_F4, 0x3E, false, 0x73},
    {SDL_SCANCODE_F5, 0x3F, false, 0x74},
    {SDL_SCANCODE_F6, 0x40, false, 0x75},
    {SDL_SCANCODE_F7, 0x41, false, 0x76},
    {SDL_SCANCODE_F8, 0x42, false, 0x77},
    {SDL_SCANCODE_F9, 0x43, false, 0x78},
    {SDL_SCANCODE_F10, 0x44, false, 0x79},
    {SDL_SCANCODE_PAUSE, 0x45, false, 0x13},
    {SDL_SCANCODE_SCROLLLOCK, 0x46, false, 0x91},
    {SDL_SCANCODE_KP_7, 0x47, false, 0x67},
    {SDL_SCANCODE_KP_8, 0x48, false, 0x68},
    {SDL_SCANCODE_KP_9, 0x49, false, 0x69},
    {SDL_SCANCODE_KP_MINUS, 0x4A, false, 0x6D},
    {SDL_SCANCODE_KP_4, 0x4B, false, 0x64},
    {SDL_SCANCODE_KP_5, 0x4C, false, 0x65},
    {SDL_SCANCODE_KP_6, 0x4D, false, 0x66},
    {SDL_SCANCODE_KP_PLUS, 0x4E, false, 0x6B},
    {SDL_SCANCODE_KP_1, 0x4F, false, 0x61},
    {SDL_SCANCODE_KP_2, 0x50, false, 0x62},
    {SDL_SCANCODE_KP_3, 0x51, false, 0x63},
    {SDL_SCANCODE_KP_0, 0x52, false, 0x60},
    {SDL_SCANCODE_KP_PERIOD, 0x53, false, 0x6E},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56, false, 0xE2},
    {SDL_SCANCODE_F11, 0x57, false, 0x7A},
    {SDL_SCANCODE_F12, 0x58, false, 0x7B},
    {SDL_SCANCODE_KP_EQUALS, 0x59, false, 0x92},
    {SDL_SCANCODE_INTERNATIONAL1, 0x73, false, 0xC1},
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D, false, 0xDC},
    {SDL_SCANCODE_KP_ENTER, 0x1C, true, 13},
    {SDL_SCANCODE_RCTRL, 0x1D, true, 17},
    {SDL_SCANCODE_KP_DIVIDE, 0x35, true, 0x6F},
    {SDL_SCANCODE_PRINTSCREEN, 0x37, true, 0x2C},
    {SDL_SCANCODE_RALT, 0x38, true, 18},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45, true, 0x90},
    {SDL_SCANCODE_HOME, 0x47, true, 36},
    {SDL_SCANCODE_UP, 0x48, true, 38},
    {SDL_SCANCODE_PAGEUP, 0x49, true, 33},
    {SDL_SCANCODE_LEFT, 0x4B, true, 37},
    {SDL_SCANCODE_RIGHT, 0x4D, true, 39},
    {SDL_SCANCODE_END, 0x4F, true, 35},
    {SDL_SCANCODE_DOWN, 0x50, true, 40},
    {SDL_SCANCODE_PAGEDOWN, 0x51, true, 34},
    {SDL_SCANCODE_INSERT, 0x52, true, 45},
    {SDL_SCANCODE_DELETE, 0x53, true, 46},
    {SDL_SCANCODE_LGUI, 0x5B, true, 0x5B},
    {SDL_SCANCODE_RGUI, 0x5C, true, 0x5C},
    {SDL_SCANCODE_APPLICATION, 0x5D, true, 0x5D},
};

// Null for a key without a row; callers then drop the key or report failure.
const SKeyMap* findSdl(int sdlScancode) {
  for (const SKeyMap& k : kKeys)
    if (k.sdl == sdlScancode) return &k;
  return nullptr;
}

// Both parts must match: 0x47 without the flag is keypad 7, with it Home.
const SKeyMap* findPc(int scanCode, bool extended) {
  for (const SKeyMap& k : kKeys)
    if (k.scanCode == scanCode && k.extended == extended) return &k;
  return nullptr;
}

// The SDL window carries a handle and not a Window pointer, so checked() can turn a handle whose
// window is gone into null. An id SDL does not know gives null as well.
Window* windowOfEvent(uint32_t windowId) {
  SDL_Window* sdl = SDL_GetWindowFromID(windowId);
  return sdl ? checked(static_cast<HWND>(SDL_GetWindowData(sdl, "plat"))) : nullptr;
}

// The next code point of UTF-8 text; advances the pointer. Broken sequences give 0xFFFD.
uint32_t nextCodePoint(const char*& p) {
  // Goes through uint8_t because char may be signed, and a byte such as 0xC3 would then widen to a
  // negative number.
  auto byte = [](const char* at) { return uint8_t(*at); };
  uint32_t c = byte(p++);
  // The lead byte's top bits tell how many bytes follow: 0xC3 >> 5 is 6, so one more. A stray
  // continuation byte such as 0x80 fits no pattern and gives -1.
  int more = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  // The pointer has already moved past the bad byte, so a caller's loop still advances.
  if (more < 0) return 0xFFFD;
  // Strips the length marker and keeps the lead byte's payload bits.
  c &= more == 0 ? 0x7F : more == 1 ? 0x1F : more == 2 ? 0x0F : 0x07;
  for (int i = 0; i < more; i++) {
    // The unexpected byte is not consumed: it starts the next code point. This also keeps a
    // sequence cut short from running past the terminating zero.
    if ((byte(p) & 0xC0) != 0x80) return 0xFFFD;
    // Six bits per byte: 0xC3 0xA9 starts as 3, then (3 << 6) | 0x29 gives 0xE9, or 233.
    c = (c << 6) | (byte(p++) & 0x3F);
  }
  return c;
}

// Position and size changes the system made (the player dragging a frame, the window manager
// placing the window). Our own changes arrive here too and match the record.
void systemGeometry(Window* w, bool sized, int a, int b) {
  if (w->fullScreen) return;  // the record keeps the mode's size
  int l, t, r, bottom;
  // SDL reports the client area while the record holds the outer rectangle, so the frame is added
  // back. With a thick frame and a normal caption (4 at the sides and bottom, 23 on top), a
  // 640x480 client becomes 648x507.
  clientInsets(w, &l, &t, &r, &bottom);
  int x = w->x, y = w->y, width = w->width, height = w->height;
  if (sized) {
    width = a + l + r;
    height = b + t + bottom;
  } else {
    x = a - l;
    y = b - t;
  }
  // An echo of our own change ends here, before any message is sent.
  if (x == w->x && y == w->y && width == w->width && height == w->height) return;
  // The record is updated before the messages go out, so handlers that ask for the geometry get
  // the new one.
  w->x = x;
  w->y = y;
  w->width = width;
  w->height = height;
  // One move or size from outside is one completed size-move, so it is applied once.
  HWND handle = w->self;
  // A handler may destroy the window, which frees w. From here on only the copied handle and the
  // local numbers are used, and the handle is checked again before each further message.
  sendMessage(handle, kWmEnterSizeMove, 0, 0);
  if (!checked(handle)) return;
  // The flag marks the half that did not change: a resize says "no move", a move says "no size".
  WindowPos pos{handle, x, y, width, height, sized ? kSwpNoMove : kSwpNoSize};
  sendMessage(handle, kWmWindowPosChanged, 0, reinterpret_cast<intptr_t>(&pos));
  if (checked(handle)) sendMessage(handle, kWmExitSizeMove, 0, 0);
}

// A point of a mouse event, on the SDL window the event names (the main window's when it names
// none), as a point of that window's client.
void toClientPoint(uint32_t windowId, int* x, int* y) {
  // With no main window either, sdlToClient gets null and leaves the point as it is.
  Window* w = windowOfEvent(windowId);
  sdlToClient(w ? w : checked(mainWindow()), x, y);
}

// For events taken without a position of their own: reads SDL's current mouse state, which is
// relative to the window with mouse focus. Without such a window, id 0 leads toClientPoint to the
// main window.
void mousePosition(int* x, int* y) {
  SDL_Window* focus = SDL_GetMouseFocus();
  SDL_GetMouseState(x, y);
  toClientPoint(focus ? SDL_GetWindowID(focus) : 0, x, y);
}

}  // namespace

// The outputs are left untouched when the result is false.
bool pcScanCodeOfSdl(int sdlScancode, int* scanCode, bool* extended) {
  const SKeyMap* k = findSdl(sdlScancode);
  if (!k) return false;
  *scanCode = k->scanCode;
  *extended = k->extended;
  return true;
}

// Where two SDL keys share a PC code this gives the first in the table, so it does not exactly
// undo pcScanCodeOfSdl.
int sdlScancodeOfPc(int scanCode, bool extended) {
  const SKeyMap* k = findPc(scanCode, extended);
  return k ? int(k->sdl) : 0;
}

// Gives 0 for a pair that is not in the table.
int virtualKeyOfScanCode(int scanCode, bool extended) {
  const SKeyMap* k = findPc(scanCode, extended);
  return k ? k->virtualKey : 0;
}

// Goes from the packed parameter to the PC scan code, the SDL scancode, the layout's key and last
// its name. Once the buffer is known to have room, it is emptied first, so each later failure
// leaves an empty string.
int keyNameOfParam(intptr_t keyParam, char* out, int size) {
  if (!out || size < 1) return 0;
  out[0] = 0;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return 0;
  SKeyEvent key = unpackKeyParam(keyParam);
  int sc = sdlScancodeOfPc(key.scanCode, key.extended);
  if (!sc) return 0;
  const char* name = SDL_GetKeyName(SDL_GetKeyFromScancode(SDL_Scancode(sc)));
  // A key that the layout gives no name falls back to SDL's name for its physical position.
  if (!name || !*name) name = SDL_GetScancodeName(SDL_Scancode(sc));
  if (!name || !*name) return 0;
  // One byte is kept for the terminator: a 10-byte name in a buffer of 5 is cut to 4 bytes, and 4
  // is returned.
  int n = int(strnlen(name, size_t(size - 1)));
  memcpy(out, name, size_t(n));
  out[n] = 0;
  return n;
}

void handleSdlEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const SKeyMap* k = findSdl(e.key.keysym.scancode);
      // Keys without a row are ignored. Auto-repeat arrives as further key-down events, told apart
      // by the last argument.
      if (k) inputKey(k->scanCode, k->extended, k->virtualKey, e.type == SDL_KEYDOWN, e.key.repeat != 0);
      break;
    }
    // One event can carry several characters, and each is passed on by itself. Broken UTF-8 comes
    // out as 0xFFFD, above 255, and is dropped with the rest.
    case SDL_TEXTINPUT:
      // The program's texts are 8-bit: characters beyond Latin-1 cannot be typed into them.
      for (const char* p = e.text.text; *p;)
        if (uint32_t c = nextCodePoint(p); c <= 255) inputText(c);
      break;
    case SDL_MOUSEMOTION:
      // SDL also makes mouse motion out of touches; it carries this id and is left out of both the
      // motion and the position.
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      // The relative motion is passed on as SDL gives it, without the scaling that the position
      // gets below.
      addMouseMotion(e.motion.xrel, e.motion.yrel);
      {
        int x = e.motion.x, y = e.motion.y;
        toClientPoint(e.motion.windowID, &x, &y);
        inputMouseMove(x, y);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Stays -1 for a button beyond these five, and the event is then ignored.
      int button = -1;
      switch (e.button.button) {
        case SDL_BUTTON_LEFT: button = 0; break;
        case SDL_BUTTON_RIGHT: button = 1; break;
        case SDL_BUTTON_MIDDLE: button = 2; break;
        case SDL_BUTTON_X1: button = 3; break;
        case SDL_BUTTON_X2: button = 4; break;
        default: break;
      }
      int x = e.button.x, y = e.button.y;
      toClientPoint(e.button.windowID, &x, &y);
      if (button >= 0) inputMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN, x, y, e.button.clicks);
      break;
    }
    case SDL_MOUSEWHEEL: {
      // A flipped wheel reports the opposite sign, which is undone here: y = -2 when flipped
      // becomes 2 steps, passed on as 240.
      int steps = e.wheel.y * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1);
      int x = 0, y = 0;
      mousePosition(&x, &y);
      inputMouseWheel(steps * 120, x, y);
      break;
    }
    case SDL_WINDOWEVENT: {
      // Null for an SDL window that has no live record, for example when its event was still
      // queued as the window was destroyed.
      Window* w = windowOfEvent(e.window.windowID);
      if (!w) break;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: inputFocus(w->self, true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: inputFocus(w->self, false); break;
        case SDL_WINDOWEVENT_CLOSE: inputCloseRequest(w->self); break;
        case SDL_WINDOWEVENT_EXPOSED: invalidate(w->self, false); break;
        case SDL_WINDOWEVENT_MOVED: systemGeometry(w, false, e.window.data1, e.window.data2); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: systemGeometry(w, true, e.window.data1, e.window.data2); break;
        // The system has already changed the window, so only the record follows. The two bits
        // exclude each other, hence one is set as the other is cleared.
        case SDL_WINDOWEVENT_MINIMIZED: w->style = (w->style | kWsMinimize) & ~kWsMaximize; break;
        case SDL_WINDOWEVENT_MAXIMIZED: w->style = (w->style | kWsMaximize) & ~kWsMinimize; break;
        case SDL_WINDOWEVENT_RESTORED: w->style &= ~(kWsMinimize | kWsMaximize); break;
        default: break;
      }
      break;
    }
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
      // SDL hands the item's text over; it is freed here once the drop target has seen it.
      if (e.drop.file) {
        // SDL uses the same field for a file's path and for dropped text; the event type decides
        // the kind.
        inputDrop(handleOf(windowOfEvent(e.drop.windowID)), e.type == SDL_DROPFILE ? DropData::Kind::File : DropData::Kind::Text,
                  e.drop.file);
        SDL_free(e.drop.file);
      }
      break;
    case SDL_QUIT:
      // The system asks the program to end (a termination signal): as if its close box was used.
      inputCloseRequest(nullptr);
      break;
    default:
      break;
  }
}

void sdlGatherEvents() {
  // Without SDL's video there are no window events to gather, so no batch is opened.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  // Each batch opened here must be closed below, so no return may be added between the two.
  beginInputBatch();
  SDL_Event e;
  while (SDL_PollEvent(&e)) handleSdlEvent(e);
  endInputBatch();
}

}  // namespace plat
