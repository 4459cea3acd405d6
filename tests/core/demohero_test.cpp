// The hero in the demo mission, in a headless run of the built game on the demo data: the demo's
// input script runs him, fires the jump pack, stops him in the lift and at the switches.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "testutil.h"

namespace {

TEST(DemoHero, RunsByTheControlsFliesUsesSwitchesAndDraws) {
  testutil::TempFolder dir;
  testutil::installGame(dir.path());
  auto r = testutil::run(dir.path(), "./quelmar",
                         "QUELMAR_HEADLESS=1 QUELMAR_HEADLESS_FRAMES=1200 QUELMAR_INPUT_SCRIPT=demo_input.txt");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string& log = r.output;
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
  EXPECT_GT(testutil::readText(dir / "sshot/herojet.tga").size(), 18u);
  // His body: gun 0 taken into the right hand at set-up, the hurt cry of his sound set as the
  // hall's laser catches him, and, idle in the yard for five seconds, his look at the point of
  // interest ahead, kept as herolook.tga.
  for (const char* line : {" in hand HAND_RIGHT\n", "CHARACTER: hero speaks 'hero-hurt-a-01 @ 6'\n",
                           "CHARACTER: hero looks at POI_yardLamp\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line << log;
  EXPECT_GT(testutil::readText(dir / "sshot/herolook.tga").size(), 18u);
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
  // Footsteps come as the walk's events, which the event list takes without a complaint.
  EXPECT_EQ(log.find("EVENT: **WARNING**"), std::string::npos) << log;
  EXPECT_NE(log.find("LIP: Loaded data for 'HERO_HELLO'"), std::string::npos) << log;
  std::string first = testutil::readText(dir / "sshot/hero040.tga");
  std::string second = testutil::readText(dir / "sshot/hero120.tga");
  ASSERT_GT(first.size(), 18u);
  EXPECT_EQ(first.size(), second.size());
  EXPECT_NE(first, second);  // the hero moved and changed pose between them
}

}  // namespace
