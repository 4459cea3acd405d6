// The mission file: reading what the mission writer lays out around the actors' own blocks, names,
// the hero line and the reader's fatal texts; the name index and the active switch.

#include <gtest/gtest.h>

#include <cstring>

#include "actorfixture.h"
#include "breakablefixture.h"
#include "core/actors/door.h"
#include "core/characters/heroplaceholder.h"
#include "core/characters/mainchar.h"
#include "core/game/mission.h"
#include "core/state/heroes.h"
#include "core/world/orvexset.h"
#include "tools/lib/files.h"
#include "tools/lib/missionwriter.h"
#include "workfolder.h"

using namespace actortest;

namespace {

// Builds mission files from the saved blocks of actors made on the spot, loads them through the
// global gMission and checks what the load leaves there, in gHeroes and in gOrvexSet. demoMission
// supplies the common starting point; tests change parts of it before loadMission reads it from
// memory, and two tests go through files in the world folder. The globals outlive a test, so each
// test frees the mission at its end. Fatal texts are checked in death tests, whose child process
// leaves this one's state alone.
tools::SMissionActor blockOf(COrvexActor* actor) { return {actor->getActorTypeName(), actor->name, saveBlock(actor)}; }

// Two props, one attached to the other and one out of the world, and a hero.
tools::SMissionFile demoMission() {
  tools::SMissionFile m;
  m.rootName = "3_docks";
  m.setName = "sets\\docks.pst";
  // Later tests rely on these places: CTestProp at index 1, CNotInThisProgram at 2. A class the
  // program lacks may stand in this table as long as no actor is of it.
  m.classes = {{"COrvexActor", 14}, {"CTestProp", 2}, {"CNotInThisProgram", 9}, {"CCharacter", 19}, {"CMainCharacter", 2}};
  CTestActor crane, hook;
  CMainCharacter hero;
  strcpy(crane.name, "Crane");
  strcpy(hook.name, "Hook");
  strcpy(hero.name, "Hero");
  hook.position = CVector(0, -5, 0);
  hook.createStatus = CREATE_OUT_OF_WORLD;
  COrvexActor::attachActor(&crane, &hook);
  // The blocks are taken last because they hold what outlives the local actors: names, position,
  // status and the attachment must be set by now.
  m.actors = {blockOf(&crane), blockOf(&hook), blockOf(&hero)};
  m.hero = "hero";
  return m;
}

void loadMission(const tools::SMissionFile& m) {
  CTextStream in(tools::buildMissionText(m));
  gMission.loadFromStream(&in, true);
}

// Every actor set up and linked into the set as a level's reset leaves them, without the set
// file or packages a real mission loads.
void setUpWithoutSet() {
  gOrvexSet.resetFrameLists();
  for (COrvexActor* a = gMission.actorList; a; a = a->missionNext) a->setupOrDie();
  // A second pass, once every actor is set up: one that is not active is taken out of the set, and
  // an active one whose bspNode is already 0 or more is left where it is.
  for (COrvexActor* a = gMission.actorList; a; a = a->missionNext) {
    if (a->createStatus != CREATE_ACTIVE)
      a->unlinkFromSet();
    else if (a->bspNode < 0)
      a->relinkInSet();
  }
  gMission.activeListDirty = true;
  gMission.buildActiveSetActorList();
}

TEST(MissionFile, ReadsWhatTheWriterLaysOut) {
  loadMission(demoMission());
  EXPECT_STREQ(gMission.rootName, "3_docks");
  EXPECT_STREQ(gMission.description, "3_docks");
  EXPECT_STREQ(gMission.setName, "sets\\docks.pst");
  EXPECT_EQ(gMission.missionVersion, 10);
  EXPECT_EQ(gMission.countActors(), 3);
  EXPECT_EQ(gTestPropLoadVersion, 2);
  COrvexActor* crane = gMission.findActor("CRANE");
  COrvexActor* hook = gMission.findActor("hook");
  ASSERT_TRUE(crane && hook);
  EXPECT_EQ(gMission.actorList, crane);  // file order
  EXPECT_EQ(hook->attachedTo, crane);
  EXPECT_EQ(hook->createStatus, CREATE_OUT_OF_WORLD);
  EXPECT_FLOAT_EQ(hook->position.y, -5);
  EXPECT_EQ(gHeroes.heroes[0], gMission.findActor("Hero"));
  EXPECT_EQ(gHeroes.count, 1);
  EXPECT_EQ(gMission.findActor("nobody"), nullptr);

  ASSERT_TRUE(breakabletest::cacheEffects({"onfire.fx"}));  // the hero's set-up loads it
  setUpWithoutSet();
  EXPECT_EQ(crane->setupState, 2);
  EXPECT_EQ(gOrvexSet.setActorCount, 2);  // the hook is out of the world
  EXPECT_EQ(gOrvexSet.characterCount, 1);  // the hero
  // Activating marks the list dirty, and after the rebuild the hook joins the crane and the hero:
  // 2 becomes 3.
  gMission.setActorActive(hook, true);
  EXPECT_TRUE(gMission.activeListDirty);
  gMission.buildActiveSetActorList();
  EXPECT_EQ(gOrvexSet.setActorCount, 3);
  gMission.setActorActive(hook, true);  // already in: nothing changes
  EXPECT_FALSE(gMission.activeListDirty);
  gMission.setActorActive(hook, false);
  EXPECT_EQ(static_cast<CTestActor*>(hook)->sleeps, std::vector<int>{0});
  gMission.freeMemory();
  EXPECT_EQ(gMission.actorList, nullptr);
  EXPECT_EQ(gOrvexSet.setActorCount, 0);
  EXPECT_EQ(gOrvexSet.characterCount, 0);  // deleted actors leave the set's lists
}

// An actor taken off the list is no longer found by its name, also when the index was built before;
// it is not deleted, and added again it is found again, at the list's end.
TEST(MissionFile, RemovingAnActorLeavesTheListAndTheNameIndex) {
  loadMission(demoMission());
  COrvexActor* hook = gMission.findActor("Hook");  // the index is built here
  ASSERT_NE(hook, nullptr);
  // From here until addActor takes it back, the hook belongs to the test: freeMemory would not
  // delete it.
  gMission.removeActor(hook);
  EXPECT_EQ(gMission.findActor("Hook"), nullptr);
  EXPECT_EQ(gMission.countActors(), 2);
  EXPECT_NE(gMission.findActor("Crane"), nullptr);
  EXPECT_NE(gMission.findActor("Hero"), nullptr);
  EXPECT_EQ(hook->createStatus, CREATE_OUT_OF_WORLD);  // still the actor it was
  gMission.removeActor(nullptr);
  EXPECT_EQ(gMission.countActors(), 2);

  gMission.addActor(hook);
  EXPECT_EQ(gMission.findActor("hook"), hook);
  COrvexActor* last = gMission.actorList;
  while (last->missionNext) last = last->missionNext;
  EXPECT_EQ(last, hook);
  gMission.freeMemory();
  EXPECT_EQ(gMission.actorList, nullptr);
}

TEST(MissionFile, LoadsFromTheWorldFolder) {
  testutil::WorkFolder work;
  std::string text = tools::buildMissionText(demoMission());
  ASSERT_TRUE(tools::makeFolders(work / "world"));
  // Written as 3_Docks.mis and loaded as 3_docks.mis: on a file system that tells cases apart, the
  // load has to find it by ignoring case.
  ASSERT_TRUE(tools::writeFile(work / "world/3_Docks.mis", text.data(), text.size()));
  testing::internal::CaptureStdout();
  gMission.load("3_docks.mis", true);
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("MISSION: load '3_docks.mis' {\n"), std::string::npos) << log;
  EXPECT_NE(log.find("MISSION: } Loaded '3_docks.mis'\n"), std::string::npos) << log;
  EXPECT_EQ(gMission.countActors(), 3);
  gMission.freeMemory();
  EXPECT_DEATH(gMission.load("elsewhere.mis", true), "COrvexMission::load - Unable to open file elsewhere.mis");
}

TEST(MissionFile, UnnamedActorsAndNoHero) {
  tools::SMissionFile m = demoMission();
  // With an empty name on its line, an actor is named after its class and a number, in file order.
  // The blocks repeat the names, so they are changed to match.
  m.actors[0].name = "";
  m.actors[1].name = "";
  m.actors[0].block.replace(m.actors[0].block.find("Crane"), 5, "TestProp0");  // the names given on load
  // First and last mention are changed; the 6 counts the quotes. If the name were not there,
  // replace would get npos and throw.
  m.actors[1].block.replace(m.actors[1].block.find("\"Hook\""), 6, "\"TestProp1\"");
  m.actors[1].block.replace(m.actors[1].block.rfind("\"Hook\""), 6, "\"TestProp1\"");
  // The crane's block names the hook attached to it, so this mention must follow the new name for
  // attachedTo to be right below.
  m.actors[0].block.replace(m.actors[0].block.find("\"Hook\""), 6, "\"TestProp1\"");
  m.actors[0].block.replace(m.actors[0].block.rfind("Crane"), 5, "TestProp0");
  m.hero = "";
  testing::internal::CaptureStdout();
  loadMission(m);
  std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("WARNING: Mission has no hero"), std::string::npos) << log;
  EXPECT_EQ(gHeroes.count, 0);
  ASSERT_NE(gMission.findActor("TestProp1"), nullptr);
  EXPECT_EQ(gMission.findActor("TestProp1")->attachedTo, gMission.findActor("testprop0"));

  char name[32];
  gMission.makeUniqueName(name, "TestProp");
  EXPECT_STREQ(name, "TestProp2");
  // 26 letters and 5 digits fill the 32 bytes with the terminator. A number added at the end would
  // not fit, so the last character, 4, gives way to 0.
  gMission.makeUniqueName(name, "abcdefghijklmnopqrstuvwxyz01234");  // 31 characters: cut to fit
  EXPECT_STREQ(name, "abcdefghijklmnopqrstuvwxyz01230");
  gMission.freeMemory();
}

TEST(MissionFile, OldVersionsAndFatalTexts) {
  tools::SMissionFile m = demoMission();
  m.version = 8;  // a set count line, no hero line
  loadMission(m);
  // demoMission names a hero, yet version 8 has no line to carry it.
  EXPECT_EQ(gHeroes.count, 0);
  EXPECT_EQ(gMission.countActors(), 3);
  gMission.freeMemory();

  // Each case spoils one thing in a fresh demo mission, several of them just past a limit: version
  // 11 against 10, class version 3 against 2, a name of 32 characters against the 31 that fit with
  // the terminator.
  struct Case {
    const char* what;
    std::function<void(tools::SMissionFile&)> change;
    // Searched for in the error output as a regular expression, hence the escaped parentheses; a
    // plain dot matches any character.
    const char* message;
  } cases[] = {
      {"new", [](tools::SMissionFile& f) { f.version = 11; },
       "Invalid mission version number: 11, current version is 10.  \\(You probably have an old .exe\\)"},
      {"old", [](tools::SMissionFile& f) { f.version = 6; },
       "This mission uses mission version 6, which we don't support anymore!"},
      {"format", [](tools::SMissionFile& f) { f.actorFormat = 3; },
       "This mission uses actor format version 3, which we don't support anymore!"},
      {"class version", [](tools::SMissionFile& f) { f.classes[1].version = 3; },
       "Actor type CTestProp is saved in mission in format version 3, but the latest version this .EXE supports is 2!"},
      {"unknown class", [](tools::SMissionFile& f) { f.actors[0].className = "CWindmill"; },
       "Can't create actor of unknown class type: CWindmill"},
      {"long name", [](tools::SMissionFile& f) { f.actors[0].name = std::string(32, 'n'); },
       "actor name too long on line 1"},
      {"missing block", [](tools::SMissionFile& f) { f.actors[2].block.clear(); },
       "Start of actor file tag mismatch for class CMainCharacter"},
  };
  for (const Case& c : cases) {
    tools::SMissionFile f = demoMission();
    c.change(f);
    EXPECT_DEATH(loadMission(f), c.message) << c.what;
  }
}


TEST(MissionFile, OldHeroPlaceholdersAndUnnamedDoors) {
  // Version 9: the first of two placeholders becomes the hero, the second stays.
  tools::SMissionFile m = demoMission();
  m.version = 9;
  // The demo table lacks this class. Its version is asked of the program, so the test holds when
  // the class's format moves on.
  m.classes.push_back({"CHeroPlaceholder", findActorType("CHeroPlaceholder")->latestVersion});
  CTestActor prop;
  strcpy(prop.name, "Crane");
  CHeroPlaceholder first, second;
  strcpy(first.name, "Start");
  strcpy(second.name, "Spare");
  first.position = CVector(3, 4, 5);
  first.orientation = CEulerAngles{0, 1.5f, 0};
  second.position = CVector(9, 9, 9);
  m.actors = {blockOf(&prop), blockOf(&first), blockOf(&second)};
  loadMission(m);
  ASSERT_EQ(gHeroes.count, 1);
  COrvexActor* hero = gHeroes.heroes[0];
  // The name is made from the class, not taken from the placeholder; position and heading do come
  // from it.
  EXPECT_STREQ(hero->name, "MainCharacter0");
  EXPECT_EQ(gMission.findActor("Start"), nullptr);
  EXPECT_NE(gMission.findActor("Spare"), nullptr);
  EXPECT_FLOAT_EQ(hero->position.y, 4);
  EXPECT_FLOAT_EQ(hero->orientation.heading, 1.5f);
  // The crane, the hero and Spare: the placeholder that was used is gone, or there would be 4.
  EXPECT_EQ(gMission.countActors(), 3);
  gMission.freeMemory();

  // Two doors without names are named after their class.
  tools::SMissionFile doors = demoMission();
  CDoor a, b;
  // The blocks are saved under the names the load will make up; only the actor lines lose theirs
  // below, so the two agree.
  strcpy(a.name, "Door0");
  strcpy(b.name, "Door1");
  doors.classes.push_back({"CDoor", findActorType("CDoor")->latestVersion});
  doors.actors = {blockOf(&a), blockOf(&b)};
  doors.actors[0].name = doors.actors[1].name = "";
  doors.hero = "";
  loadMission(doors);
  EXPECT_EQ(gMission.actorList, gMission.findActor("door0"));
  EXPECT_EQ(gMission.actorList->missionNext, gMission.findActor("Door1"));
  gMission.freeMemory();
}

TEST(MissionFile, ActorPointerTextRoundTrips) {
  loadMission(demoMission());
  struct Case {
    SActorPointer pointer;
    const char* text;
  };
  // A pointer is written in one of three ways: a quoted name, a bare marker of eight hex digits,
  // or a quoted (none) when neither is set.
  SActorPointer none, marker, hero;
  marker.marker = 0xFF00002Au;
  hero.actor = gMission.findActor("Hero");
  for (const Case& c : {Case{none, "\"(none)\"\t\t// link\n"}, Case{marker, "ff00002a\t\t// link\n"},
                        Case{hero, "\"Hero\"\t\t// link\n"}}) {
    COutStreamMemory out;
    gMission.writeActorPointer(c.pointer, &out, "link");
    std::string text(reinterpret_cast<const char*>(out.data()), out.highWaterMark());
    EXPECT_EQ(text, c.text);
    CTextStream in(text);
    SActorPointer back = gMission.readActorPointer(&in, "test", "link");
    EXPECT_EQ(back.actor, c.pointer.actor) << c.text;
    EXPECT_EQ(back.marker, c.pointer.marker) << c.text;
  }
  gMission.freeMemory();
}

TEST(MissionFile, SaveLoadSaveIsByteIdentical) {
  testutil::WorkFolder work;
  ASSERT_TRUE(tools::makeFolders(work / "world"));
  // An older file stands in the way, so the save must replace its 3 bytes and leave no backup
  // behind.
  ASSERT_TRUE(tools::writeFile(work / "world/copy.mis", "old", 3));
  loadMission(demoMission());
  // Stands for a mission read from an old file: save must write the current version and set this
  // field to 10.
  gMission.missionVersion = 8;
  gMission.save("copy.mis");
  EXPECT_EQ(gMission.missionVersion, 10);
  std::vector<uint8_t> first, second;
  ASSERT_TRUE(tools::readFile(work / "world/copy.mis", first));
  EXPECT_FALSE(tools::readFile(work / "world/copy.mis.$bak$", second));  // the backup went with the clean close
  // Loads over the mission still in memory, with no freeMemory between; a count of 3 and not 6
  // shows that the old actors were dropped.
  gMission.load("copy.mis", true);
  EXPECT_EQ(gMission.countActors(), 3);
  EXPECT_EQ(gHeroes.heroes[0], gMission.findActor("Hero"));
  EXPECT_EQ(gMission.findActor("Hook")->attachedTo, gMission.findActor("Crane"));
  gMission.save("copy.mis");
  ASSERT_TRUE(tools::readFile(work / "world/copy.mis", second));
  EXPECT_EQ(first, second);
  std::string text(first.begin(), first.end());
  EXPECT_EQ(text.find("// mission version, actor version\r\n10,4\r\n// Root name of mission\r\n3_docks\r\n"), 0u);
  EXPECT_NE(text.find("// hero name\r\n\"Hero\"\t\t// gLocalHero\r\n"), std::string::npos);
  gMission.freeMemory();
}

TEST(MissionFile, BoundedTextFields) {
  struct Case {
    const char* what;
    std::function<void(tools::SMissionFile&)> change;
    const char* message;
  } cases[] = {
      {"long root", [](tools::SMissionFile& f) { f.rootName = std::string(256, 'r'); },
       "root name longer than 255 characters"},
      {"root with a path", [](tools::SMissionFile& f) { f.rootName = "..\\..\\secret"; },
       "COrvexMission::load - bad root name '..\\\\..\\\\secret'"},
      {"root with a dot", [](tools::SMissionFile& f) { f.rootName = "3.docks"; },
       "COrvexMission::load - bad root name '3.docks'"},
      {"long set", [](tools::SMissionFile& f) { f.setName = std::string(256, 's'); },
       "set name longer than 255 characters"},
      {"long class", [](tools::SMissionFile& f) { f.classes[2].name = std::string(40, 'C'); },
       "class name too long on class line 3"},
  };
  for (const Case& c : cases) {
    tools::SMissionFile f = demoMission();
    c.change(f);
    EXPECT_DEATH(loadMission(f), c.message) << c.what;
  }
  // The longest values that fit are taken whole.
  tools::SMissionFile f = demoMission();
  f.rootName = std::string(255, 'r');
  f.setName = std::string(255, 's');
  f.actors[0].name = std::string(31, 'n');
  // The block repeats the name, so its first and last mention must follow the actor line.
  f.actors[0].block.replace(f.actors[0].block.find("Crane"), 5, f.actors[0].name);
  f.actors[0].block.replace(f.actors[0].block.rfind("Crane"), 5, f.actors[0].name);
  loadMission(f);
  EXPECT_EQ(strlen(gMission.rootName), 255u);
  EXPECT_EQ(strlen(gMission.setName), 255u);
  EXPECT_NE(gMission.findActor(f.actors[0].name.c_str()), nullptr);
  gMission.freeMemory();
}

}  // namespace
