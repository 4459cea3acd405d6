/*
 * Finds the user's settings folder and replaces files in one step. Only absolute paths are
 * accepted from the environment, so the folder does not depend on the working folder. A
 * replacement is written in full to a temporary file beside the target, synced and then renamed
 * over it, so a reader meets either the old contents or the new.
 */
#include "platform/os/userfiles.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace plat {

namespace userfiles {

std::string homeFolder() {
  const char* home = getenv("HOME");
  if (home && home[0] == '/') return home;
  char buf[4096];
  passwd entry;
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buf, sizeof buf, &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    return found->pw_dir;
  return std::string();
}

// Makes every missing folder of an absolute path.
bool makeFolders(const std::string& path) {
  // The search starts at 1 to skip the root. For "/a/b" the rounds make "/a" and then "/a/b", as
  // substr with npos takes the whole path.
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat st;
  // EEXIST also comes up for a plain file, so the final stat decides.
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool writeAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

}  // namespace userfiles

std::string userSettingsFolder(bool create) {
  std::string base;
  const char* config = getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') {
    base = config;
  } else {
    std::string home = userfiles::homeFolder();
    if (home.empty()) return std::string();
    base = home + "/.config";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::string folder = base + "/quelmar";
  if (create && !userfiles::makeFolders(folder)) return std::string();
  return folder;
}

bool replaceFileContents(const std::string& path, const std::string& data) {
  std::vector<char> temp(path.begin(), path.end());
  const char suffix[] = ".XXXXXX";
  // sizeof counts the terminating zero, which mkostemp needs at the end of its template.
  temp.insert(temp.end(), suffix, suffix + sizeof suffix);
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  // The data must reach the disk before the rename, or a crash could leave the target's name on an
  // incomplete file.
  bool ok = userfiles::writeAll(fd, data) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (!ok || rename(temp.data(), path.c_str()) != 0) {
    unlink(temp.data());
    return false;
  }
  // The rename itself is on the disk only once the folder is.
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

}  // namespace plat
