/*
 * A single static texture reference, built on the first call, serves every later bind.
 */
#include "core/game/specnoise.h"

#include <cstring>

#include "engine/render/texture.h"

void bindSpecNoiseTexture(int stage) {
  static STextureRef noise = [] {
    STextureRef ref{};
    ref.flags = 13;
    std::strcpy(ref.name, "specnoise.tif");
    return ref;
  }();
  setTexture(&noise, stage);
}
