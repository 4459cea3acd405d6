// The input recorder.
#pragma once

class CVcr {
 public:
  void resetCache();
  void freeCache();
  // Whether a recording plays back: none does until playback is built.
  bool isPlaying();
};
extern CVcr gVcr;
