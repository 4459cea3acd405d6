// The file input stream and the cache of open pod-file handles.
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "engine/base/dosio.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "engine/math/random.h"

namespace {

// 31 spare bytes let openFileInfo round the block's address up to a multiple of 32 and still have
// kWindowCapacity bytes behind it.
constexpr int kWindowBlockSize = CInStreamFile::kWindowCapacity + 31;

// A slot is free exactly when its handle is kNoFile. A parked handle belongs to the cache alone,
// not to an open stream.
struct SCachedHandle {
  plat::FileHandle handle;
  char path[260];
};
SCachedHandle gHandleCache[kHandleCacheSlots] = {
    {plat::kNoFile, ""}, {plat::kNoFile, ""}, {plat::kNoFile, ""}, {plat::kNoFile, ""}, {plat::kNoFile, ""}};

void freeSlot(SCachedHandle& slot) {
  plat::closeFile(slot.handle);
  slot.handle = plat::kNoFile;
  slot.path[0] = 0;
}

// Takes a cached handle of the path out of the cache; kNoFile when there is none.
plat::FileHandle takeCachedHandle(const char* path) {
  for (SCachedHandle& slot : gHandleCache) {
    if (slot.handle == plat::kNoFile || strcasecmp(slot.path, path) != 0) continue;
    plat::FileHandle handle = slot.handle;
    // The slot is emptied without closing the handle, which now belongs to the caller; two streams
    // therefore never share one cached handle.
    slot.handle = plat::kNoFile;
    slot.path[0] = 0;
    return handle;
  }
  return plat::kNoFile;
}

void parkHandle(plat::FileHandle handle, const char* path) {
  SCachedHandle* slot = nullptr;
  for (SCachedHandle& s : gHandleCache) {
    if (s.handle == plat::kNoFile) {
      slot = &s;
      break;
    }
  }
  // With every slot taken, a randomly drawn one is closed and reused, so the new handle is always
  // parked.
  if (!slot) {
    const CFileRandomScope file;
    slot = &gHandleCache[randomDraw() % kHandleCacheSlots];
    freeSlot(*slot);
  }
  slot->handle = handle;
  snprintf(slot->path, sizeof slot->path, "%s", path);
}

}  // namespace

// Forgets the handles without closing them, unlike closeAllCachedHandles.
void clearHandleCache() {
  for (SCachedHandle& slot : gHandleCache) {
    slot.handle = plat::kNoFile;
    slot.path[0] = 0;
  }
}

void closeCachedHandles(const char* path) {
  if (!path) {
    for (SCachedHandle& slot : gHandleCache) freeSlot(slot);
    return;
  }
  // Only the file name and extension are compared: the folder may be written differently.
  char name[kMaxPath], extension[kMaxPath];
  splitPath(path, nullptr, nullptr, name, extension);
  // A file of the same name in another folder loses its handle too; that costs only a new open
  // later. Handles held by open streams are not in the table and stay open.
  for (SCachedHandle& slot : gHandleCache) {
    if (slot.handle == plat::kNoFile) continue;
    char slotName[kMaxPath], slotExtension[kMaxPath];
    splitPath(slot.path, nullptr, nullptr, slotName, slotExtension);
    if (strcasecmp(name, slotName) == 0 && strcasecmp(extension, slotExtension) == 0) freeSlot(slot);
  }
}

void closeAllCachedHandles() { closeCachedHandles(nullptr); }

int countCachedHandles() {
  int count = 0;
  for (const SCachedHandle& slot : gHandleCache) count += slot.handle != plat::kNoFile;
  return count;
}

// ---------------------------------------------------------------------------------------------

CInStreamFile::CInStreamFile() = default;

// The result of the open is dropped here; isOpen tells whether it worked.
CInStreamFile::CInStreamFile(const char* path, int binary) { openPath(path, binary); }

CInStreamFile::CInStreamFile(const char* dir, const char* name, int binary) { open(dir, name, binary); }

CInStreamFile::~CInStreamFile() { close(); }

int CInStreamFile::close() {
  if (handle_ != plat::kNoFile) {
    // A nonzero base_ means the data starts inside a larger file, whose handle is worth keeping
    // for the next open. This must run before path_ is cleared, since the path is the cache's key.
    if (base_ != 0)
      parkHandle(handle_, path_);
    else
      plat::closeFile(handle_);
  }
  handle_ = plat::kNoFile;
  position_ = size_ = base_ = 0;
  path_[0] = 0;
  free(windowBlock_);
  windowBlock_ = nullptr;
  window_ = nullptr;
  windowStart_ = windowCapacity_ = windowLength_ = 0;
  return 1;
}

int CInStreamFile::openPath(const char* path, int binary) { return open(nullptr, path, binary); }

int CInStreamFile::open(const char* dir, const char* name, int binary) {
  close();
  SFileInfo info = {};
  // With a null folder the name is a path of the caller's own.
  if (!findFileInfoIn(dir, name, &info)) return 0;
  return openFileInfo(&info, binary);
}

int CInStreamFile::openFileInfo(SFileInfo* info, int binary) {
  close();
  if (gWarnSyncDiskAccess) {
    debugPrintf("**WARNING** You are hitting the disk syncronously\n");
    debugPrintf("**WARNING** Opening %s\n", info->name);
  }
  size_ = info->size;
  base_ = info->offset;
  position_ = 0;

  // A reused handle needs no rewinding, because loadWindow passes an absolute offset with each
  // read.
  plat::FileHandle handle = takeCachedHandle(info->path);
  if (handle == plat::kNoFile) handle = plat::openForRead(info->path);
  if (handle == plat::kNoFile) {
    // The stream stays closed, with no size or offset left from the failed open.
    size_ = base_ = 0;
    return 0;
  }
  handle_ = handle;
  snprintf(path_, sizeof path_, "%s", info->path);

  free(windowBlock_);
  windowBlock_ = malloc(kWindowBlockSize);
  if (!windowBlock_) FATAL("Out of memory for file buffer");
  window_ = reinterpret_cast<uint8_t*>((uintptr_t(windowBlock_) + 31) & ~uintptr_t(31));
  windowStart_ = 0;
  windowLength_ = 0;
  windowCapacity_ = kWindowCapacity;
  binary_ = binary;
  return 1;
}

// Makes the window cover position, which counts from base_. The mask needs kWindowCapacity to be a
// power of two. If it were 4096, base_ 5000 and position 100 give absolute 5100, aligned 4096 and
// windowStart_ -904: a negative start is normal, and the window may hold bytes outside this
// stream's data, so callers check against size_ first.
bool CInStreamFile::loadWindow(int position) {
  if (position >= windowStart_ && position < windowStart_ + windowLength_) return true;
  int64_t absolute = int64_t(base_) + position;
  int64_t aligned = absolute & ~int64_t(kWindowCapacity - 1);
  windowStart_ = int32_t(aligned - base_);
  int64_t count = int64_t(size_) + base_ - aligned;
  // Rounded up to whole blocks; near the end of the file fewer bytes may arrive, so windowLength_
  // takes the count really read.
  count = (count + kWindowCapacity - 1) & ~int64_t(kWindowCapacity - 1);
  if (count > windowCapacity_) count = windowCapacity_;
  int n = count > 0 ? plat::readAt(handle_, aligned, window_, int(count)) : 0;
  windowLength_ = n > 0 ? n : 0;
  return windowLength_ > 0 && position < windowStart_ + windowLength_;
}

int CInStreamFile::byteAt(int position) {
  if (!loadWindow(position)) return -1;
  return window_[position - windowStart_];
}

int CInStreamFile::getChar() {
  if (handle_ == plat::kNoFile) return -2;
  if (position_ >= size_) return -1;
  int c = byteAt(position_);
  if (c < 0) return -1;
  position_++;
  // In text mode CR LF and a lone CR both come back as one LF; the pair moves position_ by two.
  if (c == 13 && !binary_) {
    if (position_ < size_ && byteAt(position_) == 10) position_++;
    return 10;
  }
  return c;
}

int CInStreamFile::peekChar() {
  if (handle_ == plat::kNoFile) return -2;
  if (position_ >= size_) return -1;
  int c = byteAt(position_);
  if (c < 0) return -1;
  return c == 13 && !binary_ ? 10 : c;
}

// Only steps back; c is not stored. With CR LF at 10 and 11, getChar leaves position_ at 12, and
// ungetting the LF goes to 11, then 10.
int CInStreamFile::ungetChar(int c) {
  if (c < 0 || c > 255 || handle_ == plat::kNoFile || position_ == 0) return 0;
  position_--;
  // An LF that came from CR LF goes back whole.
  if (!binary_ && c == 10 && position_ > 0 && byteAt(position_) == 10 && byteAt(position_ - 1) == 13)
    position_--;
  return 1;
}

// Copies raw bytes, without line end conversion even in text mode. A failed load returns -2, with
// position_ already past the pieces copied before it.
int CInStreamFile::read(void* buffer, int count) {
  if (handle_ == plat::kNoFile) return -2;
  if (position_ >= size_) return -1;
  if (count > size_ - position_) count = size_ - position_;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  int done = 0;
  while (done < count) {
    if (!loadWindow(position_)) return -2;
    int available = windowStart_ + windowLength_ - position_;
    int n = count - done < available ? count - done : available;
    memcpy(out + done, window_ + (position_ - windowStart_), size_t(n));
    done += n;
    position_ += n;
  }
  return done;
}

int CInStreamFile::seek(int offset, int whence) {
  if (handle_ == plat::kNoFile) return 0;
  // The window is kept, so a seek within it needs no new disk read.
  return resolveSeek(position_, size_, offset, whence, &position_) ? 1 : 0;
}

int CInStreamFile::tell() { return handle_ == plat::kNoFile ? -1 : position_; }

int CInStreamFile::isOpen() { return handle_ != plat::kNoFile; }

// An unopened stream gives -1, which also tests as true.
int CInStreamFile::isEof() {
  if (handle_ == plat::kNoFile) return -1;
  return position_ >= size_;
}
