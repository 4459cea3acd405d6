/*
 * Num Lock is the toggle state kept for its virtual key.
 */
#include "platform/window/numlock.h"

#include "platform/window/window.h"

namespace plat {

bool isNumLockOn() { return isKeyToggledByVirtualKey(kVkNumLock); }

void setNumLockState(bool on) { setKeyToggled(kVkNumLock, on); }

}  // namespace plat
