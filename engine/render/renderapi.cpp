/*
 * Owns the table of back-end entries and takes it from empty to filled and back. A back end
 * registers its fill function; bindRenderApi then clears the table, has it filled, opens the back
 * end and selects the remembered adapter, in that order. The wrappers test an entry before calling
 * it and give 0 when it is empty, so they may be called with nothing bound.
 */
#include "engine/render/renderapi.h"

#include "engine/render/texture.h"

SRenderApi gRenderApi;
int gRenderReady = 0;

namespace {

int32_t gBinderWord = 0;
int32_t gUseAGPDefault = 0;
int gBound = 0;
HWND gRememberedWindow = nullptr;
int gAdapterIndex = 0;

}  // namespace

SRenderOptions gRenderOptions = {&gUseAGPDefault, &gBinderWord};

const SRenderBackEndName gRenderBackEndNames[3] = {
    {"kvidx8tl.dll", "DirectX 8.1 Hardware T&L"},
    {"kvigl.dll", "OpenGL"},
    {nullptr, nullptr},
};

RenderBackEndFill gRenderBackEnd = nullptr;

void setRenderBackEnd(RenderBackEndFill fill) { gRenderBackEnd = fill; }
bool hasRenderBackEnd() { return gRenderBackEnd != nullptr; }

int bindRenderApi(HWND window) {
  // Opening the back end drops every texture it holds: no cached handle may outlive the bind.
  resetTextureCache();
  // A null window means the one from an earlier bind.
  if (window) gRememberedWindow = window;
  // The built-in back end is always the one bound; no library is ever loaded.
  if (!gRenderBackEnd) return 0;
  gRenderApi = SRenderApi{};
  gRenderBackEnd(&gRenderApi);
  // Set before the open, so bound means the table is filled, not that the back end opened.
  gBound = 1;
  if (!gRenderApi.APIDLLopen || !gRenderApi.APIDLLopen(gRememberedWindow, &gRenderOptions)) return 0;
  if (!gRenderApi.APIDLLselectAdapter) return 0;
  return gRenderApi.APIDLLselectAdapter(gAdapterIndex) ? 1 : 0;
}

int unbindRenderApi() {
  if (gRenderApi.APIDLLclose) gRenderApi.APIDLLclose();
  gRenderReady = 0;
  gRenderApi = SRenderApi{};
  gBound = 0;
  return 1;
}

int isRenderApiBound() { return gBound; }

int selectRenderAdapter(int index) {
  // Kept even while nothing is bound: the next bind selects this adapter.
  gAdapterIndex = index;
  return gRenderApi.APIDLLselectAdapter ? gRenderApi.APIDLLselectAdapter(index) : 0;
}

int getRenderAdapters(int* count, const char** drivers, const char** descriptions, uint32_t* vendorIds,
                      uint32_t* deviceIds) {
  if (!gBound || !gRenderApi.APIDLLgetAdapters) return 0;
  return gRenderApi.APIDLLgetAdapters(count, drivers, descriptions, vendorIds, deviceIds);
}

int countRenderTextures(int width) {
  if (!gRenderReady || !gRenderApi.APIDLLcountTextures) return 0;
  return gRenderApi.APIDLLcountTextures(width);
}
