// File listings of the pods and the disk for the kit's choosers.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/base/dosio.h"
#include "engine/base/pod.h"
#include "engine/base/textutil.h"
#include "shape/strlist.h"

namespace {

void upperCase(char* text) {
  for (char* p = text; *p; p++)
    if (*p >= 'a' && *p <= 'z') *p = char(*p - 'a' + 'A');
}

// The name after the last folder separator.
const char* baseName(const char* path) {
  // A path that ends in a separator gives an empty string. The result points into path, so it is
  // valid only as long as path is.
  const char* name = path;
  for (const char* p = path; *p; p++)
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  return name;
}

void searchText(char* out, size_t size, const char* directory, const char* pattern) {
  // A null or empty directory leaves the pattern bare, because a leading backslash would turn a
  // relative search into one at the root. A result longer than the buffer is cut short.
  if (directory && *directory)
    snprintf(out, size, "%s\\%s", directory, pattern);
  else
    snprintf(out, size, "%s", pattern);
}

}  // namespace

namespace filewalk {

// The files matching directory\pattern: first those the pods hold, then the files on disk
// (folders left out). visit(fromPod, name, podPath, size, time); podPath is null on disk.
template <class Visit>
void forEachFile(const char* directory, const char* pattern, Visit visit) {
  char search[600];
  searchText(search, sizeof search, directory, pattern);
  // Pods go before the disk, and visitors that skip names they already hold depend on this: the
  // pod's entry wins over a disk file of the same name. Without a pod manager just the disk is
  // searched.
  if (gPodManager) {
    SPodFind found;
    for (bool ok = gPodManager->findFirst(search, &found); ok; ok = gPodManager->findNext(&found))
      visit(true, found.info.name, found.info.path, found.info.size, found.info.time);
  }
  CFileFinder finder;
  for (bool ok = finder.findFirst(search); ok; ok = finder.findNext())
    if (!(finder.attributes & kAttrDirectory)) visit(false, finder.name, nullptr, int32_t(finder.size), finder.time);
}

}  // namespace filewalk

// Rebuilds the comparison key from the first two tab fields of a stored row: BALL, BIN and the
// fields after them give BALL.BIN. addFileInfo compares a new file with the stored rows through
// this key.
void fileRowKey(const char* row, char* key, int size) {
  char name[256] = "", extension[256] = "";
  // Both fields are read bounded by their buffers.
  if (sscanf(row, "%255[^\t]\t%255[^\t]", name, extension) < 2) extension[0] = '\0';
  snprintf(key, size_t(size), "%s.%s", name, extension);
}

void formatFileRowTime(int32_t time, char* out, int size) {
  time_t t = time_t(time);
  struct tm local;
  if (!localtime_r(&t, &local) || !strftime(out, size_t(size), "%m/%d/%y %I:%M:%S %p", &local)) out[0] = '\0';
}

// Finds the place by binary search, so the rows must already stand in the compareStrListText order
// of their name.extension keys. A row put in by other means could send later searches the wrong
// way.
void CStrList::addFileInfo(const char* fileName, const char* podPath, int32_t size, int32_t time) {
  char name[256], extension[256] = "";
  snprintf(name, sizeof name, "%s", baseName(fileName));
  // The last dot splits the name: A.B.BIN gives A.B and BIN. Without a dot the extension stays
  // empty.
  if (char* dot = strrchr(name, '.')) {
    snprintf(extension, sizeof extension, "%s", dot + 1);
    *dot = '\0';
  }
  char key[520];
  snprintf(key, sizeof key, "%s.%s", name, extension);
  int low = 0, high = count;
  while (low < high) {
    int mid = (low + high) / 2;
    char other[520];
    fileRowKey(items[mid], other, sizeof other);
    int c = compareStrListText(key, other);
    // The file is already listed. The row that came first stays, with its own size, time and pod.
    if (c == 0) return;
    if (c < 0)
      high = mid;
    else
      low = mid + 1;
  }
  char when[31];
  formatFileRowTime(time, when, sizeof when);
  char row[1100];
  snprintf(row, sizeof row, "%s\t%s\t%d\t%s\t%s", name, extension, size, when, podPath ? baseName(podPath) : "");
  upperCase(row);
  // Here low is the first row whose key sorts after the new one, or count when there is none, so
  // inserting there keeps the order the next search needs.
  insert(low, row);
}

void CStrList::listFiles(const char* directory, const char* pattern) {
  filewalk::forEachFile(directory, pattern,
                        [&](bool, const char* name, const char* podPath, int32_t size, int32_t time) {
                          addFileInfo(name, podPath, size, time);
                        });
}

void CStrList::listFileNames(const char* directory, const char* pattern) {
  filewalk::forEachFile(directory, pattern, [&](bool fromPod, const char* name, const char*, int32_t, int32_t) {
    // Pod entries may carry folders; a name on disk is taken as it stands.
    const char* shown = fromPod ? baseName(name) : name;
    // Pod files of the same name in different folders give one entry, since the folder is gone
    // before the lookup.
    if (find(shown) < 0) add(shown);
  });
}

void CStrList::listFilesRecursive(const char* root, const char* subdirectory, const char* pattern) {
  char relative[600], search[1040];
  // The search uses * instead of the caller's pattern, since folders must turn up whatever they
  // are called. The pattern is tested on file names further down.
  searchText(relative, sizeof relative, subdirectory, "*");
  resolveRelativePath(root, relative, search);
  CFileFinder finder;
  for (bool ok = finder.findFirst(search); ok; ok = finder.findNext()) {
    // Descending into these two entries would recurse without end.
    if (!strcmp(finder.name, ".") || !strcmp(finder.name, "..")) continue;
    char path[600];
    // The path stays relative to root: subdirectory A and the name B.BIN give A\B.BIN, which is
    // either added or passed down as the next subdirectory.
    searchText(path, sizeof path, subdirectory, finder.name);
    if (finder.attributes & kAttrDirectory)
      listFilesRecursive(root, path, pattern);
    else if (wildcardMatch(pattern, finder.name, false))
      add(path);
  }
}

void CStrList::findFiles(const char* root, const char* pattern) { listFilesRecursive(root, "", pattern); }

// Searches the disk alone and keeps directory in front of each name. Repeated calls can add the
// same path twice.
void CStrList::listFilesIn(const char* directory, const char* pattern) {
  char search[600];
  searchText(search, sizeof search, directory, pattern);
  CFileFinder finder;
  for (bool ok = finder.findFirst(search); ok; ok = finder.findNext()) {
    if (finder.attributes & kAttrDirectory) continue;
    char path[600];
    searchText(path, sizeof path, directory, finder.name);
    add(path);
  }
}

void CStrList::listFilesFull(const char* pattern) {
  char directory[600];
  snprintf(directory, sizeof directory, "%s", pattern);
  // Cuts the local copy at its last separator: ART\*.BIN leaves ART, and a match is added as
  // ART\BALL.BIN. A pattern with no folder leaves an empty directory and bare names.
  char* name = const_cast<char*>(baseName(directory));
  if (name > directory) name[-1] = '\0'; else directory[0] = '\0';
  CFileFinder finder;
  for (bool ok = finder.findFirst(pattern); ok; ok = finder.findNext()) {
    if (finder.attributes & kAttrDirectory) continue;
    char path[600];
    searchText(path, sizeof path, directory, finder.name);
    add(path);
  }
}
