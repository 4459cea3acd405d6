/*
 * Mounts pod archives and finds files in them by name. CPodFile::mount chooses a reader from the
 * extension or the first four bytes; CPodReader fills the entry table and the name block, and its
 * finish must run last, because it links entries to names and sorts them for findEntry's binary
 * search. CPod owns the mounted pods and keeps them in mount order. A lookup asks them in that
 * order, so a file in an earlier pod hides one of the same name in a later pod.
 */
#include "engine/base/pod.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <new>
#include <strings.h>
#include <vector>

#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "engine/base/newmsg.h"
#include "engine/base/textutil.h"

// While this is null, podGetFileInfoHook finds nothing.
CPod* gPodManager = nullptr;

namespace {

// The POD1 header is a 4-byte entry count and an 80-byte comment; an entry is a 32-byte name, a
// size and an offset, 40 bytes in all.
constexpr int kPod1Header = 84;
constexpr int kPod1Entry = 40;
constexpr int kPod2Header = 96;
constexpr int kPod3Header = 288;
// Five 32-bit fields: name offset, size, data offset, time and checksum.
constexpr int kDirectoryRecord = 20;
constexpr int kEpdHeader = 272;
constexpr int kEpdEntry = 80;
constexpr int kDependencyRecord = 264;
constexpr int32_t kMaxEntrySize = 999999999;
constexpr int kNameGrowth = 48;  // bytes reserved per entry still to read

const char kCorrupt[] = "File is corrupt";
const char kIoError[] = "I/O Error accessing file, or file is corrupt";
const char kOutOfMemory[] = "Out of memory";

// memcpy allows fields at unaligned addresses; the value is taken in the machine's own byte order.
int32_t readInt32(const uint8_t* p) {
  int32_t v;
  memcpy(&v, p, 4);
  return v;
}

uint32_t readUint32(const uint8_t* p) {
  uint32_t v;
  memcpy(&v, p, 4);
  return v;
}

// A stored text of `width` bytes, terminated even when the file did not.
void copyStoredText(char* out, int outSize, const uint8_t* stored, int width) {
  // strnlen stops at the field's width, so a name that fills its field without a zero does not run
  // into the next one.
  int n = int(strnlen(reinterpret_cast<const char*>(stored), size_t(width)));
  if (n > outSize - 1) n = outSize - 1;
  memcpy(out, stored, size_t(n));
  out[n] = 0;
}

// The end is computed in 64 bits: offset 2000000000 with size 900000000 would overflow 32 bits and
// could pass as a small number.
bool entryFits(int32_t size, int32_t offset, int32_t lowest, int32_t fileSize) {
  return size >= 0 && size <= kMaxEntrySize && size <= fileSize && offset >= lowest &&
         int64_t(offset) + size <= fileSize;
}

// The name block of POD1 and EPD pods, built while the directory is read. It grows before a
// name is written into it.
class CNameBlockBuilder {
 public:
  // Frees the block when reading stops early; after finish the pointer is null and this does
  // nothing.
  ~CNameBlockBuilder() { free(block_); }

  // Gives back an offset and not a pointer, because a later realloc may move the block.
  // entriesLeft does not count the present entry.
  bool append(const char* name, int entriesLeft, int32_t* offset) {
    int64_t need = int64_t(length_) + int64_t(strlen(name)) + 1;
    if (need > capacity_) {
      // A first name of 9 characters with 99 entries to come reserves 99 * 48 + 10 = 4762 bytes,
      // so that few names need another realloc.
      int64_t grown = int64_t(entriesLeft) * kNameGrowth + need;
      char* block = static_cast<char*>(realloc(block_, size_t(grown)));
      if (!block) return false;
      block_ = block;
      capacity_ = grown;
    }
    *offset = length_;
    // need - length_ is the name's length plus its terminating zero.
    memcpy(block_ + length_, name, size_t(need - length_));
    length_ = int32_t(need);
    return true;
  }

  // Hands the block over, cut to its length.
  char* finish(int32_t* length) {
    *length = length_;
    // An empty block is left alone, as realloc to size 0 may free it and return null. Without
    // entries the result is a null block.
    if (capacity_ > length_ && length_ > 0) {
      char* block = static_cast<char*>(realloc(block_, size_t(length_)));
      if (!block) FATAL("realloc returns NULL shrinking filenameBlockSize to fit.");
      block_ = block;
    }
    char* out = block_;
    block_ = nullptr;
    return out;
  }

 private:
  char* block_ = nullptr;
  int64_t capacity_ = 0;
  int32_t length_ = 0;
};

namespace podlayout {

// Where the fields sit in the fixed-width directory records of POD1 and EPD pods: a stored name,
// then the entry's size and offset as 32-bit fields.
struct SNamedRecordLayout {
  int recordSize;
  int nameWidth;
  int sizeAt;      // the offset follows at sizeAt + 4
  int checksumAt;  // 0: the format keeps no checksum
  // Entries that start below this are refused: POD1 data cannot begin inside the header.
  int32_t lowestOffset;
};

constexpr SNamedRecordLayout kPod1Layout = {kPod1Entry, 32, 32, 0, kPod1Header};
constexpr SNamedRecordLayout kEpdLayout = {kEpdEntry, 64, 64, 76, 0};
// One record buffer and one name buffer serve both formats, so they take the larger size of each.
constexpr int kLargestNamedRecord = std::max(kPod1Entry, kEpdEntry);
constexpr int kWidestStoredName = std::max(kPod1Layout.nameWidth, kEpdLayout.nameWidth);

}  // namespace podlayout

using podlayout::SNamedRecordLayout;

// Reads one pod's directory. Returns null on success, else the error text (English).
class CPodReader {
 public:
  CPodReader(CPodFile* pod, CInStreamFile* stream, int32_t fileSize)
      : pod_(pod), stream_(stream), fileSize_(fileSize) {}

  const char* readPod1();
  const char* readPod2();
  const char* readPod3();
  const char* readEpd();
  const char* finish();

 private:
  // A count of 0 succeeds without touching the stream, which covers an empty directory whose
  // buffer has no data.
  bool readExact(void* buffer, int count) { return count == 0 || stream_->read(buffer, count) == count; }
  const char* allocateEntries(int32_t count, int recordSize, int headerSize);
  const char* readNumberedHeader(uint8_t* header, int size, int32_t version);
  const char* readNamedRecords(const SNamedRecordLayout& layout);
  const char* readDirectory(int32_t nameLowest);
  const char* readNameBlock(int64_t length);

  CPodFile* pod_;
  CInStreamFile* stream_;
  int32_t fileSize_;
  // Names stay offsets until finish, since POD2 and POD3 store the name block after the directory.
  std::vector<int32_t> nameOffsets_;
  int32_t nameBlockLength_ = 0;
};

// On an error the pod is left partly filled; mount clears it.
const char* CPodReader::allocateEntries(int32_t count, int recordSize, int headerSize) {
  // The directory has to fit in the file before anything is allocated for it.
  if (count < 0 || count > kMaxPodEntries || int64_t(count) * recordSize > int64_t(fileSize_) - headerSize)
    return kCorrupt;
  // At least one element is requested, so that null can only mean a lack of memory and not an
  // empty pod.
  pod_->entries = static_cast<SPodEntry*>(calloc(size_t(count ? count : 1), sizeof(SPodEntry)));
  if (!pod_->entries) return kOutOfMemory;
  pod_->entryCount = count;
  nameOffsets_.assign(size_t(count), 0);
  return nullptr;
}

const char* CPodReader::readPod1() {
  uint8_t header[kPod1Header];
  // mount has already read four bytes for the magic, and in POD1 these are the entry count.
  stream_->seek(0, 0);
  if (!readExact(header, sizeof header)) return kIoError;
  pod_->version = 1;
  copyStoredText(pod_->comment, sizeof pod_->comment, header + 4, 80);
  if (const char* error = allocateEntries(readInt32(header), kPod1Entry, kPod1Header)) return error;
  return readNamedRecords(podlayout::kPod1Layout);
}

// Reads from the stream's present position, so mount must call it before anything else is read.
// The count follows the 256-byte comment, at 4 + 256 = 260.
const char* CPodReader::readEpd() {
  uint8_t header[kEpdHeader];
  if (!readExact(header, sizeof header)) return kIoError;
  pod_->version = 0;
  copyStoredText(pod_->comment, sizeof pod_->comment, header + 4, 256);
  if (const char* error = allocateEntries(readInt32(header + 260), kEpdEntry, kEpdHeader)) return error;
  return readNamedRecords(podlayout::kEpdLayout);
}

// The directory of POD1 and EPD pods, one record at a time; the name block is built on the way.
const char* CPodReader::readNamedRecords(const SNamedRecordLayout& layout) {
  CNameBlockBuilder names;
  for (int i = 0; i < pod_->entryCount; i++) {
    uint8_t record[podlayout::kLargestNamedRecord];
    if (!readExact(record, layout.recordSize)) return kIoError;
    char name[podlayout::kWidestStoredName + 1];
    copyStoredText(name, layout.nameWidth + 1, record, layout.nameWidth);
    SPodEntry& e = pod_->entries[i];
    e.size = readInt32(record + layout.sizeAt);
    e.offset = readInt32(record + layout.sizeAt + 4);
    // These records carry no time of their own and take that of the pod file.
    e.time = pod_->time;
    e.checksum = layout.checksumAt ? readUint32(record + layout.checksumAt) : 0;
    if (!entryFits(e.size, e.offset, layout.lowestOffset, fileSize_)) return kCorrupt;
    // The entry's name offset is kept under its directory index, which finish relies on before it
    // sorts.
    if (!names.append(name, pod_->entryCount - i - 1, &nameOffsets_[size_t(i)])) return kOutOfMemory;
  }
  pod_->nameBlock = names.finish(&nameBlockLength_);
  return nullptr;
}

// The 20-byte records of POD2 and POD3, read in one go.
const char* CPodReader::readDirectory(int32_t lowest) {
  int32_t count = pod_->entryCount;
  std::vector<uint8_t> records(size_t(count) * kDirectoryRecord);
  if (!readExact(records.data(), int(records.size()))) return kIoError;
  for (int i = 0; i < count; i++) {
    const uint8_t* r = &records[size_t(i) * kDirectoryRecord];
    SPodEntry& e = pod_->entries[i];
    nameOffsets_[size_t(i)] = readInt32(r);
    e.size = readInt32(r + 4);
    e.offset = readInt32(r + 8);
    e.time = readInt32(r + 12);
    e.checksum = readUint32(r + 16);
    if (!entryFits(e.size, e.offset, lowest, fileSize_)) return kCorrupt;
  }
  return nullptr;
}

const char* CPodReader::readNameBlock(int64_t length) {
  int32_t count = pod_->entryCount;
  // Each name needs at least its zero and may average 256 bytes: 10 entries allow 10 to 2560
  // bytes. This also bounds the allocation.
  if (length < count || length > int64_t(count) * 256) return kCorrupt;
  // One byte more than stored, so that the last name is terminated whatever the file holds.
  pod_->nameBlock = static_cast<char*>(malloc(size_t(length) + 1));
  if (!pod_->nameBlock) return kOutOfMemory;
  // The block already belongs to the pod, so on a failed read it is freed by clear.
  if (!readExact(pod_->nameBlock, int(length))) return kIoError;
  pod_->nameBlock[length] = 0;
  nameBlockLength_ = int32_t(length);
  return nullptr;
}

// The header of a POD2 or POD3 pod, with the fields both keep in the same place; the caller
// takes the rest from `header`.
const char* CPodReader::readNumberedHeader(uint8_t* header, int size, int32_t version) {
  // Goes back over the magic that mount has read, because the header's offsets count from it.
  stream_->seek(0, 0);
  if (!readExact(header, size)) return kIoError;
  pod_->version = version;
  copyStoredText(pod_->comment, sizeof pod_->comment, header + 8, 80);
  pod_->auditCount = readInt32(header + 92);
  return nullptr;
}

// A POD2 header does not give the length of the name block, so it is worked out from where the
// first entry's data starts.
const char* CPodReader::readPod2() {
  uint8_t header[kPod2Header];
  if (const char* error = readNumberedHeader(header, sizeof header, 200)) return error;
  if (const char* error = allocateEntries(readInt32(header + 88), kDirectoryRecord, kPod2Header)) return error;
  int32_t count = pod_->entryCount;
  if (count == 0) {
    // No entries: nothing to derive the name block from; an empty pod.
    pod_->auditStart = kPod2Header;
    return nullptr;
  }
  if (const char* error = readDirectory(0)) return error;
  const SPodEntry& first = pod_->entries[0];
  const SPodEntry& last = pod_->entries[count - 1];
  // The names lie between directory and data. With 10 entries and the first at offset 500 they
  // take 500 - 96 - 200 = 204 bytes; a negative result fails the check in readNameBlock.
  if (const char* error = readNameBlock(int64_t(first.offset) - kPod2Header - int64_t(count) * kDirectoryRecord))
    return error;
  // Audit data follows the last stored entry. This has to be taken before finish sorts the
  // entries. The sum cannot overflow, since entryFits kept it within the file.
  pod_->auditStart = last.offset + last.size;
  return nullptr;
}

// The header tells where the directory is, while names, dependencies and audit data are taken to
// follow it in that order.
const char* CPodReader::readPod3() {
  uint8_t header[kPod3Header];
  if (const char* error = readNumberedHeader(header, sizeof header, 300)) return error;
  pod_->secondOrdering = readInt32(header + 96);
  pod_->mountPriority = readInt32(header + 100);
  copyStoredText(pod_->author, sizeof pod_->author, header + 104, 80);
  copyStoredText(pod_->legal, sizeof pod_->legal, header + 184, 80);
  int32_t directory = readInt32(header + 264);
  int32_t nameLength = readInt32(header + 272);
  pod_->dependencyCount = readInt32(header + 276);
  if (const char* error = allocateEntries(readInt32(header + 88), kDirectoryRecord, kPod3Header)) return error;
  // The directory may lie anywhere in the file, so entries are checked against lowest offset 0 and
  // not against the header's end.
  if (!stream_->seek(directory, 0)) return kCorrupt;
  if (const char* error = readDirectory(0)) return error;
  if (const char* error = readNameBlock(nameLength)) return error;
  // Reading the names has left the stream just behind them, where the dependency records begin.
  pod_->dependencyStart = stream_->tell();
  // The dependency records have to lie inside the file: readers size their tables by the count.
  int64_t dependencyEnd = int64_t(pod_->dependencyStart) + int64_t(pod_->dependencyCount) * kDependencyRecord;
  // The end is a 64-bit product, so a huge count is refused here and the conversion to 32 bits
  // below loses nothing.
  if (pod_->dependencyCount < 0 || dependencyEnd > fileSize_) return kCorrupt;
  pod_->auditStart = int32_t(dependencyEnd);
  return nullptr;
}

// Runs once the name block is complete and will not move. Both ways of building it end it with a
// zero, so each offset inside it starts a terminated string.
const char* CPodReader::finish() {
  for (int i = 0; i < pod_->entryCount; i++) {
    int32_t offset = nameOffsets_[size_t(i)];
    if (offset < 0 || offset >= nameBlockLength_) return kCorrupt;
    pod_->entries[i].name = pod_->nameBlock + offset;
  }
  // The order must be the one findEntry compares by, strcasecmp, or its search would miss entries.
  // Name pointers move along with their entries.
  std::sort(pod_->entries, pod_->entries + pod_->entryCount,
            [](const SPodEntry& a, const SPodEntry& b) { return strcasecmp(a.name, b.name) < 0; });
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CPodFile

CPodFile::CPodFile() : entries(nullptr), nameBlock(nullptr) { clear(); }

CPodFile::~CPodFile() { clear(); }

// Also used by the constructor, which therefore sets both pointers to null first. Entry names
// point into nameBlock, so the two are released together.
void CPodFile::clear() {
  free(entries);
  free(nameBlock);
  entries = nullptr;
  nameBlock = nullptr;
  version = 0;
  path[0] = comment[0] = author[0] = legal[0] = 0;
  time = 0;
  // Pods without these header fields keep 1000; only readPod3 replaces it.
  mountPriority = secondOrdering = 1000;
  attribute = 0;
  entryCount = 0;
  auditCount = auditStart = dependencyCount = dependencyStart = 0;
}

// Returns true with the directory loaded, or false with the pod empty. errorText may be null;
// otherwise it must hold kMaxPath characters.
bool CPodFile::mount(const char* givenPath, char* errorText) {
  char given[kMaxPath];
  // Copied before clear, which would empty the text if the caller passed this pod's own path.
  snprintf(given, sizeof given, "%s", givenPath);
  clear();
  debugPrintf("POD: Mounting '%s'...", given);

  // Two routes to a message: error is an English key translated at the end, while message is
  // filled directly when the text needs the path in it.
  char message[kMaxPath] = "";
  const char* error = nullptr;
  SFileInfo disk = {};
  snprintf(disk.name, sizeof disk.name, "%s", given);
  if (!queryDiskFileInfo(&disk)) {
    error = "File not found";
  } else {
    snprintf(path, sizeof path, "%s", disk.path);
    // Set before the reader runs, because readNamedRecords copies it into the entries.
    time = disk.time;
    attribute = disk.podAttribute;
    CInStreamFile stream;
    if (!stream.openFileInfo(&disk, 1)) {
      snprintf(message, sizeof message, translateFormat("Unable to open file '%s'"), path);
    } else {
      CPodReader reader(this, &stream, disk.size);
      char extension[kMaxPath];
      splitPath(given, nullptr, nullptr, nullptr, extension);
      // Zeroed so that a file shorter than four bytes compares as no known magic and falls to
      // readPod1, which then fails on its header.
      char magic[4] = {};
      // The extension is tested before the magic is read, since readEpd does not seek back to the
      // start.
      if (compareExtensions(extension, "epd") == 0)
        error = reader.readEpd();
      else if (stream.read(magic, 4) == 4 && memcmp(magic, "POD3", 4) == 0)
        error = reader.readPod3();
      else if (memcmp(magic, "POD2", 4) == 0)
        error = reader.readPod2();
      else
        error = reader.readPod1();
      if (!error && !stream.isOpen()) error = kIoError;
      stream.close();
      // finish works on memory alone, so the stream can be closed before it.
      if (!error) error = reader.finish();
    }
  }

  if (error) snprintf(message, sizeof message, "%s", translateMessage(error));
  if (message[0]) {
    // Drops whatever a reader had filled in before it failed, so no half-read directory can be
    // searched.
    clear();
    if (errorText) snprintf(errorText, kMaxPath, "%s", message);
    debugPrintf("FAILED: %s\n", message);
    return false;
  }
  debugPrintf(" '%s' mounted OK, %d files\n", given, entryCount);
  return true;
}

// Case is ignored but nothing else is, so name must use the same separators as the stored names.
// An empty pod starts with hi at -1 and returns -1 at once.
int CPodFile::findEntry(const char* name) const {
  int lo = 0, hi = entryCount - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int order = strcasecmp(name, entries[mid].name);
    if (order == 0) return mid;
    if (order < 0)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return -1;
}

// Takes info->name as input. The path it returns is the pod's own, and offset says where in that
// file the data begins; when nothing is found info is left as it was.
bool CPodFile::getFileInfo(SFileInfo* info) const {
  int index = findEntry(info->name);
  if (index < 0) return false;
  const SPodEntry& e = entries[index];
  snprintf(info->path, sizeof info->path, "%s", path);
  info->offset = e.offset;
  info->size = e.size;
  info->time = e.time;
  info->containerTime = time;
  info->inPod = 1;
  info->podAttribute = attribute;
  return true;
}

// ---------------------------------------------------------------------------------------------
// CPod

CPod::CPod() : count(0), pods() {}

CPod::~CPod() { dismountAll(); }

// Returns 1 when the pod is mounted, else 0 with the reason in errorText, which may be null.
int CPod::mountPod(const char* path, char* errorText) {
  CPodFile* pod = new (std::nothrow) CPodFile;
  if (!pod) {
    if (errorText) snprintf(errorText, kMaxPath, "%s", translateMessage(kOutOfMemory));
    return 0;
  }
  // The new copy is loaded before the old one is dismounted, so a pod that fails to load leaves
  // the mounted one in place.
  if (!pod->mount(path, errorText)) {
    delete pod;
    return 0;
  }
  // Mounting a pod again moves it behind all others.
  dismountPodFile(path);
  // Tested after the dismount, so with all kMaxPods places taken a mounted pod can still be
  // mounted again.
  if (count >= kMaxPods) {
    delete pod;
    if (errorText) snprintf(errorText, kMaxPath, "%s", translateMessage("Too many PODs already mounted"));
    return 0;
  }
  pods[count++] = pod;
  return 1;
}

// The path is resolved the way mount does it, so the comparison is between paths of the same form.
// A file no longer on disk is not resolved and its pod stays mounted.
void CPod::dismountPodFile(const char* path) {
  SFileInfo info = {};
  snprintf(info.name, sizeof info.name, "%s", path);
  if (!queryDiskFileInfo(&info)) return;
  // Goes backwards because dismountPod moves the later pods down by one.
  for (int i = count - 1; i >= 0; i--)
    if (strcasecmp(pods[i]->path, info.path) == 0) dismountPod(i);
}

bool CPod::isMounted(const char* path) {
  SFileInfo info = {};
  snprintf(info.name, sizeof info.name, "%s", path);
  if (!queryDiskFileInfo(&info)) return false;
  for (int i = 0; i < count; i++)
    if (strcasecmp(pods[i]->path, info.path) == 0) return true;
  return false;
}

// Reads each directory again in its old place, so the search order stays the same. Entry and name
// pointers taken before this call are no longer valid.
void CPod::remountAll() {
  for (int i = 0; i < count; i++) {
    char path[kMaxPath];
    char error[kMaxPath] = "";
    snprintf(path, sizeof path, "%s", pods[i]->path);
    if (!pods[i]->mount(path, error)) FATAL("Can't re-mount %s: %s", path, error);
  }
}

void CPod::dismountPod(int index) {
  if (index < 0 || index >= count) FATAL("CPod::dismountPod - invalid index");
  delete pods[index];
  // Closes the gap and keeps the order: with 5 pods and index 1, three pointers move down.
  memmove(&pods[index], &pods[index + 1], sizeof pods[0] * size_t(count - index - 1));
  pods[--count] = nullptr;
}

void CPod::dismountAll() {
  for (int i = 0; i < count; i++) delete pods[i];
  for (CPodFile*& pod : pods) pod = nullptr;
  count = 0;
}

void CPod::init(CPod* manager) {
  if (!manager) FATAL("CPod::init - No .POD to init!");
  // The default pods are mounted only into an empty manager, so pods that are already there are
  // kept.
  if (manager->count == 0) manager->mountDefaultPodFiles();
}

bool CPod::getFileInfo(SFileInfo* info) {
  for (int i = 0; i < count; i++)
    if (pods[i]->getFileInfo(info)) return true;
  return false;
}

// Copies the list into find, so the caller's text is not needed by later findNext calls. An empty
// info.name marks a search without result.
bool CPod::findFirst(const char* pathList, SPodFind* find) {
  snprintf(find->pathList, sizeof find->pathList, "%s", pathList);
  find->specIndex = 0;
  find->podIndex = 0;
  find->entryIndex = 0;
  if (!expandPathListItem(find->pathList, 0, find->pattern)) {
    find->info.name[0] = 0;
    return false;
  }
  return findNext(find);
}

// Goes through patterns, then pods, then entries, with the position kept in find between calls. A
// file held by two pods, or fitting two patterns, is reported each time. Mounting or dismounting
// during a search shifts what the indexes mean.
bool CPod::findNext(SPodFind* find) {
  for (;;) {
    for (; find->podIndex < count; find->podIndex++, find->entryIndex = 0) {
      CPodFile* pod = pods[find->podIndex];
      while (find->entryIndex < pod->entryCount) {
        // The index moves on before the match is returned, so the next call resumes at the
        // following entry.
        const SPodEntry& e = pod->entries[find->entryIndex++];
        if (!wildcardMatch(find->pattern, e.name, false)) continue;
        snprintf(find->info.name, sizeof find->info.name, "%s", e.name);
        pod->getFileInfo(&find->info);
        return true;
      }
    }
    find->specIndex++;
    find->podIndex = 0;
    find->entryIndex = 0;
    if (!expandPathListItem(find->pathList, find->specIndex, find->pattern)) {
      find->info.name[0] = 0;
      return false;
    }
  }
}

// Returns the number of names found, at most maxCount. With stride 0 it only counts and does not
// touch out.
int CPod::listMatches(const char* ending, char* out, int maxCount, int stride) {
  char upper[12];
  snprintf(upper, sizeof upper, "%s", ending);
  // The ending is made upper case and compared exactly, so it fits names stored in upper case.
  for (char* p = upper; *p; p++) *p = char(toupper(uint8_t(*p)));
  size_t endingLength = strlen(upper);
  int found = 0;
  for (int p = 0; p < count && found < maxCount; p++) {
    for (int i = 0; i < pods[p]->entryCount && found < maxCount; i++) {
      const char* name = pods[p]->entries[i].name;
      size_t length = strlen(name);
      if (length < endingLength || strcmp(name + length - endingLength, upper) != 0) continue;
      bool earlier = false;
      // A name that an earlier pod also holds is skipped, since a lookup would give that pod's
      // file; each pod is thus asked only about those before it.
      for (int q = 0; q < p && !earlier; q++) earlier = pods[q]->findEntry(name) >= 0;
      if (earlier) continue;
      // Names go into slots of equal width: with stride 32 the third starts at byte 64 and is cut
      // to 31 characters.
      if (stride > 0) snprintf(out + size_t(found) * size_t(stride), size_t(stride), "%s", name);
      found++;
    }
  }
  return found;
}

// Uses the same order as getFileInfo, so both settle on the same pod. index is written only when
// the file is found and may be null.
CPodFile* CPod::findPodOfPath(const char* dir, const char* name, int* index) {
  char combined[kMaxPath];
  combinePath(combined, dir, name);
  for (int p = 0; p < count; p++) {
    int i = pods[p]->findEntry(combined);
    if (i < 0) continue;
    if (index) *index = i;
    return pods[p];
  }
  return nullptr;
}

// Only the bare names are compared, without folder or extension and ignoring case. The index holds
// until a pod is mounted or dismounted.
int CPod::getPodIndex(const char* name) {
  char wanted[kMaxPath];
  splitPath(name, nullptr, nullptr, wanted, nullptr);
  for (int p = 0; p < count; p++) {
    char podName[kMaxPath];
    splitPath(pods[p]->path, nullptr, nullptr, podName, nullptr);
    if (strcasecmp(wanted, podName) == 0) return p;
  }
  return -1;
}

bool podGetFileInfoHook(SFileInfo* info) { return gPodManager ? gPodManager->getFileInfo(info) : false; }
