// What every fuzz target shares. Each target is one file fuzz/<name>.cpp that defines
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
//   void writeFuzzSeeds(const char* folder);
// and runs its loader inside fuzz::guarded, where a fatal error is a normal end of the input.
//
// The support gives each process a fresh work folder as its current folder (loaders read files
// relative to it), runs headless, and answers `--write-seeds=<folder>`: the target writes its
// seeds into the folder and the process ends without fuzzing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// Thrown by the fatal path inside guarded(); nothing else should catch it.
struct SFatalEnd {};

void beginInput();
void endInput(bool fatal);

// Runs body. A fatal error raised inside it ends the body (the stack unwinds, and what the
// input allocated before the error is not reported as leaked: the real program ends there).
// True when the body ran to its end.
template <class F>
bool guarded(F&& body) {
  beginInput();
  try {
    body();
  } catch (const SFatalEnd&) {
    endInput(true);
    return false;
  }
  endInput(false);
  return true;
}

// The text of the last fatal error.
const char* fatalText();

// The work folder (absolute), the current folder of the process.
const std::string& workFolder();

// Writes bytes to a path inside the work folder, making its folders.
void putFile(const std::string& path, const void* data, size_t size);
void putFile(const std::string& path, const std::string& text);
// Writes one seed file into a seed folder.
void putSeed(const char* folder, const std::string& name, const void* data, size_t size);
void putSeed(const char* folder, const std::string& name, const std::string& text);
void putSeed(const char* folder, const std::string& name, const std::vector<uint8_t>& bytes);

// Reads a whole file (empty when it cannot be read).
std::vector<uint8_t> readWhole(const std::string& path);

}  // namespace fuzz

// Defined by the target.
void writeFuzzSeeds(const char* folder);
