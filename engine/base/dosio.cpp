/*
 * Finds, opens, copies and renames files by DOS-style path. A lookup by directory and name is
 * joined by the path combiner, then goes to the registered hooks, or to the disk query when there
 * are none; the disk query makes the name absolute and fills a record with the real path, size and
 * time. With a null directory the name may be a search-path list with wildcards, while any other
 * directory makes it a data name, checked first and then taken literally. The finder and the list
 * functions share one list syntax and numbering. The hook table and combiner are plain globals
 * without a lock, so set them before other threads look files up.
 */
#include "engine/base/dosio.h"

#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"

// While this is nonzero, queryDiskFileInfo logs each lookup of a nonempty name; the lookup itself
// still goes ahead.
uint8_t gWarnSyncDiskAccess = 0;

namespace {

// Hooks sit in slots 0 to gHookCount - 1 without gaps, in the order they were added, which is also
// the order they are asked.
constexpr int kMaxHooks = 5;
GetFileInfoHook gHooks[kMaxHooks];
int gHookCount = 0;

// A null or empty dir gives the name alone, with no leading backslash that would turn it into a
// path from the root.
void defaultCombinePath(char* out, const char* dir, const char* name) {
  if (dir && dir[0])
    snprintf(out, kMaxPath, "%s\\%s", dir, name);
  else
    snprintf(out, kMaxPath, "%s", name);
}
PathCombineHook gCombinePath = defaultCombinePath;

// Set while a name from data is looked up: the disk query then takes it literally.
thread_local bool tDataName = false;

// Restores the earlier value instead of clearing it, so lookups can nest: a hook serving a data
// name may look up a list with a null dir, and the outer lookup is literal again afterwards.
struct DataNameScope {
  bool saved;
  explicit DataNameScope(bool on) : saved(tDataName) { tDataName = on; }
  ~DataNameScope() { tDataName = saved; }
};

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// A null text writes an empty string and a null out is ignored. Text that does not fit is cut and
// still terminated.
void copyText(char* out, int size, const char* text) {
  if (out) snprintf(out, size_t(size), "%s", text ? text : "");
}

// Declared apart from its definition because GCC does not accept the attribute after the parameter
// list of a definition.
void setError(char* errorText, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Callers that want no message pass null. Any other errorText must have room for kMaxPath
// characters.
void setError(char* errorText, const char* format, ...) {
  if (!errorText) return;
  va_list ap;
  va_start(ap, format);
  vsnprintf(errorText, kMaxPath, format, ap);
  va_end(ap);
}

bool hasWildcards(const char* text) { return strpbrk(text, "*?") != nullptr; }

// The first disk entry that an absolute item names: the item itself, or the first match of its
// wildcards. realPath receives the entry's real path.
bool findOnDisk(const char* item, bool literal, std::string* realPath, plat::FileStatus* status) {
  if (literal || !hasWildcards(item)) {
    if (!plat::fileStatus(item, status)) return false;
    *realPath = plat::resolvePath(item);
    return true;
  }
  plat::DirectorySearch search;
  plat::FoundFile found;
  if (!search.first(item, &found)) return false;
  // A match carries only its own name, so the item's folder is resolved separately and the two are
  // joined. The test for a final slash keeps a root folder from getting two.
  std::string folder = item;
  size_t slash = folder.find_last_of("\\/");
  folder = plat::resolvePath(folder.substr(0, slash + 1).c_str());
  *realPath = folder.empty() || folder.back() == '/' ? folder + found.name : folder + "/" + found.name;
  *status = found.status;
  return true;
}

// The first disk match of a name that may be a search-path list (or, for a data name, of the
// name itself).
bool firstDiskMatch(const char* name, std::string* realPath, plat::FileStatus* status) {
  // A data name may contain commas, semicolons or wildcards as ordinary characters: "a,b.txt" is
  // one file here, but would be two items in a list.
  if (tDataName) {
    char absolute[kMaxPath];
    return fullPath(absolute, name) && findOnDisk(absolute, true, realPath, status);
  }
  char item[kMaxPath];
  for (int n = 0; expandPathListItem(name, n, item); n++) {
    char absolute[kMaxPath];
    if (fullPath(absolute, item) && findOnDisk(absolute, false, realPath, status)) return true;
  }
  return false;
}

int32_t attributesOf(const plat::FileStatus& status) {
  // Every file reports the archive flag, which the data tools set on what they write; folders do not.
  int32_t flags = status.directory ? kAttrDirectory : kAttrArchive;
  if (status.hidden) flags |= kAttrHidden;
  if (status.readOnly) flags |= kAttrReadOnly;
  return flags;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Lookup

void addGetFileInfoHook(GetFileInfoHook hook) {
  if (gHookCount >= kMaxHooks) FATAL("addGetFileInfoHook - too many!");
  gHooks[gHookCount++] = hook;
}

void removeGetFileInfoHook(GetFileInfoHook hook) {
  for (int i = 0; i < gHookCount; i++) {
    if (gHooks[i] != hook) continue;
    // The later hooks move down one slot, so those that remain keep their order.
    memmove(&gHooks[i], &gHooks[i + 1], sizeof gHooks[0] * size_t(gHookCount - i - 1));
    gHookCount--;
    return;
  }
}

bool findFileInfo(SFileInfo* info) {
  // Once a hook is registered, this function no longer asks the disk itself. A hook that wants
  // loose files found has to call queryDiskFileInfo.
  if (gHookCount == 0) return queryDiskFileInfo(info);
  for (int i = 0; i < gHookCount; i++)
    if (gHooks[i](info)) return true;
  return false;
}

// Takes info->name as input, which may be a list, and fills in the rest for the first match. On
// failure the record is left as it was.
bool queryDiskFileInfo(SFileInfo* info) {
  if (!info->name[0]) return false;
  if (gWarnSyncDiskAccess) {
    debugPrintf("**WARNING** You are hitting the disk syncronously\n");
    debugPrintf("**WARNING** Querying for file info for %s\n", info->name);
  }
  char absolute[kMaxPath];
  if (!fullPath(absolute, info->name)) return false;

  std::string real;
  plat::FileStatus status;
  if (!firstDiskMatch(info->name, &real, &status)) return false;
  // The record names the entry that matched, so that it can be opened.
  if (real.size() >= sizeof info->path) return false;
  // Sizes and offsets in the record are signed 32-bit, so a file of 2 GB or more is reported as
  // not found.
  if (status.size > INT32_MAX) {
    debugPrintf("**WARNING** %s is too big to read\n", real.c_str());
    return false;
  }
  copyText(info->path, sizeof info->path, real.c_str());
  // A loose file is its own container: it starts at offset 0 and the container time is the file's
  // time.
  info->offset = 0;
  info->size = int32_t(status.size);
  info->time = int32_t(status.time);
  info->containerTime = info->time;
  info->inPod = 0;
  return true;
}

// Refuses null, a leading separator, a drive prefix and any component that is exactly "..". So
// "a/../b" is refused, while "a..b/c" and an empty name pass.
bool isSafeDataName(const char* name) {
  if (!name) return false;
  if (isSeparator(name[0])) return false;  // absolute or network path
  if (isalpha(uint8_t(name[0])) && name[1] == ':') return false;
  for (const char* p = name; *p;) {
    const char* end = p;
    while (*end && !isSeparator(*end)) end++;
    if (end - p == 2 && p[0] == '.' && p[1] == '.') return false;
    p = *end ? end + 1 : end;
  }
  return true;
}

bool findFileInfoIn(const char* dir, const char* name, SFileInfo* info) {
  if (dir && !isSafeDataName(name)) {
    debugPrintf("**WARNING** Refused file name '%s'\n", name ? name : "");
    return false;
  }
  combinePath(info->name, dir, name);
  // The test is for null, not for empty: a dir of "" still makes the name a data name.
  DataNameScope scope(dir != nullptr);
  return findFileInfo(info);
}

void combinePath(char* out, const char* dir, const char* name) { gCombinePath(out, dir, name); }

void setPathCombineHook(PathCombineHook hook) { gCombinePath = hook ? hook : defaultCombinePath; }

// Returns -1 when nothing is found, so an empty file, which gives 0, can be told from a missing
// one.
int32_t getFileSize(const char* dir, const char* name) {
  SFileInfo info = {};
  return findFileInfoIn(dir, name, &info) ? info.size : -1;
}

int32_t getFileTime(const char* dir, const char* name) {
  SFileInfo info = {};
  return findFileInfoIn(dir, name, &info) ? info.time : 0;
}

// ---------------------------------------------------------------------------------------------
// Disk only

int32_t getFileAttributes(const char* dir, const char* name) {
  // Hooks are not asked here, so a file that only a hook can supply gives -1.
  if (dir && !isSafeDataName(name)) return -1;
  char combined[kMaxPath];
  combinePath(combined, dir, name);
  DataNameScope scope(dir != nullptr);
  std::string real;
  plat::FileStatus status;
  if (!firstDiskMatch(combined, &real, &status)) return -1;
  return attributesOf(status);
}

bool setFileReadOnly(const char* path, int flags) {
  closeCachedHandles(path);
  return plat::setReadOnly(path, (flags & kAttrReadOnly) != 0);
}

bool setFileTime(const char* path, int32_t seconds) {
  closeCachedHandles(path);
  return plat::setFileTime(path, seconds);
}

bool truncateFile(FILE* file, int32_t size) { return plat::truncateFile(file, size); }

int32_t getDiskFreeKB(const char* folder) {
  int64_t bytes = plat::freeBytes(folder);
  if (bytes < 0) return -1;
  // Rounds down and then caps at INT32_MAX KB, about 2 TB, so a large disk does not turn negative.
  int64_t kb = bytes / 1024;
  return kb > INT32_MAX ? INT32_MAX : int32_t(kb);
}

// On failure out still receives the path as given, cut to fit, so the return value has to be
// checked. out may be the same buffer as path: the result is built in a string first, and the
// fallback copy is skipped because snprintf must not read and write the same memory.
bool fullPath(char* out, const char* path) {
  std::string absolute;
  if (path && plat::absolutePath(path, &absolute) && absolute.size() < size_t(kMaxPath)) {
    copyText(out, kMaxPath, absolute.c_str());
    return true;
  }
  if (out != path) copyText(out, kMaxPath, path);
  return false;
}

bool makeDirectories(const char* path) {
  char prefix[kMaxPath];
  copyText(prefix, sizeof prefix, path);
  // Each separator is cut in turn to make the folder before it: "C:\a\b" makes "C:\a" here and the
  // whole path in the last call. Starting at 1 keeps a leading separator from giving an empty
  // name. Results in the loop are ignored, since parent folders often exist already; only the last
  // one counts.
  for (int i = 1; prefix[i]; i++) {
    if (!isSeparator(prefix[i])) continue;
    if (i == 2 && prefix[1] == ':') continue;  // a drive is not a folder
    char saved = prefix[i];
    prefix[i] = 0;
    plat::makeDirectory(prefix);
    prefix[i] = saved;
  }
  return plat::makeDirectory(path);
}

bool removeDirectory(const char* path) { return plat::removeDirectory(path); }

bool getCurrentDirectory(char* out) {
  std::string cwd;
  if (!plat::currentDirectory(&cwd) || cwd.size() >= size_t(kMaxPath)) return false;
  copyText(out, kMaxPath, cwd.c_str());
  return true;
}

bool setCurrentDirectory(const char* path) { return plat::changeDirectory(path); }

bool deleteFile(const char* path) {
  closeCachedHandles(path);
  return plat::deleteFile(path);
}

bool renameFile(const char* oldPath, const char* newPath) {
  // An open handle belongs to the file and not to its name, so handles cached under either name
  // would be out of step after the rename.
  closeCachedHandles(oldPath);
  closeCachedHandles(newPath);
  return plat::renameFile(oldPath, newPath);
}

FILE* legacyDopen(const char* dir, const char* name, const char* mode) {
  debugPrintf("legacy dopen() function called: %s\\%s\n", dir ? dir : "", name ? name : "");
  // Only "w" modes create a file by this route. Others, "a" included, go through the lookup and
  // return null when the file is not found.
  if (strpbrk(mode, "wW")) {
    if (dir && !isSafeDataName(name)) return nullptr;
    char combined[kMaxPath];
    combinePath(combined, dir, name);
    if (dir && dir[0]) makeDirectories(dir);
    return plat::openFile(combined, mode);
  }
  SFileInfo info = {};
  if (!findFileInfoIn(dir, name, &info)) return nullptr;
  FILE* file = plat::openFile(info.path, mode);
  // The file may lie inside a larger container, so reading starts at its offset. Nothing stops a
  // read at its end; the caller has to keep to the size.
  if (file && info.offset != 0) fseek(file, info.offset, SEEK_SET);
  return file;
}

// ---------------------------------------------------------------------------------------------
// Paths

void splitPath(const char* path, char* drive, char* dir, char* name, char* extension) {
  // Each part is optional and null skips it. "C:\data\a.b.txt" gives "C:", "\data\", "a.b" and
  // ".txt", so joining the parts restores the path. The dot is looked for after the last separator
  // only, so a dot in a folder name does not count.
  if (!path) path = "";
  const char* p = path;
  if (isalpha(uint8_t(p[0])) && p[1] == ':') {
    if (drive) snprintf(drive, 3, "%c:", p[0]);
    p += 2;
  } else if (drive) {
    drive[0] = 0;
  }
  const char* lastSeparator = nullptr;
  for (const char* q = p; *q; q++)
    if (isSeparator(*q)) lastSeparator = q;
  const char* file = lastSeparator ? lastSeparator + 1 : p;
  if (dir) snprintf(dir, kMaxPath, "%.*s", int(file - p), p);
  const char* dot = strrchr(file, '.');
  if (!dot) dot = file + strlen(file);
  if (name) snprintf(name, kMaxPath, "%.*s", int(dot - file), file);
  if (extension) snprintf(extension, kMaxPath, "%s", dot);
}

// Adds a backslash after dir and a dot before extension only where they are missing: "C:", "\a",
// "b" and "txt" give "C:\a\b.txt".
void makePath(char* out, const char* drive, const char* dir, const char* name, const char* extension) {
  std::string text;
  if (drive && drive[0]) {
    text += drive[0];
    text += ':';
  }
  if (dir && dir[0]) {
    text += dir;
    if (!isSeparator(text.back())) text += '\\';
  }
  if (name) text += name;
  if (extension && extension[0]) {
    if (extension[0] != '.') text += '.';
    text += extension;
  }
  copyText(out, kMaxPath, text.c_str());
}

// Treats the whole path as a folder, so "C:\a" gives "C:" and "\a\", where splitPath would take
// "a" as the file name. path must not be null.
void splitDriveAndDirectory(const char* path, char* driveOut, char* dirOut) {
  char drive[3];
  splitPath(path, drive, nullptr, nullptr, nullptr);
  copyText(driveOut, 3, drive);
  std::string rest = path + strlen(drive);
  if (!rest.empty() && !isSeparator(rest.back())) rest += '\\';
  copyText(dirOut, kMaxPath, rest.c_str());
}

void removeExtension(char* path) {
  char drive[3], dir[kMaxPath], name[kMaxPath];
  // The parts are copied out before path is overwritten, which lets it be both input and output.
  // It must have room for kMaxPath characters.
  splitPath(path, drive, dir, name, nullptr);
  makePath(path, drive, dir, name, nullptr);
}

void changeExtension(char* path, const char* extension) {
  char drive[3], dir[kMaxPath], name[kMaxPath];
  splitPath(path, drive, dir, name, nullptr);
  makePath(path, drive, dir, name, extension);
}

int compareExtensions(const char* a, const char* b) {
  if (*a == '.') a++;
  if (*b == '.') b++;
  return strcasecmp(a, b);
}

// With base "C:\a", the path "b\c.txt" gives "C:\a\b\c.txt" and "\c.txt" gives "C:\c.txt", taking
// only the drive. A path with its own drive or a double leading separator ignores base.
void resolveRelativePath(const char* base, const char* path, char* out) {
  char drive[3], dir[kMaxPath], name[kMaxPath], extension[kMaxPath];
  splitPath(path, drive, dir, name, extension);
  if (drive[0] || (isSeparator(dir[0]) && isSeparator(dir[1]))) {
    copyText(out, kMaxPath, path);
    return;
  }
  char baseDrive[3];
  splitPath(base, baseDrive, nullptr, nullptr, nullptr);
  std::string text = baseDrive;
  if (!isSeparator(dir[0])) {
    std::string folder = (base ? base : "") + strlen(baseDrive);
    text += folder;
    if (!folder.empty() && !isSeparator(folder.back())) text += '\\';
  }
  text += dir;
  text += name;
  text += extension;
  copyText(out, kMaxPath, text.c_str());
}

// ---------------------------------------------------------------------------------------------
// Search-path lists

const char* parsePathListItem(const char* list, char* item, char* separator) {
  item[0] = 0;
  if (!list) return nullptr;
  while (isspace(uint8_t(*list))) list++;
  const char* end = list;
  while (*end && *end != ';' && *end != ',') end++;
  int length = int(end - list);
  while (length > 0 && isspace(uint8_t(list[length - 1]))) length--;
  if (length >= kMaxPath) length = kMaxPath - 1;
  memcpy(item, list, size_t(length));
  item[length] = 0;
  if (!*end) return nullptr;
  if (separator) *separator = *end;
  return end + 1;
}

int countPathListItems(const char* list) {
  int count = 0;
  char item[kMaxPath];
  while (list) {
    list = parsePathListItem(list, item, nullptr);
    // Empty items are not counted, which matches the numbering in expandPathListItem: "a;;b," has
    // two.
    if (item[0]) count++;
  }
  return count;
}

// Item n, counted from 0. After a comma an item is relative to the folder of its group's first
// item; a semicolon starts a new group. In "C:\a\x.txt, y.txt; z.txt", item 1 is "C:\a\y.txt",
// item 2 is "z.txt", and item 3 gives false with an empty out.
bool expandPathListItem(const char* list, int n, char* out) {
  char prefix[kMaxPath] = "";
  char item[kMaxPath];
  bool groupStart = true;
  int index = 0;
  while (list) {
    char separator = 0;
    list = parsePathListItem(list, item, &separator);
    if (item[0]) {
      if (index == n) {
        resolveRelativePath(prefix, item, out);
        return true;
      }
      if (groupStart) {
        char drive[3], dir[kMaxPath];
        splitPath(item, drive, dir, nullptr, nullptr);
        copyText(prefix, sizeof prefix, (std::string(drive) + dir).c_str());
        groupStart = false;
      }
      index++;
    }
    if (separator == ';') {
      prefix[0] = 0;
      groupStart = true;
    }
  }
  out[0] = 0;
  return false;
}

// ---------------------------------------------------------------------------------------------
// CFileFinder

CFileFinder::CFileFinder() : attributes(0), size(0), time(0), specIndex(-1), open(0) {
  name[0] = 0;
  pathList[0] = 0;
  pattern[0] = 0;
}

CFileFinder::~CFileFinder() { close(); }

bool CFileFinder::findFirst(const char* list) {
  close();
  // Longer lists are cut.
  copyText(pathList, sizeof pathList, list);
  return searchFromItem(0);
}

// Tries items from index on until one has a match, and remembers it in specIndex so that findNext
// can go on with the item after it.
bool CFileFinder::searchFromItem(int index) {
  for (;; index++) {
    if (!expandPathListItem(pathList, index, pattern)) {
      close();
      specIndex = -1;
      name[0] = 0;
      return false;
    }
    plat::FoundFile found;
    if (findHandle.first(pattern, &found)) {
      open = 1;
      specIndex = index;
      convertStruct(found);
      return true;
    }
  }
}

bool CFileFinder::findNext() {
  // A search that has returned false is closed, so calling findNext again is fatal; callers stop
  // at the first false.
  if (specIndex < 0 || !open) FATAL("CFileFinder::open - search not opened!");
  plat::FoundFile found;
  if (findHandle.next(&found)) {
    convertStruct(found);
    return true;
  }
  // Items are searched independently, so a file that matches two of them is returned twice.
  return searchFromItem(specIndex + 1);
}

void CFileFinder::close() {
  findHandle.close();
  open = 0;
}

void CFileFinder::convertStruct(const plat::FoundFile& found) {
  copyText(name, sizeof name, found.name.c_str());
  attributes = attributesOf(found.status);
  if (found.status.size >= 2147483648LL) FATAL("CFileFinder::convertStruct - file too big!");
  size = uint32_t(found.status.size);
  time = int32_t(found.status.time);
}

// ---------------------------------------------------------------------------------------------
// Copying

int copyFile(SFileInfo* source, const char* destination, char* errorText) {
  FILE* in = plat::openFile(source->name, "rb");
  if (!in) {
    setError(errorText, "Error opening %s", source->name);
    return -1;
  }
  closeCachedHandles(destination);
  FILE* out = plat::openFile(destination, "wb");
  if (!out) {
    fclose(in);
    setError(errorText, "Error creating %s", destination);
    return -2;
  }

  int result = 1;
  int32_t remaining = source->size;
  // Copies at most 128 KB at a time: 300000 bytes go as 131072, 131072 and 37856. If the buffer
  // cannot be allocated, the copy still works one byte at a time.
  int chunk = remaining < 131072 ? remaining : 131072;
  char* buffer = chunk > 0 ? static_cast<char*>(malloc(size_t(chunk))) : nullptr;
  char single;
  if (!buffer) {
    buffer = &single;
    chunk = 1;
  }
  while (remaining > 0) {
    int want = remaining < chunk ? remaining : chunk;
    if (fread(buffer, 1, size_t(want), in) != size_t(want)) {
      setError(errorText, "Error reading %s", source->name);
      result = -3;
      break;
    }
    if (fwrite(buffer, 1, size_t(want), out) != size_t(want)) {
      setError(errorText, "Error writing %s", destination);
      result = -4;
      break;
    }
    remaining -= want;
  }
  if (buffer != &single) free(buffer);
  fclose(in);
  // Buffered data may be written only at the close, so a full disk can first show up here.
  if (fclose(out) != 0 && result == 1) {
    setError(errorText, "Error writing %s", destination);
    result = -4;
  }
  // The time is set after the close, because a later write would change it again.
  if (result == 1 && !setFileTime(destination, source->time)) {
    setError(errorText, "Error setting file time for %s (probably file time is in the future)",
             destination);
    result = -5;
  }
  if (result != 1) {
    // A failed copy is deleted, so that a partial file is not taken for a finished one.
    deleteFile(destination);
    return result;
  }
  if (errorText) errorText[0] = 0;
  return 1;
}

int copyFileIfExists(const char* source, const char* destination, char* errorText) {
  SFileInfo info = {};
  copyText(info.name, sizeof info.name, source);
  if (!queryDiskFileInfo(&info)) {
    setError(errorText, "%s does not exist", source);
    return -1;
  }
  return copyFile(&info, destination, errorText);
}

int copyFileIfNewer(const char* source, const char* destination, char* errorText) {
  SFileInfo info = {};
  copyText(info.name, sizeof info.name, source);
  if (!queryDiskFileInfo(&info)) {
    setError(errorText, "%s does not exist", source);
    return -1;
  }
  SFileInfo existing = {};
  copyText(existing.name, sizeof existing.name, destination);
  // Returns 2 without copying when the sizes match and the destination is at most one second
  // older: for a source time of 1000, 999 is current and 998 is copied over. A different size
  // copies whatever the times say.
  if (queryDiskFileInfo(&existing) && existing.size == info.size && existing.time != -1 &&
      existing.time + 1 >= info.time) {
    if (errorText) errorText[0] = 0;
    return 2;
  }
  return copyFile(&info, destination, errorText);
}
