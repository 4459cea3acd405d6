/*
 * Wraps whole-file reading and writing and folder creation, reporting failure by return value.
 */
#include "tools/lib/files.h"

#include <cstdio>
#include <filesystem>

namespace tools {

bool makeFolders(const std::string& path) {
  std::error_code ec;
  // With ec given, a filesystem error does not throw. The result is ignored because it is also
  // false for a folder that already exists; the check below decides.
  std::filesystem::create_directories(path, ec);
  return std::filesystem::is_directory(path, ec);
}

bool writeFile(const std::string& path, const void* data, size_t size) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(data, 1, size, f) == size;
  // fclose comes first so the file is closed even after a short write, and a failed final flush
  // counts as failure.
  return fclose(f) == 0 && ok;
}

bool writeFile(const std::string& path, const std::string& text) {
  return writeFile(path, text.data(), text.size());
}

bool fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

bool writeBuiltFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  if (!writeFile(path, bytes.data(), bytes.size())) return fail(error, "cannot write " + path);
  return true;
}

bool readFile(const std::string& path, std::vector<uint8_t>& out) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return false;
  out.clear();
  uint8_t buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  fclose(f);
  return true;
}

}  // namespace tools
