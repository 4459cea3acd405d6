// The demo mission of the stand-in level: read and set up after the set, its actors driven by the
// set's actor pass every frame.
#pragma once

constexpr const char* kStandInMission = "1_demo.mis";

void loadStandInMission();
void stepStandInMission(float timeStep);
