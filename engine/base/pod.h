// Pod archives: big files holding many named files and a directory. Mounting reads only the
// directory; lookups answer which pod file holds a name, where and how long, and the input
// streams read the range straight from the pod. The pod mounted first wins a name.
// Thread-safety: getFileInfo (through podGetFileInfoHook) also runs on the sound thread; mounting and
// dismounting are the game thread's, only while the sound thread is stopped.
#pragma once

#include <cstdint>

#include "engine/base/dosio.h"

constexpr int kMaxPods = 100;
constexpr int32_t kMaxPodEntries = 9999999;

// One directory entry (also the 20-byte record of the POD2 and POD3 directories, where the name
// is an offset into the name block).
struct SPodEntry {
  const char* name;
  int32_t size;
  int32_t offset;
  int32_t time;
  uint32_t checksum;
};

class CPodFile {
 public:
  CPodFile();
  ~CPodFile();
  CPodFile(const CPodFile&) = delete;
  CPodFile& operator=(const CPodFile&) = delete;

  // errorText (may be null) holds kMaxPath characters.
  bool mount(const char* path, char* errorText);
  int findEntry(const char* name) const;
  bool getFileInfo(SFileInfo* info) const;
  void clear();

  int32_t version;  // 1 POD1, 200 POD2, 300 POD3, 0 EPD or empty
  char path[256];
  int32_t time;
  char comment[256];
  char author[256];
  char legal[256];
  int32_t mountPriority;
  int32_t secondOrdering;
  int32_t attribute;
  int32_t entryCount;
  SPodEntry* entries;
  char* nameBlock;
  int32_t auditCount;
  int32_t auditStart;
  int32_t dependencyCount;
  int32_t dependencyStart;
};

struct SPodFind {
  SFileInfo info;
  char pathList[256];
  int32_t podIndex;
  int32_t entryIndex;
  int32_t specIndex;
  char pattern[260];
};

class CPod {
 public:
  CPod();
  virtual ~CPod();
  CPod(const CPod&) = delete;
  CPod& operator=(const CPod&) = delete;

  virtual void mountDefaultPodFiles() {}
  virtual bool getFileInfo(SFileInfo* info);
  virtual int mountPod(const char* path, char* errorText);
  virtual void dismountPodFile(const char* path);
  virtual bool isMounted(const char* path);
  virtual void remountAll();

  // Mounts the default pods when none is mounted yet.
  static void init(CPod* manager);
  void init() { init(this); }
  void dismountPod(int index);
  void dismountAll();

  bool findFirst(const char* pathList, SPodFind* find);
  bool findNext(SPodFind* find);
  int listMatches(const char* ending, char* out, int maxCount, int stride);
  CPodFile* findPodOfPath(const char* dir, const char* name, int* index);
  int getPodIndex(const char* name);

  int32_t count;
  CPodFile* pods[kMaxPods];
};

// The manager that the pod hook asks; set by the game's pod manager.
extern CPod* gPodManager;
bool podGetFileInfoHook(SFileInfo* info);
