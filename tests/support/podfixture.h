// Pods and file-info hooks for one test: a pod manager of the test's own answers the pod hook,
// and the hooks are pods first, then the disk, as start-up sets them. All is undone at the end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/pod.h"
#include "tools/lib/podwriter.h"

namespace testutil {

class PodHooks {
 public:
  PodHooks();
  ~PodHooks();
  PodHooks(const PodHooks&) = delete;
  PodHooks& operator=(const PodHooks&) = delete;

  // Mounts a pod; the error text comes back in error when it fails.
  bool mount(const std::string& path, std::string* error = nullptr);

  CPod pods;

 private:
  CPod* previous_;
};

std::vector<uint8_t> bytesOf(const std::string& text);
// Writes a pod of the layout; aborts the test run when the writer refuses.
void writeTestPod(const std::string& path, tools::PodLayout layout, const std::vector<tools::SPodFileEntry>& files,
                  const tools::SPodOptions& options = {});

}  // namespace testutil
