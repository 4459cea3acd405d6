#include "tests/watch/levelwatch.h"

#include <cstring>

#include "core/characters/charsoftbody.h"
#include "core/characters/mainchar.h"
#include "core/fx/fire.h"
#include "core/fx/reticle.h"
#include "core/game/game.h"
#include "core/game/gameloop.h"
#include "core/game/levelcalls.h"
#include "core/game/levelplay.h"
#include "core/game/mission.h"
#include "core/game/script.h"
#include "core/state/eventlist.h"
#include "core/state/heroes.h"
#include "engine/base/fatal.h"
#include "engine/model/lipsync.h"
#include "tests/watch/arenashots.h"
#include "tests/watch/boxpropsreport.h"
#include "tests/watch/creaturereport.h"
#include "tests/watch/effectpropsreport.h"
#include "tests/watch/hazardlevel.h"
#include "tests/watch/herobounds.h"
#include "tests/watch/levelsavereport.h"
#include "tests/watch/leveltotals.h"
#include "tests/watch/pathprops.h"
#include "tests/watch/pendulumreport.h"
#include "tests/watch/propsreport.h"
#include "tests/watch/watchpicture.h"
#include "tests/watch/weaponsreport.h"

namespace levelwatch {

constexpr const char* kHeroLine = "sound\\HERO_HELLO.wav";
// The frame whose picture a headless run keeps as level (the hero walking through the yard)
// and whose water the level reports (the set's water goes with the scene as the loop ends).
constexpr int kLevelShotFrame = 500;
int gFrame = 0;

// The pictures a headless run keeps are the run's first level's: a later one (the demo's second
// mission) would write over them.
int gLevelsStarted = 0;
bool gKeepsPictures = true;

void keepPicture(const char* name) {
  if (gKeepsPictures) keepWatchPicture(name);
}

int gShownMotion = -1;
int gFallFrame = -1;  // the frame the hero's fall began
bool gSettledLogged = false;
constexpr int kFallShotFrames = 90;
int gLookFrame = -1;  // the frame the hero first turned his head to a point of interest
constexpr int kLookShotFrames = 20;

// Each change of the hero's motion, with where it happened.
void noteHeroMotion(int frame) {
  CMainCharacter* hero = mainHero();
  if (!hero || !hero->hasModel() || !hero->model.motionList || hero->model.currentMotion == gShownMotion) return;
  gShownMotion = hero->model.currentMotion;
  debugPrintf("hero watch: frame %d motion %s at x %.2f\n", frame, hero->model.getCurrentMotion()->name,
              double(hero->position.x));
}

// The hero's fall: when it starts, and when the body comes to rest; a headless run keeps the
// fallen body's picture three seconds into the fall as herolimp.
void noteHeroFall(int frame) {
  CMainCharacter* hero = mainHero();
  if (!hero) return;
  if (gFallFrame < 0 && hero->softBodyState == kSoftBodyDead) {
    gFallFrame = frame;
    debugPrintf("hero watch: falls at frame %d at x %.2f\n", frame, double(hero->position.x));
  }
  if (!gSettledLogged && hero->softBodyState == kSoftBodySettled) {
    gSettledLogged = true;
    debugPrintf("hero watch: body settled at frame %d\n", frame);
  }
  if (gFallFrame >= 0 && frame == gFallFrame + kFallShotFrames) keepPicture("herolimp");
}

// The hero's head turned to a point of interest: a headless run keeps the picture once the turn
// has faded in, as herolook.
void noteHeroLook(int frame) {
  CMainCharacter* hero = mainHero();
  if (!hero) return;
  if (gLookFrame < 0 && hero->lookTarget && strncmp(hero->lookTarget->name, "POI", 3) == 0) gLookFrame = frame;
  if (gLookFrame >= 0 && frame == gLookFrame + kLookShotFrames) keepPicture("herolook");
}

// The finale's picture, once the bars are fully in and a subtitle shows: a headless run keeps the
// frame last presented as cinematic.
bool gCinematicShot = false;
void noteCinematic() {
  if (gCinematicShot || !gScript || gLetterbox.blackT < 1.0f || !gScript->currentMessage[0]) return;
  gCinematicShot = true;
  debugPrintf("level watch: cinematic with the subtitle '%s'\n", gScript->currentMessage);
  keepPicture("cinematic");
}

// The hero's line as the level's load cached it, read on the level's first frame. The watch never
// loads it itself: loaded at the level's start, before the level loads it, it changed how the
// level played (the models' signals in the event log came otherwise than the shipped program's).
void readHeroLine() {
  if (CLipSyncData* lip = getLipSyncData(kHeroLine, false))
    debugPrintf("hero watch: line of %d mouth values, at 0.5 s %d\n", lip->byteCount * 2, lip->getMouthValue(0.5f));
}

}  // namespace levelwatch

void startLevelWatch() {
  levelwatch::gFrame = 0;
  levelwatch::gKeepsPictures = levelwatch::gLevelsStarted++ == 0;
  debugPrintf("level watch: mission '%s' in set '%s', %d actors\n", gMission.rootName, gMission.setName,
              gMission.countActors());
  levelwatch::gShownMotion = -1;
  resetPropsReport();
  resetArenaShots();
  levelwatch::gFallFrame = -1;
  levelwatch::gSettledLogged = false;
  levelwatch::gLookFrame = -1;
  levelwatch::gCinematicShot = false;
  startHazardLevel();
  startHeroBounds();
  gFire.clearCounts();
}

void stepLevelWatch() {
  const int frame = levelwatch::gFrame++;
  if (frame == 0) levelwatch::readHeroLine();
  // The frame last presented, before this one changes anything.
  if (frame == levelwatch::kLevelShotFrame) {
    levelwatch::keepPicture("level");
    reportLevelWater();
  }
  levelwatch::noteHeroMotion(frame);
  levelwatch::noteHeroFall(frame);
  levelwatch::noteHeroLook(frame);
  levelwatch::noteCinematic();
  if (levelwatch::gKeepsPictures) noteArenaShots(frame);
  notePropsFrame();
  stepHazardLevel();
  updateReticle(gGame.dt);
  stepPathProps(frame);
  stepHeroBounds(gGame.dt);
}

void endLevelWatch() {
  reportPendulumsAndSpinners();
  reportProps();
  reportWeapons();
  reportCreatures();
  reportPathProps();
  reportBreakables();
  reportAlarms();
  reportPipes();
  reportEffectProps();
  reportBoxProps();
  reportHazards();
  reportFireTotals();
  reportLevelSave();
  reportHeroBounds();
  gEventList.forEachDebugLine([](const char* line, void*) { debugPrintf("EVENTS: %s\n", line); }, nullptr);
  debugPrintf("level watch: %d frames\n", levelwatch::gFrame);
}

void linkLevelWatch() {
  gLevelCalls.levelStarted = startLevelWatch;
  gLevelCalls.levelFrame = stepLevelWatch;
  gLevelCalls.levelEnded = endLevelWatch;
}
