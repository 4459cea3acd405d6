// The file layer: hooks, the disk query with case-insensitive lookup, data names, search-path
// lists, the finder, attributes and copying.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "engine/base/dosio.h"
#include "engine/base/kvstream.h"
#include "testutil.h"
#include "tools/lib/files.h"
#include "workfolder.h"

namespace {

using testutil::TempFolder;
using testutil::WorkFolder;

// Returns one item of a search-path list. The buffer is read even when the call fails, so this
// relies on expandPathListItem leaving a terminated string for an index past the end.
std::string expand(const char* list, int n, bool* ok = nullptr) {
  char out[kMaxPath];
  bool result = expandPathListItem(list, n, out);
  if (ok) *ok = result;
  return out;
}

TEST(PathHelpers, CombineSplitAndResolve) {
  char out[kMaxPath];
  // A null or empty folder adds no separator, so the name does not turn into a path from the root.
  combinePath(out, nullptr, "a.txt");
  EXPECT_STREQ(out, "a.txt");
  combinePath(out, "", "a.txt");
  EXPECT_STREQ(out, "a.txt");
  combinePath(out, "world", "level.msn");
  EXPECT_STREQ(out, "world\\level.msn");

  char drive[3], dir[kMaxPath], name[kMaxPath], ext[kMaxPath];
  // Only the last dot starts the extension: "pod.tar.epd" gives "pod.tar" and ".epd". The folder
  // keeps both its outer backslashes, so the four parts joined give the path again.
  splitPath("C:\\games\\q\\pod.tar.epd", drive, dir, name, ext);
  EXPECT_STREQ(drive, "C:");
  EXPECT_STREQ(dir, "\\games\\q\\");
  EXPECT_STREQ(name, "pod.tar");
  EXPECT_STREQ(ext, ".epd");

  // The base goes in front of relative paths only. A path that starts with a backslash, a drive or
  // a server name is kept whole, and a base that already ends in a backslash gets no second one.
  struct {
    const char* base;
    const char* path;
    const char* expected;
  } cases[] = {
      {"art", "*.tga", "art\\*.tga"},
      {"art\\", "x\\y.tga", "art\\x\\y.tga"},
      {"D:art", "*.tga", "D:art\\*.tga"},
      {"art", "\\root.txt", "\\root.txt"},
      {"art", "C:\\abs.txt", "C:\\abs.txt"},
      {"art", "\\\\server\\share\\f", "\\\\server\\share\\f"},
      {"", "plain.txt", "plain.txt"},
  };
  for (auto& c : cases) {
    resolveRelativePath(c.base, c.path, out);
    EXPECT_STREQ(out, c.expected) << c.base << " + " << c.path;
  }

  // The extension is changed in place, so the buffer has the full path size and is not cut to the
  // literal. The new extension is passed without its dot.
  char path[kMaxPath] = "models\\hero.smb";
  changeExtension(path, "skb");
  EXPECT_STREQ(path, "models\\hero.skb");
  removeExtension(path);
  EXPECT_STREQ(path, "models\\hero");
  // Neither case nor a leading dot counts in the comparison.
  EXPECT_EQ(compareExtensions(".TEX", "tex"), 0);
  EXPECT_NE(compareExtensions("tex", "tga"), 0);
}

TEST(PathHelpers, SearchPathLists) {
  // A semicolon starts a new group and a comma separates items within one. The index runs on
  // across groups, so item 2 is the first of the second group.
  const char* list = "art\\*.tex,*.tga;sound\\*.wav";
  EXPECT_EQ(countPathListItems(list), 3);
  EXPECT_EQ(expand(list, 0), "art\\*.tex");
  EXPECT_EQ(expand(list, 1), "art\\*.tga");  // takes the folder of its group's first item
  EXPECT_EQ(expand(list, 2), "sound\\*.wav");
  bool ok = true;
  EXPECT_EQ(expand(list, 3, &ok), "");
  EXPECT_FALSE(ok);

  // Empty items are skipped and not counted; blanks around items are dropped.
  const char* sparse = " a.txt ;; , b.txt,;c.txt ";
  EXPECT_EQ(countPathListItems(sparse), 3);
  EXPECT_EQ(expand(sparse, 1), "b.txt");
  EXPECT_EQ(expand(sparse, 2), "c.txt");

  char item[kMaxPath];
  char separator = '?';
  // The return value points past the separator, ready for the next call, and is null once the last
  // item has been taken. The separator is written only when one was found, which the '?' set
  // before each call makes visible.
  const char* rest = parsePathListItem("  one  ;two", item, &separator);
  EXPECT_STREQ(item, "one");
  EXPECT_EQ(separator, ';');
  EXPECT_STREQ(rest, "two");
  separator = '?';
  EXPECT_EQ(parsePathListItem(rest, item, &separator), nullptr);
  EXPECT_EQ(separator, '?');
}

TEST(DiskQuery, FindsNamesInAnyCaseWithEitherSeparator) {
  WorkFolder dir;
  ASSERT_TRUE(tools::makeFolders(dir / "Data/Sub"));
  ASSERT_TRUE(tools::writeFile(dir / "Data/Sub/File.TXT", "hello"));

  for (const char* name : {"Data\\Sub\\File.TXT", "data\\SUB\\file.txt", "DATA/sub/FILE.txt"}) {
    // Only the name is input; the query fills in the rest. The pod attribute is preset to show
    // that a disk answer does not touch it.
    SFileInfo info = {};
    snprintf(info.name, sizeof info.name, "%s", name);
    info.podAttribute = 77;
    ASSERT_TRUE(queryDiskFileInfo(&info)) << name;
    // The path carries the spelling found on the disk, not the one asked for.
    EXPECT_EQ(std::string(info.path), dir / "Data/Sub/File.TXT");
    EXPECT_EQ(info.size, 5);
    EXPECT_EQ(info.offset, 0);
    EXPECT_EQ(info.inPod, 0);
    EXPECT_EQ(info.containerTime, info.time);
    EXPECT_EQ(info.podAttribute, 77);  // left as it was
  }

  // A file made after the folder was looked at is found in another case too.
  ASSERT_TRUE(tools::writeFile(dir / "Data/Sub/Later.dat", "x"));
  EXPECT_EQ(getFileSize("data", "sub\\LATER.DAT"), 1);
  // A missing file has size -1, because 0 would be the size of an empty file. Its time is plain 0,
  // so the time alone does not tell a missing file from one stamped 0.
  EXPECT_EQ(getFileSize("data", "sub\\missing.dat"), -1);
  EXPECT_EQ(getFileTime("data", "sub\\missing.dat"), 0);

  // A search-path list: the first item that exists answers, and the record names it.
  SFileInfo info = {};
  // The second item is a wildcard in lower case. It passes over File.TXT and matches Later.dat.
  snprintf(info.name, sizeof info.name, "nothing.txt;data\\sub\\*.dat");
  ASSERT_TRUE(queryDiskFileInfo(&info));
  EXPECT_EQ(std::string(info.path), dir / "Data/Sub/Later.dat");

  CInStreamFile in;
  ASSERT_TRUE(in.open("DATA\\SUB", "file.txt", 1));
  char text[8] = {};
  // Eight bytes are asked for and five exist, so the count returned is what was really read. The
  // zeroed buffer supplies the end of the string.
  EXPECT_EQ(in.read(text, 8), 5);
  EXPECT_STREQ(text, "hello");
}

TEST(DataNames, UnsafeNamesAreRefusedAndListsAreLiteral) {
  // Two dots are refused only as a whole path component, so "a..b.txt" passes. A leading separator
  // or a drive prefix is refused too, even in "c:relative.txt", which names no root.
  struct {
    const char* name;
    bool safe;
  } cases[] = {
      {"level1.msn", true},        {"sub\\x.tex", true},         {"a..b.txt", true},
      {"..\\secret.txt", false},   {"sub/../../x", false},       {"..", false},
      {"/etc/passwd", false},      {"\\root.txt", false},        {"\\\\server\\share\\f", false},
      {"C:\\autoexec.bat", false}, {"c:relative.txt", false},
  };
  for (auto& c : cases) EXPECT_EQ(isSafeDataName(c.name), c.safe) << c.name;

  TempFolder outside;
  ASSERT_TRUE(tools::writeFile(outside / "secret.txt", "secret"));
  WorkFolder dir;
  ASSERT_TRUE(tools::makeFolders(dir / "world"));
  ASSERT_TRUE(tools::writeFile(dir / "world/a;b,c.txt", "literal"));
  ASSERT_TRUE(tools::writeFile(dir / "b.txt", "list item"));

  CInStreamFile in;
  EXPECT_TRUE(in.open("", "b.txt", 1));
  // The file b.txt does exist one folder up, so it is the name that makes this fail and not a
  // missing file.
  EXPECT_FALSE(in.open("world", "..\\b.txt", 1));
  EXPECT_FALSE(in.open("", (outside / "secret.txt").c_str(), 1));
  EXPECT_FALSE(in.open("", "C:\\secret.txt", 1));
  // The program's own paths may be anything.
  EXPECT_TRUE(in.openPath((outside / "secret.txt").c_str(), 1));

  // In a data name ";" and "," are plain characters.
  EXPECT_EQ(getFileSize("world", "a;b,c.txt"), 7);
  EXPECT_EQ(getFileSize("", "missing.txt;b.txt"), -1);
  // With a null folder the name is read as a search list: missing.txt is not there, so b.txt
  // answers with its 9 bytes.
  EXPECT_EQ(getFileSize(nullptr, "missing.txt;b.txt"), 9);

  COutStreamFile out;
  EXPECT_FALSE(out.open("savegame", "..\\..\\evil.txt", "wb"));
  // This is where the name would have led: the first ".." leaves savegame and the second leaves
  // the work folder.
  EXPECT_FALSE(testutil::fileExists(dir / "../evil.txt"));
}

// Result of the latest disk query. It stays as it was when the disk hook is not asked, so it has
// to be cleared before a lookup that checks for that.
bool diskHookAnswered = false;
// Stands in for a pod that holds one file. Returning false hands the question to the next hook.
bool fakePodHook(SFileInfo* info) {
  if (strcmp(info->name, "inpod.txt") != 0) return false;
  snprintf(info->path, sizeof info->path, "fake.pod");
  info->inPod = 1;
  return true;
}
bool countingDiskHook(SFileInfo* info) {
  diskHookAnswered = queryDiskFileInfo(info);
  return diskHookAnswered;
}

TEST(Hooks, AskedInOrderAndRemovable) {
  WorkFolder dir;
  // This file lies on the disk as well, so both hooks could answer for it and their order decides.
  ASSERT_TRUE(tools::writeFile(dir / "inpod.txt", "on disk"));
  ASSERT_TRUE(tools::writeFile(dir / "loose.txt", "on disk"));
  addGetFileInfoHook(fakePodHook);
  addGetFileInfoHook(countingDiskHook);

  SFileInfo info = {};
  snprintf(info.name, sizeof info.name, "inpod.txt");
  diskHookAnswered = false;
  ASSERT_TRUE(findFileInfo(&info));
  EXPECT_EQ(info.inPod, 1);
  EXPECT_FALSE(diskHookAnswered);  // the disk is not asked once a pod answered

  info = {};
  snprintf(info.name, sizeof info.name, "loose.txt");
  ASSERT_TRUE(findFileInfo(&info));
  EXPECT_TRUE(diskHookAnswered);
  EXPECT_EQ(info.inPod, 0);
  EXPECT_EQ(info.offset, 0);

  // With the pod hook gone, the same name now reaches the file on the disk.
  removeGetFileInfoHook(fakePodHook);
  info = {};
  snprintf(info.name, sizeof info.name, "inpod.txt");
  ASSERT_TRUE(findFileInfo(&info));
  EXPECT_EQ(info.inPod, 0);
  // The hooks outlive the test, so both must be removed or later lookups would still go through
  // them.
  removeGetFileInfoHook(countingDiskHook);
  removeGetFileInfoHook(countingDiskHook);  // unknown now: nothing changes

  // Without hooks the disk answers directly.
  info = {};
  snprintf(info.name, sizeof info.name, "loose.txt");
  EXPECT_TRUE(findFileInfo(&info));
}

TEST(HooksDeathTest, SixthHookIsFatal) {
  // One function is added six times: repeats take a place each, or the limit would not be reached.
  // The statement runs in a child process, so the hooks do not stay registered here.
  EXPECT_DEATH(
      {
        for (int i = 0; i < 6; i++) addGetFileInfoHook(fakePodHook);
      },
      "addGetFileInfoHook - too many!");
}

TEST(FileFinder, WalksTheListItemsAndReportsAttributes) {
  WorkFolder dir;
  ASSERT_TRUE(tools::makeFolders(dir / "Art/Sub"));
  ASSERT_TRUE(tools::makeFolders(dir / "sound"));
  ASSERT_TRUE(tools::writeFile(dir / "Art/b.TEX", "bb"));
  ASSERT_TRUE(tools::writeFile(dir / "Art/a.tex", "a"));
  ASSERT_TRUE(tools::writeFile(dir / "Art/c.tga", "ccc"));
  ASSERT_TRUE(tools::writeFile(dir / "sound/x.wav", "x"));
  ASSERT_TRUE(setFileReadOnly((dir / "Art/c.tga").c_str(), kAttrReadOnly));

  CFileFinder finder;
  std::vector<std::string> names;
  // findFirst opens the search and findNext goes on through the matches of an item and then into
  // the next item, until one of them returns false.
  for (bool more = finder.findFirst("art\\*.tex,*.tga;SOUND\\*.WAV"); more; more = finder.findNext()) {
    names.push_back(finder.name);
    if (names.back() == "c.tga") {
      EXPECT_EQ(finder.attributes, kAttrArchive | kAttrReadOnly);
      EXPECT_EQ(finder.size, 3u);
    }
  }
  // Items come in list order and names are sorted within an item: a.tex precedes b.TEX although it
  // was written later.
  EXPECT_EQ(names, (std::vector<std::string>{"a.tex", "b.TEX", "c.tga", "x.wav"}));
  // The index falls back to -1 when the walk has run out.
  EXPECT_EQ(finder.specIndex, -1);

  // Wildcards match folders as well, so a caller that wants files only has to look at the
  // attributes.
  ASSERT_TRUE(finder.findFirst("art\\s*"));
  EXPECT_STREQ(finder.name, "Sub");
  EXPECT_EQ(finder.attributes, kAttrDirectory);

  EXPECT_EQ(getFileAttributes("art", "c.tga") & kAttrReadOnly, kAttrReadOnly);
  ASSERT_TRUE(setFileReadOnly((dir / "Art/c.tga").c_str(), 0));
  EXPECT_EQ(getFileAttributes("art", "c.tga") & kAttrReadOnly, 0);
  EXPECT_EQ(getFileAttributes("art", "none.tga"), -1);
}

TEST(FileFinderDeathTest, NextWithoutSearchAndHugeFilesAreFatal) {
  WorkFolder dir;
  // Nothing matches, so findFirst leaves no open search and the findNext after it is fatal.
  EXPECT_DEATH(
      {
        CFileFinder finder;
        finder.findFirst("*.nothing");
        finder.findNext();
      },
      "CFileFinder::open - search not opened!");

  // A sparse file of exactly 2 GiB.
  FILE* f = fopen((dir / "huge.bin").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // 2147483648 is one more than a signed 32-bit size can hold. Setting the length this way writes
  // no data.
  ASSERT_EQ(ftruncate(fileno(f), 2147483648LL), 0);
  fclose(f);
  EXPECT_DEATH(
      {
        CFileFinder finder;
        finder.findFirst("huge.bin");
      },
      "CFileFinder::convertStruct - file too big!");
  EXPECT_EQ(getFileSize(nullptr, "huge.bin"), -1);  // the query refuses what it cannot describe
}

TEST(Copying, IfNewerComparesSizeAndTime) {
  WorkFolder dir;
  // Both texts are six characters long, so the sizes agree and the times alone decide.
  ASSERT_TRUE(tools::writeFile(dir / "src.txt", "source"));
  ASSERT_TRUE(tools::writeFile(dir / "dst.txt", "older!"));
  ASSERT_TRUE(setFileTime("src.txt", 1000000));
  char error[kMaxPath];

  // One second older still counts as the same age: the result is 2 and nothing is copied. Two
  // seconds, as set below, is enough for a copy and the result 1.
  ASSERT_TRUE(setFileTime("dst.txt", 999999));
  EXPECT_EQ(copyFileIfNewer("src.txt", "dst.txt", error), 2);
  EXPECT_EQ(testutil::readText(dir / "dst.txt"), "older!");

  ASSERT_TRUE(setFileTime("dst.txt", 999998));
  EXPECT_EQ(copyFileIfNewer("src.txt", "dst.txt", error), 1);
  EXPECT_EQ(testutil::readText(dir / "dst.txt"), "source");
  // The copy takes over the source's time, so the next comparison finds the two alike.
  EXPECT_EQ(getFileTime(nullptr, "dst.txt"), 1000000);

  // The negative codes tell the failures apart: -1 for a missing source, -2 for a target that
  // cannot be created. The message names the file concerned.
  EXPECT_EQ(copyFileIfExists("gone.txt", "dst.txt", error), -1);
  EXPECT_STREQ(error, "gone.txt does not exist");
  EXPECT_EQ(copyFileIfExists("src.txt", "nofolder\\dst.txt", error), -2);
  EXPECT_STREQ(error, "Error creating nofolder\\dst.txt");
}

TEST(Folders, MakeRemoveAndFreeSpace) {
  WorkFolder dir;
  EXPECT_TRUE(makeDirectories("a\\b/c"));
  // False means that no folder was made, so a caller cannot take it as proof that the folder is
  // missing.
  EXPECT_FALSE(makeDirectories("A\\B\\C"));  // exists already, in another case
  EXPECT_TRUE(testutil::fileExists(dir / "a/b/c"));
  EXPECT_TRUE(removeDirectory("A\\b\\C"));
  EXPECT_FALSE(testutil::fileExists(dir / "a/b/c"));

  char cwd[kMaxPath];
  ASSERT_TRUE(getCurrentDirectory(cwd));
  EXPECT_EQ(std::string(cwd), dir.path());
  char full[kMaxPath];
  // "." drops out and ".." cancels "b". No x.txt was ever made there, so the path need not exist.
  EXPECT_TRUE(fullPath(full, "a\\.\\b\\..\\x.txt"));
  EXPECT_EQ(std::string(full), dir / "a/x.txt");
  EXPECT_GT(getDiskFreeKB("."), 0);

  ASSERT_TRUE(tools::writeFile(dir / "f.txt", "x"));
  EXPECT_TRUE(renameFile("F.TXT", "g.txt"));
  EXPECT_TRUE(deleteFile("G.txt"));
  // The file went with the call above, and deleting a missing file reports false.
  EXPECT_FALSE(deleteFile("g.txt"));
}

}  // namespace
