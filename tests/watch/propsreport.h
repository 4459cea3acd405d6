// What the demo's props did in a level, for its end: the doors seen out of their closed state
// (watched each frame, since a door that closes by itself is shut again by the end), each keypad
// group, lever and spawn trigger. Main thread only.
#pragma once

// Forgets the doors of an earlier level.
void resetPropsReport();
// Notes the doors now open; once per frame.
void notePropsFrame();
// One line per door seen open, keypad group, lever and spawn trigger of the level.
void reportProps();
