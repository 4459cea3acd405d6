// The drawing half of a frame of play (CGame::drawFrame): the counts the debug overlay shows for
// one frame, the state the frame's drawing keeps between frames, and the pieces it is made of.
#pragma once

#include <cstdint>

#include "core/world/classdrawstats.h"

// What one frame drew, by kind: polygons and vertices. Zeroed before every frame's drawing.
struct SFrameDrawStats {
  SDrawCount mirror, portal, glow, shadows, dynamicLights, actors, lightHalo, fire, gore;
};

// The classes page 2 lists (the set's table, core/world/classdrawstats.h): most polygons and
// vertices together first, down to the first class that drew no polygon. Returns how many it put
// in `out`.
int listedClassStats(const SClassDrawStat* (&out)[kMaxClassDrawStats]);

struct SFrameDrawState {
  float wobbleTime = 0.0f;  // seconds the wobble has run, never reset
  float idleDim = 0.0f;     // 0..0.75 of black over an idle screen
  double frameRateSum = 0.0;  // rawDt summed since the overlay came on
  int32_t frameRateCount = 0;
  SFrameDrawStats stats;  // what the frame drew
};
// Written by the frame's drawing on the game thread; not thread-safe.
extern SFrameDrawState gFrameDrawState;

// The wobble grid: 33 by 25 vertices, two triangles a cell.
constexpr int kWobbleColumns = 33;
constexpr int kWobbleRows = 25;
constexpr int kWobbleVertices = kWobbleColumns * kWobbleRows;
constexpr int kWobbleTriangles = (kWobbleColumns - 1) * (kWobbleRows - 1) * 2;

// The frame's 3D image through the grid, each column swayed sideways.
void drawWobbleGrid();
// The centred on-screen message of CGame::displayMessage, fading over its last second.
void drawGameMessage();
// The statistics overlay of the game's current overlay page.
void drawStatsOverlay();
