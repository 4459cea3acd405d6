// The campaign soak: the demo's campaign played headless and unpaced, loop after loop, for an hour
// of game time, memory and the managers' counts sampled every simulated minute. Not a test: run it
// by hand on a release build.
//
//   bench_soak [--minutes <n>] [<mkdemo>]
//
// n minutes of game time (60 unless given; a short run shows the table, but its verdict needs
// at least twenty). mkdemo defaults to ../tools/mkdemo beside this program (or $QUELMAR_MKDEMO). The demo data is
// written into a fresh temporary folder, this program is copied there and started again from it,
// since the game makes its own folder the current one; that copy runs the game in its process.
// It prints a row a minute, a row a loop (with what the allocator holds beside what is in use,
// and the most in use during the loop), the resident growth by kind of mapping, and the verdict;
// the exit code is 0 on a pass, 1 on a fail, 2 when the run could not be set up. The folder is removed after a pass and kept (its debug.txt has the
// game's log) after a fail.
#include <fcntl.h>
#include <ftw.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "bench/soak/loopscript.h"
#include "bench/soak/report.h"
#include "bench/soak/resident.h"
#include "bench/soak/sample.h"
#include "core/startup/main.h"
#include "core/menus/menu.h"
#include "core/state/frametime.h"
#include "engine/base/fatal.h"
#include "platform/os/os.h"
#include "platform/window/window.h"
#include "wincore/inputscript.h"
#include "wincore/window.h"
#include "wincore/winrun.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kRunArgument = "--in-folder";
constexpr const char* kScriptName = "soak_input.txt";
constexpr const char* kResumeName = "soak_resume.txt";
// A script held this long at the main menu waits for a score its level never reached.
constexpr uint64_t kStuckFrames = 1800;

// ---- The run, on the game thread through the headless clock's observer

soak::SRun gRun;
soak::SLoopScript gScript;
soak::SLoopScript gResume;
size_t gFirstLoopOfScript = 0;  // the loop the running script's first loop end closes
size_t gLastDone = 0;
uint64_t gStuck = 0;
soak::SCounts gLoopPeak;
double gLoopHeapPeak = 0.0;
Clock::time_point gMinuteStart;
bool gClosing = false;
uint64_t gLastFrame = 0;
FILE* gReport = stdout;
std::string gFolder;

void askToClose() {
  gClosing = true;
  if (gMainWindowHandle)
    plat::inputCloseRequest(gMainWindowHandle);
  else
    gQuitRequested = 1;
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

void observeFrame(uint64_t frame) {
  gLastFrame = frame;
  const soak::SCounts counts = soak::readCounts();
  soak::raisePeaks(&gLoopPeak, counts);
  gLoopHeapPeak = std::max(gLoopHeapPeak, soak::readHeapMb());

  if (frame % soak::kFramesPerMinute == 0) {
    const Clock::time_point now = Clock::now();
    soak::SMinute m;
    m.minute = frame / soak::kFramesPerMinute;
    m.frames = frame;
    m.memory = soak::readMemory();
    m.counts = counts;
    m.frameMs = std::chrono::duration<double, std::milli>(now - gMinuteStart).count() / double(soak::kFramesPerMinute);
    gRun.minutes.push_back(m);
    gMinuteStart = Clock::now();  // the sampling itself is left out of the next minute
  }

  const size_t done = inputScriptCommandsDone();
  gStuck = done == gLastDone && getMenu() == EMenuId::kMain ? gStuck + 1 : 0;
  gLastDone = done;
  if (gStuck > kStuckFrames) {
    // The level ended without its score: the loop goes on from the main menu.
    gRun.resumed.push_back(frame);
    gFirstLoopOfScript = gRun.loops.size();
    gScript = gResume;
    startInputScript(kResumeName);
    gStuck = 0;
    gLastDone = 0;
    return;
  }
  const size_t loop = gRun.loops.size() - gFirstLoopOfScript;
  if (loop < gScript.loopEnds.size() && done > gScript.loopEnds[loop]) {
    soak::SLoop l;
    l.endFrame = frame;
    l.memory = soak::readMemory();
    l.counts = counts;
    l.peak = gLoopPeak;
    l.heapPeakMb = gLoopHeapPeak;
    l.resident = soak::readResident();
    gLoopHeapPeak = 0.0;
    gRun.loops.push_back(l);
    gLoopPeak = counts;
    // Each loop saves into a new file and loads it; it starts, as the first did, without saves, so
    // that the lists stay alike and a seventh loop finds the save list's new-file row.
    nftw("savegame", removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    if (frame >= gRun.plannedMinutes * soak::kFramesPerMinute && !gClosing) askToClose();
  }
}

void report(bool fatal) {
  setHeadlessClockObserver(nullptr);
  fflush(stdout);
  soak::printTable(gReport, gRun);
  bool ok = soak::judgeRun(gReport, gRun) && !fatal;
  if (fatal) {
    fprintf(gReport, "  FAIL the game stopped with a fatal error after %llu frames (errorlog.txt)\n",
            (unsigned long long)gLastFrame);
  } else if (!gClosing) {
    fprintf(gReport, "  FAIL the run ended before its time had passed\n");
    ok = false;
  }
  if (ok) {
    nftw(gFolder.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
  } else {
    fprintf(gReport, "the run's folder is kept: %s (debug.txt holds the game's log)\n", gFolder.c_str());
  }
  fflush(gReport);
  if (!fatal) _exit(ok ? 0 : 1);
}

// The game ends the process with exit(); the report is written on the way out, before the static
// objects go, and sets the exit code.
void reportAtExit() { report(false); }
// A fatal error ends it at once with code 1; the table so far is still worth having.
void reportOnFatal() { report(true); }

std::string readWhole(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return in ? text.str() : std::string();
}

// In the demo folder: the looping key script, the switches, then the game itself.
int runInFolder(char* self, uint64_t minutes) {
  gRun.plannedMinutes = minutes;
  const uint64_t frames = minutes * soak::kFramesPerMinute;
  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd)) return 2;
  gFolder = cwd;
  const std::string demo = readWhole("demo_input.txt");
  std::string error;
  if (demo.empty() || !soak::buildLoopScript(demo, frames, &gScript, &gResume, &error)) {
    fprintf(stderr, "bench_soak: demo_input.txt: %s\n", demo.empty() ? "cannot be read" : error.c_str());
    return 2;
  }
  for (const auto& [name, script] : {std::pair{kScriptName, &gScript}, std::pair{kResumeName, &gResume}}) {
    std::ofstream out(name, std::ios::binary);
    out << script->text;
    if (!out) return 2;
  }
  setenv("QUELMAR_HEADLESS", "1", 1);
  setenv("QUELMAR_HEADLESS_FRAMES", "3000", 1);  // as the headless play: only a guard, the script ends each level
  setenv("QUELMAR_VCR_PLAY", "demo_run.vcr", 1);
  setenv(kInputScriptVariable, kScriptName, 1);
  unsetenv("QUELMAR_SOUND_CAPTURE");  // an hour of captured sound would be memory the soak counts
  unsetenv("QUELMAR_EVENT_LOG");

  // The game logs to standard output: that goes to debug.txt, the report to the real one.
  const int reportFd = dup(STDOUT_FILENO);
  gReport = reportFd >= 0 ? fdopen(reportFd, "w") : stderr;
  if (!gReport || !freopen("debug.txt", "w", stdout)) return 2;
  fprintf(gReport, "bench_soak: %llu frames of the campaign in %s, %zu loops scripted\n",
          (unsigned long long)frames, cwd, gScript.loopEnds.size());
  fflush(gReport);

  atexit(reportAtExit);
  addFatalErrorStep(reportOnFatal);
  setHeadlessClockObserver(observeFrame);
  gMinuteStart = Clock::now();
  char* args[] = {self};
  plat::setCommandLine(1, args);
  WinMain();
  return 2;  // WinMain ends the process itself
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

int runProgram(const char* path, const char* argument) {
  char* argv[] = {const_cast<char*>(path), const_cast<char*>(argument), nullptr};
  pid_t pid;
  if (posix_spawn(&pid, path, nullptr, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool copyFile(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary);
  out << in.rdbuf();
  return in && out && chmod(to.c_str(), 0755) == 0;
}

// Writes the demo data into a new folder, puts a copy of this program there and starts it.
int prepareAndRun(const char* mkdemoArgument, uint64_t minutes) {
  const std::string self = plat::programPath();
  std::string mkdemo = folderOf(folderOf(self)) + "/tools/mkdemo";
  if (const char* env = getenv("QUELMAR_MKDEMO"); env && *env) mkdemo = env;
  if (mkdemoArgument) mkdemo = mkdemoArgument;

  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quelmar_soak.XXXXXX";
  if (!mkdtemp(pattern.data())) {
    perror("bench_soak: mkdtemp");
    return 2;
  }
  const std::string folder = pattern;
  if (runProgram(mkdemo.c_str(), folder.c_str()) != 0) {
    fprintf(stderr, "bench_soak: %s could not write the demo data into %s\n", mkdemo.c_str(), folder.c_str());
    return 2;
  }
  const std::string copy = folder + "/bench_soak";
  if (!copyFile(self, copy) || chdir(folder.c_str()) != 0) {
    fprintf(stderr, "bench_soak: cannot put the program into %s\n", folder.c_str());
    return 2;
  }
  fflush(nullptr);
  std::string minutesText = std::to_string(minutes);
  char* args[] = {const_cast<char*>(copy.c_str()), const_cast<char*>(kRunArgument), minutesText.data(), nullptr};
  execv(copy.c_str(), args);
  perror("bench_soak: exec");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && !strcmp(argv[1], kRunArgument)) return runInFolder(argv[0], strtoull(argv[2], nullptr, 10));
  uint64_t minutes = soak::kHourMinutes;
  const char* mkdemo = nullptr;
  for (int i = 1; i < argc; i++) {
    if (!strcmp(argv[i], "--minutes") && i + 1 < argc) {
      minutes = strtoull(argv[++i], nullptr, 10);
    } else if (argv[i][0] == '-' || mkdemo) {
      fprintf(stderr, "usage: bench_soak [--minutes <n>] [<mkdemo>]\n");
      return 2;
    } else {
      mkdemo = argv[i];
    }
  }
  if (minutes == 0) {
    fprintf(stderr, "bench_soak: --minutes needs a count above 0\n");
    return 2;
  }
  return prepareAndRun(mkdemo, minutes);
}
