/*
 * Wraps a snapshot's text in a block of fixed size and takes it back out. Packing writes the text,
 * then its length and last the CRC, which covers both. Unpacking checks length, CRC and text in
 * that order and touches the caller's snapshot only at the end.
 */
#include "core/game/savegameblock.h"

#include <cstring>

#include "core/game/savegame.h"
#include "engine/base/kvstream.h"
#include "wincore/winsave.h"

namespace savegameblock {

uint32_t readLE32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void writeLE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; i++) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace savegameblock

uint32_t saveBlockCrc(const uint8_t* block) {
  using namespace savegameblock;
  int32_t length = int32_t(readLE32(block + 4));
  // A damaged length is brought into 0..5112, so the CRC cannot run past the block: -1 counts as 0
  // and only the length field is summed.
  if (length < 0) length = 0;
  if (length > kSaveBlockData) length = kSaveBlockData;
  uint32_t crc;
  crcBegin(&crc);
  crcUpdate(&crc, block + 4, 4);
  crcUpdate(&crc, block + kSaveBlockHeader, length);
  crcEnd(&crc);
  return crc;
}

bool packSaveBlock(uint8_t* block, const SSaveGame* snapshot) {
  using namespace savegameblock;
  memset(block, 0, kSaveBlockSize);
  COutStreamMemory stream(block + kSaveBlockHeader, kSaveBlockData);
  const bool fitted = saveGameWrite(snapshot, &stream);
  const int32_t length = stream.tell();
  stream.close();
  if (!fitted || length < 0 || length > kSaveBlockData) {
    memset(block, 0, kSaveBlockSize);
    return false;
  }
  writeLE32(block + 4, uint32_t(length));
  writeLE32(block, saveBlockCrc(block));
  return true;
}

ESaveBlockResult unpackSaveBlock(const uint8_t* block, SSaveGame* snapshot, int32_t* lengthOut) {
  using namespace savegameblock;
  const int32_t length = int32_t(readLE32(block + 4));
  if (lengthOut) *lengthOut = length;
  if (length < 0 || length > kSaveBlockData) return kSaveBlockBadLength;
  if (readLE32(block) != saveBlockCrc(block)) return kSaveBlockBadCrc;
  // Starting from the caller's record keeps what the text does not hold, such as mapName.
  SSaveGame scratch = *snapshot;
  CInStreamMemory stream(const_cast<uint8_t*>(block + kSaveBlockHeader), length);
  if (!saveGameRead(&scratch, &stream)) return kSaveBlockRefused;
  *snapshot = scratch;
  return kSaveBlockGood;
}
