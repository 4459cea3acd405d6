// A fresh temporary folder that is the current folder while it lives, for code that reads and
// writes beside the program (saves, packages, pods). The old current folder comes back after.
#pragma once

#include <string>

#include "testutil.h"

namespace testutil {

class WorkFolder {
 public:
  WorkFolder();
  ~WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  const std::string& path() const { return folder_.path(); }
  std::string operator/(const std::string& name) const { return folder_ / name; }

 private:
  TempFolder folder_;
  std::string previous_;
};

}  // namespace testutil
