// The event log of a level: with QUELMAR_EVENT_LOG naming a file, every frame's raised events
// and the persistent events, game flags, timers and counters that changed in it, one line each
// with the frame's number. Two runs that play the same must write the same log. Main thread only.
#pragma once

#include <cstdio>

constexpr const char* kEventLogVariable = "QUELMAR_EVENT_LOG";

// At the level's start: opens the file the environment names (appending, so a run of several
// levels keeps them all) and takes the event list's state as it stands.
void startEventLog();
// Before each frame's event-list update: what was raised and changed since the last one.
void logEventFrame();
// At the level's end: the last changes, and the file is closed.
void endEventLog();

// The changes since the last call into the file; the frame number heads each line. Tests call
// it with a file of their own.
void writeEventChanges(FILE* out, int frame);
// Forgets the state last written, so the next write reports everything as new.
void forgetEventState();
