// The file layer: file-info lookups through hooks, the disk query, attributes and paths.
#pragma once

#include <cstdint>

struct SFileInfo {
  char name[256];
  char path[256];
  int32_t offset;
  int32_t size;
  int32_t inPod;
  int32_t time;
  int32_t containerTime;
  int32_t podAttribute;
};

using GetFileInfoHook = bool (*)(SFileInfo* info);

void addGetFileInfoHook(GetFileInfoHook hook);
bool queryDiskFileInfo(SFileInfo* info);
bool setFileReadOnly(const char* path, int flags);
