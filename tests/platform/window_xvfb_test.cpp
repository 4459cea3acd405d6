// The program in a real window on a virtual X display: its frame is taken from outside, from
// the screen, as a person would see it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "testutil.h"

namespace {

using namespace std::chrono_literals;

std::string findProgram(const char* name) {
  const char* path = getenv("PATH");
  std::string all = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find(':', start);
    if (end == std::string::npos) end = all.size();
    std::string candidate = all.substr(start, end - start) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

// Starts a program with extra environment, its output going to a file.
pid_t spawn(const std::vector<std::string>& args, const std::string& folder, const std::vector<std::string>& env,
            const std::string& output) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
  int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) {
    dup2(fd, 1);
    dup2(fd, 2);
    close(fd);
  }
  for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

// A process this test started. Once it has been waited for, it is never signalled again.
class CChild {
 public:
  explicit CChild(pid_t pid) : pid_(pid) {}
  ~CChild() { stop(); }
  CChild(const CChild&) = delete;
  CChild& operator=(const CChild&) = delete;

  // Waits up to `limit`; true once the process has ended.
  bool wait(std::chrono::milliseconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (!done_ && pid_ > 0) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        done_ = true;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        break;
      }
      if (std::chrono::steady_clock::now() >= until) break;
      std::this_thread::sleep_for(20ms);
    }
    return done_;
  }
  void signal(int number) {
    if (!done_ && pid_ > 0) kill(pid_, number);
  }
  void stop() {
    signal(SIGTERM);
    if (!wait(5000ms)) {
      signal(SIGKILL);
      wait(5000ms);
    }
  }
  int exitCode() const { return code_; }

 private:
  pid_t pid_;
  bool done_ = false;
  int code_ = -1;
};

// A private X server on a display number no one else uses.
struct SVirtualDisplay {
  std::unique_ptr<CChild> server;
  int number = -1;

  bool start(const std::string& xvfb, const std::string& log) {
    for (int attempt = 0; attempt < 20; attempt++) {
      int n = 150 + (getpid() + attempt * 7) % 700;
      if (access(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), F_OK) == 0) continue;
      server = std::make_unique<CChild>(
          spawn({xvfb, ":" + std::to_string(n), "-screen", "0", "640x480x24", "-nolisten", "tcp"}, "", {}, log));
      std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
      for (int i = 0; i < 250; i++) {
        if (access(socket.c_str(), F_OK) == 0) {
          number = n;
          return true;
        }
        if (server->wait(20ms)) break;  // it gave up: the number was taken
      }
      server.reset();
    }
    return false;
  }
};

// The pixel at (x, y) of an X window dump, as 0xRRGGBB.
bool xwdPixel(const std::string& path, int x, int y, uint32_t* rgb) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), {});
  auto field = [&](int i) {
    size_t at = size_t(i) * 4;
    return uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 | d[at + 3];
  };
  if (d.size() < 100) return false;
  uint32_t headerSize = field(0), width = field(4), height = field(5), byteOrder = field(7);
  uint32_t bitsPerPixel = field(11), bytesPerLine = field(12), ncolors = field(19);
  uint32_t masks[3] = {field(14), field(15), field(16)};
  // Servers differ in how they store a depth of 24: 4 bytes a pixel or 3.
  if ((bitsPerPixel != 32 && bitsPerPixel != 24) || uint32_t(x) >= width || uint32_t(y) >= height) return false;
  size_t bytes = bitsPerPixel / 8;
  size_t at = headerSize + size_t(ncolors) * 12 + size_t(y) * bytesPerLine + size_t(x) * bytes;
  if (at + bytes > d.size()) return false;
  uint32_t v = 0;
  for (size_t i = 0; i < bytes; i++) {
    size_t shift = byteOrder == 0 ? i * 8 : (bytes - 1 - i) * 8;
    v |= uint32_t(d[at + i]) << shift;
  }
  uint32_t out = 0;
  for (uint32_t mask : masks) {
    uint32_t channel = mask ? (v & mask) >> __builtin_ctz(mask) : 0;
    out = out << 8 | (channel & 0xFF);
  }
  *rgb = out;
  return true;
}

// A small X client of our own, standing in for the window manager and the player: it finds the
// program's window, moves the keyboard focus, asks the window to close, as a click on its close
// box does (a WM_DELETE_WINDOW message), and presses keys through the XTEST extension.
// libX11 and libXtst are loaded at run time; the test binary does not link them.
class CX11Client {
 public:
  explicit CX11Client(const std::string& displayName) {
    lib_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!lib_) return;
    load(openDisplay_, "XOpenDisplay");
    load(closeDisplay_, "XCloseDisplay");
    load(internAtom_, "XInternAtom");
    load(queryTree_, "XQueryTree");
    load(fetchName_, "XFetchName");
    load(free_, "XFree");
    load(sendEvent_, "XSendEvent");
    load(setInputFocus_, "XSetInputFocus");
    load(sync_, "XSync");
    load(keysymToKeycode_, "XKeysymToKeycode");
    if (openDisplay_ && closeDisplay_ && internAtom_ && queryTree_ && fetchName_ && free_ && sendEvent_ &&
        setInputFocus_ && sync_ && keysymToKeycode_)
      display_ = openDisplay_(displayName.c_str());
    testLib_ = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    if (testLib_) fakeKeyEvent_ = reinterpret_cast<decltype(fakeKeyEvent_)>(dlsym(testLib_, "XTestFakeKeyEvent"));
  }
  ~CX11Client() {
    if (display_) closeDisplay_(display_);
    if (testLib_) dlclose(testLib_);
    if (lib_) dlclose(lib_);
  }
  CX11Client(const CX11Client&) = delete;
  CX11Client& operator=(const CX11Client&) = delete;

  bool ready() const { return display_ != nullptr; }
  bool canPressKeys() const { return display_ && fakeKeyEvent_; }

  // A key pressed and let go on the focused window, as the keyboard would.
  void pressKey(unsigned long keysym) {
    unsigned code = keysymToKeycode_(display_, keysym);
    fakeKeyEvent_(display_, code, True, CurrentTime);
    sync_(display_, False);
    std::this_thread::sleep_for(50ms);
    fakeKeyEvent_(display_, code, False, CurrentTime);
    sync_(display_, False);
  }

  // The top-level window with that title, or 0.
  ::Window findWindow(const char* title) {
    ::Window root = DefaultRootWindow(display_), parent = 0, *children = nullptr;
    unsigned count = 0;
    ::Window found = 0;
    if (!queryTree_(display_, root, &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; i++) {
      char* name = nullptr;
      if (fetchName_(display_, children[i], &name) && name) {
        if (std::string(name) == title) found = children[i];
        free_(name);
      }
    }
    if (children) free_(children);
    return found;
  }

  void focus(::Window window) {
    setInputFocus_(display_, window ? window : DefaultRootWindow(display_), RevertToParent, CurrentTime);
    sync_(display_, False);
  }

  void closeBox(::Window window) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = internAtom_(display_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(internAtom_(display_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    sendEvent_(display_, window, False, NoEventMask, &e);
    sync_(display_, False);
  }

 private:
  template <typename F>
  void load(F& f, const char* name) {
    f = reinterpret_cast<F>(dlsym(lib_, name));
  }

  void* lib_ = nullptr;
  void* testLib_ = nullptr;
  Display* display_ = nullptr;
  Display* (*openDisplay_)(const char*) = nullptr;
  int (*closeDisplay_)(Display*) = nullptr;
  Atom (*internAtom_)(Display*, const char*, Bool) = nullptr;
  Status (*queryTree_)(Display*, ::Window, ::Window*, ::Window*, ::Window**, unsigned*) = nullptr;
  Status (*fetchName_)(Display*, ::Window, char**) = nullptr;
  int (*free_)(void*) = nullptr;
  Status (*sendEvent_)(Display*, ::Window, Bool, long, XEvent*) = nullptr;
  int (*setInputFocus_)(Display*, ::Window, int, Time) = nullptr;
  int (*sync_)(Display*, Bool) = nullptr;
  KeyCode (*keysymToKeycode_)(Display*, KeySym) = nullptr;
  int (*fakeKeyEvent_)(Display*, unsigned, Bool, unsigned long) = nullptr;
};

// The game on its own virtual display, up to its first visible frame.
struct SGameOnXvfb {
  testutil::TempFolder dir;
  SVirtualDisplay display;
  std::string displayName;
  std::string xwd;
  std::unique_ptr<CChild> game;
  uint32_t centre = 0;

  // False (with a reason in `skip`) when the tools are missing.
  bool start(std::string* skip, const std::vector<std::string>& extraEnv = {}) {
    std::string xvfb = findProgram("Xvfb");
    xwd = findProgram("xwd");
    if (xvfb.empty() || xwd.empty()) {
      *skip = "Xvfb or xwd is not installed";
      return false;
    }
    EXPECT_TRUE(display.start(xvfb, dir / "xvfb.txt")) << testutil::readText(dir / "xvfb.txt");
    displayName = ":" + std::to_string(display.number);
    testutil::installGame(dir.path());
    // A player who has confirmed the video options once: the game starts without the dialog.
    std::ofstream(dir / "system/quelmar.ini") << "[Graphics]\r\nshowVideoOptionsAtStartup=0\r\n";
    // The system's D-Bus library keeps a buffer to the end that the leak checker would report.
    std::ofstream(dir / "lsan.txt") << "leak:libdbus-1.so\n";
    std::vector<std::string> env = {"DISPLAY=" + displayName, "QUELMAR_HEADLESS=0",
                                    "LSAN_OPTIONS=suppressions=" + (dir / "lsan.txt")};
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    game = std::make_unique<CChild>(spawn({dir / "quelmar"}, dir.path(), env, dir / "out.txt"));
    return true;
  }

  // The title menu's picture, not the empty screen of the server: anything but black.
  static bool isBackdrop(uint32_t rgb) { return (rgb & 0xFFFFFFu) != 0; }

  bool screenPixel(int x, int y, uint32_t* rgb) {
    std::string shot = dir / "screen.xwd";
    std::string command = xwd + " -root -silent -display " + displayName + " -out " + shot;
    return system(command.c_str()) == 0 && xwdPixel(shot, x, y, rgb);
  }

  // After the intro's movies the front end shows the title menu over its picture every frame;
  // the screen's upper right shows it once the last movie has ended.
  bool waitForFrame() {
    for (int i = 0; i < 300; i++) {  // a sanitizer build on a busy machine starts slowly
      std::this_thread::sleep_for(100ms);
      if (game->wait(0ms)) return false;  // ended early
      if (output().find("playVideo - 'video\\INTRO.mpg'") == std::string::npos) continue;
      if (screenPixel(600, 40, &centre) && isBackdrop(centre)) return true;
    }
    return false;
  }

  bool waitForOutput(const std::string& text, int tenths = 100) {
    for (int i = 0; i < tenths; i++) {
      if (output().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }

  std::string output() { return testutil::readText(dir / "out.txt") + testutil::readText(dir / "stderr.txt"); }
};

TEST(WindowOnXvfb, FrameIsVisibleOnTheScreen) {
  SGameOnXvfb run;
  std::string skip;
  if (!run.start(&skip)) GTEST_SKIP() << skip;
  bool seen = run.waitForFrame();
  uint32_t corner = 0;
  EXPECT_TRUE(run.screenPixel(2, 2, &corner));

  // A termination request reaches the program as a close request: it winds down normally.
  run.game->signal(SIGTERM);
  bool ended = run.game->wait(60000ms);  // a loaded machine may take long over the sanitizer's exit checks
  std::string out = run.output();
  EXPECT_TRUE(seen) << std::hex << "backdrop pixel 0x" << run.centre << "\n" << out;
  EXPECT_TRUE(SGameOnXvfb::isBackdrop(corner)) << std::hex << corner;  // full screen: the frame covers the screen
  EXPECT_TRUE(ended);
  EXPECT_EQ(run.game->exitCode(), 0) << out;
  EXPECT_EQ(out.find("running headless"), std::string::npos) << out;
}

// Focus leaving and coming back saves and restores the display; the close box then ends the
// program through its quit flag and the normal shut-down.
TEST(WindowOnXvfb, FocusChangesAndTheCloseBox) {
  SGameOnXvfb run;
  std::string skip;
  if (!run.start(&skip)) GTEST_SKIP() << skip;
  CX11Client x(run.displayName);
  if (!x.ready()) GTEST_SKIP() << "libX11 cannot be loaded";
  ASSERT_TRUE(run.waitForFrame()) << run.output();
  ::Window window = x.findWindow("Quelmar");
  ASSERT_NE(window, 0u) << run.output();

  x.focus(window);
  std::this_thread::sleep_for(300ms);
  x.focus(0);  // the keyboard goes elsewhere, as when another application is chosen
  EXPECT_TRUE(run.waitForOutput("videoSave\n")) << run.output();
  x.focus(window);
  EXPECT_TRUE(run.waitForOutput("videoRestore\n")) << run.output();

  x.closeBox(window);
  bool ended = run.game->wait(60000ms);  // a loaded machine may take long over the sanitizer's exit checks
  std::string out = run.output();
  EXPECT_TRUE(ended) << out;
  EXPECT_EQ(run.game->exitCode(), 0) << out;
  // The front end saw the quit flag and main shut the program down in order.
  EXPECT_NE(out.find("runFrontEnd: "), std::string::npos) << out;
  EXPECT_NE(out.find("Writing .INI file"), std::string::npos) << out;
  EXPECT_EQ(out.find("videoSave", out.find("videoRestore")), std::string::npos) << out;
}

// After the intro, Enter walks the menus into the demo mission (the file options' New Game, its
// Yes, the main menu's Next Mission and its Start Mission): held D walks the hero, and the close
// box ends the program.
TEST(WindowOnXvfb, TheMenusLeadIntoTheLevel) {
  SGameOnXvfb run;
  std::string skip;
  if (!run.start(&skip)) GTEST_SKIP() << skip;
  CX11Client x(run.displayName);
  if (!x.canPressKeys()) GTEST_SKIP() << "libX11 or libXtst cannot be loaded";
  ASSERT_TRUE(run.waitForFrame()) << run.output();
  ::Window window = x.findWindow("Quelmar");
  ASSERT_NE(window, 0u) << run.output();
  x.focus(window);
  std::this_thread::sleep_for(300ms);
  // A menu takes no keys while its frame slides in, nor the level while it loads: a press that
  // was missed is made again.
  for (const char* step : {"MENU: 1 -> 3\n", "MENU: 3 -> 4\n", "MENU: 4 -> 52\n", "MENU: 52 -> 56\n",
                           "Entering game loop...\n"}) {
    bool seen = false;
    for (int i = 0; i < 60 && !seen && !run.game->wait(0ms); i++) {
      if (run.output().find("CGame::gameLoop() {") == std::string::npos) x.pressKey(XK_Return);
      seen = run.waitForOutput(step, 5);
    }
    ASSERT_TRUE(seen) << step << run.output();
  }
  bool walking = false;
  for (int i = 0; i < 600 && !walking && !run.game->wait(0ms); i++) {
    x.pressKey(XK_d);
    walking = run.waitForOutput("HERO: hero first footstep", 3);
  }
  EXPECT_TRUE(walking) << run.output();
  x.closeBox(window);
  bool ended = run.game->wait(60000ms);  // a loaded machine may take long over the sanitizer's exit checks
  std::string out = run.output();
  EXPECT_TRUE(ended) << out;
  EXPECT_EQ(run.game->exitCode(), 0) << out;
  EXPECT_NE(out.find("} CGame::gameLoop()"), std::string::npos) << out;
}

// The program as scripts/play starts it in a window, the demo's recording named for the hero's run:
// the intro's movies, then the title; Enter opens the file options, and the close box, asked
// there, ends the program with 0 through its normal shut-down.
TEST(WindowOnXvfb, PlayInAWindowOpensTheFileOptionsAndClosesFromThem) {
  SGameOnXvfb run;
  std::string skip;
  if (!run.start(&skip, {"QUELMAR_VCR_PLAY=demo_run.vcr"})) GTEST_SKIP() << skip;
  CX11Client x(run.displayName);
  if (!x.canPressKeys()) GTEST_SKIP() << "libX11 or libXtst cannot be loaded";
  ASSERT_TRUE(run.waitForFrame()) << run.output();
  for (const char* movie : {"video\\LOGO", "video\\HALCYRON", "video\\INTRO"})
    EXPECT_NE(run.output().find("playVideo - '" + std::string(movie) + ".mpg': "), std::string::npos) << movie;
  ::Window window = x.findWindow("Quelmar");
  ASSERT_NE(window, 0u) << run.output();
  x.focus(window);
  std::this_thread::sleep_for(300ms);
  // The title takes no keys while its frame slides in: a press that was missed is made again.
  bool open = false;
  for (int i = 0; i < 60 && !open && !run.game->wait(0ms); i++) {
    x.pressKey(XK_Return);
    open = run.waitForOutput("MENU: 1 -> 3\n", 5);
  }
  ASSERT_TRUE(open) << run.output();
  x.closeBox(window);
  bool ended = run.game->wait(60000ms);  // a loaded machine may take long over the sanitizer's exit checks
  std::string out = run.output();
  EXPECT_TRUE(ended) << out;
  EXPECT_EQ(run.game->exitCode(), 0) << out;
  EXPECT_EQ(out.find("Entering game loop..."), std::string::npos) << out;  // it closed in the menus
  EXPECT_NE(out.find("Writing .INI file"), std::string::npos) << out;
}

}  // namespace
