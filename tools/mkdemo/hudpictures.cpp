#include "tools/mkdemo/hudpictures.h"

#include <cmath>
#include <cstdint>

#include "tools/lib/boxpropwriter.h"
#include "tools/mkdemo/models.h"
#include "tools/mkdemo/textures.h"

namespace hudpictures {

// A light frame round a dim middle, so the additive cards show their edges.
uint32_t framed(int x, int y) {
  const bool edge = x < 2 || y < 2 || x > 13 || y > 13;
  return edge ? 0xFFB0C8E0u : 0xFF202830u;
}

// An icon is its picture less the mask, added over the backing's shape: the mask takes away all
// round a disc, and the backing is that disc alone, clear outside.
bool inDisc(int x, int y) {
  const int dx = 2 * x - 15, dy = 2 * y - 15;
  return dx * dx + dy * dy < 15 * 15;
}
uint32_t iconMask(int x, int y) { return inDisc(x, y) ? 0xFF000000u : 0xFFFFFFFFu; }
uint32_t iconBacking(int x, int y) { return inDisc(x, y) ? 0xFFFFFFFFu : 0x00000000u; }

// The infinite ammunition mark: two rings side by side.
uint32_t infinity(int x, int y) {
  const float l = std::hypot(float(x) - 4.5f, float(y) - 7.5f), r = std::hypot(float(x) - 10.5f, float(y) - 7.5f);
  return std::fabs(l - 2.5f) < 1.0f || std::fabs(r - 2.5f) < 1.0f ? 0xFFFFFFFFu : 0xFF000000u;
}

// The HUD's effect pictures, drawn in texture coordinates u, v in [0, 1).
constexpr int kEffectSize = 64;
constexpr int kSheetSize = 128;

uint32_t argb(float a, float r, float g, float b) {
  auto byte = [](float v) { return uint32_t(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
  return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

// The panel pictures. The cards are added over the world, so black shows nothing: each picture
// is dark wherever the panel prints its values, and light only in its own marks.
constexpr int kPanelSize = 64;
constexpr int kIconSize = 32;

uint32_t grey(float level) { return argb(1, level, level, level); }
uint32_t lit(bool on) { return on ? 0xFFFFFFFFu : 0xFF000000u; }

// A thin light rule round the lower half of the weapon picture.
uint32_t border(float u, float v) { return lit(u < 0.03f || u > 0.97f || v < 0.05f || v > 0.95f); }

// The weapons in profile in the left half, clear of the ammunition count and the level marks, each
// its own shape so the card and the pause list tell them apart. All share a body and a grip.
bool box(float u, float v, float u0, float v0, float u1, float v1) { return u > u0 && u < u1 && v > v0 && v < v1; }
bool gunBody(float u, float v) { return box(u, v, 0.06f, 0.30f, 0.32f, 0.50f) || box(u, v, 0.09f, 0.49f, 0.16f, 0.78f); }

// Machine gun: a thin barrel and a straight magazine.
uint32_t machineGun(float u, float v) {
  return lit(gunBody(u, v) || box(u, v, 0.30f, 0.36f, 0.48f, 0.44f) || box(u, v, 0.21f, 0.49f, 0.27f, 0.70f));
}
// Shotgun: two long barrels, one over the other, and no magazine.
uint32_t shotgun(float u, float v) {
  return lit(gunBody(u, v) || box(u, v, 0.30f, 0.31f, 0.49f, 0.36f) || box(u, v, 0.30f, 0.39f, 0.49f, 0.44f));
}
// Flame thrower: a round tank under the body and a nozzle that widens.
uint32_t flameThrower(float u, float v) {
  const bool tank = std::hypot((u - 0.24f) / 0.07f, (v - 0.62f) / 0.11f) < 1.0f;
  const bool nozzle = u > 0.30f && u < 0.48f && std::fabs(v - 0.40f) < 0.03f + (u - 0.30f) * 0.4f;
  return lit(gunBody(u, v) || tank || nozzle);
}
// Nail gun: a short barrel and a box of nails on top.
uint32_t nailGun(float u, float v) {
  return lit(gunBody(u, v) || box(u, v, 0.30f, 0.37f, 0.40f, 0.43f) || box(u, v, 0.12f, 0.18f, 0.28f, 0.31f));
}
// Grenade gun: a fat short tube and a drum.
uint32_t grenadeGun(float u, float v) {
  const bool drum = std::hypot(u - 0.22f, (v - 0.60f) * 0.8f) < 0.08f;
  return lit(gunBody(u, v) || box(u, v, 0.30f, 0.32f, 0.42f, 0.48f) || drum);
}
// Mini gun: three barrels side by side and a belt box.
uint32_t miniGun(float u, float v) {
  const bool barrels = u > 0.30f && u < 0.49f && ((v > 0.31f && v < 0.34f) || (v > 0.38f && v < 0.41f) || (v > 0.45f && v < 0.48f));
  return lit(gunBody(u, v) || barrels || box(u, v, 0.19f, 0.49f, 0.31f, 0.66f));
}
// Zeus: a coil of rings along the barrel.
uint32_t zeus(float u, float v) {
  const bool coil = u > 0.30f && u < 0.49f && std::fabs(v - 0.40f) < (std::fmod(u * 40.0f, 1.0f) < 0.5f ? 0.08f : 0.03f);
  return lit(gunBody(u, v) || coil);
}
// Sonic gun: a dish at the muzzle and the arcs of its sound.
uint32_t sonicGun(float u, float v) {
  const float r = std::hypot(u - 0.32f, v - 0.40f);
  const bool arcs = u > 0.34f && (std::fabs(r - 0.08f) < 0.012f || std::fabs(r - 0.14f) < 0.012f);
  return lit(gunBody(u, v) || box(u, v, 0.30f, 0.30f, 0.34f, 0.50f) || arcs);
}

// The heat bar: a band across the middle, brighter toward its top.
uint32_t weaponBar(float, float v) { return v > 0.25f && v < 0.75f ? grey(1.0f - (v - 0.25f)) : grey(0); }

// A lit level mark: a filled square with a dark margin; the dim one is its outline, taken away.
bool inMark(float u, float v) { return u > 0.1f && u < 0.9f && v > 0.1f && v < 0.9f; }
uint32_t markOn(float u, float v) { return lit(inMark(u, v)); }
uint32_t markOff(float u, float v) { return lit(inMark(u, v) && (u < 0.22f || u > 0.78f || v < 0.22f || v > 0.78f)); }

// The health strips show the right third of this picture turned across the panel: a rule along
// each of its long edges, so the bars lie in outlined slots.
uint32_t healthFrame(float u, float) { return lit(std::fabs(u - 0.68f) < 0.03f || u > 0.96f); }

// The health bars are cut from this picture's right part: light all through, so the bar takes
// the panel's colour.
uint32_t healthBar(float, float v) { return grey(0.85f + 0.15f * v); }

// A repeatable scatter of values in [0, 1) on a grid of `cells` a side.
float hash(int x, int y, int cells) {
  uint32_t h = uint32_t((x % cells + cells) % cells) * 73856093u ^ uint32_t((y % cells + cells) % cells) * 19349663u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return float(h & 0xFFFF) / 65536.0f;
}

// Smooth noise that wraps at the picture's edges.
float noise(float u, float v, int cells) {
  const float x = u * float(cells), y = v * float(cells);
  const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  const float fx = x - float(x0), fy = y - float(y0);
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float top = hash(x0, y0, cells) + (hash(x0 + 1, y0, cells) - hash(x0, y0, cells)) * sx;
  const float bottom = hash(x0, y0 + 1, cells) + (hash(x0 + 1, y0 + 1, cells) - hash(x0, y0 + 1, cells)) * sx;
  return top + (bottom - top) * sy;
}

// Distance from the middle, 1 at the middle of an edge.
float radius(float u, float v) { return std::hypot(2 * u - 1, 2 * v - 1); }

// Tongues of fire over the whole sheet, so each flame and bolt frame cut from it burns.
uint32_t flameSheet(float u, float v) {
  const float heat = noise(u, v, 8) * 0.6f + noise(u, v, 16) * 0.4f;
  return argb(heat * heat * 1.6f, 1.0f, 0.35f + heat * 0.6f, heat * 0.3f);
}

// A soft white glow.
uint32_t haze(float u, float v) {
  const float r = radius(u, v);
  return argb((1 - r) * (1 - r), 1, 1, 1);
}

// A ring with five spokes, and the ring alone over it.
uint32_t pentagram(float u, float v) {
  const float r = radius(u, v), angle = std::atan2(2 * v - 1, 2 * u - 1);
  const bool ring = std::fabs(r - 0.85f) < 0.08f, spoke = r < 0.85f && std::cos(5 * angle) > 0.96f;
  return ring || spoke ? 0xFFFF4020u : 0x00000000u;
}
uint32_t pentagramRing(float u, float v) { return std::fabs(radius(u, v) - 0.85f) < 0.12f ? 0xC0FFC040u : 0u; }

// A sphere's coverage and its surface normals (x, y, z packed as red, green, blue).
uint32_t sphereAlpha(float u, float v) {
  const float r = radius(u, v);
  return r < 1 ? argb(1, 1, 1, 1) : 0u;
}
uint32_t sphereNormal(float u, float v) {
  const float x = 2 * u - 1, y = 2 * v - 1, r2 = x * x + y * y;
  if (r2 >= 1) return 0xFF8080FFu;
  return argb(1, x * 0.5f + 0.5f, y * 0.5f + 0.5f, std::sqrt(1 - r2));
}

// Clouds that wrap round a cylinder.
uint32_t clouds(float u, float v) {
  const float c = noise(u, v, 4) * 0.6f + noise(u, v, 8) * 0.3f + noise(u, v, 16) * 0.1f;
  return argb(c, 0.8f + c * 0.2f, 0.7f + c * 0.2f, 0.9f);
}

// Black towers against a red glow at the foot.
uint32_t skyline(float u, float v) {
  const float height = 0.55f + 0.35f * hash(int(u * 24), 0, 24);
  if (v > height) return 0xFF080404u;
  return argb(1, 0.3f + v * 0.7f, v * 0.25f, 0.05f);
}

// The item icons (32-texel discs in a 128 grid) and, to the right, the light frame round them.
uint32_t meterSheet(float u, float v) {
  if (u >= 0.85f && v >= 0.66f && v < 0.84f) {
    const bool edge = u < 0.87f || u > 0.98f || v < 0.68f || v > 0.82f;
    return edge ? 0xFFB0C8E0u : 0x00000000u;
  }
  const float cu = std::fmod(u * 8, 1.0f), cv = std::fmod(v * 8, 1.0f);
  return radius(cu, cv) < 0.8f ? 0xFFFFFFFFu : 0x00000000u;
}

// The message icons, inside the mask's disc: the tip's "i", the warning's "!" and a folded map
// with its route.
uint32_t iconTip(float u, float v) {
  return lit(std::hypot(u - 0.5f, v - 0.28f) < 0.07f || box(u, v, 0.43f, 0.40f, 0.57f, 0.78f));
}
uint32_t iconExclaim(float u, float v) {
  return lit(box(u, v, 0.42f, 0.18f, 0.58f, 0.62f) || std::hypot(u - 0.5f, v - 0.76f) < 0.08f);
}
uint32_t iconMap(float u, float v) {
  if (!box(u, v, 0.2f, 0.25f, 0.8f, 0.75f)) return lit(false);
  const bool fold = std::fabs(u - 0.4f) < 0.02f || std::fabs(u - 0.6f) < 0.02f;
  const bool route = std::fabs(v - (0.6f - 0.25f * std::sin((u - 0.2f) * 9.0f))) < 0.04f;
  return route ? 0xFFFF4030u : fold ? grey(0.45f) : grey(0.8f);
}

// Sixteen faces, four a row, a little more bruised in each.
uint32_t faces(float u, float v) {
  const int frame = int(v * 4) * 4 + int(u * 4);
  const float cu = std::fmod(u * 4, 1.0f), cv = std::fmod(v * 4, 1.0f);
  if (radius(cu, cv) >= 0.9f) return 0x00000000u;
  const bool eye = std::hypot(cu - 0.35f, cv - 0.4f) < 0.08f || std::hypot(cu - 0.65f, cv - 0.4f) < 0.08f;
  const bool mouth = std::fabs(cv - 0.7f) < 0.04f && std::fabs(cu - 0.5f) < 0.2f;
  if (eye || mouth) return 0xFF101010u;
  const float hurt = float(frame) / 15.0f;
  return argb(1, 0.9f, 0.75f * (1 - hurt * 0.6f), 0.6f * (1 - hurt));
}

bool addEffectPicture(const char* name, int size, uint32_t (*picture)(float, float)) {
  return addDemoPatternTexture(name, size, [size, picture](int x, int y) {
    return picture((float(x) + 0.5f) / float(size), (float(y) + 0.5f) / float(size));
  });
}

}  // namespace hudpictures

bool addDemoHudPictures() {
  // The HUD's film grain is the post effect's grain (textures.cpp) and its blue glow the pickups'
  // (weaponprops.cpp): a pod holds each name once.
  for (const char* name : {"WpnHUD.tex", "HUDStatic.tex"})
    if (!addDemoPatternTexture(name, 16, hudpictures::framed)) return false;
  using namespace hudpictures;
  if (!addDemoPatternTexture("powerupMask.tex", 16, iconMask) || !addDemoPatternTexture("powerupAlpha.tex", 16, iconBacking) ||
      !addDemoPatternTexture("infinity.tex", 16, infinity))
    return false;
  const struct {
    const char* name;
    int size;
    uint32_t (*picture)(float, float);
  } effects[] = {{"temp_FlameBase1.tex", kSheetSize, flameSheet}, {"temp_haze4.tex", kEffectSize, haze},
                 {"temp_pentMain.tex", kEffectSize, pentagram},    {"temp_pentOver.tex", kEffectSize, pentagramRing},
                 {"temp_sphere_alph.tex", kEffectSize, sphereAlpha}, {"temp_sphere_norm.tex", kEffectSize, sphereNormal},
                 {"temp_CloudWrap2.tex", kEffectSize, clouds},    {"temp_hell_skyline.tex", kEffectSize, skyline},
                 {"temp_DAMeter.tex", kSheetSize, meterSheet},    {"temp_dalveface2.tex", kSheetSize, faces},
                 {"HUD_Border.tex", kPanelSize, border},          {"hud__weapon_bar.tex", kPanelSize, weaponBar},
                 {"hud_weapon_levels_on.tex", kPanelSize, markOn}, {"HUDWpnLvlOff.tex", kPanelSize, markOff},
                 {"HUDHealthFrames.tex", kPanelSize, healthFrame}, {"HUDHealthBars.tex", kPanelSize, healthBar},
                 {"machine_gun.tex", kPanelSize, machineGun},     {"shotgun.tex", kPanelSize, shotgun},
                 {"flame_thrower.tex", kPanelSize, flameThrower}, {"nail_gun.tex", kPanelSize, nailGun},
                 {"grenade_gun.tex", kPanelSize, grenadeGun},     {"mini_gun.tex", kPanelSize, miniGun},
                 {"zeus.tex", kPanelSize, zeus},                  {"sonic_gun.tex", kPanelSize, sonicGun},
                 {"Msg_Icon_Train.tex", kIconSize, iconTip},      {"Msg_Icon_Exclaim.tex", kIconSize, iconExclaim},
                 {"Msg_Icon_Map.tex", kIconSize, iconMap}};
  for (const auto& e : effects)
    if (!addEffectPicture(e.name, e.size, e.picture)) return false;
  return addDemoModel("HUDBALL.SMB", tools::makeBoxModel(0.5f, 0.5f, 0.5f, "WHITE.TIF")) &&
         addDemoModel("HUDBOX.SMB", tools::makeBoxModel(1.0f, 1.0f, 1.0f, "WHITE.TIF"));
}
