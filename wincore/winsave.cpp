#include "wincore/winsave.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/base/codec.h"
#include "engine/base/dosio.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "engine/base/newmsg.h"
#include "engine/base/textutil.h"
#include "engine/math/random.h"
#include "platform/os/files.h"

int32_t gStorageDeviceCount = 0;
SStorageDevice gStorageDevices[1];
uint32_t gSaveCipherKey = kDefaultSaveCipherKey;

namespace {

constexpr const char* kSaveFolder = "savegame";
// Required in every header; the bytes "SAV1".
constexpr uint32_t kSaveFileMark = 0x31564153;
constexpr int kTitleOffset = 16;
constexpr int kMarkOffset = 144;
// Random names tried before the names are searched in order.
constexpr int kRandomNameTries = 1024;

uint32_t readLE32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void writeLE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; i++) p[i] = uint8_t(v >> (8 * i));
}

void cipherRun(int mode, uint8_t* bytes, int count) {
  CCheesyCipher cipher(mode, gSaveCipherKey);
  for (int i = 0; i < count; i++) bytes[i] = uint8_t(cipher.processByte(bytes[i]));
}

// A save's name is a plain file name inside the savegame folder that fits SSaveItem::fileName.
bool isSaveFileName(const char* name) {
  size_t n = strlen(name);
  if (n == 0 || n >= sizeof(SSaveItem::fileName)) return false;
  if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return false;
  return strpbrk(name, "\\/:") == nullptr;
}

bool saveExists(const char* name) { return getFileSize(kSaveFolder, name) >= 0; }

// A name that no save has yet; false when all 65,536 are taken.
bool chooseNewName(char* out) {
  for (int i = 0; i < kRandomNameTries; i++) {
    snprintf(out, 16, "GAME%04X.SAV", unsigned(randomDraw()) & 0xFFFF);
    if (!saveExists(out)) return true;
  }
  for (unsigned n = 0; n <= 0xFFFF; n++) {
    snprintf(out, 16, "GAME%04X.SAV", n);
    if (!saveExists(out)) return true;
  }
  return false;
}

// Writes the header and the data, scrambled, into an open file; false on any write error.
bool writeSave(FILE* file, const SSaveItem& item, const void* data) {
  uint8_t header[kSaveHeaderSize] = {};
  for (int i = 0; i < kTitleOffset; i++) header[i] = uint8_t(randomDraw());
  memcpy(header + kTitleOffset, item.title, sizeof item.title);
  header[kTitleOffset + sizeof item.title - 1] = 0;
  writeLE32(header + kMarkOffset, kSaveFileMark);
  cipherRun(CCheesyCipher::kEncipher, header, kSaveHeaderSize);
  if (fwrite(header, 1, kSaveHeaderSize, file) != size_t(kSaveHeaderSize)) return false;

  CCheesyCipher cipher(CCheesyCipher::kEncipher, gSaveCipherKey);
  const uint8_t* from = static_cast<const uint8_t*>(data);
  uint8_t chunk[4096];
  for (int32_t done = 0; done < item.dataSize;) {
    int n = item.dataSize - done < int32_t(sizeof chunk) ? int(item.dataSize - done) : int(sizeof chunk);
    for (int i = 0; i < n; i++) chunk[i] = uint8_t(cipher.processByte(from ? from[done + i] : 0));
    if (fwrite(chunk, 1, size_t(n), file) != size_t(n)) return false;
    done += n;
  }
  return fflush(file) == 0 && !ferror(file);
}

// What a failed write tells the player: a disk (or the file size it allows) that is full has no
// space; anything else refused the write. The debug log keeps the file and the system's reason.
int32_t writeFailure(const char* path, int error) {
  debugPrintf("writeSaveFile - %s: %s\n", path, strerror(error));
  return error == ENOSPC || error == EDQUOT || error == EFBIG ? kStorageNoSpace : kStorageWriteError;
}

// The listed item of one found file; false when the file is no save of ours.
bool readListedItem(const CFileFinder& finder, SSaveItem* item) {
  // Folders, and names longer than an item holds, are no saves of ours.
  if ((finder.attributes & kAttrDirectory) || !isSaveFileName(finder.name)) return false;
  CInStreamFile in;
  if (!in.open(kSaveFolder, finder.name, 1)) return false;
  uint8_t header[kSaveHeaderSize];
  const int n = in.read(header, kSaveHeaderSize);
  in.close();
  memset(item, 0, sizeof *item);
  snprintf(item->fileName, sizeof item->fileName, "%.15s", finder.name);  // isSaveFileName checked its length
  item->attributes = finder.attributes;
  item->fileTime = finder.time;
  if (n != kSaveHeaderSize) {
    // Cut short (a write that never finished): listed, so that choosing it says it is damaged.
    snprintf(item->title, sizeof item->title, "%s", translateMessage("Damaged save game"));
    return true;
  }
  cipherRun(CCheesyCipher::kDecipher, header, kSaveHeaderSize);
  if (header[kSaveHeaderSize - 5] != 0 || readLE32(header + kMarkOffset) != kSaveFileMark) return false;
  memcpy(item->title, header + kTitleOffset, sizeof item->title);
  item->dataSize = int32_t(finder.size) - kSaveHeaderSize;
  return true;
}

}  // namespace

void setSaveCipherKey(uint32_t key) { gSaveCipherKey = key; }

void initStorageDevices() {
  gStorageDeviceCount = 1;
  gStorageDevices[0] = {kHardDiskDevice, 2};
}

void getStorageDeviceName(int32_t, char* buffer) { snprintf(buffer, 64, "%s", translateMessage("Hard disk")); }

int32_t getStorageDeviceFreeSpace(int32_t device) {
  if (device != kHardDiskDevice) return kStorageNoDevice;
  // The saves' own folder when it exists, else the program's folder that will hold it.
  int32_t kb = getDiskFreeKB(kSaveFolder);
  if (kb < 0) kb = getDiskFreeKB(".");
  if (kb < 0) return kStorageDiskError;
  if (kb >= 2097151) return INT32_MAX;
  return kb * 1024;
}

void formatStorageSize(int32_t, int32_t bytes, char* buffer) { formatByteSize(double(bytes), buffer); }

int32_t listSaveFiles(int32_t device, SSaveItem* items, int32_t maxItems) {
  if (device != kHardDiskDevice) return kStorageNoDevice;
  if (maxItems <= 0) return 0;
  // Every save is read, not the first few the folder happens to give, so the newest are kept.
  std::vector<SSaveItem> found;
  CFileFinder finder;
  char pathList[64];
  snprintf(pathList, sizeof pathList, "%s\\*.sav", kSaveFolder);
  for (bool more = finder.findFirst(pathList); more; more = finder.findNext()) {
    SSaveItem item;
    if (readListedItem(finder, &item)) found.push_back(item);
  }
  finder.close();
  std::stable_sort(found.begin(), found.end(), [](const SSaveItem& a, const SSaveItem& b) {
    return uint32_t(a.fileTime) > uint32_t(b.fileTime);
  });
  const int32_t count = std::min(maxItems, int32_t(found.size()));
  std::copy_n(found.begin(), count, items);
  return count;
}

int32_t readSaveFile(int32_t device, const char* fileName, void* buffer, int32_t offset, int32_t count) {
  if (device != kHardDiskDevice) return kStorageNoDevice;
  if (!fileName || !isSaveFileName(fileName) || offset < 0 || count < 0 || (count > 0 && !buffer) ||
      int64_t(offset) + kSaveHeaderSize > INT32_MAX)
    return kStorageDiskError;
  CInStreamFile in;
  if (!in.open(kSaveFolder, fileName, 1)) return kStorageDiskError;
  // A save that opens but ends early (before its data, or inside them) was cut short: its data
  // are bad, the disk is not.
  if (!in.seek(kSaveHeaderSize + offset, 0)) return kStorageBadSave;
  int n = count > 0 ? in.read(buffer, count) : 0;
  in.close();
  if (n != count) return kStorageBadSave;
  cipherRun(CCheesyCipher::kDecipher, static_cast<uint8_t*>(buffer), count);
  return kStorageDone;
}

int32_t writeSaveFile(int32_t device, SSaveItem* item, CSaveIcon*, const void* data) {
  if (device != kHardDiskDevice) return kStorageNoDevice;
  if (!item || item->dataSize < 0) return kStorageDiskError;
  item->fileName[sizeof item->fileName - 1] = 0;
  if (item->fileName[0] == 0) {
    if (!chooseNewName(item->fileName)) return kStorageDiskError;
  } else if (!isSaveFileName(item->fileName)) {
    return kStorageDiskError;
  }

  // The save goes to a file of its own first and replaces the old one only when complete, so a
  // failed write never loses what was there.
  char path[kMaxPath], temporary[kMaxPath], temporaryName[32];
  combinePath(path, kSaveFolder, item->fileName);
  snprintf(temporaryName, sizeof temporaryName, "%s.tmp", item->fileName);
  combinePath(temporary, kSaveFolder, temporaryName);
  makeDirectories(kSaveFolder);
  errno = 0;
  FILE* file = plat::openFile(temporary, "wb");
  if (!file) return writeFailure(temporary, errno ? errno : EIO);
  // On the disk before the rename, so that a crash leaves the old save or the whole new one.
  int error = 0;
  if (!writeSave(file, *item, data) || !plat::syncFile(file)) error = errno ? errno : EIO;
  if (fclose(file) != 0 && !error) error = errno ? errno : EIO;
  const char* failed = temporary;
  if (!error && !renameFile(temporary, path)) {
    error = errno ? errno : EIO;
    failed = path;
  }
  if (error) {
    deleteFile(temporary);
    return writeFailure(failed, error);
  }
  // The rename itself lasts only once the folder is on the disk.
  plat::syncFolder(kSaveFolder);
  return kStorageDone;
}

int32_t isStorageOperationDone(int32_t) { return 1; }

const char* getStorageStatusText(int32_t operation, int32_t) {
  if (operation == 0) return translateMessage("Loading");
  if (operation == 1) return translateMessage("Saving");
  return "???";
}

const char* getStorageErrorText(int32_t code, int32_t) {
  switch (code) {
    case kStorageBadSave: return translateMessage("Unable to load.");
    case kStorageDiskError: return translateMessage("Error reading hard disk.");
    case kStorageNoSpace: return translateMessage("Not enough free disk space.");
    case kStorageWriteError: return translateMessage("Error writing hard disk.");
    default: return translateMessage("Unknown error");
  }
}

void crcBegin(uint32_t* state) { crc32Reset(state); }

void crcUpdate(uint32_t* state, const void* bytes, int32_t count) { crc32AddBlock(state, bytes, count); }

void crcEnd(uint32_t*) {}

void saveStorageDeviceFileBegin() { FATAL("saveStorageDeviceFileBegin - write me!"); }
