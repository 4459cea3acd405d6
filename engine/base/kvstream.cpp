// The memory input stream and the readers that work on any input stream.
#include "engine/base/kvstream.h"

#include <cstdlib>
#include <cstring>

namespace {

bool isWhite(int c) { return c == ' ' || (c >= 9 && c <= 13); }

}  // namespace

CInStreamMemory::CInStreamMemory(void* data, int size) { open(data, size); }

CInStreamMemory::~CInStreamMemory() { close(); }

// Only a block taken through openOwned is freed, and it must come from malloc. The fields are
// zeroed afterwards, so closing twice does nothing more.
int CInStreamMemory::close() {
  if (owned_) free(data_);
  data_ = nullptr;
  size_ = position_ = owned_ = 0;
  return 1;
}

// The old block is released before the new one is taken, so data must not be a block this stream
// already owns.
int CInStreamMemory::open(void* data, int size) {
  close();
  data_ = static_cast<uint8_t*>(data);
  size_ = size;
  return size;
}

int CInStreamMemory::openOwned(void* data, int size) {
  open(data, size);
  // Set after open, because the close inside open clears the flag.
  owned_ = 1;
  return size;
}

int CInStreamMemory::getChar() {
  // The end is tested first: a closed stream has size 0 and reads as ended.
  if (position_ >= size_) return -1;
  if (!data_) return -2;
  return data_[position_++];
}

int CInStreamMemory::peekChar() {
  if (position_ >= size_) return -1;
  if (!data_) return -2;
  return data_[position_];
}

// Only steps back: c is checked for range but not stored, so the next read returns the byte
// already in the block.
int CInStreamMemory::ungetChar(int c) {
  if (c < 0 || c > 255 || !data_ || position_ == 0) return 0;
  position_--;
  return 1;
}

int CInStreamMemory::read(void* buffer, int count) {
  if (position_ >= size_) return -1;
  if (!data_) return -2;
  if (count > size_ - position_) count = size_ - position_;
  if (count <= 0) return 0;
  memcpy(buffer, data_ + position_, size_t(count));
  position_ += count;
  return count;
}

// The sum is made in 64 bits so that a large offset cannot wrap. With position 10 and size 100,
// whence 1 and offset -20 gives -10 and is refused; a target equal to size is allowed. On failure
// *target is untouched, which lets seek pass its own position_.
bool resolveSeek(int32_t position, int32_t size, int offset, int whence, int32_t* target) {
  int64_t at;
  switch (whence) {
    case 0: at = offset; break;
    case 1: at = int64_t(position) + offset; break;
    case 2: at = int64_t(size) + offset; break;
    default: return false;
  }
  if (at < 0 || at > size) return false;
  *target = int32_t(at);
  return true;
}

int CInStreamMemory::seek(int offset, int whence) {
  if (!data_) return -2;
  return resolveSeek(position_, size_, offset, whence, &position_) ? 1 : 0;
}

int CInStreamMemory::tell() { return data_ ? position_ : -1; }

int CInStreamMemory::isOpen() { return data_ != nullptr; }

int CInStreamMemory::isEof() {
  if (!data_) return -1;
  return position_ >= size_;
}

// ---------------------------------------------------------------------------------------------

int64_t streamBytesLeft(CInStream* stream) {
  int here = stream->tell();
  if (here < 0 || !stream->seek(0, 2)) return -1;
  int end = stream->tell();
  stream->seek(here, 0);
  return end >= here ? int64_t(end) - here : -1;
}

// Carriage returns are dropped and characters beyond size - 1 are read but not stored, so the
// result is the stored length. An empty line gives 0; a last line without a line feed is still
// returned, and -1 comes only when nothing was stored.
int readLine(CInStream* stream, char* buffer, int size) {
  int stored = 0;
  for (;;) {
    int c = stream->getChar();
    if (c < -1) {
      if (size > 0) buffer[stored] = 0;
      return -2;
    }
    if (c == -1) {
      if (size > 0) buffer[stored] = 0;
      return stored > 0 ? stored : -1;
    }
    if (c == 13) continue;
    if (c == 10) {
      if (size > 0) buffer[stored] = 0;
      return stored;
    }
    if (stored < size - 1) buffer[stored++] = char(c);
  }
}

int skipLines(CInStream* stream, int count) {
  for (int i = 0; i < count; i++) {
    for (;;) {
      int c = stream->getChar();
      if (c == 10) break;
      if (c < 0) return c == -1 ? -1 : -2;
    }
  }
  return count;
}

// White space followed by the end gives 0; -1 means the stream had already ended at the call.
int skipWhiteSpace(CInStream* stream) {
  for (bool first = true;; first = false) {
    int c = stream->getChar();
    if (c == -1) return first ? -1 : 0;
    if (c < 0) return -2;
    if (isWhite(c)) continue;
    return stream->ungetChar(c) ? 0 : -2;
  }
}

int copyStream(CInStream* in, COutStream* out, int count) {
  if (count < 1) return 0;
  char small[256];
  char* buffer = small;
  int bufferSize = int(sizeof small);
  char* heap = nullptr;
  // If the larger buffer cannot be had, the copy goes on in 256-byte pieces.
  if (count > bufferSize) {
    int want = count < 131072 ? count : 131072;
    heap = static_cast<char*>(malloc(size_t(want)));
    if (heap) {
      buffer = heap;
      bufferSize = want;
    }
  }
  int total = 0;
  int result;
  for (;;) {
    int want = count - total < bufferSize ? count - total : bufferSize;
    int n = in->read(buffer, want);
    if (n <= 0) {
      result = total > 0 ? total : n;
      break;
    }
    // A short write counts as an error even though the input has already moved on.
    if (out->write(buffer, n) != n) {
      result = -2;
      break;
    }
    total += n;
    // A short read is taken as the end, so the total is returned without another read.
    if (n < want || total >= count) {
      result = total;
      break;
    }
  }
  free(heap);
  return result;
}
