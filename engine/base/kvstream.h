// Byte streams: the input streams every loader reads through (files, whole or inside a pod, and
// memory), the line and formatted readers, the output streams every writer uses (files, memory,
// the debug log, counting), the formatted writer and the cache of open pod-file handles.
// Results: -1 is the end of the data, -2 an error or a closed stream; readers pass them on.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "platform/os/files.h"

struct SFileInfo;
class COutStream;

// ---------------------------------------------------------------------------------------------
// Input

class CInStream {
 public:
  virtual ~CInStream() = default;
  virtual int getChar() = 0;
  virtual int ungetChar(int c) { return 0; }
  virtual int peekChar() = 0;
  virtual int read(void* buffer, int count) = 0;
  virtual int seek(int offset, int whence) { return 0; }
  virtual int tell() { return -1; }
  virtual int isOpen() = 0;
  virtual int isEof() = 0;
};

// A byte range of a disk file: a whole file, or one file inside a pod. Reads go through an
// aligned 4 KB window. In text mode CR LF and a lone CR read as LF (getChar and peekChar only).
class CInStreamFile : public CInStream {
 public:
  static constexpr int kWindowCapacity = 4096;

  CInStreamFile();
  CInStreamFile(const char* path, int binary);
  CInStreamFile(const char* dir, const char* name, int binary);
  ~CInStreamFile() override;
  CInStreamFile(const CInStreamFile&) = delete;
  CInStreamFile& operator=(const CInStreamFile&) = delete;

  int getChar() override;
  int ungetChar(int c) override;
  int peekChar() override;
  int read(void* buffer, int count) override;
  int seek(int offset, int whence) override;
  int tell() override;
  int isOpen() override;
  int isEof() override;

  virtual int close();
  // A path of the program's own (see findFileInfoIn in dosio.h).
  virtual int openPath(const char* path, int binary);
  // A name from data inside a folder, found through the file-info hooks.
  virtual int open(const char* dir, const char* name, int binary);
  virtual int openFileInfo(SFileInfo* info, int binary);

 private:
  bool loadWindow(int position);
  int byteAt(int position);  // 0..255, or -1 when the window cannot be filled

  plat::FileHandle handle_ = plat::kNoFile;
  char path_[256] = "";
  int32_t size_ = 0;
  int32_t base_ = 0;
  int32_t position_ = 0;
  void* windowBlock_ = nullptr;
  uint8_t* window_ = nullptr;
  int32_t windowStart_ = 0;
  int32_t windowCapacity_ = 0;
  int32_t windowLength_ = 0;
  int32_t binary_ = 1;
};

// A block of memory. No text mode: carriage returns come through as bytes.
class CInStreamMemory : public CInStream {
 public:
  CInStreamMemory() = default;
  CInStreamMemory(void* data, int size);
  ~CInStreamMemory() override;
  CInStreamMemory(const CInStreamMemory&) = delete;
  CInStreamMemory& operator=(const CInStreamMemory&) = delete;

  int getChar() override;
  int ungetChar(int c) override;
  int peekChar() override;
  int read(void* buffer, int count) override;
  int seek(int offset, int whence) override;
  int tell() override;
  int isOpen() override;
  int isEof() override;

  virtual int close();
  virtual int open(void* data, int size);
  // The block is the stream's from now on and is freed (free()) by close.
  virtual int openOwned(void* data, int size);

 private:
  uint8_t* data_ = nullptr;
  int32_t size_ = 0;
  int32_t position_ = 0;
  int32_t owned_ = 0;
};

// The position a seek asks for (whence 0 start, 1 current, 2 end) when it lies within 0..size.
bool resolveSeek(int32_t position, int32_t size, int offset, int whence, int32_t* target);

// Bytes from the position to the end of the stream, or -1 when the stream cannot say; the
// position is kept. Loaders check counts against it before they allocate.
int64_t streamBytesLeft(CInStream* stream);
int readLine(CInStream* stream, char* buffer, int size);
int skipLines(CInStream* stream, int count);
int skipWhiteSpace(CInStream* stream);
int copyStream(CInStream* in, COutStream* out, int count);

// The formatted reader. Each value is passed as a typed pointer, so that every conversion can
// be checked against its destination: int*, unsigned*, int16_t*, uint16_t*, float*, double*, a
// char array (its size bounds "%s", "%[" and "%c"), or scanText(pointer, size) for other text
// buffers. A field longer than its buffer is consumed whole and stored cut.
struct SScanArg {
  enum Kind : uint8_t { kInt32, kInt16, kFloat, kDouble, kText };
  Kind kind;
  void* pointer;
  int size;
};
struct SScanText {
  char* text;
  int size;
};
inline SScanText scanText(char* text, int size) { return {text, size}; }

inline SScanArg scanArg(int* p) { return {SScanArg::kInt32, p, 4}; }
inline SScanArg scanArg(unsigned* p) { return {SScanArg::kInt32, p, 4}; }
inline SScanArg scanArg(int16_t* p) { return {SScanArg::kInt16, p, 2}; }
inline SScanArg scanArg(uint16_t* p) { return {SScanArg::kInt16, p, 2}; }
inline SScanArg scanArg(float* p) { return {SScanArg::kFloat, p, 4}; }
inline SScanArg scanArg(double* p) { return {SScanArg::kDouble, p, 8}; }
inline SScanArg scanArg(SScanText t) { return {SScanArg::kText, t.text, t.size}; }
template <int N>
SScanArg scanArg(char (&text)[N]) {
  return {SScanArg::kText, text, N};
}

// The reader itself, over a list of destinations.
int readFormattedList(CInStream* stream, const char* format, const SScanArg* args, int count);

template <class... Args>
int readFormatted(CInStream* stream, const char* format, Args&&... args) {
  const SScanArg list[sizeof...(Args) + 1] = {scanArg(args)..., SScanArg{}};
  return readFormattedList(stream, format, list, int(sizeof...(Args)));
}

// The handle cache: up to five pod files stay open between loads.
constexpr int kHandleCacheSlots = 5;
void clearHandleCache();
void closeCachedHandles(const char* path);
void closeAllCachedHandles();
// Number of occupied slots (for tests and the debug log).
int countCachedHandles();

// ---------------------------------------------------------------------------------------------
// Output

class COutStream {
 public:
  virtual ~COutStream() = default;
  // 0 done; -1 full; -2 an error or closed.
  virtual int putChar(int c) = 0;
  virtual int write(const void* data, int count) = 0;
  virtual int seek(int offset, int whence) { return 0; }
  virtual int tell() { return -1; }
};

// A C runtime file. Modes without "b" are text: a line feed reaches the disk as CR LF.
class COutStreamFile : public COutStream {
 public:
  COutStreamFile() = default;
  COutStreamFile(const char* path, const char* mode);
  ~COutStreamFile() override;
  COutStreamFile(const COutStreamFile&) = delete;
  COutStreamFile& operator=(const COutStreamFile&) = delete;

  int putChar(int c) override;
  int write(const void* data, int count) override;
  int seek(int offset, int whence) override;
  int tell() override;

  virtual int isOpen();
  virtual int isOk();
  virtual int close();
  // Flushes the written data through to the disk; 0 when that fails.
  int sync();
  // A path of the program's own.
  virtual int openPath(const char* path, const char* mode);
  // A name from data inside a folder (see findFileInfoIn in dosio.h); a null folder opens the
  // name as a path of the program's own.
  virtual int open(const char* dir, const char* name, const char* mode);

  uint8_t backup = 0;

 private:
  int writeRaw(const void* data, int count);
  void writeError();

  FILE* file_ = nullptr;
  char path_[256] = "";
  bool text_ = false;
};

class COutStreamMemory : public COutStream {
 public:
  COutStreamMemory() = default;
  COutStreamMemory(void* buffer, int size);
  ~COutStreamMemory() override;
  COutStreamMemory(const COutStreamMemory&) = delete;
  COutStreamMemory& operator=(const COutStreamMemory&) = delete;

  int putChar(int c) override;
  int write(const void* data, int count) override;
  int seek(int offset, int whence) override;
  int tell() override;

  virtual int close();
  virtual int open(void* buffer, int size);
  // Hands the block (free() it) and its length to the caller; the stream is empty again.
  void* detach(int* size);
  void moveToInStream(CInStreamMemory* in);

  int capacity() const { return capacity_; }
  int highWaterMark() const { return highWater_; }
  const uint8_t* data() const { return data_; }

 private:
  bool grow(int64_t newCapacity);

  uint8_t* data_ = nullptr;
  int32_t capacity_ = 0;
  int32_t position_ = 0;
  int32_t highWater_ = 0;
  int32_t growable_ = 1;
};

// Lines into the debug log; the pending line is shared by every instance.
class COutStreamDebug : public COutStream {
 public:
  static constexpr int kLineLength = 256;
  int putChar(int c) override;
  int write(const void* data, int count) override;
};

class COutStreamCount : public COutStream {
 public:
  int putChar(int c) override;
  int write(const void* data, int count) override;
  int seek(int offset, int whence) override;
  int tell() override;

  int32_t position = 0;
  int32_t maximum = 0;
};

extern COutStreamDebug gDebugStream;
// 1: a write error on a file stream is fatal.
extern int gFatalWriteErrors;

// Characters written, or the first negative result of the stream. Each conversion is formatted
// into a bounded buffer of 2,048 bytes; a longer text is cut.
int writeFormatted(COutStream* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
int writeFormattedV(COutStream* stream, const char* format, va_list args)
    __attribute__((format(printf, 2, 0)));
