#include "core/hud/hudpictures.h"

#include <cstdint>
#include <cstring>

#include "engine/render/texture.h"

namespace hudpictures {

constexpr int kTarget = 1;
constexpr int kNone = -1;

struct SKept {
  bool valid = false;
  size_t size = 0;
  unsigned char key[kHudPictureKeySize] = {};
};

struct SKeptPictures {
  SKept pictures[kHudPictureCount];
  int owner = kNone;  // the picture render texture 1 holds
  uint32_t generation = 0;
};

SKeptPictures gKept;

void forgetAll() {
  for (SKept& k : gKept.pictures) k.valid = false;
  gKept.owner = kNone;
}

// Render texture 1's picture into its kept texture; false when the back end keeps none.
bool stowOwner() {
  if (gKept.owner == kNone) return true;
  const int owner = gKept.owner;
  gKept.owner = kNone;
  if (exchangeKeptTexture(kTarget, owner)) return true;
  gKept.pictures[owner].valid = false;
  return false;
}

}  // namespace hudpictures

bool needHudPicture(EHudPicture picture, const void* key, size_t size) {
  using namespace hudpictures;
  const uint32_t generation = keptTextureGeneration();
  if (generation != gKept.generation) {
    forgetAll();
    gKept.generation = generation;
  }
  if (generation == 0) return true;  // nothing is kept: every picture is composed
  SKept& kept = gKept.pictures[picture];
  const bool keyable = size > 0 && size <= kHudPictureKeySize;
  const bool same = keyable && kept.valid && kept.size == size && memcmp(kept.key, key, size) == 0;
  if (same && gKept.owner == picture) return false;
  if (gKept.owner != picture) {
    const bool keeping = stowOwner();
    if (same && keeping && exchangeKeptTexture(kTarget, picture)) {
      gKept.owner = picture;
      return false;
    }
  }
  kept.valid = keyable;
  kept.size = keyable ? size : 0;
  if (keyable) memcpy(kept.key, key, size);
  gKept.owner = picture;
  return true;
}

void parkHudPictures() { hudpictures::stowOwner(); }

void forgetHudPictures() { hudpictures::forgetAll(); }
