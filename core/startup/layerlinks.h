// The links through which the lower layers reach the game: what a fatal error closes, the
// settings file's sections, the sound poll of the message pump, the game values the input layer
// reads and the tool kit's busy count.
#pragma once

// Makes every link; doing it again is harmless.
void linkLayers();
