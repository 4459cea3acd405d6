// A save record into a save file: the whole text first into a stream the size the save screen
// gives it, then through the save storage, which replaces the old file only once the new one is
// complete on the disk.
#include <vector>

#include "core/game/savegame.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "wincore/winsave.h"

int32_t saveGameStore(const SSaveGame* save, SSaveItem* item, int capacity) {
  if (!save || !item || capacity <= 0) return kStorageDiskError;
  COutStreamMemory stream;
  std::vector<char> buffer(static_cast<size_t>(capacity));
  stream.open(buffer.data(), capacity);
  int32_t result;
  if (!saveGameWrite(save, &stream)) {
    // A cut text would load as a damaged save, or worse as a different one.
    debugPrintf("SAVEGAME: **WARNING** save data does not fit in %d bytes, not saved\n", capacity);
    result = kStorageDiskError;
  } else {
    item->dataSize = stream.tell();
    result = writeSaveFile(kHardDiskDevice, item, nullptr, buffer.data());
  }
  stream.close();
  return result;
}
