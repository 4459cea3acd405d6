// The event log of a run: with QUELMAR_EVENT_LOG naming a file, the menus opened and closed, the
// levels started and ended, the games saved and loaded, and in each frame of a level its raised
// events and the persistent events, game flags, timers and counters that changed in it, one line
// each with a frame number. Two runs that play the same must write the same log. Main thread only.
//
// Lines of a level's events carry the level's frame (0 at its start). The other lines carry the
// level's frame while one plays and otherwise the count of frames presented in the run, which a
// headless run steps the same way every time (the front end, loading screens and movies present
// a fixed number of frames).
#pragma once

#include <cstdint>
#include <cstdio>

constexpr const char* kEventLogVariable = "QUELMAR_EVENT_LOG";

// At the level's start: "level start <mission>", and the event list's state as it stands. The
// file the environment names is opened by the run's first line and kept to its end.
void startEventLog();
// Before each frame's event-list update: what was raised and changed since the last one.
void logEventFrame();
// At the level's end: the last changes and "level end <mission>".
void endEventLog();

// The menu stack's open screen changed: "menu <from> -> <to>" (0 is no menu).
void logMenuChange(int32_t from, int32_t to);
// A game saved or loaded: "<kind> <file>", with " failed" when it was not.
void logSaveGame(const char* kind, const char* fileName, bool done);
// At the run's end: the file is closed. A later line starts it afresh.
void closeEventLog();

// The changes since the last call into the file; the frame number heads each line. Tests call
// it with a file of their own.
void writeEventChanges(FILE* out, int frame);
// Forgets the state last written, so the next write reports everything as new.
void forgetEventState();
