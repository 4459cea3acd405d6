// The message queue, the get-message hook chain, dispatch, the default processing and the
// accelerator tables.
#include <algorithm>
#include <deque>
#include <vector>

#include "platform/window/menu.h"
#include "platform/window/windowstate.h"

namespace plat {

// The address of this record is the handle, so the same procedure can be installed twice and each
// one removed by itself.
struct Hook {
  GetMessageHook proc;
};

struct AcceleratorTable {
  std::vector<Accelerator> entries;
};

namespace {

// Holds posted messages and input only. Quit and paint are never stored here: peekMessage makes
// them up from flags once this is empty.
std::deque<Message> gQueue;
bool gQuitPosted = false;
int gQuitCode = 0;
std::vector<Hook*> gHooks;  // newest first

bool isMouseMessage(uint32_t m) { return m >= kWmMouseMove && m <= kWmXButtonDblClk; }

// Calls the newest hook alone; older ones run only if it passes the message on through
// callNextHook.
intptr_t runHooks(uintptr_t removal, Message* m) {
  if (gHooks.empty()) return 0;
  return gHooks.front()->proc(0, removal, m);
}

}  // namespace

void queueMessage(const Message& m) { gQueue.push_back(m); }

// Points into the queue, so a character written through it changes the waiting message; use it
// before that message is taken off. Only the newest message is looked at, so a key followed by
// other input no longer qualifies.
Message* lastKeyDownWithoutCharacter() {
  if (gQueue.empty()) return nullptr;
  Message& m = gQueue.back();
  if ((m.message == kWmKeyDown || m.message == kWmSysKeyDown) && m.character == 0) return &m;
  return nullptr;
}

bool postMessage(HWND window, uint32_t message, uintptr_t firstParam, intptr_t secondParam, uint32_t character) {
  if (window && !checked(window)) return false;
  queueMessage(Message{window, message, firstParam, secondParam, character});
  return true;
}

void postQuitMessage(int code) {
  gQuitPosted = true;
  gQuitCode = code;
}

// A pending quit or paint is not counted.
int queuedMessageCount() { return int(gQueue.size()); }

void clearMessageQueue() {
  gQueue.clear();
  gQuitPosted = false;
}

// Serves queued messages first, then quit, then paint, so a quit waits until everything posted
// before it is taken. Without kPmRemove the message or flag stays in place, yet the hooks still
// run on it.
bool peekMessage(Message* out, uintptr_t removal) {
  if (gQueue.empty()) sdlGatherEvents();
  // Messages for windows destroyed since they were queued are dropped.
  while (!gQueue.empty() && gQueue.front().window && !checked(gQueue.front().window)) gQueue.pop_front();

  Message m{};
  if (!gQueue.empty()) {
    m = gQueue.front();
    if (removal == kPmRemove) gQueue.pop_front();
  } else if (gQuitPosted) {
    m = Message{nullptr, kWmQuit, uintptr_t(gQuitCode), 0, 0};
    if (removal == kPmRemove) gQuitPosted = false;
  } else {
    Window* dirty = nullptr;
    // One paint is made per call, for the first invalid window in list order.
    for (Window* w : liveWindows())
      if (w->invalid && !w->destroying) {
        dirty = w;
        break;
      }
    if (!dirty) return false;
    m = Message{dirty->self, kWmPaint, 0, 0, 0};
    // Taken off means handled: a window that never validates cannot hold the queue.
    if (removal == kPmRemove) dirty->invalid = false;
  }

  // The window may run any code here, even posting more messages; m is a copy, so it stays valid.
  // While the mouse is captured no cursor message is sent.
  if (removal == kPmRemove && isMouseMessage(m.message) && m.window && !getCapture())
    sendMessage(m.window, kWmSetCursor, reinterpret_cast<uintptr_t>(m.window),
                intptr_t(kHtClient) | (intptr_t(m.message) << 16));
  // Runs before the copy to out, so the caller sees what a hook changed.
  runHooks(removal, &m);
  if (out) *out = m;
  return true;
}

// Call it after the key message has been taken off: with X waiting behind the key, the queue
// becomes character, X. The character message keeps the key's second parameter.
bool translateMessage(const Message& m) {
  if ((m.message != kWmKeyDown && m.message != kWmSysKeyDown) || m.character == 0) return false;
  if (m.window && !checked(m.window)) return false;
  // The character comes before any input that followed the key, as a posted message does.
  gQueue.push_front(Message{m.window, m.message == kWmKeyDown ? kWmChar : kWmSysChar, m.character, m.secondParam, 0});
  return true;
}

intptr_t dispatchMessage(const Message& m) {
  Window* w = checked(m.window);
  if (!w) return 0;
  return w->proc(m.window, m.message, m.firstParam, m.secondParam);
}

// Runs the window's procedure at once, past the queue and the hooks, and returns its result.
intptr_t sendMessage(HWND window, uint32_t message, uintptr_t firstParam, intptr_t secondParam) {
  Window* w = checked(window);
  if (!w) return 0;
  if (!w->proc) return defWindowProc(window, message, firstParam, secondParam);
  return w->proc(window, message, firstParam, secondParam);
}

intptr_t defWindowProc(HWND window, uint32_t message, uintptr_t firstParam, intptr_t secondParam) {
  Window* w = checked(window);
  if (!w) return 0;
  switch (message) {
    case kWmClose:
      destroyWindow(window);
      return 0;
    case kWmSysCommand:
      // The low four bits are masked off before matching, so 0xF063 counts as 0xF060.
      switch (firstParam & 0xFFF0) {
        case kScClose:
          // Goes through the window's own procedure, which can refuse by not passing kWmClose on;
          // passed on, it comes back here and destroys the window.
          sendMessage(window, kWmClose, 0, 0);
          return 0;
        case kScMinimize:
          showWindow(window, Show::Minimize);
          return 0;
        case kScMaximize:
          showWindow(window, Show::Maximize);
          return 0;
        case kScRestore:
          showWindow(window, Show::Restore);
          return 0;
        default:
          return 0;
      }
    case kWmSysKeyDown:
      // Alt+F4 closes the window (115 is F4; bit 29 says Alt is held).
      if (firstParam == 115 && (secondParam & (intptr_t(1) << 29))) postMessage(window, kWmSysCommand, kScClose, 0);
      return 0;
    case kWmPaint:
      // Ends the paint request; while the window stays invalid, peekMessage can make another.
      w->invalid = false;
      return 0;
    case kWmSetCursor:
      if ((secondParam & 0xFFFF) == kHtClient) {
        setCursor(Cursor::Arrow);
        return 1;
      }
      return 0;
    case kWmNcActivate:
      return 1;
    case kWmWindowPosChanged: {
      const auto* pos = reinterpret_cast<const WindowPos*>(secondParam);
      if (!pos) return 0;
      int cw = 0, ch = 0;
      getClientSize(window, &cw, &ch);
      // Width in the low word, height in the high: 640 by 480 gives 0x01E00280.
      if (!(pos->flags & kSwpNoSize)) sendMessage(window, kWmSize, 0, intptr_t(uint16_t(cw)) | (intptr_t(uint16_t(ch)) << 16));
      // Checked again because the size handler may have destroyed the window.
      if (!(pos->flags & kSwpNoMove) && checked(window)) sendMessage(window, kWmMove, 0, 0);
      return 0;
    }
    default:
      return 0;
  }
}

Hook* setGetMessageHook(GetMessageHook hook) {
  if (!hook) return nullptr;
  auto* h = new Hook{hook};
  gHooks.insert(gHooks.begin(), h);
  return h;
}

// The handle is looked up before it is used, so one already removed is refused without being read.
bool unhookGetMessageHook(Hook* hook) {
  auto at = std::find(gHooks.begin(), gHooks.end(), hook);
  if (at == gHooks.end()) return false;
  gHooks.erase(at);
  delete hook;
  return true;
}

// With hooks C, B, A from newest to oldest, passing on from C runs B, and passing on from A
// returns 0. A hook that has been removed also gets 0.
intptr_t callNextHook(Hook* hook, int code, uintptr_t removal, Message* message) {
  auto at = std::find(gHooks.begin(), gHooks.end(), hook);
  if (at == gHooks.end() || ++at == gHooks.end()) return 0;
  return (*at)->proc(code, removal, message);
}

// ---------------------------------------------------------------------------------------------
// Accelerators

AcceleratorTable* createAcceleratorTable(const Accelerator* entries, int count) {
  auto* table = new AcceleratorTable;
  if (entries && count > 0) table->entries.assign(entries, entries + count);
  return table;
}

void destroyAcceleratorTable(AcceleratorTable* table) { delete table; }

// The full count comes back even when fewer fit: five entries with capacity 3 copy three and
// return 5. A null out just asks for the size.
int copyAcceleratorTable(AcceleratorTable* table, Accelerator* out, int capacity) {
  if (!table) return 0;
  int n = int(table->entries.size());
  if (out)
    for (int i = 0; i < n && i < capacity; i++) out[i] = table->entries[size_t(i)];
  return n;
}

bool translateAccelerator(HWND window, AcceleratorTable* table, const Message& m) {
  if (!table || !checked(window)) return false;
  if (m.message != kWmKeyDown && m.message != kWmSysKeyDown) return false;
  uint8_t held = modifierState();
  for (const Accelerator& a : table->entries) {
    // The modifiers must match exactly: an entry for Control+S does not fire while Shift is held
    // too. The first match in table order wins.
    if (a.virtualKey != m.firstParam || (a.flags & (kAccelShift | kAccelControl | kAccelAlt)) != held) continue;
    // The 1 in the high word marks the command as coming from an accelerator: command 42 is sent
    // as 0x1002A.
    sendMessage(window, kWmCommand, (uintptr_t(1) << 16) | a.command, 0);
    return true;
  }
  return false;
}

}  // namespace plat
