// The keyboard's Num Lock state, as the system's key-state query reports it.
#pragma once

namespace plat {

// True while Num Lock is on. Without a display the state set below stands in (off at start).
bool isNumLockOn();
void setNumLockState(bool on);

}  // namespace plat
