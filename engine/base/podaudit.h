// Pod checksums, audit records and mount-order rules: verifying the checksums that POD2 and POD3
// carry, stamping the whole-pod checksum of POD1 and POD2, reading audit and dependency records,
// and ordering the mounted pods by their rules. Tools use these; the game's own loads do not.
#pragma once

#include <cstdint>
#include <cstdio>

class CPod;
class CPodFile;

constexpr int kPodAuditRecordSize = 312;
constexpr int kPodDependencyRecordSize = 264;
constexpr int kMaxPodOrderRules = 500;
// Audit checksums of pods written before this time (24 February 2001, 22:50:21 UTC) are not held
// against them.
constexpr int32_t kPodAuditChecksumSince = 983055021;

struct SPodDependency {
  char pod[260];     // another pod file: only its name counts, without folder, extension or case
  int32_t relation;  // 0 none; negative: this pod comes first; positive: the named pod comes first
};
static_assert(sizeof(SPodDependency) == kPodDependencyRecordSize);

// The pods' CRC-32 (the codec register, started by the caller, 0xFFFFFFFF for pods).
uint32_t podCrc32(uint32_t crc, uint8_t byte);
uint32_t podFileCrc32(FILE* file, int32_t offset, int32_t count, uint32_t crc);
uint32_t computeOneFileCRC(const CPodFile* pod, int index);

// Where the checks report: the tool-window kit fills this (status line, progress window, a list
// of the failed entries); with none registered every report goes to the debug log.
struct SPodAuditReport {
  void (*status)(const char* text) = nullptr;
  void (*openProgress)(const char* title) = nullptr;
  void (*updateProgress)(double done, double total, const char* text) = nullptr;
  void (*closeProgress)() = nullptr;
  void (*showFailures)(const char* title, const char* const* names, int count) = nullptr;
};
// Null goes back to the debug log.
void setPodAuditReport(const SPodAuditReport* report);
// The report in place (listed with the start-up links).
extern const SPodAuditReport* gPodAuditReport;

// True when every checksum the pod carries matches; the names of entries that fail are listed
// through the report.
bool verifyPod(const CPodFile* pod);
bool verifyPodFile(const char* path);
// Writes the whole-pod checksum of a POD1 or POD2 file; false when the file cannot be rewritten.
bool stampPodCrc(const char* path);

bool beginReadAuditRecords(const CPodFile* pod);
void getAuditRecord(const CPodFile* pod, int index, void* out);
void endReadAuditRecords(const CPodFile* pod);
void getDependencyRecord(const CPodFile* pod, int index, SPodDependency* out);

// Dismounts pods whose partners are missing, then orders the rest by mount priority and by
// their rules.
void sortPodsByDependencies(CPod* manager);
