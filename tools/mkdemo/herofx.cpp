/*
 * Assembles the hero's extras from code alone: a two-part cigar model, three particle effects and
 * a set of small pictures computed texel by texel. The drawing helpers are pure functions of the
 * texel position, handed as lambdas to the texture writer. The model goes first, then the effects
 * and the pictures, and the first model or picture that fails ends the run with what was already
 * added left in the pods.
 */
#include "tools/mkdemo/herofx.h"

#include <cmath>
#include <cstdint>

#include "tools/lib/smbcrate.h"
#include "tools/mkdemo/models.h"
#include "tools/mkdemo/sprayfx.h"
#include "tools/mkdemo/textures.h"

namespace {

// A brown stick along the head's forward axis with a glowing knob at its end.
tools::SSmbModel makeCigarModel() {
  tools::SSmbModel model;
  model.materials = {tools::textureMaterial("CIGAR.TIF"), tools::textureMaterial("CIGARKNOB.TIF")};
  tools::SSmbPart body;
  body.name = "body";
  // An index into the model's material list above, as is the knob's 1, so the two entries there
  // must keep their order.
  body.material = 0;
  tools::addBlock(&body, CVector(-0.03f, -0.03f, -0.15f), CVector(0.03f, 0.03f, 0.15f));
  tools::SSmbPart knob;
  knob.name = "knob";
  knob.material = 1;
  // Starts at z 0.15, exactly where the body ends, and is slightly thicker.
  tools::addBlock(&knob, CVector(-0.035f, -0.035f, 0.15f), CVector(0.035f, 0.035f, 0.2f));
  model.parts = {body, knob};
  // Has to enclose both parts: the width comes from the knob, the near end from the body and the
  // far end from the knob.
  model.box = CBoundingBox3D{{-0.035f, -0.035f, -0.15f}, {0.035f, 0.035f, 0.2f}};
  return model;
}

// A ring of the reticle: opaque between two radii of a cell of size s, with a gap for the inner
// ring's ticks.
uint32_t ring(int x, int y, int s, float inner, float outer, bool ticks) {
  // Half a texel is added to measure from texel centres, which keeps the ring symmetric about the
  // cell's middle.
  const float cx = float(x) + 0.5f - float(s) / 2, cy = float(y) + 0.5f - float(s) / 2;
  // Scaled so that 1 is the middle of a cell's edge; the radii are therefore independent of the
  // size.
  const float r = std::sqrt(cx * cx + cy * cy) / (float(s) / 2);
  // With ticks set, only the parts of the ring within two texels of an axis stay. In a 64 cell
  // with radii 0.35 to 0.6, texel (47, 31) lies at 0.48 beside the axis and is lit, while (43, 43)
  // lies at 0.51 but on the diagonal and is clear.
  const bool on = r >= inner && r <= outer && (!ticks || std::fabs(cx) < 2 || std::fabs(cy) < 2);
  return on ? 0xFFFFFFFFu : 0x00000000u;
}

// A round puff with a shape drawn into it: the seven pictures differ by the mark in the middle.
uint32_t puff(int x, int y, int variant) {
  const float cx = float(x) - 31.5f, cy = float(y) - 31.5f;
  const float r = std::sqrt(cx * cx + cy * cy) / 32.0f;
  if (r > 1.0f) return 0;
  // Falls off with the square of the radius: halfway out it is 0.75, which becomes alpha 191.
  const float a = 1.0f - r * r;
  // Six-texel blocks counted outward from the middle; every third step is light, and the variant
  // shifts which ones.
  const int cell = (int(std::fabs(cx)) / 6 + int(std::fabs(cy)) / 6 + variant) % 3;
  const uint32_t grey = cell == 0 ? 0xF0F0F0 : 0xB0B0B0;
  return uint32_t(a * 255.0f) << 24 | grey;
}

// The colour includes its alpha in the top byte.
bool addSolid(const char* name, uint32_t colour) {
  return addDemoPatternTexture(name, 8, [colour](int, int) { return colour; });
}

}  // namespace

bool addDemoHeroFx() {
  if (!addDemoModel("CIGAR.SMB", makeCigarModel())) return false;
  SSprayShape orb;
  // The orbs shrink from start to end, while the wisp and the breath grow.
  orb.startSize = "0.5";
  orb.endSize = "0.2";
  addDemoEffectFile("bounce.fx", sprayFx("bounce", "SPARK.TIF", "155 254 92", 30, 0.5f, 0.4f, orb));
  SSprayShape wisp;
  wisp.emitAngles = "10 180 0";
  wisp.startSize = "0.05";
  wisp.endSize = "0.3";
  addDemoEffectFile("cigarSmoke.fx", sprayFx("cigarSmoke", "SMOKE.TIF", "200 200 200", 6, 0.3f, 2.0f, wisp));
  SSprayShape breath;
  breath.direction = "0 0 1";
  breath.emitAngles = "20 20 0";
  breath.startSize = "0.1";
  breath.endSize = "0.6";
  addDemoEffectFile("cigarExhale.fx", sprayFx("cigarExhale", "SMOKE.TIF", "220 220 220", 20, 1.0f, 1.5f, breath));
  const char* puffs[] = {"SMOKE_GIRL.tex",  "SMOKE_8BALL.tex",  "SMOKE_HEART.tex",    "SMOKE_IDEA.tex",
                         "SMOKE_PEACE.tex", "SMOKE_SKULLL.tex", "SMOKE_SMILEFACE.tex"};
  // The index picks both the name and the pattern; the bound must equal the number of names.
  for (int i = 0; i < 7; i++)
    if (!addDemoPatternTexture(puffs[i], 64, [i](int x, int y) { return puff(x, y, i); })) return false;
  // The main, inner and outer rings cover separate radii, so they do not overlap when laid over
  // each other.
  return addSolid("CIGAR.tex", 0xFF6A4020) && addSolid("CIGARKNOB.tex", 0xFFFF6020) &&
         addSolid("BLUE.tex", 0xFF3060FF) &&
         addDemoPatternTexture("WEAPON_SWITCH.tex", 32, [](int, int y) { return y % 8 < 4 ? 0xFFFFFFFFu : 0xFF404040u; }) &&
         addDemoPatternTexture("RETICULE_MAIN.tex", 64, [](int x, int y) { return ring(x, y, 64, 0.05f, 0.15f, false); }) &&
         addDemoPatternTexture("RETICULE_INNER.tex", 64, [](int x, int y) { return ring(x, y, 64, 0.35f, 0.6f, true); }) &&
         addDemoPatternTexture("RETICULE_OUTER.tex", 64, [](int x, int y) { return ring(x, y, 64, 0.8f, 0.95f, false); }) &&
         addDemoPatternTexture("RETICULE.tex", 64, [](int x, int y) { return ring(x, y, 64, 0.5f, 0.95f, false); });
}
