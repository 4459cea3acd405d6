/*
 * Draws model geometry in several passes over the same triangles: a base draw, then additive
 * layers for bump lights, aura lights, projectors or an environment texture. Rigid parts, loose
 * triangle lists and skinned packets each have their own route through COrvexSet, and all three
 * drop to one bare draw while a texture is being rendered. The passes work by switching global
 * drawing state, so the order of state calls around each draw matters. The model layer gets in
 * through the hooks that linkModelHooks fills, which forward to gOrvexSet.
 */
#include "core/world/setmodeldraw.h"

#include "core/state/dfont.h"
#include "core/state/eventlist.h"
#include "core/state/gamecamera.h"
#include "core/state/services.h"
#include "core/world/orvexset.h"
#include "engine/draw/statesaver.h"
#include "engine/base/fatal.h"
#include "engine/base/settings.h"
#include "engine/draw/mini3d.h"
#include "engine/model/model.h"
#include "engine/model/worldhooks.h"
#include "engine/render/material.h"
#include "engine/render/rendpkt.h"
#include "engine/render/texture.h"

const EShadingType kBumpLightShades[3] = {kShadeBumpLight0, kShadeBumpLight1, kShadeBumpLight2};
const EShadingType kSecondLightShades[3] = {kShadeSecondLight0, kShadeSecondLight1, kShadeSecondLight2};

namespace {

// Bits tested in CMaterial::flags. The first turns lighting off for the draw; the second swaps the
// bump passes of a rigid part for one draw in kShadeFlagged.
constexpr int kMaterialUnlit = 1;
constexpr int kMaterialFlagged = 2;
// Packets get the per-light bump passes only this near.
constexpr float kBumpPacketDepth = 25.0f;
constexpr int kViewModeAuraA = 2;

// Scratch for renderMesh(CModel*), overwritten from the front on each call, so entries past the
// current model's partCount are left over from earlier models.
CMesh* gPartMeshes[kMaxRenderMeshParts];
CMaterial* gPartMaterials[kMaxRenderMeshParts];

bool auraViewA() { return getViewMode() == kViewModeAuraA; }

// A null transform draws the mesh in the placement already in force.
void drawPart(CMesh* mesh, const CXform* transform) {
  if (transform) CMini3D::pushTransform(transform);
  mesh->render();
  if (transform) CMini3D::popMatrix();
}

// The bones stay set after the draw, which lets several passes follow each other; setRenderPackets
// clears them at the end.
void drawPackets(CRenderPacket** packets, int count, const CXform* bones, int boneCount) {
  setRenderPacketBones(bones, boneCount);
  renderPacketList(packets, count);
}

// The additive environment layer over geometry already drawn.
void beginEnvironmentPass() {
  setShaderType(kShadeEnvironment);
  CMini3D::enableAlphaBlend();
  CMini3D::setBlendMode(kBlendModeAdd);
  // An additive layer with fog on would add the fog colour again on top of the already fogged
  // base.
  CMini3D::disableFog();
  CMini3D::setAlpha(1.0f);
}

// Puts back fixed values, not saved ones: after it the shading is plain, blending is off and fog
// is on.
void endEnvironmentPass() {
  setShaderType(kShadePlain);
  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::disableAlphaBlend();
  CMini3D::enableFog();
}

// An empty texture name means the material has no environment texture of its own; that case and a
// null material both use the shared noise texture.
void bindEnvironment(CMaterial* material) {
  if (material && material->specular.name[0])
    setTexture(&material->specular, 0);
  else
    gCoreServices.bindSpecNoiseTexture(0);
}

}  // namespace

// Draws each part with its material and light passes, then lays one environment layer over the
// whole list. Both the transforms array and its single entries may be null.
void COrvexSet::renderMeshParts(CMesh** meshes, CMaterial** materials, int count, const CXform** transforms) {
  auto transformOf = [&](int i) { return transforms ? transforms[i] : nullptr; };
  if (renderToTexture) {
    for (int i = 0; i < count; i++) drawPart(meshes[i], transformOf(i));
    return;
  }
  // An unlit material switches lighting off, so the caller's value is kept for the next lit part
  // and for the end of the loop.
  const int savedLighting = CMini3D::lighting;
  const EShadingType savedShade = CMini3D::shadingType;
  const CMaterial* previous = nullptr;
  for (int i = 0; i < count; i++) {
    CMaterial* material = materials[i];
    if (transformOf(i)) CMini3D::pushTransform(transformOf(i));
    // Only a change from the part before applies a material: the order A, A, B, A applies three
    // times. Keeping equal materials next to each other saves state changes.
    if (material != previous) {
      material->apply();
      CMini3D::setLighting(material->flags & kMaterialUnlit ? 0 : savedLighting);
      previous = material;
    }
    // This test comes first, so a flagged material gets its single draw even when it also has a
    // bump texture.
    if (material->flags & kMaterialFlagged) {
      setShaderType(kShadeFlagged);
      meshes[i]->render();
      setShaderType(savedShade);
    } else if (material->bump.name[0] && gBumpMapFlag) {
      // The additive light passes must not leave blending on for the opaque parts after them.
      CRenderStateSaver saver(kSaveFog | kSaveDestBlend | kSaveAlphaBlend | kSaveShadingType);
      // The base draw lays down the opaque surface and each active light adds to it. With two
      // active lights and the third texture enabled, a part is drawn 1 + 2 * 2 = 5 times.
      setShaderType(kShadeBumpBase);
      meshes[i]->render();
      CMini3D::enableAlphaBlend();
      CMini3D::disableFog();
      CMini3D::setBlendMode(kBlendModeAdd);
      for (int light = 0; light < 3; light++) {
        if (!CMini3D::isLightActive(light)) continue;
        setShaderType(kBumpLightShades[light]);
        meshes[i]->render();
        if (gThirdTextureEnabled) {
          setShaderType(kSecondLightShades[light]);
          meshes[i]->render();
        }
      }
    } else {
      meshes[i]->render();
    }
    if (transformOf(i)) CMini3D::popMatrix();
  }
  CMini3D::setLighting(savedLighting);
  // The first material's environment texture serves every part in the list; the count test keeps
  // an empty list from reading materials[0].
  if (gThirdTextureEnabled && count > 0) {
    bindEnvironment(materials[0]);
    beginEnvironmentPass();
    for (int i = 0; i < count; i++) drawPart(meshes[i], transformOf(i));
    endEnvironmentPass();
  }
}

void COrvexSet::renderMeshPart(CMesh* mesh, CMaterial* material) { renderMeshParts(&mesh, &material, 1, nullptr); }

void COrvexSet::renderMesh(CModel* model) {
  // Checked before the copy, because the scratch arrays have no room past kMaxRenderMeshParts;
  // exactly that many parts still fit.
  if (model->partCount > kMaxRenderMeshParts) FATAL("COrvexSet::renderMesh - CModel has too many parts");
  for (int i = 0; i < model->partCount; i++) {
    gPartMeshes[i] = model->meshes[i];
    gPartMaterials[i] = model->getPartMaterial(i);
  }
  renderMeshParts(gPartMeshes, gPartMaterials, model->partCount, nullptr);
}

void COrvexSet::renderMesh(STextureRef* texture, const SVertex* vertices, int vertexCount, const uint16_t* indices,
                           int triangleCount) {
  if (gShadowVolumeMode) FATAL("COrvexSet::renderMesh - Called from shadow mode!");
  if (renderToTexture) {
    CMini3D::polyList(vertices, vertexCount, indices, triangleCount);
    return;
  }
  // Read before any pass touches fog, so the projector loop can turn it back on only if it was on
  // here.
  const int savedFog = CMini3D::fog;
  if (auraViewA()) {
    // The saver undoes these states when the branch ends. Shading type is not among its flags,
    // which is why the branch sets kShadePlain by hand at its end.
    CRenderStateSaver saver(kSaveDestBlend | kSaveLighting | kSaveAlphaBlend | kSaveFog);
    gPortalSet.bindAuraTexture();
    setShaderType(kShadePlain);
    CMini3D::setLighting(0);
    CMini3D::polyList(vertices, vertexCount, indices, triangleCount);
    CMini3D::enableAlphaBlend();
    CMini3D::setBlendMode(kBlendModeAdd);
    setTextureAddressMode(0, 0);
    CMini3D::disableFog();
    setShaderType(kShadeAuraPoint);
    setTexture(texture, 0);
    CVector origin;
    // Lights are given relative to the drawing position, by subtraction alone: a light at (10, 2,
    // 5) with the origin at (8, 0, 5) becomes (2, 2, 0).
    CMini3D::getPosition(&origin);
    for (int i = 0; i < dynamicLightCount; i++) {
      const CPortalLight& light = dynamicLights[i].light;
      const float position[3] = {light.position.x - origin.x, light.position.y - origin.y,
                                 light.position.z - origin.z};
      CMini3D::setPointLight(position, light.range, uint32_t(light.colour));
      CMini3D::polyList(vertices, vertexCount, indices, triangleCount);
    }
    setShaderType(kShadePlain);
  } else {
    setTexture(texture, 0);
    CMini3D::polyList(vertices, vertexCount, indices, triangleCount);
  }
  if (projectorCount <= 0) return;
  // The fog at the placement's own origin: the drawing layer reads points in the placement's frame.
  const float clearness = 1.0f - CMini3D::fogAmount(&gZeroVector);
  for (int i = 0; i < projectorCount; i++) {
    const SActorProjector& projector = projectors[i];
    // Projection only reads the light; the list holds it const.
    const_cast<CPortalLight*>(projector.light)->setupProjection();
    CMini3D::enableAlphaBlend();
    setTextureAddressMode(3, 0);
    setTexture(const_cast<STextureRef*>(projector.texture), 0);
    CMini3D::setBlendMode(projector.blendMode);
    CMini3D::disableFog();
    // Fog is off for this layer, so the projected light is dimmed by hand instead: a fog amount of
    // 0.25 and an intensity of 0.8 give an alpha of 0.6.
    CMini3D::setAlpha(clearness * projector.light->intensity);
    CMini3D::setZMode(kDepthProjected);
    CMini3D::polyList(vertices, vertexCount, indices, triangleCount);
    CMini3D::disableAlphaBlend();
    CMini3D::setBlendMode(kBlendModeAlpha);
    CMini3D::setZMode(kDepthTestAndWrite);
    CMini3D::setAlpha(1.0f);
    if (savedFog) CMini3D::enableFog();
    CMini3D::setLighting(1);
  }
}

// Takes one of several routes: bare for texture rendering, a single draw for unlit materials, bump
// passes when near, a draw plus environment layer otherwise, and a shorter sequence outside a
// scene.
void COrvexSet::renderPackets(CMaterial* material, const CXform* bones, int boneCount, CRenderPacket** packets,
                              int packetCount) {
  auto draw = [&] { drawPackets(packets, packetCount, bones, boneCount); };
  if (renderToTexture) {
    draw();
    return;
  }
  material->apply();
  const bool bump = material->bump.name[0] && gBumpMapFlag;
  const bool environment = material->specular.name[0] != 0;
  if (gOrvexSet.sceneActive) {
    if (material->flags & kMaterialUnlit) {
      CMini3D::setLighting(0);
      draw();
      CMini3D::setLighting(1);
      return;
    }
    // The depth of the placement's own origin (its frame's zero), wherever it stands and however turned.
    if (bump && CMini3D::viewDepth(&gZeroVector) <= kBumpPacketDepth) {
      setShaderType(kShadeBumpBase);
      draw();
      for (int light = 0; light < 3; light++) {
        if (!CMini3D::isLightActive(light)) continue;
        CMini3D::enableAlphaBlend();
        CMini3D::disableFog();
        CMini3D::setBlendMode(kBlendModeAdd);
        setShaderType(kBumpLightShades[light]);
        draw();
        // Unlike the rigid parts, packets get the second light pass only when the material names
        // its own specular texture.
        if (environment && gThirdTextureEnabled) {
          setShaderType(kSecondLightShades[light]);
          draw();
        }
        CMini3D::setBlendMode(kBlendModeAlpha);
        CMini3D::disableAlphaBlend();
        CMini3D::enableFog();
        CMini3D::setStencilEnable(0);
        setShaderType(kShadePlain);
      }
      // With no active light the loop body never resets the shader, so the base shade has to be
      // undone here as well.
      setShaderType(kShadePlain);
      return;
    }
    draw();
    if (gThirdTextureEnabled) {
      bindEnvironment(material);
      beginEnvironmentPass();
      draw();
      endEnvironmentPass();
    }
    return;
  }
  // Menus and the HUD draw models outside a scene.
  setShaderType(kShadeBumpBase);
  draw();
  setShaderType(kShadePlain);
  CMini3D::setAlpha(1.0f);
  // Outside a scene only light 0 adds its passes, and it is not asked whether it is active.
  if (bump) {
    CMini3D::enableAlphaBlend();
    CMini3D::setBlendMode(kBlendModeAdd);
    setShaderType(kBumpLightShades[0]);
    draw();
    if (gThirdTextureEnabled) {
      setShaderType(kSecondLightShades[0]);
      draw();
    }
  } else {
    draw();
    if (gThirdTextureEnabled && environment) {
      setTexture(&material->specular, 0);
      setShaderType(kShadeEnvironment);
      CMini3D::enableAlphaBlend();
      CMini3D::setBlendMode(kBlendModeAdd);
      CMini3D::disableFog();
      CMini3D::setAlpha(1.0f);
      draw();
    }
  }
  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::disableAlphaBlend();
  setShaderType(kShadePlain);
  CMini3D::enableFog();
}

bool COrvexSet::isBoxVisible(const float* minimum, const float* maximum) {
  return CMini3D::isBoxVisible(minimum, maximum) != 0;
}

// Only the box's height counts, measured at its centre: y from 0 to 2 asks for the projected size
// of 2 units at y = 1.
float COrvexSet::getProjectedHeight(const float* minimum, const float* maximum) {
  const CVector centre{(minimum[0] + maximum[0]) * 0.5f, (minimum[1] + maximum[1]) * 0.5f,
                       (minimum[2] + maximum[2]) * 0.5f};
  return CMini3D::projectedSize(maximum[1] - minimum[1], &centre);
}

void setRenderMeshParts(CMesh** meshes, CMaterial** materials, int count, const CXform** matrices) {
  gOrvexSet.renderMeshParts(meshes, materials, count, matrices);
}

void setRenderPackets(CRenderPacket** packets, int count, CMaterial* material, const CXform* boneMatrices,
                      int boneCount) {
  gOrvexSet.renderPackets(material, boneMatrices, boneCount, packets, count);
  // Cleared once every pass is done, so these bones cannot carry over to a later packet draw.
  setRenderPacketBones(nullptr, 0);
}

int setIsRenderingToTexture() { return gOrvexSet.isRenderingToTexture(); }

namespace {

void executeEvent(const char* text) { gEventList.execute(text); }

// Reads the font at the time of the call, so the hooks can be linked before the debug font is set.
CFont* debugFont() { return gFonts.debug; }

}  // namespace

void linkModelHooks() {
  gModelWorldHooks = {setRenderMeshParts, setRenderPackets, setIsRenderingToTexture, executeEvent, debugFont};
}
