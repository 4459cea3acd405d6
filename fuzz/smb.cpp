// Fuzz target: rigid models (.smb) through the "_smf" package handler, as a chunk delivers them,
// then drawn in software in front of the camera.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/kvstream.h"
#include "engine/draw/mini3d.h"
#include "fuzzframe.h"
#include "fuzzsupport.h"
#include "engine/model/model.h"
#include "tools/lib/files.h"
#include "tools/lib/smbcrate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> copy(data, data + size);
  fuzz::guarded([&] {
    CInStreamMemory in(copy.data(), int(copy.size()));
    packageHandler__smf(0, "fuzz.smb", &in);
    char error[256] = "";
    if (CModel* model = modelManager_get("fuzz.smb", error)) {
      fuzz::CSoftFrame frame;
      const CVector ahead(0, -1, 6);
      CMini3D::setPosition(&ahead);
      model->render(nullptr);
    }
  });
  modelManager_reset();
  return 0;
}

namespace {

// The crate with every texture coordinate of its body at the lowest 32-bit integer.
tools::SSmbModel hugeCoordinateCrate() {
  tools::SSmbModel crate = tools::makeCrateModel(1);
  std::vector<uint8_t>& bytes = crate.parts[0].vertexBytes;
  const float lowest = -2147483648.0f;
  for (size_t at = offsetof(SVertex, u); at + sizeof lowest <= bytes.size(); at += sizeof(SVertex))
    memcpy(&bytes[at], &lowest, sizeof lowest);
  return crate;
}

}  // namespace

void writeFuzzSeeds(const char* folder) {
  const int frames[] = {1, 2, 11};
  for (int f : frames) {
    std::vector<uint8_t> bytes;
    if (tools::buildSmb(tools::makeCrateModel(f), &bytes))
      tools::writeFile(std::string(folder) + "/crate" + std::to_string(f) + ".smb", bytes.data(), bytes.size());
  }
  tools::SSmbModel bare = tools::makeCrateModel(1);
  bare.materials.clear();
  bare.collisionMeshes.clear();
  std::vector<uint8_t> bytes;
  if (tools::buildSmb(bare, &bytes)) tools::writeFile(std::string(folder) + "/bare.smb", bytes.data(), bytes.size());
  if (tools::buildSmb(hugeCoordinateCrate(), &bytes)) fuzz::putSeed(folder, "huge-coordinate", bytes);
}
