// The clock of a recorded demo. Under QUELMAR_VCR_STEPS, while a recording drives a character
// (from vcrPlay until vcrStop), each level frame lasts as long as the recording's record for it:
// the frame time the recording was made at, whatever time the frame took. A recorded run then
// takes the route it was recorded on at any frame rate a window gives. On the program timer a
// frame that comes sooner waits out the rest, so the game keeps real time where the machine can;
// one that comes later slows the game instead of stretching its steps. Headless, the headless
// clock moves by the same step, so the sound keeps the game's time. Frames without a recording
// run on the clock in place, as without the switch. Main thread only.
#pragma once

#include <cstdint>

class CVcr;

constexpr const char* kVcrStepsVariable = "QUELMAR_VCR_STEPS";

// Whether the run asks for it (the variable set and not empty).
bool vcrStepsAsked();
// The recording's step for the next frame, in units of 1/65536 s: the duration of the record in
// play (its last once it has ended); 0 while no recording plays.
int32_t recordedStepUnits(const CVcr& vcr);
// At a level's first frame, when the run asks for it: the frame timer reads the recording's clock,
// which goes on from the reading of the clock in place.
void startRecordingClock();
// At the level's end: the clock in place before.
void stopRecordingClock();
