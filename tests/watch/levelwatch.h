// A test watch around every level the game plays: at its start the mission's summary and the
// props it follows; a step each frame after the player's controls are read; at its end the
// reports of what the props, weapons and creatures did, the level's save as the save screen
// would write it and the event list's state. A headless run keeps pictures of the first level in
// watchshot/ (level, herolimp, herolook, cinematic, creatures, creatures2, weapons). Main thread only.
#pragma once

void startLevelWatch();
void stepLevelWatch();
void endLevelWatch();

// Registers the three steps with level play and the game loop.
void linkLevelWatch();
