// The demo's sounds: music loops, stingers and effects made from code, with the sample table
// that describes them and a localized table that overrides one entry.
#pragma once

// Adds them to the demo pods; false after printing why on failure.
bool addDemoSounds();
