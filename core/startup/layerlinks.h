// The links through which the lower layers reach the game: what a fatal error closes, the
// settings file's sections, the sound poll of the message pump, the game values the input layer
// reads, the tool kit's busy count, the models' drawing and dismember hooks, the music's view of
// the game, and the services record the lower game folders call up through. Every slot they fill
// is listed in core/startup/linklist.h.
#pragma once

// Makes every link; doing it again is harmless.
void linkLayers();
