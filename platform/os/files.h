// Files on the host system. The game's data tree comes from a system whose paths use '\' and
// ignore letter case: every path given here may use '\' or '/' and any case, and is resolved
// component by component against the real folders.
// Thread-safety: safe from any thread (the file reader and the sound thread use it); the folder-name
// cache has its own lock.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace plat {

// The real path of a file or folder: '\' becomes '/', and each component that does not exist as
// written is replaced by the entry of its folder that matches it without regard to case. A
// component with no match (a file about to be created) is kept as written, and so is the rest.
std::string resolvePath(const char* path);

struct FileStatus {
  int64_t size = 0;
  int64_t time = 0;  // last write, seconds since 1970 (UTC)
  bool directory = false;
  bool readOnly = false;  // the owner may not write it
  bool hidden = false;    // the name starts with "."
  // Enough to tell a changed file from the one seen before: the last write to the nanosecond and
  // the file's identity on its device (a file replaced by a rename is another file).
  int64_t timeNanoseconds = 0;
  uint64_t device = 0, identity = 0;
};
bool fileStatus(const char* path, FileStatus* out);

// Read handles for the byte streams: positioned reads, no shared file position.
using FileHandle = int;
constexpr FileHandle kNoFile = -1;
FileHandle openForRead(const char* path);
// Bytes read (0 at the end of the file), or -1 on an error.
int readAt(FileHandle file, int64_t offset, void* buffer, int count);
void closeFile(FileHandle file);

// A C runtime file. The text-mode letter 't' is accepted and has no effect here.
FILE* openFile(const char* path, const char* mode);

bool setReadOnly(const char* path, bool readOnly);
bool setFileTime(const char* path, int64_t seconds);
bool truncateFile(FILE* file, int64_t size);
// Bytes free to the caller on the volume that holds the folder; -1 when the query fails.
int64_t freeBytes(const char* folder);

// The absolute form of a path, with "." and ".." folded and '/' separators. A path with a drive
// letter has no meaning here and fails.
bool absolutePath(const char* path, std::string* out);
bool currentDirectory(std::string* out);
bool changeDirectory(const char* path);
// False when the folder exists already or cannot be made.
bool makeDirectory(const char* path);
bool removeDirectory(const char* path);
bool deleteFile(const char* path);
bool renameFile(const char* from, const char* to);
// Pushes a written file's data to the disk (flush, then fsync); false when either fails.
bool syncFile(FILE* file);
// Makes the folder's entries (a rename into it) durable; false when the folder cannot be synced.
bool syncFolder(const char* path);

// The entries of one folder that match a pattern ("*" and "?", without regard to case), in name
// order. "." and ".." are never reported; "*.*" matches every name, dotted or not.
struct FoundFile {
  std::string name;
  FileStatus status;
};
class DirectorySearch {
 public:
  // Searches the folder part of the pattern for its last component.
  bool first(const char* pattern, FoundFile* out);
  bool next(FoundFile* out);
  void close();

 private:
  std::vector<FoundFile> found_;
  size_t index_ = 0;
};

}  // namespace plat
