// The menus' per-level switches, set from the mission's root name when a level starts.
#pragma once

void setLevelFlagsFromName(const char* rootName);
