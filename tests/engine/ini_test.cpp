// Ini files: reading keys, and the one-key rewrite that keeps everything else in the file.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <utime.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "engine/base/ini.h"
#include "engine/base/dosio.h"
#include "engine/base/kvstream.h"
#include "testutil.h"
#include "workfolder.h"

namespace {

using testutil::TempFolder;

void writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Files are written in text mode: every line ends in CR LF on disk.
std::string crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

class IniTest : public ::testing::Test {
 protected:
  std::string file(const char* name = "test.ini") { return dir / name; }
  std::string read(const std::string& key, const char* section = "Game", const char* fallback = "none") {
    char out[256];
    readIniString(section, key.c_str(), fallback, out, sizeof out, path.c_str());
    return out;
  }
  // Sets one key and returns the file's new bytes.
  std::string set(const char* section, const char* key, const char* value) {
    EXPECT_TRUE(writeIniString(section, key, value, path.c_str()));
    return testutil::readText(path);
  }

  TempFolder dir;
  std::string path = file();
};

TEST_F(IniTest, ReadingKeysAndSections) {
  writeText(path,
            "; comment\r\n"
            "[Other]\r\n"
            "lives=1\r\n"
            "[GAME]\r\n"
            "lives=3\r\n"
            "lives=4\r\n"
            "name =x\r\n"
            "empty=\r\n"
            "novalue\r\n"
            "eq=a=b\n"
            "[Game]\r\n"
            "late=1\r\n");
  EXPECT_EQ(read("lives"), "3");           // first of two, first section of the name
  EXPECT_EQ(read("LIVES"), "3");           // keys without regard to case
  EXPECT_EQ(read("name"), "none");         // the blank belongs to the key
  EXPECT_EQ(read("name "), "x");
  EXPECT_EQ(read("empty"), "");
  EXPECT_EQ(read("novalue"), "none");      // a line without "=" is no key
  EXPECT_EQ(read("eq"), "a=b");            // split at the first "="
  EXPECT_EQ(read("late"), "none");         // a later section of the same name is not searched
  EXPECT_EQ(read("lives", "other"), "1");
  EXPECT_EQ(read("lives", "Missing"), "none");

  char out[3];
  EXPECT_TRUE(readIniString("Game", "name ", nullptr, out, 1, path.c_str()));
  EXPECT_STREQ(out, "");
  writeText(path, "[Game]\nword=abcdef\n");
  EXPECT_TRUE(readIniString("Game", "word", nullptr, out, sizeof out, path.c_str()));
  EXPECT_STREQ(out, "ab");  // cut to the buffer
  EXPECT_FALSE(readIniString("Game", "gone", nullptr, out, sizeof out, path.c_str()));
  EXPECT_STREQ(out, "");  // a null default reads as empty
}

TEST_F(IniTest, SectionLineMustStandAlone) {
  writeText(path, "[Game] \nlives=3\n[Game];x\nlives=4\n");
  EXPECT_EQ(read("lives"), "none");
}

TEST_F(IniTest, LongLinesAreCutAt255) {
  std::string value(300, 'v');
  writeText(path, "[Game]\nkey=" + value + "\nnext=1\n");
  EXPECT_EQ(read("key").size(), 255u - 4);
  EXPECT_EQ(read("next"), "1");
}

TEST_F(IniTest, MissingFileGivesTheDefault) {
  EXPECT_EQ(read("lives"), "none");
  char out[8] = "keep";
  CIniFile ini(path.c_str(), "Game");
  EXPECT_EQ(ini.getString("lives", out, sizeof out), 0);
  EXPECT_STREQ(out, "keep");
}

TEST_F(IniTest, NewFileHoldsTheSectionAndTheKey) {
  std::string nested = dir / "a/b/new.ini";
  EXPECT_TRUE(writeIniString("Game", "lives", "3", nested.c_str()));
  EXPECT_EQ(testutil::readText(nested), "[Game]\r\nlives=3\r\n");
  EXPECT_FALSE(testutil::fileExists(nested + ".$new$"));
}

TEST_F(IniTest, RewriteCases) {
  struct Case {
    const char* name;
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
  };
  const Case cases[] = {
      {"replaces in place, in the caller's case", "[game]\nA=1\nLives=2\nB=3\n", "GAME", "lives", "5",
       "[game]\nA=1\nlives=5\nB=3\n"},
      {"new key before the section's trailing empty lines", "[Game]\nA=1\n\n\n[Next]\nC=1\n", "Game", "lives",
       "5", "[Game]\nA=1\nlives=5\n\n\n[Next]\nC=1\n"},
      {"empty lines inside the section are kept", "[Game]\n\nA=1\n\nB=2\n", "Game", "B", "7",
       "[Game]\n\nA=1\n\nB=7\n"},
      {"new key at the end of the last section", "[Game]\nA=1\n\n", "Game", "lives", "5",
       "[Game]\nA=1\nlives=5\n\n"},
      {"missing section is appended after an empty line", "[Other]\nA=1\n", "Game", "lives", "5",
       "[Other]\nA=1\n\n[Game]\nlives=5\n"},
      {"no extra empty line when the file ends with one", "[Other]\nA=1\n\n", "Game", "lives", "5",
       "[Other]\nA=1\n\n[Game]\nlives=5\n"},
      {"an empty file gets the section alone", "", "Game", "lives", "5", "[Game]\nlives=5\n"},
      {"letter case of the value counts", "[Game]\nname=bob\n", "Game", "name", "Bob", "[Game]\nname=Bob\n"},
      {"blanks around = make another key", "[Game]\nlives = 2\n", "Game", "lives", "5",
       "[Game]\nlives = 2\nlives=5\n"},
      {"comments and other lines survive", "; top\n[Game]\n# note\nlives=1\n; tail\n", "Game", "lives", "2",
       "; top\n[Game]\n# note\nlives=2\n; tail\n"},
      {"carriage returns are read away", "[Game]\r\nA=1\r\nlives=1\r\n", "Game", "lives", "2",
       "[Game]\nA=1\nlives=2\n"},
      {"a later section of the same name is left alone", "[Game]\nA=1\n[Game]\nlives=1\n", "Game", "lives", "2",
       "[Game]\nA=1\nlives=2\n[Game]\nlives=1\n"},
  };
  for (const Case& c : cases) {
    std::string before = c.before;
    writeText(path, before.find('\r') == std::string::npos ? crlf(before) : before);
    EXPECT_EQ(set(c.section, c.key, c.value), crlf(c.after)) << c.name;
  }
}

// Lines the rewrite does not change keep their bytes, however long and however they end.
TEST_F(IniTest, UnchangedLinesKeepTheirBytes) {
  std::string longLine = "; " + std::string(5000, 'x') + " the end";
  std::string before = "[Other]\n" + longLine + "\r\nlong=" + std::string(300, 'v') + "\nodd\rend=1\r\n[Game]\nA=1\n";
  writeText(path, before);
  std::string after = set("Game", "lives", "5");
  EXPECT_EQ(after, before + "lives=5\r\n");
  after = set("Other", "end", "2");
  EXPECT_EQ(after, "[Other]\n" + longLine + "\r\nlong=" + std::string(300, 'v') + "\nodd\rend=2\r\n[Game]\nA=1\nlives=5\r\n");
  EXPECT_EQ(read("end", "Other"), "2");
  EXPECT_EQ(read("odd", "Other"), "none");  // a lone CR ends a line
}

// The file is read once per change of the file, not once per key; a change is seen.
TEST_F(IniTest, AFileIsReadOncePerChange) {
  std::string text = "[Game]\n";
  for (int i = 0; i < 40; i++) text += "key" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  auto writeOld = [&](const std::string& t, time_t when) {
    writeText(path, t);
    struct utimbuf old = {when, when};
    ASSERT_EQ(utime(path.c_str(), &old), 0);
  };
  auto opensWhileReading = [&](int* sum) {
    gWarnSyncDiskAccess = 1;
    testing::internal::CaptureStdout();
    for (int i = 0; i < 40; i++) *sum += readIniInt("Game", ("key" + std::to_string(i)).c_str(), 0, path.c_str());
    std::string log = testing::internal::GetCapturedStdout();
    gWarnSyncDiskAccess = 0;
    int opens = 0;
    for (size_t at = 0; (at = log.find("Opening", at)) != std::string::npos; at++) opens++;
    return opens;
  };
  writeOld(text, 1000000000);
  int sum = 0;
  EXPECT_EQ(opensWhileReading(&sum), 1);
  EXPECT_EQ(sum, 780);
  // Another file of the same size, at another time.
  std::string changed = text;
  changed.replace(changed.find("key0=0"), 6, "key0=9");
  writeOld(changed, 1000000001);
  sum = 0;
  EXPECT_EQ(opensWhileReading(&sum), 1);
  EXPECT_EQ(sum, 789);
}

// A write error that is fatal still removes the temporary file first.
TEST_F(IniTest, FatalWriteErrorLeavesNoTemporaryFile) {
  testutil::WorkFolder here;
  std::string text = "[Game]\r\n";
  for (int i = 0; i < 100; i++) text += "key" + std::to_string(i) + "=some value to fill the file\r\n";
  writeText(path, text);
  ASSERT_EQ(gFatalWriteErrors, 1);
  EXPECT_DEATH(
      {
        signal(SIGXFSZ, SIG_IGN);
        rlimit small;
        getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 1000;
        setrlimit(RLIMIT_FSIZE, &small);
        writeIniString("Game", "key5", "changed", path.c_str());
      },
      "Error writing file");
  EXPECT_EQ(testutil::readText(path), text);
  EXPECT_FALSE(testutil::fileExists(path + ".$new$"));
}

TEST_F(IniTest, UnchangedValueLeavesTheFileUntouched) {
  const std::string text = "[Game]\nlives=3\n";  // written without carriage returns
  writeText(path, text);
  struct utimbuf old = {1000000000, 1000000000};
  ASSERT_EQ(utime(path.c_str(), &old), 0);
  EXPECT_TRUE(writeIniString("game", "LIVES", "3", path.c_str()));
  EXPECT_EQ(testutil::readText(path), text);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 1000000000);
}

TEST_F(IniTest, KeysAndFilesThatCannotBeWritten) {
  EXPECT_FALSE(writeIniString("Game", "", "1", path.c_str()));
  EXPECT_FALSE(writeIniString("Game", nullptr, "1", path.c_str()));
  EXPECT_FALSE(testutil::fileExists(path));
  EXPECT_TRUE(writeIniString("Game", "k", nullptr, path.c_str()));
  EXPECT_EQ(testutil::readText(path), crlf("[Game]\nk=\n"));

  // A folder that cannot be made: a plain file stands where it should be.
  writeText(dir / "blocker", "x");
  std::string blocked = dir / "blocker/sub/test.ini";
  EXPECT_FALSE(writeIniString("Game", "k", "1", blocked.c_str()));
  CIniFile ini(blocked.c_str(), "Game");
  EXPECT_EQ(ini.setInt("k", 1), 0);
}

// A settings file the player made read-only stays as it is: a set cannot create it, as the
// settings writer's keys find at exit, whether each set writes or they are held for one write.
TEST_F(IniTest, AReadOnlyFileIsLeftAsItIs) {
  const std::string text = crlf("[Graphics]\ngamePIXX=640\n");
  writeText(path, text);
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  for (bool held : {false, true}) {
    CIniFile ini(path.c_str(), "Graphics");
    if (held) ini.holdWrites();
    testing::internal::CaptureStdout();
    EXPECT_EQ(ini.setInt("gamePIXX", 1024), held ? 1 : 0);
    EXPECT_EQ(ini.setInt("gamePIXY", 768), held ? 1 : 0);
    EXPECT_EQ(ini.setInt("gamePIXY", 768), held ? 1 : 0);  // unchanged once held
    EXPECT_EQ(ini.writeHeld(), !held);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(ini.failedWrites, held ? 2 : 3) << held;
    EXPECT_EQ(testutil::readText(path), text);
    EXPECT_EQ(getFileAttributes(nullptr, path.c_str()) & kAttrReadOnly, kAttrReadOnly);
    EXPECT_FALSE(testutil::fileExists(path + ".$new$"));
  }
  chmod(path.c_str(), 0644);
}

// Sets held for one write leave the file byte for byte as the same sets one by one do: keys
// replaced, added after a section's last key and before its empty lines, sections added, values
// set back, lines kept with their own ends; the gets in between read the held text.
TEST_F(IniTest, HeldSetsWriteWhatTheSetsOneByOneWrite) {
  const std::string start =
      "; settings\n[Graphics]\r\ngamePIXX=640\r\n\r\n\r\n[Sound]\nHz=22050\nmute=0\n[graphics]\nlate=1";
  const struct {
    const char *section, *key, *value;
  } sets[] = {{"Graphics", "gamePIXX", "1024"}, {"Graphics", "gamePIXY", "768"}, {"Sound", "Mute", "1"},
              {"Control", "keyButton0", "512"}, {"Sound", "Hz", "22050"},      {"Control", "keyButton1", "513"},
              {"Graphics", "GAMEPIXX", "640"},  {"Sound", "Mute", "0"},        {"Graphics", "gamePIXY", ""}};
  for (bool fresh : {false, true}) {
    const std::string oneByOne = file("onebyone.ini"), held = file("held.ini");
    for (const std::string& name : {oneByOne, held}) {
      std::filesystem::remove(name);
      if (!fresh) writeText(name, start);
    }
    CIniFile single(oneByOne.c_str()), gathered(held.c_str());
    gathered.holdWrites();
    for (const auto& k : sets) {
      single.setSection(k.section);
      gathered.setSection(k.section);
      EXPECT_EQ(single.setString(k.key, k.value), 1);
      EXPECT_EQ(gathered.setString(k.key, k.value), 1);
      char value[64] = "none";
      gathered.getString(k.key, value, sizeof value);
      EXPECT_STREQ(value, k.value) << k.key;
    }
    EXPECT_EQ(testutil::readText(held), fresh ? "" : start) << "written before writeHeld";
    EXPECT_TRUE(gathered.writeHeld());
    EXPECT_EQ(testutil::readText(held), testutil::readText(oneByOne)) << fresh;
    EXPECT_EQ(gathered.failedWrites, 0);
  }
}

// With write errors not fatal, a rewrite that cannot reach the disk whole leaves the old file.
TEST_F(IniTest, FailedRewriteKeepsTheOldFile) {
  std::string text = "[Game]\r\n";
  for (int i = 0; i < 100; i++) text += "key" + std::to_string(i) + "=some value to fill the file\r\n";
  writeText(path, text);
  int fatal = gFatalWriteErrors;
  gFatalWriteErrors = 0;
  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 1000;  // the disk fills after 1,000 bytes
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  testing::internal::CaptureStdout();
  bool written = writeIniString("Game", "key5", "changed", path.c_str());
  testing::internal::GetCapturedStdout();
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  gFatalWriteErrors = fatal;

  EXPECT_FALSE(written);
  EXPECT_EQ(testutil::readText(path), text);
  EXPECT_FALSE(testutil::fileExists(path + ".$new$"));
}

TEST_F(IniTest, TypedValues) {
  CIniFile ini(path.c_str(), "Game");
  ini.setInt("i", -42);
  ini.setFloat("f", 0.05f);
  ini.setDouble("d", 1.0 / 3.0);
  ini.setBool("b", true);
  EXPECT_EQ(testutil::readText(path), crlf("[Game]\ni=-42\nf=0.05\nd=0.333333\nb=1\n"));

  int32_t i = 0;
  float f = 0;
  double d = 0;
  uint8_t b = 0;
  EXPECT_EQ(ini.getInt("i", &i), 1);
  EXPECT_EQ(i, -42);
  EXPECT_EQ(ini.getFloat("f", &f), 1);
  EXPECT_FLOAT_EQ(f, 0.05f);
  EXPECT_EQ(ini.getDouble("d", &d), 1);
  EXPECT_DOUBLE_EQ(d, 0.333333);
  EXPECT_EQ(ini.getBool("b", &b), 1);
  EXPECT_EQ(b, 1);

  // Missing or unconvertible keys leave the variable exactly as it was.
  float keep = 0.1f;
  EXPECT_EQ(ini.getFloat("missing", &keep), 0);
  EXPECT_EQ(keep, 0.1f);
  ini.setString("text", "abc");
  i = 7;
  EXPECT_EQ(ini.getInt("text", &i), 0);
  EXPECT_EQ(i, 7);
  // A bool is always left as 0 or 1.
  b = 5;
  EXPECT_EQ(ini.getBool("missing", &b), 1);
  EXPECT_EQ(b, 1);
  ini.setString("b", "-3");
  b = 0;
  EXPECT_EQ(ini.getBool("b", &b), 1);
  ini.setString("huge", "99999999999");
  EXPECT_EQ(ini.getInt("huge", &i), 1);
  EXPECT_EQ(i, INT32_MAX);

  EXPECT_EQ(readIniInt("Game", "i", 0, path.c_str()), -42);
}

// No float or double key takes a value that is not a number or not finite: each reads as a value
// that does not convert, whatever its spelling.
TEST_F(IniTest, FloatKeysRefuseNanAndInfinity) {
  CIniFile ini(path.c_str(), "Game");
  for (const char* text : {"nan", "NaN", "-nan", "nan(1)", " nan", "inf", "-inf", "INF", "infinity", "-Infinity",
                           "1e39", "-1e40", "1e999"}) {
    ini.setString("v", text);
    float f = 0.5f;
    EXPECT_EQ(ini.getFloat("v", &f), 0) << text;
    EXPECT_EQ(f, 0.5f) << text;
    double d = 0.25;
    const bool doubleRange = strcmp(text, "1e39") == 0 || strcmp(text, "-1e40") == 0;
    EXPECT_EQ(ini.getDouble("v", &d), doubleRange ? 1 : 0) << text;
    if (!doubleRange) {
      EXPECT_EQ(d, 0.25) << text;
    }
  }
  // Finite numbers read as before, blanks around them ignored.
  for (auto [text, value] : {std::pair{"0.05", 0.05f}, {" -2.5", -2.5f}, {"1e3", 1000.0f}, {"0.5 ", 0.5f}}) {
    ini.setString("v", text);
    float f = 0.0f;
    EXPECT_EQ(ini.getFloat("v", &f), 1) << text;
    EXPECT_FLOAT_EQ(f, value) << text;
  }
}

TEST_F(IniTest, SectionsSwitchAndMisuseIsFatal) {
  CIniFile ini(path.c_str(), "One");
  ini.setInt("a", 1);
  ini.setSection("Two");
  ini.setInt("a", 2);
  int32_t v = 0;
  ini.getInt("a", &v);
  EXPECT_EQ(v, 2);
  ini.setSection("One");
  ini.getInt("a", &v);
  EXPECT_EQ(v, 1);

  char buf[8];
  EXPECT_DEATH(CIniFile(nullptr, "S").getString("k", buf, sizeof buf), "CIniFile::getString - filename not set!");
  EXPECT_DEATH(CIniFile(path.c_str(), nullptr).getString("k", buf, sizeof buf),
               "CIniFile::getString - section not set!");
  EXPECT_DEATH(CIniFile(nullptr, "S").setString("k", "v"), "CIniFile::setString - filename not set!");
  EXPECT_DEATH(CIniFile(path.c_str(), "").setString("k", "v"), "CIniFile::setString - section not set!");
  EXPECT_DEATH(readIniInt("One", "missing", 5, path.c_str()), "Bad ini read!");
}

}  // namespace
