// The decoder's input: a file read through the background reader into two alternating 64 KB
// buffers, handed to the decoder through a bit buffer. Bits are read most significant first.
// Thread-safety: a bit stream belongs to one decoder (see mp3decoder.h); its reads go through
// asyncread.h from whichever thread decodes, and a fill that must wait reads the file itself there.
#pragma once

#include <cstdint>

#include "engine/base/dosio.h"

namespace mp3 {

constexpr int32_t kReadBufferBytes = 65536;
constexpr int32_t kBitBufferBytes = 65536;

class CBitStream {
 public:
  CBitStream();
  ~CBitStream();
  CBitStream(const CBitStream&) = delete;
  CBitStream& operator=(const CBitStream&) = delete;

  SFileInfo fileInfo;

  // Releases the outstanding read and empties every buffer and counter.
  void clear();
  // Queues a read of the file at offset into the next buffer; false when refused.
  bool queueRead(int32_t offset);
  // No-wait check: at least `bytes` can be read at once (or everything up to the file's end).
  bool available(int32_t bytes);

  // n is 0..32. Past the end of the file the bits read as 0 and the stream is marked ended.
  uint32_t getBits(int n);
  void byteAlign();
  // Byte-aligned bulk reads. A skip past the bytes at hand moves the file position without
  // reading what lies between.
  void readBytes(uint8_t* to, int32_t count);
  void skipBytes(int64_t count);
  // Copies up to count bytes that lie offset bytes after the next whole byte, without taking
  // them, waiting when needed; fewer only at the end of the stream. offset + count stays below
  // the bit buffer's size.
  int32_t peekBytes(uint8_t* to, int32_t offset, int32_t count);
  bool ended() const { return ended_; }
  // Bits taken since the last clear.
  int64_t bitsRead() const { return bitsRead_; }

 private:
  struct SReadBuffer {
    int32_t offset;
    int32_t count;
    uint8_t data[kReadBufferBytes];
  };

  // Makes `bytes` unread bytes available in the bit buffer, waiting when needed; fewer only at
  // the end of the stream.
  void ensure(int32_t bytes);
  void fill(int32_t bytes);
  // Completes a finished read; false when the read failed.
  bool completeRead();
  // Reads the bytes from the file position on at once, in the calling thread, in place of the
  // outstanding read: a waiting fill waits for the disk, never on a timer. False when the read fails.
  bool readNow();
  void readAhead();
  void releaseRead();
  int32_t contiguousFrom(int32_t position) const;

  uint8_t bits_[kBitBufferBytes + 8];
  int32_t start_ = 0;    // byte index of the next bit
  int32_t end_ = 0;      // bytes held
  int32_t bitIndex_ = 0; // bits already taken from bits_[start_]
  bool endMark_ = false; // no byte follows bits_[end_ - 1]
  bool ended_ = false;   // a read went past the end mark
  int64_t bitsRead_ = 0;
  int32_t filePos_ = 0;  // file offset of the byte after bits_[end_ - 1]
  SReadBuffer reads_[2];
  int32_t handle_ = 0;   // the one outstanding read
  int32_t handleBytes_ = 0;
  int32_t next_ = 0;     // the buffer the next read fills
};

}  // namespace mp3
