// Pods in every layout (POD1, POD2, POD3, EPD): mounting, the checksums, audit and dependency
// records and the mount order. The first input byte picks the file's extension.
#include <string>
#include <vector>

#include "engine/base/dosio.h"
#include "engine/base/pod.h"
#include "engine/base/podaudit.h"
#include "fuzzsupport.h"
#include "tools/lib/podwriter.h"

namespace {

// Writes the input to a pod file, mounts it and walks its entries, checks, audit records and
// dependencies before sorting the mount order. Audit reading is a begin and end pair whose state
// is kept outside the guarded body, so it can be closed even if that body stops midway. Closing
// comes before dismounting, because it still needs the pod.
std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::string path = fuzz::workFolder() + ((data[0] & 1) ? "/in.epd" : "/in.pod");
  fuzz::putFile(path, data + 1, size - 1);
  CPod manager;
  bool reading = false;
  const CPodFile* readingPod = nullptr;
  fuzz::guarded([&] {
    char error[kMaxPath];
    // The path must yield exactly one mounted pod, otherwise there is nothing to walk.
    if (manager.mountPod(path.c_str(), error) != 1 || manager.count < 1) return;
    const CPodFile* pod = manager.pods[0];
    for (int i = 0; i < pod->entryCount; i++) computeOneFileCRC(pod, i);
    verifyPod(pod);
    uint8_t record[kPodAuditRecordSize];
    reading = beginReadAuditRecords(pod);
    readingPod = pod;
    // Without a successful begin, no audit record is fetched.
    for (int i = 0; reading && i < pod->auditCount; i++) getAuditRecord(pod, i, record);
    SPodDependency dependency;
    for (int i = 0; i < pod->dependencyCount; i++) getDependencyRecord(pod, i, &dependency);
    sortPodsByDependencies(&manager);
  });
  if (reading) endReadAuditRecords(readingPod);
  fuzz::guarded([&] { manager.dismountAll(); });
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  std::vector<tools::SPodFileEntry> entries = {{"art\\a.tex", bytesOf("first"), 1000},
                                               {"b.txt", bytesOf("second file"), 2000}};
  tools::SPodOptions options;
  options.comment = "seed";
  // The second dependency has the name under which a seed without the .epd extension is mounted,
  // so such a pod depends on itself.
  options.dependencies = {{"other.pod", -1}, {"in.pod", 1}};
  std::array<uint8_t, 312> audit;
  audit.fill(7);
  options.auditRecords = {audit};
  const struct {
    tools::PodLayout layout;
    const char* name;
    uint8_t extension;
  } layouts[] = {{tools::PodLayout::Pod1, "pod1", 0},
                 {tools::PodLayout::Pod2, "pod2", 0},
                 {tools::PodLayout::Pod3, "pod3", 0},
                 {tools::PodLayout::Epd, "epd", 1}};
  for (const auto& l : layouts) {
    std::vector<uint8_t> bytes;
    // A layout that cannot be built is left out and the others are still written.
    if (!tools::buildPod(l.layout, entries, options, &bytes)) continue;
    // The selector byte goes in front, so the target gives the file the extension that suits its
    // layout.
    bytes.insert(bytes.begin(), l.extension);
    fuzz::putSeed(folder, l.name, bytes);
  }
}
