// Render textures, cube maps, dynamic textures and static vertex buffers.
#include "d3dfixture.h"

#include <cstring>
#include <vector>

#include "engine/base/kvstream.h"
#include "engine/base/settings.h"
#include "engine/render/rendpkt.h"

using namespace d3dtest;

namespace {

const uint16_t kQuad[6] = {0, 1, 2, 0, 2, 3};

TEST_F(Backend, RenderTexturesTakeDrawingAndServeAsTextures) {
  // The refused indices come first and need no matching end call, so the begin for texture 1 below
  // still starts from a state with no target open.
  EXPECT_EQ(gRenderApi.APIDLLbeginRenderTexture(3), 0);
  EXPECT_EQ(gRenderApi.APIDLLbeginRenderTexture(-1), 0);
  ASSERT_EQ(gRenderApi.APIDLLbeginRenderTexture(1), 1);
  // The viewport is set to the texture's 256 x 256 so that the clear and the quad work in its
  // pixels; the window's size has to be set again before drawing to the window.
  CMini3D::setViewport(0, 0, 256, 256);
  ASSERT_EQ(gRenderApi.APIDLLbeginScene(), 1);
  CMini3D::setColour(0x00FF00);
  CMini3D::clear(0x11);
  quad(0, 0, 127, 255, 0xFFFF0000u);  // left half red
  gRenderApi.APIDLLendScene();
  // Drawing into the texture must end before it is bound below, since Direct3D does not allow a
  // texture to be the target and a source at once.
  gRenderApi.APIDLLendRenderTexture();

  CMini3D::setViewport(0, 0, kWidth, kHeight);
  gRenderApi.APIDLLbeginScene();
  gRenderApi.APIDLLsetRenderTexture(1, 0);
  CMini3D::baseFlags = 0x205;
  // Direct3D 9 puts pixel centres on whole coordinates, so shifting the corners by half a pixel
  // makes u run exactly from 0 to 1 across the window's pixel edges.
  SD3DTLVertex v[4] = {{-0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFFu, 0, 0, 0},
                       {kWidth - 0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFFu, 0, 1, 0},
                       {kWidth - 0.5f, kHeight - 0.5f, 0.5f, 1, 0xFFFFFFFFu, 0, 1, 1},
                       {-0.5f, kHeight - 0.5f, 0.5f, 1, 0xFFFFFFFFu, 0, 0, 1}};
  CMini3D::polyList(v, 4, kQuad, 2);
  gRenderApi.APIDLLendScene();
  auto s = scene();
  // Column 10 samples u = 10.5 / kWidth, in the red left half; column 50 samples 50.5 / kWidth, in
  // the right half that was cleared to green and never drawn over.
  EXPECT_EQ(rgb(s[10 * kWidth + 10]), 0xFF0000u);
  EXPECT_EQ(rgb(s[10 * kWidth + 50]), 0x00FF00u);
}

TEST_F(Backend, TheSceneCopiesIntoRenderTextureZero) {
  gRenderApi.APIDLLbeginScene();
  CMini3D::setColour(0x3366CC);
  CMini3D::clear(0x11);
  gRenderApi.APIDLLendScene();
  // The copy comes after the scene has ended, so the clear is already in the picture that it
  // takes.
  EXPECT_EQ(gRenderApi.APIDLLdrawToRenderTexture(0), 1);
  std::vector<uint32_t> rt(256 * 256);
  ASSERT_TRUE(plat::gpu::readTarget(plat::gpu::textureLevel(gD3DRes.renderTextures[0], 0), rt.data()));
  EXPECT_EQ(rgb(rt[128 * 256 + 128]), 0x3366CCu);
  // The copy must leave no trace in the drawing state: a texture left in slot 0 or a target still
  // redirected would affect whatever is drawn next.
  EXPECT_EQ(gDrawState.slots[0], nullptr);
  EXPECT_FALSE(gD3D.renderingToTarget);
}

TEST_F(Backend, CubeMapsAreNotMadeAndDynamicTexturesLockOnce) {
  for (int cube = -1; cube < 3; cube++) EXPECT_EQ(gRenderApi.APIDLLbeginCubeMapFace(cube, 0), 0);
  EXPECT_EQ(gRenderApi.APIDLLendCubeMap(), 1);
  // The outputs start as junk that is neither null nor zero, so the checks prove that a refused
  // lock clears them and does not merely leave them alone.
  void* surface = reinterpret_cast<void*>(1);
  void* bits = reinterpret_cast<void*>(1);
  int pitch = 7, size = 9;
  EXPECT_EQ(gRenderApi.APIDLLlockDynamicTexture(0, &surface, &bits, &pitch, &size), 0);
  EXPECT_EQ(surface, nullptr);
  EXPECT_EQ(bits, nullptr);
  EXPECT_EQ(pitch, 0);
  EXPECT_EQ(gRenderApi.APIDLLunlockDynamicTexture(), 0);

  // The new count takes effect when the resources are made again, hence the release and restore
  // before gD3DRes is checked.
  gD3D.settings.dynamicTextureCount = 2;
  gRenderApi.APIDLLreleaseResources();
  gRenderApi.APIDLLrestoreResources();
  ASSERT_EQ(gD3DRes.dynamicTextureCount, 2);
  ASSERT_EQ(gRenderApi.APIDLLlockDynamicTexture(1, &surface, &bits, &pitch, &size), 1);
  EXPECT_EQ(size, 128);
  // 128 texels of 4 bytes give a pitch of 512 with no padding between rows, which is what lets the
  // loop below fill the texture as one flat array.
  EXPECT_EQ(pitch, 128 * 4);
  auto* texels = static_cast<uint32_t*>(bits);
  for (int i = 0; i < 128 * 128; i++) texels[i] = 0xFF804020u;
  void* again = nullptr;
  // One lock is held at a time across all dynamic textures: texture 1 is still locked, so asking
  // for texture 0 fails and nulls the pointers.
  EXPECT_EQ(gRenderApi.APIDLLlockDynamicTexture(0, &again, &again, &pitch, &size), 0);
  EXPECT_EQ(again, nullptr);
  EXPECT_EQ(gRenderApi.APIDLLunlockDynamicTexture(), 1);
  EXPECT_EQ(gRenderApi.APIDLLsetDynamicTexture(1, 0), 1);
  // With a count of 2 the valid indices are 0 and 1, so 2 is the first one refused.
  EXPECT_EQ(gRenderApi.APIDLLsetDynamicTexture(2, 0), 0);
  // The settings are global, so the count goes back to 0 for the tests that follow.
  gD3D.settings.dynamicTextureCount = 0;
}

TEST_F(Backend, StaticBuffersDrawAndShareTheIndexCursor) {
  SVertex v[4] = {{-1, -1, 4, 0, 0, -1, 0, 0}, {-1, 1, 4, 0, 0, -1, 0, 1}, {1, 1, 4, 0, 0, -1, 1, 1},
                  {1, -1, 4, 0, 0, -1, 1, 0}};
  SVertexBuffer* buffer = nullptr;
  ASSERT_EQ(gRenderApi.APIDLLallocVertexBuffer(v, 4, sizeof(SVertex), &buffer), 1);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(gRenderApi.APIDLLcanUseVertexBuffers(), 1);
  std::vector<uint16_t> idx;
  // Repeating the quad makes a list of 120 indices whose values all stay within the four vertices.
  for (int i = 0; i < 20; i++) idx.insert(idx.end(), kQuad, kQuad + 6);
  gRenderApi.APIDLLbeginScene();
  whiteInSlot(0);
  CMini3D::flushTransform();
  // Starting from 0 makes the final value the sum of the two draws alone: the cursor moves by the
  // count passed, 10 and then 20, which gives 30.
  gD3DRes.indexCursor = 0;
  EXPECT_EQ(gRenderApi.APIDLLdrawVertexBuffer(buffer, 4, idx.data(), 10, 0x1), 1);
  EXPECT_EQ(rgb(scene()[24 * kWidth + 32]), 0xFFFFFFu);
  // The same bytes read as pre-lit vertices: only the cursor matters here.
  EXPECT_EQ(gRenderApi.APIDLLdrawShadedVertexBuffer(buffer, 4, idx.data(), 20, 0x1), 1);
  EXPECT_EQ(gD3DRes.indexCursor, 30);
  // The two calls differ only in the sixth argument: 22 is refused and 21 is accepted, which fixes
  // the limit between them.
  EXPECT_EQ(gRenderApi.APIDLLdrawBoneVertexBuffer(buffer, 0, idx.data(), 0, nullptr, 22, 0), 0);
  EXPECT_EQ(gRenderApi.APIDLLdrawBoneVertexBuffer(buffer, 0, idx.data(), 0, nullptr, 21, 0), 1);
  gRenderApi.APIDLLendScene();
  EXPECT_EQ(gRenderApi.APIDLLfreeVertexBuffer(buffer), 1);
  // Freeing null counts as success, while drawing a null mesh buffer reports 0.
  EXPECT_EQ(gRenderApi.APIDLLfreeVertexBuffer(nullptr), 1);
  EXPECT_EQ(gRenderApi.APIDLLdrawMeshBuffer(nullptr, nullptr, 0, nullptr, 0, 0, 0, 0), 0);
}

// With the video options' hardware vertex buffers on, the set's packets draw from static buffers:
// they test and write depth as the same packets drawn from memory do, so the water drawn after
// the floor and the crates stays under them (it had covered the whole level).
TEST_F(Backend, StaticBufferPacketsTakePartInTheDepthTest) {
  const int32_t savedSetting = gUseHardwareVertexBuffers;
  // This must be set before the packet loads, because loading is where the packet gets its static
  // buffer, as the check on vertexBuffer shows.
  gUseHardwareVertexBuffers = 1;
  const SDX8LVertex near[4] = {{-1, -1, 4, 0, 0xFFFF0000u, 0, 0, 0}, {-1, 1, 4, 0, 0xFFFF0000u, 0, 0, 1},
                               {1, 1, 4, 0, 0xFFFF0000u, 0, 1, 1}, {1, -1, 4, 0, 0xFFFF0000u, 0, 1, 0}};
  // The 4 and the 2 match the four vertices and two triangles appended below; the loader expects
  // the vertices first and the six indices after them.
  const int32_t header[6] = {2, 0, CRenderPacket::kLitVertex, 4, 2, 0};
  std::vector<uint8_t> bytes(sizeof header);
  memcpy(bytes.data(), header, sizeof header);
  bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(near), reinterpret_cast<const uint8_t*>(near + 4));
  bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(kQuad), reinterpret_cast<const uint8_t*>(kQuad + 6));
  {
    // The inner block destroys the packet and its buffer before the global setting is put back.
    CInStreamMemory stream(bytes.data(), int(bytes.size()));
    CRenderPacket packet;
    ASSERT_TRUE(packet.load(&stream));
    ASSERT_NE(packet.vertexBuffer, nullptr);

    gRenderApi.APIDLLbeginScene();
    CMini3D::clear(3);
    whiteInSlot(0);
    CMini3D::setCullMode(kCullOff);
    CMini3D::setZMode(kDepthTestAndWrite);
    packet.render();
    // This quad is drawn second but lies at depth 8 behind the packet's 4, so the centre stays red
    // only if the packet wrote depth. Seen from the origin it reaches 6 / 8 = 0.75 to each side
    // against 1 / 4 = 0.25 for the near one, and so shows around it.
    const SDX8LVertex far[4] = {{-6, -6, 8, 0, 0xFF0000FFu, 0, 0, 0}, {-6, 6, 8, 0, 0xFF0000FFu, 0, 0, 1},
                                {6, 6, 8, 0, 0xFF0000FFu, 0, 1, 1}, {6, -6, 8, 0, 0xFF0000FFu, 0, 1, 0}};
    CMini3D::polyList(far, 4, kQuad, 2);
    gRenderApi.APIDLLendScene();
    const std::vector<uint32_t> frame = scene();
    EXPECT_EQ(rgb(frame[24 * kWidth + 32]), 0xFF0000u);  // the near packet in front
    EXPECT_EQ(rgb(frame[24 * kWidth + 12]), 0x0000FFu);  // the far quad around it
  }
  gUseHardwareVertexBuffers = savedSetting;
}

}  // namespace
