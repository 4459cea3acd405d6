// The demo mission (world\1_demo.mis) that the stand-in level reads: the hero, the props of the
// demo's rooms, and the hero line naming the hero.
#pragma once

// Adds it to the demo pods; false after printing why on failure.
bool addDemoMissions();
