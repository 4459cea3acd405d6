/*
 * Copies the drawing layer's current values into members at construction and, at destruction,
 * hands the selected ones back to CMini3D.
 */
#include "engine/draw/statesaver.h"

#include "engine/render/texture.h"

// Every value is copied whatever the mask says; the mask is tested only in the destructor.
CRenderStateSaver::CRenderStateSaver(int which)
    : switches(which),
      zMode(CMini3D::zMode),
      baseFlags(CMini3D::baseFlags),
      alphaBlend(CMini3D::alphaBlend),
      fog(CMini3D::fog),
      destBlendMode(CMini3D::destBlendMode),
      srcBlendMode(CMini3D::srcBlendMode),
      cullMode(CMini3D::cullMode),
      lighting(CMini3D::lighting),
      alphaRef(CMini3D::alphaRef),
      shadingType(CMini3D::shadingType),
      alpha(CMini3D::alpha) {}

// With kSaveFog | kSaveAlphaBlend, 0x8 | 0x4 = 0xC, only those two tests pass. Nested savers
// unwind innermost first, so the outer one has the last word on a switch both name.
CRenderStateSaver::~CRenderStateSaver() {
  if (switches & kSaveShadingType) setShaderType(shadingType);
  if (switches & kSaveDepthMode) CMini3D::setZMode(zMode);
  if (switches & kSaveBaseFlags) CMini3D::setBaseFlags(baseFlags);
  if (switches & kSaveCullMode) CMini3D::setCullMode(cullMode);
  if (switches & kSaveLighting) CMini3D::setLighting(lighting);
  // Fog reaches the renderer with each draw's flags; the saved value was accepted once already.
  if (switches & kSaveFog) CMini3D::fog = fog;
  if (switches & kSaveAlphaBlend) CMini3D::setAlphaBlendEnabled(alphaBlend);
  if (switches & kSaveSourceBlend) CMini3D::setSourceBlend(srcBlendMode);
  if (switches & kSaveDestBlend) CMini3D::setBlendMode(destBlendMode);
  if (switches & kSaveAlphaRef) CMini3D::setAlphaRef(alphaRef);
  if (switches & kSaveAlpha) CMini3D::setAlpha(alpha);
}
