// Textures the world's drawing binds, written into the current work folder's art folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/render/texture.h"
#include "tools/lib/texwriter.h"

namespace drawfixture {

// A 4 x 4 texture of one colour as art/<name>.tex.
inline void writeSolidTexture(const char* name, uint32_t colour) {
  tools::STexImage image;
  image.format = 3;
  image.width = image.height = 4;
  image.colours.assign(16, colour);
  std::string error;
  ASSERT_TRUE(tools::writeTexFile(std::string("art/") + name + ".tex", image, &error)) << error;
}

// An empty texture cache and the white texture the untextured passes bind.
inline void startWithWhiteTexture() {
  if (textureCacheCapacity() == 0) initTextureCache(64);
  resetTextureCache();
  writeSolidTexture("WHITE", 0xFFFFFFFFu);
}

}  // namespace drawfixture
