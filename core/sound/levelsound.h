// The game loop's sound calls around a level: its start, each frame and its end.
#pragma once

// Stops the music, sets the ambience loop of the level the root name gives and lets the game
// sounds play.
void startLevelSounds(const char* rootName);
// One frame: the sound layer's update and the effects' pitch from the game's time factor.
void stepLevelSounds();
void stopLevelSounds();
