// Image files: TGA, TIFF and RAW (with its .act palette and .opa opacity side files), read whole
// and then as a texture. The first input byte picks the kind.
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/imagefile.h"
#include "engine/render/texfile.h"
#include "fuzzsupport.h"

namespace {

const char* const kExtensions[] = {"tga", "tif", "raw", "raw"};
constexpr size_t kPaletteBytes = 768;

// A small picture in one of the formats, written by the image writers.
std::vector<uint8_t> picture(const char* extension, int bits, bool alpha) {
  CImageFile image;
  image.width = 8;
  image.height = 4;
  image.bitsPerPixel = bits;
  image.alphaKind = alpha ? (bits == 8 ? 1 : 3) : 0;
  if (!image.allocPixels()) return {};
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 8; x++) image.setPixel(x, y, 0x80000000u | uint32_t(x * 30) << 16 | uint32_t(y * 60) << 8 | 7u);
  for (int i = 0; i < 768; i++) image.palette[i] = uint8_t(i);
  std::string path = std::string("seed.") + extension;
  image.setFileNameOnly(path.c_str());
  char error[kImageErrorSize];
  if (!image.write(error)) return {};
  return fuzz::readWhole(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  int kind = data[0] % 4;
  const uint8_t* body = data + 1;
  size_t length = size - 1;
  std::string name = std::string("in.") + kExtensions[kind];
  remove("art/in.act");
  remove("art/in.opa");
  if (kind == 3) {
    // A palette from the front of the input, the rest the pixels, their opacity a copy of them.
    std::vector<uint8_t> act(kPaletteBytes, 0);
    memcpy(act.data(), body, std::min(length, kPaletteBytes));
    fuzz::putFile("art/in.act", act.data(), act.size());
    size_t skip = std::min(length, kPaletteBytes);
    body += skip;
    length -= skip;
    fuzz::putFile("art/in.opa", body, length);
  }
  fuzz::putFile("art/" + name, body, length);
  fuzz::guarded([&] {
    CImageFile image;
    image.setFileNameIn("art", name.c_str());
    char error[kImageErrorSize];
    if (image.read(error)) {
      image.getPixelClamped(image.width, image.height);
      image.isGreyscale(3);
    }
  });
  STextureEntry entry{};
  fuzz::guarded([&] { entry.load(name.c_str()); });
  entry.clear();
  return 0;
}

void writeFuzzSeeds(const char* folder) {
  const struct {
    const char* name;
    uint8_t kind;
    int bits;
    bool alpha;
  } seeds[] = {{"tga8", 0, 8, false},  {"tga24", 0, 24, false}, {"tga32", 0, 32, true}, {"tif8", 1, 8, true},
               {"tif24", 1, 24, false}, {"tif32", 1, 32, true},  {"raw8", 2, 8, false}, {"raw32", 2, 32, true}};
  for (const auto& s : seeds) {
    std::vector<uint8_t> bytes = picture(kExtensions[s.kind], s.bits, s.alpha);
    if (bytes.empty()) continue;
    bytes.insert(bytes.begin(), s.kind);
    fuzz::putSeed(folder, s.name, bytes);
  }
  // RAW with its side files: 768 palette bytes, then 8 x 4 indices.
  std::vector<uint8_t> raw = {3};
  for (int i = 0; i < 768; i++) raw.push_back(uint8_t(i));
  for (int i = 0; i < 32; i++) raw.push_back(uint8_t(i * 7));
  fuzz::putSeed(folder, "rawact", raw);
}
