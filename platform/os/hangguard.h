// The guard of a headless run against a hang. No player watches a headless run and its frame
// bounds cannot end a frame that never finishes, so a thread of its own ends the process once no
// frame has been presented for a long time, with a message that names the guard and an exit code
// of its own. How long a run takes on a slow machine does not matter, only that it moves.
// Thread-safety: notePresentedFrame is safe from any thread (the presenting paths call it on the
// game thread; the guard reads the count on its own).
#pragma once

namespace plat {

// The exit code of a run the hang guard ended (timeout's 124 is a wall clock's, not ours).
constexpr int kHangGuardExitCode = 99;
// Seconds without a presented frame before the guard ends a run, unless QUELMAR_HANG_SECONDS
// names others. Far beyond the longest stretch between frames of a level load on a busy machine.
constexpr int kHangGuardDefaultSeconds = 600;
constexpr const char* kHangSecondsVariable = "QUELMAR_HANG_SECONDS";

void notePresentedFrame();
// Starts the guard once; a later call does nothing. `seconds` below 1 starts none.
void startHangGuard(int seconds);
// The guard's seconds for this run: QUELMAR_HANG_SECONDS when it holds a whole number of them,
// the default otherwise.
int hangGuardSeconds();

}  // namespace plat
