// The set's drawing statistics by actor class, for the statistics overlay's page 2: what each
// class's actors drew in the frame, the rooms they were drawn in and the first of those rooms.
// Main thread only, like the drawing that fills them.
#pragma once

#include <cstdint>

class COrvexActor;

// What one frame drew: polygons and vertices.
struct SDrawCount {
  int32_t polygons = 0;
  int32_t vertices = 0;
};

// One class: its counts are zeroed before each frame drawn on page 2 (the frame's drawing), the
// rooms stay until the next scene starts.
constexpr int kMaxClassDrawStats = 64;
struct SClassDrawStat {
  const char* className = nullptr;  // the class registry's name; not owned
  SDrawCount count;
  int32_t rooms = 0;   // the rooms its actors were drawn in since the scene started
  char room[64] = {};  // the name of the first of them; empty when none is known
};
struct SClassDrawStats {
  int32_t count = 0;
  SClassDrawStat entries[kMaxClassDrawStats];
};
extern SClassDrawStats gClassDrawStats;

// Whether the set's drawing keeps the table: only while the overlay shows it.
bool classDrawStatsWanted();
// Adds what the actor's draw call just submitted (the drawing layer's counts since `before`) to
// its class, and the room it stands in. A class beyond the table's size is not kept.
void addClassDraw(COrvexActor* actor, const SDrawCount& before);
// The drawing layer's counts so far this frame.
SDrawCount drawnSoFar();
// Empties the table (a new scene's rooms are not the last one's).
void clearClassDrawStats();
