// The window layer's focus loss and return, on the back end bound on a headless device.
#include "engine/render/texture.h"
#include "tests/directx/d3dfixture.h"
#include "wincore/display.h"

using namespace d3dtest;

namespace {

// Draws the same quad before and after a videoSave/videoRestore pair; the test never makes the
// texture again in between, so the second colour match shows that the restore brought the texels
// back.
TEST_F(Backend, LosingAndRegainingTheFocusReloadsTheTextures) {
  if (textureCacheCapacity() == 0) initTextureCache(64);
  STextureRef ref{13, 0, "FOCUS.TIF"};
  auto* texels = static_cast<uint32_t*>(malloc(4 * 4 * 4));
  // All 16 texels share one colour, so filtering cannot alter the sample; 0xFF30C060 without its
  // alpha is the 0x30C060 expected below.
  for (int i = 0; i < 16; i++) texels[i] = 0xFF30C060u;
  makeMemoryTexture32(&ref, 4, texels, true);
  auto drawn = [&] {
    gRenderApi.APIDLLbeginScene();
    setTexture(&ref, 0);
    CMini3D::baseFlags = 0x205;
    // The half-pixel shift lines the quad's edges up with pixel borders, and white vertices leave
    // the texture's colour unchanged when multiplied in.
    SD3DTLVertex v[4] = {{-0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFFu, 0, 0, 0},
                         {kWidth - 0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFFu, 0, 1, 0},
                         {kWidth - 0.5f, kHeight - 0.5f, 0.5f, 1, 0xFFFFFFFFu, 0, 1, 1},
                         {-0.5f, kHeight - 0.5f, 0.5f, 1, 0xFFFFFFFFu, 0, 0, 1}};
    static const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
    CMini3D::polyList(v, 4, idx, 2);
    gRenderApi.APIDLLendScene();
    return rgb(scene()[24 * kWidth + 32]);
  };
  EXPECT_EQ(drawn(), 0x30C060u);
  videoSave();
  EXPECT_EQ(gRenderReady, 0);
  EXPECT_EQ(gResourcesReleased, 1);
  EXPECT_EQ(gD3D.windows[0]->sceneTexture, nullptr);
  // With every record emptied here, the last draw cannot pass on a texture left over from before
  // the save.
  for (const STextureRecord& r : gTextureRecords) EXPECT_EQ(r.texture, nullptr);
  videoRestore();
  EXPECT_EQ(gRenderReady, 1);
  EXPECT_EQ(gResourcesReleased, 0);
  EXPECT_EQ(drawn(), 0x30C060u);
}

}  // namespace

