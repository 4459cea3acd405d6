/*
 * Swaps the global pod manager for the test's own while a PodHooks lives, and builds the pod files
 * that it mounts.
 */
#include "podfixture.h"

#include <cstdio>
#include <cstdlib>

#include "engine/base/dosio.h"
#include "engine/base/kvstream.h"

namespace testutil {

PodHooks::PodHooks() : previous_(gPodManager) {
  gPodManager = &pods;
  addGetFileInfoHook(podGetFileInfoHook);
  addGetFileInfoHook(queryDiskFileInfo);
}

// The hooks go first, so no lookup can reach pods being dismounted; the earlier manager returns
// last, once cached handles are closed.
PodHooks::~PodHooks() {
  removeGetFileInfoHook(podGetFileInfoHook);
  removeGetFileInfoHook(queryDiskFileInfo);
  pods.dismountAll();
  closeAllCachedHandles();
  gPodManager = previous_;
}

bool PodHooks::mount(const std::string& path, std::string* error) {
  // Starts empty, so a mount that writes no message leaves an empty error.
  char text[kMaxPath] = "";
  bool ok = pods.mountPod(path.c_str(), text) != 0;
  if (error) *error = text;
  return ok;
}

std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

void writeTestPod(const std::string& path, tools::PodLayout layout, const std::vector<tools::SPodFileEntry>& files,
                  const tools::SPodOptions& options) {
  std::string error;
  if (!tools::writePod(path, layout, files, options, &error)) {
    fprintf(stderr, "writeTestPod %s: %s\n", path.c_str(), error.c_str());
    abort();
  }
}

}  // namespace testutil
