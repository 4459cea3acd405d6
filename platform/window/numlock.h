// The keyboard's Num Lock state, read from the key table the input calls keep, like every other
// key query.
#pragma once

namespace plat {

constexpr int kVkNumLock = 0x90;

// True while Num Lock is on: off at start headless, the keyboard's own state once a display opens,
// and flipped by each Num Lock press queued since.
bool isNumLockOn();
void setNumLockState(bool on);

}  // namespace plat
