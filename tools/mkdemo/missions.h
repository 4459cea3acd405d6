// The demo mission (world\1_demo.mis) that the stand-in level reads. It places no actors until
// prop and character classes exist; the hero line reads "(none)".
#pragma once

// Adds it to the demo pods; false after printing why on failure.
bool addDemoMissions();
