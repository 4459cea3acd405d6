// The mission's objective list: up to eight database tags in the order the script added them.
#include <strings.h>

#include <cstdio>
#include <cstring>

#include "core/game/script.h"
#include "engine/base/fatal.h"

int CScript::findObjective(const char* tag) const {
  if (!tag) return -1;
  for (int i = 0; i < objectiveCount; i++)
    if (strcasecmp(objectives[i], tag) == 0) return i;
  return -1;
}

void CScript::addObjective(const char* tag) {
  if (!tag) return;
  // No database tag is that long, so such an objective could never show a text.
  if (strlen(tag) >= kScriptTagSize) {
    debugPrintf("SCRIPT: **WARNING** Objective tag '%s' is too long\n", tag);
    return;
  }
  if (findObjective(tag) >= 0) return;
  if (objectiveCount >= kMaxObjectives) {
    FATAL("Too many objectives adding '%s'", tag);
    return;
  }
  debugPrintf("SCRIPT: Added objective '%s'\n", tag);
  snprintf(objectives[objectiveCount++], kScriptTagSize, "%s", tag);
  int record = findTextTag(tag);
  if (record >= 0)
    debugPrintf("       Objective text is '%s'\n", db[record].text);
  else
    debugPrintf("       **WARNING** Objective tag '%s' doesn't exist\n", tag);
}

void CScript::removeObjective(const char* tag) {
  int index = findObjective(tag);
  if (index < 0) return;
  for (int i = index; i + 1 < objectiveCount; i++) memcpy(objectives[i], objectives[i + 1], kScriptTagSize);
  objectiveCount--;
  objectives[objectiveCount][0] = '\0';
  debugPrintf("SCRIPT: Objective '%s' removed\n", tag);
}
