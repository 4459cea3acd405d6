// One level played after the front end until the game loop exists: the demo set is loaded, stepped
// and drawn for a bounded run headless, or until the player closes the window.
#pragma once

void runStandInLevel();
