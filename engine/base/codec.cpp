// The bit buffer, the codec base with its memory and file wrappers, ASCII armor and the
// save-file scrambler.
#include "engine/base/codec.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "engine/base/fatal.h"

// ---------------------------------------------------------------------------------------------
// Bit buffer

namespace {

// The low n bits (n may be 32).
inline uint32_t lowBits(uint64_t v, int n) { return uint32_t(v & ((uint64_t(1) << n) - 1)); }

}  // namespace

void SBitBuffer::clear() {
  count = 0;
  bits = 0;
}

// Bits come out lowest first. With 3 bits held and 6 wanted, the next byte's low 3 bits go above
// the held ones and its other 5 stay for the next call. A negative result is the stream's own
// code.
int SBitBuffer::readBits(int n, CInStream* in) {
  if (n < count) {
    uint32_t result = lowBits(bits, n);
    bits = uint32_t(uint64_t(bits) >> n);
    count -= n;
    return int(result);
  }
  uint64_t result = bits;
  int got = count;
  clear();
  int need = n - got;
  while (need > 0) {
    int c = in->getChar();
    if (c < 0) {
      // Everything gathered goes back, so a later call can go on when the stream has more.
      bits = uint32_t(result);
      count = got;
      return c;
    }
    if (need >= 8) {
      result |= uint64_t(c) << got;
      got += 8;
      need -= 8;
    } else {
      result |= uint64_t(c & ((1 << need) - 1)) << got;
      bits = uint32_t(c) >> need;
      count = 8 - need;
      need = 0;
    }
  }
  return int(uint32_t(result));
}

void SBitBuffer::unreadBits(int n, uint32_t value) {
  if (n <= 0) return;
  // The returned bits go below the held ones, so the next read gets them first. The value must
  // have no bits above n, and the total must fit in 32.
  bits = uint32_t(uint64_t(bits) << n) | value;
  count += n;
}

uint32_t SBitBuffer::take(int* outCount) {
  uint32_t result = bits;
  *outCount = count;
  clear();
  return result;
}

// Returns 0 when the bits were taken, -2 when the output was full but the bits are held here, -1
// when it was full and they were not taken, and -3 on another output failure. After -2 the caller
// must not pass the same bits again.
int SBitBuffer::writeBits(int n, uint32_t value, COutStream* out) {
  // The output is full: keep the bits when they fit beside the held ones.
  auto full = [&]() {
    if (count + n >= 32) return -1;
    bits |= uint32_t(uint64_t(value) << count);
    count += n;
    return -2;
  };
  // Whole bytes held back by an earlier full output go first, to keep the order.
  while (count >= 8) {
    int r = out->putChar(int(bits & 0xff));
    if (r == -1) return full();
    if (r < 0) return -3;
    bits >>= 8;
    count -= 8;
  }
  if (count > 0) {
    // Completes the part byte: with 6 bits held and 6 new ones, the low 2 finish a byte and the
    // other 4 stay held.
    int free = 8 - count;
    if (n < free) {
      bits |= value << count;
      count += n;
      return 0;
    }
    int r = out->putChar(int((bits | (value << count)) & 0xff));
    if (r == -1) return full();
    if (r < 0) return -3;
    clear();
    if (n == free) return 0;
    n -= free;
    value >>= free;
  }
  while (n >= 8) {
    int r = out->putChar(int(value & 0xff));
    if (r < 0) {
      bits = value;
      count = n;
      return r == -1 ? -2 : -3;
    }
    value = uint32_t(uint64_t(value) >> 8);
    n -= 8;
  }
  bits = value;
  count = n;
  return 0;
}

// Bits are dropped only after the output took the byte, so a refused one stays for the next
// attempt. Up to 7 bits remain on success.
int SBitBuffer::flushWholeBytes(COutStream* out) {
  while (count >= 8) {
    int r = out->putChar(int(bits & 0xff));
    if (r < 0) return r;
    bits >>= 8;
    count -= 8;
  }
  return 0;
}

int SBitBuffer::flush(COutStream* out) {
  int r = flushWholeBytes(out);
  if (r < 0) return r;
  if (count > 0) {
    // The last part byte goes out with zeros in its unused high bits.
    r = out->putChar(int(bits & 0xff));
    if (r < 0) return r;
    clear();
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Codec base and wrappers

namespace {

// A byte the output refused goes back to the input: 2 when the output was merely full.
int giveBack(CInStream* in, int c, int refusal) {
  int ok = in->ungetChar(c);
  return ok && refusal == -1 ? 2 : 0;
}

}  // namespace

// Returns 1 at the end of the input, 2 when the output is full and 0 on failure. After 2 the
// refused byte is back in the input, so a further call with more room carries on without loss.
int CCodec::process(CInStream* in, COutStream* out) {
  for (;;) {
    int c = in->getChar();
    if (c == -1) return 1;
    if (c < 0) return 0;
    int r = out->putChar(c);
    if (r != 0) return giveBack(in, c, r);
  }
}

// On return size is the room left, not the amount written: 100 with 30 bytes written becomes 70.
// The finish step runs only when the whole input was processed.
int CCodec::processToBuffer(CInStream* in, void* buffer, int* size, int finishToo) {
  COutStreamMemory out(buffer, *size);
  int r = process(in, &out);
  bool ok = r == 1;
  if (ok && finishToo) ok = finish(&out) == 1;
  *size -= out.tell();
  return ok ? 1 : 0;
}

int CCodec::processFromBuffer(const void* data, int* size, COutStream* out) {
  CInStreamMemory in(const_cast<void*>(data), *size);
  int r = process(&in, out);
  *size -= in.tell();
  return r == 1 ? 1 : 0;
}

int CCodec::processBufferToBuffer(const void* inData, int* inSize, void* outData, int* outSize,
                                  int finishToo) {
  CInStreamMemory in(const_cast<void*>(inData), *inSize);
  int r = processToBuffer(&in, outData, outSize, finishToo);
  *inSize -= in.tell();
  return r;
}

int CCodec::processFile(const char* inPath, const char* outPath) {
  CInStreamFile in(inPath, 1);
  // The input is checked before the output is opened, because "wb" would empty an existing file.
  if (!in.isOpen()) return 0;
  COutStreamFile out(outPath, "wb");
  if (!out.isOpen()) return 0;
  reset();
  int a = process(&in, &out);
  int b = finish(&out);
  out.close();
  in.close();
  return a == 1 && b == 1 ? 1 : 0;
}

int CCodec::finishToBuffer(void* buffer, int* size) {
  COutStreamMemory out(buffer, *size);
  int r = finish(&out);
  *size -= out.tell();
  return r == 1 ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// ASCII armor

// Ascending character codes (the decoder bisects); no I, O or l, which are easily misread.
const char kArmorAlphabet[65] = "!()*+0123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";

// Rounds 8n / 6 up: 1 byte takes 2 characters, 3 bytes take 4. No terminator is counted.
int armoredLength(int n) { return (8 * n + 5) / 6; }

int unarmorValue(int c) {
  int low = 0, high = 63;
  while (low <= high) {
    int middle = (low + high) / 2;
    int m = uint8_t(kArmorAlphabet[middle]);
    if (c == m) return middle;
    if (c < m)
      high = middle - 1;
    else
      low = middle + 1;
  }
  // The letters left out of the alphabet are read as the digits they resemble. Both digits are in
  // the table, so the recursion goes one level deep.
  if (c == 'I' || c == 'l') return unarmorValue('1');
  if (c == 'O') return unarmorValue('0');
  return -1;
}

int CAsciiArmor::process(CInStream* in, COutStream* out) {
  for (;;) {
    // At the end of the input readBits keeps an incomplete group in the buffer, where finish picks
    // it up.
    int v = bits.readBits(6, in);
    if (v < 0) return 1;
    out->putChar(kArmorAlphabet[v]);
  }
}

int CAsciiArmor::finish(COutStream* out) {
  int n;
  uint32_t v = bits.take(&n);
  // One input byte gives a full character and 2 leftover bits; those become a second character
  // with zeros above them.
  if (n > 0) out->putChar(kArmorAlphabet[v & 63]);
  return 1;
}

int CAsciiUnarmor::process(CInStream* in, COutStream* out) {
  for (;;) {
    int c = in->getChar();
    if (c < 0) return 1;
    int v = unarmorValue(c);
    // Characters outside the alphabet, such as line breaks, are skipped. Only whole bytes are
    // written: two characters give 12 bits, so one byte goes out and the 4 padding bits stay
    // behind.
    if (v >= 0) bits.writeBits(6, uint32_t(v), out);
  }
}

// ---------------------------------------------------------------------------------------------
// The scrambler

namespace {

// The generator: full period modulo 2^24 (odd addend, multiplier = 1 mod 4).
constexpr uint32_t kCipherMultiply = 0x0FD43FD;
constexpr uint32_t kCipherAdd = 0xC39EC3;

using ByteTable = std::array<uint8_t, 256>;

// A fixed shuffle of the 256 byte values, and its inverse.
constexpr ByteTable makeForwardTable() {
  ByteTable t{};
  for (int i = 0; i < 256; i++) t[i] = uint8_t(i);
  uint32_t s = 0x2A6D1F35;
  for (int i = 255; i > 0; i--) {
    s = s * 1103515245u + 12345u;
    int j = int((s >> 16) % uint32_t(i + 1));
    uint8_t x = t[i];
    t[i] = t[j];
    t[j] = x;
  }
  return t;
}

constexpr ByteTable makeInverseTable(const ByteTable& forward) {
  ByteTable t{};
  // Each value occurs once in forward, so each place is filled: forward[3] = 200 gives t[200] = 3.
  for (int i = 0; i < 256; i++) t[forward[i]] = uint8_t(i);
  return t;
}

constexpr ByteTable kEncipherTable = makeForwardTable();
constexpr ByteTable kDecipherTable = makeInverseTable(kEncipherTable);

}  // namespace

CCheesyCipher::CCheesyCipher(int newMode, uint32_t key) : mode(newMode), state(0) { setKey(key); }

// Folds the high half of the key into the low half before the cut to 24 bits, so all key bits can
// count. Setting the key also restarts the sequence, so both directions must start from the same
// key.
void CCheesyCipher::setKey(uint32_t key) {
  uint32_t k = key;
  k ^= k >> 16;
  k *= 0x045D9F3Bu;
  k ^= k >> 16;
  state = (k + 0x9E3779u) & 0xFFFFFF;
}

int CCheesyCipher::processByte(int byte) {
  if (mode != kEncipher && mode != kDecipher) {
    FATAL("Invalid mode.");
    return 0;
  }
  // One step per byte in either mode, whatever the byte, keeps the two directions on the same
  // shift and mask.
  state = (state * kCipherMultiply + kCipherAdd) & 0xFFFFFF;
  uint32_t shift = state >> 16;
  uint32_t mask = (state >> 8) & 0xff;
  if (mode == kEncipher) return kEncipherTable[(uint32_t(byte) + shift) & 0xff] ^ mask;
  // Undoes the enciphering in reverse order: mask, then table, then shift.
  return (kDecipherTable[(uint32_t(byte) ^ mask) & 0xff] - shift) & 0xff;
}

int CCheesyCipher::process(CInStream* in, COutStream* out) {
  for (;;) {
    int c = in->getChar();
    if (c == -1) return 1;
    if (c < 0) return 0;
    // The state advances only for a byte the output takes, so a resumed run stays in step.
    uint32_t before = state;
    int r = out->putChar(processByte(c));
    if (r != 0) {
      state = before;
      return giveBack(in, c, r);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Pipe stream

CInStreamPipe::CInStreamPipe(CCodec* codec, CInStream* source, int owns, int bufferSize) {
  open(codec, source, owns, bufferSize);
}

CInStreamPipe::~CInStreamPipe() { close(); }

void CInStreamPipe::open(CCodec* codec, CInStream* source, int owns, int bufferSize) {
  // Releases an earlier codec, source and buffer first, so an object can be reopened.
  close();
  codec_ = codec;
  source_ = source;
  owns_ = owns;
  // At least one byte is allocated, because a null buffer_ means closed to the other methods.
  buffer_ = static_cast<uint8_t*>(malloc(bufferSize > 0 ? size_t(bufferSize) : 1));
  if (!buffer_) FATAL("CInStreamPipe::open - out of memory for %d byte buffer", bufferSize);
  bufferSize_ = bufferSize;
  filled_ = position_ = finished_ = 0;
  if (codec_) codec_->reset();
}

// With owns_ set the codec and source are deleted here, so the caller must not delete them as
// well. Everything is reset, which makes a second call harmless.
void CInStreamPipe::close() {
  if (codec_ && owns_) delete codec_;
  if (source_ && owns_) delete source_;
  codec_ = nullptr;
  source_ = nullptr;
  free(buffer_);
  buffer_ = nullptr;
  bufferSize_ = filled_ = position_ = finished_ = owns_ = 0;
}

// Returns 0 with fresh data, -1 when there is none and -2 on failure. Old buffer contents are
// dropped first, so it may be called only once they are used up.
int CInStreamPipe::refill() {
  position_ = filled_ = 0;
  if (finished_) return -1;
  if (!codec_ || !source_) return -2;
  COutStreamMemory out(buffer_, bufferSize_);
  int r = codec_->process(source_, &out);
  if (r == 0) return -2;
  // The source has ended, so the codec's tail is added to the same buffer. Only a finish result of
  // 1 ends the pipe; a codec result of 2 just means the buffer filled, and the next refill goes on
  // from there.
  if (r == 1) {
    int f = codec_->finish(&out);
    if (f == 0) return -2;
    if (f == 1) finished_ = 1;
  }
  int n = out.tell();
  if (n < 0) return -2;
  if (n == 0) return -1;
  filled_ = n;
  return 0;
}

int CInStreamPipe::getChar() {
  if (!buffer_) return -2;
  if (position_ >= filled_) {
    int r = refill();
    if (r < 0) return r;
  }
  return buffer_[position_++];
}

int CInStreamPipe::peekChar() {
  int c = getChar();
  if (c >= 0) position_--;
  return c;
}

// Steps back over the byte in the buffer and ignores the argument. One step works after a
// successful getChar, but not past the start of the current buffer.
int CInStreamPipe::ungetChar(int) {
  if (!buffer_ || position_ == 0) return 0;
  position_--;
  return 1;
}

int CInStreamPipe::read(void* buffer, int count) {
  if (!buffer_) return -2;
  if (count <= 0) return 0;
  uint8_t* to = static_cast<uint8_t*>(buffer);
  int copied = 0;
  while (copied < count) {
    if (position_ >= filled_) {
      int r = refill();
      if (r < -1) return r;
      // A short count means the data ended; the following call then returns -1.
      if (r == -1) return copied > 0 ? copied : -1;
    }
    int n = std::min(filled_ - position_, count - copied);
    memcpy(to + copied, buffer_ + position_, size_t(n));
    position_ += n;
    copied += n;
  }
  return copied;
}

int CInStreamPipe::seek(int, int) {
  FATAL("CInStreamPipe::seek - not allowed");
  return 0;
}

int CInStreamPipe::tell() {
  FATAL("CInStreamPipe::tell - not allowed");
  return -1;
}

int CInStreamPipe::isOpen() { return buffer_ && codec_ && source_ ? source_->isOpen() : 0; }

int CInStreamPipe::isEof() {
  if (!buffer_ || !codec_ || !source_) return -1;
  if (position_ < filled_) return 0;
  // Set only by a refill, so the end may not show until another read has been tried.
  return finished_;
}
