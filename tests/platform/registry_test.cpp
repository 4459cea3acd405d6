// The user's key store and the files under the user's settings folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/os/registry.h"
#include "platform/os/userfiles.h"
#include "testutil.h"

namespace {

using testutil::ScopedVariable;
using testutil::TempFolder;

// Gives the bare names of the entries directly inside the folder. The iterator promises no order,
// so callers compare against a single expected name; a missing folder throws.
std::vector<std::string> folderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
  return names;
}

// A store in a fresh settings folder (made on the first write).
class RegistryTest : public ::testing::Test {
 protected:
  // Must stay declared before config, whose initializer builds its path from it. Members are
  // destroyed in reverse, so the variable is put back before the folder object goes.
  TempFolder home;
  ScopedVariable config{"XDG_CONFIG_HOME", (home / "config").c_str()};

  // Folds result code and buffer state into one string: the value on success, otherwise the code
  // in angle brackets. The buffer starts as "junk", so a failed read that does not empty it gives
  // "<1,junk>" instead of "<1>" and fails the comparison.
  std::string read(const char* key, const char* name, int* result = nullptr) {
    char buffer[256] = "junk";
    int r = plat::readRegistryValue(key, name, buffer, sizeof buffer);
    if (result) *result = r;
    return r == plat::kRegistryOk ? std::string(buffer) : "<" + std::to_string(r) + (buffer[0] ? ",junk>" : ">");
  }
};

TEST_F(RegistryTest, WriteReadOverwriteAndMissing) {
  EXPECT_EQ(read("SOFTWARE\\Quelmar", "Value"), "<1>") << "no store yet: not found, buffer emptied";
  EXPECT_FALSE(testutil::fileExists(home / "config")) << "reading makes no folder";

  // The same name is written twice under one key and once under another: the second write has to
  // replace "one" with "two", while the entry under the other key stays apart.
  ASSERT_TRUE(plat::writeRegistryValue("SOFTWARE\\Quelmar", "Value", "one"));
  EXPECT_EQ(plat::registryStorePath(), home / "config/quelmar/registry.txt");
  EXPECT_EQ(read("SOFTWARE\\Quelmar", "Value"), "one");
  ASSERT_TRUE(plat::writeRegistryValue("SOFTWARE\\Quelmar", "Value", "two"));
  ASSERT_TRUE(plat::writeRegistryValue("SOFTWARE\\Quelmar", "Other", "2nd"));
  ASSERT_TRUE(plat::writeRegistryValue("SOFTWARE\\Elsewhere", "Value", "three"));

  // The last row asks for a bare "SOFTWARE", which is only the front part of stored keys: a key
  // has to match whole, so nothing is found.
  struct Case {
    const char* key;
    const char* name;
    const char* expected;
  } cases[] = {
      {"SOFTWARE\\Quelmar", "Value", "two"},       {"SOFTWARE\\Quelmar", "Other", "2nd"},
      {"software\\QUELMAR", "value", "two"},       // names ignore letter case
      {"SOFTWARE\\Elsewhere", "Value", "three"},   {"SOFTWARE\\Quelmar", "Missing", "<1>"},
      {"SOFTWARE\\Missing", "Value", "<1>"},       {"SOFTWARE", "Value", "<1>"},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.key, c.name), c.expected) << c.key << " " << c.name;

  // One file, and no temporary file left beside it.
  EXPECT_EQ(folderEntries(home / "config/quelmar"), std::vector<std::string>{"registry.txt"});
}

// The texts hold the characters the file's own format is built from: brackets, equals signs,
// percent signs and line breaks. All are written before any is read, so each write must also carry
// over the entries stored earlier. An empty value reads as "", which differs from the "<1>" of a
// missing one.
TEST_F(RegistryTest, AnyTextRoundTripsThroughTheFile) {
  const std::vector<std::vector<std::string>> values = {
      {"SOFTWARE\\Matrox\\PowerDesk\\Current Settings", "Flip on VBlank", "0"},
      {"[odd]=key%", "[name]=x", "a=b\nline two\r\t%41 [c]"},
      {"Keys", "", "the empty name"},
      {"Keys", "empty", ""},
  };
  for (const auto& v : values) ASSERT_TRUE(plat::writeRegistryValue(v[0].c_str(), v[1].c_str(), v[2].c_str()));
  for (const auto& v : values) EXPECT_EQ(read(v[0].c_str(), v[1].c_str()), v[2]) << v[1];
  EXPECT_EQ(read("Keys", nullptr), "the empty name") << "a null name is the empty name";
  // The file stays readable: one line per key and per value.
  std::string text = testutil::readText(plat::registryStorePath());
  // The leading line break in the search text pins the key to the start of a line, and its value
  // must follow on the very next one. Plain text, spaces and backslashes included, is stored
  // unescaped.
  EXPECT_NE(text.find("\n[SOFTWARE\\Matrox\\PowerDesk\\Current Settings]\nFlip on VBlank=0\n"), std::string::npos) << text;
}

TEST_F(RegistryTest, ValueThatDoesNotFitAndBadArguments) {
  // "four" takes five bytes with its closing zero, so a size of 4 is one too few and a size of 5
  // just fits. The short read must empty the buffer rather than leave a cut-off "fou".
  ASSERT_TRUE(plat::writeRegistryValue("K", "V", "four"));
  char small[5] = "junk";
  EXPECT_EQ(plat::readRegistryValue("K", "V", small, 4), plat::kRegistryTooLong);
  EXPECT_STREQ(small, "");
  EXPECT_EQ(plat::readRegistryValue("K", "V", small, 5), plat::kRegistryOk);
  EXPECT_STREQ(small, "four");
  EXPECT_EQ(plat::readRegistryValue(nullptr, "V", small, 5), plat::kRegistryBadArgument);
  EXPECT_EQ(plat::readRegistryValue("K", "V", small, 0), plat::kRegistryBadArgument);
  EXPECT_EQ(plat::readRegistryValue("K", "V", nullptr, 5), plat::kRegistryBadArgument);
  EXPECT_FALSE(plat::writeRegistryValue(nullptr, "V", "x"));
  EXPECT_FALSE(plat::writeRegistryValue("K", "V", nullptr));
}

TEST_F(RegistryTest, DamagedStoreReadsAsEmptyWithAWarning) {
  const char* damaged[] = {
      "",                                            // not even the header
      "garbage\n",
      "# Quelmar registry 1\nName=value before any key\n",
      "# Quelmar registry 1\n[K]\nno equals sign\n",
      "# Quelmar registry 1\n[K\nV=x\n",
      "# Quelmar registry 1\n[K]\nV=%G1\n",           // broken escape
      "# Quelmar registry 1\n[K]\nV=%4\n",
      "# Quelmar registry 1\n[K]\nV=a%00b\n",        // a zero inside a text
      "# Quelmar registry 1\n[K]\nV=a\tb\n",         // raw control character
  };
  // A good write first makes the folder and the file, so that the loop can overwrite the file in
  // place. It also puts a value there that must not turn up again later.
  ASSERT_TRUE(plat::writeRegistryValue("K", "V", "good"));
  std::string path = plat::registryStorePath();
  for (const char* text : damaged) {
    // The stream is a temporary: it is closed at the end of this statement, which puts the text in
    // the file before the read below.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    testing::internal::CaptureStdout();
    int result = -1;
    EXPECT_EQ(read("K", "V", &result), "<1>") << text;
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("**WARNING** Registry store " + path + " is damaged at line"), std::string::npos) << log;

    // The next write starts a fresh store over the damaged one.
    testing::internal::CaptureStdout();
    // Writing W must succeed although the file on disk is damaged. V stays missing afterwards,
    // even for texts with a readable V line, because nothing is carried over from a damaged store.
    EXPECT_TRUE(plat::writeRegistryValue("K", "W", "fresh"));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(read("K", "W"), "fresh");
    EXPECT_EQ(read("K", "V"), "<1>");
  }
  // Line endings of another system are accepted.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "# Quelmar registry 1\r\n[K]\r\nV=crlf\r\n";
  EXPECT_EQ(read("K", "V"), "crlf");
}

TEST_F(RegistryTest, UnwritableStoreKeepsNothingHalfDone) {
  // The settings folder's place is taken by a file: nothing can be made there.
  std::ofstream(home / "config") << "not a folder";
  // Output is captured only to keep it out of the test log; its text is not checked.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(plat::writeRegistryValue("K", "V", "x"));
  EXPECT_EQ(read("K", "V"), "<1>");
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(testutil::readText(home / "config"), "not a folder");
}

// An unset, empty or relative XDG_CONFIG_HOME falls back to .config under HOME, and a trailing
// slash on an absolute one is not doubled. Asking with false only works out the path; asking with
// true also makes the folders.
TEST(UserSettingsFolder, FromTheEnvironment) {
  TempFolder home;
  struct Case {
    const char* config;  // XDG_CONFIG_HOME, or null for unset
    std::string expected;
  } cases[] = {
      {nullptr, home / ".config/quelmar"},
      {"", home / ".config/quelmar"},
      {"relative/config", home / ".config/quelmar"},  // only an absolute path counts
      {"/somewhere/config/", "/somewhere/config/quelmar"},
  };
  ScopedVariable homeVariable("HOME", home.path().c_str());
  for (const Case& c : cases) {
    ScopedVariable config("XDG_CONFIG_HOME", c.config);
    EXPECT_EQ(plat::userSettingsFolder(false), c.expected) << (c.config ? c.config : "(unset)");
  }
  // Checked after all the calls with false and before the one with true; the other way round it
  // could not tell which call made the folder.
  EXPECT_FALSE(testutil::fileExists(home / ".config"));
  ScopedVariable config("XDG_CONFIG_HOME", nullptr);
  EXPECT_EQ(plat::userSettingsFolder(true), home / ".config/quelmar");
  EXPECT_TRUE(std::filesystem::is_directory(home / ".config/quelmar"));
}

// Each replacement must leave exactly the new text, also when it is shorter than the old one, down
// to empty. The folder listing proves that no helper file stays behind, and a missing parent
// folder is a failure.
TEST(ReplaceFileContents, WholeOrNothing) {
  TempFolder dir;
  std::string path = dir / "file.txt";
  ASSERT_TRUE(plat::replaceFileContents(path, "old"));
  ASSERT_TRUE(plat::replaceFileContents(path, "new and longer"));
  EXPECT_EQ(testutil::readText(path), "new and longer");
  ASSERT_TRUE(plat::replaceFileContents(path, ""));
  EXPECT_EQ(testutil::readText(path), "");
  EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"file.txt"});
  EXPECT_FALSE(plat::replaceFileContents(dir / "missing/file.txt", "x"));
}

}  // namespace
