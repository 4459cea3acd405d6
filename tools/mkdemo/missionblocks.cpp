/*
 * Builds mission text for bosses and a standing hero by letting the shared character writer make a
 * block and then editing that text, and adds a level's map, pictures and package to the demo pods.
 * The edits search for exact strings, so they depend on the writer's closing line and its zero
 * orient line.
 */
#include "tools/mkdemo/missionblocks.h"

#include <cmath>
#include <vector>

#include "tools/lib/blocktext.h"
#include "tools/lib/characterwriter.h"
#include "tools/lib/mapinfwriter.h"
#include "tools/lib/pkgwriter.h"
#include "tools/mkdemo/pods.h"
#include "tools/mkdemo/textures.h"

std::string bossMotionState() { return "\t{ // motion state\n\t\t0,0 // current motion number, curFrameNumber\n\t}\n"; }

std::string dogBossLines() {
  return tools::actorPointerLine("", "guardian #1") + tools::actorPointerLine("", "guardian #2");
}

// A spot at (0, -20) gives atan2(0, 20) = 0, facing +z; one at (10, 0) gives -pi/2, facing -x.
float facingMiddle(SSpot s) { return std::atan2(-s.x, -s.z); }

std::string buildBossBlock(const SBoss& b) {
  tools::SCharacterBlock c;
  c.className = b.className;
  c.name = b.name;
  c.x = b.spot.x, c.z = b.spot.z;
  c.hitPoints = c.maxHitPoints = b.hitPoints;
  c.spawnType = 0;  // not to be reused by a spawn
  std::string out = tools::buildCharacterBlock(c);
  const std::string closing = "} " + c.className;
  // Cuts the closing line off so the class's own lines can go inside the block; it is put back
  // after them. A missing closing line would make erase throw.
  out.erase(out.rfind(closing));
  out += tools::blockLine(tools::blockQuoted(b.model), "modelName");
  if (b.extra) out += b.extra();
  out += closing + " " + tools::blockQuoted(c.name) + "\n";
  // The first zero orient line is swapped for one whose third number is the heading, in radians
  // from facingMiddle.
  const std::string level = tools::blockLine("0,0,0", "orient");
  out.replace(out.find(level), level.size(), tools::blockLine("0,0," + tools::blockNumber(b.heading), "orient"));
  return out;
}

std::string buildHallHeroBlock(float hitPoints, float x, float z) {
  tools::SCharacterBlock c;
  c.className = "CMainCharacter";
  c.name = "hero";
  c.hero = true;
  c.x = x, c.z = z;
  c.hitPoints = c.maxHitPoints = hitPoints;
  std::string out = tools::buildCharacterBlock(c);
  out.erase(out.rfind("} CMainCharacter"));
  out += tools::blockLine(tools::blockQuoted("HERO"), "modelName");
  out += "\t{ // motion state\n\t\t\"idle\",0 // current motion name, curFrameNumber\n\t}\n";
  out += "} CMainCharacter \"hero\"\n";
  return out;
}

bool addHallLevelFiles(const std::string& root, float size, const std::function<uint32_t(int, int)>& floor,
                       const std::function<uint32_t(int, int)>& loading) {
  tools::SMapInf map;
  map.worldXMax = size;
  map.worldYMax = size;
  // The cast drops any remainder: 95 units would give 9 cells under a 95-unit world, so size
  // should be a multiple of 10.
  map.legoX = int(size / 10);
  map.legoY = int(size / 10);
  const std::string text = tools::buildMapInf(map);
  addDemoPodFile("COMMON.POD", "data\\" + root + "_map.inf", std::vector<uint8_t>(text.begin(), text.end()));
  for (const char* half : {"_map_left.tex", "_map_right.tex"})
    if (!addDemoPatternTexture((root + half).c_str(), 32, floor)) return false;
  if (!addDemoPatternTexture(("loadscreen_" + root + ".tex").c_str(), 256, loading)) return false;
  // The package is ended with nothing put in it, and its bytes are taken only after that.
  tools::PackageBuilder package;
  package.end();
  addDemoPodFile("W32SET.POD", "package\\W32_" + root + ".pkg", package.bytes());
  return true;
}
