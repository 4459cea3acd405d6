// Characters and the hero drawn through a recording drawing layer: every lit triangle list and
// line with its colour, texture, blend mode and alpha, every skinned model draw and every rigid
// model draw with the material over it. The camera stands at (0, 1, -10) looking along +z; the
// demo hero's skeleton and model, a crate for the guns and the hero's overlay textures are
// written into a work folder.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/characters/heroentry.h"
#include "core/characters/mainchar.h"
#include "core/characters/maincharfx.h"
#include "core/game/game.h"
#include "core/state/gamecamera.h"
#include "core/weapons/gun.h"
#include "core/world/orvexset.h"
#include "drawfixture.h"
#include "engine/draw/mini3d.h"
#include "engine/model/model.h"
#include "engine/model/skeleton.h"
#include "engine/model/worldhooks.h"
#include "engine/render/material.h"
#include "renderentry.h"
#include "setfixture.h"
#include "skeletalfixture.h"
#include "tools/lib/files.h"
#include "tools/lib/smbcrate.h"
#include "tools/lib/smbwriter.h"

namespace herodrawtest {

struct SDraw {
  std::string kind;     // "tris", "lines", "skin" (a skinned model), "mesh" (a rigid model)
  std::string texture;  // the stage-0 texture, or the material's for a model
  uint32_t colour = 0;  // first vertex
  int count = 0;        // triangles, vertices of the lines, or mesh parts
  int blend = 0;        // destination blend mode
  float alpha = 1.0f;
  std::vector<SDX8LVertex> vertices;
  std::vector<CXform> bones;
};

inline std::vector<SDraw> gDraws;

inline std::string materialName(const CMaterial* m) { return m ? m->base.name : "-"; }

inline void recordDrawing() {
  gDraws.clear();
  gRenderApi.APIDLLdrawLitVertices = [](const SDX8LVertex* v, int n, const uint16_t*, int triangles, int) {
    gDraws.push_back({"tris", getStageTexture(0)->name, v[0].colour, triangles, CMini3D::state.destBlendMode,
                      CMini3D::state.alpha, std::vector<SDX8LVertex>(v, v + n), {}});
    return 1;
  };
  gRenderApi.APIDLLdrawLitLines = [](const SDX8LVertex* v, int n, int, int) {
    gDraws.push_back({"lines", "", v[0].colour, n, CMini3D::state.destBlendMode, CMini3D::state.alpha, {}, {}});
    return 1;
  };
  gModelWorldHooks.renderPackets = [](CRenderPacket**, int, CMaterial* material, const CXform* bones, int boneCount) {
    gDraws.push_back({"skin", materialName(material), 0, boneCount, CMini3D::state.destBlendMode,
                      CMini3D::state.alpha, {}, std::vector<CXform>(bones, bones + boneCount)});
  };
  gModelWorldHooks.renderMeshParts = [](CMesh**, CMaterial** materials, int count, const CXform**) {
    gDraws.push_back({"mesh", materialName(materials[0]), 0, count, CMini3D::state.destBlendMode,
                      CMini3D::state.alpha, {}, {}});
  };
  gModelWorldHooks.isRenderingToTexture = [] { return gOrvexSet.renderToTexture; };
}

inline std::vector<SDraw> drawsOf(const std::string& kind) {
  std::vector<SDraw> out;
  for (const SDraw& d : gDraws)
    if (d.kind == kind) out.push_back(d);
  return out;
}

// Half the side of a camera-facing quad from its diagonal.
inline float quadHalfSize(const SDraw& d) {
  const SDX8LVertex& a = d.vertices[0];
  const SDX8LVertex& c = d.vertices[2];
  const float dx = a.x - c.x, dy = a.y - c.y, dz = a.z - c.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz) / (2.0f * std::sqrt(2.0f));
}

inline CVector quadCentre(const SDraw& d) {
  const SDX8LVertex& a = d.vertices[0];
  const SDX8LVertex& c = d.vertices[2];
  return CVector((a.x + c.x) * 0.5f, (a.y + c.y) * 0.5f, (a.z + c.z) * 0.5f);
}

class HeroDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    savedGame_ = gGame;
    savedHooks_ = gModelWorldHooks;
    savedDebug_ = gCharacterDebugDisplay;
    savedToTexture_ = gOrvexSet.renderToTexture;
    savedDrawingCamera_ = gDrawingCamera;
    gDrawingCamera = nullptr;
    modelManager_reset();
    folder.writeHero();
    ASSERT_TRUE(tools::makeFolders(folder.dir / "art"));
    ASSERT_TRUE(tools::writeSmb(folder.dir / "models/crate.smb", tools::makeCrateModel(1)));
    drawfixture::startWithWhiteTexture();
    for (const char* name : {"reticule_main", "reticule_inner", "reticule_outer", "reticule", "inferno", "red", "blue",
                             "weapon_switch", "smoke_girl", "smoke_8ball", "smoke_heart", "smoke_idea", "smoke_peace",
                             "smoke_skulll", "smoke_smileface", "specnoise"})
      drawfixture::writeSolidTexture(name, 0xFF808080u);
    gGame.showDebugShapes = 0;
    gGame.debugActor = nullptr;
    gGame.bigHead = gGame.bigFeet = 0;
    gFrameTicks = 2184;
    gGame.rawDt = gGame.dt = 1.0f / 30.0f;
    gCharacterDebugDisplay = 0;
    gOrvexSet.renderToTexture = 0;
    gHeroShared.pulsePhase = 0;
    gHeroFx.puff = SCigarPuff{};
    gHeroFx.cigar = SHeroCigar{};
    setfixture::lookFrom(CVector(0, 1, -10), 0);
    const CVector origin(0, 0, 0);
    CMini3D::setPosition(&origin);  // the world frame, as the world pass sets it
    prepareHeroMaterials();
    bindHeroOverlayTextures();
    recordDrawing();
  }
  void TearDown() override {
    gGame = savedGame_;
    gModelWorldHooks = savedHooks_;
    gCharacterDebugDisplay = savedDebug_;
    gOrvexSet.renderToTexture = savedToTexture_;
    gDrawingCamera = savedDrawingCamera_;
    gHeroFx.puff = SCigarPuff{};
    gHeroFx.cigar = SHeroCigar{};
    gHeroFx.draw = SHeroDrawState{};
    modelManager_reset();
  }

  // The hero at the origin, alive, with the demo model and a camera whose look has moved.
  void placeHero(CMainCharacter& hero) {
    hero.createStatus = CREATE_ACTIVE;
    hero.model.setModelName("hero");
    hero.model.preCache();
    hero.boneHead = hero.model.getSkeleton()->findBone("Bip01 Head", false);
    const CBoundingBox3D box{{-1, 0, -1}, {1, 4, 1}};
    hero.setBounds(&box);
    hero.position = CVector(0, 0, 0);
    hero.orientation = CEulerAngles{0, 0, 0};
    hero.updateMatrix();
    camera.followOffset = CVector(2, 0, -10);
    hero.camera = &camera;
    hero.aimMarkerAlpha = 1.0f;
    hero.aimPoint = CVector(0.5f, 2, 1);
  }
  // A gun on the crate model at a point.
  static void placeGun(CGun& gun, const CVector& at) {
    gun.model.setModelName("crate");
    gun.model.cache();
    gun.setBounds(gun.model.getBoundingBox());
    gun.position = at;
    gun.orientation = CEulerAngles{0, 0, 0};
    gun.updateMatrix();
  }

  testutil::SkeletalFolder folder;
  CRenderEntryScope renderer;
  CGameCamera camera;
  CGame savedGame_;
  SModelWorldHooks savedHooks_{};
  int32_t savedDebug_ = 0;
  int32_t savedToTexture_ = 0;
  CGameCamera* savedDrawingCamera_ = nullptr;
};

}  // namespace herodrawtest
