// Damaged stream data end the stream: the decoding steps raise the error, the decoder reports it
// and delivers no further frame until it is positioned again.
// Thread-safety: safe from any thread; the error travels as an exception on the decoding thread.
#pragma once

namespace mp3 {

struct SStreamError {
  char text[192];
  bool withFile;  // the report names the file after the text
};

[[noreturn]] void streamError(bool withFile, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace mp3
