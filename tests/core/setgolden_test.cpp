// Golden frames of the demo set's world pass on the software path, from two cameras. The rooms are
// lit by the brightness setting alone here (the light textures need the back end), so the frames
// are dim: the checksums still hold every room pixel.
#include <gtest/gtest.h>

#include "core/fx/effects.h"
#include "core/fx/gore.h"
#include "core/world/orvexset.h"
#include "core/world/portalset.h"
#include "core/world/scene.h"
#include "engine/math/random.h"
#include "engine/render/hdr.h"
#include "drawfixture.h"
#include "scenefixture.h"
#include "tests/engine/golden/softframe_fixture.h"

namespace {

class SetGolden : public golden::SoftFrame {
 protected:
  void draw(const CVector& eye, float heading) {
    open(96, 72);
    // Untextured passes bind the white texture, beside what scene start binds.
    drawfixture::writeSolidTexture("WHITE", 0xFFFFFFFFu);
    if (textureCacheCapacity() == 0) initTextureCache(64);
    resetTextureCache();  // no texels cached by earlier tests
    setfix::loadSet(tools::makeDemoSet());
    // The room passes leave the frustum-only switch on; a fresh set's first frame walks portals.
    gPortalSet.frustumOnly = 0;
    gOrvexSet.clearFrameLights();  // nothing queued by an earlier test's lighting
    seedRandom(1);
    buildStarQuads(gPortalSet.fogFar - 1.0f);
    CGore::reset();
    resetEffects();
    // The post effect needs render textures, which the software path does not have.
    gHDR.enableHDR = 0;
    gOrvexSet.setViewport(0, 0, 96, 72);
    const CEulerAngles angles{0.08f, heading, 0};
    CVector look = eye;
    gOrvexSet.setCamera(eye, angles, 18.0f, &look);
    gOrvexSet.render();
    gPortalSet.freeMemory();
    gPortalSet.frustumOnly = 0;
    gHDR.enableHDR = 1;
  }
  setfix::SceneFiles files_;
};

TEST_F(SetGolden, DownTheRowOfRooms) {
  draw(CVector(3, 5, 10), 1.5707964f);
  expectFrame("set_row", 0x129c5bd0fae4a6a3ull);
}

TEST_F(SetGolden, BackFromTheYard) {
  draw(CVector(55, 4, 12), -1.5707964f);
  expectFrame("set_yard", 0xf9df53b5ac7d20e3ull);
}

}  // namespace
