// The demo mission's script (world\1_demo.scb, compiled from the source here) and its English
// text database (world\EN\1_demo.txt).
#pragma once

// Adds both to the demo pods; false after printing why on failure.
bool addDemoMissionScript();
