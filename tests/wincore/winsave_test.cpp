/*
 * Drives the save storage on the hard disk device: it writes saves, lists them, reads them back,
 * and checks the code returned for a bad name, size, device or file and for a disk that refuses. A
 * test builds a block with makeBlock and an item with newItem; writeSaveFile leaves the chosen
 * name in the item, and later steps use that name to read the save or damage its file under
 * savegame. Two layers are told apart: the storage's own codes, and the menus' checksum, which
 * checkBlock recomputes. Failures are provoked with real files, permissions, limits and a full
 * device.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/os/files.h"
#include "testutil.h"
#include "tools/lib/files.h"
#include "wincore/winsave.h"
#include "workfolder.h"

namespace {

// The menus' data block: checksum, text length, text; the checksum covers length and text.
constexpr int kBlockSize = 5120;

// The text may take at most 5112 bytes, what the block has left after its two 4-byte fields. For
// "one" the length is 3, the checksum runs over 7 bytes from offset 4, and the rest of the block
// stays zero.
std::vector<uint8_t> makeBlock(const std::string& text) {
  std::vector<uint8_t> block(kBlockSize, 0);
  int32_t length = int32_t(text.size());
  memcpy(block.data() + 4, &length, 4);
  memcpy(block.data() + 8, text.data(), text.size());
  uint32_t crc;
  crcBegin(&crc);
  crcUpdate(&crc, block.data() + 4, 4 + length);
  crcEnd(&crc);
  memcpy(block.data(), &crc, 4);
  return block;
}

// What the load menu does with a block: 1, or the code of a save that fails its checks.
int32_t checkBlock(const std::vector<uint8_t>& block) {
  int32_t length;
  uint32_t stored, crc;
  memcpy(&stored, block.data(), 4);
  memcpy(&length, block.data() + 4, 4);
  // The length comes from a file that may be damaged, so it is bounded before the checksum uses
  // it. The largest allowed, 5112, makes the sum end exactly at byte 5120; more would read past
  // the block.
  if (length < 0 || length > kBlockSize - 8) return kStorageBadSave;
  crcBegin(&crc);
  crcUpdate(&crc, block.data() + 4, 4 + length);
  return crc == stored ? kStorageDone : kStorageBadSave;
}

// The item starts zeroed, so its fileName is empty, which makes writeSaveFile pick a new name.
// Tests that replace a save copy the old name in afterwards. A title too long for its field is
// cut.
SSaveItem newItem(const char* title, int32_t dataSize) {
  SSaveItem item = {};
  snprintf(item.title, sizeof item.title, "%s", title);
  item.dataSize = dataSize;
  return item;
}

// Holds up to 20 saves. A negative return becomes an empty list, so a listing that fails looks the
// same here as a folder without saves.
std::vector<SSaveItem> listAll() {
  std::vector<SSaveItem> items(20);
  int32_t n = listSaveFiles(kHardDiskDevice, items.data(), int32_t(items.size()));
  items.resize(size_t(std::max(n, 0)));
  return items;
}

// Google Test builds a new fixture object for each test, so each has its own work folder, and that
// folder exists before SetUp initializes the devices.
class SaveStorage : public ::testing::Test {
 protected:
  void SetUp() override { initStorageDevices(); }
  testutil::WorkFolder dir;
};

TEST_F(SaveStorage, WriteListAndReadBack) {
  EXPECT_TRUE(listAll().empty());  // no savegame folder yet
  std::vector<uint8_t> block = makeBlock("level 3; health 40");
  SSaveItem item = newItem("Level 3 - The Docks", kBlockSize);
  ASSERT_EQ(writeSaveFile(kHardDiskDevice, &item, nullptr, block.data()), kStorageDone);
  // The storage chose this name, as the item came without one; it is as long as GAME0000.SAV.
  EXPECT_EQ(strlen(item.fileName), 12u);
  EXPECT_EQ(std::string(item.fileName).substr(0, 4), "GAME");

  std::vector<uint8_t> raw;
  ASSERT_TRUE(tools::readFile(dir / ("savegame/" + std::string(item.fileName)), raw));
  // The header comes on top of the data and the data keep their size, which lets other tests reach
  // data byte n at kSaveHeaderSize + n.
  EXPECT_EQ(raw.size(), size_t(kBlockSize + kSaveHeaderSize));
  std::string rawText(raw.begin(), raw.end());
  EXPECT_EQ(rawText.find("The Docks"), std::string::npos);  // scrambled
  EXPECT_EQ(rawText.find("health"), std::string::npos);

  std::vector<SSaveItem> items = listAll();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_STREQ(items[0].fileName, item.fileName);
  EXPECT_STREQ(items[0].title, "Level 3 - The Docks");
  EXPECT_EQ(items[0].dataSize, kBlockSize);
  EXPECT_GT(items[0].fileTime, 0);

  std::vector<uint8_t> back(kBlockSize);
  ASSERT_EQ(readSaveFile(kHardDiskDevice, item.fileName, back.data(), 0, kBlockSize), kStorageDone);
  EXPECT_EQ(back, block);
  EXPECT_EQ(checkBlock(back), kStorageDone);

  // No temporary file is left beside the saves.
  EXPECT_FALSE(testutil::fileExists(dir / ("savegame/" + std::string(item.fileName) + ".tmp")));
}

TEST_F(SaveStorage, NewNamesAndOverwriting) {
  std::vector<uint8_t> one = makeBlock("one"), two = makeBlock("two"), three = makeBlock("three");
  SSaveItem a = newItem("A", kBlockSize), b = newItem("B", kBlockSize);
  ASSERT_EQ(writeSaveFile(kHardDiskDevice, &a, nullptr, one.data()), kStorageDone);
  ASSERT_EQ(writeSaveFile(kHardDiskDevice, &b, nullptr, two.data()), kStorageDone);
  EXPECT_STRNE(a.fileName, b.fileName);
  EXPECT_EQ(listAll().size(), 2u);

  SSaveItem again = newItem("A again", kBlockSize);
  // A name already in the item selects the file to write, so the save is replaced: the list stays
  // at two entries and the first name now yields the third block.
  strcpy(again.fileName, a.fileName);
  ASSERT_EQ(writeSaveFile(kHardDiskDevice, &again, nullptr, three.data()), kStorageDone);
  std::vector<SSaveItem> items = listAll();
  ASSERT_EQ(items.size(), 2u);
  std::vector<uint8_t> back(kBlockSize);
  ASSERT_EQ(readSaveFile(kHardDiskDevice, a.fileName, back.data(), 0, kBlockSize), kStorageDone);
  EXPECT_EQ(back, three);

  // Null data writes zero bytes.
  SSaveItem empty = newItem("zeros", 10);
  ASSERT_EQ(writeSaveFile(kHardDiskDevice, &empty, nullptr, nullptr), kStorageDone);
  uint8_t zeros[10];
  ASSERT_EQ(readSaveFile(kHardDiskDevice, empty.fileName, zeros, 0, 10), kStorageDone);
  EXPECT_EQ(std::count(zeros, zeros + 10, 0), 10);
}

TEST_F(SaveStorage, FilesThatAreNoSavesAreNotListed) {
  std::vector<uint8_t> block = makeBlock("kept");
  SSaveItem item = newItem("Kept", kBlockSize);
  ASSERT_EQ(writeSaveFile(kHardDiskDevice, &item, nullptr, block.data()), kStorageDone);
  std::vector<uint8_t> good;
  ASSERT_TRUE(tools::readFile(dir / ("savegame/" + std::string(item.fileName)), good));

  std::vector<uint8_t> badMark = good;
  badMark[146] ^= 0x40;  // the deciphered file mark differs
  ASSERT_TRUE(tools::writeFile(dir / "savegame/BADMARK.SAV", badMark.data(), badMark.size()));
  // Longer than an item's fileName holds: skipped, never cut to another save's name.
  ASSERT_TRUE(tools::writeFile(dir / "savegame/AVERYLONGNAME00.SAV", good.data(), good.size()));
  // The folder is named like a save, and notes.txt holds a good save's bytes, so each has just one
  // thing against it: being a folder, or its extension.
  ASSERT_TRUE(tools::makeFolders(dir / "savegame/FOLDER.SAV"));
  ASSERT_TRUE(tools::writeFile(dir / "savegame/notes.txt", good.data(), good.size()));

  std::vector<SSaveItem> items = listAll();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_STREQ(items[0].title, "Kept");

  // Room for no items is a valid request and gives a count of 0, not an error, even with a save in
  // the folder.
  SSaveItem few[1];
  EXPECT_EQ(listSaveFiles(kHardDiskDevice, few, 0), 0);
}

// A save cut short of its header (a write that never finished) is listed as damaged, and
// choosing it fails as a damaged save does.
TEST_F(SaveStorage, SavesShorterThanTheirHeaderAreListedAsDamaged) {
  // No save has been written in this test, so the folder must be made by hand.
  ASSERT_TRUE(tools::makeFolders(dir / "savegame"));
  // An empty file, a partial header and one byte short of a whole header. Each round overwrites
  // the same file, so the list keeps a single entry.
  for (size_t size : {size_t(0), size_t(100), size_t(kSaveHeaderSize - 1)}) {
    ASSERT_TRUE(tools::writeFile(dir / "savegame/SHORT.SAV", std::string(size, '\1')));
    std::vector<SSaveItem> items = listAll();
    ASSERT_EQ(items.size(), 1u) << size;
    EXPECT_STREQ(items[0].fileName, "SHORT.SAV");
    EXPECT_STREQ(items[0].title, "Damaged save game");
    EXPECT_EQ(items[0].dataSize, 0);
    std::vector<uint8_t> back(kBlockSize);
    EXPECT_EQ(readSaveFile(kHardDiskDevice, "SHORT.SAV", back.data(), 0, kBlockSize), kStorageBadSave) << size;
  }
}

// With more saves than the list holds, the newest are listed, whatever order the folder gives.
TEST_F(SaveStorage, TheListHoldsTheNewestSaves) {
  std::vector<uint8_t> block = makeBlock("a save");
  constexpr int kSaves = 9;
  // The times are shuffled against the file names: GAME0000.SAV gets the oldest and GAME0001.SAV
  // the newest, so a list in name or creation order would fail. The title repeats the time, to
  // show which save an entry is.
  const int64_t times[kSaves] = {1000, 9000, 3000, 7000, 2000, 8000, 4000, 6000, 5000};
  for (int i = 0; i < kSaves; i++) {
    SSaveItem item = newItem(std::to_string(times[i]).c_str(), kBlockSize);
    snprintf(item.fileName, sizeof item.fileName, "GAME%04X.SAV", unsigned(i));
    ASSERT_EQ(writeSaveFile(kHardDiskDevice, &item, nullptr, block.data()), kStorageDone);
    // Set after the write, since writing the file gives it the current time.
    ASSERT_TRUE(plat::setFileTime((dir / ("savegame/" + std::string(item.fileName))).c_str(), times[i]));
  }
  SSaveItem items[6];
  ASSERT_EQ(listSaveFiles(kHardDiskDevice, items, 6), 6);
  // Nine saves for six places: 1000, 2000 and 3000 drop out, and the rest come newest first.
  const char* newest[6] = {"9000", "8000", "7000", "6000", "5000", "4000"};
  for (int i = 0; i < 6; i++) {
    EXPECT_STREQ(items[i].title, newest[i]) << i;
    EXPECT_EQ(items[i].fileTime, std::stoi(newest[i])) << i;
  }
}

TEST_F(SaveStorage, CorruptedSavesAreRefusedWithTheirCode) {
  std::vector<uint8_t> block = makeBlock("the hero's state");
  SSaveItem item = newItem("Damaged", kBlockSize);
  ASSERT_EQ(writeSaveFile(kHardDiskDevice, &item, nullptr, block.data()), kStorageDone);
  std::string path = dir / ("savegame/" + std::string(item.fileName));
  std::vector<uint8_t> raw;
  ASSERT_TRUE(tools::readFile(path, raw));

  // One changed data byte: the storage reads it, the menus' checksum refuses it.
  std::vector<uint8_t> changed = raw;
  // Data byte 12 lies within the 16 characters of text that start at byte 8, so the checksum
  // covers it. It would not notice a change in the padding, from byte 24 on.
  changed[kSaveHeaderSize + 12] ^= 1;
  ASSERT_TRUE(tools::writeFile(path, changed.data(), changed.size()));
  std::vector<uint8_t> back(kBlockSize);
  ASSERT_EQ(readSaveFile(kHardDiskDevice, item.fileName, back.data(), 0, kBlockSize), kStorageDone);
  EXPECT_EQ(checkBlock(back), kStorageBadSave);
  EXPECT_STREQ(getStorageErrorText(kStorageBadSave, kHardDiskDevice), "Unable to load.");

  // Cut short: the data are not all there.
  ASSERT_TRUE(tools::writeFile(path, raw.data(), raw.size() - 1));
  EXPECT_EQ(readSaveFile(kHardDiskDevice, item.fileName, back.data(), 0, kBlockSize), kStorageBadSave);

  EXPECT_EQ(readSaveFile(kHardDiskDevice, "NOSUCH.SAV", back.data(), 0, 10), kStorageDiskError);
  // Names with a separator, an absolute path, an empty name, the parent folder and an overlong
  // name get the same code as a file that does not exist.
  for (const char* name : {"..\\x.sav", "a/b.sav", "/etc/passwd", "", "..", "WAYTOOLONGNAME.SAV"})
    EXPECT_EQ(readSaveFile(kHardDiskDevice, name, back.data(), 0, 10), kStorageDiskError) << name;
  EXPECT_EQ(readSaveFile(kHardDiskDevice, item.fileName, back.data(), -1, 10), kStorageDiskError);
  EXPECT_EQ(readSaveFile(kHardDiskDevice, item.fileName, back.data(), 0, -10), kStorageDiskError);
}

// The old save is read back whole after a write that failed.
void expectOldSaveIntact(const SSaveItem& item, const std::vector<uint8_t>& block) {
  // An ASSERT that fails in here leaves only this helper; the calling test goes on.
  std::vector<SSaveItem> items = listAll();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_STREQ(items[0].title, "Old");
  std::vector<uint8_t> back(kBlockSize);
  ASSERT_EQ(readSaveFile(kHardDiskDevice, item.fileName, back.data(), 0, kBlockSize), kStorageDone);
  EXPECT_EQ(back, block);
}

// A write the disk refuses says so and keeps the old save: a folder in the way of the new file,
// and a save folder without write permission (which does not hold back the superuser).
TEST_F(SaveStorage, ARefusedWriteKeepsTheOldSave) {
  std::vector<uint8_t> oldBlock = makeBlock("old"), newBlock = makeBlock("new");
  SSaveItem item = newItem("Old", kBlockSize);
  ASSERT_EQ(writeSaveFile(kHardDiskDevice, &item, nullptr, oldBlock.data()), kStorageDone);
  SSaveItem replacement = newItem("New", kBlockSize);
  strcpy(replacement.fileName, item.fileName);

  // The new data go first to the save's name plus .tmp. A folder of that name stops the write
  // before the old save is touched.
  const std::string temporary = dir / ("savegame/" + std::string(item.fileName) + ".tmp");
  ASSERT_TRUE(tools::makeFolders(temporary));
  EXPECT_EQ(writeSaveFile(kHardDiskDevice, &replacement, nullptr, newBlock.data()), kStorageWriteError);
  expectOldSaveIntact(item, oldBlock);
  // Must be gone before the next case, or that write would fail because of the folder and prove
  // nothing about permissions.
  ASSERT_TRUE(plat::removeDirectory(temporary.c_str()));

  if (geteuid() != 0) {
    // Mode 0555 still lets the folder be listed and its files read, but no file in it can be
    // created, renamed or removed.
    ASSERT_EQ(chmod((dir / "savegame").c_str(), 0555), 0);
    EXPECT_EQ(writeSaveFile(kHardDiskDevice, &replacement, nullptr, newBlock.data()), kStorageWriteError);
    chmod((dir / "savegame").c_str(), 0755);
    expectOldSaveIntact(item, oldBlock);
  }
  EXPECT_STREQ(getStorageErrorText(kStorageWriteError, kHardDiskDevice), "Error writing hard disk.");
}

// A disk that fills during the write says there is no room, and keeps the old save: a file that
// may grow no further, and a device that is full.
TEST_F(SaveStorage, AFullDiskSaysSoAndKeepsTheOldSave) {
  std::vector<uint8_t> oldBlock = makeBlock("old"), newBlock = makeBlock("new");
  SSaveItem item = newItem("Old", kBlockSize);
  ASSERT_EQ(writeSaveFile(kHardDiskDevice, &item, nullptr, oldBlock.data()), kStorageDone);
  SSaveItem replacement = newItem("New", kBlockSize);
  strcpy(replacement.fileName, item.fileName);
  const std::string temporary = dir / ("savegame/" + std::string(item.fileName) + ".tmp");

  // The file may grow no further than 1,000 bytes.
  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Growing a file past the limit raises SIGXFSZ, which by default ends the process. Ignored, it
  // lets the write return an error instead.
  sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered; the hard limit stays, so an ordinary user can raise it again.
  // The 5120 bytes of data alone exceed 1000, so the write breaks off partway.
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  int32_t result = writeSaveFile(kHardDiskDevice, &replacement, nullptr, newBlock.data());
  // The limit applies to the whole process, so it is lifted before any check runs, and the result
  // waits in a variable until then.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(result, kStorageNoSpace);
  expectOldSaveIntact(item, oldBlock);
  EXPECT_FALSE(testutil::fileExists(temporary));

  // The new file lands on a full device.
  ASSERT_EQ(symlink("/dev/full", temporary.c_str()), 0);
  EXPECT_EQ(writeSaveFile(kHardDiskDevice, &replacement, nullptr, newBlock.data()), kStorageNoSpace);
  expectOldSaveIntact(item, oldBlock);
  EXPECT_STREQ(getStorageErrorText(kStorageNoSpace, kHardDiskDevice), "Not enough free disk space.");
}

TEST_F(SaveStorage, BadItemsAndDevices) {
  uint8_t data[4] = {};
  SSaveItem item = newItem("x", 4);
  strcpy(item.fileName, "..\\up.sav");
  EXPECT_EQ(writeSaveFile(kHardDiskDevice, &item, nullptr, data), kStorageDiskError);
  // This item has no name, so only its negative size can be the cause of the refusal.
  SSaveItem negative = newItem("x", -5);
  EXPECT_EQ(writeSaveFile(kHardDiskDevice, &negative, nullptr, data), kStorageDiskError);

  SSaveItem items[2];
  EXPECT_EQ(listSaveFiles(2, items, 2), kStorageNoDevice);
  EXPECT_EQ(readSaveFile(2, "GAME0000.SAV", data, 0, 4), kStorageNoDevice);
  // The item still carries the bad name from above, yet the answer is kStorageNoDevice: the device
  // is checked before the name.
  EXPECT_EQ(writeSaveFile(2, &item, nullptr, data), kStorageNoDevice);
  // One return value carries either the free space or an error code.
  EXPECT_EQ(getStorageDeviceFreeSpace(2), kStorageNoDevice);
  EXPECT_GT(getStorageDeviceFreeSpace(kHardDiskDevice), 0);
}

TEST_F(SaveStorage, DevicesAndTexts) {
  EXPECT_EQ(gStorageDeviceCount, 1);
  EXPECT_EQ(gStorageDevices[0].id, 1);
  EXPECT_EQ(gStorageDevices[0].kind, 2);
  char name[64];
  getStorageDeviceName(kHardDiskDevice, name);
  EXPECT_STREQ(name, "Hard disk");
  char size[32];
  // A kilobyte is 1024 bytes here: 1536 / 1024 = 1.5.
  formatStorageSize(kHardDiskDevice, 1536, size);
  EXPECT_STREQ(size, "1.5KB");
  EXPECT_STREQ(getStorageStatusText(0, 1), "Loading");
  EXPECT_STREQ(getStorageStatusText(1, 1), "Saving");
  EXPECT_STREQ(getStorageStatusText(2, 1), "???");
  EXPECT_STREQ(getStorageErrorText(-6, 1), "Error reading hard disk.");
  EXPECT_STREQ(getStorageErrorText(-3, 1), "Not enough free disk space.");
  EXPECT_STREQ(getStorageErrorText(-5, 1), "Unknown error");
  EXPECT_EQ(isStorageOperationDone(7), 1);
}

TEST_F(SaveStorage, TheKeyIsASetting) {
  EXPECT_EQ(gSaveCipherKey, kDefaultSaveCipherKey);
  std::vector<uint8_t> block = makeBlock("keyed");
  SSaveItem item = newItem("Keyed", kBlockSize);
  setSaveCipherKey(0x12345678);
  ASSERT_EQ(writeSaveFile(kHardDiskDevice, &item, nullptr, block.data()), kStorageDone);
  EXPECT_EQ(listAll().size(), 1u);
  // The key is global to the process. Putting the default back serves the check below and also
  // later tests, which would otherwise write and read with the changed key.
  setSaveCipherKey(kDefaultSaveCipherKey);
  EXPECT_TRUE(listAll().empty());  // another key: its header does not decipher
}

TEST(SaveStorageDeath, FileBeginIsNotProvided) {
  // The call runs in a child process whose error output is matched against the text, so the test
  // program itself survives.
  EXPECT_DEATH(saveStorageDeviceFileBegin(), "saveStorageDeviceFileBegin - write me!");
}

}  // namespace
