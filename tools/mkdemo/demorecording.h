// The demo's input recording (data\demo_run.vcr): the hero's part of the headless input script
// as the recorder's records, one a frame, so that a replay of it plays the run the script plays.
#pragma once

#include <string>
#include <vector>

#include "tools/lib/vcrwriter.h"

// Frames the recording lasts: the headless run's bound, so it still plays when the mission
// stops it.
constexpr int kDemoRecordingFrames = 1700;

// The records of the script's lines after "level": a lead-in, then frame n of the level as record
// n, then idle frames up to the given count and the closing record. Keys are the game's default
// bindings of the actions the demo uses. False, with the reason, for a line it cannot turn into
// input (a key no action of the demo is bound to, a menu wait inside the level).
bool recordInputScript(const std::string& script, int frames, std::vector<tools::SVcrStep>* out, std::string* error);
// Adds data\demo_run.vcr to the demo pods; false after printing why on failure.
bool addDemoRecording();
// Adds data\boss_run.vcr, the boss mission's: the hero stands where he starts while the bosses
// attack him, to the end of the level. Always true.
bool addBossRecording();
// Adds data\cargo_run.vcr, the cargo bay's: the hero runs east along the bay in five short
// dashes, one to each pickup, then stands firing at the boss to the end of the level. False
// after printing why on failure.
bool addCargoRecording();
