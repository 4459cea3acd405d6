/*
 * Assembles a package in memory by appending heads and data to one byte vector; each call returns
 * the builder, so calls can be chained, and their order is the order in the package.
 */
#include "tools/lib/pkgwriter.h"

#include <algorithm>
#include <cstring>

#include "engine/base/package.h"

namespace tools {

namespace {

void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; i++) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace

PackageBuilder& PackageBuilder::chunk(uint32_t tag, const std::string& name, const std::string& data) {
  return head(kPackageMagic, tag, int32_t(data.size()), name).raw(data);
}

PackageBuilder& PackageBuilder::chunk(uint32_t tag, const std::string& name, const std::vector<uint8_t>& data) {
  return chunk(tag, name, std::string(data.begin(), data.end()));
}

PackageBuilder& PackageBuilder::end() { return head(kPackageMagic, kPackageEndTag, 0, ""); }

PackageBuilder& PackageBuilder::head(uint32_t magic, uint32_t tag, int32_t size, const std::string& name) {
  // The zeroed buffer pads a short name, while one of 64 bytes or more is cut and fills its field
  // with no terminator. The size is stored as given.
  uint8_t h[kPackageHeadSize] = {};
  put32(h, magic);
  put32(h + 4, tag);
  put32(h + 8, uint32_t(size));
  memcpy(h + 12, name.data(), std::min<size_t>(name.size(), 64));
  bytes_.insert(bytes_.end(), h, h + sizeof h);
  return *this;
}

PackageBuilder& PackageBuilder::raw(const std::string& data) {
  bytes_.insert(bytes_.end(), data.begin(), data.end());
  return *this;
}

}  // namespace tools
