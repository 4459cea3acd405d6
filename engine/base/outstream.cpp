// The output streams: file, memory, debug log and counting.
#include <cstdlib>
#include <cstring>

#include "engine/base/dosio.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"

// All COutStreamDebug objects, this one included, share the single line buffer below.
COutStreamDebug gDebugStream;
// Only the value 1 makes writeError end in FATAL; with another value the failure is logged and the
// caller learns of it from the return value.
int gFatalWriteErrors = 1;

namespace {

// Bounds for the step by which putChar enlarges a memory stream; write instead adds kGrowMin to
// what it needs.
constexpr int kGrowMin = 16384;
constexpr int kGrowMax = 1048576;

// Text waits here until a line feed or a full line sends it to the log. The extra byte holds the
// terminating zero.
char gDebugLine[COutStreamDebug::kLineLength + 1];
int gDebugLineLength = 0;

// The suffix takes 6 characters and the zero one more, so a path of full length still fits in
// kMaxPath + 8.
void backupName(char* out, const char* path) { snprintf(out, kMaxPath + 8, "%s.$bak$", path); }

}  // namespace

namespace outseek {

// The position a seek asks for (whence 0 start, 1 current, 2 end); -1 for an unknown whence or a
// position outside 0..INT32_MAX.
int64_t target(int64_t position, int64_t end, int offset, int whence) {
  // The sum is made in 64 bits: position 2147483647 plus offset 1 gives 2147483648 and is refused,
  // where 32 bits would overflow.
  int64_t at;
  switch (whence) {
    case 0: at = offset; break;
    case 1: at = position + offset; break;
    case 2: at = end + offset; break;
    default: return -1;
  }
  return at < 0 || at > INT32_MAX ? -1 : at;
}

}  // namespace outseek

// ---------------------------------------------------------------------------------------------
// COutStreamFile

COutStreamFile::COutStreamFile(const char* path, const char* mode) { openPath(path, mode); }

COutStreamFile::~COutStreamFile() { close(); }

int COutStreamFile::isOpen() { return file_ != nullptr; }

int COutStreamFile::isOk() { return file_ && !ferror(file_); }

int COutStreamFile::openPath(const char* path, const char* mode) {
  // This comes before path_ changes, because closing the previous file uses path_ for its error
  // message and its backup name.
  close();
  closeCachedHandles(path);
  // With backup set, an existing file is moved aside before the new one is created. close deletes
  // that copy after a good write and keeps it after a failed one.
  if (backup) {
    char saved[kMaxPath + 8];
    backupName(saved, path);
    // A copy left from an earlier run is removed so that its name is free for the rename.
    deleteFile(saved);
    plat::FileStatus status;
    if (plat::fileStatus(path, &status)) {
      if (status.readOnly) {
        debugPrintf("Can't create %s - file is read only\n", path);
        return 0;
      }
      if (!renameFile(path, saved)) {
        debugPrintf("Can't create %s - error renaming existing file to %s\n", path, saved);
        return 0;
      }
    }
  }
  snprintf(path_, sizeof path_, "%s", path);
  // The folders along the path are made; an existing folder is left as it is.
  char prefix[kMaxPath];
  snprintf(prefix, sizeof prefix, "%s", path);
  // Starting at 1 keeps a leading separator from producing an empty folder name. For a/b/c.txt the
  // loop makes a, then a/b; the file name has no separator after it and is not made a folder.
  for (int i = 1; prefix[i]; i++) {
    if (prefix[i] != '\\' && prefix[i] != '/') continue;
    char separator = prefix[i];
    prefix[i] = 0;
    makeDirectories(prefix);
    prefix[i] = separator;
  }
  file_ = plat::openFile(path, mode);
  if (!file_) {
    close();
    return 0;
  }
  // A mode without b is text mode, in which putChar and write turn each line feed into CR LF.
  text_ = strchr(mode, 'b') == nullptr;
  return 1;
}

int COutStreamFile::open(const char* dir, const char* name, const char* mode) {
  // With no folder given, name is already a whole path and goes to openPath as it is.
  if (!dir) return openPath(name, mode);
  if (!isSafeDataName(name)) {
    close();
    debugPrintf("**WARNING** Refused file name '%s'\n", name ? name : "");
    return 0;
  }
  char path[kMaxPath];
  makePath(path, nullptr, dir, name, nullptr);
  return openPath(path, mode);
}

int COutStreamFile::sync() { return file_ && plat::syncFile(file_) ? 1 : 0; }

// Returns 0 when data was lost, else 1, also for a stream that was not open.
int COutStreamFile::close() {
  bool failed = false;
  if (file_) {
    // The error flag has to be read before fclose, after which the handle may no longer be used.
    failed = ferror(file_) != 0;
    failed = fclose(file_) != 0 || failed;
    file_ = nullptr;
    // Data still buffered when the file closes is written now; losing it must not pass unseen.
    if (failed && !gInError) writeError();
    // writeError sets backup to 0, so after a failure this is skipped and the saved copy stays on
    // disk.
    if (backup && !gInError) {
      char saved[kMaxPath + 8];
      backupName(saved, path_);
      deleteFile(saved);
    }
  }
  path_[0] = 0;
  return failed ? 0 : 1;
}

// Clearing backup comes first, since FATAL may not return and the saved copy must outlive the
// failed write.
void COutStreamFile::writeError() {
  backup = 0;
  debugPrintf("!WARNING! Write error on file '%s'\n", path_);
  if (gFatalWriteErrors == 1) FATAL("Error writing file '%s'", path_);
}

int COutStreamFile::writeRaw(const void* data, int count) {
  size_t n = fwrite(data, 1, size_t(count), file_);
  return int(n);
}

int COutStreamFile::putChar(int c) {
  if (!file_) return -2;
  bool ok = (c & 0xFF) == '\n' && text_ ? fputc('\r', file_) != EOF && fputc('\n', file_) != EOF
                                        : fputc(c & 0xFF, file_) != EOF;
  if (!ok) {
    writeError();
    return -2;
  }
  return 0;
}

// Returns count on success, even when more bytes reached the file. In text mode "ab\ncd" goes out
// as ab, CR LF, cd: 7 bytes written would be wrong to report, so done counts the line feed once
// and the result is 5.
int COutStreamFile::write(const void* data, int count) {
  if (!file_) return -2;
  if (count <= 0) return 0;
  const char* bytes = static_cast<const char*>(data);
  int done = 0;
  while (done < count) {
    // In text mode each line feed goes out as CR LF; the count is of the caller's bytes.
    int run = count - done;
    if (text_) {
      const void* lf = memchr(bytes + done, '\n', size_t(run));
      if (lf) run = int(static_cast<const char*>(lf) - (bytes + done));
    }
    int n = run > 0 ? writeRaw(bytes + done, run) : 0;
    done += n;
    bool ok = n == run;
    // done is still below count only when a line feed cut the run short, so this adds the CR LF in
    // its place.
    if (ok && done < count) {
      ok = writeRaw("\r\n", 2) == 2;
      if (ok) done++;
    }
    if (!ok) {
      writeError();
      return ferror(file_) ? -2 : done;
    }
  }
  return count;
}

int COutStreamFile::seek(int offset, int whence) {
  static const int origins[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (!file_ || whence < 0 || whence > 2) return 0;
  return fseek(file_, offset, origins[whence]) == 0;
}

int COutStreamFile::tell() { return file_ ? int(ftell(file_)) : -1; }

// ---------------------------------------------------------------------------------------------
// COutStreamMemory

COutStreamMemory::COutStreamMemory(void* buffer, int size) { open(buffer, size); }

// Only a growable stream owns its block; a buffer given to open belongs to the caller and is not
// freed.
COutStreamMemory::~COutStreamMemory() {
  if (growable_) free(data_);
}

int COutStreamMemory::close() {
  if (growable_) free(data_);
  data_ = nullptr;
  position_ = capacity_ = highWater_ = 0;
  // A closed stream is an empty growable one, ready to be written to again.
  growable_ = 1;
  return 1;
}

int COutStreamMemory::open(void* buffer, int size) {
  close();
  data_ = static_cast<uint8_t*>(buffer);
  capacity_ = size;
  growable_ = 0;
  return size;
}

// On failure data_ and capacity_ stay as they were, so what was written is kept. newCapacity must
// not be below capacity_, or the length of the clearing would wrap.
bool COutStreamMemory::grow(int64_t newCapacity) {
  if (newCapacity > INT32_MAX) return false;
  void* block = realloc(data_, size_t(newCapacity));
  if (!block) return false;
  data_ = static_cast<uint8_t*>(block);
  // Bytes skipped by a seek past the end read back as zeros.
  memset(data_ + capacity_, 0, size_t(newCapacity - capacity_));
  capacity_ = int32_t(newCapacity);
  return true;
}

int COutStreamMemory::putChar(int c) {
  if (position_ >= capacity_) {
    if (!growable_) return -1;
    // With the stream full at 16384 bytes the step is 24576 and the new capacity 40960; an empty
    // stream starts at 16384.
    int64_t step = int64_t(capacity_) * 3 / 2;
    if (step < kGrowMin) step = kGrowMin;
    if (step > kGrowMax) step = kGrowMax;
    if (!grow(int64_t(position_) + step)) return -2;
  }
  data_[position_++] = uint8_t(c);
  if (position_ > highWater_) highWater_ = position_;
  return 0;
}

int COutStreamMemory::write(const void* data, int count) {
  if (count <= 0) return 0;
  // room is negative after a seek past the capacity of a growable stream, and grow then fills the
  // gap with zeros.
  int64_t room = int64_t(capacity_) - position_;
  if (room < count) {
    if (growable_) {
      if (!grow(int64_t(position_) + count + kGrowMin)) return -2;
    } else {
      // A fixed buffer takes what fits: at position 8 of 10, writing 5 bytes stores 2 and returns
      // 2, and the next write returns -1.
      if (room <= 0) return -1;
      count = int(room);
    }
  }
  memcpy(data_ + position_, data, size_t(count));
  position_ += count;
  if (position_ > highWater_) highWater_ = position_;
  return count;
}

int COutStreamMemory::seek(int offset, int whence) {
  // Whence 2 counts from the capacity: in a caller's buffer of 100 bytes, offset -10 lands on 90.
  int64_t target = outseek::target(position_, capacity_, offset, whence);
  if (target < 0) return 0;
  if (target > capacity_ && !growable_) return 0;
  position_ = int32_t(target);
  return 1;
}

int COutStreamMemory::tell() { return position_; }

// Hands the block to the caller, who must free it if the stream was growable. size receives the
// highest position written, which a seek back does not lower.
void* COutStreamMemory::detach(int* size) {
  void* block = data_;
  if (size) *size = highWater_;
  // Forgetting the block first keeps close from freeing what is being returned.
  data_ = nullptr;
  close();
  return block;
}

void COutStreamMemory::moveToInStream(CInStreamMemory* in) {
  // Ownership is noted before detach, because its close sets growable_ to 1 whatever it was.
  bool owned = growable_ != 0;
  int size = 0;
  void* block = detach(&size);
  if (!block)
    in->close();
  else if (owned)
    in->openOwned(block, size);
  else
    in->open(block, size);  // a caller's buffer stays the caller's
}

// ---------------------------------------------------------------------------------------------
// COutStreamDebug and COutStreamCount

int COutStreamDebug::putChar(int c) {
  // The buffer is emptied as soon as it holds kLineLength characters, so there is room for this
  // one and for the zero.
  gDebugLine[gDebugLineLength++] = char(c);
  if (char(c) == '\n' || gDebugLineLength >= kLineLength) {
    gDebugLine[gDebugLineLength] = 0;
    debugPrint(gDebugLine);
    gDebugLineLength = 0;
  }
  return 0;
}

int COutStreamDebug::write(const void* data, int count) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  for (int i = 0; i < count; i++) putChar(bytes[i]);
  return count;
}

// Nothing is stored: maximum ends as the size a real stream would need, also when a later seek
// goes back to patch earlier bytes.
int COutStreamCount::putChar(int c) {
  position++;
  if (position > maximum) maximum = position;
  return 0;
}

int COutStreamCount::write(const void* data, int count) {
  if (count > 0) position += count;
  if (position > maximum) maximum = position;
  return count;
}

int COutStreamCount::seek(int offset, int whence) {
  int64_t target = outseek::target(position, maximum, offset, whence);
  if (target < 0) return 0;
  position = int32_t(target);
  return 1;
}

int COutStreamCount::tell() { return position; }
