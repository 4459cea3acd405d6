// The four-corner quad that washes, copies, rectangles and glyphs are drawn with: its corner order
// (top-left, top-right, bottom-right, bottom-left), the two triangles over it, and a fill of a
// caller's own vertices with a rectangle's positions and texture corners. Header-only, so each
// caller keeps its own vertex type.
#pragma once

#include <cstdint>

// The two triangles over four corners in quad order.
inline constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
// The same two triangles over corners listed the other way round (top-right, top-left,
// bottom-left, bottom-right as seen): they face the viewer too, and survive culling.
inline constexpr uint16_t kMirroredQuadIndices[6] = {0, 2, 1, 0, 3, 2};

// A rectangle by its first and its opposite corner; a second corner before the first mirrors it.
struct SQuadRect {
  float x0, y0, x1, y1;
};

struct SQuadCorner {
  float x, y;
};

// Corner c (0..3) of a rectangle, in quad order.
constexpr SQuadCorner quadCorner(const SQuadRect& r, int c) {
  return SQuadCorner{c == 1 || c == 2 ? r.x1 : r.x0, c < 2 ? r.y0 : r.y1};
}

// Four vertices copied from `base`, each given x and y from `position` and u and v from `uv`.
template <class Vertex>
void setQuadCorners(Vertex* quad, const Vertex& base, const SQuadRect& position, const SQuadRect& uv) {
  for (int c = 0; c < 4; c++) {
    const SQuadCorner p = quadCorner(position, c), t = quadCorner(uv, c);
    quad[c] = base;
    quad[c].x = p.x;
    quad[c].y = p.y;
    quad[c].u = t.x;
    quad[c].v = t.y;
  }
}

// The index list of `quads` quads whose vertices follow one another from `firstVertex` on.
inline void setQuadIndices(uint16_t* out, int quads, int firstVertex = 0) {
  for (int q = 0; q < quads; q++)
    for (int i = 0; i < 6; i++) out[q * 6 + i] = uint16_t(firstVertex + q * 4 + kQuadIndices[i]);
}
