// The hero in the demo mission, in the level watch's play of the demo campaign (campaign.h): the
// demo's input script runs him, fires the jump pack, stops him in the lift and at the switches, and
// takes him into the arena's fight.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>

#include "campaign.h"
#include "testutil.h"

namespace {

// A creature's line of the level's end report.
struct SCreatureLine {
  bool found = false;
  int lifeState = -1, hitsDealt = 0, hitsTaken = 0;
  bool registered = false;
};
SCreatureLine creatureLine(const std::string& log, const std::string& name) {
  SCreatureLine c;
  const size_t at = log.find("CREATURE: '" + name + "' ");
  if (at == std::string::npos) return c;
  const size_t values = log.find(" life state ", at);
  float hitPoints = 0;
  char corpse[16] = "";
  c.found = sscanf(log.c_str() + values, " life state %d, hit points %f, hits dealt %d, hits taken %d, corpse %15s",
                   &c.lifeState, &hitPoints, &c.hitsDealt, &c.hitsTaken, corpse) == 5;
  c.registered = std::string(corpse) == "registered";
  return c;
}

TEST(DemoHero, RunsByTheControlsFliesUsesSwitchesAndDraws) {
  const campaign::SPlayedCampaign& played = campaign::playedCampaign();
  ASSERT_EQ(played.exitCode, 0) << played.output;
  const std::string& log = played.output;
  EXPECT_NE(log.find("SKELETON: loading HERO.skb"), std::string::npos) << log;
  // Set-up finds every bone and named part of the demo hero.
  EXPECT_NE(log.find("HERO: hero set up with 20 bones, 28 parts, gun 0 in hand"), std::string::npos) << log;
  // Run, the pack, the landing, stand, run again, the switch motion pressing the gate's switch.
  size_t at = 0;
  for (const char* line : {"motion run at x", "HERO: jump pack on at height 0.0", "motion land", "motion idle",
                           "motion run at x", "HERO: hero asks the lift up", "motion switchright",
                           "HERO: presses switch doorSwitch01", "HERO: presses switch liftCall01",
                           "HERO: presses switch keypad01"}) {
    const size_t found = log.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log;
    at = found;
  }
  EXPECT_GT(testutil::readText(played / "sshot/herojet.tga").size(), 18u);
  // His body: gun 0 taken into the right hand at set-up, the hurt cry of his sound set as the
  // hall's laser catches him, and, idle in the yard for five seconds, his look at the point of
  // interest ahead, kept as herolook.tga.
  for (const char* line : {" in hand HAND_RIGHT\n", "CHARACTER: hero speaks 'hero-hurt-a-01 @ 6'\n",
                           "CHARACTER: hero looks at POI_yardLamp\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line << log;
  EXPECT_GT(testutil::readText(played / "watchshot/herolook.tga").size(), 18u);
  // Left alone at the keypad until the camera settles, his idle motion flicks the cigar; the puff
  // is shot as he runs on.
  EXPECT_NE(log.find("HERO: hero flicks the cigar (puff "), std::string::npos) << log;
  EXPECT_GT(testutil::readText(played / "sshot/herocigar.tga").size(), 18u);
  // After the map the player pauses, opens the cheats, enters a phrase that is refused, leaves the
  // cheat screens and resumes.
  at = log.find("MENU: 50 -> 0\n");
  ASSERT_NE(at, std::string::npos) << log;
  for (const char* line : {"MENU: 0 -> 20\n", "MENU: 20 -> 41\n", "MENU: 41 -> 66\n", "MENU: 66 -> 65\n",
                           "MENU: 66 -> 41\n", "MENU: 41 -> 20\n", "MENU: 20 -> 0\n"}) {
    const size_t found = log.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log;
    at = found;
  }
  EXPECT_GT(testutil::readText(played / "sshot/cheatcode.tga").size(), 18u);
  // At the level's end: the machine gun he fired, pickups he walked into, every yard turret fired,
  // and the mine he set off coming into the yard.
  EXPECT_NE(log.find("WEAPONS: gun 0 'Machinegun' pulls "), std::string::npos) << log;
  EXPECT_NE(log.find("WEAPONS: powerup 'powerupKeyRed01' kind 11 collected"), std::string::npos) << log;
  EXPECT_NE(log.find("WEAPONS: mine 'mine01' exploded\n"), std::string::npos) << log;
  for (const char* turret : {"sentryGun01", "sentryFlame01", "sentryRocket01"}) {
    int shots = 0;
    const size_t line = log.find(std::string("WEAPONS: turret '") + turret + "'");
    ASSERT_NE(line, std::string::npos) << turret;
    EXPECT_EQ(sscanf(log.c_str() + log.find("fired ", line), "fired %d", &shots), 1);
    EXPECT_GT(shots, 0) << turret;
  }
  // Into the arena beyond the yard: its creatures fought him, every one of them is reported, and
  // the fight killed the beast, a crab, the crawler and a spider, each lying with its corpse
  // registered, while the dogs went for him. The reserve dog was brought in by the doorway's spawn
  // trigger.
  auto dead = [&log](const char* name) {
    const SCreatureLine c = creatureLine(log, name);
    return c.found && c.lifeState == 2 && c.registered;
  };
  auto anyDead = [&](std::initializer_list<const char*> names) {
    for (const char* name : names)
      if (dead(name)) return true;
    return false;
  };
  for (const char* name : {"beast01", "crabPosted01", "crabPatrol01", "crawler01", "dog01", "dog02", "spider01",
                           "spider02", "reserveDog01", "parasite01", "parasite02", "piranha01", "piranha02",
                           "piranha03", "roach01", "swarm01", "swarm02", "bat01", "bat02", "bat03"})
    EXPECT_TRUE(creatureLine(log, name).found) << name << "\n" << log;
  EXPECT_TRUE(dead("beast01")) << log;
  EXPECT_TRUE(anyDead({"crabPosted01", "crabPatrol01"})) << log;
  EXPECT_TRUE(dead("crawler01")) << log;
  EXPECT_TRUE(anyDead({"spider01", "spider02"})) << log;
  // The dogs went for him: an attack starts with its sound (whether a bite lands is the fight's
  // luck, which the hero's fire decides).
  EXPECT_NE(log.find("'ene_dog-attacksuccess-a-0"), std::string::npos) << log;
  // The second brood: a parasite died through its soft body (its corpse registered once the body
  // came to rest). The hero lived through the fight: he dies only at the finale, after its line.
  EXPECT_TRUE(anyDead({"parasite01", "parasite02"})) << log;
  const size_t finale = log.find("level watch: cinematic with the subtitle 'That's the demo. Thanks for playing!'");
  ASSERT_NE(finale, std::string::npos) << log;
  EXPECT_GT(log.find("HERO: hero dies"), finale) << log;
  EXPECT_NE(log.find("Spawning a new enemy named reserveDog01\n"), std::string::npos) << log;
  // A drone he picked up attacked (its attacks left below its kind's full count: laser 10,
  // lightning 8, plasma 10).
  int attacksUsed = 0;
  for (const auto& [drone, full] : {std::pair{"companionLaser01", 10}, {"companionLightning01", 8},
                                    {"companionPlasma01", 10}}) {
    const size_t line = log.find(std::string("WEAPONS: drone '") + drone + "'");
    ASSERT_NE(line, std::string::npos) << drone;
    int left = full;
    EXPECT_EQ(sscanf(log.c_str() + log.find("attacks left ", line), "attacks left %d", &left), 1);
    attacksUsed += full - left;
  }
  EXPECT_GT(attacksUsed, 0) << log;
  // The fight's pictures: creatures closing on him, a parasite's corpse come to rest beside a
  // swarm, and a drone's beam while a creature burns.
  for (const char* shot : {"watchshot/creatures.tga", "watchshot/creatures2.tga", "watchshot/weapons.tga"})
    EXPECT_GT(testutil::readText(played / shot).size(), 18u) << shot;
  // The second mission, from the main menu's Next Mission: the bosses' hall, its hero driven by
  // the mission's own recording. Every boss landed a hit on him and he lived through it; the
  // swarm boss told its wait; the fight is shot twice.
  const size_t bosses = log.find("level watch: mission '2_bosses'");
  ASSERT_NE(bosses, std::string::npos) << log;
  EXPECT_NE(log.find("VCR: prepareing to play 'boss_run.vcr'", bosses), std::string::npos) << log;
  for (const char* name : {"swarmBoss01", "spiderBoss01", "beastBoss01", "dogBoss01", "roachBoss01", "queen01",
                           "crawlerBoss01", "ParasiteBoss0", "piranhaBoss01", "piranhaBoss02", "piranhaBoss03"}) {
    const SCreatureLine c = creatureLine(log.substr(bosses), name);
    EXPECT_TRUE(c.found) << name << "\n" << log;
    EXPECT_GT(c.hitsDealt, 0) << name;
  }
  for (const char* line : {"Pissed Off Scale: ", "Attack Timer: "})
    EXPECT_NE(log.find(line, bosses), std::string::npos) << line;
  EXPECT_EQ(log.find("HERO: hero dies", bosses), std::string::npos) << log;
  for (const char* shot : {"sshot/bosses.tga", "sshot/bosses2.tga"})
    EXPECT_GT(testutil::readText(played / shot).size(), 18u) << shot;
  // The first mission's pictures stay its own: the second takes none of the arena fight's again.
  EXPECT_EQ(log.find("level watch: arena fight shot", bosses), std::string::npos) << log;
  // Footsteps come as the walk's events, which the event list takes without a complaint.
  EXPECT_EQ(log.find("EVENT: **WARNING**"), std::string::npos) << log;
  EXPECT_NE(log.find("LIP: Loaded data for 'HERO_HELLO'"), std::string::npos) << log;
  std::string first = testutil::readText(played / "sshot/hero040.tga");
  std::string second = testutil::readText(played / "sshot/hero120.tga");
  ASSERT_GT(first.size(), 18u);
  EXPECT_EQ(first.size(), second.size());
  EXPECT_NE(first, second);  // the hero moved and changed pose between them
}

}  // namespace
