#include "engine/base/dosio.h"

#include <sys/stat.h>

#include "engine/base/stub.h"

void addGetFileInfoHook(GetFileInfoHook) { traceStub("addGetFileInfoHook"); }

bool queryDiskFileInfo(SFileInfo*) { return false; }

bool setFileReadOnly(const char* path, int flags) {
  struct stat st;
  if (stat(path, &st) != 0) return false;
  mode_t mode = (flags & 8) ? (st.st_mode & ~mode_t(0222)) : (st.st_mode | S_IWUSR);
  return chmod(path, mode) == 0;
}
