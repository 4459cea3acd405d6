// Reading a compiled script (.scb): the version, the line count, the text block of the lines
// with their terminators, then one source line number per line. Counts are checked against the
// bytes the stream holds before anything is allocated from them.
#include <cstdlib>
#include <cstring>

#include "core/game/script.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"

namespace scriptbinary {

bool readInt(CInStream* stream, int32_t* value) { return stream->read(value, 4) == 4; }

[[noreturn]] void corrupt() {
  FATAL("CScript::loadBinary - corrupt");
  abort();  // fatalError returns only under a debugger
}

}  // namespace scriptbinary

void CScript::loadBinary(CInStream* stream) {
  using namespace scriptbinary;
  freeMemory();
  int32_t version = 0;
  if (!readInt(stream, &version)) corrupt();
  if (version != kScriptVersion) {
    FATAL("CScript::loadBinary - bad version");
    return;
  }
  int32_t count = 0, size = 0;
  if (!readInt(stream, &count) || !readInt(stream, &size)) corrupt();
  if (count < 0 || size < 0) corrupt();
  int64_t left = streamBytesLeft(stream);
  if (left < 0 || int64_t(size) + 4 * int64_t(count) > left) corrupt();

  // One spare byte, kept zero, so a block of size 0 still has an address.
  lines = static_cast<SScriptLine*>(calloc(size_t(count) + 1, sizeof(SScriptLine)));
  text = static_cast<char*>(calloc(size_t(size) + 1, 1));
  if (!lines || !text) FATAL("CScript::loadBinary - out of memory");
  if (size > 0 && stream->read(text, size) != size) corrupt();

  int32_t position = 0;
  for (int32_t i = 0; i < count; i++) {
    const void* end = memchr(text + position, 0, size_t(size - position));
    if (!end) corrupt();
    lines[i].text = text + position;
    if (!readInt(stream, &lines[i].lineNumber)) corrupt();
    lines[i].jumpTarget = 0;
    position = int32_t(static_cast<const char*>(end) - text) + 1;
    lineCount = i + 1;
  }
  if (position != size) corrupt();
}
