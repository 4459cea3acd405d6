// A light projected onto the rooms in view: its light-space matrix becomes the drawing layer's
// texture projection and the parts inside its frustum are drawn again with it. Also the turn of
// spinning spot lights each frame.
#include "core/world/portalset.h"
#include "engine/draw/mini3d.h"
#include "engine/math/random.h"
#include "engine/render/texture.h"

void CPortalLight::setupProjection() {
  updateTransform();
  CMini3D::setTextureProjection(lightSpace, nearDistance, range);
  // The view axis: the third column of the light-space rotation.
  CVector axis(lightSpace[2], lightSpace[6], lightSpace[10]);
  const CVector none(0, 0, 0);
  CMini3D::setLightDirection(&axis, 0);
  CMini3D::setLightDirection(&none, 1);
  CMini3D::setLightDirection(&none, 2);
  CMini3D::setLightColour(1, 1, 1, 0);
  CMini3D::setLightColour(0, 0, 0, 1);
  CMini3D::setLightColour(0, 0, 0, 2);
  CMini3D::setAmbientLevel(0);
}

void CPortalLight::setCameraToLight() {
  CMini3D::setCameraPosition(&position);
  CMini3D::setZoomScaled(zoom);
  CMini3D::setCameraAngles(&orientation);
  CMini3D::setOrthographic(0);
}

void CPortalSet::projectLight(CPortalLight* light) {
  auto inFrustum = [light](const CBoundingBox3D& b) { return light->isBoxInFrustum(b.min, b.max); };
  auto hidden = [](const CRoom::CRenderPart& p) { return (p.flags & kPartHidden) != 0; };
  const EDepthMode depthMode = CMini3D::getZMode();
  // Projected coordinates: the back end sends the projection to its shaders and divides by the
  // projected w, the software path generates them. Without it the parts would sample with
  // whatever projection was sent last.
  CMini3D::setZMode(kDepthProjected);
  // Room parts are in world coordinates whatever their room's origin (the room passes draw them
  // so): the projection is set up once at the world origin, where the parts are drawn, and the
  // caller may have left the placement anywhere.
  CMini3D::setPosition(&gZeroVector);
  if (light->projectorMode != 0) {
    setTextureAddressMode(3, 3);
    light->setupProjection();
    for (int v = 0; v < visibleRoomCount; v++) {
      CRoom* room = rooms[visibleRooms[v]];
      if (!inFrustum(room->bounds)) continue;
      for (int i = 0; i < room->renderPartCount; i++) {
        CRoom::CRenderPart& part = room->renderParts[i];
        if (hidden(part) || !inFrustum(part.bounds)) continue;
        if (part.material >= 0 && part.material < materialCount) materials[part.material].apply();
        part.mesh.render();
      }
    }
    CMini3D::setZMode(depthMode);
    return;
  }

  setTextureAddressMode(3, 0);
  CMini3D::setLighting(0);
  const int fogWasOn = CMini3D::isFogEnabled();
  // The caller's blend mode (subtractive for shadows and projectors) only acts with blending on.
  const int blendWasOn = CMini3D::isAlphaBlendEnabled();
  CMini3D::enableAlphaBlend();
  setShaderType(kShadeProjection);
  CMini3D::setFullClipping();
  light->setupProjection();
  for (int v = 0; v < visibleRoomCount; v++) {
    CRoom* room = rooms[visibleRooms[v]];
    if (!inFrustum(room->bounds)) continue;
    for (int i = 0; i < room->renderPartCount; i++) {
      CRoom::CRenderPart& part = room->renderParts[i];
      // Only plain opaque lit surfaces take the light.
      if (hidden(part) || part.material < 0 || part.material >= materialCount) continue;
      const CMaterial& m = materials[part.material];
      if (m.kind != 0 || (m.flags & 1) || !inFrustum(part.bounds)) continue;
      if ((part.flags & kPartBrushInstance) && part.brush >= 0 && part.brush < brushCount) {
        CMini3D::pushMatrix3x3(&part.matrix, &part.position);
        brushes[part.brush].render();
        CMini3D::popMatrix();
      } else {
        part.mesh.render();
      }
    }
  }
  CMini3D::setSourceBlend(kSourceBlendAlpha);
  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::setLighting(1);
  CMini3D::setAlpha(1.0f);
  CMini3D::setZMode(depthMode);
  CMini3D::setAlphaBlendEnabled(blendWasOn);
  if (fogWasOn)
    CMini3D::enableFog();
  else
    CMini3D::disableFog();
  setShaderType(kShadePlain);
}

void CPortalSet::stepLights(float seconds, void (*queue)(CPortalLight* light)) {
  for (int i = 0; i < lightCount; i++) {
    CPortalLight& light = lights[i];
    if (light.omni) continue;
    if (light.spinRate != 0) {
      light.orientation.heading = wrapAnglePi(light.orientation.heading + light.spinRate * seconds);
      light.matrix.fromEuler(light.orientation);
      light.updateTransform();
    }
    if (light.projector && queue) queue(&light);
  }
}
