// Soft-body values: set files and values lists by version, their cache, and the bounds put on
// what a file may ask for.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/softbody/softbsimvalues.h"
#include "tools/lib/files.h"
#include "tools/lib/softbodywriter.h"
#include "workfolder.h"

namespace {

// Builds the list that the version tests write out. Its values differ from what an older version
// falls back to, so a field that was read can be told from one that was not: the sphere counts are
// 0 where versions 9 and 10 give 1, and the list factor is 0.9 where versions below 12 give 0.6.
tools::SSoftBodyValuesList twoBones(int version) {
  tools::SSoftBodyValuesList l;
  l.version = version;
  l.tipSpheres = 0;
  l.baseSpheres = 0;
  l.followRotation = 0.25f;
  l.accelerationResponse = 257;  // the byte keeps 1
  l.listFlag = 1;
  l.listFactor = 0.9f;
  tools::SSoftBodyEntry a;
  a.name = "Bip01 Pelvis";
  a.boneIndex = 0;
  a.targetStrength = 0.5f;
  a.boneVector = {0, 0.3f, 0};
  a.targetVector = {0, 0.6f, 0};
  a.radius = 0.4f;
  a.baseMass = 4;
  a.tipMass = 3;
  a.accelerationFollow = 0.125f;
  // The reverse of the 1 and 0 that a version 9 file gives, so the test shows from which version
  // these two switches are read.
  a.tipSphere = 0;
  a.baseSphere = 1;
  // Copied once every field of a is set, so the two entries differ in name and bone index alone.
  tools::SSoftBodyEntry b = a;
  b.name = "Bip01 L Thigh";
  b.boneIndex = 13;
  l.entries = {a, b};
  return l;
}

// The values cache is global and outlives a test, so it is emptied on both sides of each one;
// otherwise a set of the same name from an earlier test would be found instead of the files just
// written.
class SoftBodyValues : public ::testing::Test {
 protected:
  void SetUp() override {
    resetSoftBsimValuesCache();
    std::filesystem::create_directories(dir / "models");
  }
  void TearDown() override { resetSoftBsimValuesCache(); }
  void write(const std::string& name, const std::string& text) {
    ASSERT_TRUE(tools::writeFile(dir / ("models/" + name), text));
  }
  testutil::WorkFolder dir;
};

TEST_F(SoftBodyValues, EachVersionReadsItsOwnFields) {
  write("v.sbs",
        tools::softBodySetText({{"v9.sbv", "nine"}, {"v10.sbv", "ten"}, {"v11.sbv", "eleven"}, {"v12.sbv", "twelve"}}));
  for (int version = 9; version <= 12; version++)
    write("v" + std::to_string(version) + ".sbv", tools::softBodyValuesText(twoBones(version)));
  // What the same twoBones values read back as from each version. A field the version does not
  // carry or use shows its fallback: 1 for the sphere counts, 0 for the follow rotation, response
  // and flag, and 0.6 for the factor.
  struct {
    const char* list;
    int tipSpheres;
    float followRotation;
    int response, flag;
    float factor;
    int tipSphere, baseSphere;
  } cases[] = {
      {"nine", 1, 0, 0, 0, 0.6f, 1, 0},
      {"ten", 1, 0, 0, 0, 0.6f, 0, 1},  // the switches are present but not used
      {"eleven", 0, 0.25f, 1, 1, 0.6f, 0, 1},
      {"twelve", 0, 0.25f, 1, 1, 0.9f, 0, 1},
  };
  for (const auto& c : cases) {
    SSoftBsimValuesList* l = getSoftBsimValuesList("v.sbs", c.list);
    ASSERT_NE(l, nullptr) << c.list;
    EXPECT_STREQ(l->name, c.list);
    EXPECT_EQ(l->tipSpheres, c.tipSpheres) << c.list;
    // Compared with the tipSpheres column on purpose: both counts are written as 0 and both fall
    // back to 1.
    EXPECT_EQ(l->baseSpheres, c.tipSpheres) << c.list;
    EXPECT_FLOAT_EQ(l->followRotation, c.followRotation) << c.list;
    EXPECT_EQ(l->accelerationResponse, c.response) << c.list;
    EXPECT_EQ(l->listFlag, c.flag) << c.list;
    EXPECT_FLOAT_EQ(l->listFactor, c.factor) << c.list;
    ASSERT_EQ(l->count, 2) << c.list;
    // The second entry is checked because reading it correctly needs the first to have been
    // consumed to its exact end; one field too many or too few would shift every value here.
    const SSoftBsimValues& e = l->entries[1];
    EXPECT_STREQ(e.name, "Bip01 L Thigh");
    EXPECT_EQ(e.boneIndex, 13);
    EXPECT_FLOAT_EQ(e.targetStrength, 0.5f);
    EXPECT_FLOAT_EQ(e.boneVector.y, 0.3f);
    EXPECT_FLOAT_EQ(e.targetVector.y, 0.6f);
    EXPECT_FLOAT_EQ(e.radius, 0.4f);
    EXPECT_FLOAT_EQ(e.baseMass, 4);
    EXPECT_FLOAT_EQ(e.tipMass, 3);
    EXPECT_FLOAT_EQ(e.accelerationFollow, 0.125f);
    EXPECT_EQ(e.tipSphere, c.tipSphere) << c.list;
    EXPECT_EQ(e.baseSphere, c.baseSphere) << c.list;
  }
}

TEST_F(SoftBodyValues, LookupsAndTheCache) {
  write("hero.sbs", tools::softBodySetText({{"hero.sbv", "default"}, {"herohurt.sbv", "hurt"}}));
  write("hero.sbv", tools::softBodyValuesText(tools::heroSoftBodyValues(0.1f)));
  write("herohurt.sbv", tools::softBodyValuesText(twoBones(11)));
  EXPECT_EQ(getSoftBsimValuesList("missing.sbs", nullptr), nullptr);
  // A set that could not be found takes no place in the cache.
  EXPECT_EQ(countCachedSoftBsimSets(), 0);
  SSoftBsimValuesList* hurt = getSoftBsimValuesList("hero.sbs", "HURT");
  ASSERT_NE(hurt, nullptr);
  EXPECT_STREQ(hurt->name, "hurt");
  EXPECT_FLOAT_EQ(hurt->listFactor, 0.6f);
  // A null list name gives the set's first list, and neither set names nor list names depend on
  // case.
  SSoftBsimValuesList* first = getSoftBsimValuesList("HERO.SBS", nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->name, "default");
  EXPECT_EQ(first->count, 17);
  EXPECT_EQ(getSoftBsimValuesList("hero.sbs", "dead"), nullptr);
  EXPECT_EQ(countCachedSoftBsimSets(), 1);
  // A cached set is not read again; after a reset it is.
  remove((dir / "models/herohurt.sbv").c_str());
  // The file is gone by now, so the same pointer can only have come from the cache.
  EXPECT_EQ(getSoftBsimValuesList("hero.sbs", "hurt"), hurt);
  resetSoftBsimValuesCache();
  EXPECT_EQ(countCachedSoftBsimSets(), 0);
  // A death test runs its statement in a child process. The cache of this process therefore stays
  // empty, and the ten loads below fill it exactly.
  EXPECT_DEATH(getSoftBsimValuesList("hero.sbs", "hurt"), "SSoftBsimValuesList::load - Can't open herohurt.sbv");
  // Ten sets are held; an eleventh is fatal.
  write("herohurt.sbv", tools::softBodyValuesText(twoBones(11)));
  for (int i = 0; i < 10; i++) {
    write("s" + std::to_string(i) + ".sbs", tools::softBodySetText({{"hero.sbv", "x"}}));
    ASSERT_NE(getSoftBsimValuesList(("s" + std::to_string(i) + ".sbs").c_str(), "x"), nullptr);
  }
  // The reset above dropped hero.sbs, so it needs an eleventh place.
  EXPECT_DEATH(getSoftBsimValuesList("hero.sbs", nullptr), "Soft body sim values cache overflow!");
}

TEST_F(SoftBodyValues, BadFilesAreRefusedNamingTheFile) {
  write("ok.sbv", tools::softBodyValuesText(twoBones(12)));
  tools::SSoftBodyValuesList many = twoBones(12);
  many.entries.resize(23, many.entries[0]);
  write("many.sbv", tools::softBodyValuesText(many));
  std::string old = tools::softBodyValuesText(twoBones(9));
  // The version line is changed in the finished text, by replacing the first line that holds just
  // a 9. If the writer's layout lost that line, find would return npos and replace would throw.
  std::string v8 = old, v13 = old;
  v8.replace(v8.find("\n9\n"), 3, "\n8\n");
  v13.replace(v13.find("\n9\n"), 3, "\n13\n");
  write("v8.sbv", v8);
  write("v13.sbv", v13);
  std::string negative = old;
  // The first line holding just a 2 is the entry count, as the message expected for negative.sbv
  // shows.
  negative.replace(negative.find("\n2\n"), 3, "\n-1\n");
  write("negative.sbv", negative);
  std::string sixteen = "16\n";
  for (int i = 0; i < 16; i++) sixteen += "ok.sbv l" + std::to_string(i) + "\n";
  struct {
    const char* set;
    std::string text;
    const char* fatal;
  } cases[] = {
      {"lists.sbs", sixteen, "lists.sbs: 16 lists"},
      {"minus.sbs", "-2\n", "minus.sbs: -2 lists"},
      {"longname.sbs", "1\nok.sbv eightchr\n", "longname.sbs: list name eightchr longer than 7"},
      {"entries.sbs", "1\nmany.sbv a\n", "many.sbv: 23 entries"},
      {"negative.sbs", "1\nnegative.sbv a\n", "negative.sbv: -1 entries"},
      {"old.sbs", "1\nv8.sbv a\n", "Old file version"},
      {"new.sbs", "1\nv13.sbv a\n", "Invalid file version"},
      {"escape.sbs", "1\n../ok.sbv a\n", "Can't open ../ok.sbv"},
      {"absolute.sbs", "1\n/etc/passwd a\n", "Can't open /etc/passwd"},
      {"a_set_file_name_of_32_chars_.sbs", "0\n", "a_set_file_name_of_32_chars_.sbs: name longer than 31"},
  };
  // Each fatal load happens in a child process, so no row leaves anything in the cache for the
  // next. The expected text is a regular expression searched for in the error output.
  for (const auto& c : cases) {
    write(c.set, c.text);
    EXPECT_DEATH(getSoftBsimValuesList(c.set, nullptr), c.fatal) << c.set;
  }
  // An old version with no entries is read: only entries check the version.
  write("empty.sbv", "c\n5\nc\n0\nc\n");
  write("empty.sbs", "1\nempty.sbv e\n");
  ASSERT_NE(getSoftBsimValuesList("empty.sbs", "e"), nullptr);
  EXPECT_EQ(getSoftBsimValuesList("empty.sbs", "e")->count, 0);
}

}  // namespace
