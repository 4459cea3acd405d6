#include "engine/sound/sndlock.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/base/fatal.h"
#include "engine/sound/sndmain.h"
#include "platform/os/handles.h"

namespace {

plat::Mutex gSoundMutex;
int32_t gLockDepth = 0;  // changed only by the holder
std::atomic<std::thread::id> gLockOwner{};

void enter() {
  gLockOwner.store(std::this_thread::get_id());
  if (++gLockDepth >= 100) FATAL("lockSound - lock imbalance?");
  // The polling thread let go of the lock to hand its fatal error to this thread.
  raiseHandedOverFatalError();
}

}  // namespace

void lockSound() {
  gSoundMutex.lock();
  enter();
}

bool lockSoundTimeout(double seconds) {
  if (!gSoundMutex.lockFor(std::chrono::milliseconds(int64_t(seconds * 1000.0)))) return false;
  enter();
  return true;
}

void unlockSound() {
  if (!isSoundLocked() || gLockDepth <= 0) FATAL("unlockSound - sound was not locked!");
  // The outermost release is where the marked voice changes go to the device.
  if (gLockDepth == 1) flushSfxChanges(false);
  if (--gLockDepth == 0) gLockOwner.store(std::thread::id());
  gSoundMutex.unlock();
}

int32_t getSoundLockDepth() { return isSoundLocked() ? gLockDepth : 0; }

bool isSoundLocked() { return gLockOwner.load() == std::this_thread::get_id() && gLockDepth > 0; }

void abandonSoundLock() {
  while (isSoundLocked()) {
    if (--gLockDepth == 0) gLockOwner.store(std::thread::id());
    gSoundMutex.unlock();
  }
}
