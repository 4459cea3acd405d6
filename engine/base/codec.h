// Byte-stream transformations: the CRC-32 register, the bit buffer, stream codecs (plain copy,
// ASCII armor, the save-file scrambler) and an input stream that reads through a codec.
#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/base/kvstream.h"

// CRC-32: polynomial 0x04C11DB7, most significant bit first, no reflection, no final XOR. The
// register is the checksum; callers that want another start value store it themselves.
void crc32Reset(uint32_t* crc);
void crc32AddByte(uint32_t* crc, int byte);
void crc32AddBlock(uint32_t* crc, const void* data, int length);
// The text and its terminating zero.
void crc32AddString(uint32_t* crc, const char* text);
// As crc32AddString with a..z entered as A..Z.
void crc32AddStringNoCase(uint32_t* crc, const char* text);
void crc32AddInt(uint32_t* crc, int32_t value);
void crc32AddFloat(uint32_t* crc, float value);
void crc32AddDouble(uint32_t* crc, double value);
// 1 when the whole file was read, 0 when it could not be opened or a read failed.
int crc32AddFile(uint32_t* crc, const char* dir, const char* name);
// count bytes (a negative count reads to the end); 1 when they all came, else 0.
int crc32AddStream(uint32_t* crc, CInStream* in, int count);
int crc32AddRuntimeFile(uint32_t* crc, FILE* file, int count);

// Up to 32 bits queued between a caller and a byte stream, least significant bit first.
struct SBitBuffer {
  int32_t count = 0;  // valid bits, 0..32
  uint32_t bits = 0;  // oldest bit at bit 0; bits at and above count are zero

  void clear();
  // The next n bits, refilled from in a byte at a time; -1 or -2 when in ends or fails first,
  // with everything gathered so far kept in the buffer.
  int readBits(int n, CInStream* in);
  void unreadBits(int n, uint32_t value);
  uint32_t take(int* count);
  // 0 all bits taken; -2 taken but the output is full; -1 full and not taken; -3 output error.
  int writeBits(int n, uint32_t value, COutStream* out);
  int flushWholeBytes(COutStream* out);
  int flush(COutStream* out);
};

// A codec turns an input stream into an output stream in resumable steps. The base copies.
class CCodec {
 public:
  virtual ~CCodec() = default;
  virtual void reset() {}
  // 1 input exhausted and processed; 2 output full, call again; 0 error.
  virtual int process(CInStream* in, COutStream* out);
  // Writes what is held back: 1 done; 2 output full, call again; 0 error.
  virtual int finish(COutStream* out) {
    (void)out;
    return 1;
  }
  // Wrappers over memory and files; *size values end as the room or input left.
  virtual int processToBuffer(CInStream* in, void* buffer, int* size, int finishToo);
  virtual int processFromBuffer(const void* data, int* size, COutStream* out);
  virtual int processBufferToBuffer(const void* inData, int* inSize, void* outData, int* outSize,
                                    int finishToo);
  virtual int processFile(const char* inPath, const char* outPath);
  virtual int finishToBuffer(void* buffer, int* size);
};

// Bytes to a text of 64 printable characters and back; no padding character.
class CAsciiArmor : public CCodec {
 public:
  void reset() override { bits.clear(); }
  int process(CInStream* in, COutStream* out) override;
  int finish(COutStream* out) override;

  SBitBuffer bits;
};

class CAsciiUnarmor : public CCodec {
 public:
  void reset() override { bits.clear(); }
  int process(CInStream* in, COutStream* out) override;
  // The bits left over are the armor's padding and are dropped.
  int finish(COutStream* out) override {
    (void)out;
    return 1;
  }

  SBitBuffer bits;
};

extern const char kArmorAlphabet[65];
int armoredLength(int n);
// 0..63, or -1 for a character outside the alphabet ("I" and "l" read as "1", "O" as "0").
int unarmorValue(int c);

// The keyed byte scrambler of the save files. It hides the bytes from a casual look only; it is
// no protection against editing.
class CCheesyCipher : public CCodec {
 public:
  static constexpr int kEncipher = 0;
  static constexpr int kDecipher = 1;

  CCheesyCipher(int mode, uint32_t key);
  int processByte(int byte);
  void setMode(int newMode) { mode = newMode; }
  void setKey(uint32_t key);
  int process(CInStream* in, COutStream* out) override;

  int32_t mode;
  uint32_t state;  // 24-bit generator state
};

// An input stream that hands out what a codec makes of another stream.
class CInStreamPipe : public CInStream {
 public:
  CInStreamPipe() = default;
  CInStreamPipe(CCodec* codec, CInStream* source, int owns, int bufferSize);
  ~CInStreamPipe() override;
  CInStreamPipe(const CInStreamPipe&) = delete;
  CInStreamPipe& operator=(const CInStreamPipe&) = delete;

  int getChar() override;
  int ungetChar(int c) override;
  int peekChar() override;
  int read(void* buffer, int count) override;
  int seek(int offset, int whence) override;
  int tell() override;
  int isOpen() override;
  int isEof() override;

  void open(CCodec* codec, CInStream* source, int owns, int bufferSize);
  void close();

 private:
  int refill();

  CCodec* codec_ = nullptr;
  CInStream* source_ = nullptr;
  int32_t owns_ = 0;
  uint8_t* buffer_ = nullptr;
  int32_t bufferSize_ = 0;
  int32_t filled_ = 0;
  int32_t position_ = 0;
  int32_t finished_ = 0;
};

// ---------------------------------------------------------------------------------------------
// LZW with variable-width codes. A code is sent most significant bit first against the largest
// code in use (max): at a position where max has a 0 nothing is sent until a 0 has been sent
// where max has a 1, so the newest entry can take a single bit. The entry that extends the
// previous string is added only when the next code is written, so a decoder never meets a code
// it does not know; a full dictionary starts again from its single symbols on both sides.
//
// With symbols of 8 bits the zero padding of the last byte never completes a code. With
// narrower symbols it can, and the decoder then writes one symbol too many: callers that use
// narrower symbols keep the length of the data themselves.

struct SLZWEntry {
  int32_t value;        // the string's last symbol
  int32_t prefix;       // code of the string without its last symbol; -1 for a single symbol
  int32_t firstChild;   // newest entry whose prefix is this one; -1 none
  int32_t nextSibling;  // next older entry with the same prefix; -1 none
};

class CLZWDictionary {
 public:
  CLZWDictionary() = default;
  ~CLZWDictionary() { release(); }
  CLZWDictionary(const CLZWDictionary&) = delete;
  CLZWDictionary& operator=(const CLZWDictionary&) = delete;

  void init(int capacity, int bits);
  void reset();
  void release();
  // The code of value following code (-1: the single symbol), or -1.
  int find(int value, int code) const;
  // 0 added; 1 the dictionary was full and has been reset instead.
  int add(int value, int prefix);
  // 0; -2 written into the bit buffer with the output full; -1 output full before any bit of
  // the code; -3 output error.
  int writeCode(int code, SBitBuffer* bits, COutStream* out) const;
  // The code, or -1 / -2 with the code's bits given back to the bit buffer.
  int readCode(SBitBuffer* bits, CInStream* in) const;
  // The string's first symbol; -(e + 2) when the output refused the symbol of entry e; -1 on an
  // output error or a code that is not in the dictionary.
  int writeString(int code, COutStream* out);
  int writeStringFrom(int code, int resume, COutStream* out);

  int32_t capacity = 0;
  int32_t initialBits = 0;
  int32_t currentBits = 0;
  int32_t count = 0;
  SLZWEntry* entries = nullptr;

 private:
  // Entries from code back to the root (code first); false for a broken chain.
  bool chain(int code);
  int writeChain(size_t from, COutStream* out);
  int32_t* path_ = nullptr;
};

class CLZWCompress : public CCodec {
 public:
  CLZWCompress(int capacity, int symbolBits);
  void reset() override;
  int process(CInStream* in, COutStream* out) override;
  int finish(COutStream* out) override;

  CLZWDictionary dictionary;
  SBitBuffer bits;
  int32_t capacity;
  int32_t symbolBits;
  int32_t symbolMask;
  int32_t firstSymbol = -1;
  int32_t current = -1;
  int32_t pending = -1;
  int32_t previous = -1;
  int32_t nextSymbol = -1;
};

class CLZWDecompress : public CCodec {
 public:
  CLZWDecompress(int capacity, int symbolBits);
  void reset() override;
  int process(CInStream* in, COutStream* out) override;
  // Writes the string of the code read. Called by the caller at the end of the data, it refuses
  // (0) a stream that stops inside a code: the bits left over must be the last byte's zero
  // padding.
  int finish(COutStream* out) override;

  CLZWDictionary dictionary;
  SBitBuffer bits;
  int32_t capacity;
  int32_t symbolBits;
  int32_t previous = -1;
  int32_t code = -1;
  int32_t resume = -1;

 private:
  int writeCodeString(COutStream* out);
};
