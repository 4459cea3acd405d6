// The demo's sounds: music loops, stingers and effects made from code, with the sample table
// that describes them and a localized table that overrides one entry.
#pragma once

#include <vector>

// Adds them to the demo pods; false after printing why on failure.
bool addDemoSounds();
// Effect samples are written well below full scale: the game plays some at up to three times
// their level and the mixer raises voices near the listener up to four times more, so several
// loud ones at once must still fit under the music without clipping.
constexpr float kDemoEffectLevel = 0.3f;
std::vector<float> atEffectLevel(std::vector<float> values);
