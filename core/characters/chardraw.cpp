// Drawing a character: the skinned model inside the actor's transform after the visibility test,
// and the developer overlays (the collision capsule with the last contact, the soft-body bodies,
// the motion text, the collision boxes and the destination marker of the character under study).
#include "core/characters/chardraw.h"
#include "core/characters/character.h"
#include "core/state/game.h"
#include "core/world/orvexset.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/renderstates.h"
#include "engine/draw/vertex.h"
#include "engine/render/texture.h"
#include "engine/softbody/softbsim.h"
#include "shape/edtools.h"

namespace chardraw {

constexpr uint32_t kCapsuleColour = 0x4000ff00;
constexpr uint32_t kCapsuleNoCollisionColour = 0x100000ff;
constexpr uint32_t kContactColour = 0x80ff0000;
constexpr uint32_t kContactLineColour = 0xff0000ff;
constexpr uint32_t kSoftBodyColour = 0xff0000ff;
// Keeps the drawn contact triangle from coinciding in depth with the surface it came from.
constexpr float kContactLift = 0.1f;
constexpr int kSphereSegments = 8;

struct SGoalColour {
  int32_t goal;
  uint32_t colour;
};
constexpr SGoalColour kGoalColours[] = {
    {kGoalSearch, 0x78c805f0},     {kGoalRelaxed, 0x78143714},      {kGoalPatrol, 0x781437c8},
    {kGoalSearchArea, 0x786405f0}, {kGoalChase, 0x78ff0505},        {kGoalEvading, 0x7814ff19},
    {kGoalUnEvading, 0x7828377d},  {kGoalPickupWeapon, 0x78143737}, {kGoalFindWeapon, 0x7814379b},
};
// For goals the table doesn't list; the alpha byte matches the table's, so these markers are just
// as translucent.
constexpr uint32_t kOtherGoalColour = 0x78000502;

uint32_t goalColour(int32_t goal) {
  for (const SGoalColour& g : kGoalColours)
    if (g.goal == goal) return g.colour;
  return kOtherGoalColour;
}

// A world point in the character's own frame, where its drawing stands.
CVector toLocal(const CCharacter& c, const CVector& world) {
  // The position comes off first, then the transposed matrix undoes the rotation; transposing
  // inverts it only while the matrix is a pure rotation.
  CVector out;
  c.matrix.transformTransposed(out, world.subtract(c.position));
  return out;
}

// Directions skip the subtraction of the position, which would bend them by where the character
// stands.
CVector toLocalDirection(const CCharacter& c, const CVector& world) {
  CVector out;
  c.matrix.transformTransposed(out, world);
  return out;
}

SDX8LVertex litVertex(const CVector& p, uint32_t colour) { return SDX8LVertex{p.x, p.y, p.z, 0, colour, 0, 0.5f, 0.5f}; }

CVector triangleCentre(const SContactTriangle& t) {
  return t.corners[0].add(t.corners[1]).add(t.corners[2]).scaled(1.0f / 3.0f);
}

void drawLine(const CVector& a, const CVector& b, uint32_t colour) {
  const SDX8LVertex v[2] = {litVertex(a, colour), litVertex(b, colour)};
  CMini3D::drawLines(v, 2, 0);
}

void drawSphereAt(const CVector& at, float sphereRadius) {
  const CEulerAngles none{0, 0, 0};
  CMini3D::pushMatrix(&none, &at);
  CEditorTools::drawSphere(sphereRadius, kSphereSegments);
  CMini3D::popMatrix();
}

// The capsule, the first touched triangle lifted off its surface, its normal and the second
// contact's attempted move.
void drawCapsule(CCharacter& c) {
  // Follows the showDebugShapes switch, while the soft bodies and the text follow
  // gCharacterDebugDraw.
  if (!gGameState.showDebugShapes || gOrvexSet.isRenderingToTexture()) return;
  // Copied before the white texture takes stage 0, so that the caller's texture can be put back at
  // the end.
  STextureRef savedTexture = *getStageTexture(0);
  CMini3D::enableAlphaBlend();
  setWhiteTexture(0);
  CMini3D::setCullMode(kCullOff);
  CMini3D::setZMode(kDepthTestOnly);
  CMini3D::setColourARGB(c.noCollision ? kCapsuleNoCollisionColour : kCapsuleColour);
  // Only the two end spheres are drawn, centred where hitTest puts its capsule's ends. With radius
  // 1 and height 6 the centres lie at 1.01 and 5, so the shape spans 0.01 to 6.
  drawSphereAt(CVector(0, c.radius + 0.01f, 0), c.radius);
  drawSphereAt(CVector(0, c.height - c.radius, 0), c.radius);

  const SContactTriangle& first = c.contactInfo[0];
  const CVector lift = c.contactNormal[0].scaled(kContactLift);
  SDX8LVertex triangle[3];
  // Corners and normal are in world space, so the lift is added before the conversion to the
  // character's frame, which the caller has already pushed.
  for (int i = 0; i < 3; i++) triangle[i] = litVertex(toLocal(c, first.corners[i].add(lift)), kContactColour);
  static const uint16_t kTriangle[3] = {0, 1, 2};
  CMini3D::polyList(triangle, 3, kTriangle, 1);

  // Without a depth test the lines stay visible through the model and the ground.
  CMini3D::setZMode(kDepthOff);
  const CVector centre = triangleCentre(first);
  drawLine(toLocal(c, centre), toLocal(c, centre.add(c.contactNormal[0])), kContactLineColour);
  if (c.contactCount >= 2) {
    CVector move = c.attemptedMove[1];
    // Scaled to unit length, the line shows the move's direction but not its size.
    move.normalize();
    const CVector second = triangleCentre(c.contactInfo[1]);
    drawLine(toLocal(c, second), toLocal(c, second).add(toLocalDirection(c, move)), kContactLineColour);
  }

  CMini3D::setZMode(kDepthTestOnly);
  CMini3D::setAlpha(1.0f);
  CMini3D::setZMode(kDepthTestAndWrite);
  setTexture(&savedTexture, 0);
  CMini3D::setCullMode(kCullCounterClockwise);  // what every model drawn after it expects
}

}  // namespace chardraw

// Must run outside the character's transform: the bodies are converted to world space here, and a
// pushed transform would be applied on top of that.
void drawSoftBodyBodies(CCharacter& c) {
  if (!c.softBody) return;
  const CSoftBSimList& sim = *c.softBody;
  CMini3D::setColourARGB(chardraw::kSoftBodyColour);
  for (int i = 0; i < sim.bodyCount; i++) {
    const SSoftBsim& body = sim.bodies[i];
    CVector world;
    c.localToWorld(world, body.tip.position);
    chardraw::drawSphereAt(world, body.radius);
  }
}

void drawCharacterDebugText(CCharacter& c) {
  if (!gCharacterDebugDraw || gOrvexSet.isRenderingToTexture()) return;
  c.model.drawDebugText(c.name, c.localBoxMax.y);
  c.debugDrawBoxes();
}

void CCharacter::drawModel() {
  // A character without a model still gets its capsule drawn.
  if (hasModel()) model.render(-1, nullptr);
  chardraw::drawCapsule(*this);
}

int CCharacter::render() {
  if (gCharacterDebugDraw) drawSoftBodyBodies(*this);
  pushTransform();
  // The box is in the character's own frame, so the test needs the transform pushed first; both
  // ways out must pop it.
  if (!gOrvexSet.isBoxVisible(&localBoxMin.x, &localBoxMax.x)) {
    popTransform();
    return 0;
  }
  stampFrame();
  drawModel();
  drawCharacterDebugText(*this);
  popTransform();
  return 1;
}

// The result reports recent processing, not visibility, so a character outside the view can still
// return 1.
int CCharacter::renderSecondPass() {
  pushTransform();
  if (gOrvexSet.isBoxVisible(&localBoxMin.x, &localBoxMax.x)) {
    stampFrame();
    drawModel();
  }
  // The destination is a world point, so the character's transform has to go before the marker is
  // placed. The marker is drawn even when the character's box is out of view.
  popTransform();
  if (gGameState.debugActor == this) {
    const CVector low(-0.125f, 0, -0.125f), high(0.125f, 8.0f, 0.125f);
    CMini3D::pushTranslation(&destination);
    CMini3D::enableAlphaBlend();
    CMini3D::setColourARGB(chardraw::goalColour(goal));
    CEditorTools::drawBox(&low, &high);
    CMini3D::disableAlphaBlend();
    CMini3D::popTranslation();
  }
  return wasProcessedRecently() ? 1 : 0;
}

int CCharacter::renderThirdPass() { return 1; }
