// The action commands on cameras, the world, sound, the HUD and the recorder, as tables of
// texts and what each leads to: the error it reports, or the effect it hands on, in normal mode
// and while only checking. The effects go to a recorder in place of the game.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "actorfixture.h"
#include "core/actors/campath.h"
#include "core/game/eventworld.h"
#include "core/game/mission.h"
#include "core/characters/character.h"
#include "core/state/eventlist.h"
#include "core/state/heroes.h"
#include "core/game/vcr.h"
#include "core/world/portalset.h"
#include "engine/sound/sndmain.h"
#include "tools/lib/files.h"
#include "tools/lib/vcrwriter.h"
#include "workfolder.h"

namespace eventworldtest {

// Only recordEffect adds to this list and run empties it before every command, so after one run it
// holds just what that command handed on, in order.
std::vector<std::string> gRecorded;

// The effect in short: its name, the view for cameras, the actor, the text or handle, the count,
// then the values it carries.
int64_t recordEffect(const SWorldEffect& e) {
  // How one kind of effect is printed: its short name and how many entries of e.values belong to
  // it. With 0 the values are left out of the text altogether.
  struct SKind {
    const char* name;
    int values;
  };
  // Indexed directly by e.kind, so the rows must stand in the order of the effect enumerators. A
  // new effect needs its row at the same position, or every later one is printed under a wrong
  // name.
  static const SKind kKinds[] = {
      {"orbit", 9},     {"lockOn", 7},    {"follow", 4},       {"normal", 2},    {"path", 3},
      {"shake", 2},     {"inset", 4},     {"insetOff", 0},     {"volFog", 0},    {"geometry", 1},
      {"fog", 6},       {"ambient", 2},   {"sun", 4},          {"water", 2},     {"weather", 0},
      {"weatherCache", 0}, {"lightning", 0}, {"explosion", 6}, {"resetGore", 0}, {"playSfx", 0},
      {"killSfx", 1},   {"fadeSfx", 2},   {"fadeAmbient", 2},  {"music", 0},     {"addObjective", 0},
      {"removeObjective", 0}, {"bitmap", 1}, {"vcrPlay", 0},   {"vcrStop", 0}};
  // Questions return from inside the switch, before anything is stored, so they never show up in
  // the expected texts. Only effects reach the lookup below.
  switch (e.kind) {  // the questions the checks ask, answered by a small world
    // The answer is one more than the room's index, with 0 left for "no such room": "hall" answers
    // 4 and the geometry effect is then expected to carry 3.
    case kQueryRoom: return !strcmp(e.text, "hall") ? 4 : 0;
    // Wants the index 3 that follows from the answer for "hall", and a pattern starting with
    // "door". So "win*" finds no parts, which only a check reports.
    case kQueryRoomParts: return e.count == 3 && !strncmp(e.text, "door", 4) ? 2 : 0;
    case kQueryTextTag: return !strcmp(e.text, "OBJ_1");
    // Three cases matter here: a size above zero, an empty file and a missing one (-1). The
    // vcrPlay rows expect the last two to give the same error.
    case kQueryVcrFileSize: return !strcmp(e.text, "walk.vcr") ? 56 : !strcmp(e.text, "empty.vcr") ? 0 : -1;
    default: break;
  }
  const SKind& kind = kKinds[e.kind];
  std::string s = kind.name;
  char piece[64];
  // Relies on the camera effects being the first enumerators, up to and including kEffectShake.
  // The view is printed even when it is 0, as in "shake:0 1,2".
  if (e.kind <= kEffectShake) s += ":" + std::to_string(e.view);
  if (e.actor) s += std::string(":") + e.actor->name;
  if (e.text) s += std::string(":") + e.text;
  // The handle is printed even when it is 0, because the tables need to see that a name never
  // remembered passes 0.
  if (e.kind == kEffectKillSfx || e.kind == kEffectFadeSfx) s += ":h" + std::to_string(e.handle);
  // A zero count is normally dropped, as for an explosion of type bullet. For fog and weather zero
  // is itself the message, "none", so these kinds print it as ":c0".
  if (e.count || e.kind == kEffectVolumetricFog || e.kind == kEffectWeather || e.kind == kEffectWeatherCache)
    s += ":c" + std::to_string(e.count);
  for (int i = 0; i < kind.values; i++) {
    // The first value follows a space and the others a comma. %g drops trailing zeros and shortens
    // large numbers, so 0.5 stays "0.5" and a hundred million reads "1e+08" in the tables.
    snprintf(piece, sizeof piece, "%s%g", i ? "," : " ", double(e.values[i]));
    s += piece;
  }
  gRecorded.push_back(s);
  // One fixed nonzero answer for every effect; no expected text depends on the number.
  return 77;
}

// Adds nothing of its own. It serves as the actor that commands asking for a CCharacter accept,
// where the crate is refused with a type error.
class CFakeHero : public CCharacter {};

// One row of a table, run by check in both modes. Fields left out stay null, so a row with only a
// text states that the command is accepted and does nothing in either mode.
struct SCase {
  std::string text;
  // Some rows point into a temporary string through c_str(). That holds because the table is
  // written inside the call of check, and temporaries live until that whole statement ends; a
  // table kept in a variable would be left with dangling pointers.
  const char* error = nullptr;        // null: accepted
  const char* effect = nullptr;       // in normal mode; null: none
  // Null falls back to error, so a command refused in normal mode is expected to be refused with
  // the same text in a check. An empty string would state that only the check accepts it.
  const char* checkError = nullptr;   // while only checking, when it differs ("*": any error)
  const char* checkEffect = nullptr;  // while only checking
};

// Commands work on globals (gEventList, gMission, gHeroes, gWorldEffect, gEventParse), so each
// test sets them up anew and puts them back afterwards. The three actors are handed to gMission;
// the fixture keeps plain pointers and deletes nothing itself.
class EventWorld : public ::testing::Test {
 protected:
  // Events and mission are emptied before the actors are added, so that names such as "hero01" can
  // only find the actors of this test.
  void SetUp() override {
    gEventList = CEventList();
    gMission.freeMemory();
    hero = new CFakeHero;
    snprintf(hero->name, sizeof hero->name, "%s", "hero01");
    gMission.addActor(hero);
    crate = new actortest::CTestActor;
    snprintf(crate->name, sizeof crate->name, "%s", "crate01");
    // The explosion rows that name crate01 expect this position, 4,5,6, as their centre.
    crate->position = CVector(4, 5, 6);
    gMission.addActor(crate);
    path = new CCameraPathActor;
    snprintf(path->name, sizeof path->name, "%s", "path01");
    gMission.addActor(path);
    // Has to be saved before the next two lines change the table. With this hero as its only
    // entry, "$" in a command leads to hero01.
    savedHeroes = gHeroes;
    gHeroes.count = 1;
    gHeroes.heroes[0] = hero;
    gWorldEffect = recordEffect;
    gRecorded.clear();
  }
  // The hero table is restored before the mission is emptied, so by then it no longer points at
  // this test's hero.
  void TearDown() override {
    gWorldEffect = applyWorldEffect;
    gHeroes = savedHeroes;
    gEventList = CEventList();
    gMission.freeMemory();
    gEventParse.parseOnly = 0;
  }

  // One command in one mode: its error ("" when accepted) and what it did.
  static std::pair<std::string, std::string> run(const std::string& text, int parseOnly) {
    // Without this the effects of the previous command would be counted as this one's, and the
    // check pass would show what the normal pass did.
    gRecorded.clear();
    gEventParse.parseOnly = parseOnly;
    const int ok = gEventList.executeCommand(text.c_str());
    // Reset at once, so that a later command given straight to gEventList does not run as a mere
    // check.
    gEventParse.parseOnly = 0;
    std::string effects;
    // Several effects are joined with "; ", so a command that hands on more than expected fails
    // the comparison instead of going unnoticed.
    for (const std::string& r : gRecorded) effects += (effects.empty() ? "" : "; ") + r;
    // The error text is read only after a refusal; an accepted command reports "" whatever the
    // parser's buffer still holds.
    return {ok ? "" : gEventParse.errorText, effects};
  }

  // Runs every row twice, first in normal mode and then as a check, without resetting the event
  // list in between. The comparisons do not stop the test, so one wrong row does not hide the
  // others, and the trace names the command.
  void check(const std::vector<SCase>& cases) {
    for (const SCase& c : cases) {
      SCOPED_TRACE(c.text);
      auto normal = run(c.text, 0);
      EXPECT_EQ(normal.first, c.error ? c.error : "");
      EXPECT_EQ(normal.second, c.effect ? c.effect : "");
      auto checked = run(c.text, 1);
      const char* wanted = c.checkError ? c.checkError : c.error;
      // "*" asks only that there be some error, for texts whose exact wording the table leaves
      // open. Any other value must match in full.
      if (wanted && !strcmp(wanted, "*"))
        EXPECT_NE(checked.first, "");
      else
        EXPECT_EQ(checked.first, wanted ? wanted : "");
      // There is no fallback to effect here: unless a row says otherwise, a check must hand on
      // nothing. The weather rows are the exception, with their preloading.
      EXPECT_EQ(checked.second, c.checkEffect ? c.checkEffect : "");
    }
  }

  CFakeHero* hero = nullptr;
  actortest::CTestActor* crate = nullptr;
  CCameraPathActor* path = nullptr;
  SHeroTable savedHeroes;
};

// One character more than the 31 the error message allows, so it is the shortest name that must be
// refused.
const std::string kLongActorName(32, 'n');

// The rows go from the shortest accepted form to the full one, which shows the defaults: an orbit
// with three values is filled up with 0,-1,0,0,-1,1. A wrong optional value must be reported by
// its own name rather than replaced by the default.
TEST_F(EventWorld, Cameras) {
  // Without a view name the effect carries view 0, while inset0 gives 2. An unknown actor is an
  // error, but @unset is accepted and does nothing in both modes. For a camera path the first
  // number may be negative and the second may not.
  check({
      {"setCameraModeOrbit(hero01, 1, 2, 3)", nullptr, "orbit:0:hero01 1,2,3,0,-1,0,0,-1,1"},
      {"setCameraModeOrbit(crate01, 1, 2, 3, 4, 5, 6, 7, 8, 9)", nullptr, "orbit:0:crate01 1,2,3,4,5,6,7,8,9"},
      {"setCameraModeOrbit(hero01, 1, 2)", "Error parsing setCameraModeOrbit parms"},
      {"setCameraModeOrbit(hero01, 1, 2, 3, x)", "Error parsing setCameraModeOrbit offsetHeight"},
      {"setCameraModeOrbit(hero01, 1, 2, 3, 4, 5, 6, 7, 8, x)", "Error parsing setCameraModeOrbit timeFactor"},
      {"setCameraModeOrbit(ghost, 1, 2, 3)", "Actor \"ghost\" does not exist."},
      {"setCameraModeOrbit(@unset, 1, 2, 3)", nullptr},
      {"setCameraModeOrbit(" + kLongActorName + ", 1, 2, 3)", ("name \"" + kLongActorName + "\" is too long, (max 31 chars)").c_str()},
      {"setCameraModeLockOn(crate01, 1, 2)", nullptr, "lockOn:0:crate01 1,2,0,0,1e+08,0,1"},
      {"setCameraModeLockOn(crate01, 1, 2, 3, 4, 5, 6, q)", "Error parsing setCameraModeLockOn timeFactor"},
      {"setCameraModeLockOn(crate01, 1, 2, 3, y)", "Error parsing setCameraModeLockOn angle offset"},
      // "$" alone puts the view back to normal; with a pair of values it follows the hero.
      {"setCameraModeFollow($)", nullptr, "normal:0 20,0.5"},
      {"setCameraModeFollow($, 5, 6)", nullptr, "follow:0:hero01 5,6,0,8"},
      {"setCameraModeFollow(crate01, 5, 6, 7, 9, inset0)", nullptr, "follow:2:crate01 5,6,7,9"},
      {"setCameraModeFollow(crate01, 5)", "Error parsing setCameraModeFollow values"},
      {"setCameraModeFollow(crate01, 5, 6, x)", "Error parsing setCameraModeFollow angle offset"},
      {"setCameraModeFollow(crate01, 5, 6, 7, x)", "Error parsing setCameraModeFollow distance offset"},
      {"setCameraModeFollow(crate01, 5, 6, 7, 9, player9)", "No such view 'player9'"},
      {"setCameraModeNormal()", nullptr, "normal:0 0,0"},
      {"setCameraModeNormal(3, 4, inset0)", nullptr, "normal:2 3,4"},
      {"setCameraModeNormal(3)", "Error parsing setCameraModeNormal() command"},
      {"setCameraModeNormal(3, 4, other)", "No such view 'other'"},
      {"setCameraPathActor(path01, -1, 2)", nullptr, "path:0:path01 -1,2,1"},
      {"setCameraPathActor(path01, 1, 2, inset0)", nullptr, "path:2:path01 1,2,1"},
      {"setCameraPathActor(path01, 1, -2)", "Error parsing setCameraPathActor parms"},
      {"setCameraPathActor(crate01, 1, 2)",
       "Actor \"crate01\" is of type CTestProp, this command requires an actor of type CCameraPathActor."},
      {"shakeCamera( 1, 2 )", nullptr, "shake:0 1,2"},
      {"shakeCamera(1)", "Error parsing shakeCamera command parms"},
      {"insetWindowCreate(10, 20, 300, 200)", nullptr, "inset 10,20,300,200"},
      {"insetWindowRemove( )", nullptr, "insetOff"},
      {"insetWindowRemove(x)", "Error parsing insetWindowRemove() command"},
  });
}

// Several values change on their way. An ambient light of 100 becomes 1, and the sun's direction
// is brought to length 1: (3, 0, 4) has length 5 and gives 0.6,0,0.8. A direction of zero length
// stays zero instead of being divided by it.
TEST_F(EventWorld, World) {
  // Some mistakes stop only a check: "win*" matches no part of the hall, yet normal mode still
  // hands the effect on. Times left out of the fog and water commands arrive as 0. For explosions
  // the type generic sets the count to 1, and bullet leaves it 0.
  check({
      {"enableVolumetricFog(true)", nullptr, "volFog:c1"},
      {"enableVolumetricFog( none )", nullptr, "volFog:c0"},
      {"enableVolumetricFog(a &)", nullptr, "volFog:c0", "*"},
      {"enableSetGeometry(hall, door*, true)", nullptr, "geometry:door*:c3 1"},
      {"enableSetGeometry(hall, door*, none)", nullptr, "geometry:door*:c3 0"},
      {"enableSetGeometry(hall, win*, true)", nullptr, "geometry:win*:c3 1", "No parts in room 'hall' found matching 'win*'"},
      {"enableSetGeometry(attic, door*, true)", "No such room 'attic'"},
      {"enableSetGeometry(hall, door*)", "Error parsing enableSetGeometry parms"},
      {"setFog(1, 2, 3, 4.5, 6)", nullptr, "fog 1,2,3,4.5,6,0"},
      {"setFog(1, 2, 3, 4.5, 6,7)", nullptr, "fog 1,2,3,4.5,6,7"},
      {"setFog(1, 2, 3, 4.5, 6, x)", "Error parsing setFog rampTime argument"},
      {"setFog(1, 2, 3, 4.5)", "Error parsing setFog arguments"},
      {"setAmbientLight(0, 1)", nullptr, "ambient 0,1"},
      {"setAmbientLight(100, 2)", nullptr, "ambient 1,2"},
      {"setAmbientLight(100.5, 2)", "Ambient value 100.5 is out of range (1..100)"},
      {"setAmbientLight(-1, 2)", "Ambient value -1 is out of range (1..100)"},
      {"setAmbientLight(50)", "Error parsing setAmbientLight parms"},
      {"setSunlight(3, 0, 4, 1)", nullptr, "sun 0.6,0,0.8,1"},
      {"setSunlight(0, 0, 0, 1)", nullptr, "sun 0,0,0,1"},
      {"setSunlight(0, 0, 1)", "Error parsing setSunlight command parms"},
      {"setWaterHeight( 5)", nullptr, "water 5,0"},
      {"setWaterHeight( 5, 2)", nullptr, "water 5,2"},
      {"setWaterHeight( 5, x)", "Error parsing setWaterHeight arguments"},
      {"setWaterHeight( 5", "Error parsing setWaterHeight arguments"},
      // A check preloads the weather without switching to it.
      {"setWeather(Rain)", nullptr, "weather:c1", nullptr, "weatherCache:c1"},
      {"setWeather( none )", nullptr, "weather:c0", nullptr, "weatherCache:c0"},
      {"setWeather(hail)", "Invalid weather type: hail"},
      {"lightning( )", nullptr, "lightning"},
      {"lightning(1)", "Error parsing lightning command"},
      {"resetGore( )", nullptr, "resetGore"},
      // Damage is 25 times the power, the radius half of it unless given.
      {"createExplosion(10, 1, 2, 3)", nullptr, "explosion 1,2,3,10,250,5"},
      {"createExplosion(10, crate01, 7, generic)", nullptr, "explosion:c1 4,5,6,10,250,7"},
      {"createExplosion(10, crate01, 7, bullet)", nullptr, "explosion 4,5,6,10,250,7"},
      {"createExplosion(10, crate01, 7, acid)", "Unknown damage type \"acid\" in createExplosion command."},
      {"createExplosion(10, crate01, generic)", "Error parsing createExplosion() parms"},
      {"createExplosion(10, 1, 2, 3 x)", "Error parsing createExplosion() parms, expected matching ')'"},
      {"createExplosion(x)", "Error parsing createExplosion() parms"},
      {"createExplosion(10, @unset)", nullptr},
      {"createExplosion(10, ghost)", "Actor \"ghost\" does not exist."},
  });
}

// Each limit on a name is tested with one character too many: 20 for a handle, 64 for music, 60
// for an objective. An unknown objective tag is an error only while checking; in normal mode OBJ_9
// is handed on like any other.
TEST_F(EventWorld, SoundAndHud) {
  // The cueBattle row needs this channel on; with it off the command is accepted but plays
  // nothing, as the next test shows.
  enableSfxChannel(1, true);
  // The space after a comma counts as part of the piece, so "killSfx(h1, 5)" passes where
  // "killSfx(h1,5)" fails, and "killSfx(h1,15)" passes without a space. The optional time is 0
  // when left out, for sounds and bitmaps alike.
  check({
      {"playSfx(door.wav)", nullptr, "playSfx:door.wav"},
      {"playSfx(cueBattle, battle)", nullptr, "playSfx:cueBattle:c1"},
      // A name of one character right after "(" or "," is too short a piece.
      {"playSfx(a)", "Error parsing playSfx parms"},
      {"playSfx(ab)", nullptr, "playSfx:ab"},
      {"playSfx(door.wav,a)", "Error parsing playSfx parms"},
      {"playSfx(door.wav,ab)", nullptr, "playSfx:door.wav"},
      {"playSfx(door.wav, 12345678901234567890)", "handle name 12345678901234567890 is too long, max 19 chars"},
      {"playSfx(door.wav x", "Can't find matching ) in playSfx command"},
      // Names never remembered pass the handle 0, which names no sound.
      {"killSfx(h1)", nullptr, "killSfx:h0 0"},
      {"killSfx(h1,5)", "Error parsing killSfx parms"},
      {"killSfx(h1,15)", nullptr, "killSfx:h0 15"},
      {"killSfx(h1, 5)", nullptr, "killSfx:h0 5"},
      {"killSfx(h1, 5", "Can't find matching ) in killSfx command"},
      {"fadeSfx(h1, 0.5, 2)", nullptr, "fadeSfx:h0 0.5,2"},
      {"fadeSfx(h1, 0.5)", "Error parsing fadeSfx parms"},
      {"fadeAmbientSound(0.5, 3)", nullptr, "fadeAmbient 0.5,3"},
      {"setMusic( theme )", nullptr, "music:theme"},
      {"setMusic(" + std::string(64, 'm') + ")", ("name \"" + std::string(64, 'm') + "\" is too long, (max 63 chars)").c_str()},
      {"addObjective(OBJ_1)", nullptr, "addObjective:OBJ_1"},
      {"addObjective(OBJ_9)", nullptr, "addObjective:OBJ_9", "Unknown dbtag 'OBJ_9'"},
      {"removeObjective(OBJ_1)", nullptr, "removeObjective:OBJ_1"},
      {"removeObjective(" + std::string(60, 't') + ")", ("name \"" + std::string(60, 't') + "\" is too long, (max 59 chars)").c_str()},
      {"displayObjective(detonator, on)", nullptr},
      {"displayObjective(Laser, On)", "Unknown objective image \"Laser\" in displayObjective command."},
      {"displayObjective(Battery, half)", "Unknown objective state \"half\" in displayObjective command."},
      {"displayBitmap( title.tga , 3)", nullptr, "bitmap:title.tga 3"},
      {"displayBitmap(title.tga)", nullptr, "bitmap:title.tga 0"},
      {"displayBitmap(title.tga, x)", "Error parsing displayBitmap time argument"},
      {"displayBitmap(title.tga x)", "Can't find matching ) in displayBitmap command"},
      {"setSlowMoAvailability(true)", nullptr},
      {"setSlowMoAvailability(a &)", nullptr, nullptr, "*"},
      {"vcrPlay(hero01, walk.vcr)", nullptr, "vcrPlay:hero01:walk.vcr"},
      {"vcrPlay(@unset, walk.vcr)", nullptr},
      {"vcrPlay(hero01, empty.vcr)", "Can't find vcr file 'empty.vcr'"},
      {"vcrPlay(hero01, gone.vcr)", "Can't find vcr file 'gone.vcr'"},
      {"vcrPlay(crate01, walk.vcr)",
       "Actor \"crate01\" is of type CTestProp, this command requires an actor of type CCharacter."},
      {"vcrStop( )", nullptr, "vcrStop"},
      {"vcrStop(x)", "Error vcrStop() command"},
  });
}

// The command still counts as accepted. The handle count can be compared with 0 because SetUp
// starts each test with a fresh event list.
TEST_F(EventWorld, CueWithMusicOffPlaysNothingAndRemembersNothing) {
  enableSfxChannel(1, false);
  auto result = run("playSfx(cueBattle, battle)", 0);
  // The channel setting outlives the test, so it is switched on again before the results are
  // looked at.
  enableSfxChannel(1, true);
  EXPECT_EQ(result.first, "");
  EXPECT_EQ(result.second, "");
  EXPECT_EQ(gEventList.sfxHandleCount, 0);
}

// The game's own effects: the recorder plays a file of the data folder for the named character;
// an empty file is refused before anything is loaded.
TEST_F(EventWorld, TheGameCarriesOutRecorderAndFogCommands) {
  // Replaces the recorder that SetUp installed, so from here on commands change gVcr and
  // gPortalSet themselves and gRecorded stays empty.
  gWorldEffect = applyWorldEffect;
  testutil::WorkFolder folder;
  ASSERT_TRUE(tools::makeFolders(folder / "data"));
  // Two records of six values each; the 2 expected in recordCount below comes from here.
  const std::vector<uint8_t> walk = tools::buildVcr({{1, 1, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}});
  ASSERT_TRUE(tools::writeFile(folder / "data/walk.vcr", walk.data(), walk.size()));
  ASSERT_TRUE(tools::writeFile(folder / "data/empty.vcr", "", 0));
  // Done before the first lookup and again after the last, so that recordings are not carried from
  // one test into another.
  gVcr.resetCache();
  // checkActionSyntax returns the error text, or null when the command is fine. The std::string on
  // the right makes this a comparison of the characters and not of two pointers.
  EXPECT_EQ(gEventList.checkActionSyntax("vcrPlay(hero01, empty.vcr)"), std::string("Can't find vcr file 'empty.vcr'"));
  EXPECT_EQ(gEventList.checkActionSyntax("vcrPlay(hero01, ../walk.vcr)"), std::string("Can't find vcr file '../walk.vcr'"));
  // The file was written as walk.vcr, so this also shows that upper and lower case do not matter
  // when it is looked up.
  EXPECT_EQ(gEventList.checkActionSyntax("vcrPlay(hero01, WALK.vcr)"), nullptr);
  // The check above accepted the command, yet nothing may have started: only execute moves the
  // recorder on to kPlaying.
  EXPECT_EQ(gVcr.state, CVcr::kStopped);
  gEventList.execute("vcrPlay(hero01, WALK.vcr)");
  EXPECT_EQ(gVcr.state, CVcr::kPlaying);
  EXPECT_EQ(gVcr.actor, hero);
  EXPECT_EQ(gVcr.recordCount, 2);
  gEventList.execute("vcrStop( )");
  EXPECT_EQ(gVcr.state, CVcr::kStopped);
  gVcr.resetCache();

  gEventList.execute("enableVolumetricFog(none)");
  // The flag is the reverse of the command's argument: none sets it to 1 and true clears it.
  EXPECT_EQ(gPortalSet.volumetricFogOff, 1);
  gEventList.execute("enableVolumetricFog(true)");
  EXPECT_EQ(gPortalSet.volumetricFogOff, 0);
}

}  // namespace eventworldtest
