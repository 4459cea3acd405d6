// Small helpers the special screens share. Only their sources include it.
#pragma once

#include <cstdint>

#include "core/hud/chudpoly.h"
#include "core/menus/menudraw.h"
#include "core/menus/menuframe.h"

class CFont;

namespace menuspecial {

constexpr uint32_t kShadow = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

struct SScreen {
  float w, h;  // screen
  float s;     // screen factor
  CFont* font;
};
SScreen screen(const SMenuDrawLayout* layout);

// A glowing box of the menus.
SMenuFrame frame(float width, float height, float x, float y, float alpha = 1.0f);
// A textured screen quad.
void quad(int texture, float x, float y, float width, float height, uint32_t colour, int blend, int align = 0);
// The height of "j" at the scale in force.
float charH(CFont* font);

}  // namespace menuspecial
