// The demo's props in a whole headless run of 20 s of game time: they load, set up and run
// without a warning of their own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "testutil.h"

namespace {

TEST(PropsRun, TheDemoPropsPlayTwentySecondsQuietly) {
  testutil::TempFolder dir;
  testutil::installGame(dir.path());
  auto r = testutil::run(dir.path(), "./quelmar", "QUELMAR_HEADLESS=1 QUELMAR_HEADLESS_FRAMES=600");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string& log = r.output;
  ASSERT_NE(log.find("runStandInLevel: 600 frames"), std::string::npos) << log;
  ASSERT_NE(log.find("EVENTS: raised 'teleporterSeen'"), std::string::npos) << log;
  // The pendulum swung all the while; the beacon turned away from where it was placed (heading 0).
  const size_t pendulumAt = log.find("PROPS: pendulum 'pendulum01'"), beaconAt = log.find("PROPS: spinner 'beacon01'");
  ASSERT_NE(pendulumAt, std::string::npos) << log;
  ASSERT_NE(beaconAt, std::string::npos) << log;
  float swung = 0, pitch = 0, heading = 0;
  EXPECT_EQ(sscanf(log.c_str() + pendulumAt, "PROPS: pendulum 'pendulum01' swinging for %f", &swung), 1);
  EXPECT_GT(swung, 15.0f);
  EXPECT_EQ(sscanf(log.c_str() + beaconAt, "PROPS: spinner 'beacon01' faces pitch %f heading %f", &pitch, &heading), 2);
  EXPECT_GT(std::fabs(heading), 0.1f);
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
  for (const char* name : {"slide01", "steam01", "pendulum01", "beacon01", "droneLightning01", "laser01", "droneBlade01",
                           "droneFlame01", "turretGun01", "turretLaser01", "droneWp", "bladeWp"}) {
    size_t at = 0;
    while ((at = log.find(name, at)) != std::string::npos) {
      size_t start = log.rfind('\n', at);
      std::string lineText = log.substr(start + 1, log.find('\n', at) - start - 1);
      EXPECT_EQ(lineText.find("WARNING"), std::string::npos) << lineText;
      at++;
    }
  }
  EXPECT_NE(log.find("demo hero: limp body settled at frame"), std::string::npos);
  EXPECT_EQ(log.find("Can't cache model"), std::string::npos);
  EXPECT_EQ(log.find("Unknown actor class"), std::string::npos);
}

}  // namespace
