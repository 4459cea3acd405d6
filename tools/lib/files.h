// File helpers for the data writers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// Creates the folder and every folder above it; true when it exists afterwards.
bool makeFolders(const std::string& path);
// Writes the bytes to the file, replacing it; true on success.
bool writeFile(const std::string& path, const void* data, size_t size);
bool writeFile(const std::string& path, const std::string& text);
bool readFile(const std::string& path, std::vector<uint8_t>& out);

// For the writers' checks: says why in *error (when given) and returns false.
bool fail(std::string* error, const std::string& why);
// Writes what a writer built to the file; on failure *error says "cannot write <path>".
bool writeBuiltFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);

}  // namespace tools
