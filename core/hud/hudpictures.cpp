#include "core/hud/hudpictures.h"

#include <cstdint>
#include <cstring>

#include "engine/render/texture.h"

namespace hudpictures {

constexpr int kTarget = 1;
constexpr int kNone = -1;

struct SKept {
  bool valid = false;  // the key matches the kept composition
  size_t size = 0;
  unsigned char key[kHudPictureKeySize] = {};
};

struct SKey {
  size_t size = 0;
  unsigned char key[kHudPictureKeySize] = {};
};

struct SKeptPictures {
  SKept pictures[kHudPictureCount];
  SKey lastKeys[kHudPictureCount];  // a part's key in the frame before
  int owner = kNone;  // the picture render texture 1 holds
  uint32_t generation = 0;
};

SKeptPictures gKept;

void forgetAll() {
  for (SKept& k : gKept.pictures) k.valid = false;
  for (SKey& k : gKept.lastKeys) k.size = 0;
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

// The back end's kept textures; all are forgotten when it made them anew.
uint32_t currentGeneration() {
  const uint32_t generation = keptTextureGeneration();
  if (generation != gKept.generation) {
    forgetAll();
    gKept.generation = generation;
  }
  return generation;
}

// Brings the picture's kept texture into render texture 1.
bool bringBack(EHudPicture picture) {
  if (!exchangeKeptTexture(kTarget, picture)) return false;
  gKept.owner = picture;
  return true;
}

}  // namespace hudpictures

bool needHudPicture(EHudPicture picture, const void* key, size_t size) {
  using namespace hudpictures;
  if (currentGeneration() == 0) return true;  // nothing is kept: every picture is composed
  SKept& kept = gKept.pictures[picture];
  const bool keyable = size > 0 && size <= kHudPictureKeySize;
  const bool same = keyable && kept.valid && kept.size == size && memcmp(kept.key, key, size) == 0;
  if (same && gKept.owner == picture) return false;
  if (gKept.owner != picture) {
    const bool keeping = stowOwner();
    if (same && keeping && bringBack(picture)) return false;
  }
  kept.valid = keyable;
  kept.size = keyable ? size : 0;
  if (keyable) memcpy(kept.key, key, size);
  gKept.owner = picture;
  return true;
}

EHudPartUse useHudPart(EHudPicture part, const void* key, size_t size) {
  using namespace hudpictures;
  if (currentGeneration() == 0 || size == 0 || size > kHudPictureKeySize) return kHudPartCompose;
  const SKept& kept = gKept.pictures[part];
  if (kept.valid && kept.size == size && memcmp(kept.key, key, size) == 0 && copyKeptTexture(kTarget, part, 0))
    return kHudPartRestored;
  SKey& last = gKept.lastKeys[part];
  if (last.size == size && memcmp(last.key, key, size) == 0) return kHudPartComposeAndKeep;
  last.size = size;
  memcpy(last.key, key, size);
  return kHudPartCompose;
}

void keepHudPart(EHudPicture part) {
  using namespace hudpictures;
  SKept& kept = gKept.pictures[part];
  const SKey& last = gKept.lastKeys[part];
  kept.valid = currentGeneration() != 0 && last.size > 0 && copyKeptTexture(kTarget, part, 1);
  kept.size = kept.valid ? last.size : 0;
  if (kept.valid) memcpy(kept.key, last.key, last.size);
}

void parkHudPictures() { hudpictures::stowOwner(); }

void forgetHudPictures() { hudpictures::forgetAll(); }
