// mkdemo: builds the demo data tree (the program folder's data) from code.
//   mkdemo <folder>
#include <cstdio>
#include <string>

#include "tools/lib/files.h"
#include "tools/mkdemo/bossbeast.h"
#include "tools/mkdemo/bosscrab.h"
#include "tools/mkdemo/bosscrawler.h"
#include "tools/mkdemo/bossdog.h"
#include "tools/mkdemo/bosspiranha.h"
#include "tools/mkdemo/bossparasite.h"
#include "tools/mkdemo/bossmission.h"
#include "tools/mkdemo/bossroach.h"
#include "tools/mkdemo/bossspider.h"
#include "tools/mkdemo/bossswarm.h"
#include "tools/mkdemo/cargomission.h"
#include "tools/mkdemo/credits.h"
#include "tools/mkdemo/demomap.h"
#include "tools/mkdemo/demorecording.h"
#include "tools/mkdemo/effects.h"
#include "tools/mkdemo/fonts.h"
#include "tools/mkdemo/herofx.h"
#include "tools/mkdemo/inputscript.h"
#include "tools/mkdemo/hudpictures.h"
#include "tools/mkdemo/menupictures.h"
#include "tools/mkdemo/missions.h"
#include "tools/mkdemo/missionscript.h"
#include "tools/mkdemo/models.h"
#include "tools/mkdemo/movies.h"
#include "tools/mkdemo/packages.h"
#include "tools/mkdemo/pods.h"
#include "tools/mkdemo/propfx.h"
#include "tools/mkdemo/waterprops.h"
#include "tools/mkdemo/sounds.h"
#include "tools/mkdemo/skytextures.h"
#include "tools/mkdemo/textures.h"

namespace {

// The folders that start-up and the game expect beside the program.
bool buildFolders(const std::string& root) {
  // The first folder that cannot be made ends the loop with false, so the ones after it are not
  // tried.
  for (const char* sub : {"system", "savegame", "sshot", "movie"})
    if (!tools::makeFolders(root + "/" + sub)) return false;
  return true;
}

}  // namespace

// The exit status tells a calling script the outcome: 2 for a wrong argument count, 1 when a build
// step failed, 0 once every step has succeeded.
int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: mkdemo <folder>\n");
    return 2;
  }
  std::string root = argv[1];
  // The chain runs left to right and stops at the first step that returns false. The folders come
  // first because the last steps write under the root. The add steps gather files for the demo
  // pods, so a new one has to stand before writeDemoPods or its files would miss them.
  if (!tools::makeFolders(root) || !buildFolders(root) || !addDemoFonts() || !addDemoTextures() ||
      !addDemoSkyTextures() || !addDemoModels() || !addDemoMissions() || !addDemoSounds() || !addDemoEffects() ||
      !addDemoPropTextures() || !addDemoWaterTextures() || !addDemoMissionScript() || !addDemoRecording() || !addDemoPackages() ||
      !addDemoMapInfo() || !addDemoMenuPictures() || !addDemoCredits() ||
      !addDemoHudPictures() || !addDemoHeroFx() ||
      !addBossBeastDemoData() || !addDemoCrabBoss() || !addDemoCrawlerBoss() || !addDemoBossDog() || !addDemoBossSpider() ||
      !addDemoBossRoach() || !addDemoBossSwarm() || !addDemoBossPiranha() || !addDemoBossParasite() || !addDemoBossMission() || !addBossRecording() ||
      !addDemoCargoMission() || !addCargoRecording() ||
      !writeDemoPods(root) || !writeDemoInputScript(root) ||
      !writeDemoMovies(root)) {
    // A step such as addDemoHudPictures has already printed its own reason by now, and this line
    // adds the folder. Nothing here removes earlier output, so a failed run can leave a partial
    // tree.
    fprintf(stderr, "mkdemo: cannot create the demo tree in %s\n", root.c_str());
    return 1;
  }
  printf("mkdemo: demo data written to %s\n", root.c_str());
  return 0;
}
