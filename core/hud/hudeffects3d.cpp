/*
 * Draws the HUD's effects in 3D, and works out the turn of a five-slot wheel. Most drawings follow
 * one path: a CLightScope keeps the lights, a builder fills the shared mesh in gEffects,
 * colourMesh tints it and drawMeshAt draws it under a pushed matrix. As there is one mesh, it must
 * be drawn before the next build overwrites it. Animated drawings hold a static clock, so repeated
 * calls of one drawing share its time. The scope's destructor puts the state back when the drawing
 * returns.
 */
#include "core/hud/hudeffects3d.h"

#include <cmath>

#include "core/hud/chudpoly.h"
#include "core/hud/hud2d.h"
#include "core/hud/hudflame.h"
#include "core/hud/hudtextures.h"
#include "core/hud/overlay.h"
#include "core/characters/character.h"
#include "core/state/chudtimer.h"
#include "core/state/heroes.h"
#include "core/state/orvexactor.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/renderstates.h"
#include "engine/draw/vertex.h"
#include "engine/math/random.h"
#include "engine/model/model.h"
#include "engine/render/texture.h"

namespace hudeffects {

constexpr float kTwoPi = 6.28318530717959f;
constexpr int kWheelSlots = 5;
constexpr int kTubeRings = 10, kTubeSides = 17;
constexpr int kStripVertices = 22;
// The largest mesh built here is the tube, with 170 vertices and 288 triangles; a bigger grid
// would write past both arrays.
constexpr int kMeshVertices = kTubeRings * kTubeSides;
constexpr int kMeshTriangles = (kTubeRings - 1) * (kTubeSides - 1) * 2;

// The wheel: the slot it shows, the step under way and its ramp.
struct SWheel {
  int shown = 0;
  // Runs one slot past either end during a step, so it may be -1 or 5; shown stays within 0 to 4.
  int next = 0;
  bool moving = false;
  CHUDTimer ramp;
  bool built = false;
};

// The drawings' scratch mesh and the wheel, written by the drawings on the game thread only.
struct SEffects {
  SVertexBasis mesh[kMeshVertices];
  uint16_t meshIndices[kMeshTriangles * 3];
  SWheel wheel;
};
SEffects gEffects;

// A clock of its own per drawing: built on first use, 0..10000 s in a loop at `rate`.
struct SClock {
  CHUDTimer timer;
  bool built = false;
  // The rate counts on the first call only, when the timer is set up; later calls just move the
  // timer on.
  float tick(float rate) {
    if (!built) {
      timer.set(0.0f, 10000.0f, rate, CHUDTimer::kLoop);
      built = true;
    }
    timer.update();
    return timer.value;
  }
};

// The three directional lights and the ambient light, kept for the drawing and put back with
// the depth and blend modes.
class CLightScope {
 public:
  CLightScope() {
    for (int i = 0; i < 3; i++) CMini3D::getLightColour(&lights_[i][0], &lights_[i][1], &lights_[i][2], i);
    CMini3D::getAmbientColour(&ambient_[0], &ambient_[1], &ambient_[2]);
  }
  // The light colours return to what the constructor read, but depth, blending and alpha go to
  // fixed defaults, whatever the caller had set. Drawings rely on this to leave blending on when
  // they return.
  ~CLightScope() {
    for (int i = 0; i < 3; i++) CMini3D::setLightColour(lights_[i][0], lights_[i][1], lights_[i][2], i);
    CMini3D::setAmbientColour(ambient_[0], ambient_[1], ambient_[2]);
    CMini3D::setZMode(kDepthTestAndWrite);
    CMini3D::setBlendMode(kBlendModeAlpha);
    CMini3D::disableAlphaBlend();
    CMini3D::setAlpha(1.0f);
  }
  // A copy would put the lights back a second time, at the end of its own life.
  CLightScope(const CLightScope&) = delete;
  CLightScope& operator=(const CLightScope&) = delete;

 private:
  float lights_[3][3];
  float ambient_[3];
};

// Resets the whole vertex, with the normal straight up and the colour white, so colourMesh has to
// come after the build.
void setVertex(SVertexBasis& v, float x, float y, float z, float u, float t) {
  v = SVertexBasis{};
  v.x = x;
  v.y = y;
  v.z = z;
  v.ny = 1.0f;
  v.u = u;
  v.v = t;
  v.colour = 0xFFFFFFFFu;
}

// A grid of rings x sides vertices as triangles.
int gridIndices(int rings, int sides) {
  int n = 0;
  for (int r = 0; r + 1 < rings; r++)
    for (int s = 0; s + 1 < sides; s++) {
      // For a 2 x 2 grid a, b, c and d are 0, 1, 2 and 3, giving the triangles (0, 2, 1) and (1,
      // 2, 3). Vertices must therefore lie row after row.
      const uint16_t a = uint16_t(r * sides + s), b = uint16_t(a + 1), c = uint16_t(a + sides), d = uint16_t(c + 1);
      const uint16_t tri[6] = {a, c, b, b, c, d};
      for (uint16_t i : tri) gEffects.meshIndices[n++] = i;
    }
  return n / 3;
}

// A tube of 10 rings of 17 vertices about the y axis; the texture scrolls by `scroll`.
int buildTube(float radius, float height, float scroll) {
  for (int r = 0; r < kTubeRings; r++)
    for (int s = 0; s < kTubeSides; s++) {
      // The 17th vertex of a ring stands where the first does but has a u greater by one, so the
      // texture closes round the tube without running backwards in the last segment.
      const float a = kTwoPi * float(s) / float(kTubeSides - 1);
      const float t = float(r) / float(kTubeRings - 1);
      setVertex(gEffects.mesh[r * kTubeSides + s], radius * std::cos(a), height * t, radius * std::sin(a),
                float(s) / float(kTubeSides - 1) + scroll, t);
    }
  return gridIndices(kTubeRings, kTubeSides);
}

// A ring strip of 22 vertices (11 pairs) between two radii at a height.
int buildStrip(float inner, float outer, float height, float uOffset) {
  // The inner row comes first, flat at y 0, then the outer row at the given height, as
  // gridIndices(2, pairs) expects. The last pair closes the ring on the first, which leaves 10
  // segments.
  const int pairs = kStripVertices / 2;
  for (int k = 0; k < pairs; k++) {
    const float a = kTwoPi * float(k) / float(pairs - 1);
    const float u = float(k) / float(pairs - 1) + uOffset;
    setVertex(gEffects.mesh[k], inner * std::cos(a), 0.0f, inner * std::sin(a), u, 1.0f);
    setVertex(gEffects.mesh[pairs + k], outer * std::cos(a), height, outer * std::sin(a), u, 0.0f);
  }
  return gridIndices(2, pairs);
}

// A flat square of side `size` on the ground (y = 0) about the origin.
int buildSquare(float size) {
  const float h = size * 0.5f;
  setVertex(gEffects.mesh[0], -h, 0.0f, -h, 0.0f, 0.0f);
  setVertex(gEffects.mesh[1], h, 0.0f, -h, 1.0f, 0.0f);
  setVertex(gEffects.mesh[2], -h, 0.0f, h, 0.0f, 1.0f);
  setVertex(gEffects.mesh[3], h, 0.0f, h, 1.0f, 1.0f);
  return gridIndices(2, 2);
}

void colourMesh(int count, uint32_t colour) {
  for (int i = 0; i < count; i++) gEffects.mesh[i].colour = colour;
}

// Push and pop stay paired here, so a drawing can call this repeatedly with different places for
// the same mesh.
void drawMeshAt(const CVector& position, const CEulerAngles& angles, int vertices, int triangles) {
  CMini3D::pushMatrix(&angles, &position);
  CMini3D::drawDynamicMesh(gEffects.mesh, vertices, gEffects.meshIndices, triangles);
  CMini3D::popMatrix();
}

void blendAdd() {
  CMini3D::enableAlphaBlend();
  CMini3D::setBlendMode(kBlendModeAdd);
}

STextureRef* fx(EHudEffectTexture which) { return &gHudArt.effectTextures[which]; }

// The drawings turn this into an alpha byte without clamping, so it must stay within 0 to 1: at
// 1.01 the byte would be 257, which wraps to 1.
float fade() { return gHud.levelStartTimer.value; }

// Slot 0 lies at 90 degrees and each slot adds 72. Slots outside 0 to 4 work too: -1 gives 18
// degrees.
float slotAngle(int slot) { return kTwoPi * 0.25f + float(slot) * kTwoPi / float(kWheelSlots); }

}  // namespace hudeffects

// The first value belongs to x = 0 and keys[k] to values[k + 1], so keys holds one entry fewer
// than values and must rise. With values 0.2, 0.8, 0.4 and keys 0.5, 1, an x of 0.75 lies halfway
// along the second span and gives 0.6. Past the last key the last value holds.
float interpolateKeys(const float* values, const float* keys, float x, int count) {
  if (count <= 0) return 0.0f;
  if (count == 1) return values[0];
  float start = 0.0f;
  for (int k = 0; k < count - 1; k++) {
    const float end = keys[k];
    if (x <= end) {
      const float span = end - start;
      // Two equal keys make a span of no length; taking t as 1 gives the later value instead of
      // dividing by zero.
      const float t = span != 0.0f ? (x - start) / span : 1.0f;
      return values[k] + (values[k + 1] - values[k]) * t;
    }
    start = end;
  }
  return values[count - 1];
}

// Clears built as well, so the next getWheelAngle sets its ramp up again and starts from slot 0.
void resetWheelAngle() { hudeffects::gEffects.wheel = hudeffects::SWheel{}; }

// Moves one slot at a time towards the selected one. A selection that changes during a step waits
// until that step ends, and a target two slots off takes two steps.
float getWheelAngle(int base, int selected) {
  using namespace hudeffects;
  SWheel& w = gEffects.wheel;
  if (!w.built) {
    w.ramp.set(0.0f, 1.0f, 5.0f, CHUDTimer::kOnce);
    w.built = true;
  }
  // The second remainder keeps the result within 0 to 4 for negative differences: base 3 and
  // selected 1 give -2, then 3.
  const int target = ((selected - base) % kWheelSlots + kWheelSlots) % kWheelSlots;
  if (!w.moving && w.shown != target) {
    // From slot 0 to slot 3 there are 3 steps ahead, more than 2, so the wheel goes back: next is
    // -1 and the angle runs from 90 to 18 degrees instead of up to 306.
    const int ahead = (target - w.shown + kWheelSlots) % kWheelSlots;
    w.next = w.shown + (ahead <= kWheelSlots / 2 ? 1 : -1);  // unwrapped: the angle turns the short way
    w.ramp.restart(0);
    w.ramp.firstFrame = 0;
    w.moving = true;
  }
  if (!w.moving) return -slotAngle(w.shown);
  w.ramp.update();
  const float ends[2] = {slotAngle(w.shown), slotAngle(w.next)};
  const float keys[1] = {1.0f};
  const float angle = interpolateKeys(ends, keys, w.ramp.value, 2);
  if (w.ramp.value >= w.ramp.end) {
    // Wrapping -1 to 4 changes the angle from 18 to 378 degrees, a full turn, so the picture
    // doesn't jump.
    w.shown = (w.next + kWheelSlots) % kWheelSlots;
    w.moving = false;
  }
  return -angle;
}

void drawCloudSwirl(const CVector& position, const CEulerAngles& angles) {
  using namespace hudeffects;
  static SClock clock;
  const float t = clock.tick(0.05f);
  CLightScope scope;
  CMini3D::setAmbientColour(1.0f, 1.0f, 1.0f);
  setTexture(fx(kHudFxCloudWrap), 0);
  const int triangles = buildTube(3.0f, 4.0f, t);
  const float heights[3] = {0.0f, 1.0f, 2.0f};
  const float strengths[3] = {1.0f, 0.6f, 0.3f};
  for (int pass = 0; pass < 3; pass++) {
    colourMesh(kMeshVertices, uint32_t(fade() * strengths[pass] * 255.0f) << 24 | 0xFFFFFFu);
    CMini3D::enableAlphaBlend();
    // One tube serves all three passes, each a unit higher and fainter. The first two brighten
    // what is behind them, the last one darkens it.
    CMini3D::setBlendMode(pass == 2 ? kBlendModeSubtract : kBlendModeAdd);
    const CVector at{position.x, position.y + heights[pass], position.z};
    drawMeshAt(at, angles, kMeshVertices, triangles);
  }
}

void drawPentagramFlicker(const CVector& position, const CEulerAngles& angles) {
  using namespace hudeffects;
  static SClock clock;
  static float nextJump = 0.0f;
  static CVector offset{};
  const float t = clock.tick(1.0f);
  // A jump is set at most a second ahead, so a nextJump further off than that means the clock has
  // looped back to its start. Without the second test the offset would then stand still for almost
  // a whole loop.
  if (t >= nextJump || t + 1.0f < nextJump) {
    const float a = randomFloat(0.0f, kTwoPi);
    offset = CVector{std::cos(a) * 0.5f, 0.0f, std::sin(a) * 0.5f};
    nextJump = t + randomFloat(0.6f, 1.0f);
  }
  CLightScope scope;
  CMini3D::setAmbientColour(1.0f, randomFloat(0.2f, 0.6f), 0.0f);  // red to orange
  setTexture(fx(kHudFxPentMain), 0);
  const int triangles = buildSquare(2.0f);
  colourMesh(4, uint32_t(fade() * 255.0f) << 24 | 0xFFFFFFu);
  blendAdd();
  drawMeshAt(CVector{position.x + offset.x, position.y, position.z + offset.z}, angles, 4, triangles);
}

void drawActorGlow(COrvexActor* actor) {
  using namespace hudeffects;
  if (!actor) return;
  CLightScope scope;
  CMini3D::setLightColour(1.0f, 0.5f, 0.0f, 0);
  CMini3D::setLightColour(1.0f, randomFloat(0.7f, 1.0f), 0.2f, 1);
  CMini3D::setLightColour(0.2f, 0.3f, 1.0f, 2);
  // With no ambient light, the actor's lighting comes from the three directional lights set here,
  // the second flickering in its green.
  CMini3D::setAmbientColour(0.0f, 0.0f, 0.0f);
  actor->render();
}

void drawRaysFan(const CVector& position, const CEulerAngles& angles, float textureOffset, float size, int slot) {
  using namespace hudeffects;
  const float sizes[3] = {0.0f, 0.5f, 1.0f};
  const float strengths[3] = {0.2f, 0.8f, 0.4f};
  // interpolateKeys takes its first key as 0, so the leading 0 of sizes is skipped. A size of 0.25
  // gives a strength of 0.5; the size changes the brightness, not the radii.
  const float strength = interpolateKeys(strengths, &sizes[1], size, 3);
  SHudRays rays;
  const float a = float(slot) * kTwoPi / float(kWheelSlots);
  // Moves the fan one unit out from the position, at 72 degrees per slot.
  rays.position = CVector{position.x + std::cos(a), position.y, position.z + std::sin(a)};
  rays.angles = angles;
  rays.innerRadius = 5.13f;
  rays.outerRadius = 6.65f;
  rays.textureOffset = textureOffset;
  rays.colour = uint32_t(strength * fade() * 255.0f) << 24 | 0xFFE0A0u;
  drawRaysFromRecord(rays);
  rays.textureOffset += 0.5f;  // more rays, turned half a texture on
  drawRaysFromRecord(rays);
}

void drawRaysFromRecord(const SHudRays& rays) {
  using namespace hudeffects;
  CLightScope scope;
  CMini3D::setAmbientColour(1.0f, 1.0f, 1.0f);
  setTexture(fx(kHudFxRays), 0);
  const int triangles = buildStrip(rays.innerRadius, rays.outerRadius, 9.0f, rays.textureOffset);
  // The record's colour is used as given. drawRaysFan has worked the level's fade into it already;
  // other callers must do so themselves.
  colourMesh(kStripVertices, rays.colour);
  blendAdd();
  drawMeshAt(rays.position, rays.angles, kStripVertices, triangles);
}

void drawPentagram(const CVector& position, const CEulerAngles& angles, float level) {
  using namespace hudeffects;
  CLightScope scope;
  const int triangles = buildSquare(19.3f);
  colourMesh(4, uint32_t(fade() * 255.0f) << 24 | 0xFFFFFFu);
  CMini3D::setAmbientColour(1.0f, 1.0f, 1.0f);
  setTexture(fx(kHudFxPentMain), 0);
  CMini3D::enableAlphaBlend();
  drawMeshAt(position, angles, 4, triangles);
  // The level sets only the second layer's orange ambient light; both layers reuse the same square
  // and fade alike.
  const float glow = level < 0.0f ? 0.0f : level > 1.0f ? 1.0f : level;
  CMini3D::setAmbientColour(glow, glow * 0.3f, 0.0f);
  setTexture(fx(kHudFxPentOver), 0);
  blendAdd();
  drawMeshAt(position, angles, 4, triangles);
}

void drawHudBall(const CVector& position, const CEulerAngles& angles, float heading, int mode) {
  using namespace hudeffects;
  // Mode 1 draws nothing and just stores a point one unit from the position along the heading.
  // Modes other than 1 and 2 do nothing, nor does mode 2 without a model.
  if (mode == 1) {
    // The first flame stands beside the ball.
    gHudFlames.flames[0].scaleX = position.x + std::cos(heading);
    gHudFlames.flames[0].scaleY = position.z + std::sin(heading);
    return;
  }
  if (mode != 2 || !gHudArt.ballModel) return;
  static SClock clock;
  const float t = clock.tick(1.0f);
  CLightScope scope;
  // The matrix's last row shifts u by a tenth of a texture per clock unit; fmod keeps the shift
  // below 1. The light scope doesn't cover the texture matrix, so it is cleared by hand after the
  // model.
  const float scroll[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, std::fmod(t * 0.1f, 1.0f), 0, 0, 1};
  setTextureMatrix(scroll);
  blendAdd();
  CMini3D::pushMatrix(&angles, &position);
  gHudArt.ballModel->render(nullptr);
  CMini3D::popMatrix();
  setTextureMatrix(nullptr);
}

void drawGlassSphere(const CVector& position, const CEulerAngles& angles, float size) {
  using namespace hudeffects;
  static SClock clock;
  const float t = clock.tick(1.0f);
  CLightScope scope;
  setTexture(fx(kHudFxSphereAlpha), 0);
  setTexture(fx(kHudFxSphereNormal), 1);
  blendAdd();
  for (int layer = 0; layer < 8; layer++) {
    // Each layer swells and shrinks by a tenth, one radian out of step with the one before, so the
    // square is built anew for every layer.
    const float pulse = 1.0f + 0.1f * std::sin(t * 3.0f + float(layer));
    const int triangles = buildSquare(0.5f * size * pulse);
    const uint8_t grey = uint8_t(255.0f * (0.3f + 0.08f * float(layer)));
    // The product copies the grey byte into red, green and blue. It rises from 76 for the first
    // layer to 219 for the last.
    colourMesh(4, uint32_t(fade() * 255.0f) << 24 | uint32_t(grey) * 0x010101u);
    CEulerAngles turned = angles;
    turned.heading += float(layer) * kTwoPi / 16.0f;
    drawMeshAt(position, turned, 4, triangles);
  }
}

void drawLightTestCard() {
  using namespace hudeffects;
  static SClock clock;
  const float t = clock.tick(1.0f);
  CLightScope scope;
  CMini3D::setLightColour(0.0f, 1.0f, 1.0f, 0);
  CMini3D::setLightColour(0.0f, 1.0f, 1.0f, 1);
  CMini3D::setLightColour(1.0f, 0.0f, 1.0f, 2);
  const CVector turning{std::cos(t), 0.0f, std::sin(t)};
  CMini3D::setLightDirection(&turning, 2);
  setTexture(fx(kHudFxWhite), 0);
  const int triangles = buildSquare(2.0f);
  // Two units in front of the camera, facing it.
  CVector eye;
  CEulerAngles view;
  CMini3D::getCameraPosition(&eye);
  CMini3D::getCameraAngles(&view);
  const CVector ahead{eye.x + 2.0f * std::sin(view.heading) * std::cos(view.pitch), eye.y - 2.0f * std::sin(view.pitch),
                      eye.z + 2.0f * std::cos(view.heading) * std::cos(view.pitch)};
  CEulerAngles facing = view;
  // The square is built lying flat with its normal up; a quarter turn of pitch stands it up
  // towards the camera.
  facing.pitch -= kTwoPi * 0.25f;
  drawMeshAt(ahead, facing, 4, triangles);
}

void drawHazeRings(const CVector& position, const CEulerAngles& angles, float first, float second) {
  using namespace hudeffects;
  static SClock clock;
  const float t = clock.tick(1.0f);
  CLightScope scope;
  CMini3D::setAmbientColour(1.0f, 1.0f, 1.0f);
  setTexture(fx(kHudFxHaze), 0);
  blendAdd();
  const float times[3] = {0.0f, 1.0f, 2.0f};
  const float radii[3] = {first, first + second, first + 2.0f * second};
  const float strengths[3] = {1.0f, 0.6f, 0.0f};
  for (int ring = 0; ring < 3; ring++) {
    // Each ring runs through a cycle of 2 clock units, 0.7 apart from its neighbour. At t 0.5 the
    // third stands at 1.9, with a strength of about 0.06; it reaches 0 as the cycle ends, so the
    // leap back to the first radius isn't seen.
    const float x = std::fmod(t + float(ring) * 0.7f, 2.0f);
    const float radius = interpolateKeys(radii, &times[1], x, 3);
    const float strength = interpolateKeys(strengths, &times[1], x, 3);
    const int triangles = buildStrip(radius, radius + 0.5f, 0.2f, 0.0f);
    colourMesh(kStripVertices, uint32_t(strength * fade() * 255.0f) << 24 | 0xC0D0FFu);
    drawMeshAt(position, angles, kStripVertices, triangles);
  }
}

void drawHazeColumn(const CVector& position, const CEulerAngles& angles, float first, float second) {
  using namespace hudeffects;
  CLightScope scope;
  CMini3D::setAmbientColour(1.0f, 1.0f, 1.0f);
  setTexture(fx(kHudFxHaze), 0);
  blendAdd();
  // Here first is the tube's radius and second its height.
  const int triangles = buildTube(first, second, 0.0f);
  colourMesh(kMeshVertices, uint32_t(fade() * 255.0f) << 24 | 0xFFFFFFu);
  drawMeshAt(position, angles, kMeshVertices, triangles);
}

void drawHeroRays() {
  using namespace hudeffects;
  CCharacter* hero = gHeroes.count > 0 ? heroCharacter(0) : nullptr;
  if (!hero) return;
  CVector eye;
  hero->getEyePosition(eye);
  CLightScope scope;
  CMini3D::setAmbientColour(1.0f, 1.0f, 1.0f);
  setTexture(fx(kHudFxRays), 0);
  blendAdd();
  // 17 segments: a strip of 18 pairs round the eye.
  const int pairs = 18;
  // The strip is filled here because buildStrip has a fixed 11 pairs. The layout is the same,
  // inner row then outer, and its 36 vertices fit the shared mesh.
  for (int k = 0; k < pairs; k++) {
    const float a = kTwoPi * float(k) / float(pairs - 1);
    setVertex(gEffects.mesh[k], 0.3f * std::cos(a), 0.0f, 0.3f * std::sin(a), float(k) / float(pairs - 1), 1.0f);
    setVertex(gEffects.mesh[pairs + k], 1.5f * std::cos(a), 0.4f, 1.5f * std::sin(a), float(k) / float(pairs - 1),
              0.0f);
  }
  const int triangles = gridIndices(2, pairs);
  colourMesh(2 * pairs, uint32_t(fade() * 255.0f) << 24 | 0xFFF0C0u);
  drawMeshAt(eye, CEulerAngles{}, 2 * pairs, triangles);
}

void drawModelInBox(float left, float top, float right, float bottom, CModel* model, float alpha) {
  using namespace hudeffects;
  if (!model) return;
  CLightScope scope;
  // The dark backing square.
  CHUDPoly backing;
  backing.x = (left + right) * 0.5f;
  backing.y = (top + bottom) * 0.5f;
  backing.width = right - left;
  backing.height = bottom - top;
  backing.colour = uint32_t(alpha * 192.0f) << 24;
  backing.texture = fx(kHudFxWhite);
  backing.draw(kHUDBlendAlpha);
  // The model at a distance where its box fills the screen box.
  const CBoundingBox3D& box = model->box;
  const CVector size{box.max.x - box.min.x, box.max.y - box.min.y, box.max.z - box.min.z};
  // The lower limits on extent, viewport width and share keep the distance above zero and its
  // divisions defined for an empty box or viewport.
  const float extent = std::fmax(std::fmax(size.x, size.y), std::fmax(size.z, 0.001f));
  const float share = std::fmax((right - left) / std::fmax(CMini3D::vpRight - CMini3D::vpLeft, 1.0f), 0.01f);
  // A model 2 units across in a box a quarter of the viewport wide is placed 8 units away; a
  // narrower box pushes it further off.
  const float distance = extent / share;
  CVector centre;
  CMini3D::screenToDirection((left + right) * 0.5f, (top + bottom) * 0.5f, &centre);
  CVector at{centre.x * distance, centre.y * distance, centre.z * distance};
  // Takes off the middle of the model's box, so that the middle rather than the model's origin
  // lands on the line through the screen box's centre.
  at.x -= (box.min.x + box.max.x) * 0.5f;
  at.y -= (box.min.y + box.max.y) * 0.5f;
  at.z -= (box.min.z + box.max.z) * 0.5f;
  CMini3D::setAlpha(alpha);
  // Needed again here: drawing the backing has switched blending off.
  CMini3D::enableAlphaBlend();
  CMini3D::pushTranslation(&at);
  model->render(nullptr);
  CMini3D::popTranslation();
}
