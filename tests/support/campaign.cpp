/*
 * Plays the campaign once and shares the result between test processes through a folder on disk.
 * playedCampaign takes a file lock, compares the stamp left in the folder with one made from the
 * present programs and settings, and either reads the saved results or has play make them anew.
 * Later calls in the same process return the kept copy without touching the lock.
 */
#include "campaign.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace campaign {

namespace {

// These settings are part of the stamp, so a change here makes the campaign play again.
constexpr const char* kEnvironment =
    "QUELMAR_HEADLESS=1 QUELMAR_HEADLESS_FRAMES=3000 QUELMAR_INPUT_SCRIPT=demo_input.txt "
    "QUELMAR_VCR_CAPTURE=capture.vcr QUELMAR_EVENT_LOG=events.txt";

const std::string kFolder = std::string(QUELMAR_CAMPAIGN_DIR) + "/watch";

// What played the campaign: each program's path, size and time of its last change.
std::string programsStamp() {
  std::string stamp;
  for (const char* file : {QUELMAR_WATCH_EXE, MKDEMO_EXE}) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    // With the error code passed in, a missing program does not throw; it just gives a stamp with
    // other numbers.
    const auto changed = std::filesystem::last_write_time(file, ec).time_since_epoch().count();
    stamp += std::string(file) + " " + std::to_string(size) + " " + std::to_string(changed) + "\n";
  }
  return stamp + kEnvironment + "\n";
}

// Held while it lives: one process plays or reads the folder at a time.
class FolderLock {
 public:
  // The lock file lies beside the folder because play deletes the folder itself. The call waits
  // until another holder is done, and O_CLOEXEC keeps the started game from inheriting the
  // descriptor and with it the lock.
  explicit FolderLock(const std::string& folder) : fd_(open((folder + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    if (fd_ < 0 || flock(fd_, LOCK_EX) != 0) abort();
  }
  ~FolderLock() { close(fd_); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

SPlayedCampaign play(const std::string& folder, const std::string& stamp) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  testutil::installGame(folder, testutil::Program::Watch);
  const testutil::RunResult r = testutil::run(folder, "./quelmar", kEnvironment);
  // The output and exit code are saved so that a later process can build the same record without
  // playing.
  std::ofstream(folder + "/debug.txt", std::ios::binary) << r.output;
  std::ofstream(folder + "/exitcode.txt") << r.exitCode << "\n";
  // Last: a play cut off before this point is played again.
  std::ofstream(folder + "/played.stamp", std::ios::binary) << stamp;
  return {folder, r.exitCode, r.output, testutil::readText(folder + "/events.txt")};
}

}  // namespace

const SPlayedCampaign& playedCampaign() {
  static std::optional<SPlayedCampaign> kept;
  if (kept) return *kept;
  const std::string& folder = kFolder;
  // The lock file is created in the parent folder, which therefore has to exist before the lock is
  // taken.
  std::filesystem::create_directories(std::filesystem::path(folder).parent_path());
  FolderLock lock(folder);
  const std::string stamp = programsStamp();
  if (testutil::readText(folder + "/played.stamp") == stamp) {
    kept = SPlayedCampaign{folder, std::atoi(testutil::readText(folder + "/exitcode.txt").c_str()),
                           testutil::readText(folder + "/debug.txt"), testutil::readText(folder + "/events.txt")};
  } else {
    kept = play(folder, stamp);
  }
  return *kept;
}

}  // namespace campaign
