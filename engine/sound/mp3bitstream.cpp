#include "engine/sound/mp3bitstream.h"

#include <algorithm>
#include <cstring>

#include "engine/base/fatal.h"
#include "engine/sound/asyncread.h"
#include "platform/os/files.h"

namespace mp3 {

CBitStream::CBitStream() {
  memset(&fileInfo, 0, sizeof fileInfo);
  clear();
}

CBitStream::~CBitStream() { releaseRead(); }

void CBitStream::releaseRead() {
  if (!handle_) return;
  soundReleaseAsyncRead(handle_);
  handle_ = 0;
  handleBytes_ = 0;
  next_ ^= 1;
}

void CBitStream::clear() {
  releaseRead();
  start_ = end_ = bitIndex_ = 0;
  endMark_ = ended_ = false;
  bitsRead_ = 0;
  filePos_ = 0;
  next_ = 0;
  for (SReadBuffer& r : reads_) r.offset = r.count = 0;
  memset(bits_, 0, 8);
}

bool CBitStream::queueRead(int32_t offset) {
  releaseRead();
  int32_t size = std::min(fileInfo.size - offset, kReadBufferBytes);
  SReadBuffer& r = reads_[next_];
  r.count = 0;
  r.offset = offset;
  int32_t handle = size > 0 ? soundQueueAsyncRead(&fileInfo, offset, size, r.data) : 0;
  if (!handle) {
    debugPrintf("MP3: **ERROR** Async read of %s failed.\n", fileInfo.name);
    return false;
  }
  handle_ = handle;
  handleBytes_ = size;
  return true;
}

bool CBitStream::completeRead() {
  if (!handle_) return true;
  int32_t state = soundGetAsyncReadState(handle_);
  if (state == kSoundReadQueued || state == kSoundReadReading) return true;
  if (state == kSoundReadDone) {
    reads_[next_].count = handleBytes_;
    releaseRead();
    return true;
  }
  debugPrintf("MP3: **ERROR** Async read of %s failed.\n", fileInfo.name);
  releaseRead();
  return false;
}

namespace {
// Reads the whole range of the file at once; false on any failure or short read.
bool readRange(const SFileInfo& info, int32_t offset, int32_t size, uint8_t* to) {
  plat::FileHandle file = plat::openForRead(info.path);
  if (file == plat::kNoFile) return false;
  int32_t done = 0;
  for (int n; done < size; done += n)
    if ((n = plat::readAt(file, int64_t(info.offset) + offset + done, to + done, size - done)) <= 0) break;
  plat::closeFile(file);
  return done == size;
}
}  // namespace

bool CBitStream::readNow() {
  // The outstanding read's buffer takes the data: a queued read is dropped, one under way is
  // finished first, so that the reader never writes into it afterwards.
  SReadBuffer& r = reads_[next_];
  releaseRead();
  r.offset = filePos_;
  r.count = 0;
  const int32_t size = std::min(fileInfo.size - filePos_, kReadBufferBytes);
  if (size <= 0 || !readRange(fileInfo, filePos_, size, r.data)) {
    debugPrintf("MP3: **ERROR** Async read of %s failed.\n", fileInfo.name);
    return false;
  }
  r.count = size;
  return true;
}

void CBitStream::readAhead() {
  if (handle_ || endMark_ || filePos_ >= fileInfo.size) return;
  const SReadBuffer& mine = reads_[next_];
  if (mine.count != 0 && mine.offset + mine.count > filePos_) return;
  const SReadBuffer& other = reads_[next_ ^ 1];
  int32_t at = filePos_;
  if (other.count > 0 && filePos_ >= other.offset && filePos_ < other.offset + other.count)
    at = other.offset + other.count;
  if (at >= fileInfo.size) return;
  if (!queueRead(at) && at == filePos_) endMark_ = true;  // refused while nothing else can come
}

int32_t CBitStream::contiguousFrom(int32_t position) const {
  int32_t total = 0;
  for (int round = 0; round < 2; round++) {
    bool found = false;
    for (const SReadBuffer& r : reads_) {
      if (r.count > 0 && position >= r.offset && position < r.offset + r.count) {
        total += r.offset + r.count - position;
        position = r.offset + r.count;
        found = true;
        break;
      }
    }
    if (!found) break;
  }
  return total;
}

bool CBitStream::available(int32_t bytes) {
  completeRead();
  int32_t have = end_ - start_ + contiguousFrom(filePos_);
  readAhead();
  // Near the end of the file everything that is left counts as enough.
  return have >= bytes || endMark_ || filePos_ + (have - (end_ - start_)) >= fileInfo.size;
}

void CBitStream::fill(int32_t bytes) {
  // Unread bytes move to the front; the rest of the buffer takes what the reads hold.
  int32_t held = end_ - start_;
  memmove(bits_, bits_ + start_, size_t(held));
  start_ = 0;
  end_ = held;
  bool warned = false;
  while (end_ < kBitBufferBytes && !endMark_) {
    if (!completeRead() && !handle_) {
      // The failed read's data are missing: the stream ends where they began.
      bool present = false;
      for (const SReadBuffer& r : reads_)
        if (r.count > 0 && filePos_ >= r.offset && filePos_ < r.offset + r.count) present = true;
      if (!present) {
        endMark_ = true;
        break;
      }
    }
    bool copied = false;
    for (const SReadBuffer& r : reads_) {
      if (r.count > 0 && filePos_ >= r.offset && filePos_ < r.offset + r.count) {
        int32_t n = std::min(r.offset + r.count - filePos_, kBitBufferBytes - end_);
        memcpy(bits_ + end_, r.data + (filePos_ - r.offset), size_t(n));
        end_ += n;
        filePos_ += n;
        copied = true;
        break;
      }
    }
    if (filePos_ >= fileInfo.size) {
      endMark_ = true;
      break;
    }
    readAhead();
    if (copied) continue;
    if (end_ >= bytes) break;  // enough for now; the rest arrives in the background
    if (!handle_) {
      endMark_ = true;  // nothing holds the data and no read could be queued
      break;
    }
    if (!warned) {
      debugPrintf("MP3: **WARNING** Waiting on file operation syncronously for %s\n", fileInfo.name);
      warned = true;
    }
    if (!readNow()) {
      endMark_ = true;
      break;
    }
  }
  memset(bits_ + end_, 0, 8);
}

void CBitStream::ensure(int32_t bytes) {
  if (end_ - start_ >= bytes || endMark_) return;
  fill(bytes);
}

uint32_t CBitStream::getBits(int n) {
  if (n > 32) FATAL("Cannot read or write more than %d bits at a time.  File: %s", 32, fileInfo.name);
  ensure(5);
  if (end_ - start_ >= 5) {
    // All n bits are at hand (n + bitIndex_ <= 39): one load.
    uint64_t word;
    memcpy(&word, bits_ + start_, sizeof word);
    word = __builtin_bswap64(word) << bitIndex_;
    const int32_t bit = bitIndex_ + n;
    start_ += bit >> 3;
    bitIndex_ = bit & 7;
    bitsRead_ += n;
    return n ? uint32_t(word >> (64 - n)) : 0;
  }
  uint32_t value = 0;
  for (int i = 0; i < n; i++) {
    if (start_ >= end_) {
      ensure(5);
      if (start_ >= end_) {
        ended_ = true;
        value <<= (n - i);
        bitsRead_ += n - i;
        return value;
      }
    }
    value = value << 1 | ((bits_[start_] >> (7 - bitIndex_)) & 1);
    if (++bitIndex_ == 8) {
      bitIndex_ = 0;
      start_++;
    }
  }
  bitsRead_ += n;
  return value;
}

void CBitStream::byteAlign() {
  if (bitIndex_ == 0) return;
  bitsRead_ += 8 - bitIndex_;
  bitIndex_ = 0;
  start_++;
}

void CBitStream::readBytes(uint8_t* to, int32_t count) {
  byteAlign();
  while (count > 0) {
    ensure(std::min(count, kBitBufferBytes));
    int32_t n = std::min(count, end_ - start_);
    if (n <= 0) {
      ended_ = true;
      memset(to, 0, size_t(count));
      bitsRead_ += int64_t(count) * 8;
      return;
    }
    memcpy(to, bits_ + start_, size_t(n));
    start_ += n;
    to += n;
    count -= n;
    bitsRead_ += int64_t(n) * 8;
  }
}

void CBitStream::skipBytes(int64_t count) {
  byteAlign();
  if (count <= 0) return;
  int32_t held = end_ - start_;
  if (count <= held) {
    start_ += int32_t(count);
    bitsRead_ += count * 8;
    return;
  }
  start_ = end_;
  bitsRead_ += count * 8;
  count -= held;
  int64_t left = endMark_ ? 0 : int64_t(fileInfo.size) - filePos_;
  if (count > left) {
    // Past the end of the file: nothing more comes.
    filePos_ = fileInfo.size;
    endMark_ = true;
    ended_ = true;
    return;
  }
  // The next fill starts behind the skipped bytes; reads still queued before them are only
  // completed and dropped.
  filePos_ += int32_t(count);
}

int32_t CBitStream::peekBytes(uint8_t* to, int32_t offset, int32_t count) {
  int32_t partial = bitIndex_ ? 1 : 0;
  ensure(partial + offset + count);
  int32_t at = start_ + partial + offset;
  int32_t n = std::clamp(end_ - at, 0, count);
  if (n > 0) memcpy(to, bits_ + at, size_t(n));
  return n;
}

}  // namespace mp3
