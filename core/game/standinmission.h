// The demo mission of the stand-in level: read and reset as the game does (the set, the packages,
// every actor's set-up, the script and its init section); every frame the script runs and the
// mission's list of actors in the world is brought up to date for the set's actor pass.
#pragma once

constexpr const char* kStandInMission = "1_demo.mis";

void loadStandInMission();
void stepStandInMission();
