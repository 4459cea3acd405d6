// The demo missions' scripts, compiled from the sources here, and their English text databases:
// the first mission's world\1_demo.scb and world\EN\1_demo.txt, the boss mission's by its root
// name, and the cargo bay's.
#pragma once

// Adds the first mission's two to the demo pods; false after printing why on failure.
bool addDemoMissionScript();

// The boss mission's root name.
constexpr const char* kBossMissionRoot = "2_bosses";
// Adds the boss mission's two to the demo pods; false after printing why on failure.
bool addBossMissionScript();

// The cargo bay's root name, the campaign's last mission.
constexpr const char* kCargoMissionRoot = "3_cargo";
// Adds the cargo bay's two to the demo pods; false after printing why on failure.
bool addCargoMissionScript();
