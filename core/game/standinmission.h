// The demo mission of the stand-in level: read and set up after the set; every frame its list of
// actors in the world is brought up to date for the set's actor pass (the set's frame step).
#pragma once

constexpr const char* kStandInMission = "1_demo.mis";

void loadStandInMission();
void stepStandInMission();
