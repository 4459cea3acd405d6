// Save storage: the saved games in savegame\GAME%04X.SAV, each a 148-byte header holding the
// title and then the save's data, both scrambled with the save-file cipher.
#pragma once

#include <cstdint>

// Result codes.
enum : int32_t {
  kStorageDone = 1,
  kStorageBusy = 0,
  kStorageNoDevice = -2,
  kStorageNoSpace = -3,
  kStorageDiskError = -6,
  kStorageBadSave = -7,
  kStorageWriteError = -8,  // the disk refused the write (read-only folder, no permission)
};

constexpr int kSaveHeaderSize = 148;
constexpr int kHardDiskDevice = 1;

struct SStorageDevice {
  int32_t id;
  int32_t kind;  // 2: hard disk
};
extern int32_t gStorageDeviceCount;
extern SStorageDevice gStorageDevices[1];

struct SSaveItem {
  char fileName[16];  // inside the savegame folder; empty asks the writer for a new name
  char title[128];
  int32_t attributes;
  int32_t dataSize;
  int32_t fileTime;
};

// Does nothing on this platform; the save menu passes one to writeSaveFile.
class CSaveIcon {
 public:
  void load(const char* name) { (void)name; }
};

// The scrambler key of the save files. A setting carries it; the default is the key every save
// so far was written with, so those still read. Scrambling hides a save's text from a casual
// look: it is no protection against editing.
constexpr uint32_t kDefaultSaveCipherKey = 0x2F6A91C3;
extern uint32_t gSaveCipherKey;
void setSaveCipherKey(uint32_t key);

void initStorageDevices();
// buffer holds 64 characters.
void getStorageDeviceName(int32_t device, char* buffer);
int32_t getStorageDeviceFreeSpace(int32_t device);
// buffer holds 32 characters.
void formatStorageSize(int32_t device, int32_t bytes, char* buffer);
// The newest maxItems saves, newest first. A file too short to hold a header is listed too, as a
// damaged save: it fails when read, so the player sees why it does not load.
int32_t listSaveFiles(int32_t device, SSaveItem* items, int32_t maxItems);
int32_t readSaveFile(int32_t device, const char* fileName, void* buffer, int32_t offset, int32_t count);
// A full disk gives kStorageNoSpace, a refused write kStorageWriteError; the old save stays.
int32_t writeSaveFile(int32_t device, SSaveItem* item, CSaveIcon* icon, const void* data);
int32_t isStorageOperationDone(int32_t request);
const char* getStorageStatusText(int32_t operation, int32_t device);
const char* getStorageErrorText(int32_t code, int32_t device);

// The checksum the menus keep in their save data: the CRC-32 register from 0.
void crcBegin(uint32_t* state);
void crcUpdate(uint32_t* state, const void* bytes, int32_t count);
void crcEnd(uint32_t* state);

void saveStorageDeviceFileBegin();
