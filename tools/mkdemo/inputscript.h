// The demo's headless input: a script that plays the player's part in a bounded run, holding
// Move Right for the hero's walk across the demo set with a pause on the way.
#pragma once

#include <string>

// Writes demo_input.txt into the folder; false when it cannot be written.
bool writeDemoInputScript(const std::string& root);
