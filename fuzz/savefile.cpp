// Save files: their headers as the save list reads them, and their data as a load reads it.
#include <string>
#include <vector>

#include "fuzzsupport.h"
#include "wincore/winsave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input becomes the whole file, header included, so listing has to parse fuzzed fields
  // before any data is read.
  fuzz::putFile("savegame/GAME0000.SAV", data, size);
  fuzz::guarded([&] {
    // The devices are set up once per process. The flag is set only after the call returns, so a
    // fatal error during set-up leaves it to be tried again on the next input.
    static bool started = false;
    if (!started) initStorageDevices();
    started = true;
    SSaveItem items[4];
    int32_t n = listSaveFiles(kHardDiskDevice, items, 4);
    std::vector<uint8_t> buffer(4096);
    for (int32_t i = 0; i < n; i++) {
      // The size comes from the fuzzed header, so it is capped at the buffer: 10000 reads 4096
      // bytes, 100 reads 100, and zero or a negative size skips the first read.
      int32_t count = items[i].dataSize < int32_t(buffer.size()) ? items[i].dataSize : int32_t(buffer.size());
      if (count > 0) readSaveFile(kHardDiskDevice, items[i].fileName, buffer.data(), 0, count);
      readSaveFile(kHardDiskDevice, items[i].fileName, buffer.data(), 1, 16);
    }
  });
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  initStorageDevices();
  SSaveItem item = {};
  snprintf(item.title, sizeof item.title, "%s", "Chapter 2 - The Docks");
  std::vector<uint8_t> block(200);
  for (size_t i = 0; i < block.size(); i++) block[i] = uint8_t(i * 13);
  item.dataSize = int32_t(block.size());
  // The name goes in empty and is used only after a successful write, because the path below is
  // built from what the write leaves in the item.
  if (writeSaveFile(kHardDiskDevice, &item, nullptr, block.data()) != kStorageDone) return;
  std::string path = std::string("savegame/") + item.fileName;
  fuzz::putSeed(folder, "save", fuzz::readWhole(path));
}
