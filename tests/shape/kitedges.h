// The frame of a kit window as a drawn frame shows it: found from a point inside the window by
// walking out to the background on each side, and held to the frame's rule: the outline in the
// light edge colour, its bottom row and right column again in the dark one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kitedges {

struct SEdges {
  int left = 0, top = 0, right = 0, bottom = 0;  // the outline's own pixels, inclusive
};

// The window around (x, y): on each side the last pixel before the background.
inline SEdges findWindow(const std::vector<uint32_t>& pixels, int width, int height, int x, int y,
                         uint32_t background) {
  auto at = [&](int px, int py) { return pixels[size_t(py) * size_t(width) + size_t(px)] & 0xFFFFFFu; };
  background &= 0xFFFFFFu;
  SEdges e{x, y, x, y};
  while (e.left > 0 && at(e.left - 1, y) != background) e.left--;
  while (e.right < width - 1 && at(e.right + 1, y) != background) e.right++;
  while (e.top > 0 && at(x, e.top - 1) != background) e.top--;
  while (e.bottom < height - 1 && at(x, e.bottom + 1) != background) e.bottom++;
  return e;
}

// Empty when all four lines of the outline are there in their colours (each channel within a few
// levels: the fills round their colours); else the first pixel that is not.
inline std::string edgeProblem(const std::vector<uint32_t>& pixels, int width, const SEdges& e, uint32_t light,
                               uint32_t dark) {
  auto check = [&](int x, int y, uint32_t want, const char* edge) -> std::string {
    const uint32_t got = pixels[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFFu;
    bool near = true;
    for (int shift : {0, 8, 16}) {
      const int d = int((got >> shift) & 255) - int((want >> shift) & 255);
      if (d < -4 || d > 4) near = false;
    }
    if (near) return "";
    char text[160];
    snprintf(text, sizeof text, "%s edge at (%d, %d) is %06X, not %06X", edge, x, y, unsigned(got),
             unsigned(want & 0xFFFFFFu));
    return text;
  };
  if (e.right - e.left < 2 || e.bottom - e.top < 2) return "no window found";
  for (int x = e.left; x <= e.right; x++) {
    std::string problem = check(x, e.top, x == e.right ? dark : light, "top");
    if (problem.empty()) problem = check(x, e.bottom, dark, "bottom");
    if (!problem.empty()) return problem;
  }
  for (int y = e.top; y <= e.bottom; y++) {
    std::string problem = check(e.left, y, y == e.bottom ? dark : light, "left");
    if (problem.empty()) problem = check(e.right, y, dark, "right");
    if (!problem.empty()) return problem;
  }
  return "";
}

}  // namespace kitedges
