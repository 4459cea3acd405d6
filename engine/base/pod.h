// Pod archives.
#pragma once

struct SFileInfo;

class CPod {
 public:
  void init();
  void dismountAll();
};

bool podGetFileInfoHook(SFileInfo* info);
