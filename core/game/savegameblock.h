// The save block: the 5120 bytes a saved game is written as and read from. A CRC-32 (register
// from 0, most significant bit first) over the length field and the data, the length of the
// data, then the text save data of a snapshot, zero-filled behind its end. Both words are
// little-endian.
#pragma once

#include <cstdint>

struct SSaveGame;

constexpr int kSaveBlockSize = 5120;
constexpr int kSaveBlockHeader = 8;
constexpr int kSaveBlockData = kSaveBlockSize - kSaveBlockHeader;  // 5112

// Why a block was refused.
enum ESaveBlockResult : int32_t {
  kSaveBlockGood = 0,
  kSaveBlockBadLength,  // the length field is outside 0..5112
  kSaveBlockBadCrc,
  kSaveBlockRefused,  // the text save data was refused
};

// The CRC of a block: over its length field and the length's bytes of data (the length is not
// checked here).
uint32_t saveBlockCrc(const uint8_t* block);

// Fills the whole block from the snapshot; false (and a zeroed block) when its text does not fit.
bool packSaveBlock(uint8_t* block, const SSaveGame* snapshot);
// Checks a block and reads its text into the snapshot, which changes only when it is good.
// `length` receives the length field whatever the answer.
ESaveBlockResult unpackSaveBlock(const uint8_t* block, SSaveGame* snapshot, int32_t* length = nullptr);
