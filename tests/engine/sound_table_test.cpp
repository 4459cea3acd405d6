/*
 * Checks the ways a sample gets its properties and data: sample lists loaded into one sorted
 * table, .sfx option text, and WAV chunks handed over from a package. Lists are loaded one after
 * another into the same table, and lookups and package chunks then go by the names in it. Bad
 * input is treated in two ways: a malformed list ends the program, while a wrong version, a
 * missing file, a bad option or a bad chunk is reported and the program goes on. The tests mostly
 * build their input with the tools' writers and read the outcome from the table, the sample slots
 * or the log.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/kvstream.h"
#include "engine/sound/samplecache.h"
#include "engine/sound/sampletable.h"
#include "engine/sound/sfxfile.h"
#include "soundfixture.h"
#include "tools/lib/samplelistwriter.h"

namespace {

using tools::SSampleListEntry;

SSampleListEntry entry(const std::string& name, int length = 100) {
  SSampleListEntry e;
  e.name = name;
  e.length = length;
  return e;
}

// Keeps the table's own order, so comparing the result also checks the sorting.
std::vector<std::string> tableNames() {
  std::vector<std::string> names;
  for (int i = 0; i < getSampleTableCount(); i++) names.push_back(getSampleTableEntry(i)->name);
  return names;
}

class SoundTable : public testutil::SoundTest {};

TEST_F(SoundTable, LaterListReplacesAndTableStaysSorted) {
  SSampleListEntry hello = entry("hello", 100);
  SSampleListEntry replacement = entry("Hello", 300);
  replacement.loop = 1;
  replacement.cacheKind = 2;
  writeSoundFile("samplelist.txt", tools::buildSampleList({entry("zeta"), hello, entry("Alpha"), entry("_under")}));
  writeSoundFile("localized_samplelist.txt", tools::buildSampleList({replacement}));
  loadSampleTable("samplelist.txt");
  // Order matters: the list loaded last wins. Its "Hello" takes the place of "hello", spelling
  // included, so the table stays at four entries.
  loadSampleTable("localized_samplelist.txt");
  // Case-folded unsigned bytes: "_" (0x5F) sorts before the folded letters.
  EXPECT_EQ(tableNames(), (std::vector<std::string>{"_under", "Alpha", "Hello", "zeta"}));
  SampleInfo info;
  info.setDefaults();
  // The name is the search key and the rest is filled in from the table. Case is ignored, so HELLO
  // finds the entry spelled Hello.
  strcpy(info.name, "HELLO");
  ASSERT_TRUE(findSampleInfo(&info));
  EXPECT_EQ(info.length, 300);
  EXPECT_EQ(info.cacheKind, kCacheStream);
  EXPECT_EQ(info.getLoopKind(), 1);
  // The logged count is that of the one file, not of the merged table.
  EXPECT_NE(log().find("SOUND: Loaded sample table 'localized_samplelist.txt': 1 samples\n"), std::string::npos);
  strcpy(info.name, "nothere");
  EXPECT_FALSE(findSampleInfo(&info));
}

TEST_F(SoundTable, EntryLinesReadWithOrWithoutBlanks) {
  // Written out by hand to fix the text format itself: version, count, then three lines an entry,
  // which are the quoted name, nine integers and three distances that begin with refDist and
  // minDist. The first entry ends its lines with CR LF and the second with LF alone.
  writeSoundFile("samplelist.txt", std::string("1\r\n2\r\n\"a\"\r\n1,16,2,44100,500,1,1,44,7\r\n8,2,300\r\n"
                                               "\"b\"\n1 , 8 , 1 , 11025 , 28 , 0 , 0 , 44, 9\n1.5 , 0.5 , 99\n"));
  loadSampleTable("samplelist.txt");
  ASSERT_EQ(getSampleTableCount(), 2);
  const SampleTableEntry* a = getSampleTableEntry(0);
  EXPECT_EQ(a->rate, 44100);
  EXPECT_EQ(a->channels, 2);
  EXPECT_EQ(a->loopFlag, 1);
  EXPECT_EQ(a->priority, 7);
  EXPECT_FLOAT_EQ(a->minDist, 2.0f);
  const SampleTableEntry* b = getSampleTableEntry(1);
  EXPECT_EQ(b->bits, 8);
  EXPECT_EQ(b->loopFlag, 0);
  EXPECT_FLOAT_EQ(b->refDist, 1.5f);
}

TEST_F(SoundTable, CountsVersionsAndLongNames) {
  // A count of zero is a valid list, unlike a missing count, which is fatal.
  writeSoundFile("empty.txt", std::string("1\n0\n"));
  loadSampleTable("empty.txt");
  EXPECT_EQ(getSampleTableCount(), 0);
  EXPECT_NE(log().find("SOUND: Loaded sample table 'empty.txt': 0 samples\n"), std::string::npos);

  writeSoundFile("v2.txt", tools::buildSampleList({entry("x")}, -1, 2));
  loadSampleTable("v2.txt");
  EXPECT_NE(log().find("Sample table file 'v2.txt' is bad version 2"), std::string::npos);
  loadSampleTable("absent.txt");
  EXPECT_NE(log().find("Can't open sample table file 'absent.txt'"), std::string::npos);

  // A name of 64 characters is skipped, the next entry kept.
  writeSoundFile("long.txt", tools::buildSampleList({entry(std::string(64, 'n')), entry("ok", 3)}));
  loadSampleTable("long.txt");
  // Only "ok" is there, so the list of version 2 added nothing either: its entry "x" was turned
  // away with the file.
  EXPECT_EQ(tableNames(), std::vector<std::string>{"ok"});
  EXPECT_NE(log().find("is too long"), std::string::npos);
}

TEST_F(SoundTable, CorruptTablesAreFatal) {
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"version", "x\n"},
      {"count", "1\n"},
      // A count far beyond the entries meets the first missing line, not an allocation.
      {"huge count", "1\n2000000000\n\"a\"\n1,16,1,22050,10,0,0,44,0\n1,1,1\n"},
      {"short entry", "1\n1\n\"a\"\n1,16,1\n"},
  };
  for (const Case& c : cases) {
    writeSoundFile("bad.txt", c.text);
    // The load runs in a child process, so its death leaves this process and its table alone and
    // the loop can go on to the next text.
    EXPECT_DEATH(loadSampleTable("bad.txt"), "Sample table bad.txt is corrupt") << c.what;
  }
}

TEST_F(SoundTable, LengthOffPacketIsKeptWithWarning) {
  SSampleListEntry e = entry("adpcm", 100);
  // Type 5 with 4 bits is packed in packets of 64 frames, and 100 leaves 36 over. That earns a
  // warning only; the entry still goes into the table.
  e.type = 5;
  e.bits = 4;
  writeSoundFile("samplelist.txt", tools::buildSampleList({e}));
  loadSampleTable("samplelist.txt");
  EXPECT_EQ(getSampleTableCount(), 1);
  EXPECT_NE(log().find("WARNING: Sample 'adpcm' has length 100, which is not a multiple of packet size 64"),
            std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// Option files

struct SfxResult {
  bool ok;
  std::string error;
  SampleInfo info;
};

// Parses option text as if for a sample already known to have 1000 frames, which is what a
// "length" line is compared with.
SfxResult parseSfx(const std::string& text) {
  SfxResult r;
  r.info.setDefaults();
  r.info.length = 1000;
  std::string copy = text;
  CInStreamMemory stream(copy.data(), int(copy.size()));
  // Starts uninitialised and is copied after a success too, so the parser has to leave a
  // terminated string, empty when there was no error.
  char error[kSfxErrorSize];
  r.ok = parseSfxStream(&r.info, &stream, error);
  r.error = error;
  return r;
}

// The minimum distance has three sources: given outright, refDist / maxVol, or a quarter of
// refDist by default. For refDist 8 that is 4 with maxVol 2, and 2 without it. Since maxVol sets
// the minimum distance, it clashes with an earlier minDist, and it needs refDist on a line before
// it. A minDist given first survives a later refDist.
TEST(SoundSfxFile, DistanceOrders) {
  struct Case {
    std::vector<std::string> lines;
    std::string error;
    float minDist;
  } cases[] = {
      {{"maxVol = 2"}, "maxVol specified on line 1 without first specifying reference distance", 0},
      {{"refDist = 8", "maxVol = 2"}, "", 4.0f},
      {{"refDist=8"}, "", 2.0f},
      {{"minDist = 3", "refDist = 8"}, "", 3.0f},
      {{"refDist = 8", "minDist = 3", "maxVol = 2"}, "Minimum distance specified on line 2, then again on line 3", 0},
      {{"refDist = 8", "refDist = 9"}, "Reference distance specified on line 1, then again on line 2", 0},
      {{"refDist = 0.05"}, "Reference volume distance 0.05 is too small line 1!", 0},
      {{"refDist = 0.1"}, "", 0.025f},
      {{"minDist = 0.09"}, "Reference volume distance 0.09 is too small line 1!", 0},
      {{"refDist = 8", "maxVol = 0.0005"}, "maxVol 0.0005 is too small line 2!", 0},
  };
  for (const Case& c : cases) {
    SfxResult r = parseSfx(tools::buildSfxFile(c.lines));
    EXPECT_EQ(r.error, c.error) << c.lines[0];
    EXPECT_EQ(r.ok, c.error.empty());
    if (r.ok) {
      EXPECT_FLOAT_EQ(r.info.minDist, c.minDist) << c.lines[0];
    }
  }
}

TEST(SoundSfxFile, KeysWordsAndLineNumbers) {
  SfxResult r = parseSfx(tools::buildSfxFile(
      {"// a comment", "", "  Loop  ", "cacheControl = STREAM", "priority = 5", "maxDist =300", "length = 1000"}));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.info.getLoopKind(), 1);
  EXPECT_EQ(r.info.cacheKind, kCacheStream);
  EXPECT_EQ(r.info.priority, 5);
  EXPECT_FLOAT_EQ(r.info.maxDist, 300.0f);

  struct Case {
    std::vector<std::string> lines;
    std::string error;
  } cases[] = {
      {{"", "// skipped", "cachecontrol = stream"}, "Error parsing line 3: cachecontrol = stream"},
      {{"cacheControl = sometimes"}, "Invalid cache type 'sometimes' on line 1"},
      {{"length = 0"}, "Invalid length 0 line 1"},
      {{"length = 999"}, "Length 999 doesn't match previously known value of 1000, line 1"},
      {{"RefDist = 8"}, "Error parsing line 1: RefDist = 8"},
      {{"refDist = 8 // near"}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(parseSfx(tools::buildSfxFile(c.lines)).error, c.error) << c.lines.back();
}

class SoundSfxLoad : public testutil::SoundTest {};

TEST_F(SoundSfxLoad, OptionFileErrorFailsTheLoad) {
  writeTone("step", 100);
  writeSoundFile("step.sfx", tools::buildSfxFile({"maxVol = 2"}));
  // The WAV itself is good; the option file alone makes the load return null.
  EXPECT_EQ(loadSample("step.wav", kLoadWhole, -1), nullptr);
  EXPECT_NE(log().find("loadSample - Error with step.SFX file:\n\tmaxVol specified on line 1"), std::string::npos)
      << log();
  writeSoundFile("step.sfx", tools::buildSfxFile({"refDist = 40", "loop"}));
  // The same sample loads once the option file is corrected, so the failed attempt must not leave
  // anything that blocks a second one.
  SfxSample* s = loadSample("STEP", kLoadWhole, -1);
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->refDist, 40.0f);
  EXPECT_EQ(s->getLoopKind(), 1);
  EXPECT_EQ(s->length, 100);
}

// ---------------------------------------------------------------------------------------------
// Package chunks

TEST_F(SoundTable, PackageChunksBecomeStaticSamples) {
  tools::SWavFormat format{16, 1, 22050};
  std::vector<float> values = tools::makeTone(300.0f, 0.01f, 22050, 1);
  std::vector<uint8_t> wav = tools::buildWav(format, values);
  SSampleListEntry e = tools::describeWav("chunky", format, values.size());
  writeSoundFile("samplelist.txt", tools::buildSampleList({e, entry("empty", 0)}));
  // The table has to be loaded before the package: a chunk whose name is not in it is reported and
  // not cached.
  loadSampleTable("samplelist.txt");

  CInStreamMemory stream(wav.data(), int(wav.size()));
  packageHandler_smpl(0, "chunky.wav", &stream);
  // This test writes no WAV file to the sound directory, so the data can only come from the
  // package chunk.
  SfxSample* s = loadSample("chunky", kLoadWhole, -1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->cacheKind, kCacheStatic);
  EXPECT_EQ(memcmp(s->data, wav.data() + tools::kWavDataOffset, size_t(s->bufferBytes)), 0);
  EXPECT_NE(log().find("SOUND: Cached sample chunky ("), std::string::npos);

  // Already cached: the chunk is left alone (the stream is not read).
  CInStreamMemory again(wav.data(), int(wav.size()));
  packageHandler_smpl(0, "CHUNKY.wav", &again);
  // An unmoved stream position is the proof that the second chunk was not read; the name matched
  // despite its case.
  EXPECT_EQ(again.tell(), 0);

  struct Case {
    const char* name;
    int bytes;
    const char* message;
  } cases[] = {
      {"stranger.wav", 100, "stranger.wav in package, but not in sample table"},
      {"empty.wav", 100, "Sample has 0 length empty"},
  };
  for (const Case& c : cases) {
    // The zero length reported for "empty" comes from its list entry, as the stream does hold 100
    // bytes.
    CInStreamMemory short_(wav.data(), c.bytes);
    packageHandler_smpl(0, c.name, &short_);
    EXPECT_NE(log().find(c.message), std::string::npos) << c.name;
  }
  // A chunk shorter than its sample is reported and leaves no slot behind.
  resetSampleCache();
  // The cache had to be emptied first, or "chunky" would count as cached and the cut stream would
  // not be read. The tone is about 220 frames of 2 bytes, so 60 bytes, header included, fall far
  // short.
  CInStreamMemory cut(wav.data(), 60);
  packageHandler_smpl(0, "chunky.wav", &cut);
  EXPECT_NE(log().find("Error reading file data for chunky"), std::string::npos);
  int used = 0;
  // Looks at the slots directly, because a slot left half filled by the failed read would not show
  // in the log.
  for (const SfxSample& slot : gSfxSamples) used += !slot.isEmpty();
  EXPECT_EQ(used, 0);
}

}  // namespace
