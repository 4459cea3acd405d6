/*
 * Mounts the game's default archives and makes this pod the current manager. Constructing gPod
 * points gPodManager at it; mountDefaultPodFiles then mounts the sound pod of the language, four
 * pods of the platform and two shared ones. A sound pod that can't be mounted leaves only a log
 * line, while any other failure is fatal.
 */
#include "core/startup/podmain.h"

#include <cstdio>

#include "engine/base/fatal.h"
#include "engine/base/newmsg.h"
#include "wincore/winrun.h"

COrvexPod gPod;

COrvexPod::COrvexPod() { gPodManager = this; }

COrvexPod::~COrvexPod() {
  dismountAll();
  // Clears the pointer only while it still names this pod, so a manager installed later stays in
  // place.
  if (gPodManager == this) gPodManager = nullptr;
}

void COrvexPod::mountDefaultPodFiles() {
  debugPrintf("COrvexPod::mountDefaultPodFiles {\n");
  const char* platform = platformCodeName(1);
  char name[kMaxPath];
  char error[kMaxPath] = "";

  // The language's sound pod comes first, so that it overrides every other pod.
  snprintf(name, sizeof name, "%s%sSND.POD", platform, languageCodeName(gApplication.language));
  if (!mountPod(name, error)) {
    debugPrintf("WARNING: Can't mount %s.  Trying English version\n", name);
    snprintf(name, sizeof name, "%s%sSND.POD", platform, "EN");
    if (!mountPod(name, error)) debugPrintf("Can't mount %s.  You might audio problems\n", name);
  }

  static const char* const kRequired[] = {"%sART.POD", "%sMODEL.POD", "%sSET.POD", "%sSOUND.POD"};
  for (const char* format : kRequired) {
    snprintf(name, sizeof name, format, platform);
    if (!mountPod(name, error)) FATAL("Can't mount %s: %s", name, error);
  }
  for (const char* shared : {"LANGUAGE.POD", "COMMON.POD"})
    if (!mountPod(shared, error)) FATAL("Can't mount %s: %s", shared, error);
  debugPrintf("} COrvexPod::mountDefaultPodFiles\n");
}
