/*
 * Draws one textured quad per actor from vertices built in advance. setup turns the four corners
 * by the actor's matrix and stores them in quad, which the decal owns and its destructor frees.
 * renderSecondPass then only sets the position, tests the corners against the view and submits the
 * stored vertices, so a later change of size or orientation shows only after another setup.
 */
#include "core/fx/decal.h"

#include <algorithm>
#include <cmath>

#include "core/state/propexchange.h"
#include "core/world/water.h"
#include "engine/base/textutil.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/statesaver.h"

SActorType gDecalType;
// Each back triangle is a front one with reversed winding, (2, 0, 3) becoming (2, 3, 0). A
// triangle count of 2 draws the front alone.
const uint16_t kDecalIndices[12] = {2, 1, 0, 2, 0, 3, 2, 3, 0, 2, 0, 1};

namespace {
const SActorTypeRegistration kDecalRegistration(&gDecalType, "CDecal", createActorOf<CDecal>, kDecalLatestVersion,
                                                &gOrvexActorType, sizeof(CDecal));
}  // namespace

CDecal::CDecal() : COrvexActor(&gDecalType) {}
CDecal::~CDecal() { CMini3D::free32(quad); }

void CDecal::process(float) {}
int CDecal::getFlagA() { return transparentFlag; }

void CDecal::exchangeProperties() {
  COrvexActor::exchangeProperties();
  // Saving writes every field; loading goes by the stored version, so fields an older record lacks
  // keep their values.
  const int32_t version = isExchangeSaving() ? kDecalLatestVersion : gDecalType.loadVersionValue;
  exchangeVector(&DecalSize, "DecalSize");
  exchangeString(texture.name, "DecalTexture");
  exchangeFloat(&opacity, "opacity");
  if (opacity > 1) opacity = 1;
  if (version >= 2) exchangeInt(&transparentFlag, "transparentFlag");
  if (version >= 3) exchangeInt(&doubleSided, "doubleSided");
}

bool CDecal::setup(char* errorText, CStrList* messages) {
  if (!COrvexActor::setup(errorText, messages)) return false;
  setTexture(&texture, 0);
  alwaysDraw = 1;
  dormant = 1;
  if (!quad) quad = static_cast<SVertex*>(CMini3D::alloc32(4));
  // The origin is the middle of the bottom edge: a size of 4 by 4 spans x from -2 to 2 and y from
  // 0 to 4.
  const float w = DecalSize.x / 2, h = DecalSize.y;
  const CVector corners[4] = {{w, h, 0}, {-w, h, 0}, {-w, 0, 0}, {w, 0, 0}};
  const float uv[4][2] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};
  // The vertices are turned only: the position is applied when drawing, so a floating decal can
  // change its height.
  CVector normal;
  matrix.transform(normal, CVector(0, 0, -1));
  CBoundingBox3D box{{-std::fabs(w), 0, 0}, {std::fabs(w), 0, 0}};
  for (int i = 0; i < 4; i++) {
    CVector p;
    matrix.transform(p, corners[i]);
    quad[i] = {p.x, p.y, p.z, normal.x, normal.y, normal.z, uv[i][0], uv[i][1]};
  }
  box.min.y = std::min(0.0f, h);
  box.max.y = std::max(0.0f, h);
  setBounds(&box);
  onWater = wildcardMatch("*lilly*", texture.name, false) ? 1 : 0;
  return true;
}

int CDecal::renderSecondPass() {
  if (!quad) return 0;
  if (onWater && gSetWater.grid) {
    position.y = gSetWater.grid->getHeight(position) + kWaterLift;
    updateBoundsCentre();
  }
  CMini3D::setPosition(&position);
  // A bit survives the AND only if all four corners have it, so they lie outside the same view
  // plane: flags 1, 3, 1, 1 leave 1 and skip the draw. Returning before blending is changed leaves
  // no blend state to restore.
  int outCode = ~0;
  for (int i = 0; i < 4; i++) {
    CVector p(quad[i].x, quad[i].y, quad[i].z);
    outCode &= CMini3D::getClipFlags(&p);
  }
  if (outCode) return outCode;

  CMini3D::enableAlphaBlend();
  CMini3D::setBlendMode(kBlendModeAlpha);
  CRenderStateSaver saver(kSaveAlphaRef);
  CMini3D::setAlphaRef(32);
  setTextureAddressMode(3, 0);
  if (!selfIlluminated) {
    setTexture(&texture, 0);
    CMini3D::polyList(quad, 4, kDecalIndices, doubleSided ? 4 : 2);
  } else {
    // Additive and unlit: a glowing sign shows only its front.
    CMini3D::setBlendMode(kBlendModeAdd);
    CMini3D::setLighting(0);
    setTexture(&texture, 0);
    CMini3D::polyList(quad, 4, kDecalIndices, 2);
    CMini3D::setLighting(1);
    CMini3D::setBlendMode(kBlendModeAlpha);
  }
  CMini3D::disableAlphaBlend();
  return 0;
}
