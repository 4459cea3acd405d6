// Wind-blown litter: scraps lying on the ground in a square round the camera, wrapping round it
// as it moves so that a small pool looks like litter everywhere, blown about by random gusts.
#pragma once

#include <cstdint>

struct STrash {
  float x;
  float y;  // ground height under the piece, kNoGround when the probe found none
  float z;
  float heading;  // [0, 2 pi)
  float vx;
  float spare;
  float vz;
  float spin;     // radians a second
  float flyTime;  // seconds still drifting; 0 lying still
  float width;    // also the texture's u extent
  float depth;    // and its v extent
  uint32_t colour;
  int32_t drawn;  // 1 when drawn last frame
};
static_assert(sizeof(STrash) == 52);

constexpr int kMaxTrash = 250;
constexpr float kTrashFieldHalfSize = 50.0f;
constexpr float kTrashNoGround = -999.9f;

// The number of pieces in use; the set passes its header's count at scene start. Counts beyond
// the pool are held to it.
void setTrashCount(int count);
int getTrashCount();
STrash* getTrashPool();

void scatterTrash();
// Scatters the pieces and binds their texture.
void cacheTrash();
void updateTrash(float timeStep);
void drawTrash();
