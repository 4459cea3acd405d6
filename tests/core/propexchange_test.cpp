// Actor blocks: the base properties version by version, the typed exchangers, sub-blocks and the
// fatal texts.
#include "core/state/propexchange.h"

#include <gtest/gtest.h>

#include <cstring>

#include "actorfixture.h"
#include "collisionfixture.h"
#include "core/game/mission.h"
#include "core/state/modelexchange.h"
#include "core/state/rulelist.h"

using namespace actortest;
using collide::expectVector;

namespace {

// What a version-14 save of the fixture actor writes.
const char* const kLatestBlock =
    "{ CTestProp \"prop01\"\n"
    "\t0,10,0,-25    // location\n"
    "\t0.1,0.3,0.2    // orient\n"
    "\t1    // enabled\n"
    "\t\"\"    // group\n"
    "\t0    // selfIlluminated\n"
    "\t0    // attachCount\n"
    "} CTestProp \"prop01\"\n";

// Reads blocks of five layout versions into fresh actors, then saves them to show that the old
// forms turn into the same latest text.
TEST(ActorBlock, OlderVersionsReadIntoTheLatestLayout) {
  struct Case {
    int version;
    const char* block;
    int32_t status;
  } cases[] = {
      {5,
       "{ CTestProp \"prop01\"\n 0,10,0,-25 // location\n 0.1,0.3,0.2 // orient\n 90 // fov\n"
       "} CTestProp \"prop01\"\n",
       CREATE_ACTIVE},
      {6,
       "{ CTestProp \"PROP01\"\n 0,10,0,-25\n 0.1,0.3,0.2\n 90 // fov\n 0 // enabled\n 1 // createProb\n \"\" // ev\n"
       "} ctestprop \"prop01\"\n",
       CREATE_ACTIVE},  // an empty createEvent overrides enabled below version 12
      {11,
       "{ CTestProp \"prop01\"\n 0,10,0,-25\n 0.1,0.3,0.2\n 1\n \"someEvent\" // createEvent\n 0\n 0\n"
       "} CTestProp \"prop01\"\n",
       CREATE_OUT_OF_WORLD},
      {12,
       "{ CTestProp \"prop01\"\n 0,10,0,-25\n 0.1,0.3,0.2\n 1\n \"someEvent\" // createEvent\n 0\n 0\n"
       "} CTestProp \"prop01\"\n",
       CREATE_ACTIVE},
      {14, kLatestBlock, CREATE_ACTIVE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    CTestActor a;
    loadBlock(&a, c.block, c.version);
    // The version 6 block opens with PROP01 and closes with ctestprop and prop01. Tags therefore
    // match whatever their case, and the opening tag supplies the stored name.
    EXPECT_STREQ(a.name, c.version == 6 ? "PROP01" : "prop01");
    // Versions 11 and 12 load identical text. Below 12 the filled createEvent keeps the actor out
    // of the world despite enabled being 1; from 12 on, enabled decides.
    EXPECT_EQ(a.createStatus, c.status);
    // The location line is tag, x, y, z, so 0,10,0,-25 gives tag 0 and position 10,0,-25.
    EXPECT_EQ(a.locationTag, 0);
    expectVector(a.position, 10, 0, -25);
    // The file order is pitch, bank, heading: 0.1,0.3,0.2 puts 0.2 in heading and 0.3 in bank.
    EXPECT_FLOAT_EQ(a.orientation.pitch, 0.1f);
    EXPECT_FLOAT_EQ(a.orientation.heading, 0.2f);
    EXPECT_FLOAT_EQ(a.orientation.bank, 0.3f);
    // An actor left out of the world would save enabled as 0 and can't equal the latest block, so
    // the version 11 case stops here.
    if (c.status == CREATE_ACTIVE) {
      // Undoes the capitals kept from version 6, which would otherwise show up in the saved tags.
      strcpy(a.name, "prop01");
      EXPECT_EQ(saveBlock(&a), kLatestBlock);
    }
  }
}

TEST(ActorBlock, SaveWritesTheLatestLayout) {
  CTestActor a;
  strcpy(a.name, "lamp");
  a.locationTag = 3;
  // Chosen for its number formats: 1.5 and -2 are written without trailing zeros, and a million
  // becomes 1e+06.
  a.position = CVector(1.5f, -2, 1e6f);
  a.createStatus = CREATE_OUT_OF_WORLD;
  strcpy(a.group, "upstairs");
  a.selfIlluminated = 1;
  gOrvexActorType.loadVersionValue = 5;  // saving always writes the latest
  EXPECT_EQ(saveBlock(&a),
            "{ CTestProp \"lamp\"\n\t3,1.5,-2,1e+06    // location\n\t0,0,0    // orient\n\t0    // enabled\n"
            "\t\"upstairs\"    // group\n\t1    // selfIlluminated\n\t0    // attachCount\n} CTestProp \"lamp\"\n");
  // The save itself moved the class from version 5 to 14, so a following load reads the layout
  // just written.
  EXPECT_EQ(gOrvexActorType.loadVersionValue, 14);
  CTestActor nameless;
  EXPECT_DEATH(saveBlock(&nameless), "COrvexActor::save - tried to save actor of class CTestProp with no name");
}

TEST(ActorBlock, TagMismatchesAndBadValuesAreFatal) {
  std::string block = kLatestBlock;
  CTestActor a;
  // Each death test runs in a child process, so a stays untouched in this one and can be used for
  // every bad block.
  EXPECT_DEATH(loadBlock(&a, "{ CDoor \"prop01\"\n"), "Start of actor file tag mismatch for class CTestProp");
  // The name is 32 characters long, and one of that length is reported as a tag mismatch.
  EXPECT_DEATH(loadBlock(&a, "{ CTestProp \"a_name_of_thirty_two_characters_\"\n"),
               "Start of actor file tag mismatch for class CTestProp");
  // Everything from the last closing brace on is replaced, so the properties load and just the
  // trailer's name is wrong.
  std::string otherTrailer = block.substr(0, block.rfind('}')) + "} CTestProp \"prop02\"\n";
  EXPECT_DEATH(loadBlock(&a, otherTrailer), "End of actor file tag mismatch for class CTestProp name \"prop01\"");
  std::string badOrient = block;
  badOrient.replace(badOrient.find("0.1,0.3"), 7, "0.1;0.3");
  EXPECT_DEATH(loadBlock(&a, badOrient),
               "Error loading actor property.\nActor name: prop01\nActor type: CTestProp\nProperty description: "
               "orient\nProperty type: Euler PBH orientation\n");
  std::string longGroup = block;
  // Twelve characters are already too long for a group name.
  longGroup.replace(longGroup.find("\"\""), 2, "\"twelve_chars\"");
  EXPECT_DEATH(loadBlock(&a, longGroup), "Property description: group\nProperty type: String");
  // The cut leaves the four numbers complete but ends the text on their line, which is fatal too.
  std::string cut = block.substr(0, block.find("// location"));  // no line end after the value
  EXPECT_DEATH(loadBlock(&a, cut), "Property description: location\nProperty type: 4D location");
}

TEST(ActorBlock, NestedBlocksRestoreTheExchange) {
  // A property whose exchange carries a whole block of another actor.
  CTestActor outer, inner;
  strcpy(outer.name, "outer");
  strcpy(inner.name, "inner");
  inner.position = CVector(7, 8, 9);
  // The callback runs while the outer block is being exchanged and starts a whole exchange of its
  // own, for loading and for saving. The inner one must hand the stream, mode and indent back, or
  // the float after it would go astray.
  outer.extra = [&] {
    if (isExchangeLoading())
      inner.load(gExchange.in);
    else
      inner.save(gExchange.out);
    float after = 2.5f;
    exchangeFloat(&after, "after");
    EXPECT_FLOAT_EQ(after, 2.5f);
  };
  std::string text = saveBlock(&outer);
  // Lines of the inner block carry two tabs, its tags one, and the outer line that follows is back
  // to one tab.
  EXPECT_NE(text.find("\t{ CTestProp \"inner\"\n\t\t0,7,8,9    // location\n"), std::string::npos);
  EXPECT_NE(text.find("\t} CTestProp \"inner\"\n\t2.5    // after\n} CTestProp \"outer\"\n"), std::string::npos);
  // Clearing the position shows that the values checked below come from the text.
  inner.position = CVector(0, 0, 0);
  loadBlock(&outer, text);
  expectVector(inner.position, 7, 8, 9);
  // Once the outermost block is done, no mode, actor or indent is left behind.
  EXPECT_EQ(gExchange.mode, 0);
  EXPECT_EQ(gExchange.actor, nullptr);
  EXPECT_STREQ(gSaveIndent, "");
}

TEST(ActorBlock, ActorPointersAndAttachments) {
  gMission.freeMemory();
  auto* parent = new CTestActor;
  auto* child = new CTestActor;
  strcpy(parent->name, "Crane");
  strcpy(child->name, "Hook");
  gMission.addActor(parent);
  gMission.addActor(child);
  // The child is attached before saving so that the block gains an attachCount of 1 and a line
  // naming it.
  COrvexActor::attachActor(parent, child);
  SActorPointer none, marker, hook;
  // A pointer can hold a marker number in place of an actor; it is saved as bare hex, while actors
  // are saved as quoted names.
  marker.marker = 0xFF000001u;
  hook.actor = child;
  parent->extra = [&] {
    exchangeActorPointer(&none, "none");
    exchangeActorPointer(&marker, "marker");
    exchangeActorPointer(&hook, nullptr);
  };
  std::string text = saveBlock(parent);
  // Shows the three pointer forms in order: a null pointer as "(none)", a marker as ff000001, and
  // an actor by name. The hook was given no description, so its line has no comment.
  EXPECT_NE(text.find("\t1    // attachCount\n\t\"Hook\"\t\t// attach actor\n\t\"(none)\"\t\t// none\n"
                      "\tff000001\t\t// marker\n\t\"Hook\"\n"),
            std::string::npos)
      << text;
  // The attachment is undone and the pointers are set to wrong values, so the load has to restore
  // each of them, including writing null over none.
  COrvexActor::detachActor(child);
  none.actor = child;
  marker = hook = SActorPointer{};
  loadBlock(parent, text);
  EXPECT_EQ(none.actor, nullptr);
  EXPECT_EQ(marker.actor, nullptr);
  EXPECT_EQ(marker.marker, 0xFF000001u);
  EXPECT_EQ(hook.actor, child);
  EXPECT_EQ(child->attachedTo, parent);

  // The texts are an empty name, an unclosed quote, two numbers below ff000000, one with nine
  // digits, a character that isn't hex, and nothing at all.
  struct Bad {
    const char* text;
  } fatal[] = {{"\"\"\n"}, {"\"Hook\n"}, {"12345678\n"}, {"feffffff\n"}, {"1ff000000\n"}, {"?\n"}, {""}};
  for (const Bad& b : fatal) {
    CTextStream in(b.text);
    EXPECT_DEATH(gMission.readActorPointer(&in, "Crane", "target"),
                 "Error reading actor pointer.\nOwner: Crane\nDescription: target\n")
        << b.text;
  }
  // A well-formed name that matches no actor isn't fatal: it gives null. The reader also skips the
  // trailing comment, so the next character comes from the following line.
  CTextStream missing("\"Nobody\"  // target\nnext");
  EXPECT_EQ(gMission.readActorPointer(&missing, "Crane", "target").actor, nullptr);
  EXPECT_EQ(missing.getChar(), 'n');
  gMission.freeMemory();
}

// A rule list and part status of a deformable model, through fake instances.
struct SFakeParts {
  // The fake offers the members that the model and part exchangers call. Parts beyond the three
  // listed start hidden, which the check of part 50 relies on.
  char modelName[64] = "crate.smb";
  int partCount = 3;
  bool parts[100] = {true, false, true};
  void setModelName(const char* name) { snprintf(modelName, sizeof modelName, "%s", name); }
  int getPartStatusCount() const { return partCount; }
  // The index isn't checked here, so callers must stay within the 100 entries.
  bool getPartStatus(int i) const { return parts[i]; }
  void showAllParts() {
    for (bool& p : parts) p = true;
  }
  void setPartStatus(int i, bool shown) { parts[i] = shown; }
};

TEST(ActorBlock, RuleListsAndPartStatus) {
  CTestActor a;
  strcpy(a.name, "door");
  CRuleList rules;
  rules.ruleCount = 2;
  strcpy(rules.conditions[0], "doorKey");
  strcpy(rules.actions[0], "setDoorState(door, open)");
  strcpy(rules.actions[1], "beep");
  SFakeParts parts;
  a.extra = [&] {
    exchangeRuleList(&rules, "rules");
    exchangeModelName(&parts, "model");
    exchangePartStatus(&parts, "parts");
  };
  // The second rule has no condition and is still written, as an empty string before its action.
  std::string text = saveBlock(&a);
  EXPECT_NE(text.find("\t{ // rules\n\t\t2 // ruleCount\n\t\t\"doorKey\" => \"setDoorState(door, open)\"\n"
                      "\t\t\"\" => \"beep\"\n\t}\n\t\"crate.smb\"    // model\n\t{ // parts\n\t\t3\n\t\t1 0 1 \n\t}\n"),
            std::string::npos)
      << text;
  CRuleList readRules;
  a.extra = [&] {
    exchangeRuleList(&readRules, "rules");
    exchangeModelName(&parts, "model");
    exchangePartStatus(&parts, "parts");
  };
  parts = SFakeParts{};
  // Part 1 starts as the opposite of the saved 0, so the load must change it.
  parts.parts[1] = true;
  loadBlock(&a, text);
  EXPECT_EQ(readRules.ruleCount, 2);
  EXPECT_STREQ(readRules.actions[0], "setDoorState(door, open)");
  EXPECT_STREQ(readRules.conditions[1], "");
  EXPECT_FALSE(parts.parts[1]);
  // The file lists three values and this part began hidden, so it is shown because loading first
  // shows all parts and then applies the list.
  EXPECT_TRUE(parts.parts[50]);

  // More than 100 part values: the rest are read and dropped.
  std::string many = "{ // parts\n 102\n";
  for (int i = 0; i < 102; i++) many += "0 ";
  many += "\n}\n";
  std::string head = text.substr(0, text.find("\t{ // parts"));
  loadBlock(&a, head + many + "} CTestProp \"door\"\n");
  // Index 99 takes the last value that fits in the array; two more zeros follow it, and reading
  // must pass over them to reach the closing brace.
  EXPECT_FALSE(parts.parts[99]);

  std::string sixRules = text;
  // One character is replaced, turning the count 2 into 6, which is refused as a rule count before
  // any further rules matter.
  sixRules.replace(sixRules.find("2 // ruleCount"), 1, "6");
  EXPECT_DEATH(loadBlock(&a, sixRules), "Property description: rules\nProperty type: rule count");
  std::string longRule = text;
  longRule.replace(longRule.find("beep"), 4, std::string(100, 'x'));
  EXPECT_DEATH(loadBlock(&a, longRule), "Property description: rules\nProperty type: rule\n");
  // The text ends where the rule list should start, so the opening brace is what the error names.
  std::string noBrace = text.substr(0, text.find("\t{ // rules"));
  EXPECT_DEATH(loadBlock(&a, noBrace), "Property type: Rule list opening brace");
}

}  // namespace
