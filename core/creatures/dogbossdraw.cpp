// The dog boss's drawing: its body, the tail beam as two camera-facing scrolling quads, the two
// fore-arm trails, and the hit flash of the second pass.
#include <cmath>

#include "core/creatures/dogboss.h"
#include "core/physics/vecops.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/screenquad.h"
#include "engine/draw/renderstates.h"
#include "engine/draw/vertex.h"

using namespace vecops;

namespace dogboss {

constexpr int kTrailSteps = 10;
constexpr float kBeamHalfWidth = 1.0f, kOuterHalfWidth = 1.5f;
constexpr float kOuterScrollOffset = 0.25f;
constexpr uint32_t kBeamColour = 0xFFFFFFFFu;

// All zero stands for "no earlier point" in the trail members. The exact comparison works because
// updateTrails clears them with literal zeros.
bool isZero(const CVector& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

// One camera-facing quad from start to end, v scrolled from v0 to v0 + 1.
void drawBeamQuad(const CVector& start, const CVector& end, float halfWidth, float v0, bool reversed) {
  CVector camera;
  CMini3D::getCameraPosition(&camera);
  // The side is at right angles to both the beam and the line of sight to its middle, so the flat
  // quad turns about its own length to face the camera. It reaches halfWidth each way: 1.0 gives a
  // beam 2 wide.
  const CVector along = unit(end - start);
  const CVector toMiddle = unit((start + end) * 0.5f - camera);
  const CVector side = unit(cross(toMiddle, along)) * halfWidth;
  const CVector corners[4] = {start + side, end + side, end - side, start - side};
  const float u[4] = {reversed ? 1.0f : 0.0f, reversed ? 1.0f : 0.0f, reversed ? 0.0f : 1.0f, reversed ? 0.0f : 1.0f};
  const float v[4] = {v0, v0 + 1.0f, v0 + 1.0f, v0};
  SDX8LVertex quad[4];
  for (int i = 0; i < 4; i++) quad[i] = SDX8LVertex{corners[i].x, corners[i].y, corners[i].z, 0, kBeamColour, 0, u[i], v[i]};
  CMini3D::polyList(quad, 4, kQuadIndices, 2);
}
}  // namespace dogboss

int CDogBoss::render() {
  const int visible = CCreature::render();
  if (bossState == kBeam && effectRunning(beamEffect)) drawBeam();
  rightTrail.render();
  leftTrail.render();
  return visible;
}

void CDogBoss::drawBeam() {
  using namespace dogboss;
  // The quads' corners are already world positions, so the geometry is placed at the origin.
  const CVector origin(0, 0, 0);
  CMini3D::setPosition(&origin);
  CMini3D::enableAlphaBlend();
  CMini3D::setBlendMode(kBlendModeAdd);
  CMini3D::setCullMode(kCullCounterClockwise);
  // Depth is tested but not written, so the set still hides the beam while neither of the two
  // added layers can cut away the other.
  CMini3D::setZMode(kDepthTestOnly);
  setTextureAddressMode(0, 0);
  CMini3D::setFullClipping();
  setTexture(&gBosses.dogBeamTexture, 0);
  const CVector tail = boneWorldPosition(bones[kTail6]);
  drawBeamQuad(tail, beamEnd, kBeamHalfWidth, beamScroll, false);
  // The outer layer is 3 wide against 2, mirrored across and a quarter of the texture ahead, so
  // the two patterns don't coincide.
  drawBeamQuad(tail, beamEnd, kOuterHalfWidth, beamScroll + kOuterScrollOffset, true);
  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::disableAlphaBlend();
  CMini3D::setZMode(kDepthTestAndWrite);
}

int CDogBoss::renderSecondPass() {
  drawBossHitFlash(this, &gBosses.dog.flash, hurtFlash);
  return 0;
}

// While a trail is on, each frame adds ten segments between the last points and these, so that a
// fast swing leaves a smooth ribbon.
void CDogBoss::updateTrails() {
  using namespace dogboss;
  if (!trailsOn) {
    // Forgetting the points makes the next trail start at the hand, not with a ribbon stretched
    // from where the last one ended.
    rightTipBefore = rightBaseBefore = leftTipBefore = leftBaseBefore = CVector(0, 0, 0);
    return;
  }
  struct STrail {
    CMotionBlurStrip* strip;
    int tipBone, baseBone;
    CVector* tipBefore;
    CVector* baseBefore;
    float firstBaseAlpha;
  };
  const STrail trails[2] = {{&rightTrail, kRightHand, kRightForearm, &rightTipBefore, &rightBaseBefore, 0.0f},
                            {&leftTrail, kLeftHand, kLeftForearm, &leftTipBefore, &leftBaseBefore, 0.25f}};
  for (const STrail& t : trails) {
    const CVector tip = boneWorldPosition(bones[t.tipBone]);
    const CVector base = boneWorldPosition(bones[t.baseBone]);
    if (isZero(*t.tipBefore) && isZero(*t.baseBefore)) {
      t.strip->addSegment(tip, 1.0f, base, t.firstBaseAlpha);
    } else {
      // s runs from 0 to 0.9, so this frame's own point is left out; it becomes the s = 0 segment
      // of the next frame. A tip moving from x 0 to x 5 adds segments at 0, 0.5, up to 4.5.
      for (int i = 0; i < kTrailSteps; i++) {
        const float s = float(i) / float(kTrailSteps);
        t.strip->addSegment(*t.tipBefore * (1 - s) + tip * s, 1.0f, *t.baseBefore * (1 - s) + base * s, 0.0f);
      }
    }
    *t.tipBefore = tip;
    *t.baseBefore = base;
  }
}
