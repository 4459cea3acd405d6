/*
 * Recomputes pod checksums from the bytes on disk, stamps new ones, reads audit and dependency
 * records, and orders the mounted pods by those dependencies. A check tests the entries one by one
 * first, then either the POD3 header tables or the whole rest of the file; stamping runs over that
 * same whole-file range, so a stamped pod matches the later check. Audit reads share one stream
 * between a begin and an end call, and outside such a pair a read opens the pod for itself.
 * Sorting drops pods with missing partners before it builds any ordering rule from the dependency
 * records.
 */
#include "engine/base/podaudit.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codec.h"
#include "engine/base/dosio.h"
#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "engine/base/pod.h"
#include "platform/os/files.h"

namespace {

constexpr int kPod3HeaderSize = 288;
// Each checksum in this file starts from this value, and the register is stored and compared as it
// stands, with no final inversion here.
constexpr uint32_t kPodCrcStart = 0xFFFFFFFF;

// The audit reader: one stream shared by the reads of one pod's records.
CInStreamFile gAuditStream;
// The pod whose file gAuditStream has open, null between series. It is compared by address, so
// begin, get and end must be given the same CPodFile object.
const CPodFile* gAuditPod = nullptr;

// Low byte first whatever the host's byte order: bytes 78 56 34 12 give 0x12345678.
uint32_t readUint32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Leaves the file position at the end, so callers must seek before they read. A failure gives -1,
// which makes rangeCrc refuse even an empty range.
int64_t fileLength(FILE* file) {
  if (fseek(file, 0, SEEK_END) != 0) return -1;
  return int64_t(ftell(file));
}

// The CRC of count bytes from offset; false when the file does not hold them all.
bool rangeCrc(FILE* file, int64_t offset, int64_t count, uint32_t* crc) {
  int64_t length = fileLength(file);
  // The sum is made in 64 bits, so it can't wrap. A negative count comes from a file shorter than
  // its header: 50 bytes with a start of 84 give -34.
  if (offset < 0 || count < 0 || offset + count > length) return false;
  if (fseek(file, long(offset), SEEK_SET) != 0) return false;
  uint8_t buffer[65536];
  for (int64_t left = count; left > 0;) {
    // The last block is cut to what is left: 70000 bytes are read as 65536 and then 4464, so bytes
    // behind the range never enter the CRC.
    size_t n = fread(buffer, 1, size_t(left < int64_t(sizeof buffer) ? left : int64_t(sizeof buffer)), file);
    if (n == 0) return false;
    crc32AddBlock(crc, buffer, int(n));
    left -= int64_t(n);
  }
  return true;
}

// An empty range leaves the register at its start value, so it matches only a stored 0xFFFFFFFF.
bool storedCrcMatches(FILE* file, int64_t offset, int64_t count, uint32_t stored) {
  uint32_t crc = kPodCrcStart;
  return rangeCrc(file, offset, count, &crc) && crc == stored;
}

// The pod's own header tables (POD3): header, directory, dependency and audit checksums.
bool verifyPod3Tables(const CPodFile* pod, FILE* file) {
  uint8_t h[kPod3HeaderSize];
  if (fseek(file, 0, SEEK_SET) != 0 || fread(h, 1, sizeof h, file) != sizeof h) return false;
  // The fields are signed 32-bit values, widened to 64 bits before the sums below so that large
  // tables can't overflow them.
  int64_t directory = int32_t(readUint32(h + 264));
  int64_t count = int32_t(readUint32(h + 88));
  int64_t nameBlock = int32_t(readUint32(h + 272));
  int64_t dependencies = int32_t(readUint32(h + 276));
  int64_t audits = int32_t(readUint32(h + 92));
  // The tables lie back to back. A directory at 1000 with 3 entries, 40 bytes of names and 2
  // dependencies puts the dependencies at 1100 and the audit records at 1628.
  int64_t dependencyStart = directory + 20 * count + nameBlock;
  int64_t auditStart = dependencyStart + kPodDependencyRecordSize * dependencies;
  // The header's checksum sits in bytes 4 to 7, so its range starts behind it, at 8, and covers
  // 280 bytes.
  if (!storedCrcMatches(file, 8, kPod3HeaderSize - 8, readUint32(h + 4))) return false;
  if (!storedCrcMatches(file, directory, 20 * count + nameBlock, readUint32(h + 268))) return false;
  if (!storedCrcMatches(file, dependencyStart, kPodDependencyRecordSize * dependencies, readUint32(h + 280)))
    return false;
  if (pod->time > kPodAuditChecksumSince &&
      !storedCrcMatches(file, auditStart, kPodAuditRecordSize * audits, readUint32(h + 284)))
    return false;
  return true;
}

// The file name of a pod path, without folder and extension.
std::string podBaseName(const char* path) {
  char name[kMaxPath];
  splitPath(path, nullptr, nullptr, name, nullptr);
  return name;
}

// "DATA/Base.pod" and "base.POD" count as the same pod.
bool sameBaseName(const char* a, const char* b) { return strcasecmp(podBaseName(a).c_str(), podBaseName(b).c_str()) == 0; }

// The mounted pod with that file name, or -1.
int findMounted(const CPod* manager, const char* name) {
  for (int i = 0; i < manager->count; i++)
    if (sameBaseName(manager->pods[i]->path, name)) return i;
  return -1;
}

std::vector<SPodDependency> dependenciesOf(const CPodFile* pod) {
  // Grown record by record: each read is checked against the file before the table grows.
  std::vector<SPodDependency> records;
  for (int i = 0; i < pod->dependencyCount; i++) {
    SPodDependency record;
    getDependencyRecord(pod, i, &record);
    records.push_back(record);
  }
  return records;
}

void readRecord(CInStreamFile* stream, int64_t position, void* out, int size, const char* what, const char* path) {
  // Stream positions are ints, so a larger position is refused before the cast could change it. A
  // short read is an error just like a failed seek.
  if (position > INT32_MAX || !stream->seek(int(position), 0) || stream->read(out, size) != size)
    FATAL("CPodFile::%s - error reading %s", what, path);
}

}  // namespace

uint32_t podCrc32(uint32_t crc, uint8_t byte) {
  crc32AddByte(&crc, byte);
  return crc;
}

// The register goes in and comes out, so ranges can be chained by passing one result to the next
// call. Running out of data is not reported: the result then covers only the bytes that were read.
uint32_t podFileCrc32(FILE* file, int32_t offset, int32_t count, uint32_t crc) {
  if (fseek(file, offset, SEEK_SET) != 0) return crc;
  uint8_t buffer[65536];
  for (int32_t left = count; left > 0;) {
    size_t n = fread(buffer, 1, size_t(left < int32_t(sizeof buffer) ? left : int32_t(sizeof buffer)), file);
    if (n == 0) break;
    crc32AddBlock(&crc, buffer, int(n));
    left -= int32_t(n);
  }
  return crc;
}

uint32_t computeOneFileCRC(const CPodFile* pod, int index) {
  if (index < 0 || index >= pod->entryCount) FATAL("CPodFile::computeOneFileCRC - invalid index");
  FILE* file = plat::openFile(pod->path, "rb");
  if (!file) FATAL("CPodFile::computeOneFileCRC - can't open %s", pod->path);
  const SPodEntry& e = pod->entries[index];
  // Entry offsets count from the start of the pod file, not from the end of its directory.
  uint32_t crc = podFileCrc32(file, e.offset, e.size, kPodCrcStart);
  fclose(file);
  return crc;
}

namespace {


void reportStatus(const char* text) {
  if (gPodAuditReport && gPodAuditReport->status)
    gPodAuditReport->status(text);
  else
    debugPrintf("%s\n", text);
}

}  // namespace

const SPodAuditReport* gPodAuditReport = nullptr;

// Only the pointer is kept, so the report must outlive its registration.
void setPodAuditReport(const SPodAuditReport* report) { gPodAuditReport = report; }

// POD2 and POD3 go through the entry checks first, and one bad entry means the tables or the whole
// file are no longer looked at. POD1 goes straight to the whole-file check. A pod with version 0
// or no path fails at once.
bool verifyPod(const CPodFile* pod) {
  if (pod->version == 0 || pod->path[0] == 0) return false;
  if (pod->version != 1 && pod->version != 200 && pod->version != 300)
    FATAL("Invalid pod version for %s: %d", pod->path, pod->version);

  if (pod->version == 200 || pod->version == 300) {
    const SPodAuditReport* report = gPodAuditReport;
    // The progress window needs all three callbacks; with one of them unset, the title goes to the
    // debug log instead.
    bool progress = report && report->openProgress && report->updateProgress && report->closeProgress;
    if (progress)
      gPodAuditReport->openProgress("Checking individual file CRCs");
    else
      debugPrint("Checking individual file CRCs\n");
    // The names are borrowed from the pod and the array dies with this block, so showFailures must
    // copy what it wants to keep. Failures are gathered rather than ending the loop, so that the
    // report names every bad entry.
    std::vector<const char*> failed;
    for (int i = 0; i < pod->entryCount; i++) {
      if (progress) gPodAuditReport->updateProgress(double(i), double(pod->entryCount), pod->entries[i].name);
      if (computeOneFileCRC(pod, i) != pod->entries[i].checksum) failed.push_back(pod->entries[i].name);
    }
    if (progress) gPodAuditReport->closeProgress();
    if (!failed.empty()) {
      if (gPodAuditReport && gPodAuditReport->showFailures) {
        gPodAuditReport->showFailures("!!!CRC CHECK FAILED!! on these files:", failed.data(), int(failed.size()));
      } else {
        debugPrint("!!!CRC CHECK FAILED!! on these files:\n");
        for (const char* name : failed) debugPrintf("  %s\n", name);
      }
      return false;
    }
  }

  FILE* file = plat::openFile(pod->path, "rb");
  if (!file) return false;
  bool ok;
  if (pod->version == 300) {
    ok = verifyPod3Tables(pod, file);
  } else {
    char line[300];
    snprintf(line, sizeof line, "Verifying CRC for %s...", pod->path);
    reportStatus(line);
    // The checksum fills the four bytes before its range: bytes 80 to 83 for POD1, 4 to 7 for
    // POD2.
    int64_t start = pod->version == 1 ? 84 : 8;
    uint8_t stored[4];
    ok = fseek(file, long(start - 4), SEEK_SET) == 0 && fread(stored, 1, 4, file) == 4;
    ok = ok && storedCrcMatches(file, start, fileLength(file) - start, readUint32(stored));
  }
  fclose(file);
  return ok;
}

bool verifyPodFile(const char* path) {
  CPodFile pod;
  if (!pod.mount(path, nullptr)) return false;
  return verifyPod(&pod);
}

bool stampPodCrc(const char* path) {
  debugPrintf("Computing CRC over entire pod: %s...\n", path);
  CPodFile pod;
  if (!pod.mount(path, nullptr)) FATAL("Can't mount %s to check version", path);
  // Must agree with the start in verifyPod, or a freshly stamped pod would fail its check.
  int64_t start = pod.version == 1 ? 84 : 8;
  if (pod.version != 1 && pod.version != 200) {
    FATAL("Invalid pod version for %s: %d", path, pod.version);
    return false;
  }
  // Nothing may hold the pod open while it is rewritten.
  closeAllCachedHandles();
  // "r+b" keeps the contents and allows writing in place; "wb" would empty the pod.
  FILE* file = plat::openFile(pod.path, "r+b");
  if (!file) return false;
  uint32_t crc = kPodCrcStart;
  bool ok = rangeCrc(file, start, fileLength(file) - start, &crc);
  uint8_t bytes[4] = {uint8_t(crc), uint8_t(crc >> 8), uint8_t(crc >> 16), uint8_t(crc >> 24)};
  // The seek also has a second purpose: C requires one between reading and writing on the same
  // stream.
  ok = ok && fseek(file, long(start - 4), SEEK_SET) == 0 && fwrite(bytes, 1, 4, file) == 4;
  // Buffered bytes may reach the disk only here, so a failing close counts as a failed stamp.
  if (fclose(file) != 0) ok = false;
  return ok;
}

// Beginning again with the same pod reopens the stream, while another pod is an error until
// endReadAuditRecords has run.
bool beginReadAuditRecords(const CPodFile* pod) {
  if (gAuditPod && gAuditPod != pod) FATAL("CPodFile::beginReadAuditRecords - one at a time, please");
  if (!gAuditStream.openPath(pod->path, 1)) return false;
  gAuditPod = pod;
  return true;
}

void getAuditRecord(const CPodFile* pod, int index, void* out) {
  if (index < 0 || index >= pod->auditCount) FATAL("CPodFile::getAuditRecord - invalid index.  Pod not mounted?");
  CInStreamFile own;
  CInStreamFile* stream = &gAuditStream;
  if (pod != gAuditPod) {
    if (!own.openPath(pod->path, 1)) FATAL("CPodFile::getAuditRecord - can't open %s", pod->path);
    stream = &own;
  }
  // The caller's buffer must hold 312 bytes. Index 2 lies 624 bytes behind auditStart.
  readRecord(stream, int64_t(pod->auditStart) + int64_t(kPodAuditRecordSize) * index, out, kPodAuditRecordSize,
             "getAuditRecord", pod->path);
}

void endReadAuditRecords(const CPodFile* pod) {
  // Ending a series that this pod did not begin does nothing, so another pod's open stream is left
  // alone.
  if (pod != gAuditPod) return;
  gAuditStream.close();
  gAuditPod = nullptr;
}

void getDependencyRecord(const CPodFile* pod, int index, SPodDependency* out) {
  if (index < 0 || index >= pod->dependencyCount)
    FATAL("CPodFile::getDependencyRecord - invalid index.  Pod not mounted?");
  CInStreamFile stream;
  if (!stream.openPath(pod->path, 1)) FATAL("CPodFile::getDependencyRecord - can't open %s", pod->path);
  uint8_t record[kPodDependencyRecordSize];
  readRecord(&stream, int64_t(pod->dependencyStart) + int64_t(kPodDependencyRecordSize) * index, record,
             kPodDependencyRecordSize, "getDependencyRecord", pod->path);
  memcpy(out->pod, record, sizeof out->pod);
  out->pod[sizeof out->pod - 1] = 0;  // the name came from a file
  out->relation = int32_t(readUint32(record + 260));
}

void sortPodsByDependencies(CPod* manager) {
  // 1. A pod whose partner is missing goes, until a whole pass dismounts nothing.
  for (bool dropped = true; dropped;) {
    // One removal can orphan another pod, so the search starts over. If A needs B and B needs a
    // missing C, the first pass drops B and the next drops A.
    dropped = false;
    for (int i = 0; i < manager->count && !dropped; i++)
      for (const SPodDependency& d : dependenciesOf(manager->pods[i]))
        if (d.relation != 0 && findMounted(manager, d.pod) < 0) {
          manager->dismountPod(i);
          dropped = true;
          break;
        }
  }

  // 2. Mount priority, smallest first; equal priorities keep their order.
  for (int pass = 0; pass < manager->count; pass++)
    for (int i = 0; i + 1 < manager->count; i++)
      if (manager->pods[i]->mountPriority > manager->pods[i + 1]->mountPriority)
        std::swap(manager->pods[i], manager->pods[i + 1]);

  // 3. The rules: pairs of (earlier, later).
  struct SRule {
    // Rules hold pods, not positions, because step 4 moves the pods while it reads the rules.
    const CPodFile* first;
    const CPodFile* second;
  };
  std::vector<SRule> rules;
  for (int i = 0; i < manager->count; i++)
    for (const SPodDependency& d : dependenciesOf(manager->pods[i])) {
      int other = d.relation != 0 ? findMounted(manager, d.pod) : -1;
      if (other < 0) continue;
      if (int(rules.size()) >= kMaxPodOrderRules) FATAL("Too many POD dependency ordering rules");
      // If A lists B, a negative relation gives the pair (A, B) and a positive one gives (B, A).
      if (d.relation < 0)
        rules.push_back({manager->pods[i], manager->pods[other]});
      else
        rules.push_back({manager->pods[other], manager->pods[i]});
    }

  // 4. Place the pods from the front: the first whose every predecessor is already placed.
  for (int position = 0; position < manager->count; position++) {
    auto placed = [&](const CPodFile* pod) {
      for (int i = 0; i < position; i++)
        if (manager->pods[i] == pod) return true;
      return false;
    };
    int chosen = -1;
    // The search starts at the front of the unplaced pods, so the priority order stands wherever
    // no rule holds a pod back.
    for (int k = position; k < manager->count && chosen < 0; k++) {
      bool ready = true;
      for (const SRule& r : rules)
        if (r.second == manager->pods[k] && !placed(r.first)) ready = false;
      if (ready) chosen = k;
    }
    // No pod is ready when the rules form a ring, such as A before B and B before A, or when a pod
    // names itself.
    if (chosen < 0) FATAL("Circular POD mount order dependency detected.");
    CPodFile* pod = manager->pods[chosen];
    // Shifting instead of swapping keeps the others in order: choosing C from A, B, C gives C, A,
    // B.
    for (int k = chosen; k > position; k--) manager->pods[k] = manager->pods[k - 1];
    manager->pods[position] = pod;
  }
}
