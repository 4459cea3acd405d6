// The demo's headless input: a script that plays the player's part in a bounded run, running the
// hero across the demo set with the jump pack, the lift and the switches on the way.
#pragma once

#include <string>

// The script's text.
const char* demoInputScript();
// Writes demo_input.txt into the folder; false when it cannot be written.
bool writeDemoInputScript(const std::string& root);
