// Effect tests: a fresh effect state with a seeded generator, effect texts read from memory, and a
// recorder of the quad batches that particle drawing submits.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/fx/effects.h"
#include "core/game/game.h"
#include "engine/base/kvstream.h"
#include "engine/draw/quadlist.h"
#include "engine/math/random.h"
#include "engine/render/texture.h"
#include "fxplane.h"

namespace fxtest {

struct SDrawCall {
  std::vector<SDX8LVertex> vertices;
  int triangleCount;
};

inline std::vector<SDrawCall>& drawCalls() {
  static std::vector<SDrawCall> calls;
  return calls;
}

inline int recordDraw(const SDX8LVertex* v, int vertexCount, const uint16_t*, int triangleCount) {
  drawCalls().push_back({std::vector<SDX8LVertex>(v, v + vertexCount), triangleCount});
  return 0;
}

// Loads an effect text as cacheEffect would, into the entry's record; false when the key form
// fails (error receives the reason).
inline bool loadText(const std::string& text, CEffectInfo* out, std::string* error = nullptr) {
  CInStreamMemory in(const_cast<char*>(text.data()), int(text.size()));
  char reason[160] = "";
  bool ok = loadEffectStream(&in, "test.fx", out, reason, int(sizeof reason));
  if (error) *error = reason;
  return ok;
}

class FxTest : public testing::Test {
 protected:
  void SetUp() override {
    if (textureCacheCapacity() == 0) initTextureCache(64);
    seedRandom(1234);
    resetEffects();
    fxClearGroundPlane();
    gGame.dt = 1.0f / 30.0f;
    drawCalls().clear();
    savedDraw_ = CQuadBuilder::drawList;
    CQuadBuilder::drawList = recordDraw;
  }
  void TearDown() override {
    CQuadBuilder::drawList = savedDraw_;
    resetEffects();
    fxClearGroundPlane();
  }

  // A one-system effect entry under the name, from the description.
  static void cacheSystem(const char* name, const SPtclSysInfo& system) {
    CEffectInfo info;
    snprintf(info.name, sizeof info.name, "%s", name);
    info.numSystems = 1;
    info.systems[0] = system;
    ASSERT_TRUE(setEffectInfo(&info));
  }

  static uint32_t start(const char* name, float life = 0.0f, CVector at = CVector(0, 0, 0)) {
    return startEffect(name, at, CVector(0, 0, 0), CVector(0, 0, 0), CVector(0, 0, 0), life);
  }

  CQuadBuilder::DrawList savedDraw_ = nullptr;
};

}  // namespace fxtest
