/*
 * Keeps two one-shot flags, raised by request number and cleared by the read that takes them.
 */
#include "core/actors/liftrider.h"

namespace {

// Hero 0's requests while no character carries a control block.
bool gStandInRequests[2] = {false, false};
constexpr float kStandInRadius = 1.0f;

}  // namespace

bool takeStandInLiftRequest(COrvexActor*, int request) {
  // Other request numbers count as not raised, which keeps the index within the array.
  if (request < 0 || request > 1) return false;
  const bool was = gStandInRequests[request];
  gStandInRequests[request] = false;
  return was;
}

float getStandInRiderRadius(COrvexActor*) { return kStandInRadius; }

void raiseLiftRequest(int request) {
  if (request == kLiftRequestUp || request == kLiftRequestDown) gStandInRequests[request] = true;
}

void clearLiftRequests() { gStandInRequests[0] = gStandInRequests[1] = false; }
