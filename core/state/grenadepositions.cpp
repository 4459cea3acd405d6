/*
 * Keeps the tracks in one static array that both setters overwrite from its start, so a pointer
 * handed out earlier shows the newer tracks.
 */
#include "core/state/grenadepositions.h"

namespace {

SGrenadeTrack gTracks[kMaxGrenadePositions];
int gCount = 0;

// A count of -3 gives 0 and 14 gives 10.
int bounded(int count) { return count < 0 ? 0 : count > kMaxGrenadePositions ? kMaxGrenadePositions : count; }

}  // namespace

int getGrenadeTracks(const SGrenadeTrack** out) {
  *out = gTracks;
  return gCount;
}

void setGrenadeTracks(const SGrenadeTrack* tracks, int count) {
  gCount = bounded(count);
  for (int i = 0; i < gCount; i++) gTracks[i] = tracks[i];
}

void setGrenadePositions(const CVector* positions, int count) {
  gCount = bounded(count);
  for (int i = 0; i < gCount; i++) gTracks[i] = {positions[i], positions[i]};
}
