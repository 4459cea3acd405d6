// Save blocks: the input as a save file's data, read back through the storage layer and checked
// and read as a block; and the input itself as a block, padded or cut to its size.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/game/savegame.h"
#include "core/game/savegameblock.h"
#include "fuzzsupport.h"
#include "wincore/winsave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::guarded([&] {
    static bool started = false;
    if (!started) initStorageDevices();
    started = true;
    SSaveItem item{};
    snprintf(item.fileName, sizeof item.fileName, "%s", "GAME0000.SAV");
    snprintf(item.title, sizeof item.title, "%s", "AREA 1 - 0:00:01");
    item.dataSize = int32_t(size);
    if (writeSaveFile(kHardDiskDevice, &item, nullptr, data) == kStorageDone) {
      std::vector<uint8_t> block(kSaveBlockSize, 0);
      if (readSaveFile(kHardDiskDevice, item.fileName, block.data(), 0, kSaveBlockSize) == kStorageDone) {
        SSaveGame save{};
        unpackSaveBlock(block.data(), &save);
      }
    }
    std::vector<uint8_t> block(kSaveBlockSize, 0);
    std::copy_n(data, std::min(size, block.size()), block.begin());
    SSaveGame save{};
    unpackSaveBlock(block.data(), &save);
  });
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  // A good block of each saved-game text version the tests keep.
  for (const char* name : {"v1.txt", "v4.txt"}) {
    std::vector<uint8_t> text = fuzz::readWhole(std::string(QUELMAR_SOURCE_DIR "/tests/data/savegame/") + name);
    std::vector<uint8_t> block(kSaveBlockSize, 0);
    const uint32_t length = uint32_t(std::min(text.size(), size_t(kSaveBlockData)));
    for (int i = 0; i < 4; i++) block[4 + i] = uint8_t(length >> (8 * i));
    std::copy_n(text.begin(), length, block.begin() + kSaveBlockHeader);
    const uint32_t crc = saveBlockCrc(block.data());
    for (int i = 0; i < 4; i++) block[i] = uint8_t(crc >> (8 * i));
    fuzz::putSeed(folder, name, block);
  }
}
