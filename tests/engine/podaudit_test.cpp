/*
 * Exercises pod verification, checksum stamping, audit and dependency records and mount ordering
 * against pods built on the spot. Tests write a pod into a temporary folder through
 * tools::writePod, and many then damage one byte or change the file's date before asking the
 * engine for its verdict. The ordering tests share a fixture that mounts small pods into one
 * manager, sorts them and reads the result back as a string of letters. Refusals that end the
 * program are checked with death tests, which run in a child process and leave the parent's
 * objects as they were.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/base/pod.h"
#include "engine/base/podaudit.h"
#include "testutil.h"
#include "tools/lib/files.h"
#include "tools/lib/podwriter.h"

namespace {

using tools::PodLayout;

std::vector<uint8_t> bytesOf(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::vector<tools::SPodFileEntry> threeEntries() {
  // The three contents differ, so a search for the start of one finds that entry's data and not
  // another's.
  return {{"art\\a.tex", bytesOf("first file's data"), 1000},
          {"art\\b.tex", bytesOf("second file, a little longer"), 2000},
          {"c.txt", bytesOf("third"), 3000}};
}

// Where an entry's data begin in a built pod.
size_t dataOffset(const std::vector<uint8_t>& pod, const std::string& data) {
  // A text that isn't found gives pod.end(), so the offset equals the pod's size, and the bounds
  // check in flipByte then fails.
  auto at = std::search(pod.begin(), pod.end(), data.begin(), data.end());
  return size_t(at - pod.begin());
}

// Changes one bit and keeps the size. The fatal assertions here leave only this helper; the
// calling test records the failure and runs on.
void flipByte(const std::string& path, size_t offset) {
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(tools::readFile(path, bytes));
  ASSERT_LT(offset, bytes.size());
  bytes[offset] ^= 0x20;
  ASSERT_TRUE(tools::writeFile(path, bytes.data(), bytes.size()));
}

void setFileTime(const std::string& path, time_t when) {
  // Access and modification time are both set. Writing the file renews its modification time, so
  // this has to come after flipByte.
  utimbuf t = {when, when};
  ASSERT_EQ(utime(path.c_str(), &t), 0);
}

// Every byte is alike, so a single byte tells which record was read, and a whole record can be
// searched for as a run.
std::array<uint8_t, 312> auditRecord(uint8_t fill) {
  std::array<uint8_t, 312> r;
  r.fill(fill);
  return r;
}

TEST(PodVerify, EveryLayoutVerifiesAsWritten) {
  testutil::TempFolder dir;
  tools::SPodOptions options;
  options.auditRecords = {auditRecord(1), auditRecord(2)};
  for (PodLayout layout : {PodLayout::Pod1, PodLayout::Pod2, PodLayout::Pod3}) {
    std::string path = dir / "test.pod";
    ASSERT_TRUE(tools::writePod(path, layout, threeEntries(), options));
    EXPECT_TRUE(verifyPodFile(path.c_str())) << int(layout);
  }
  ASSERT_TRUE(tools::writePod(dir / "x.epd", PodLayout::Epd, threeEntries()));
  EXPECT_FALSE(verifyPodFile((dir / "x.epd").c_str()));  // EPD carries nothing to verify
  EXPECT_FALSE(verifyPodFile((dir / "missing.pod").c_str()));
}

TEST(PodVerify, AChangedByteIsCaughtAndNamed) {
  testutil::TempFolder dir;
  for (PodLayout layout : {PodLayout::Pod2, PodLayout::Pod3}) {
    std::string path = dir / "data.pod";
    ASSERT_TRUE(tools::writePod(path, layout, threeEntries()));
    std::vector<uint8_t> pod;
    ASSERT_TRUE(tools::readFile(path, pod));
    // Seven bytes in is the f of "file", which becomes F: 0x66 ^ 0x20 = 0x46.
    flipByte(path, dataOffset(pod, "second file") + 7);

    testing::internal::CaptureStdout();
    EXPECT_FALSE(verifyPodFile(path.c_str())) << int(layout);
    std::string log = testing::internal::GetCapturedStdout();
    size_t failed = log.find("!!!CRC CHECK FAILED!! on these files:");
    ASSERT_NE(failed, std::string::npos) << log;
    // Both searches start at the failure heading, so names logged before it don't count. The
    // damaged entry must follow it and an intact one must not.
    EXPECT_NE(log.find("art\\b.tex", failed), std::string::npos) << log;
    EXPECT_EQ(log.find("art\\a.tex", failed), std::string::npos) << log;
  }

  // POD1 keeps no per-file checksums: the whole-pod checksum catches it.
  std::string path = dir / "old.pod";
  ASSERT_TRUE(tools::writePod(path, PodLayout::Pod1, threeEntries()));
  std::vector<uint8_t> pod;
  ASSERT_TRUE(tools::readFile(path, pod));
  flipByte(path, dataOffset(pod, "third"));
  EXPECT_FALSE(verifyPodFile(path.c_str()));
}

TEST(PodVerify, StampingRepairsTheWholePodChecksum) {
  testutil::TempFolder dir;
  for (PodLayout layout : {PodLayout::Pod1, PodLayout::Pod2}) {
    std::string path = dir / "stamp.pod";
    ASSERT_TRUE(tools::writePod(path, layout, threeEntries()));
    // Only the stored value is damaged and the contents stay intact, so computing the checksum
    // again is enough to make the pod verify.
    flipByte(path, layout == PodLayout::Pod1 ? 80 : 4);  // the stored checksum itself
    EXPECT_FALSE(verifyPodFile(path.c_str()));
    EXPECT_TRUE(stampPodCrc(path.c_str()));
    EXPECT_TRUE(verifyPodFile(path.c_str())) << int(layout);
  }
}

TEST(PodVerifyDeath, StampingAPod3IsRefused) {
  testutil::TempFolder dir;
  std::string path = dir / "new.pod";
  ASSERT_TRUE(tools::writePod(path, PodLayout::Pod3, threeEntries()));
  // The pattern is a regular expression, where .* takes in the temporary folder's path. A POD3
  // reports itself as version 300.
  EXPECT_DEATH(stampPodCrc(path.c_str()), "Invalid pod version for .*new.pod: 300");
  EXPECT_DEATH(stampPodCrc((dir / "none.pod").c_str()), "Can't mount .*none.pod to check version");
}

TEST(PodVerify, Pod3TablesAndTheAuditDate) {
  testutil::TempFolder dir;
  tools::SPodOptions options;
  options.auditRecords = {auditRecord(7)};
  std::string path = dir / "audit.pod";
  ASSERT_TRUE(tools::writePod(path, PodLayout::Pod3, threeEntries(), options));
  std::vector<uint8_t> pod;
  ASSERT_TRUE(tools::readFile(path, pod));
  // The record is a run of 312 bytes of 0x07, and its fourth byte becomes 0x27. The same damaged
  // file is then verified under two dates, so only the date can change the answer.
  flipByte(path, dataOffset(pod, std::string(312, '\x07')) + 3);  // inside the audit record

  setFileTime(path, kPodAuditChecksumSince - 100);  // made before audit checksums counted
  EXPECT_TRUE(verifyPodFile(path.c_str()));
  setFileTime(path, kPodAuditChecksumSince + 100);
  EXPECT_FALSE(verifyPodFile(path.c_str()));

  // Written afresh, so the damaged audit record is gone and the next failure comes from the
  // comment alone.
  ASSERT_TRUE(tools::writePod(path, PodLayout::Pod3, threeEntries(), options));
  flipByte(path, 20);  // inside the comment: the header checksum fails
  EXPECT_FALSE(verifyPodFile(path.c_str()));
}

TEST(PodAudit, RecordsReadOneAtATime) {
  testutil::TempFolder dir;
  tools::SPodOptions options;
  options.auditRecords = {auditRecord(0x11), auditRecord(0x22)};
  options.dependencies = {{"other.pod", -1}};
  std::string path = dir / "records.pod";
  ASSERT_TRUE(tools::writePod(path, PodLayout::Pod3, threeEntries(), options));
  CPodFile pod, second;
  ASSERT_TRUE(pod.mount(path.c_str(), nullptr));
  ASSERT_TRUE(second.mount(path.c_str(), nullptr));
  ASSERT_EQ(pod.auditCount, 2);

  uint8_t record[kPodAuditRecordSize];
  // Only one pod at a time may hold an open reading. It stays open until endReadAuditRecords, and
  // a second begin, even for another pod, is fatal.
  ASSERT_TRUE(beginReadAuditRecords(&pod));
  getAuditRecord(&pod, 1, record);
  EXPECT_EQ(record[0], 0x22);
  // The first and last of the 312 bytes are checked, so a record cut short or read from the wrong
  // place shows up.
  EXPECT_EQ(record[311], 0x22);
  getAuditRecord(&second, 0, record);  // another pod reads through a stream of its own
  EXPECT_EQ(record[5], 0x11);
  EXPECT_DEATH(beginReadAuditRecords(&second), "CPodFile::beginReadAuditRecords - one at a time, please");
  // Valid indices run from 0 to auditCount - 1, so 2 is the first one refused.
  EXPECT_DEATH(getAuditRecord(&pod, 2, record), "CPodFile::getAuditRecord - invalid index.  Pod not mounted\\?");
  endReadAuditRecords(&pod);
  ASSERT_TRUE(beginReadAuditRecords(&second));
  endReadAuditRecords(&second);

  SPodDependency d;
  getDependencyRecord(&pod, 0, &d);
  EXPECT_STREQ(d.pod, "other.pod");
  EXPECT_EQ(d.relation, -1);
  EXPECT_DEATH(getDependencyRecord(&pod, 1, &d), "CPodFile::getDependencyRecord - invalid index");
}

// Mount order tests: pods named by letter, with their rules.
class PodOrder : public ::testing::Test {
 protected:
  // Mounts at once, so the order of the calls is the order before sorting. The name should be one
  // letter, as order() keeps just the first character of the file name.
  void add(const std::string& name, int32_t priority, std::vector<tools::SPodDependency> rules) {
    tools::SPodOptions options;
    options.mountPriority = priority;
    options.dependencies = std::move(rules);
    std::string path = dir / (name + ".pod");
    std::vector<tools::SPodFileEntry> entries = {{name + ".txt", bytesOf(name), 0}};
    ASSERT_TRUE(tools::writePod(path, PodLayout::Pod3, entries, options));
    char error[kMaxPath];
    ASSERT_EQ(manager.mountPod(path.c_str(), error), 1) << error;
  }
  std::string order() {
    std::string s;
    for (int i = 0; i < manager.count; i++) {
      std::string p = manager.pods[i]->path;
      // A path ending in "/a.pod" adds "a".
      s += p.substr(p.rfind('/') + 1, 1);
    }
    return s;
  }

  // Members are destroyed in reverse order, so the manager goes while the folder object still
  // exists.
  testutil::TempFolder dir;
  CPod manager;
};

// Relation -1 puts a pod before the one it names and 1 puts it after. Names match whatever their
// case, folder or extension, so "B.POD" and "b" both mean b.pod. After d, b has to wait for a and
// e, while c already follows a, which gives a, c, e, b.
TEST_F(PodOrder, PriorityThenRules) {
  add("a", 1000, {{"B.POD", -1}});       // a before b
  add("b", 1000, {});
  add("c", 1000, {{"sub\\a.epd", 1}});   // a before c (only the name counts)
  add("d", 5, {});                        // lowest priority first
  add("e", 1000, {{"b", -1}, {"c", 0}});  // e before b; relation 0 is no rule
  sortPodsByDependencies(&manager);
  EXPECT_EQ(order(), "daceb");
}

TEST_F(PodOrder, RulesMoveAPodForward) {
  add("b", 1000, {});
  add("a", 1000, {{"b", -1}});
  sortPodsByDependencies(&manager);
  EXPECT_EQ(order(), "ab");
}

// Dismounting cascades: a goes for want of "gone", and then b for want of a. Relation 0 demands no
// partner, so c stays.
TEST_F(PodOrder, PodsWithoutTheirPartnersAreDismounted) {
  add("a", 1000, {{"gone", 1}});
  add("b", 1000, {{"a", -1}});  // loses its partner when a goes
  add("c", 1000, {{"gone", 0}});
  sortPodsByDependencies(&manager);
  EXPECT_EQ(order(), "c");
}

TEST_F(PodOrder, CirclesAreFatal) {
  add("a", 1000, {{"b", -1}});
  add("b", 1000, {{"a", -1}});
  EXPECT_DEATH(sortPodsByDependencies(&manager), "Circular POD mount order dependency detected.");
}

}  // namespace
