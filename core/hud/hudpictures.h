// The HUD's pictures kept between frames. Each picture is composed in render texture 1 and shown
// from there; where the back end keeps textures beside its render textures, a picture whose
// inputs are the same as when it was last composed is brought back into render texture 1 instead
// of being composed again. A picture's key is a plain record of everything its drawing reads.
#pragma once

#include <cstddef>

enum EHudPicture {
  kHudPictureWeapon,
  kHudPictureHealth,
  kHudPictureEnemyBars,
  kHudPictureCountdown,
  kHudPictureMiniMap,
  kHudPictureIcon,
  kHudPictureMapBase,  // the mini-map's halves and cells, under its markers
  kHudPictureCount
};

constexpr size_t kHudPictureKeySize = 768;

// True: the picture must be composed now (render texture 1 is free for it). False: render
// texture 1 already holds it. A key of 0 bytes or above the key size never matches.
bool needHudPicture(EHudPicture picture, const void* key, size_t size);
// A part of a picture kept as a base that the rest of the picture is drawn on, for a part whose
// inputs change in runs (the mini-map's map moves with the hero and then rests). The part is
// restored (copied into render texture 1) when it was kept with the same key; otherwise it is to
// be composed, and kept too once the same key comes twice in a row, so that a part on the move
// costs no copies. Neither call may come while render texture 1 is the target.
enum EHudPartUse { kHudPartRestored, kHudPartComposeAndKeep, kHudPartCompose };
EHudPartUse useHudPart(EHudPicture part, const void* key, size_t size);
// Render texture 1 into the part's kept texture, under the key given to useHudPart.
void keepHudPart(EHudPicture part);
// Render texture 1 left to others: its picture goes back to its kept texture. The HUD does this
// at the end of each frame's drawing, before anything else draws into the render textures.
void parkHudPictures();
// Every kept picture is composed anew (the textures it was made of were loaded again).
void forgetHudPictures();
