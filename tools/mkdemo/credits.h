// The demo's credits text (data\credits.txt): headings marked "/b", names under them.
#pragma once

#include <string>

// The text as the game reads it.
std::string buildDemoCredits();
// Adds it to the demo pods; false after printing why on failure.
bool addDemoCredits();
