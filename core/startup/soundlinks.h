// What the game sound layer reads of the game around it (core/sound/soundworld.h): the level being
// played, hero 0's gun, the characters the set's pass found awake near the hero, and the event
// list's looping sounds to restart when game sounds resume.
#pragma once

void linkSoundWorld();
