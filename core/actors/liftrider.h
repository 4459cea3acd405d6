// What a lift needs of the character riding it: the one-shot up and down requests of its control
// block (read and cleared by the lift) and its collision radius. Characters live above the props,
// so the character layer fills these hooks; until it does, the stand-in hero keeps hero 0's
// requests here and rides with the stand-in radius.
#pragma once

class COrvexActor;

enum : int { kLiftRequestUp = 0, kLiftRequestDown = 1 };

struct SLiftRiderHooks {
  // Reads and clears one request of the character; false when it was not set.
  bool (*takeRequest)(COrvexActor* character, int request);
  float (*getCollisionRadius)(COrvexActor* character);
};
extern SLiftRiderHooks gLiftRiderHooks;

// The stand-in hero's request, kept until a lift reads it.
void raiseLiftRequest(int request);
void clearLiftRequests();
