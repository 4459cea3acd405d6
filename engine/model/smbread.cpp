/*
 * Reads fields from a stream and stops the program with the file and field name when data is
 * missing or a count cannot be true.
 */
#include "engine/model/smbread.h"

#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "engine/model/model.h"

void smbRead(CInStream* stream, void* buffer, int size, const char* who, const char* source, const char* field) {
  if (size > 0 && stream->read(buffer, size) != size) FATAL("%s - %s: %s cut short", who, source, field);
}

void smbCheckCount(CInStream* stream, int64_t count, int64_t itemSize, const char* who, const char* source,
                   const char* field) {
  if (count < 0) FATAL("%s - %s: negative %s %lld", who, source, field, (long long)count);
  int64_t left = streamBytesLeft(stream);
  // Dividing first keeps the product from overflowing. With 32-byte items and 100 bytes left, 3
  // items pass and 4 do not; a negative left skips that second test.
  if (count > 0x7FFFFFFF / (itemSize > 0 ? itemSize : 1) || (left >= 0 && count * itemSize > left))
    FATAL("%s - %s: %s %lld does not fit in the data", who, source, field, (long long)count);
}

int32_t smbReadInt32(CInStream* stream, const char* who, const char* source, const char* field) {
  int32_t value = 0;
  smbRead(stream, &value, 4, who, source, field);
  return value;
}

void smbReadName(CInStream* stream, char* slot, const char* who, const char* source) {
  smbRead(stream, slot, kModelNameSize, who, source, "name");
  slot[kModelNameSize - 1] = '\0';
}
