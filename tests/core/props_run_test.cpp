// The demo's props in the demo's first mission through the game loop, as the level watch's play of
// the demo campaign played it (campaign.h); the mission's script ends it after 46.5 s of game time.
// They load, set up and run without a warning of their own, and the level watch reports what they
// did. Held here is the play up to the main menu the first mission's score leads back to.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "campaign.h"
#include "testutil.h"

namespace {

// The play's debug log up to the main menu's Next Mission after the first mission: the first
// mission and the menus its score leads through back to the main menu.
std::string firstMission(const std::string& log) {
  const size_t levelEnd = log.find("} CGame::gameLoop()");
  const size_t next = levelEnd == std::string::npos ? levelEnd : log.find("MENU: 52 -> 56\n", levelEnd);
  return next == std::string::npos ? log : log.substr(0, next);
}

TEST(PropsRun, TheDemoPropsPlayTwentySecondsQuietly) {
  const campaign::SPlayedCampaign& played = campaign::playedCampaign();
  ASSERT_EQ(played.exitCode, 0) << played.output;
  const std::string log = firstMission(played.output);
  // The loop from its start to the script's end, well before the run's bound of 3000 frames (the
  // input script walks the level's score screens in the rest); the script asked for a quick save
  // on its way.
  size_t at = 0;
  for (const char* line : {"CGame::gameLoop() {", "GAME: Autosaving...", "Entering game loop...",
                           "*** Memory usage summary ***", "GAME: quick save captured: ", "} CGame::gameLoop()",
                           "level watch: "}) {
    const size_t found = log.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log;
    at = found;
  }
  const int frames = std::stoi(log.substr(at + std::string("level watch: ").size()));
  // Before the level the script walked the menus: the title, the file options' New Game, its Yes,
  // the main menu's Credits, rolled to their end and back to the main menu, its Next Mission and
  // its Start Mission; the title, the credits and the main menu were shot.
  at = 0;
  for (const char* line : {"MENU: 0 -> 1\n", "MENU: 1 -> 3\n", "MENU: 3 -> 4\n", "MENU: 4 -> 52\n",
                           "CGame::rollCredits - 13 lines\n", "MENU: 1 -> 52\n", "MENU: 52 -> 56\n",
                           "CGame::gameLoop() {"}) {
    const size_t found = log.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log;
    at = found;
  }
  for (const char* shot : {"sshot/title.tga", "sshot/credits.tga", "sshot/mainmenu.tga"})
    EXPECT_FALSE(testutil::readText(played / shot).empty()) << shot;
  EXPECT_GT(frames, 900);
  EXPECT_LT(frames, 1700);
  // The level is the mission's: read and reset with its packages, its actors' set-up and its
  // script, whose flags and counter the event list reports at the end.
  for (const char* line : {"MISSION: Reseting caches...", "COrvexMission::setupActors {",
                           "} Loaded package 'W32_common.pkg' OK", "} Loaded package 'W32_1_demo.pkg' OK",
                           "SCRIPT: Loaded '1_demo.scb' OK", "Loading localized database file 'world\\EN\\1_demo.txt'",
                           "EVENTS: Persistent: SCRIPTSTARTED\n", "EVENTS: Game Flag: LAPCOUNTED\n", "EVENTS: laps=3\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line << log;
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  // The level's end as the save screen would store it: the whole text fits and reads back.
  const size_t saved = log.find("SAVEGAME: ");
  ASSERT_NE(saved, std::string::npos) << log;
  EXPECT_NE(log.find(" bytes, version 4, 0 game flags\n", saved), std::string::npos) << log.substr(saved, 80);
  EXPECT_GT(std::stoi(log.substr(saved + 10)), 200);
  // The event list's report: the yard trigger set its flag, timer and counter; the teleporter
  // watch saw its teleporter (the slide door opened on it) and is quiet in every later frame; no
  // event text failed.
  for (const char* line : {"EVENTS: Game Flag: VISITEDYARD\n", "EVENTS: yardVisits=2\n", "EVENTS: TELEPORTERQUIET\n",
                           "PROPS: door 'slide01' opened"})
    EXPECT_NE(log.find(line), std::string::npos) << line << log;
  EXPECT_EQ(log.find("EVENT: **WARNING**"), std::string::npos) << log;
  EXPECT_NE(log.find("PATHPROPS: plat01 back at its start"), std::string::npos) << log;
  // The hero in the lift asks it up; its call switch further on his run calls it back.
  const size_t liftAsked = log.find("HERO: hero asks the lift up");
  const size_t liftUp = log.find("PATHPROPS: lift01 arrived at floor 1", liftAsked);
  EXPECT_NE(liftUp, std::string::npos) << log;
  EXPECT_NE(log.find("PATHPROPS: lift01 arrived at floor 0", liftUp), std::string::npos) << log;
  EXPECT_NE(log.find("PATHPROPS: lamp01 switched on"), std::string::npos) << log;
  // The pendulum swung all the while; the beacon turned away from where it was placed (heading 0).
  const size_t pendulumAt = log.find("PROPS: pendulum 'pendulum01'"), beaconAt = log.find("PROPS: spinner 'beacon01'");
  ASSERT_NE(pendulumAt, std::string::npos) << log;
  ASSERT_NE(beaconAt, std::string::npos) << log;
  float swung = 0, pitch = 0, heading = 0;
  EXPECT_EQ(sscanf(log.c_str() + pendulumAt, "PROPS: pendulum 'pendulum01' swinging for %f", &swung), 1);
  EXPECT_GT(swung, 15.0f);
  EXPECT_EQ(sscanf(log.c_str() + beaconAt, "PROPS: spinner 'beacon01' faces pitch %f heading %f", &pitch, &heading), 2);
  EXPECT_GT(std::fabs(heading), 0.1f);
  EXPECT_NE(log.find("BREAKABLE: 'crate01' broken"), std::string::npos) << log;
  EXPECT_NE(log.find("BREAKABLE: 4 chunks thrown"), std::string::npos) << log;
  EXPECT_NE(log.find("ALARM: 'alarm01' destroyed"), std::string::npos) << log;
  // Doors opened by a trigger's event and by a switch; the keypad group he pressed; the ring of
  // levers; the spawn zone it entered, resting after its markers.
  for (const char* line : {"PROPS: door 'iris01' opened", "PROPS: door 'gate01' opened",
                           "PROPS: keypad group 'yardLights' of 3 at 'keypad01' on",
                           "PROPS: keypad group 'yardLights' of 3 at 'keypad03' on", "PROPS: lever 'lever03' at 1.00"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
  const std::string resting = "PROPS: spawn trigger 'spawnZone01' resting ";
  const size_t restingAt = log.find(resting);
  ASSERT_NE(restingAt, std::string::npos);
  EXPECT_GT(std::stod(log.substr(restingAt + resting.size())), 0.0);
  EXPECT_EQ(log.find("effect must be cache"), std::string::npos);
  // The placed effects: the chain hangs above the ground it measured, the torches burn, the flies
  // swarm, the litter count comes from the set, and the barrier lets the hero's walk through.
  ASSERT_NE(log.find("EFFECT PROPS: 1 chains ("), std::string::npos) << log;  // drawn where the view rides by
  EXPECT_NE(log.find("EFFECT PROPS: 2 of 2 flames burning, 2 decals, 10 flies in 1 swarms, 80 pieces of litter"),
            std::string::npos) << log;
  EXPECT_NE(log.find("EFFECT PROPS: barrier 'heroGate' lets a walking character through: yes"), std::string::npos);
  {
    float lowest = -1, ground = -1;
    size_t at = log.find("lowest link end ");
    ASSERT_EQ(sscanf(log.c_str() + at, "lowest link end %f, ground %f", &lowest, &ground), 2);
    EXPECT_GE(lowest, ground);
    EXPECT_FLOAT_EQ(ground, 0);
  }
  // The box dropped to the floor and lies still; its landing broke the pane, whose shards all lie
  // on the floor; the mirror stands.
  EXPECT_NE(log.find("PROPS: glass 'pane01' shattered, 128 shards on the floor"), std::string::npos) << log;
  EXPECT_NE(log.find("PROPS: glass 'mirror01' intact"), std::string::npos) << log;
  const size_t boxAt = log.find("PROPS: box 'box01' at");
  ASSERT_NE(boxAt, std::string::npos) << log;
  float boxX = 0, boxY = 0, boxZ = 0;
  EXPECT_EQ(sscanf(log.c_str() + boxAt, "PROPS: box 'box01' at %f %f %f", &boxX, &boxY, &boxZ), 3);
  EXPECT_LT(boxY, 1.0f);
  EXPECT_NE(log.find("at rest", boxAt), std::string::npos);
  // The pool in the yard is seen, rises when the teleporter is seen and stays up.
  EXPECT_NE(log.find("WATER: pool01 state 2 param 1.00 surface 0.70"), std::string::npos) << log;
  EXPECT_NE(log.find("WATER: grid at -0.40"), std::string::npos) << log;
  // The drones went round their paths and the gun turret fired at the passing hero.
  for (const char* drone : {"droneLightning01", "droneBlade01"}) {
    const size_t at = log.find(std::string("PROPS: obstacle '") + drone + "'");
    ASSERT_NE(at, std::string::npos) << drone << log;
    int kind = 0;
    float travelled = 0;
    EXPECT_EQ(sscanf(log.c_str() + log.find("kind", at), "kind %d travelled %f", &kind, &travelled), 2);
    EXPECT_GT(travelled, 10.0f) << drone;
  }
  const size_t gunAt = log.find("PROPS: turret 'turretGun01'");
  ASSERT_NE(gunAt, std::string::npos) << log;
  int gunType = -1, rounds = 0;
  EXPECT_EQ(sscanf(log.c_str() + gunAt, "PROPS: turret 'turretGun01' type %d fired %d rounds", &gunType, &rounds), 2);
  EXPECT_GT(rounds, 0);
  // The steam pipe and the sprinkler burst by the hero's trigger and sprayed out.
  EXPECT_NE(log.find("PIPES: 'steamPipe01' type 2 spent"), std::string::npos) << log;
  EXPECT_NE(log.find("PIPES: 'sprinkler01' type 5 spent"), std::string::npos) << log;
  // None of the props, nor what they draw, has a warning of its own.
  for (const char* name : {"slide01", "steam01", "pendulum01", "beacon01", "swing01", "iris01", "irisTrigger01",
                           "spawnZone01", "spawnMark0", "gate01", "doorSwitch01", "keypad0", "lever0", "plat01",
                           "platPath", "viewPath", "lift01", "lamp01", "lamp02", "crate01", "crateTrigger", "hookChain",
                           "spiralRail", "signDecal", "lilyDecal", "torchLeft", "torchRight", "fliesSwarm", "heroGate",
                           "CHAINLINK", "SIGN", "LILLYPAD", "curtain01", "pane01", "mirror01", "box01", "gem01",
                           "boxLanding", "pool01", "alarm01", "alarmTrigger",
                           "steamPipe01", "sprinkler01", "pipeTrigger", "liftCall01", "finaleTrigger", "finaleMark",
                           "finaleGem", "gun0", "gun1", "gun2", "gun3",
                           "gun4", "gun5", "gun6", "gun7", "gun9", "gun10", "grenadeLobber", "boltBox"}) {
    size_t at = 0;
    while ((at = log.find(name, at)) != std::string::npos) {
      size_t start = log.rfind('\n', at);
      std::string lineText = log.substr(start + 1, log.find('\n', at) - start - 1);
      EXPECT_EQ(lineText.find("WARNING"), std::string::npos) << lineText;
      at++;
    }
  }
  // The projectile manager's level totals: the turret's rounds, the lobber's grenades and their
  // blasts; it bound every model and gave no warning.
  const size_t fireAt = log.find("CFIRE: level totals: ");
  ASSERT_NE(fireAt, std::string::npos) << log;
  int bullets = 0, rockets = 0, grenades = 0, explosions = 0;
  EXPECT_EQ(sscanf(log.c_str() + fireAt, "CFIRE: level totals: bullets %d, rockets %d, grenades %d, explosions %d",
                   &bullets, &rockets, &grenades, &explosions),
            4);
  EXPECT_GT(bullets, 0);
  EXPECT_GT(grenades, 0);
  EXPECT_GT(explosions, 0);
  EXPECT_EQ(log.find("not bound"), std::string::npos) << log;
  for (size_t at = log.find("CFire"); at != std::string::npos; at = log.find("CFire", at + 1)) {
    const size_t start = log.rfind('\n', at) + 1;
    EXPECT_EQ(log.substr(start, log.find('\n', at) - start).find("WARNING"), std::string::npos);
  }
  // The mission's finale ends the run: the hero dies into his soft body's dead state and falls.
  // (After the finale's kill the body at the yard's end keeps stirring past the level's end.)
  size_t fallAt = 0;
  for (const char* line :
       {"HERO: hero dies (type ", "CHARACTER: hero soft body state 0 -> 3\n", "hero watch: falls at frame "}) {
    fallAt = log.find(line, fallAt);
    ASSERT_NE(fallAt, std::string::npos) << "missing or out of order: " << line << log;
  }
  EXPECT_FALSE(testutil::readText(played / "watchshot/herolimp.tga").empty());
  EXPECT_EQ(log.find("Can't cache model"), std::string::npos);
  EXPECT_EQ(log.find("Unknown actor class"), std::string::npos);
}

}  // namespace
