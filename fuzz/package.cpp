// Package files and their chunk handlers, registered as the program registers them; texture
// chunks go into the texture cache.
#include <cstring>
#include <string>
#include <vector>

#include "core/sound/sound.h"
#include "engine/base/kvstream.h"
#include "engine/base/package.h"
#include "engine/model/model.h"
#include "engine/render/texture.h"
#include "fuzzsupport.h"
#include "tools/lib/texwriter.h"

namespace {

// Reads a package from memory and passes its chunks to handlers that are registered once per
// process. The texture cache filled by texture chunks is reset after each input, while the
// handlers stay. For the seed, put32 writes the low byte first, so 1 becomes 1, 0, 0, 0, and chunk
// uses it for the head in front of each chunk's data.
void put32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; i++) out->push_back(uint8_t(v >> (8 * i)));
}

// One chunk: the 76-byte head (magic, tag, size, a 64-byte name) and the data.
void chunk(std::vector<uint8_t>* out, uint32_t tag, const std::string& name, const std::vector<uint8_t>& data) {
  put32(out, kPackageMagic);
  put32(out, tag);
  put32(out, uint32_t(data.size()));
  uint8_t field[64] = {};
  // Shorter names are padded with zeros, so "wall.tif" is followed by 56 of them; a name of 64 or
  // more characters fills the field without a terminator.
  memcpy(field, name.data(), std::min<size_t>(name.size(), sizeof field));
  out->insert(out->end(), field, field + sizeof field);
  out->insert(out->end(), data.begin(), data.end());
}

void registerHandlers() {
  // The flag lives as long as the process, so later inputs neither add the handlers again nor
  // recreate the cache.
  static bool done = false;
  if (done) return;
  done = true;
  clearPackageLoadHandlers();
  addPackageLoadHandler(fourCC("1tex"), packageHandlerTexture);
  addPackageLoadHandler(fourCC("_smf"), packageHandler__smf);
  addPackageLoadHandler(fourCC("_skl"), packageHandler__skl);
  addPackageLoadHandler(fourCC("_dfm"), packageHandler__dfm);
  addPackageLoadHandler(fourCC("_lip"), packageHandler__lip);
  addPackageLoadHandler(fourCC("smpl"), packageHandler_smpl);
  initTextureCache(64);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  fuzz::guarded([&] {
    registerHandlers();
    CInStreamMemory in(bytes.data(), int(bytes.size()));
    char error[256];
    loadPackageStream(&in, error);
  });
  // The reset has its own guarded call, so it is still tried when loading stopped early.
  fuzz::guarded([&] { resetTextureCache(); });
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  tools::STexImage t;
  t.format = 3;
  t.width = 4;
  t.height = 4;
  t.colours.assign(16, 0xFF102030u);
  std::vector<uint8_t> tex;
  tools::buildTexFile(t, &tex);
  std::vector<uint8_t> package;
  chunk(&package, fourCC("1tex"), "wall.tif", tex);
  chunk(&package, fourCC("_smf"), "hero.smf", {1, 2, 3, 4});
  chunk(&package, fourCC("smpl"), "step.wav", {5, 6});
  // No handler is registered for this tag, which covers the unknown-chunk path.
  chunk(&package, fourCC("what"), "unknown", {7});
  chunk(&package, kPackageEndTag, "", {});
  fuzz::putSeed(folder, "level", package);
}
