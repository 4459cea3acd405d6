/*
 * Gives access to files by paths written with either kind of slash and in any letter case, on file
 * systems that tell cases apart. Calls that touch a named file first go through resolvePath, which
 * finds the real spelling of each component with the help of a folder cache shared under a mutex.
 * absolutePath, by contrast, works on the text of the path. DirectorySearch collects its matches
 * at the start and then hands them out one at a time.
 */
#include "platform/os/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace plat {

namespace {

std::string lowerCase(const std::string& text) {
  std::string out = text;
  // The cast matters: tolower is undefined for the negative values that bytes above 127 have as
  // signed chars.
  for (char& c : out) c = char(tolower(uint8_t(c)));
  return out;
}

std::string forwardSlashes(const char* path) {
  std::string out = path ? path : "";
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::string joinPath(const std::string& folder, const std::string& name) {
  // An empty folder means the current one, so the name stays relative.
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Case-insensitive name lookup per folder. A folder is read once and read again only when a
// name is missing from it or a remembered name has gone, so changes made by anyone are seen.
struct FolderNames {
  // Lower-case name to the name as it stands on disk.
  std::unordered_map<std::string, std::string> byLowerName;
};
// Guards gFolders. matchInFolder holds it through the folder read too, since it works on a
// reference into the map.
std::mutex gFolderMutex;
std::unordered_map<std::string, FolderNames> gFolders;

void readFolder(const std::string& folder, FolderNames* names) {
  names->byLowerName.clear();
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return;
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    // Where several names differ only in case, the first in byte order is taken.
    auto [it, added] = names->byLowerName.emplace(lowerCase(name), name);
    // readdir promises no order, so this makes the choice repeatable: of "README" and "readme",
    // the first is kept.
    if (!added && name < it->second) it->second = name;
  }
  closedir(dir);
}

// The real name of the entry of `folder` that matches `name` without regard to case; empty when
// there is none.
std::string matchInFolder(const std::string& folder, const std::string& name) {
  std::string key = lowerCase(name);
  std::lock_guard<std::mutex> lock(gFolderMutex);
  FolderNames& names = gFolders[folder];
  auto it = names.byLowerName.find(key);
  // A remembered name is used only if it still exists; otherwise the folder is read again, so a
  // lookup that finds nothing costs a full read.
  if (it != names.byLowerName.end() && exists(joinPath(folder, it->second))) return it->second;
  readFolder(folder, &names);
  it = names.byLowerName.find(key);
  return it == names.byLowerName.end() ? std::string() : it->second;
}

bool wildMatch(const char* pattern, const char* text) {
  for (; *pattern; pattern++) {
    if (*pattern == '*') {
      // Tries the rest of the pattern at each position, the end of the text included. For "*.txt"
      // against "a.txt", ".txt" fails at "a" and matches from the dot.
      for (const char* t = text;; t++) {
        if (wildMatch(pattern + 1, t)) return true;
        if (!*t) return false;
      }
    }
    if (!*text) return false;
    if (*pattern != '?' && tolower(uint8_t(*pattern)) != tolower(uint8_t(*text))) return false;
    text++;
  }
  return *text == 0;
}

void fillStatus(const struct stat& st, const std::string& name, FileStatus* out) {
  out->size = int64_t(st.st_size);
  out->time = int64_t(st.st_mtim.tv_sec);
  out->directory = S_ISDIR(st.st_mode);
  // Looks at the owner's write bit, the one setReadOnly gives back.
  out->readOnly = (st.st_mode & S_IWUSR) == 0;
  out->hidden = !name.empty() && name[0] == '.';
  out->timeNanoseconds = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  // Device and inode number together identify the file whatever path led to it.
  out->device = uint64_t(st.st_dev);
  out->identity = uint64_t(st.st_ino);
}

std::string lastComponent(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

namespace pathwalk {

// The component of path that starts at *pos (empty between two separators); *pos moves past it
// and its '/', beyond path.size() after the last one.
std::string nextComponent(const std::string& path, size_t* pos) {
  size_t end = path.find('/', *pos);
  if (end == std::string::npos) end = path.size();
  std::string part = path.substr(*pos, end - *pos);
  *pos = end + 1;
  return part;
}

}  // namespace pathwalk

}  // namespace

// With "data/map.bin" on disk, "Data\Map.BIN" first becomes "Data/Map.BIN"; "Data" is matched to
// "data", then "Map.BIN" to "map.bin" inside it. A path that exists as written is returned at
// once.
std::string resolvePath(const char* path) {
  std::string given = forwardSlashes(path);
  if (given.empty() || exists(given)) return given;

  std::string current = given[0] == '/' ? "/" : "";
  size_t pos = 0;
  // After the last component pos is one past the size, which ends the loop: for "ab/c" it goes 0,
  // 3, 5.
  while (pos <= given.size()) {
    std::string part = pathwalk::nextComponent(given, &pos);
    if (part.empty()) continue;
    std::string candidate = joinPath(current, part);
    // readFolder leaves out "." and "..", so they are passed on without a lookup.
    if (part == "." || part == ".." || exists(candidate)) {
      current = candidate;
      continue;
    }
    std::string real = matchInFolder(current, part);
    if (real.empty()) {
      // Not there in any case: keep the rest as written.
      current = candidate;
      // Keeping the unmatched rest lets callers create a new file or folder under the real name of
      // its parent.
      if (pos <= given.size()) current = joinPath(current, given.substr(pos));
      return current;
    }
    current = joinPath(current, real);
  }
  return current;
}

bool fileStatus(const char* path, FileStatus* out) {
  std::string real = resolvePath(path);
  struct stat st;
  if (real.empty() || stat(real.c_str(), &st) != 0) return false;
  fillStatus(st, lastComponent(real), out);
  return true;
}

FileHandle openForRead(const char* path) {
  std::string real = resolvePath(path);
  int fd = open(real.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return kNoFile;
  struct stat st;
  // Opening a directory for reading succeeds, so directories are turned away here.
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return kNoFile;
  }
  return fd;
}

// pread leaves the file position alone, so reads need no particular order. The result may be less
// than count near the end of the file and is 0 at the end.
int readAt(FileHandle file, int64_t offset, void* buffer, int count) {
  if (file == kNoFile || offset < 0 || count < 0) return -1;
  ssize_t n;
  do {
    n = pread(file, buffer, size_t(count), off_t(offset));
  } while (n < 0 && errno == EINTR);
  return n < 0 ? -1 : int(n);
}

void closeFile(FileHandle file) {
  if (file != kNoFile) ::close(file);
}

FILE* openFile(const char* path, const char* mode) {
  // The "t" of text mode is dropped, so "rt" becomes "re".
  std::string m;
  for (const char* p = mode; *p; p++)
    if (*p != 't') m += *p;
  m += 'e';  // not inherited by child processes
  std::string real = resolvePath(path);
  return real.empty() ? nullptr : fopen(real.c_str(), m.c_str());
}

bool setReadOnly(const char* path, bool readOnly) {
  std::string real = resolvePath(path);
  struct stat st;
  if (stat(real.c_str(), &st) != 0) return false;
  // Read-only clears the write bit for everyone, but undoing it restores only the owner's: 0664
  // becomes 0444 and then 0644.
  mode_t mode = readOnly ? (st.st_mode & ~mode_t(0222)) : (st.st_mode | S_IWUSR);
  return chmod(real.c_str(), mode & 07777) == 0;
}

bool setFileTime(const char* path, int64_t seconds) {
  std::string real = resolvePath(path);
  timespec times[2];
  times[0].tv_sec = 0;
  // Leaves the access time as it is.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = time_t(seconds);
  times[1].tv_nsec = 0;
  return utimensat(AT_FDCWD, real.c_str(), times, 0) == 0;
}

bool truncateFile(FILE* file, int64_t size) {
  // Buffered writes must go out first, or they could land after the cut and lengthen the file
  // again.
  if (!file || size < 0 || fflush(file) != 0) return false;
  return ftruncate(fileno(file), off_t(size)) == 0;
}

int64_t freeBytes(const char* folder) {
  std::string real = resolvePath(folder);
  struct statvfs vfs;
  if (statvfs(real.empty() ? "." : real.c_str(), &vfs) != 0) return -1;
  // f_bavail counts the blocks open to ordinary users in units of f_frsize: 1000 blocks of 4096
  // give 4096000.
  return int64_t(vfs.f_bavail) * int64_t(vfs.f_frsize);
}

// The path need not exist, and ".." simply drops the component before it without following links.
// With "/game" as current directory, "data/../save" becomes "/game/save".
bool absolutePath(const char* path, std::string* out) {
  if (!path || !*path) return false;
  if (isalpha(uint8_t(path[0])) && path[1] == ':') return false;
  std::string given = forwardSlashes(path);
  if (given[0] != '/') {
    std::string cwd;
    if (!currentDirectory(&cwd)) return false;
    given = cwd + "/" + given;
  }
  std::vector<std::string> parts;
  size_t pos = 0;
  while (pos <= given.size()) {
    std::string part = pathwalk::nextComponent(given, &pos);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // At the root there is nothing to drop, so ".." stays there.
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  out->clear();
  for (const std::string& part : parts) *out += "/" + part;
  if (out->empty()) out->assign(1, '/');
  return true;
}

bool currentDirectory(std::string* out) {
  char buffer[PATH_MAX];
  if (!getcwd(buffer, sizeof buffer)) return false;
  *out = buffer;
  return true;
}

// Names cached under relative folders may now belong to the old directory; matchInFolder checks
// that they exist before using them.
bool changeDirectory(const char* path) { return chdir(resolvePath(path).c_str()) == 0; }

bool makeDirectory(const char* path) {
  std::string real = resolvePath(path);
  return !real.empty() && mkdir(real.c_str(), 0777) == 0;
}

bool removeDirectory(const char* path) { return rmdir(resolvePath(path).c_str()) == 0; }

bool deleteFile(const char* path) {
  std::string real = resolvePath(path);
  struct stat st;
  if (stat(real.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return unlink(real.c_str()) == 0;
}

bool renameFile(const char* from, const char* to) {
  // Because the target is resolved too, renaming to "Save.dat" replaces an existing "save.dat"
  // instead of adding a second name.
  return rename(resolvePath(from).c_str(), resolvePath(to).c_str()) == 0;
}

// fflush hands the C library's buffer to the system, and only then can fsync bring it to storage.
bool syncFile(FILE* file) {
  if (!file || fflush(file) != 0) return false;
  int fd = fileno(file);
  return fd >= 0 && fsync(fd) == 0;
}

// A file's name is stored in its folder, so a new or renamed file needs this besides syncFile to
// last through a power loss.
bool syncFolder(const char* path) {
  std::string real = resolvePath(path && path[0] ? path : ".");
  int dir = open(real.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  bool ok = fsync(dir) == 0;
  close(dir);
  return ok;
}

// Reads the whole folder up front, so files the caller adds or deletes between calls to next do
// not disturb the search.
bool DirectorySearch::first(const char* pattern, FoundFile* out) {
  close();
  std::string given = forwardSlashes(pattern);
  size_t slash = given.find_last_of('/');
  std::string folder = slash == std::string::npos ? "" : given.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? given : given.substr(slash + 1);
  if (name.empty()) return false;
  // wildMatch would demand a dot for "*.*", but by DOS custom it also means names without one.
  if (name == "*.*") name = "*";

  std::string realFolder = folder.empty() ? "" : resolvePath(folder.c_str());
  DIR* dir = opendir(realFolder.empty() ? "." : realFolder.c_str());
  if (!dir) return false;
  while (dirent* e = readdir(dir)) {
    std::string entry = e->d_name;
    if (entry == "." || entry == ".." || !wildMatch(name.c_str(), entry.c_str())) continue;
    struct stat st;
    // Skips entries that have just gone and links that lead nowhere.
    if (stat(joinPath(realFolder, entry).c_str(), &st) != 0) continue;
    FoundFile found;
    found.name = entry;
    fillStatus(st, entry, &found.status);
    found_.push_back(found);
  }
  closedir(dir);
  std::sort(found_.begin(), found_.end(),
            [](const FoundFile& a, const FoundFile& b) { return a.name < b.name; });
  return next(out);
}

bool DirectorySearch::next(FoundFile* out) {
  if (index_ >= found_.size()) return false;
  *out = found_[index_++];
  return true;
}

void DirectorySearch::close() {
  found_.clear();
  index_ = 0;
}

}  // namespace plat
