/*
 * Checks an image against its format, then lays it out as .tex bytes and hands them to the file
 * writer. texLevelTexels gives the count that the per-texel arrays must match; their data is then
 * written as it stands, all levels in one run.
 */
#include "tools/lib/texwriter.h"

#include "tools/lib/files.h"

namespace tools {

namespace {

// Low byte first, whatever the host's byte order: 3 becomes 3, 0, 0, 0.
void put32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; i++) out->push_back(uint8_t(v >> (8 * i)));
}

}  // namespace

// Counts the top level plus mipLevels more: 16 x 16 with 2 gives 256 + 64 + 16 = 336. A side
// shifted down to 0 adds no texels.
size_t texLevelTexels(int32_t width, int32_t height, int32_t mipLevels) {
  size_t total = 0;
  for (int i = 0; i <= mipLevels; i++) total += size_t(width >> i) * size_t(height >> i);
  return total;
}

bool buildTexFile(const STexImage& image, std::vector<uint8_t>* out, std::string* error) {
  size_t texels = texLevelTexels(image.width, image.height, image.mipLevels);
  bool paletted = image.format == 1 || image.format == 2 || image.format == 8;
  if (!paletted && image.format != 3) return fail(error, "format " + std::to_string(image.format) + " is not written");
  if (paletted && (image.palette.size() != 768 || image.indices.size() != texels))
    return fail(error, "a paletted texture needs 768 palette bytes and one index per texel");
  if (image.format == 8 && image.paletteAlpha.size() != 256) return fail(error, "format 8 needs 256 palette alphas");
  if (image.format == 2 && image.opacity.size() != texels) return fail(error, "format 2 needs one opacity per texel");
  if (image.format == 3 && image.colours.size() != texels) return fail(error, "format 3 needs one colour per texel");

  // Cleared only after the checks, so a refused image leaves the caller's bytes as they were.
  out->clear();
  // The leading 3 is the file version, not the pixel format.
  for (int32_t word : {3, image.format, image.width, image.height, image.flags, image.mipLevels, image.reserved})
    put32(out, uint32_t(word));
  if (paletted) {
    out->insert(out->end(), image.palette.begin(), image.palette.end());
    if (image.format == 8) out->insert(out->end(), image.paletteAlpha.begin(), image.paletteAlpha.end());
    out->insert(out->end(), image.indices.begin(), image.indices.end());
    if (image.format == 2) out->insert(out->end(), image.opacity.begin(), image.opacity.end());
  } else {
    for (uint32_t colour : image.colours) put32(out, colour);
  }
  return true;
}

bool writeTexFile(const std::string& path, const STexImage& image, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!buildTexFile(image, &bytes, error)) return false;
  return writeBuiltFile(path, bytes, error);
}

}  // namespace tools
