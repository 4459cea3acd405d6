// The file layer: where a named file comes from (file-info hooks: pods first, then the disk),
// the disk query, search-path lists, the wildcard finder, paths, folders, attributes and times.
// Thread-safety: findFileInfoIn (with isSafeDataName, combinePath), findFileInfo and queryDiskFileInfo
// also run on the sound thread (streams find their file); the hooks change only while it is stopped.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/os/files.h"

constexpr int kMaxPath = 256;

struct SFileInfo {
  char name[256];  // the name asked for
  char path[256];  // the disk file to open: the file itself or the pod that holds it
  int32_t offset;  // where the data begin inside that disk file
  int32_t size;
  int32_t inPod;
  int32_t time;           // last write, seconds since 1970
  int32_t containerTime;  // the pod's time for a pod hit, else the file's own
  int32_t podAttribute;
};

using GetFileInfoHook = bool (*)(SFileInfo* info);
using PathCombineHook = void (*)(char* out, const char* dir, const char* name);

// Attribute flags.
enum : int32_t { kAttrArchive = 1, kAttrHidden = 2, kAttrDirectory = 4, kAttrReadOnly = 8 };

// When set, every disk query and every file an input stream opens is reported in the debug log.
extern uint8_t gWarnSyncDiskAccess;

// Lookup through the hooks.
void addGetFileInfoHook(GetFileInfoHook hook);
void removeGetFileInfoHook(GetFileInfoHook hook);
bool findFileInfo(SFileInfo* info);
bool queryDiskFileInfo(SFileInfo* info);

// Names that come from data are file names inside the data tree. They are passed as the name
// part of the (dir, name) operations, with a folder (the empty folder "" for the tree's root):
// such a name is refused when it is absolute, has a drive or network prefix or a ".." component,
// and ";" and "," in it are plain characters. A null folder means the name is a path of the
// program's own and may be anything, search-path lists included.
bool isSafeDataName(const char* name);
// Combines dir and name and looks the result up like findFileInfo, under the rule above.
bool findFileInfoIn(const char* dir, const char* name, SFileInfo* info);

// out holds kMaxPath characters.
void combinePath(char* out, const char* dir, const char* name);
void setPathCombineHook(PathCombineHook hook);
int32_t getFileSize(const char* dir, const char* name);
int32_t getFileTime(const char* dir, const char* name);

// Disk only.
int32_t getFileAttributes(const char* dir, const char* name);
bool setFileReadOnly(const char* path, int flags);
bool setFileTime(const char* path, int32_t seconds);
bool truncateFile(FILE* file, int32_t size);
int32_t getDiskFreeKB(const char* folder);
bool fullPath(char* out, const char* path);  // out holds kMaxPath characters
bool makeDirectories(const char* path);
bool removeDirectory(const char* path);
bool getCurrentDirectory(char* out);  // out holds kMaxPath characters
bool setCurrentDirectory(const char* path);
bool deleteFile(const char* path);
bool renameFile(const char* oldPath, const char* newPath);
FILE* legacyDopen(const char* dir, const char* name, const char* mode);

// Paths. Outputs may be null; drive holds 3 characters, the others kMaxPath.
void splitPath(const char* path, char* drive, char* dir, char* name, char* extension);
void makePath(char* out, const char* drive, const char* dir, const char* name, const char* extension);
void splitDriveAndDirectory(const char* path, char* driveOut, char* dirOut);
void removeExtension(char* path);
void changeExtension(char* path, const char* extension);
int compareExtensions(const char* a, const char* b);
void resolveRelativePath(const char* base, const char* path, char* out);

// Search-path lists: items separated by ";" or ",".
const char* parsePathListItem(const char* list, char* item, char* separator);
int countPathListItems(const char* list);
bool expandPathListItem(const char* list, int n, char* out);

class CFileFinder {
 public:
  CFileFinder();
  ~CFileFinder();
  bool findFirst(const char* pathList);
  bool findNext();
  void close();
  void convertStruct(const plat::FoundFile& found);

  char name[256];
  int32_t attributes;
  uint32_t size;
  int32_t time;
  char pathList[1040];
  char pattern[260];
  int32_t specIndex;
  uint8_t open;

 private:
  bool searchFromItem(int index);
  plat::DirectorySearch findHandle;
};

// errorText holds kMaxPath characters.
int copyFile(SFileInfo* source, const char* destination, char* errorText);
int copyFileIfExists(const char* source, const char* destination, char* errorText);
int copyFileIfNewer(const char* source, const char* destination, char* errorText);
