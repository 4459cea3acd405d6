// The one lock that guards all sound state, taken by the main thread and the sound polling thread.
// The owner may take it again; a depth counts the nested locks.
// Thread-safety: every call is safe from any thread; the outermost unlockSound sends the marked
// voice changes to the device on the thread that releases the lock. Taking the lock on the main
// thread raises a fatal error the polling thread handed over (fatal.h).
#pragma once

#include <cstdint>

void lockSound();
void unlockSound();
// Waits up to the given time; true when taken (the depth is raised as by lockSound).
bool lockSoundTimeout(double seconds);
// The nesting depth of the thread that holds the lock (0 when unlocked).
int32_t getSoundLockDepth();
// True when the calling thread holds the lock.
bool isSoundLocked();
// Lets go of every nesting the calling thread holds, sending nothing to the device: the polling
// thread's way out when it hands a fatal error over.
void abandonSoundLock();
