// The links through which the lower layers reach the game: what a fatal error closes, the
// settings file's sections, the sound poll of the message pump, the game values the input layer
// reads, the tool kit's busy count, and the services record the lower game folders call up through.
#pragma once

// Makes every link; doing it again is harmless.
void linkLayers();
