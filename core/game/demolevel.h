// The demo's own steps around a level the game plays: at its start the set's summary, the path
// search walker, the crate drops and the props the demo watches; a step each frame after the
// player's controls are read; at its end the reports of what the props did, the level's picture
// (level.tga, headless) and the event list's state. The pictures a headless run keeps are its
// first level's. Start-up registers them with level play and the game loop. Main thread only.
#pragma once

void startDemoLevel();
void stepDemoLevel();
void endDemoLevel();
