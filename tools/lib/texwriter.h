// Writes converted textures (.tex, version 3) in the formats the game loads: 1 (paletted),
// 2 (paletted with an opacity map), 3 (32-bit) and 8 (paletted with palette alpha).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct STexImage {
  int32_t format = 1;
  int32_t width = 0;
  int32_t height = 0;
  int32_t flags = 0;
  int32_t mipLevels = 0;  // levels below the top
  int32_t reserved = 0;
  std::vector<uint8_t> palette;       // formats 1, 2, 8: 768 bytes, red, green, blue per entry
  std::vector<uint8_t> paletteAlpha;  // format 8: 256 bytes
  // Every level, top first, each (width >> i) x (height >> i): one index per texel (1, 2, 8) or
  // one 0xAARRGGBB word per texel (3).
  std::vector<uint8_t> indices;
  std::vector<uint32_t> colours;
  std::vector<uint8_t> opacity;  // format 2: the same level layout as the indices
};

// Texels of all levels of an image.
size_t texLevelTexels(int32_t width, int32_t height, int32_t mipLevels);

// The file's bytes; false with the reason when the image does not fill its format.
bool buildTexFile(const STexImage& image, std::vector<uint8_t>* out, std::string* error = nullptr);
bool writeTexFile(const std::string& path, const STexImage& image, std::string* error = nullptr);

}  // namespace tools
