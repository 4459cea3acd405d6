/*
 * Builds a pod archive in memory in one of four layouts and can then write it to disk. buildPod()
 * picks the layout's builder, which checks the names, lays out a zeroed header and directory,
 * appends the parts of varying length and goes back to fill in the fields. That order matters:
 * file offsets are known only once the data is placed, and a checksum can be taken only when the
 * bytes it covers are final. When the names are refused, the output vector is left as it was.
 */
#include "tools/lib/podwriter.h"

#include <cstring>
#include <set>

#include "engine/base/codec.h"
#include "tools/lib/files.h"

namespace tools {

namespace {

// The value is copied in the machine's own byte order, so fields come out little-endian on a
// little-endian machine. The four bytes must already exist in the vector.
void putInt32(std::vector<uint8_t>& out, size_t at, uint32_t value) { memcpy(&out[at], &value, 4); }

// Text longer than width is cut, and shorter text keeps the zeros already behind it. Text of
// exactly width gets no terminator, so callers pass one less than the field or check the length
// first.
void putText(std::vector<uint8_t>& out, size_t at, const std::string& text, size_t width) {
  memcpy(&out[at], text.data(), text.size() < width ? text.size() : width);
}

uint32_t checksumOf(const std::vector<uint8_t>& bytes, size_t from, size_t count) {
  return podChecksum(bytes.data() + from, count);
}

// Every name fits the layout and names one entry: the reader sorts the directory by name without
// regard to case and answers a lookup from wherever its search lands, so of two entries under one
// name either may answer, and which one shifts with the rest of the directory.
bool namesFit(const std::vector<SPodFileEntry>& entries, size_t longest, std::string* error) {
  std::set<std::string> seen;
  for (const SPodFileEntry& e : entries) {
    if (e.name.empty() || e.name.size() > longest)
      return fail(error, "name does not fit the layout: '" + e.name + "'");
    std::string folded = e.name;
    // Only ASCII letters are folded: A.TIF and a.tif clash, while other bytes must match exactly.
    for (char& c : folded)
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (!seen.insert(folded).second) return fail(error, "name held twice: '" + e.name + "'");
  }
  return true;
}

void appendData(std::vector<uint8_t>& out, const std::vector<SPodFileEntry>& entries, std::vector<uint32_t>* offsets) {
  for (const SPodFileEntry& e : entries) {
    // The offset counts from the start of the archive, so everything ahead of the data must
    // already have its final size. An empty entry gets the same offset as the one after it.
    offsets->push_back(uint32_t(out.size()));
    out.insert(out.end(), e.data.begin(), e.data.end());
  }
}

// The fixed-width directory records of POD1 and EPD: the name, then the size and the offset;
// checksumAt 0 where the layout keeps no checksum.
void putNamedRecords(std::vector<uint8_t>& out, size_t at, size_t recordSize, size_t nameWidth, size_t checksumAt,
                     const std::vector<SPodFileEntry>& entries, const std::vector<uint32_t>& offsets) {
  for (size_t i = 0; i < entries.size(); i++) {
    size_t r = at + recordSize * i;
    putText(out, r, entries[i].name, nameWidth);
    putInt32(out, r + nameWidth, uint32_t(entries[i].data.size()));
    putInt32(out, r + nameWidth + 4, offsets[i]);
    if (checksumAt) putInt32(out, r + checksumAt, podChecksum(entries[i].data.data(), entries[i].data.size()));
  }
}

bool buildPod1(const std::vector<SPodFileEntry>& entries, const SPodOptions& options, std::vector<uint8_t>& out,
               std::string* error) {
  if (!namesFit(entries, 31, error)) return false;
  if (options.comment.size() > 75) return fail(error, "comment too long");
  size_t count = entries.size();
  out.assign(84 + 40 * count, 0);
  putInt32(out, 0, uint32_t(count));
  putText(out, 4, options.comment, 76);
  std::vector<uint32_t> offsets;
  appendData(out, entries, &offsets);
  putNamedRecords(out, 84, 40, 32, 0, entries, offsets);
  // The sum covers the directory and the data, so it is taken last. With two entries the directory
  // fills bytes 84 to 163 and the data starts at 164.
  putInt32(out, 80, checksumOf(out, 84, out.size() - 84));
  return true;
}

// The directory records and name block of POD2 and POD3.
std::vector<uint8_t> nameBlockOf(const std::vector<SPodFileEntry>& entries, std::vector<uint32_t>* nameOffsets) {
  std::vector<uint8_t> names;
  for (const SPodFileEntry& e : entries) {
    // Offsets count from the start of the name block, not of the archive: a.txt followed by b.txt
    // gives 0 and 6, as each name takes its length plus a zero byte.
    nameOffsets->push_back(uint32_t(names.size()));
    names.insert(names.end(), e.name.begin(), e.name.end());
    names.push_back(0);
  }
  return names;
}

void putRecords(std::vector<uint8_t>& out, size_t at, const std::vector<SPodFileEntry>& entries,
                const std::vector<uint32_t>& nameOffsets, const std::vector<uint32_t>& offsets) {
  for (size_t i = 0; i < entries.size(); i++) {
    size_t r = at + 20 * i;
    putInt32(out, r, nameOffsets[i]);
    putInt32(out, r + 4, uint32_t(entries[i].data.size()));
    putInt32(out, r + 8, offsets[i]);
    putInt32(out, r + 12, uint32_t(entries[i].time));
    putInt32(out, r + 16, podChecksum(entries[i].data.data(), entries[i].data.size()));
  }
}

bool buildPod2(const std::vector<SPodFileEntry>& entries, const SPodOptions& options, std::vector<uint8_t>& out,
               std::string* error) {
  if (!namesFit(entries, 255, error)) return false;
  size_t count = entries.size();
  std::vector<uint32_t> nameOffsets, offsets;
  std::vector<uint8_t> names = nameBlockOf(entries, &nameOffsets);
  out.assign(96 + 20 * count, 0);
  memcpy(&out[0], "POD2", 4);
  // A comment over 79 bytes is cut here without an error, where POD1 refuses one over 75.
  putText(out, 8, options.comment, 79);
  putInt32(out, 88, uint32_t(count));
  putInt32(out, 92, uint32_t(options.auditRecords.size()));
  out.insert(out.end(), names.begin(), names.end());
  appendData(out, entries, &offsets);
  for (const auto& record : options.auditRecords) out.insert(out.end(), record.begin(), record.end());
  putRecords(out, 96, entries, nameOffsets, offsets);
  // The sum runs from byte 8 to the end, audit records included, so every other field has to be in
  // place before it.
  putInt32(out, 4, checksumOf(out, 8, out.size() - 8));
  return true;
}

bool buildPod3(const std::vector<SPodFileEntry>& entries, const SPodOptions& options, std::vector<uint8_t>& out,
               std::string* error) {
  if (!namesFit(entries, 255, error)) return false;
  size_t count = entries.size();
  std::vector<uint32_t> nameOffsets, offsets;
  std::vector<uint8_t> names = nameBlockOf(entries, &nameOffsets);
  const size_t directory = 288;
  out.assign(directory + 20 * count, 0);
  out.insert(out.end(), names.begin(), names.end());
  size_t dependencies = out.size();
  for (const SPodDependency& d : options.dependencies) {
    size_t at = out.size();
    // Each dependency takes 264 bytes: up to 259 of the pod's name, at least one zero, and the
    // relation at 260.
    out.resize(at + 264, 0);
    putText(out, at, d.pod, 259);
    putInt32(out, at + 260, uint32_t(d.relation));
  }
  size_t audits = out.size();
  for (const auto& record : options.auditRecords) out.insert(out.end(), record.begin(), record.end());
  size_t auditEnd = out.size();
  appendData(out, entries, &offsets);
  // The records need the offsets from appendData(), and must be in place before the checksum at
  // 268, which spans both the records and the name block.
  putRecords(out, directory, entries, nameOffsets, offsets);

  memcpy(&out[0], "POD3", 4);
  putText(out, 8, options.comment, 79);
  putInt32(out, 88, uint32_t(count));
  putInt32(out, 92, uint32_t(options.auditRecords.size()));
  putInt32(out, 96, uint32_t(options.secondOrdering));
  putInt32(out, 100, uint32_t(options.mountPriority));
  putText(out, 104, options.author, 79);
  putText(out, 184, options.legal, 79);
  putInt32(out, 264, uint32_t(directory));
  putInt32(out, 268, checksumOf(out, directory, dependencies - directory));
  putInt32(out, 272, uint32_t(names.size()));
  putInt32(out, 276, uint32_t(options.dependencies.size()));
  putInt32(out, 280, checksumOf(out, dependencies, audits - dependencies));
  putInt32(out, 284, checksumOf(out, audits, auditEnd - audits));
  // This covers bytes 8 to 287, the three section checksums among them, so it has to come last.
  // File data lies outside all four sums and is covered by the checksums in its directory records.
  putInt32(out, 4, checksumOf(out, 8, 280));
  return true;
}

bool buildEpd(const std::vector<SPodFileEntry>& entries, const SPodOptions& options, std::vector<uint8_t>& out,
              std::string* error) {
  if (!namesFit(entries, 63, error)) return false;
  size_t count = entries.size();
  out.assign(272 + 80 * count, 0);
  putText(out, 4, options.comment, 255);
  putInt32(out, 260, uint32_t(count));
  std::vector<uint32_t> offsets;
  appendData(out, entries, &offsets);
  // In each 80-byte record the name takes 64 bytes, the size stands at 64, the offset at 68 and
  // the checksum at 76.
  putNamedRecords(out, 272, 80, 64, 76, entries, offsets);
  return true;
}

}  // namespace

uint32_t podChecksum(const void* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  crc32AddBlock(&crc, data, int(size));
  return crc;
}

bool buildPod(PodLayout layout, const std::vector<SPodFileEntry>& entries, const SPodOptions& options,
              std::vector<uint8_t>* out, std::string* error) {
  switch (layout) {
    case PodLayout::Pod1: return buildPod1(entries, options, *out, error);
    case PodLayout::Pod2: return buildPod2(entries, options, *out, error);
    case PodLayout::Pod3: return buildPod3(entries, options, *out, error);
    case PodLayout::Epd: return buildEpd(entries, options, *out, error);
  }
  return false;
}

bool writePod(const std::string& path, PodLayout layout, const std::vector<SPodFileEntry>& entries,
              const SPodOptions& options, std::string* error) {
  std::vector<uint8_t> bytes;
  // The archive is complete in memory before the path is used, so a refused build writes no file.
  if (!buildPod(layout, entries, options, &bytes, error)) return false;
  return writeBuiltFile(path, bytes, error);
}

}  // namespace tools
