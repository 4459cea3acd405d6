// The LZW dictionary and the two LZW codecs.
#include <algorithm>
#include <cstring>
#include <new>

#include "engine/base/codec.h"
#include "engine/base/fatal.h"

namespace {

constexpr int kMaxBits = 24;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Dictionary

void CLZWDictionary::init(int newCapacity, int bits) {
  // Out-of-range widths and capacities would index outside the array.
  bits = std::clamp(bits, 1, 8);
  // The lower bound leaves room for every single-symbol root: 8 bits need at least 256 entries.
  // path_ gets one element more than entries, for the -1 that ends a chain of full length.
  newCapacity = std::clamp(newCapacity, 1 << bits, 1 << kMaxBits);
  if (newCapacity != capacity || !entries) {
    release();
    entries = new (std::nothrow) SLZWEntry[size_t(newCapacity)];
    path_ = new (std::nothrow) int32_t[size_t(newCapacity) + 1];
    if (!entries || !path_) FATAL("CLZWDictionary::init - out of memory");
    capacity = newCapacity;
  }
  initialBits = bits;
  reset();
}

// Root codes equal their symbol values, and clearing their child links drops every longer string
// at once.
void CLZWDictionary::reset() {
  if (!entries) return;
  count = 1 << initialBits;
  for (int i = 0; i < count; i++) entries[i] = {i, -1, -1, -1};
  currentBits = initialBits;
}

void CLZWDictionary::release() {
  delete[] entries;
  delete[] path_;
  entries = nullptr;
  path_ = nullptr;
  capacity = 0;
  count = 0;
}

// A negative code stands for the empty string, whose extension by value is the root with that same
// number. Otherwise the children of code are searched through the sibling list, newest first.
int CLZWDictionary::find(int value, int code) const {
  if (code < 0) return value;
  for (int c = entries[code].firstChild; c >= 0; c = entries[c].nextSibling)
    if (entries[c].value == value) return c;
  return -1;
}

// Returns 1 when the table was full and has been reset instead of extended. Codes held by the
// caller then mean nothing, so both codecs forget their previous code.
int CLZWDictionary::add(int value, int prefix) {
  if (prefix < 0 || prefix >= count) return 0;
  if (count >= capacity) {
    reset();
    return 1;
  }
  // When count is a power of two, the new entry's code is the first to need another bit: code 256
  // takes currentBits from 8 to 9.
  if ((count & (count - 1)) == 0) currentBits++;
  entries[count] = {value, prefix, -1, entries[prefix].firstChild};
  entries[prefix].firstChild = count;
  count++;
  return 0;
}

// Codes cannot exceed count - 1, so while the bits sent equal those of that maximum, a position
// where it has a 0 must be 0 and is left out. With count 257 the maximum is 256: code 256 goes out
// as a single 1, code 65 as a 0 and eight more bits. The result -1 comes before any bit of the
// code is written; -2 comes after the whole code has been passed on.
int CLZWDictionary::writeCode(int code, SBitBuffer* bits, COutStream* out) const {
  int r = bits->flushWholeBytes(out);
  if (r == -1) return -1;
  if (r < 0) return -3;
  uint32_t max = uint32_t(count - 1);
  bool tight = true;  // every bit sent where max has a 1 was a 1
  int result = 0;
  for (int p = currentBits - 1; p >= 0; p--) {
    uint32_t maxBit = (max >> p) & 1;
    if (tight && !maxBit) continue;
    uint32_t bit = (uint32_t(code) >> p) & 1;
    if (tight && !bit) tight = false;
    r = bits->writeBits(1, bit, out);
    if (r == -2) result = -2;
    else if (r < 0) return -3;
  }
  return result;
}

// Mirrors writeCode, so count and currentBits must match the writer's at each code.
int CLZWDictionary::readCode(SBitBuffer* bits, CInStream* in) const {
  uint32_t max = uint32_t(count - 1);
  bool tight = true;
  uint32_t code = 0;
  uint32_t readBack = 0;  // the bits read so far, the first at bit 0
  int got = 0;
  for (int p = currentBits - 1; p >= 0; p--) {
    uint32_t maxBit = (max >> p) & 1;
    if (tight && !maxBit) continue;
    int bit = bits->readBits(1, in);
    if (bit < 0) {
      // The bits already taken go back, so a later call can read the code from its start once more
      // input is there.
      bits->unreadBits(got, readBack);
      return tight ? bit : -1;
    }
    readBack |= uint32_t(bit) << got;
    got++;
    code |= uint32_t(bit) << p;
    if (tight && !bit) tight = false;
  }
  return int(code);
}

// Fills path_ from code at index 0 up to its root, followed by -1. The string's symbols therefore
// come out by walking the path backwards.
bool CLZWDictionary::chain(int code) {
  if (code < 0 || code >= count) return false;
  int length = 0;
  for (int e = code; e >= 0; e = entries[e].prefix) {
    // A chain longer than the dictionary, or a link outside it, is a broken table.
    if (length >= count || e >= count) return false;
    path_[length++] = e;
  }
  path_[length] = -1;
  return true;
}

// Writes the symbols of path_[from] down to path_[0] (root towards code).
int CLZWDictionary::writeChain(size_t from, COutStream* out) {
  for (size_t i = from + 1; i-- > 0;) {
    int e = path_[i];
    int r = out->putChar(entries[e].value & 0xff);
    // Full output reports the entry still to be written as -(e + 2), which keeps entry 0 apart
    // from the error value -1. Entry 65 gives -67, and writeCodeString turns that back into 65.
    if (r == -1) return -(e + 2);
    if (r < 0) return -1;
  }
  return 0;
}

// On success the result is the root's value, the first symbol of the string, which the
// decompressor needs for its next dictionary entry.
int CLZWDictionary::writeString(int code, COutStream* out) {
  if (!chain(code)) return -1;
  size_t root = 0;
  while (path_[root + 1] >= 0) root++;
  int r = writeChain(root, out);
  return r < 0 ? r : entries[path_[root]].value;
}

// Continues a string cut short at entry resume. The first symbol is still taken from the root,
// although it was written by an earlier call.
int CLZWDictionary::writeStringFrom(int code, int resume, COutStream* out) {
  if (!chain(code)) return -1;
  size_t at = 0;
  while (path_[at] >= 0 && path_[at] != resume) at++;
  if (path_[at] < 0) return -1;  // resume is not on the string's chain
  size_t root = at;
  while (path_[root + 1] >= 0) root++;
  int first = entries[path_[root]].value;
  int r = writeChain(at, out);
  return r < 0 ? r : first;
}

// ---------------------------------------------------------------------------------------------
// Compressor

CLZWCompress::CLZWCompress(int newCapacity, int newSymbolBits)
    : capacity(newCapacity),
      symbolBits(newSymbolBits),
      symbolMask((1 << std::clamp(newSymbolBits, 1, 8)) - 1) {}

void CLZWCompress::reset() {
  dictionary.init(capacity, symbolBits);
  bits.clear();
  firstSymbol = current = pending = previous = nextSymbol = -1;
}

// Returns 1 when the input has ended for now, 2 when the output is full and 0 on an error; the
// fields keep the state, so the call can be repeated. current is the longest match so far, and
// nextSymbol the symbol that did not fit it. With 8-bit symbols, "aaaa" gives the codes 97, 97
// and, from finish, 256.
int CLZWCompress::process(CInStream* in, COutStream* out) {
  if (!dictionary.entries) return 0;  // reset has not run
  for (;;) {
    if (pending >= 0) {
      int r = dictionary.writeCode(current, &bits, out);
      if (r == -1) return 2;
      if (r != 0 && r != -2) return 0;
      pending = -1;
      // The entry is the previous string plus the first symbol of this one, added only after this
      // code is written. The decompressor adds the same entry after the same code, which keeps
      // both tables in step.
      if (previous >= 0 && dictionary.add(firstSymbol, previous) != 0) previous = -1;
      else previous = current;
      firstSymbol = current = nextSymbol;
      nextSymbol = -1;
      // Tested after the state has moved on, because this code is already in the bit buffer; the
      // -1 case above returns earlier so that the code is tried again.
      if (r == -2) return 2;
    }
    int c = in->getChar();
    if (c == -1) return 1;
    if (c < 0) return 0;
    int symbol = c & symbolMask;
    if (current < 0) {
      firstSymbol = current = symbol;
    } else {
      int match = dictionary.find(symbol, current);
      if (match >= 0) {
        current = match;
      } else {
        nextSymbol = symbol;
        pending = current;
      }
    }
  }
}

// Call this once process has returned 1, since a waiting nextSymbol is not written here. After a 2
// it can be called again: current is cleared once sent, so only the flush is repeated.
int CLZWCompress::finish(COutStream* out) {
  if (!dictionary.entries) return 0;
  if (current >= 0) {
    int r = dictionary.writeCode(current, &bits, out);
    if (r == -1) return 2;
    if (r != 0 && r != -2) return 0;
    current = -1;
    if (r == -2) return 2;
  }
  int r = bits.flush(out);
  if (r == -1) return 2;
  // An output error is a failure, not a finished stream.
  return r < 0 ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------
// Decompressor

CLZWDecompress::CLZWDecompress(int newCapacity, int newSymbolBits)
    : capacity(newCapacity), symbolBits(newSymbolBits) {}

void CLZWDecompress::reset() {
  dictionary.init(capacity, symbolBits);
  bits.clear();
  previous = code = resume = -1;
}

// A code whose string did not fit stays in code and is finished before another is read.
int CLZWDecompress::process(CInStream* in, COutStream* out) {
  if (!dictionary.entries) return 0;
  for (;;) {
    if (code < 0) {
      int r = dictionary.readCode(&bits, in);
      if (r == -1) return 1;
      if (r < 0) return 0;
      code = r;
    }
    int r = writeCodeString(out);
    if (r != 1) return r;
  }
}

int CLZWDecompress::finish(COutStream* out) {
  if (!dictionary.entries) return 0;
  // With no code open, what is left must be the padding of the last byte: fewer than eight bits,
  // all zero.
  if (code < 0) return bits.count < 8 && bits.bits == 0 ? 1 : 0;
  return writeCodeString(out);
}

int CLZWDecompress::writeCodeString(COutStream* out) {
  if (code < 0) return 1;
  int first = resume < 0 ? dictionary.writeString(code, out)
                         : dictionary.writeStringFrom(code, resume, out);
  if (first < -1) {
    resume = -first - 2;
    return 2;
  }
  if (first < 0) {
    resume = -1;
    return 0;
  }
  resume = -1;
  // A reset dictionary leaves no valid previous code, so previous becomes -1 and the next code
  // adds no entry, just as in the compressor.
  if (previous >= 0 && dictionary.add(first, previous) != 0) code = -1;
  previous = code;
  code = -1;
  return 1;
}
