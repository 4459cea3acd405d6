// Back-end textures: every entry format converts, uploads and samples as its texture format
// says, the size and level checks, and the handle table's limits.
#include "d3dfixture.h"

#include <vector>

using namespace d3dtest;

namespace {

class BackendTextures : public Backend {
 protected:
  // Draws the handle's texture over the whole target with a white vertex colour and returns the
  // centre pixel.
  uint32_t sampled(int handle) {
    EXPECT_EQ(gRenderApi.APIDLLsetTexture(handle, 0), 1);
    CMini3D::baseFlags = 0x205;
    gRenderApi.APIDLLbeginScene();
    SD3DTLVertex v[4] = {{-0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFFu, 0, 0, 0},
                         {kWidth - 0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFFu, 0, 1, 0},
                         {kWidth - 0.5f, kHeight - 0.5f, 0.5f, 1, 0xFFFFFFFFu, 0, 1, 1},
                         {-0.5f, kHeight - 0.5f, 0.5f, 1, 0xFFFFFFFFu, 0, 0, 1}};
    static const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
    CMini3D::polyList(v, 4, idx, 2);
    gRenderApi.APIDLLendScene();
    return scene()[size_t(kHeight / 2) * kWidth + kWidth / 2];
  }
};

struct SEntryCase {
  const char* what;
  int format;
  int flags;
  uint32_t expect;  // 0xAARRGGBB as the texture holds it
};

TEST_F(BackendTextures, EachEntryFormatSamplesAsItsTextureFormat) {
  std::vector<uint8_t> palette(1024, 0);
  palette[7 * 3] = 0x12, palette[7 * 3 + 1] = 0x84, palette[7 * 3 + 2] = 0xF6;
  std::vector<uint8_t> indices(16, 7), opacity(16, 0x80);
  std::vector<uint32_t> words(16, 0x40FF8040u);
  // Opaque 5-6-5 keeps the top 5, 6 and 5 bits; with alpha the colour is kept whole.
  const SEntryCase cases[] = {
      {"paletted", 1, 0, 0xFF1084F7u},          {"paletted with opacity", 2, 0, 0x801284F6u},
      {"true colour", 3, 0, 0x40FF8040u},       {"true colour, alpha ignored", 3, 4, 0xFFFF8242u},
      {"paletted, alpha per entry", 8, 2, 0xFF1084F7u},
  };
  for (const SEntryCase& c : cases) {
    SCOPED_TRACE(c.what);
    STextureEntry e{};
    e.format = c.format;
    e.width = e.height = 4;
    e.flags = c.flags;
    e.texels = c.format == 3 ? reinterpret_cast<uint8_t*>(words.data()) : indices.data();
    e.opacity = opacity.data();
    e.palette = palette.data();
    int handle = gRenderApi.APIDLLcreateTexture(&e, 0);
    ASSERT_GE(handle, 1) << c.what;
    ASSERT_EQ(gRenderApi.APIDLLloadTexture(handle, &e), 1);
    // The target keeps no alpha; the colour part shows what the texture held.
    uint32_t p = sampled(handle);
    int expected[3] = {int((c.expect >> 16) & 255), int((c.expect >> 8) & 255), int(c.expect & 255)};
    int got[3] = {int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)};
    for (int k = 0; k < 3; k++) EXPECT_NEAR(got[k], expected[k], 4) << c.what << " channel " << k;
    gRenderApi.APIDLLfreeTexture(handle);
  }
  STextureEntry unknown{};
  unknown.format = 5;
  unknown.width = unknown.height = 4;
  EXPECT_EQ(gRenderApi.APIDLLcreateTexture(&unknown, 0), 0);
}

TEST_F(BackendTextures, SixteenBitWindowsKeepTheTopFourBitsOfAlphaTextures) {
  gRenderApi.APIDLLsetVideoMode(kWidth, kHeight, 16, gFrameBufferRows, 0);
  EXPECT_EQ(gD3DRes.defaultTextureFormat, 5);
  std::vector<uint32_t> words(16, 0xFF1F8FEFu);
  int handle = makeTexture(4, 4, words.data());
  ASSERT_GE(handle, 1);
  EXPECT_EQ(gTextureRecords[handle].d3dFormat, plat::gpu::Format::A4R4G4B4);
  uint32_t p = sampled(handle);
  EXPECT_NEAR(int((p >> 16) & 255), 0x11, 4);
  EXPECT_NEAR(int((p >> 8) & 255), 0x88, 4);
  EXPECT_NEAR(int(p & 255), 0xEE, 4);
}

TEST_F(BackendTextures, EveryMipLevelIsFilled) {
  // 8 x 8 red over a 4 x 4 green level over 2 x 2 and 1 x 1 blue. At 64 texels a pixel the last
  // level shows even with the levels' bias toward sharper ones.
  std::vector<uint32_t> chain;
  chain.insert(chain.end(), 64, 0xFFFF0000u);
  chain.insert(chain.end(), 16, 0xFF00FF00u);
  chain.insert(chain.end(), 5, 0xFF0000FFu);
  int handle = makeTexture(8, 8, chain.data(), 4);
  ASSERT_GE(handle, 1);
  gRenderApi.APIDLLsetTexture(handle, 0);
  gRenderApi.APIDLLbeginScene();
  CMini3D::baseFlags = 0x205;
  SD3DTLVertex v[4] = {{-0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFFu, 0, 0, 0},
                       {kWidth - 0.5f, -0.5f, 0.5f, 1, 0xFFFFFFFFu, 0, 512, 0},
                       {kWidth - 0.5f, kHeight - 0.5f, 0.5f, 1, 0xFFFFFFFFu, 0, 512, 384},
                       {-0.5f, kHeight - 0.5f, 0.5f, 1, 0xFFFFFFFFu, 0, 0, 384}};
  static const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
  CMini3D::polyList(v, 4, idx, 2);
  gRenderApi.APIDLLendScene();
  EXPECT_EQ(rgb(scene()[24 * kWidth + 32]), 0x0000FFu);
}

TEST_F(BackendTextures, SizesAndLevelCountsAreChecked) {
  std::vector<uint32_t> texels(256 * 64 * 2, 0xFFFFFFFFu);
  EXPECT_GE(makeTexture(256, 64, texels.data(), 7), 1);
  EXPECT_DEATH(makeTexture(256, 64, texels.data(), 8), "Invalid mip level count : 8");
  EXPECT_DEATH(makeTexture(3, 256, texels.data()), "Unknown texture size : 3 x 256");
  EXPECT_DEATH(makeTexture(0, 16, texels.data()), "Unknown texture size : 0 x 16");
  // Both sides are checked, up to the largest side a .tex file may hold.
  EXPECT_DEATH(makeTexture(256, 48, texels.data()), "Unknown texture size : 256 x 48");
  EXPECT_DEATH(makeTexture(8192, 4, texels.data()), "Unknown texture size : 8192 x 4");
}

// The largest textures the cache admits upload and sample whole.
TEST_F(BackendTextures, FourThousandNinetySixASideUploads) {
  struct SCase {
    int width, height;
  };
  for (SCase c : {SCase{4096, 4}, SCase{4, 4096}}) {
    std::vector<uint32_t> texels(size_t(c.width) * c.height, 0xFF00FF00u);
    int handle = makeTexture(c.width, c.height, texels.data(), 1);
    ASSERT_GE(handle, 1) << c.width << " x " << c.height;
    EXPECT_EQ(rgb(sampled(handle)), 0x00FF00u);
    gRenderApi.APIDLLfreeTexture(handle);
  }
}

TEST_F(BackendTextures, HandlesRunOutAtTheTableAndFreedOnesBindNothing) {
  static const uint32_t texel = 0xFFFFFFFFu;
  int first = makeTexture(1, 1, &texel);
  ASSERT_EQ(first, 1);
  int used = 1;
  while (makeTexture(1, 1, &texel)) used++;
  EXPECT_EQ(used, kTextureRecords - 1);
  EXPECT_EQ(gRenderApi.APIDLLcountTextures(1), kTextureRecords - 1);
  EXPECT_EQ(gRenderApi.APIDLLfreeTexture(7), 1);
  EXPECT_EQ(gRenderApi.APIDLLcountTextures(0), 2);  // record 0 and the freed one
  EXPECT_EQ(gRenderApi.APIDLLsetTexture(7, 0), 1);
  EXPECT_EQ(gDrawState.slots[0], nullptr);
  EXPECT_EQ(gRenderApi.APIDLLsetTexture(0, 0), 0);
  EXPECT_EQ(gRenderApi.APIDLLsetTexture(4096, 0), 0);
  EXPECT_EQ(gRenderApi.APIDLLfreeTexture(4096), 0);
  EXPECT_EQ(gRenderApi.APIDLLloadTexture(0, nullptr), 0);
  EXPECT_EQ(gRenderApi.APIDLLfreeAllTextures(), 1);
  EXPECT_EQ(gRenderApi.APIDLLcountTextures(0), kTextureRecords);
}

}  // namespace
