/*
 * Slides a set of textured backdrop pieces between poses. `initBackgroundKeys` must run first: it
 * fills the shared `gBackgroundKeys` with sizes and home positions. A step may then rewrite the
 * pieces' keys, and it restarts the ramp; `animateBackgroundKeys` turns the ramp's value into a
 * place between two keys of each piece and draws it there, its brightness scaled by the key
 * strength. Sizes and keys are stored in pixels for the display width of that moment, so a new
 * width needs another init.
 */
#include "core/menus/menuframekeys.h"

#include <cstring>

#include "core/hud/chudpoly.h"
#include "core/menus/menuframe.h"
#include "engine/draw/mini3d.h"
#include "engine/render/texture.h"

SBackgroundKeyState gBackgroundKeys;

namespace backkeys {

struct SPieceTable {
  float left, right, top, bottom;  // texels of the 1024-wide atlas
  float homeX, homeY;              // 640-wide screen units
};

// The atlas is cut in bands: wide plates along the top, then bars, then small chips.
const SPieceTable kPieces[kNumBackgroundPieces] = {
    {0, 256, 0, 128, 96, 56},         {256, 512, 0, 128, 320, 40},      {512, 768, 0, 128, 544, 56},
    {768, 1024, 0, 128, 600, 176},    {0, 128, 128, 384, 40, 200},      {128, 256, 128, 384, 600, 300},
    {256, 640, 128, 192, 200, 120},   {640, 1024, 128, 192, 440, 120},  {256, 640, 192, 256, 200, 360},
    {640, 1024, 192, 256, 440, 360},  {256, 384, 256, 384, 120, 300},   {384, 512, 256, 384, 520, 420},
    {512, 640, 256, 384, 320, 440},   {640, 768, 256, 384, 96, 424},    {768, 896, 256, 384, 200, 240},
    {896, 1024, 256, 384, 440, 240},  {0, 64, 384, 448, 24, 24},        {64, 128, 384, 448, 616, 24},
    {128, 192, 384, 448, 320, 456},
};

struct SKeyOffset {
  int pose, piece, key;
  float dx, dy;  // 640-wide screen units
};

// How far poses 1 and 2 move chosen keys from where they stand.
const SKeyOffset kPoseOffsets[] = {
    {1, 4, 1, 0, 180},    {1, 14, 2, 180, 0},   {1, 0, 1, -120, 0},   {1, 2, 1, 120, 0},
    {1, 6, 2, 0, -90},    {1, 7, 2, 0, -90},    {1, 8, 3, 0, 90},     {1, 9, 3, 0, 90},
    {2, 1, 1, 0, -60},    {2, 12, 1, 0, 60},    {2, 10, 2, -180, 0},  {2, 15, 2, 180, 0},
    {2, 5, 3, 0, -180},   {2, 3, 4, 0, 120},
};

// Key 0 has strength 0, so in pose 1 a piece fades in from black, through 0.4 at key 1 to 0.8 from
// key 2 on.
constexpr float kPoseOneStrengths[kNumBackgroundKeys] = {0.0f, 0.4f, 0.8f, 0.8f, 0.8f};
// Four weights serve five keys because key 0 is where progress 0 starts. They must rise, or a key
// would be skipped.
constexpr float kPoseOneWeights[4] = {0.25f, 0.65f, 0.9f, 1.0f};
constexpr float kPoseTwoStrength = 0.8f;
constexpr uint32_t kStartColour = 0xFD000000u;
constexpr uint32_t kDrawColour = 0xFF646464u;
constexpr float kRampRate = 2.5f;

// Pixels per 640-wide unit: a display 1280 wide gives 2. Vertical measures use this factor too,
// which keeps the pieces' proportions.
float screenFactor() { return float(gDisplay.width) * 0.0015625f; }

// Adds the pose's offsets to the keys as they stand, so a second call for the same pose moves them
// twice as far. Keys without a row stay put: in pose 1 piece 4 has only key 1 moved, from y 200 to
// 380 in screen units.
void moveKeys(int pose) {
  const float s = screenFactor();
  for (const SKeyOffset& o : kPoseOffsets) {
    if (o.pose != pose) continue;
    SBackgroundKey& k = gBackgroundKeys.pieces[o.piece].keys[o.key];
    k.x += o.dx * s;
    k.y += o.dy * s;
  }
}

// The piece's key position and strength at progress t: each key is reached at its weight,
// running on from the one before; past the last weight the last key holds.
SBackgroundKey blendKeys(const SBackgroundKeys& piece, const float* weights, float t) {
  // With the pose 1 weights, t = 0.45 passes key 1's weight 0.25 and falls in the span up to 0.65,
  // so f = 0.2 / 0.4 = 0.5: halfway from key 1 to key 2. If all weights are 0, any t from 0 up
  // gives the last key.
  for (int k = 0; k + 1 < kNumBackgroundKeys; k++) {
    const float start = k ? weights[k - 1] : 0.0f, end = weights[k];
    if (t >= end) continue;
    // The test keeps a span of no length from dividing by zero; the clamp below holds a negative t
    // at the first key.
    float f = end > start ? (t - start) / (end - start) : 1.0f;
    f = f < 0.0f ? 0.0f : f;
    const SBackgroundKey &a = piece.keys[k], &b = piece.keys[k + 1];
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.strength + (b.strength - a.strength) * f};
  }
  return piece.keys[kNumBackgroundKeys - 1];
}

// Scales red, green and blue, clamped to 0..255 before the shift so that none spills into its
// neighbour, and keeps the top byte. 0xFF646464 at strength 0.8 gives 100 x 0.8 = 80 per channel,
// 0xFF505050.
uint32_t scaledColour(uint32_t colour, float strength) {
  auto channel = [&](int shift) {
    const float c = float((colour >> shift) & 0xFF) * strength;
    return uint32_t(c < 0.0f ? 0.0f : c > 255.0f ? 255.0f : c) << shift;
  };
  return (colour & 0xFF000000u) | channel(16) | channel(8) | channel(0);
}

}  // namespace backkeys

// `piece` must lie in 0..18, as it indexes the table directly; `rect` needs room for four floats.
void getBackgroundPieceRect(int piece, float rect[4]) {
  const backkeys::SPieceTable& p = backkeys::kPieces[piece];
  rect[0] = p.left;
  rect[1] = p.right;
  rect[2] = p.top;
  rect[3] = p.bottom;
}

void getBackgroundPieceHome(int piece, float* x, float* y) {
  const float s = backkeys::screenFactor();
  *x = backkeys::kPieces[piece].homeX * s;
  *y = backkeys::kPieces[piece].homeY * s;
}

void initBackgroundKeys() {
  const float s = backkeys::screenFactor();
  // A hair larger than the atlas cut so that neighbouring pieces leave no seam.
  const float grow = 1.0f + s / 1023.0f;
  SBackgroundKeyState& st = gBackgroundKeys;
  memset(st.pieces, 0, sizeof st.pieces);
  for (int i = 0; i < kNumBackgroundPieces; i++) {
    SBackgroundKeys& p = st.pieces[i];
    float rect[4];
    getBackgroundPieceRect(i, rect);
    p.uLeft = rect[0] / 1024.0f;
    p.uRight = rect[1] / 1024.0f;
    p.vTop = rect[2] / 1024.0f;
    p.vBottom = rect[3] / 1024.0f;
    // Half a screen unit per texel: a piece 256 texels wide spans 0.25 x 512 = 128 units, before
    // the slight growth.
    p.width = (p.uRight - p.uLeft) * 512.0f * s * grow;
    p.height = (p.vBottom - p.vTop) * 512.0f * s * grow;
    getBackgroundPieceHome(i, &p.x, &p.y);
    p.colour = backkeys::kStartColour;
    for (SBackgroundKey& k : p.keys) k = {p.x, p.y, 0.0f};
  }
  st.pose = 0;
  // Lower than any pose, so that the first step up passes its direction test and evaluates pose 1.
  st.previousPose = -1;
  st.moving = 0;
  memset(st.weights, 0, sizeof st.weights);
  st.progress = 0.0f;
  st.ramp.set(0.0f, 1.0f, backkeys::kRampRate, CHUDTimer::kOnce);
  evaluateBackgroundPose(0);
}

// Pose 0 is absolute and puts every key back home. Poses 1 and 2 set the strengths but shift
// positions relative to what is already there, so the result depends on the poses evaluated
// before.
void evaluateBackgroundPose(int32_t pose) {
  SBackgroundKeyState& st = gBackgroundKeys;
  switch (pose) {
    case 0:
      // Allows a step again: both step functions return at once while this is nonzero.
      st.moving = 0;
      for (int i = 0; i < kNumBackgroundPieces; i++) {
        float x, y;
        getBackgroundPieceHome(i, &x, &y);
        for (SBackgroundKey& k : st.pieces[i].keys) k = {x, y, 0.0f};
      }
      break;
    case 1:
      for (SBackgroundKeys& p : st.pieces)
        for (int k = 0; k < kNumBackgroundKeys; k++) p.keys[k].strength = backkeys::kPoseOneStrengths[k];
      backkeys::moveKeys(1);
      memcpy(st.weights, backkeys::kPoseOneWeights, sizeof backkeys::kPoseOneWeights);
      break;
    case 2:
      for (SBackgroundKeys& p : st.pieces)
        for (SBackgroundKey& k : p.keys) k.strength = backkeys::kPoseTwoStrength;
      backkeys::moveKeys(2);
      break;
    default: break;
  }
}

// Evaluates the pose being entered, but only if the last move also went up or none was made yet;
// after a step down the keys stay as they are. `previousPose` must take the old pose before the
// increment, since the next step reads the direction from the two.
void stepBackgroundPoseUp() {
  SBackgroundKeyState& st = gBackgroundKeys;
  if (st.pose >= kLastBackgroundPose || st.moving) return;
  st.moving = 1;
  if (st.previousPose < st.pose) evaluateBackgroundPose(st.pose + 1);
  st.previousPose = st.pose;
  st.pose++;
  st.ramp.restart();
}

// Mirrors the step up, except that it evaluates the pose being left, not the one being entered.
void stepBackgroundPoseDown() {
  SBackgroundKeyState& st = gBackgroundKeys;
  if (st.pose <= 0 || st.moving) return;
  st.moving = 1;
  if (st.previousPose > st.pose) evaluateBackgroundPose(st.pose);
  st.previousPose = st.pose;
  st.pose--;
  st.ramp.restart();
}

void animateBackgroundKeys() {
  SBackgroundKeyState& st = gBackgroundKeys;
  st.ramp.update();
  st.progress = st.ramp.value;
  CHUDPoly quad;
  quad.texture = &gMenuFrames.backKeys;
  for (SBackgroundKeys& p : st.pieces) {
    const SBackgroundKey at = backkeys::blendKeys(p, st.weights, st.progress);
    // Position and colour are worked out afresh from the keys, which are only read here, so no
    // error builds up from frame to frame.
    p.x = at.x;
    p.y = at.y;
    p.colour = backkeys::scaledColour(backkeys::kDrawColour, at.strength);
    quad.x = p.x;
    quad.y = p.y;
    quad.width = p.width;
    quad.height = p.height;
    quad.uLeft = p.uLeft;
    quad.uRight = p.uRight;
    quad.vTop = p.vTop;
    quad.vBottom = p.vBottom;
    quad.colour = p.colour;
    quad.draw(kHUDBlendAdd);
  }
}
