// The effects' entries of the services record: what the set below asks of the effects while it
// draws, loads and breaks.
#pragma once

// Fills those entries of gCoreServices; the rest keep their values. Doing it again is harmless.
// Game thread only, before any other thread starts.
void linkEffectServices();
