// Builds package files in memory: chunks of a 76-byte head (magic, tag, size, 64-byte name) and
// their data, closed by the end chunk. Heads can be written raw to make broken packages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

class PackageBuilder {
 public:
  PackageBuilder& chunk(uint32_t tag, const std::string& name, const std::string& data);
  PackageBuilder& chunk(uint32_t tag, const std::string& name, const std::vector<uint8_t>& data);
  PackageBuilder& end();
  PackageBuilder& head(uint32_t magic, uint32_t tag, int32_t size, const std::string& name);
  PackageBuilder& raw(const std::string& data);
  std::vector<uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace tools
