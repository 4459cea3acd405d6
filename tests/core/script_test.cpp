// The mission script's files and lists: the compiled .scb read back line by line and refused
// when damaged, the localized text database (tags, speakers, sound names, languages), the
// objective list, loading from the world folder, reset and the init section.
#include "core/game/script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/game/scriptstep.h"
#include "core/characters/character.h"
#include "engine/base/kvstream.h"
#include "tools/lib/files.h"
#include "tools/lib/scriptwriter.h"
#include "wincore/winrun.h"
#include "workfolder.h"

namespace {

// Line numbers in the expectations below count from 1 over every line of this text, the comment
// and the blank one included. Adding or moving a line here changes ReadsEachLineBack, the label
// index 3 and the counts of nine.
const char* const kSource =
    "// the docks\n"
    ":initSection\n"
    "  flagOn(docksOpen)\n"
    ":initSectionEnd\n"
    "\n"
    ":start\n"
    "if (flag(docksOpen))\n"
    "{\n"
    "   dbSay($, greet)\n"
    "}\n"
    "end\n";

std::vector<uint8_t> docksBinary() { return tools::buildScriptBinary(tools::compileScriptSource(kSource)); }

// The bytes come by value, so a caller can pass a temporary and the stream has a buffer that lives
// until loadBinary returns.
void loadBytes(CScript* script, std::vector<uint8_t> bytes) {
  CInStreamMemory in(bytes.data(), int(bytes.size()));
  script->loadBinary(&in);
}

// Overwrites four bytes in place without a bounds check. The cases below use it on the header:
// version at offset 0, line count at 4, text size at 8. The text block starts at 12, and the line
// numbers follow it, four bytes each.
void putInt(std::vector<uint8_t>* bytes, size_t at, int32_t value) { memcpy(bytes->data() + at, &value, 4); }

// A loader that checks its counts first never asks for more bytes than the data holds; one that
// trusts a count asks for it (and has allocated it). This stream ends the process when asked.
class CStrictStream : public CInStreamMemory {
 public:
  using CInStreamMemory::CInStreamMemory;
  // The abort happens in the child process of a death test. Its message differs from the expected
  // one, so a loader that asks for too much fails the case even though the process did die.
  int read(void* buffer, int count) override {
    if (count > streamBytesLeft(this)) {
      fprintf(stderr, "asked for %d bytes past the end\n", count);
      abort();
    }
    return CInStreamMemory::read(buffer, count);
  }
};

TEST(ScriptBinary, ReadsEachLineBack) {
  CScript script;
  loadBytes(&script, docksBinary());
  struct Line {
    int number;
    const char* text;
  } expected[] = {{2, ":initSection"}, {3, "flagOn(docksOpen)"}, {4, ":initSectionEnd"}, {6, ":start"},
                  {7, "if (flag(docksOpen))"}, {8, "{"}, {9, "dbSay($, greet)"}, {10, "}"}, {11, "end"}};
  // This has to be an ASSERT: with a wrong count the loop would index past the end of expected.
  ASSERT_EQ(script.lineCount, int(std::size(expected)));
  for (int i = 0; i < script.lineCount; i++) {
    // The comment and the blank line are not stored, but their numbers are still counted: ":start"
    // is entry 3 and carries number 6. Indentation is gone from the text.
    EXPECT_EQ(script.lines[i].lineNumber, expected[i].number) << i;
    EXPECT_STREQ(script.lines[i].text, expected[i].text) << i;
    // A freshly loaded line has no jump target yet, not even the "if" and the braces.
    EXPECT_EQ(script.lines[i].jumpTarget, 0) << i;
  }
  // The search ignores case, takes the name without its colon and returns an index into lines, not
  // a source line number.
  EXPECT_EQ(script.findLabel("START"), 3);
  EXPECT_EQ(script.findLabel("nowhere"), -1);

  // Loading into the same object replaces the nine earlier lines, and a count of zero is valid
  // rather than corrupt.
  loadBytes(&script, tools::buildScriptBinary({}));  // no lines at all
  EXPECT_EQ(script.lineCount, 0);
}

TEST(ScriptBinary, DamagedFilesAreRefused) {
  const std::vector<uint8_t> good = docksBinary();
  // The size of the text block locates the two places damaged below: its last byte at 12 + size -
  // 1, and the first line number at 12 + size.
  int32_t size = 0;
  memcpy(&size, good.data() + 8, 4);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  std::vector<Case> cases;
  {
    // One byte more in the text block than the lines need.
    std::vector<uint8_t> b = good;
    // The zero goes between the last terminator and the line numbers, and the size grows with it,
    // so the sections still line up. Only a check that nine strings use up the block exactly can
    // notice it.
    b.insert(b.begin() + 12 + size, 0);
    putInt(&b, 8, size + 1);
    cases.push_back({"spare byte", b, "CScript::loadBinary - corrupt"});
  }
  {
    std::vector<uint8_t> b = good;
    putInt(&b, 0, 2);
    cases.push_back({"version 2", b, "CScript::loadBinary - bad version"});
  }
  {
    std::vector<uint8_t> b = good;
    putInt(&b, 4, -1);
    cases.push_back({"negative line count", b, "CScript::loadBinary - corrupt"});
  }
  {
    std::vector<uint8_t> b = good;
    putInt(&b, 4, 0x7FFFFFFF);  // far more lines than memory holds: refused before allocating
    cases.push_back({"line count past the end", b, "CScript::loadBinary - corrupt"});
  }
  {
    std::vector<uint8_t> b = good;
    // The value is positive, so a test for negative sizes lets it through. Adding the 36 bytes of
    // the nine line numbers to it would already overflow 32 bits.
    putInt(&b, 8, 0x7FFFFFF0);
    cases.push_back({"text size past the end", b, "CScript::loadBinary - corrupt"});
  }
  {
    std::vector<uint8_t> b = good;
    putInt(&b, 8, -4);
    cases.push_back({"negative text size", b, "CScript::loadBinary - corrupt"});
  }
  {
    std::vector<uint8_t> b = good;
    // Without this zero the last string would run on into the line numbers.
    b[12 + size - 1] = 'x';  // the last line's terminator
    cases.push_back({"no terminator", b, "CScript::loadBinary - corrupt"});
  }
  {
    // Fewer lines in the block than counted: the count would read past the text.
    std::vector<uint8_t> b = good;
    int32_t count = 0;
    memcpy(&count, b.data() + 4, 4);
    // Ten lines are now counted and the four added bytes supply a tenth line number, so the sizes
    // agree. Only the text block, with its nine strings, gives the damage away.
    putInt(&b, 4, count + 1);
    b.insert(b.end(), 4, 0);
    cases.push_back({"too few lines in the block", b, "CScript::loadBinary - corrupt"});
  }
  {
    std::vector<uint8_t> b = good;
    // Half of the last line number is missing, while the header and the text block are intact.
    b.resize(b.size() - 2);
    cases.push_back({"short line numbers", b, "CScript::loadBinary - corrupt"});
  }
  // Six bytes hold the version and only half of the line count.
  cases.push_back({"short header", std::vector<uint8_t>(good.begin(), good.begin() + 6), "CScript::loadBinary - corrupt"});
  cases.push_back({"empty", {}, "CScript::loadBinary - corrupt"});
  for (const Case& c : cases) {
    // Each statement runs in a child process, so a fatal load ends only that child and the loop
    // goes on. The message is matched as a regular expression against what the child wrote to
    // stderr.
    EXPECT_DEATH(
        {
          CScript script;
          std::vector<uint8_t> bytes = c.bytes;
          if (bytes.size() >= 12) {
            // From 12 bytes on the header is complete, so any request past the end must come from
            // an unchecked count. With a shorter file the header read itself would trip the strict
            // stream, hence the plain one below.
            CStrictStream in(bytes.data(), int(bytes.size()));
            script.loadBinary(&in);
          } else {
            loadBytes(&script, bytes);  // a header cut short is read as far as it goes
          }
        },
        c.message)
        << c.what;
  }
}

// ---- The text database

class ScriptDatabase : public testing::Test {
 protected:
  // The language is a global of the whole program, so it is saved before anything can fail and put
  // back in TearDown. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    language_ = gApplication.language;
    ASSERT_TRUE(tools::makeFolders(work_ / "world/EN"));
    ASSERT_TRUE(tools::makeFolders(work_ / "world/FR"));
    ASSERT_TRUE(tools::makeFolders(work_ / "sound"));
  }
  void TearDown() override { gApplication.language = language_; }
  // Writes the text as it stands, so a test can give odd spacing or broken records. A failed
  // ASSERT in this helper or the next returns from the helper only; the test itself carries on.
  void put(const std::string& path, const std::string& text) { ASSERT_TRUE(tools::writeFile(work_ / path, text)); }
  // Goes through the script writer, which refuses fields the loader could not take, so this suits
  // only well-formed records.
  void putRecords(const std::string& path, const std::vector<tools::SScriptDbRecord>& records) {
    std::string error;
    ASSERT_TRUE(tools::writeScriptDatabase(work_ / path, records, &error)) << error;
  }

  testutil::WorkFolder work_;
  int32_t language_ = 1;
  CScript script_;
};

TEST_F(ScriptDatabase, ReadsTagsSpeakersAndTexts) {
  // Five records, each with one thing to prove: blanks around fields, a path as tag with commas in
  // the text, an empty text, fields at or over their length, and a last line without a newline.
  put("world/EN/docks.txt",
      "greet,   , Hello there.  \n"
      "  speech\\docks\\Warn01.wav , Guard ,Stop, right there!\n"
      "wave,Guard,\n"
      "long," + std::string(31, 's') + "," + std::string(450, 't') + "\n"
      "last,Guard,");
  testing::internal::CaptureStdout();
  script_.dbLoad("docks.txt");
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("Loading localized database file 'world\\EN\\docks.txt'\n"), std::string::npos) << log;
  ASSERT_EQ(script_.dbCount, 5);
  EXPECT_STREQ(script_.db[0].tag, "greet");
  EXPECT_STREQ(script_.db[0].speaker, "");  // only blanks between the commas
  EXPECT_STREQ(script_.db[0].text, "Hello there.");
  EXPECT_STREQ(script_.db[1].tag, "Warn01");  // folder and extension dropped
  EXPECT_STREQ(script_.db[1].speaker, "Guard");
  EXPECT_STREQ(script_.db[1].text, "Stop, right there!");  // later commas are text
  EXPECT_STREQ(script_.db[2].text, "");
  // A speaker of 31 characters is the longest allowed and is kept whole; one more is fatal, as
  // FormatErrorsAreFatal shows. A text that is too long is only cut, here from 450 characters to
  // 399.
  EXPECT_EQ(strlen(script_.db[3].speaker), 31u);
  EXPECT_EQ(strlen(script_.db[3].text), 399u);  // cut to the record
  EXPECT_STREQ(script_.db[4].text, "");         // the file ends right after the second comma

  EXPECT_EQ(script_.findTextTag("WARN01"), 1);
  // The name asked for is reduced like a stored tag: folder and extension are dropped and case is
  // ignored. So an .mp3 path finds the record that was written with a .wav path.
  EXPECT_EQ(script_.findTextTag("sound\\warn01.mp3"), 1);
  EXPECT_EQ(script_.findTextTag("nobody"), -1);
  char text[8];
  // The size includes the terminator: 8 bytes hold the 7 characters "Hello t".
  script_.getDbText("greet", text, sizeof text);
  EXPECT_STREQ(text, "Hello t");
  char missing[64];
  script_.getDbText("nobody", missing, sizeof missing);
  // An unknown tag yields a visible message in the buffer, not an empty string.
  EXPECT_STREQ(missing, "[Can't find 'nobody' in database]");
}

TEST_F(ScriptDatabase, SoundNamesComeFromTheSoundFolder) {
  put("sound/both.wav", "RIFF");
  put("sound/both.mp3", "ID3");
  put("sound/onlymp3.mp3", "ID3");
  put("sound/emptywav.wav", "");  // a file of no bytes is not a sound
  putRecords("world/EN/docks.txt",
             {{"both", "", "a"}, {"onlymp3", "", "b"}, {"emptywav", "", "c"}, {"neither", "", "d"}});
  script_.dbLoad("docks.txt");
  ASSERT_EQ(script_.dbCount, 4);
  // With both files present the .wav wins over the .mp3.
  EXPECT_STREQ(script_.db[0].soundName, "both.wav");
  EXPECT_STREQ(script_.db[1].soundName, "onlymp3.mp3");
  // When no usable sound is found, the name stays the bare tag without an extension.
  EXPECT_STREQ(script_.db[2].soundName, "emptywav");
  EXPECT_STREQ(script_.db[3].soundName, "neither");

  // The longest tag still has room for its extension.
  std::string longest(59, 'w');
  put("sound/" + longest + ".wav", "RIFF");
  putRecords("world/EN/docks.txt", {{longest, "", "a"}});
  script_.dbLoad("docks.txt");
  ASSERT_EQ(script_.dbCount, 1);
  // 59 characters and ".wav" make 63, so the sound name needs 64 bytes with its terminator, more
  // than the tag itself.
  EXPECT_EQ(std::string(script_.db[0].soundName), longest + ".wav");
}

TEST_F(ScriptDatabase, LanguageFallsBackToEnglish) {
  putRecords("world/EN/docks.txt", {{"greet", "", "Hello"}});
  gApplication.language = 2;  // FR: only the English file exists
  script_.dbLoad("docks.txt");
  ASSERT_EQ(script_.dbCount, 1);
  EXPECT_STREQ(script_.db[0].text, "Hello");

  // Once the file of the chosen language exists it is preferred, and the reload replaces the
  // English record instead of adding to it.
  putRecords("world/FR/docks.txt", {{"greet", "", "Bonjour"}});
  script_.dbLoad("docks.txt");
  ASSERT_EQ(script_.dbCount, 1);
  EXPECT_STREQ(script_.db[0].text, "Bonjour");

  testing::internal::CaptureStdout();
  script_.dbLoad("elsewhere.txt");  // neither: empty, and nothing said
  std::string log = testing::internal::GetCapturedStdout();
  // The records of the previous load are dropped even though there was no file to read.
  EXPECT_EQ(script_.dbCount, 0);
  EXPECT_EQ(log.find("Loading"), std::string::npos) << log;
  EXPECT_EQ(script_.findTextTag("greet"), -1);
}

TEST_F(ScriptDatabase, DuplicatesAreKeptAndTheFirstIsFound) {
  // The second tag is cut to "GREET" before the comparison, and case does not count, so it clashes
  // with "greet". The clash gives a warning, not a fatal error.
  putRecords("world/EN/docks.txt", {{"greet", "", "first"}, {"speech\\GREET.wav", "", "second"}});
  testing::internal::CaptureStderr();
  script_.dbLoad("docks.txt");
  std::string boxes = testing::internal::GetCapturedStderr();
  EXPECT_NE(boxes.find("Warning! Duplicate wav string GREET detected in world\\EN\\docks.txt"), std::string::npos)
      << boxes;
  ASSERT_EQ(script_.dbCount, 2);
  EXPECT_EQ(script_.findTextTag("Greet"), 0);
}

TEST_F(ScriptDatabase, FormatErrorsAreFatal) {
  // A null message marks a case that must load. The others are regular expressions: the dots in
  // "world.EN.docks.txt" also match the backslashes of the path, and "g+" stands for the whole run
  // of letters. Records are numbered from 0, so the bad second line is reported as record 1.
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  } cases[] = {
      {"59-character tag", std::string(59, 'g') + ",,ok\n", nullptr},
      {"60-character tag", "fine,,ok\n" + std::string(60, 'g') + ",,too long\n",
       "SCScipt::dbLoad - world.EN.docks.txt record 1 tag\n'g+'\nis too long"},
      {"far too long a tag", std::string(5000, 'g') + ",,x\n", "SCScipt::dbLoad - world.EN.docks.txt record 0 tag"},
      {"32-character speaker", "tag," + std::string(32, 's') + ",x\n",
       "SCScipt::dbLoad - world.EN.docks.txt record 0 speaker name\n's+'\nis too long"},
      {"no comma after the tag", "tag only\n", "SCScipt::dbLoad - error parsing world.EN.docks.txt record 0"},
      {"no comma after the speaker", "tag,speaker and text\n",
       "SCScipt::dbLoad - error parsing world.EN.docks.txt record 0"},
      {"empty tag", ",Guard,text\n", "SCScipt::dbLoad - error parsing world.EN.docks.txt record 0"},
  };
  for (const Case& c : cases) {
    put("world/EN/docks.txt", c.text);
    if (!c.message) {
      // This runs in the test process itself, unlike the fatal cases, which leave script_
      // untouched because they die in a child.
      script_.dbLoad("docks.txt");
      EXPECT_EQ(script_.dbCount, 1) << c.what;
      continue;
    }
    EXPECT_DEATH(script_.dbLoad("docks.txt"), c.message) << c.what;
  }
}

// ---- Objectives

TEST(ScriptObjectives, AddRemoveAndLimits) {
  CScript script;
  testutil::WorkFolder work;
  ASSERT_TRUE(tools::makeFolders(work / "world/EN"));
  ASSERT_TRUE(tools::writeScriptDatabase(work / "world/EN/docks.txt", {{"findKey", "", "Find the key"}}));
  script.dbLoad("docks.txt");

  testing::internal::CaptureStdout();
  script.addObjective("findKey");
  script.addObjective("FINDKEY");  // already there
  // This tag has no text in the database. It is added all the same, with only a warning in the
  // log, so the count below is 2.
  script.addObjective("openGate");
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("SCRIPT: Added objective 'findKey'\n       Objective text is 'Find the key'\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("       **WARNING** Objective tag 'openGate' doesn't exist\n"), std::string::npos) << log;
  ASSERT_EQ(script.objectiveCount, 2);
  EXPECT_EQ(script.findObjective("OpenGate"), 1);

  script.removeObjective("absent");
  EXPECT_EQ(script.objectiveCount, 2);
  testing::internal::CaptureStdout();
  script.removeObjective("findkey");
  log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("SCRIPT: Objective 'findkey' removed\n"), std::string::npos) << log;
  ASSERT_EQ(script.objectiveCount, 1);
  EXPECT_STREQ(script.objectives[0], "openGate");  // later tags move up

  // A tag of 60 characters is dropped without ending the process, whereas the same length in a
  // database file is fatal. 59 is the longest that fits.
  script.addObjective(std::string(60, 'o').c_str());  // longer than any tag: refused
  EXPECT_EQ(script.objectiveCount, 1);
  script.addObjective(std::string(59, 'o').c_str());
  EXPECT_EQ(script.objectiveCount, 2);

  // Starts at 2 because "openGate" and the 59-character tag already take two places, so the loop
  // fills the list exactly.
  for (int i = 2; i < kMaxObjectives; i++) script.addObjective(("goal" + std::to_string(i)).c_str());
  EXPECT_EQ(script.objectiveCount, kMaxObjectives);
  script.addObjective("goal2");  // a repeat of a full list is still nothing
  // The overflow happens in a child process, so the list here is still full when reset is called.
  EXPECT_DEATH(script.addObjective("ninth"), "Too many objectives adding 'ninth'");
  script.reset();
  EXPECT_EQ(script.objectiveCount, 0);
}

// ---- Loading, reset and the init section

TEST(ScriptLoad, LoadsScriptAndDatabaseFromTheWorldFolder) {
  testutil::WorkFolder work;
  ASSERT_TRUE(tools::makeFolders(work / "world/EN"));
  // The file is written as "3_Docks.scb" but asked for as "3_docks.scr": load swaps the extension
  // and finds the file despite the difference in case. The database takes its name from the script
  // as well.
  ASSERT_TRUE(tools::writeScript(work / "world/3_Docks.scb", kSource));
  ASSERT_TRUE(tools::writeScriptDatabase(work / "world/EN/3_docks.txt", {{"greet", "Guard", "Hello"}}));
  CScript script;
  // An old objective and an advanced command index, so that the zeros checked below prove that
  // load resets the state.
  script.addObjective("stale");
  script.nextCmd = 4;
  testing::internal::CaptureStdout();
  EXPECT_EQ(script.load("3_docks.scr"), 1);
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("SCRIPT: Loaded '3_docks.scb' OK\n"), std::string::npos) << log;
  EXPECT_EQ(script.lineCount, 9);
  EXPECT_EQ(script.dbCount, 1);
  EXPECT_EQ(script.objectiveCount, 0);
  EXPECT_EQ(script.nextCmd, 0);

  testing::internal::CaptureStdout();
  // A missing script is a normal case and also returns 1, so the result does not tell whether a
  // file was found. The lines and records of the previous script are gone either way.
  EXPECT_EQ(script.load("elsewhere.scr"), 1);
  log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("SCRIPT: **WARNING** elsewhere.scb not found - assuming no script\n"), std::string::npos) << log;
  EXPECT_EQ(script.lineCount, 0);
  EXPECT_EQ(script.dbCount, 0);
}

TEST(ScriptLoad, ResetAndReleaseActor) {
  CScript script;
  CCharacter speaker, bystander;
  script.whoIsSpeaking = &speaker;
  strcpy(script.currentMessage, "Halt!");
  script.currentMessageTime = 3.0f;
  script.releaseActor(&bystander);  // not the speaker: the subtitle stays
  EXPECT_STREQ(script.currentMessage, "Halt!");
  EXPECT_EQ(script.whoIsSpeaking, &speaker);
  // The script holds a plain pointer to the speaker, so releasing that actor must clear it. The
  // subtitle goes with it and its time becomes -1.
  script.releaseActor(&speaker);
  EXPECT_STREQ(script.currentMessage, "");
  EXPECT_EQ(script.whoIsSpeaking, nullptr);
  EXPECT_EQ(script.currentMessageTime, -1.0f);

  loadBytes(&script, docksBinary());
  // From here each field gets a value other than its reset value, so that one forgotten by reset
  // shows up below.
  script.nextCmd = 5;
  script.ended = 1;
  script.runState = SCRIPT_STOPPED;
  script.skipLabel = 3;
  script.callStackCount = 2;
  script.menuActive = true;
  script.menuItemCount = 2;
  strcpy(script.menuItemTags[1], "quit");
  script.fadeColour[3] = 1.0f;
  // The letterbox and the step context are globals outside the script object, and reset has to
  // clear them too.
  gLetterbox.blackT = 0.5f;
  gScriptStepContext.loopReported = true;
  script.reset();
  EXPECT_EQ(script.nextCmd, 0);
  EXPECT_EQ(script.ended, 0);
  EXPECT_EQ(script.runState, SCRIPT_RUNNING);
  // The idle value is -1, not 0, because 0 is the index of the first line.
  EXPECT_EQ(script.skipLabel, -1);
  EXPECT_EQ(script.callStackCount, 0);
  EXPECT_FALSE(script.menuActive);
  EXPECT_EQ(script.menuItemCount, 0);
  // The tags themselves are emptied, not just the count of items.
  EXPECT_STREQ(script.menuItemTags[1], "");
  EXPECT_EQ(script.fadeColour[3], 0.0f);
  EXPECT_EQ(gLetterbox.blackT, 0.0f);
  EXPECT_FALSE(gScriptStepContext.loopReported);
  EXPECT_EQ(script.lineCount, 9);  // the lines stay
}

TEST(ScriptLoad, InitSection) {
  CScript script;
  // An empty script returns 0, like a section that ran; only a script with lines but no such label
  // returns -1.
  EXPECT_EQ(script.runInitSection(), 0);  // no lines

  loadBytes(&script, tools::buildScriptBinary(tools::compileScriptSource(":start\nend\n")));
  // A position other than 0 shows that the failed search does not move the script.
  script.nextCmd = 1;
  EXPECT_EQ(script.runInitSection(), -1);  // none: nothing runs
  EXPECT_EQ(script.nextCmd, 1);

  loadBytes(&script, docksBinary());
  EXPECT_EQ(script.runInitSection(), 0);  // runs to its end label, then starts from line 0
  EXPECT_EQ(script.nextCmd, 0);

  // The "end" command does not stand in for the closing label; without that label the call is
  // fatal.
  loadBytes(&script, tools::buildScriptBinary(tools::compileScriptSource(":initSection\nend\n")));
  EXPECT_DEATH(script.runInitSection(), "Script has \"initSection\" label, but no \"initSectionEnd\" label.");
}

TEST(ScriptWriter, RefusesFieldsTheDatabaseCannotHold) {
  std::string text, error;
  EXPECT_TRUE(tools::buildScriptDatabase({{"a", "b", "c, d"}}, &text, &error));
  // Commas are allowed in the text because the loader splits a record at its first two commas
  // only. In a tag the same comma would shift the fields, so the next case is refused.
  EXPECT_EQ(text, "a,b,c, d\n");
  EXPECT_FALSE(tools::buildScriptDatabase({{"a,b", "", ""}}, &text, &error));
  // A newline ends a record in the file, so a text cannot contain one.
  EXPECT_FALSE(tools::buildScriptDatabase({{"a", "", "two\nlines"}}, &text, &error));
  // These are the loader's own limits, 59 characters for a tag and 31 for a speaker, each exceeded
  // by one. Change them together with the loader.
  EXPECT_FALSE(tools::buildScriptDatabase({{std::string(60, 't'), "", ""}}, &text, &error));
  EXPECT_FALSE(tools::buildScriptDatabase({{"a", std::string(32, 's'), ""}}, &text, &error));
}

}  // namespace
