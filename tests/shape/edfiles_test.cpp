/*
 * Drives the editor's file list, file chooser, save-name prompt, read-only question and file
 * browser against real files in the fixture's work folder. A test writes its files first, queues
 * keyboard input with script(), one entry per frame, and then calls the dialog, which runs to its
 * answer on that input. The name or path buffer carries the starting choice in and the result out,
 * so it is checked along with the return value.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>

#include "engine/base/dosio.h"
#include "kitfixture.h"
#include "podfixture.h"
#include "shape/strlist.h"
#include "tools/lib/files.h"

using kittest::KitTest;

namespace {

using Files = KitTest;

TEST_F(Files, APodCopyIsListedOnceWithItsPod) {
  testutil::PodHooks hooks;
  std::string pod = work->path() + "/levels.pod";
  testutil::writeTestPod(pod, tools::PodLayout::Pod2,
                         {{"maps\\level1.smb", testutil::bytesOf("pod copy"), 1000},
                          {"maps\\other.txt", testutil::bytesOf("x"), 1000}});
  ASSERT_TRUE(hooks.mount(pod));
  ASSERT_TRUE(tools::makeFolders(work->path() + "/maps"));
  // The copies differ in length, 8 bytes in the pod and 17 on the disk, so the size column tells
  // which one was listed.
  ASSERT_TRUE(tools::writeFile(work->path() + "/maps/level1.smb", "disk copy, longer"));
  ASSERT_TRUE(tools::writeFile(work->path() + "/maps/level2.smb", "disk only"));
  CStrList rows;
  rows.listFiles("maps", "*.smb");
  ASSERT_EQ(rows.count, 2);
  char field[64];
  // The arguments run buffer, row, column, buffer size. Column 0 is the name, 1 the extension, 2
  // the size and 4 the pod, which is empty for a file found on the disk.
  rows.getField(field, 0, 0, sizeof field);
  EXPECT_STREQ(field, "LEVEL1");
  rows.getField(field, 0, 2, sizeof field);
  EXPECT_STREQ(field, "8");
  rows.getField(field, 0, 4, sizeof field);
  EXPECT_STREQ(field, "LEVELS.POD");
  rows.getField(field, 1, 4, sizeof field);
  EXPECT_STREQ(field, "");
  rows.getField(field, 1, 1, sizeof field);
  EXPECT_STREQ(field, "SMB");
}

TEST_F(Files, ChooserWithoutMatchesShowsTheErrorAndAnswersZero) {
  char name[256] = "";
  testing::internal::CaptureStderr();
  EXPECT_EQ(CEditorTools::chooseFile("Level", "nowhere", "*.smb", name, 0), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("No files found"), std::string::npos);
}

TEST_F(Files, ChooserWritesTheChosenNameExt) {
  ASSERT_TRUE(tools::makeFolders(work->path() + "/maps"));
  ASSERT_TRUE(tools::writeFile(work->path() + "/maps/a.smb", "a"));
  ASSERT_TRUE(tools::writeFile(work->path() + "/maps/b.smb", "b"));
  // The buffer names the second file and Enter comes without any movement, so B.SMB rather than
  // A.SMB shows that the list started on that name.
  char name[256] = "b.smb";
  script({{}, {}, {"\r"}});
  EXPECT_EQ(CEditorTools::chooseFile("Level", "maps", "*.smb", name, 1), 1);
  EXPECT_STREQ(name, "B.SMB");
}

TEST_F(Files, SaveNameAddsTheDefaultExtension) {
  // Names come back in upper case without spaces, slashes, backslashes and colons. A typed
  // extension stays, so a.b gives A.B, and the default may be passed with or without its dot.
  struct Case {
    const char* typed;
    const char* extension;
    const char* expected;
  } cases[] = {{"level1", "smb", "LEVEL1.SMB"}, {"level1", ".smb", "LEVEL1.SMB"}, {"a.b", "smb", "A.B"},
               {"my level\\:", "smb", "MYLEVEL.SMB"}, {"sub/level1", "smb", "SUBLEVEL1.SMB"}};
  for (const Case& c : cases) {
    char name[256] = "";
    script({{}, {}, {std::string(c.typed) + "\r"}, {}});
    EXPECT_EQ(CEditorTools::askSaveName("Save", "", c.extension, name, 0), 1) << c.typed;
    EXPECT_STREQ(name, c.expected);
  }
  // Escape empties the buffer instead of leaving the old name, so a caller can't count on its
  // contents after a 0.
  char name[256] = "KEEP";
  script({{}, {}, {"\x1b"}});
  EXPECT_EQ(CEditorTools::askSaveName("Save", "", "smb", name, 1), 0);
  EXPECT_STREQ(name, "");
}

TEST_F(Files, ReadOnlyFilesAskFirst) {
  std::string path = work->path() + "/locked.smb";
  ASSERT_TRUE(tools::writeFile(path, "x"));
  // A file that doesn't exist counts as writable, with no input needed.
  EXPECT_EQ(CEditorTools::checkWritable(work->path().c_str(), "missing.smb"), 1);
  ASSERT_TRUE(setFileReadOnly(path.c_str(), kAttrReadOnly));
  // Escape must leave the attribute set, or the second call would have nothing to ask about; Enter
  // then clears it.
  script({{}, {"\x1b"}});
  EXPECT_EQ(CEditorTools::checkWritable("", path.c_str()), 0) << "Escape: don't save";
  script({{}, {}, {"\r"}});
  EXPECT_EQ(CEditorTools::checkWritable("", path.c_str()), 1);
  EXPECT_FALSE(getFileAttributes(nullptr, path.c_str()) & kAttrReadOnly);
}

TEST_F(Files, BrowserGoesUpThroughTheParentRow) {
  ASSERT_TRUE(tools::makeFolders(work->path() + "/sub"));
  ASSERT_TRUE(tools::writeFile(work->path() + "/sub/inner.txt", "x"));
  ASSERT_TRUE(tools::writeFile(work->path() + "/top.txt", "x"));
  char path[260];
  snprintf(path, sizeof path, "%s/sub/inner.txt", work->path().c_str());
  // The list starts on inner.txt: Down goes to "..", Enter moves up; there top.txt is first.
  script({{}, {}, {"", {kEdKeyDown + 256}}, {"\r"}, {}, {}, {"\r"}, {}});
  ASSERT_EQ(CEditorTools::browseFile("Open", "*.txt", path, 1), 1);
  EXPECT_EQ(std::string(path), work->path() + "/top.txt");
}

TEST_F(Files, ChangePathTakesARelativePathFromTheBrowsedFolder) {
  const std::string folder = work->path() + "/browsed";
  ASSERT_TRUE(tools::makeFolders(folder + "/sub"));
  ASSERT_TRUE(tools::writeFile(folder + "/sub/inner.txt", "x"));
  ASSERT_TRUE(tools::writeFile(folder + "/top.txt", "x"));
  const std::string top = folder + "/top.txt";
  const kittest::SFrameInput down{"", {kEdKeyDown + 256}};
  // Rows: TOP.TXT, .., SUB, (Change Path). Down three times, Enter, then "sub" in the input box.
  const std::vector<kittest::SFrameInput> toSub = {{}, {}, down, {}, down, {}, down, {"\r"}, {}, {}, {"sub\r"}};
  char path[260];
  snprintf(path, sizeof path, "%s", top.c_str());
  // In sub the list starts on INNER.TXT, so Enter alone picks it.
  std::vector<kittest::SFrameInput> pick = toSub;
  pick.insert(pick.end(), {{}, {}, {"\r"}, {}});
  script(pick);
  ASSERT_EQ(CEditorTools::browseFile("Open", "*.txt", path, 1), 1);
  EXPECT_EQ(std::string(path), folder + "/sub/inner.txt");

  // From the folder reached so, ".." goes back to where it was typed.
  snprintf(path, sizeof path, "%s", top.c_str());
  // After the same way down, Down reaches the ".." row below INNER.TXT; the list above starts on
  // TOP.TXT, which the last Enter takes.
  std::vector<kittest::SFrameInput> back = toSub;
  back.insert(back.end(), {{}, {}, down, {"\r"}, {}, {}, {"\r"}, {}});
  script(back);
  ASSERT_EQ(CEditorTools::browseFile("Open", "*.txt", path, 1), 1);
  EXPECT_EQ(std::string(path), top);
}

}  // namespace
