// The program in a real window on a virtual X display: its frame is taken from outside, from
// the screen, as a person would see it.
#include <gtest/gtest.h>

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
  if (bitsPerPixel != 32 || uint32_t(x) >= width || uint32_t(y) >= height) return false;
  size_t at = headerSize + size_t(ncolors) * 12 + size_t(y) * bytesPerLine + size_t(x) * 4;
  if (at + 4 > d.size()) return false;
  uint32_t v = byteOrder == 0 ? (uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 |
                                 uint32_t(d[at + 3]) << 24)
                              : (uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 |
                                 uint32_t(d[at + 3]));
  uint32_t out = 0;
  for (uint32_t mask : masks) {
    uint32_t channel = mask ? (v & mask) >> __builtin_ctz(mask) : 0;
    out = out << 8 | (channel & 0xFF);
  }
  *rgb = out;
  return true;
}

TEST(WindowOnXvfb, FrameIsVisibleOnTheScreen) {
  std::string xvfb = findProgram("Xvfb"), xwd = findProgram("xwd");
  if (xvfb.empty() || xwd.empty()) GTEST_SKIP() << "Xvfb or xwd is not installed";
  testutil::TempFolder dir;
  SVirtualDisplay display;
  ASSERT_TRUE(display.start(xvfb, dir / "xvfb.txt")) << testutil::readText(dir / "xvfb.txt");
  std::string displayName = ":" + std::to_string(display.number);

  testutil::installGame(dir.path());
  // The system's D-Bus library keeps a buffer to the end that the leak checker would report.
  std::ofstream(dir / "lsan.txt") << "leak:libdbus-1.so\n";
  CChild game(spawn({dir / "quelmar"}, dir.path(),
                     {"DISPLAY=" + displayName, "QUELMAR_HEADLESS=0", "LSAN_OPTIONS=suppressions=" + (dir / "lsan.txt")},
                     dir / "out.txt"));

  // The front end clears every frame to its backdrop; the screen's centre shows it once the
  // window is up.
  uint32_t centre = 0;
  bool seen = false;
  std::string shot = dir / "screen.xwd";
  for (int i = 0; i < 100 && !seen; i++) {
    std::this_thread::sleep_for(100ms);
    if (game.wait(0ms)) break;  // ended early
    std::string command = xwd + " -root -silent -display " + displayName + " -out " + shot;
    if (system(command.c_str()) == 0 && xwdPixel(shot, 320, 240, &centre)) seen = centre == 0x2050A0;
  }
  uint32_t corner = 0;
  EXPECT_TRUE(xwdPixel(shot, 2, 2, &corner));

  // A termination request reaches the program as a close request: it winds down normally.
  game.signal(SIGTERM);
  bool ended = game.wait(10000ms);
  std::string out = testutil::readText(dir / "out.txt") + testutil::readText(dir / "stderr.txt");
  EXPECT_TRUE(seen) << std::hex << "centre pixel 0x" << centre << "\n" << out;
  EXPECT_EQ(corner, 0x2050A0u) << std::hex << corner;  // full screen: the frame covers the screen
  EXPECT_TRUE(ended);
  EXPECT_EQ(game.exitCode(), 0) << out;
  EXPECT_NE(out.find("Software frame buffer 640x480x32"), std::string::npos) << out;
  EXPECT_EQ(out.find("running headless"), std::string::npos) << out;
}

}  // namespace
