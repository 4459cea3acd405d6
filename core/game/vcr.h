// The input recorder.
#pragma once

class CVcr {
 public:
  void resetCache();
  void freeCache();
};
extern CVcr gVcr;
