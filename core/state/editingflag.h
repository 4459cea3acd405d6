// The mission's editing flag: set while a mission is being edited, so that helpers that are
// otherwise invisible (way points, barriers, triggers) are drawn. The game never edits, so it
// stays clear unless a tool sets it.
#pragma once

#include <cstdint>

extern int32_t gMissionEditing;

inline int32_t isMissionEditing() { return gMissionEditing != 0 ? 1 : 0; }
