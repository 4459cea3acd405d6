// Mission files of the first areas in the current folder's "world", as a campaign's data holds
// them: enough for the menus to find them; nothing loads them.
#pragma once

#include <string>

#include "core/menus/menuareas.h"
#include "tools/lib/files.h"

namespace worldmissions {

inline bool writeAreaMissions(int count) {
  if (!tools::makeFolders("world")) return false;
  for (int i = 0; i < count; i++)
    if (!tools::writeFile(std::string("world/") + getAreaMissionFile(i), "// mission\n")) return false;
  return true;
}

}  // namespace worldmissions
