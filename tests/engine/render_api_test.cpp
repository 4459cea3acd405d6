#include <gtest/gtest.h>

#include "engine/render/renderapi.h"
#include "engine/render/texture.h"

namespace {

// A back end that fills every slot and records the calls the binder makes.
struct SBackEndLog {
  int fills = 0, opens = 0, closes = 0, selects = 0, lastAdapter = -1;
  HWND lastWindow = nullptr;
  const SRenderOptions* lastOptions = nullptr;
  int openResult = 1;
};
SBackEndLog gLog;

int someEntry() { return 1; }

void fillFake(SRenderApi* api) {
  gLog.fills++;
  auto** slots = reinterpret_cast<void**>(api);
  for (int i = 0; i < kRenderApiSlots; i++) slots[i] = reinterpret_cast<void*>(&someEntry);
  api->APIDLLopen = [](HWND window, const SRenderOptions* options) {
    gLog.opens++, gLog.lastWindow = window, gLog.lastOptions = options;
    return gLog.openResult;
  };
  api->APIDLLclose = [] { return ++gLog.closes, 1; };
  api->APIDLLselectAdapter = [](int index) { return ++gLog.selects, gLog.lastAdapter = index, 1; };
  api->APIDLLgetAdapters = [](int* count, const char**, const char**, uint32_t*, uint32_t*) {
    *count = 2;
    return 1;
  };
  api->APIDLLcountTextures = [](int width) { return width / 2; };
}

int filledSlots() {
  auto** slots = reinterpret_cast<void**>(&gRenderApi);
  int n = 0;
  for (int i = 0; i < kRenderApiSlots; i++) n += slots[i] != nullptr;
  return n;
}

class RenderApi : public testing::Test {
 protected:
  void SetUp() override {
    setRenderBackEnd(nullptr);
    unbindRenderApi();
    selectRenderAdapter(0);
    gLog = {};
  }
  void TearDown() override {
    unbindRenderApi();
    setRenderBackEnd(nullptr);
  }
};

TEST_F(RenderApi, UnboundTableIsHarmless) {
  EXPECT_EQ(unbindRenderApi(), 1);
  EXPECT_EQ(filledSlots(), 0);
  EXPECT_EQ(isRenderApiBound(), 0);
  int count = 42;
  EXPECT_EQ(getRenderAdapters(&count, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(count, 42);
  EXPECT_EQ(selectRenderAdapter(3), 0);
  gRenderReady = 0;
  EXPECT_EQ(countRenderTextures(256), 0);
  // With no back end built in, nothing binds and drawing stays in software.
  EXPECT_EQ(bindRenderApi(reinterpret_cast<HWND>(0x10)), 0);
  EXPECT_EQ(isRenderApiBound(), 0);
}

TEST_F(RenderApi, BindFillsEverySlotAndSelectsTheRememberedAdapter) {
  setRenderBackEnd(fillFake);
  EXPECT_EQ(selectRenderAdapter(2), 0);  // unbound: only remembered
  auto window = reinterpret_cast<HWND>(0x1234);
  EXPECT_EQ(bindRenderApi(window), 1);
  EXPECT_EQ(filledSlots(), kRenderApiSlots);
  EXPECT_EQ(isRenderApiBound(), 1);
  EXPECT_EQ(gLog.lastWindow, window);
  EXPECT_EQ(gLog.lastOptions, &gRenderOptions);
  EXPECT_EQ(gLog.lastAdapter, 2);
  int count = 0;
  EXPECT_EQ(getRenderAdapters(&count, nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(count, 2);

  // A second bind with no window keeps the remembered one and enumerates again.
  EXPECT_EQ(bindRenderApi(nullptr), 1);
  EXPECT_EQ(gLog.fills, 2);
  EXPECT_EQ(gLog.opens, 2);
  EXPECT_EQ(gLog.lastWindow, window);

  gRenderReady = 0;
  EXPECT_EQ(countRenderTextures(256), 0);
  gRenderReady = 1;
  EXPECT_EQ(countRenderTextures(256), 128);

  unbindRenderApi();
  EXPECT_EQ(gLog.closes, 1);
  EXPECT_EQ(gRenderReady, 0);
  EXPECT_EQ(filledSlots(), 0);
  EXPECT_EQ(isRenderApiBound(), 0);
}

TEST_F(RenderApi, FailedOpenLeavesTheSlotsFilled) {
  setRenderBackEnd(fillFake);
  gLog.openResult = 0;
  EXPECT_EQ(bindRenderApi(reinterpret_cast<HWND>(0x1)), 0);
  EXPECT_EQ(filledSlots(), kRenderApiSlots);
  EXPECT_EQ(gLog.selects, 0);
}

// The back end's textures: handles it made, and the ones it was told to free.
struct STextureLog {
  int made = 0, freed = 0, freedAll = 0;
};
STextureLog gTextures;

void fillWithTextures(SRenderApi* api) {
  fillFake(api);
  api->APIDLLcreateTexture = [](const STextureEntry*, int) { return ++gTextures.made; };
  api->APIDLLloadTexture = [](int, const STextureEntry*) { return 1; };
  api->APIDLLsetTexture = [](int, int) { return 1; };
  api->APIDLLfreeTexture = [](int) { return ++gTextures.freed, 1; };
  api->APIDLLfreeAllTextures = [] { return ++gTextures.freedAll, 1; };
}

// Binding opens the back end afresh, which drops every texture it held: the cache gives up its
// textures first, so no entry keeps a handle the back end no longer has.
TEST_F(RenderApi, BindingAgainEmptiesTheTextureCache) {
  testing::internal::CaptureStdout();  // the cache's log
  initTextureCache(4);
  gTextures = {};
  setRenderBackEnd(fillWithTextures);
  ASSERT_EQ(bindRenderApi(reinterpret_cast<HWND>(0x1)), 1);
  gRenderReady = 1;
  STextureRef checker = {13, 0, "checker"};
  makeCheckerTexture(&checker);
  STextureEntry* entry = findTextureEntry(&checker);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->handle, 1);

  gRenderReady = 0;
  ASSERT_EQ(bindRenderApi(nullptr), 1);  // as the video options dialog does
  EXPECT_EQ(findTextureEntry(&checker), nullptr);
  EXPECT_EQ(entry->handle, 0);
  EXPECT_EQ(gTextures.freed, 1);
  freeTextureCache();
  testing::internal::GetCapturedStdout();
}

}  // namespace
