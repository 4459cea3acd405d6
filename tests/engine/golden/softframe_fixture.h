// A software frame of the test's own, colour and depth, with the drawing layer at its defaults
// and no renderer: what the software path draws into when no back end is ready. Golden frames
// are compared by a checksum of their pixels; QUELMAR_GOLDEN_UPDATE=1 prints the checksums of
// the frames as drawn (and passes), and a mismatch writes the frame as a TGA file to look at.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/draw/mini3d.h"
#include "engine/math/random.h"
#include "engine/render/renderapi.h"
#include "engine/render/texture.h"
#include "tools/lib/texwriter.h"
#include "engine/base/kvstream.h"

namespace golden {

inline uint64_t checksum(const std::vector<uint32_t>& pixels) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a over the pixel bytes
  for (uint32_t p : pixels)
    for (int i = 0; i < 4; i++) {
      h ^= (p >> (8 * i)) & 0xFF;
      h *= 1099511628211ull;
    }
  return h;
}

// Uncompressed 32-bit TGA, top row first.
inline bool writeTga(const std::string& path, int width, int height, const std::vector<uint32_t>& pixels) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  uint8_t header[18] = {};
  header[2] = 2;
  header[12] = uint8_t(width), header[13] = uint8_t(width >> 8);
  header[14] = uint8_t(height), header[15] = uint8_t(height >> 8);
  header[16] = 32;
  header[17] = 0x28;  // top-left origin, 8 alpha bits
  fwrite(header, 1, sizeof header, f);
  for (uint32_t p : pixels) {
    uint32_t opaque = p | 0xFF000000u;
    fwrite(&opaque, 4, 1, f);
  }
  return fclose(f) == 0;
}

inline bool updating() {
  const char* v = getenv("QUELMAR_GOLDEN_UPDATE");
  return v && *v && strcmp(v, "0") != 0;
}

// Clears colour and depth to width x height and points the frame-buffer and depth rows at them
// (rows beyond the height at nothing): the software path draws there until detachRows.
inline void attachRows(std::vector<uint32_t>& colour, std::vector<int32_t>& depth, int width, int height) {
  colour.assign(size_t(width) * height, 0);
  depth.assign(size_t(width) * height, 0);
  for (int y = 0; y < kFrameRows; y++) {
    gFrameBufferRows[y] = y < height ? reinterpret_cast<uint8_t*>(&colour[size_t(y) * width]) : nullptr;
    gDepthBufferRows[y] = y < height ? &depth[size_t(y) * width] : nullptr;
  }
}

inline void detachRows() {
  for (int y = 0; y < kFrameRows; y++) {
    gFrameBufferRows[y] = nullptr;
    gDepthBufferRows[y] = nullptr;
  }
}

class SoftFrame : public testing::Test {
 protected:
  void open(int width, int height) {
    width_ = width;
    height_ = height;
    attachRows(colour, depth, width, height);
    gDisplay.width = width;
    gDisplay.height = height;
    gDisplay.bpp = 32;
    CMini3D::resetState();
  }

  void SetUp() override {
    gRenderApi = SRenderApi{};
    gRenderReady = 0;
    gDisplay = SDisplay{};
    if (!CMini3D::getScratchVertices()) CMini3D::init();
    initReciprocalTable();
    CMini3D::resetAllState();
    memset(&gSoftwareTexture, 0, sizeof gSoftwareTexture);
    open(64, 48);
  }

  void TearDown() override {
    detachRows();
    memset(&gSoftwareTexture, 0, sizeof gSoftwareTexture);
    gRenderApi = SRenderApi{};
    gRenderReady = 0;
    gDisplay = SDisplay{};
  }

  uint32_t& at(int x, int y) { return colour[size_t(y) * width_ + x]; }
  int32_t& depthAt(int x, int y) { return depth[size_t(y) * width_ + x]; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Camera at the origin looking down +z, viewport the whole frame.
  void lookForward() {
    CVector eye(0, 0, 0);
    CMini3D::setCameraPosition(&eye);
    CEulerAngles none{0, 0, 0};
    CMini3D::setCameraAngles(&none);
    CMini3D::setPosition(&gZeroVector);
  }

  // Compares the frame with its stored checksum.
  void expectFrame(const char* name, uint64_t expected) {
    uint64_t actual = checksum(colour);
    if (actual == expected && !updating()) return;
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "quelmar_golden";
    std::filesystem::create_directories(dir);
    std::string path = (dir / (std::string(name) + ".tga")).string();
    writeTga(path, width_, height_, colour);
    if (updating()) {
      printf("golden %s 0x%016llxull (%s)\n", name, static_cast<unsigned long long>(actual), path.c_str());
      return;
    }
    ADD_FAILURE() << "frame " << name << " differs: checksum 0x" << std::hex << actual << ", expected 0x" << expected
                  << "; written to " << path;
  }

  std::vector<uint32_t> colour;
  std::vector<int32_t> depth;

 private:
  int width_ = 0, height_ = 0;
};

// Makes a texture known to the cache under the name, as a package would.
inline void installTexture(const char* name, const tools::STexImage& image) {
  if (textureCacheCapacity() == 0) initTextureCache(64);
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(tools::buildTexFile(image, &bytes, &error)) << error;
  CInStreamMemory stream(bytes.data(), int(bytes.size()));
  ASSERT_TRUE(loadPackageTexture(name, &stream));
  // A picture installed for a test counts as just bound, as one loaded by setTexture does: when
  // earlier tests filled the table, the next install evicts their pictures, not this one.
  STextureRef ref = {0, 0, ""};
  snprintf(ref.name, sizeof ref.name, "%s", name);
  if (STextureEntry* entry = findTextureEntry(&ref)) entry->lastUse = textureBindClock();
}

// A 32-bit texture of size x size texels from a function of (x, y).
template <class F>
tools::STexImage trueColourImage(int size, F texel) {
  tools::STexImage image;
  image.format = 3;
  image.width = image.height = size;
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++) image.colours.push_back(texel(x, y));
  return image;
}

inline void installWhite() {
  installTexture("WHITE.TIF", trueColourImage(4, [](int, int) { return 0xFFFFFFFFu; }));
}

}  // namespace golden
