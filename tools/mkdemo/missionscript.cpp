#include "tools/mkdemo/missionscript.h"

#include <cstdio>
#include <string>
#include <vector>

#include "tools/lib/scriptwriter.h"
#include "tools/mkdemo/pods.h"

namespace demoscript {

// Counts laps of the level while the props play: one at the start, one when the teleporter
// watch has gone quiet, one more when the lap timer runs out, when it also asks for a quick save.
// Then the finale: once the hero has reached the yard's keypad, stood there looking about, fought
// in the arena beyond and come back, the recorder lets him go, the bars come in, he walks on to a
// mark and speaks his line, a gem is swapped in the black, a hiss plays and stops, the bars go and
// he falls dead; the level ends once the demo's 46.5 s have passed (after his limp fall, before the
// game-over screen).
constexpr const char* kSource =
    "// The demo mission's script.\n"
    ":initSection\n"
    "flagOn(scriptStarted)\n"
    "setCounter(laps, 1)\n"
    "setTimer(demoTimer, 46.5)\n"
    "cacheVcrFile(demo_run.vcr)\n"
    "deleteActor(finaleGemLit)\n"
    "wait(0.5)\n"
    ":initSectionEnd\n"
    ":start\n"
    "waitFor(teleporterQuiet)\n"
    "gosub addLap\n"
    "if (cmp(laps >= 2))\n"
    "{\n"
    "gameFlagOn(lapCounted)\n"
    "}\n"
    "else\n"
    "{\n"
    "flagOn(lapMissed)\n"
    "}\n"
    "setTimer(lapTimer, 3)\n"
    "waitFor(!lapTimer)\n"  // a timer reads as set while it runs
    "gosub addLap\n"
    "gameFlagOn(performQuickSave)\n"
    "waitFor(routeEnd)\n"
    "wait(30.5)\n"
    "vcrStop()\n"
    "letterbox(true)\n"
    "warpTo(hero, finaleTrigger)\n"
    "walkTo($, finaleMark, 0.5)\n"
    "waitFor(reachedDest($))\n"
    "dbSay(HERO_HELLO)\n"
    "fade(255, 0, 0, 0, 0.3)\n"
    "wait(0.3)\n"
    "deleteActor(finaleGemDull)\n"
    "createActor(finaleGemLit)\n"
    "fade(0, 0, 0, 0, 0.3)\n"
    "playSfx(sprinkler @ 2, finaleHiss)\n"
    "wait(0.3)\n"
    "killSfx(finaleHiss)\n"
    "letterbox(false)\n"
    "killHero(generic)\n"
    "waitFor(!demoTimer)\n"
    "end\n"
    ":addLap\n"
    "incCounter(laps)\n"
    "return\n";

// The boss mission's: the hero's recording plays from the start (the bosses come at him where he
// stands), and the level ends once its 36 s have passed.
constexpr const char* kBossSource =
    "// The boss mission's script.\n"
    ":initSection\n"
    "setTimer(bossTimer, 36)\n"
    "cacheVcrFile(boss_run.vcr)\n"
    ":initSectionEnd\n"
    ":start\n"
    "vcrPlay($, boss_run.vcr)\n"
    "waitFor(!bossTimer)\n"
    "end\n";

// The cargo bay's: the hero's recording plays from the start and the self-destruct counts down
// (from 90 s) as the map marks the objectives. Once he has run past the pickups to the key card
// the checkpoint saves; the dog boss's bar comes in as it comes at him, and when the boss has
// fallen its bar goes, the countdown stops, and the mission queues the credits and ends.
constexpr const char* kCargoSource =
    "// The cargo bay's script.\n"
    ":initSection\n"
    "cacheVcrFile(cargo_run.vcr)\n"
    ":initSectionEnd\n"
    ":start\n"
    "vcrPlay($, cargo_run.vcr)\n"
    "gameFlagOn(Objective)\n"
    "gameFlagOn(startDestructTimer)\n"
    "dbTimedDisplay(CARGO_DESTRUCT)\n"
    "wait(7)\n"
    "gameFlagOn(performQuickSave)\n"
    "addCharacterHealthBar(dogBoss01)\n"
    "wait(8)\n"
    "killCharacter(dogBoss01, generic)\n"
    "waitFor(isDead(dogBoss01, notAlive))\n"
    "removeCharacterHealthBar(dogBoss01)\n"
    "gameFlagOn(endDestructTimer)\n"
    "dbTimedDisplay(CARGO_SAFE)\n"
    "wait(3)\n"
    "queueVideo(video\\credits)\n"
    "end\n";

}  // namespace demoscript

bool addDemoMissionScript() {
  addDemoPodFile("W32SET.POD", "world\\1_demo.scb",
                 tools::buildScriptBinary(tools::compileScriptSource(demoscript::kSource)));
  std::string text, error;
  if (!tools::buildScriptDatabase({{"lapDone", "Hero", "Another lap."},
                                  {"demoEnd", "Hero", "That's the demo."},
                                  {"HERO_HELLO", "$", "That's the demo. Thanks for playing!"}}, &text,
                                  &error)) {
    fprintf(stderr, "mkdemo: 1_demo.txt: %s\n", error.c_str());
    return false;
  }
  addDemoPodFile("W32SET.POD", "world\\EN\\1_demo.txt", std::vector<uint8_t>(text.begin(), text.end()));
  return true;
}

bool addBossMissionScript() {
  const std::string root = kBossMissionRoot;
  addDemoPodFile("W32SET.POD", "world\\" + root + ".scb",
                 tools::buildScriptBinary(tools::compileScriptSource(demoscript::kBossSource)));
  std::string text, error;
  if (!tools::buildScriptDatabase({{"bossesDone", "Hero", "That's all of them."}}, &text, &error)) {
    fprintf(stderr, "mkdemo: %s.txt: %s\n", root.c_str(), error.c_str());
    return false;
  }
  addDemoPodFile("W32SET.POD", "world\\EN\\" + root + ".txt", std::vector<uint8_t>(text.begin(), text.end()));
  return true;
}

bool addCargoMissionScript() {
  const std::string root = kCargoMissionRoot;
  addDemoPodFile("W32SET.POD", "world\\" + root + ".scb",
                 tools::buildScriptBinary(tools::compileScriptSource(demoscript::kCargoSource)));
  std::string text, error;
  if (!tools::buildScriptDatabase({{"CARGO_DESTRUCT", "Hero", "Self-destruct armed. Get the key card."},
                                  {"CARGO_SAFE", "Hero", "Countdown stopped."}},
                                 &text, &error)) {
    fprintf(stderr, "mkdemo: %s.txt: %s\n", root.c_str(), error.c_str());
    return false;
  }
  addDemoPodFile("W32SET.POD", "world\\EN\\" + root + ".txt", std::vector<uint8_t>(text.begin(), text.end()));
  return true;
}
