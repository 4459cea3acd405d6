// Character shadows: each visible character drawn from its strongest shadow-casting light into a
// render texture as a white silhouette, then projected from that light onto the rooms with a
// subtractive blend. The set's methods are in orvexset.h; here the debug thumbnails.
#pragma once

#include <cstdint>

constexpr int kMaxShadowThumbnails = 13;
constexpr int kShadowTextureSize = 256;

// The game's debug switch that shows each shadow texture as a thumbnail with its light's name.
extern int32_t gShowShadowTextures;
