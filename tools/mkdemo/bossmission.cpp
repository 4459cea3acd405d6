#include "tools/mkdemo/bossmission.h"

#include <string>
#include <vector>

#include "tools/lib/blocktext.h"
#include "tools/lib/missionwriter.h"
#include "tools/mkdemo/bossroom.h"
#include "tools/mkdemo/missionblocks.h"
#include "tools/mkdemo/missionscript.h"
#include "tools/mkdemo/pods.h"

namespace bossmission {

// The hero stands at the hall's middle facing +z; the bosses stand in a ring around him, each
// within its reach of him. He can take far more than they deal in the level's time.
constexpr float kHeroHitPoints = 100000;

// The beast boss's leap stops 12 above the floor.
std::string beastLines() { return bossMotionState() + tools::blockLine("12", "ceilingYPos"); }

// The rocks fall from 14 above the hero's spot.
std::string crawlerLines() {
  return tools::blockLine("-3,14,2", "rockList[0].startPos") + tools::blockLine("0,14,-2", "rockList[1].startPos") +
         tools::blockLine("3,14,2", "rockList[2].startPos");
}

constexpr float kPi = 3.14159265f;

// The ring, each boss within its reach of the hero. Most face him; the dog boss faces -z, its
// charge ending 7 beyond him along z; the roach boss faces -z with its waypoints 7 and 14 behind
// it along +z, walked backward; the swarm boss never turns; the queen strikes only close by; the
// parasite boss stands less than 25 off along z, or its acid falls straight down; the piranha boss
// has its two companions beside it (the hall holds the ten skeletons the level may load: the
// hero's and one a boss class).
const SBoss kBosses[] = {
    {"CSwarmBoss", 1, "swarmBoss01", "BOSS_SWARM.dfm", {-10, 10}, facingMiddle({-10, 10}), 1000, nullptr},
    {"CSpiderBoss", 1, "spiderBoss01", "BOSS_SPIDER.dfm", {-5, 22}, facingMiddle({-5, 22}), 600, nullptr},
    {"CBeastBoss", 2, "beastBoss01", "BOSS_BEAST_MUTANT.dfm", {17, 8}, facingMiddle({17, 8}), 1200, beastLines},
    {"CDogBoss", 3, "dogBoss01", "BOSS_DOG.dfm", {4, 26}, kPi, 500, dogBossLines},
    {"CRoachBoss", 1, "roachBoss01", "BOSS_ROACH.dfm", {12, 18}, kPi, 600, nullptr},
    {"CCrabBoss", 2, "queen01", "boss_queen.dfm", {-7, -4}, facingMiddle({-7, -4}), 600, bossMotionState},
    {"CCrawlerBoss", 2, "crawlerBoss01", "BOSS_CRAWLER.dfm", {18, -8}, facingMiddle({18, -8}), 900, crawlerLines},
    {"CParasiteBoss", 1, "ParasiteBoss0", "BOSS_PARASITE.dfm", {-24, 18}, facingMiddle({-24, 18}), 675, nullptr},
    {"CPiranhaBoss", 1, "piranhaBoss01", "BOSS_PIRANHA.dfm", {20, 26}, facingMiddle({20, 26}), 200, nullptr},
    {"CPiranhaBoss", 1, "piranhaBoss02", "BOSS_PIRANHA.dfm", {30, 18}, facingMiddle({30, 18}), 200, nullptr},
    {"CPiranhaBoss", 1, "piranhaBoss03", "BOSS_PIRANHA.dfm", {28, 32}, facingMiddle({28, 32}), 200, nullptr},
};

// What the level asks for by the mission's root name: its map (the hall's 80 units, plain halves),
// its loading picture and its package, which holds nothing of its own.
bool addLevelFiles() {
  const auto floor = [](int x, int y) { return (x % 8 == 0 || y % 8 == 0) ? 0xFF203040u : 0xFFA0D0F0u; };
  const auto dusk = [](int x, int y) { return 0xFF000000u | uint32_t((x + y) / 4) * 0x010100u | 0x40u; };
  return addHallLevelFiles(kBossMissionRoot, 80, floor, dusk);
}

}  // namespace bossmission

bool addDemoBossMission() {
  using namespace bossmission;
  tools::CCNumbers numbers;
  if (!addDemoBossRoom()) return false;
  tools::SMissionFile mission;
  mission.rootName = kBossMissionRoot;
  mission.setName = kBossRoomSetName;
  mission.classes = {{"COrvexActor", 14}, {"CCharacter", 19}, {"CMainCharacter", 2}};
  mission.actors.push_back({"CMainCharacter", "hero", buildHallHeroBlock(kHeroHitPoints)});
  mission.hero = "hero";
  for (const SBoss& b : kBosses) {
    bool listed = false;
    for (const tools::SMissionClass& c : mission.classes) listed = listed || c.name == b.className;
    if (!listed) mission.classes.push_back({b.className, b.version});
    mission.actors.push_back({b.className, b.name, buildBossBlock(b)});
  }
  const std::string text = tools::buildMissionText(mission);
  addDemoPodFile("W32SET.POD", "world\\02_science_port.msn", std::vector<uint8_t>(text.begin(), text.end()));
  return addLevelFiles() && addBossMissionScript();
}
