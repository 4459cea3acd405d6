// The shared part of every fuzz target: start-up (headless, a work folder, seed writing), the
// fatal path turned into a normal end of an input, and the leak bookkeeping that goes with it.
#include "fuzzsupport.h"

#include <ftw.h>
#include <pthread.h>
#include <sanitizer/allocator_interface.h>
#include <sanitizer/lsan_interface.h>
#include <unistd.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/fatal.h"
#include "tools/lib/files.h"

namespace fuzz {

namespace {

std::string gWorkFolder;
char gFatalText[4096];

// ---- The allocations an input made and has not freed yet.
// A fatal error ends the real program, so what the input holds at that moment is not a leak;
// those blocks are handed to the leak checker as ignored. An open-addressed table of block
// addresses, valid while their stamp equals the input's stamp, so nothing is cleared per input.
// The hooks run inside the allocator: they must not allocate.
struct SLive {
  const volatile void* block;
  uint32_t stamp;
};
constexpr size_t kLiveSlots = size_t(1) << 17;
SLive gLive[kLiveSlots];
uint32_t gStamp = 0;
bool gRecording = false;
bool gOverflow = false;
pthread_t gInputThread;

size_t home(const volatile void* block) {
  uintptr_t v = reinterpret_cast<uintptr_t>(block);
  return size_t((v >> 4) * 0x9E3779B97F4A7C15ull >> 47) & (kLiveSlots - 1);
}

bool isUsed(size_t i) { return gLive[i].stamp == gStamp; }

void onMalloc(const volatile void* block, size_t) {
  if (!gRecording || !block || !pthread_equal(pthread_self(), gInputThread)) return;
  size_t i = home(block);
  for (size_t probes = 0; isUsed(i); i = (i + 1) & (kLiveSlots - 1))
    if (++probes == kLiveSlots / 2) {
      gOverflow = true;
      return;
    }
  gLive[i] = {block, gStamp};
}

void onFree(const volatile void* block) {
  if (!gRecording || !block) return;
  size_t i = home(block);
  for (size_t probes = 0;; i = (i + 1) & (kLiveSlots - 1)) {
    if (!isUsed(i) || ++probes > kLiveSlots) return;
    if (gLive[i].block == block) break;
  }
  // Backward-shift deletion keeps every probe chain unbroken.
  for (size_t j = i;;) {
    j = (j + 1) & (kLiveSlots - 1);
    if (!isUsed(j)) break;
    size_t k = home(gLive[j].block);
    bool stays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
    if (stays) continue;
    gLive[i] = gLive[j];
    i = j;
  }
  gLive[i].stamp = gStamp - 1;
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

void removeWorkFolder() {
  if (gWorkFolder.empty()) return;
  if (chdir("/") == 0) nftw(gWorkFolder.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

}  // namespace

void beginInput() {
  gStamp++;
  if (gStamp == 0) {  // a wrapped stamp could make old entries look current
    memset(gLive, 0, sizeof gLive);
    gStamp = 1;
  }
  gOverflow = false;
  gInputThread = pthread_self();
  gRecording = true;
}

void endInput(bool fatal) {
  gRecording = false;
  if (!fatal) return;
  for (size_t i = 0; i < kLiveSlots; i++)
    if (isUsed(i)) __lsan_ignore_object(const_cast<const void*>(gLive[i].block));
  if (gOverflow) fprintf(stderr, "fuzz: too many blocks alive at a fatal error to keep them from the leak check\n");
}

const char* fatalText() { return gFatalText; }

const std::string& workFolder() { return gWorkFolder; }

void putFile(const std::string& path, const void* data, size_t size) {
  size_t slash = path.rfind('/');
  if (slash != std::string::npos) tools::makeFolders(path.substr(0, slash));
  if (!tools::writeFile(path, data, size)) {
    fprintf(stderr, "fuzz: cannot write %s\n", path.c_str());
    abort();
  }
}

void putFile(const std::string& path, const std::string& text) { putFile(path, text.data(), text.size()); }

void putSeed(const char* folder, const std::string& name, const void* data, size_t size) {
  putFile(std::string(folder) + "/" + name, data, size);
}

void putSeed(const char* folder, const std::string& name, const std::string& text) {
  putSeed(folder, name, text.data(), text.size());
}

void putSeed(const char* folder, const std::string& name, const std::vector<uint8_t>& bytes) {
  putSeed(folder, name, bytes.data(), bytes.size());
}

std::vector<uint8_t> readWhole(const std::string& path) {
  std::vector<uint8_t> bytes;
  tools::readFile(path, bytes);
  return bytes;
}

}  // namespace fuzz

// The fatal path of the program, as the fuzz targets link it (-Wl,--wrap): the message is kept
// and the input ends.
extern "C" void __wrap__Z10fatalErrorPKcz(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  vsnprintf(fuzz::gFatalText, sizeof fuzz::gFatalText, format, ap);
  va_end(ap);
  throw fuzz::SFatalEnd{};
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  setenv("QUELMAR_HEADLESS", "1", 1);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  __sanitizer_install_malloc_and_free_hooks(fuzz::onMalloc, fuzz::onFree);

  const char* seeds = nullptr;
  for (int i = 1; i < *argc; i++)
    if (strncmp((*argv)[i], "--write-seeds=", 14) == 0) seeds = (*argv)[i] + 14;
  char seedFolder[PATH_MAX] = "";
  if (seeds) {
    if (!tools::makeFolders(seeds) || !realpath(seeds, seedFolder)) {
      fprintf(stderr, "fuzz: cannot make the seed folder %s\n", seeds);
      exit(2);
    }
  }

  const char* temporary = getenv("TMPDIR");
  std::string pattern = std::string(temporary && *temporary ? temporary : "/tmp") + "/quelmar-fuzz-XXXXXX";
  std::vector<char> folder(pattern.begin(), pattern.end());
  folder.push_back(0);
  if (!mkdtemp(folder.data()) || chdir(folder.data()) != 0) {
    fprintf(stderr, "fuzz: cannot make a work folder\n");
    exit(2);
  }
  fuzz::gWorkFolder = folder.data();
  atexit(fuzz::removeWorkFolder);

  if (seeds) {
    bool written = fuzz::guarded([&] { writeFuzzSeeds(seedFolder); });
    if (!written) fprintf(stderr, "fuzz: writing the seeds ended in a fatal error: %s\n", fuzz::fatalText());
    exit(written ? 0 : 1);
  }
  return 0;
}
