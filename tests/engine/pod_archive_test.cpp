// Pod archives: the four layouts, their checks and error texts, lookups, mount order, searches.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/dosio.h"
#include "engine/base/kvstream.h"
#include "engine/base/pod.h"
#include "podfixture.h"
#include "testutil.h"
#include "tools/lib/files.h"
#include "tools/lib/podwriter.h"
#include "workfolder.h"

namespace {

using testutil::bytesOf;
using testutil::PodHooks;
using testutil::WorkFolder;
using tools::PodLayout;

const char* layoutName(PodLayout layout) {
  switch (layout) {
    case PodLayout::Pod1: return "POD1";
    case PodLayout::Pod2: return "POD2";
    case PodLayout::Pod3: return "POD3";
    case PodLayout::Epd: return "EPD";
  }
  // Reached only by a value outside the enumeration.
  return "?";
}

// Reads through the engine's stream, so mounted pods are asked before the disk, and the tests can
// tell from the text which copy was served.
std::string readWhole(const char* dir, const char* name) {
  CInStreamFile in(dir, name, 1);
  std::string out;
  // The value is kept as an int so that a byte of 255 is not mistaken for the negative end marker.
  for (int c; (c = in.getChar()) >= 0;) out += char(c);
  return out;
}

// Overwrites four bytes in place; the vector must already reach to at + 4.
void putInt32(std::vector<uint8_t>& bytes, size_t at, int32_t value) { memcpy(&bytes[at], &value, 4); }

// Besides returning the error text, this checks that a failed mount leaves no entries behind.
std::string mountError(const std::string& path) {
  CPodFile pod;
  char error[kMaxPath] = "";
  EXPECT_FALSE(pod.mount(path.c_str(), error)) << path;
  EXPECT_EQ(pod.entryCount, 0);
  return error;
}

TEST(PodLayouts, EachLayoutMountsAndServesItsFiles) {
  for (PodLayout layout : {PodLayout::Pod1, PodLayout::Pod2, PodLayout::Pod3, PodLayout::Epd}) {
    SCOPED_TRACE(layoutName(layout));
    // A new folder and new hooks for each layout, since three of the four use the same file name
    // and would otherwise meet the previous round's pod.
    WorkFolder dir;
    PodHooks hooks;
    std::string file = layout == PodLayout::Epd ? "data.epd" : "data.pod";
    tools::SPodOptions options;
    options.comment = "test pod";
    options.author = "someone";
    testutil::writeTestPod(dir / file, layout,
                           {{"b.txt", bytesOf("bee"), 1111}, {"art\\a.tex", bytesOf("texture"), 2222}, {"empty.dat", {}, 3}},
                           options);
    // The pod's own time differs from every entry time, so the checks below can tell which of the
    // two was reported.
    ASSERT_TRUE(setFileTime(file.c_str(), 5000));
    std::string error;
    ASSERT_TRUE(hooks.mount(file, &error)) << error;

    const CPodFile& pod = *hooks.pods.pods[0];
    // The version number follows the layout: 1, 200 and 300 for the three POD forms and 0 for EPD.
    EXPECT_EQ(pod.version, layout == PodLayout::Pod1 ? 1 : layout == PodLayout::Pod2 ? 200 : layout == PodLayout::Pod3 ? 300 : 0);
    EXPECT_EQ(pod.entryCount, 3);
    EXPECT_STREQ(pod.comment, "test pod");
    // Only POD3 keeps an author; the others give an empty string although the writer was handed
    // one.
    EXPECT_STREQ(pod.author, layout == PodLayout::Pod3 ? "someone" : "");
    EXPECT_STREQ(pod.entries[0].name, "art\\a.tex");  // sorted by name

    SFileInfo info = {};
    // The name is the input of the lookup. It is in capitals while the pod stores small letters,
    // so case must not matter.
    snprintf(info.name, sizeof info.name, "ART\\A.TEX");
    ASSERT_TRUE(findFileInfo(&info));
    EXPECT_EQ(info.inPod, 1);
    // The pod was mounted by its bare name, yet the path reported is the full one.
    EXPECT_EQ(std::string(info.path), dir / file);
    EXPECT_EQ(info.size, 7);
    EXPECT_EQ(info.containerTime, 5000);
    // POD1 and EPD have no time per entry, so their files take the time of the pod itself.
    bool ownTimes = layout == PodLayout::Pod2 || layout == PodLayout::Pod3;
    EXPECT_EQ(info.time, ownTimes ? 2222 : 5000);

    EXPECT_EQ(readWhole("art", "a.tex"), "texture");
    EXPECT_EQ(readWhole("", "b.txt"), "bee");
    // An empty file has size 0, which has to stay distinct from the -1 of a file that is not
    // there, as in the next line.
    EXPECT_EQ(getFileSize("", "empty.dat"), 0);
    EXPECT_EQ(getFileSize("art", "b.txt"), -1);

    // The separator must match what the pod stores.
    info = {};
    snprintf(info.name, sizeof info.name, "art/a.tex");
    EXPECT_FALSE(hooks.pods.getFileInfo(&info));
  }
}

TEST(PodLayouts, NamesAreTerminatedWhatTheFileHolds) {
  WorkFolder dir;
  PodHooks hooks;
  std::string full32(32, 'n');
  // POD1 names fill 32 bytes; the writer keeps one for the zero, so patch a full one in.
  testutil::writeTestPod(dir / "p1.pod", PodLayout::Pod1, {{"short", bytesOf("s"), 0}});
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(tools::readFile(dir / "p1.pod", bytes));
  // The first entry starts at 84 with its name. Filling all 32 bytes removes the zero that the
  // writer left.
  memcpy(&bytes[84], full32.data(), 32);
  ASSERT_TRUE(tools::writeFile(dir / "p1.pod", bytes.data(), bytes.size()));
  ASSERT_TRUE(hooks.mount("p1.pod"));
  // Building the string reads up to a zero, so the mounted name needs one of its own after the 32
  // characters.
  EXPECT_EQ(std::string(hooks.pods.pods[0]->entries[0].name), full32);

  // A POD2 name block whose last name has no zero.
  testutil::writeTestPod(dir / "p2.pod", PodLayout::Pod2, {{"abc", bytesOf("x"), 0}});
  ASSERT_TRUE(tools::readFile(dir / "p2.pod", bytes));
  // 96 bytes of header, one entry of 20 and three letters lead to this byte. The name now ends
  // only where the block ends, and the reader has to stop there.
  bytes[96 + 20 + 3] = 'd';  // the zero after "abc"
  ASSERT_TRUE(tools::writeFile(dir / "p2.pod", bytes.data(), bytes.size()));
  // The first pod is still mounted, so this one sits at index 1.
  ASSERT_TRUE(hooks.mount("p2.pod"));
  EXPECT_STREQ(hooks.pods.pods[1]->entries[0].name, "abcd");
}

// Many long names make the POD1 and EPD name blocks grow many times while they are filled.
TEST(PodLayouts, LargeDirectories) {
  WorkFolder dir;
  for (PodLayout layout : {PodLayout::Pod1, PodLayout::Epd}) {
    std::vector<tools::SPodFileEntry> files;
    // The longest names each layout can take with their closing zero: 64 bytes for EPD and 32 for
    // POD1.
    size_t length = layout == PodLayout::Epd ? 63 : 31;
    for (int i = 0; i < 700; i++) {
      std::string name = std::to_string(i);
      // The number in front keeps the padded names distinct, and the content is the number as
      // text.
      files.push_back({name + std::string(length - name.size(), 'x'), bytesOf(name), 0});
    }
    std::string file = layout == PodLayout::Epd ? "big.epd" : "big.pod";
    testutil::writeTestPod(dir / file, layout, files);
    CPodFile pod;
    ASSERT_TRUE(pod.mount(file.c_str(), nullptr));
    EXPECT_EQ(pod.entryCount, 700);
    // The directory is sorted by name as text, so entry 345 of the input is not at index 345 and
    // has to be searched for.
    int index = pod.findEntry(files[345].name.c_str());
    ASSERT_GE(index, 0);
    // The content is "345", three bytes.
    EXPECT_EQ(pod.entries[index].size, 3);
  }
}

// A pod spoiled after it was written, and the text its mount fails with.
struct SCorruptPod {
  // Also becomes the name of the generated test, so it has to be unique and made of letters and
  // digits.
  const char* name;
  PodLayout layout;
  int files;                                // 1, or 3 for "a" "b" "c"
  // Receives the bytes of a valid pod and may change or shorten them before they are written.
  void (*spoil)(std::vector<uint8_t>& pod);  // null: no file is written at all
  const char* error;
};
// GoogleTest finds this by argument type and prints the case by name instead of dumping its bytes.
void PrintTo(const SCorruptPod& c, std::ostream* os) { *os << c.name; }

constexpr const char* kPodCorrupt = "File is corrupt";
// For reads that come up short, while the text above is for values that were read but contradict
// the file.
constexpr const char* kPodIoError = "I/O Error accessing file, or file is corrupt";

// Each row spoils a valid pod just enough to trip a check. In POD1 the single file's 4 bytes start
// at 84 + 40 = 124 and end at 128, so a size of 5 runs one byte over. In POD2 three entries take
// 60 bytes, and data starting at 96 + 60 + 2 leave 2 bytes for three names, which need at least
// one each. In POD3 one entry allows at most 256 bytes of names, so 257 is refused.
const SCorruptPod kCorruptPods[] = {
    {"absent", PodLayout::Pod1, 1, nullptr, "File not found"},
    // POD1: entries are 40 bytes from 84, the name first.
    {"pod1DataEndBeyondTheFile", PodLayout::Pod1, 1, [](std::vector<uint8_t>& b) { putInt32(b, 84 + 32, 5); }, kPodCorrupt},
    {"pod1DataInsideTheHeader", PodLayout::Pod1, 1, [](std::vector<uint8_t>& b) { putInt32(b, 84 + 36, 80); }, kPodCorrupt},
    {"pod1HugeCount", PodLayout::Pod1, 1, [](std::vector<uint8_t>& b) { putInt32(b, 0, 10000000); }, kPodCorrupt},
    {"pod1CutShort", PodLayout::Pod1, 1,
     [](std::vector<uint8_t>& b) {
       putInt32(b, 0, 10000000);
       // 50 bytes are less than the 84-byte header, so the read fails before the huge count is
       // looked at, and the I/O text comes instead of the corrupt one.
       b.resize(50);
     },
     kPodIoError},
    // POD2: entries are 20 bytes from 96 (name offset, size, data offset, ...).
    {"pod2NameBlockShorterThanTheCount", PodLayout::Pod2, 3,
     [](std::vector<uint8_t>& b) { putInt32(b, 96 + 8, 96 + 60 + 2); }, kPodCorrupt},
    {"pod2NameOffsetBeyondTheBlock", PodLayout::Pod2, 1, [](std::vector<uint8_t>& b) { putInt32(b, 96 + 0, 7); }, kPodCorrupt},
    {"pod2NegativeCount", PodLayout::Pod2, 1, [](std::vector<uint8_t>& b) { putInt32(b, 88, -1); }, kPodCorrupt},
    {"pod2SizeBeyondTheFile", PodLayout::Pod2, 1, [](std::vector<uint8_t>& b) { putInt32(b, 96 + 4, 1000); }, kPodCorrupt},
    // POD3: the name block length outside count .. 256 x count; a directory beyond the file.
    {"pod3NameBlockTooLong", PodLayout::Pod3, 1, [](std::vector<uint8_t>& b) { putInt32(b, 272, 257); }, kPodCorrupt},
    {"pod3DirectoryBeyondTheFile", PodLayout::Pod3, 1, [](std::vector<uint8_t>& b) { putInt32(b, 264, 100000); }, kPodCorrupt},
    // Dependency records beyond the file: a huge, a small or a negative count.
    {"pod3HugeDependencyCount", PodLayout::Pod3, 1, [](std::vector<uint8_t>& b) { putInt32(b, 276, 0x7FFFFFFF); }, kPodCorrupt},
    {"pod3OneDependencyBeyondTheFile", PodLayout::Pod3, 1, [](std::vector<uint8_t>& b) { putInt32(b, 276, 1); }, kPodCorrupt},
    {"pod3NegativeDependencyCount", PodLayout::Pod3, 1, [](std::vector<uint8_t>& b) { putInt32(b, 276, -1); }, kPodCorrupt},
    // EPD sizes and offsets are checked like POD1's.
    {"epdDataOffsetAtTheEnd", PodLayout::Epd, 1,
     [](std::vector<uint8_t>& b) { putInt32(b, 272 + 68, int32_t(b.size())); }, kPodCorrupt},
};

class CorruptPod : public ::testing::TestWithParam<SCorruptPod> {};

TEST_P(CorruptPod, MountFailsWithItsText) {
  const SCorruptPod& c = GetParam();
  WorkFolder dir;
  const std::string file = c.layout == PodLayout::Epd ? "bad.epd" : "bad.pod";
  // Without a spoiler no file is written, so the mount finds nothing under that name.
  if (c.spoil) {
    // POD1 gets four bytes of data, which the size of 5 in its first case just exceeds.
    std::vector<tools::SPodFileEntry> files = {{"a", bytesOf(c.layout == PodLayout::Pod1 ? "aaaa" : "1"), 0}};
    if (c.files == 3) files = {{"a", bytesOf("1"), 0}, {"b", bytesOf("2"), 0}, {"c", bytesOf("3"), 0}};
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(tools::buildPod(c.layout, files, {}, &bytes));
    // The spoiler works on the finished bytes, so checksums in the pod are not brought up to date,
    // yet the expected texts are those of the structure checks.
    c.spoil(bytes);
    ASSERT_TRUE(tools::writeFile(dir / file, bytes.data(), bytes.size()));
  }
  EXPECT_EQ(mountError(file), c.error);
}

// The generator names each test after its row, so a failure can be run again by that name.
INSTANTIATE_TEST_SUITE_P(PodLayouts, CorruptPod, ::testing::ValuesIn(kCorruptPods),
                         [](const ::testing::TestParamInfo<SCorruptPod>& info) { return info.param.name; });

TEST(PodLayouts, EmptyPodsAndTheEpdExtension) {
  WorkFolder dir;
  for (PodLayout layout : {PodLayout::Pod1, PodLayout::Pod2, PodLayout::Pod3, PodLayout::Epd}) {
    std::string file = std::string("empty_") + layoutName(layout) + (layout == PodLayout::Epd ? ".epd" : ".pod");
    testutil::writeTestPod(dir / file, layout, {});
    CPodFile pod;
    char error[kMaxPath] = "";
    EXPECT_TRUE(pod.mount(file.c_str(), error)) << file << ": " << error;
    EXPECT_EQ(pod.entryCount, 0);
    SFileInfo info = {};
    snprintf(info.name, sizeof info.name, "x");
    // A search in a directory without entries has to report nothing found rather than read a first
    // entry.
    EXPECT_FALSE(pod.getFileInfo(&info));
  }

  // A POD2 file named .EPD is read as EPD whatever its first bytes are.
  testutil::writeTestPod(dir / "real.pod", PodLayout::Pod2, {{"x", bytesOf("1"), 0}});
  // Only the name changes; the contents are still those of a POD2 file.
  ASSERT_EQ(rename((dir / "real.pod").c_str(), (dir / "FAKE.EPD").c_str()), 0);
  CPodFile pod;
  char error[kMaxPath] = "";
  EXPECT_FALSE(pod.mount("FAKE.EPD", error));  // too short for an EPD header
  EXPECT_STREQ(error, "I/O Error accessing file, or file is corrupt");
  testutil::writeTestPod(dir / "real.EPD", PodLayout::Epd, {{"x", bytesOf("1"), 0}});
  // The object whose mount has just failed is used again, so a failed mount must leave it fit for
  // another. The extension counts in capitals as well as in the small letters used above.
  ASSERT_TRUE(pod.mount("real.EPD", nullptr));
  EXPECT_EQ(pod.version, 0);
  EXPECT_EQ(pod.entryCount, 1);
}

TEST(PodManager, FirstMountedWinsAndRemountingMovesAPodBack) {
  WorkFolder dir;
  PodHooks hooks;
  // Both pods hold shared.txt with different contents, so the text read shows which pod answered.
  testutil::writeTestPod(dir / "one.pod", PodLayout::Pod2, {{"shared.txt", bytesOf("one"), 0}});
  testutil::writeTestPod(dir / "two.pod", PodLayout::Pod3, {{"shared.txt", bytesOf("two"), 0}, {"disk.txt", bytesOf("pod"), 0}});
  ASSERT_TRUE(tools::writeFile(dir / "disk.txt", "disk"));
  ASSERT_TRUE(hooks.mount("one.pod"));
  ASSERT_TRUE(hooks.mount("two.pod"));

  // Pods are asked in mount order, and one.pod came first.
  EXPECT_EQ(readWhole("", "shared.txt"), "one");
  EXPECT_EQ(readWhole("", "disk.txt"), "pod");  // a file in a pod wins over the same file on disk
  EXPECT_TRUE(hooks.pods.isMounted("ONE.POD"));
  EXPECT_FALSE(hooks.pods.isMounted("three.pod"));

  // Mounting a mounted pod adds no second copy: the count stays 2 and the pod goes to the end, so
  // two.pod now answers for the shared name.
  ASSERT_TRUE(hooks.mount("one.pod"));  // again: now behind two.pod
  EXPECT_EQ(hooks.pods.count, 2);
  EXPECT_EQ(readWhole("", "shared.txt"), "two");

  // The name is matched without regard to case. With two.pod gone, disk.txt comes from the disk
  // again.
  hooks.pods.dismountPodFile("TWO.pod");
  EXPECT_EQ(hooks.pods.count, 1);
  EXPECT_EQ(readWhole("", "shared.txt"), "one");
  EXPECT_EQ(readWhole("", "disk.txt"), "disk");

  // Only the file name counts; the folder in front is ignored.
  EXPECT_EQ(hooks.pods.getPodIndex("c:\\elsewhere\\One.pod"), 0);
  EXPECT_EQ(hooks.pods.getPodIndex("two"), -1);

  // Remounting reads the directories again from the files.
  testutil::writeTestPod(dir / "one.pod", PodLayout::Pod2, {{"shared.txt", bytesOf("one"), 0}, {"new.txt", bytesOf("n"), 0}});
  hooks.pods.remountAll();
  EXPECT_EQ(readWhole("", "new.txt"), "n");
}

TEST(PodManagerDeathTest, BadIndexAndLostPods) {
  WorkFolder dir;
  testutil::writeTestPod(dir / "gone.pod", PodLayout::Pod2, {{"x", bytesOf("1"), 0}});
  // No pod is mounted, so even index 0 is out of range.
  EXPECT_DEATH(
      {
        CPod pods;
        pods.dismountPod(0);
      },
      "CPod::dismountPod - invalid index");
  // A mounted pod that has vanished ends the program when all are mounted again. The block runs in
  // a child process but removes the real file, so nothing after it may count on gone.pod.
  EXPECT_DEATH(
      {
        CPod pods;
        pods.mountPod("gone.pod", nullptr);
        remove("gone.pod");
        pods.remountAll();
      },
      "Can't re-mount .*gone.pod: File not found");
  EXPECT_DEATH(CPod::init(nullptr), "CPod::init - No .POD to init!");
}

TEST(PodManager, AHundredPodsAtMost) {
  WorkFolder dir;
  CPod pods;
  // One pod more than the limit is written, p0 to p100, but only the first hundred are mounted
  // below.
  for (int i = 0; i <= kMaxPods; i++)
    testutil::writeTestPod(dir / ("p" + std::to_string(i) + ".pod"), PodLayout::Pod1, {{"f", bytesOf("x"), 0}});
  for (int i = 0; i < kMaxPods; i++) ASSERT_TRUE(pods.mountPod(("p" + std::to_string(i) + ".pod").c_str(), nullptr));
  char error[kMaxPath] = "";
  // The refused mount reports its reason and leaves the count as it was.
  EXPECT_FALSE(pods.mountPod("p100.pod", error));
  EXPECT_STREQ(error, "Too many PODs already mounted");
  EXPECT_EQ(pods.count, kMaxPods);
  // A pod mounted already can still be mounted again: it moves to the end.
  EXPECT_TRUE(pods.mountPod("p0.pod", error));
  // Remounting at the limit works because the pod frees its own place first or reuses it; no extra
  // one is needed.
  EXPECT_EQ(pods.count, kMaxPods);
  EXPECT_EQ(pods.getPodIndex("p0.pod"), kMaxPods - 1);
}

TEST(PodManager, WildcardSearchesReportEveryPodsMatches) {
  WorkFolder dir;
  CPod pods;
  testutil::writeTestPod(dir / "one.pod", PodLayout::Pod2,
                         {{"a.tex", bytesOf("1"), 0}, {"art\\b.TEX", bytesOf("2"), 0}, {"c.wav", bytesOf("3"), 0}});
  testutil::writeTestPod(dir / "two.pod", PodLayout::Pod2, {{"A.tex", bytesOf("4"), 0}, {"art\\d.tga", bytesOf("5"), 0}});
  ASSERT_TRUE(pods.mountPod("one.pod", nullptr));
  ASSERT_TRUE(pods.mountPod("two.pod", nullptr));

  SPodFind find;
  std::vector<std::string> found;
  // findFirst sets up the search and gives the first match, and findNext goes on from the state
  // kept in the same object until it returns false.
  for (bool more = pods.findFirst("*.tex", &find); more; more = pods.findNext(&find)) found.push_back(find.info.name);
  // "*" takes folders too; a name held by both pods is reported twice.
  EXPECT_EQ(found, (std::vector<std::string>{"a.tex", "art\\b.TEX", "A.tex"}));

  found.clear();
  // Commas separate patterns, and an entry is taken if it fits one of them. a.tex fits neither, as
  // it has no folder, while art\\d.tga fits the second because the star also spans the folder.
  for (bool more = pods.findFirst("art\\*.tex,*.tga", &find); more; more = pods.findNext(&find)) {
    found.push_back(find.info.name);
    EXPECT_EQ(find.info.inPod, 1);
  }
  EXPECT_EQ(found, (std::vector<std::string>{"art\\b.TEX", "art\\d.tga"}));
  // An empty pattern matches nothing, not everything.
  EXPECT_FALSE(pods.findFirst("", &find));

  char names[4][16];
  // The two-dimensional array goes in as a flat pointer with its 4 slots and their width of 16
  // bytes.
  EXPECT_EQ(pods.listMatches("tex", &names[0][0], 4, 16), 1);  // endings compare exactly, in capitals
  EXPECT_STREQ(names[0], "art\\b.TEX");

  int index = -1;
  // The folder and the name are given apart and looked up as one stored name, with the pod that
  // holds it as the result.
  CPodFile* holder = pods.findPodOfPath("art", "d.tga", &index);
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder, pods.pods[1]);
  EXPECT_EQ(index, 1);
}

TEST(PodWriter, ChecksumFieldsCoverWhatTheyShould) {
  // A fixed input with a fixed answer pins the checksum function itself. The later checks use the
  // same function on both sides and would also agree if it were wrong.
  EXPECT_EQ(tools::podChecksum("123456789", 9), 0x0376E6E7u);
  std::vector<uint8_t> bytes;
  // Captures the vector by reference, so it reads from whichever pod was built last. The copy
  // avoids reading an integer from an unaligned address.
  auto stored = [&](size_t at) {
    uint32_t v;
    memcpy(&v, &bytes[at], 4);
    return v;
  };
  std::vector<tools::SPodFileEntry> files = {{"a.txt", bytesOf("alpha"), 7}, {"b.txt", bytesOf("beta"), 8}};

  ASSERT_TRUE(tools::buildPod(PodLayout::Pod1, files, {}, &bytes));
  // The POD1 checksum sits in the last four bytes of the 84-byte header and covers all that
  // follows.
  EXPECT_EQ(stored(80), tools::podChecksum(&bytes[84], bytes.size() - 84));

  ASSERT_TRUE(tools::buildPod(PodLayout::Pod2, files, {}, &bytes));
  // The POD2 checksum covers everything behind itself, including the rest of the header.
  EXPECT_EQ(stored(4), tools::podChecksum(&bytes[8], bytes.size() - 8));
  // The last field of a 20-byte entry is a checksum of that file's contents alone.
  EXPECT_EQ(stored(96 + 16), tools::podChecksum("alpha", 5));

  tools::SPodOptions options;
  // One dependency and one audit record are added so that both sections have bytes to sum.
  options.dependencies.push_back({"OTHER.POD", -1});
  options.auditRecords.push_back({});
  ASSERT_TRUE(tools::buildPod(PodLayout::Pod3, files, options, &bytes));
  // In POD3 this field covers only the header, bytes 8 to 287. The section checksums at 268, 280
  // and 284 lie inside that range, so they have to be in place before this one is taken.
  EXPECT_EQ(stored(4), tools::podChecksum(&bytes[8], 280));
  size_t names = stored(272), directory = stored(264);
  // Two entries of 20 bytes make the 40, and the name block follows them directly.
  EXPECT_EQ(stored(268), tools::podChecksum(&bytes[directory], 40 + names));
  // The dependency record of 264 bytes comes right after the names, and the audit record of 312
  // bytes after that.
  EXPECT_EQ(stored(280), tools::podChecksum(&bytes[directory + 40 + names], 264));
  EXPECT_EQ(stored(284), tools::podChecksum(&bytes[directory + 40 + names + 264], 312));
  EXPECT_EQ(stored(directory + 20 + 16), tools::podChecksum("beta", 4));

  std::string error;
  // A name of 32 characters leaves no room for the zero in a 32-byte field, so the writer refuses
  // it and says why.
  EXPECT_FALSE(tools::buildPod(PodLayout::Pod1, {{std::string(32, 'x'), {}, 0}}, {}, &bytes, &error));
  EXPECT_FALSE(error.empty());
}

// A pod holds each name once: of two entries under one name, the mounted pod's sorted directory
// answers either, and which one changes when entries elsewhere in the pod move.
TEST(PodWriter, RefusesANameHeldTwice) {
  for (PodLayout layout : {PodLayout::Pod1, PodLayout::Pod2, PodLayout::Pod3, PodLayout::Epd}) {
    SCOPED_TRACE(layoutName(layout));
    std::vector<uint8_t> bytes;
    std::string error;
    // The first and third names differ only in case, which counts as the same name because lookups
    // ignore case.
    EXPECT_FALSE(tools::buildPod(layout, {{"art\\rays.tex", bytesOf("streaks"), 0}, {"b.txt", bytesOf("b"), 0},
                                          {"ART\\Rays.tex", bytesOf("checks"), 0}},
                                 {}, &bytes, &error));
    // The message gives the later of the two names, spelled as it was passed in.
    EXPECT_NE(error.find("ART\\Rays.tex"), std::string::npos) << error;
    // The whole stored name is compared, so the same file name in another folder is accepted.
    EXPECT_TRUE(tools::buildPod(layout, {{"art\\rays.tex", bytesOf("streaks"), 0}, {"rays.tex", bytesOf("b"), 0}}, {},
                                &bytes, &error))
        << error;
  }
}

}  // namespace
