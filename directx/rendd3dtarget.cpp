// Render textures, cube maps, dynamic textures and static vertex buffers.
#include <cstring>
#include <new>
#include <utility>

#include "directx/rendd3dlocal.h"
#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/screenquad.h"

using namespace plat::gpu;

// Points drawing at textures instead of the window, places textures in the draw state's slots, and
// keeps vertex buffers on the device for indexed draws. Render textures and cube maps share one
// saved pair of targets in gTargets, so a begin must be closed by its end before another begins.
// Dynamic textures likewise share a single lock record. The four buffer draws only choose a stride
// and shader numbers, then go through drawStatic, which fills the shared index buffer and draws.
STargetState gTargets;

// A static vertex buffer: a copy of a render packet's vertices kept on the device.
struct SVertexBuffer {
  VertexBuffer* buffer;
};

namespace {

// There is room for one pair only: a second save before restoreTarget would replace the outer
// targets with the texture's own.
void saveTarget() {
  gTargets.savedTarget = renderTarget();
  gTargets.savedDepth = depthStencilTarget();
}

void restoreTarget() {
  setRenderTarget(gTargets.savedTarget, gTargets.savedDepth);
  gTargets.savedTarget = gTargets.savedDepth = nullptr;
}

// streamError is the caller's text for a failed stream bind, so the fatal message names the vertex
// type in use.
int drawStatic(SVertexBuffer* buffer, int stride, int vertexCount, const uint16_t* indices, int triangleCount,
               int flags, int vertexShader, int pixelShader, const char* streamError) {
  applyDrawState(flags);
  applyCullMode();
  fillIndexBuffer(indices, triangleCount);
  if (setStreamSource(buffer ? buffer->buffer : nullptr, stride) != kOk) FATAL("%s", streamError);
  if (setIndices(gD3DRes.indices, 0) != kOk) FATAL("Can't set index source");
  // Static buffers exist only with the shaders: every entry chosen here has its own code.
  selectShaders(vertexShader, pixelShader, 0);
  uploadShaderConstants();
  // indexCursor counts triangles, hence the factor of three: with the cursor at 100, a draw of 20
  // triangles starts at index 300 and leaves the cursor at 120. The cursor moves after the draw
  // because the draw still needs the start of this batch.
  drawIndexedPrimitive(kTriangleList, 0, vertexCount, 3 * gD3DRes.indexCursor, triangleCount);
  gD3DRes.indexCursor += triangleCount;
  return 1;
}

}  // namespace

int APIDLLbeginCubeMapFace(int index, int face) {
  if (index < 0 || index >= gD3DRes.cubeMapCount || face < 0 || face > 5) return 0;
  // Only face 0 saves, since for later faces the current target is already a cube face. The faces
  // must therefore be drawn in order from 0 to 5.
  if (face == 0) saveTarget();
  setRenderTarget(cubeFace(gD3DRes.cubeMaps[index], face, 0), gD3DRes.cubeMapDepth);
  gTargets.lastFace = face;
  gD3D.renderingToTarget = true;
  return 1;
}

int APIDLLendCubeMap() {
  // After faces 0 to 4 the cube face stays bound and only the flag drops; the saved targets come
  // back after face 5.
  if (gTargets.lastFace == 5) restoreTarget();
  gD3D.renderingToTarget = false;
  return 1;
}

int APIDLLsetCubeMapTexture(int index, int slot) {
  // The caller names an existing cube map; a slot outside the eight is ignored.
  if (slot < 0 || slot >= kTextureSlots || index < 0 || index >= kMaxTargetTextures) return 1;
  gDrawState.slots[slot] = gD3DRes.cubeMaps[index];
  return 1;
}

int APIDLLbeginRenderTexture(int index) {
  if (index < 0 || index >= gD3DRes.renderTextureCount) return 0;
  saveTarget();
  setRenderTarget(textureLevel(gD3DRes.renderTextures[index], 0), gD3DRes.renderTextureDepth);
  gD3D.renderingToTarget = true;
  return 1;
}

int APIDLLendRenderTexture() {
  restoreTarget();
  gD3D.renderingToTarget = false;
  return 1;
}

int APIDLLsetRenderTexture(int index, int slot) {
  if (slot < 0 || slot >= kTextureSlots || index < 0 || index >= kMaxTargetTextures) return 1;
  // The slot receives the bare pointer, so a later exchangeKeptTarget does not change which
  // texture it names.
  gDrawState.slots[slot] = gD3DRes.renderTextures[index];
  return 1;
}

// Copies the current window's frame into render texture 0 by drawing it as a quad of two
// triangles. With no render texture or no current context it does nothing and still returns 1.
int APIDLLdrawToRenderTexture(int) {
  if (gD3DRes.renderTextureCount < 1 || !gD3D.current) return 1;
  // The frame is drawn straight into the window's back buffer: that is what is copied.
  gDrawState.slots[0] = surfaceTexture(windowFrameTarget(gD3D.currentIndex));
  saveTarget();
  setRenderTarget(textureLevel(gD3DRes.renderTextures[0], 0), gD3DRes.renderTextureDepth);
  gD3D.renderingToTarget = true;
  CMini3D::beginScene();
  // The quad covers the texture in pixels: a size of 512 gives corners from 0,0 to 512,512 while
  // the texture coordinates run from 0 to 1.
  float size = float(gD3D.settings.renderTextureSize);
  SD3DTLVertex quad[4];
  setQuadCorners(quad, SD3DTLVertex{0, 0, 0, 1.0f, 0xFFFFFFFFu, 0, 0, 0}, {0, 0, size, size}, {0, 0, 1, 1});
  APIDLLsetTextureAddress(3, 0);
  gDrawState.lastAppliedType = -1;
  if (gD3D.sceneOpen) drawScreenVertices(quad, 4, kQuadIndices, 2, 0);
  CMini3D::endScene();
  // The window's frame is drawn into this same buffer, so leaving it in slot 0 could make a later
  // draw sample its own target.
  gDrawState.slots[0] = nullptr;
  restoreTarget();
  gD3D.renderingToTarget = false;
  return 1;
}

// Swaps the two pointers, so no texels move. It is refused while a target is being rendered,
// because the bound surface would then belong to the other array.
int exchangeKeptTarget(int target, int slot) {
  if (target < 0 || target >= gD3DRes.renderTextureCount || slot < 0 || slot >= gD3DRes.keptTextureCount) return 0;
  if (gD3D.renderingToTarget) return 0;
  std::swap(gD3DRes.renderTextures[target], gD3DRes.keptTextures[slot]);
  return 1;
}

// A nonzero toKept copies from the render texture to the kept one, zero copies back. Unlike
// exchangeKeptTarget this moves texels, and a failed copy returns 0.
int copyKeptTarget(int target, int slot, int toKept) {
  if (target < 0 || target >= gD3DRes.renderTextureCount || slot < 0 || slot >= gD3DRes.keptTextureCount) return 0;
  if (gD3D.renderingToTarget) return 0;
  Surface* rendered = textureLevel(gD3DRes.renderTextures[target], 0);
  Surface* kept = textureLevel(gD3DRes.keptTextures[slot], 0);
  return (toKept ? copyLevel(rendered, kept) : copyLevel(kept, rendered)) == kOk ? 1 : 0;
}

uint32_t keptTargetGeneration() { return gD3DRes.keptTextureCount > 0 ? gD3DRes.targetGeneration : 0; }

int APIDLLsetDynamicTexture(int index, int slot) {
  if (index < 0 || index >= gD3DRes.dynamicTextureCount || slot < 0 || slot >= kTextureSlots) return 0;
  gDrawState.slots[slot] = gD3DRes.dynamicTextures[index];
  return 1;
}

// Only one dynamic texture can be locked at a time; a second call returns 0 and leaves the outputs
// untouched. *size is written only on success and comes from the settings, not from the texture.
int APIDLLlockDynamicTexture(int index, void** surface, void** bits, int* pitch, int* size) {
  if (gTargets.lockedDynamic) return 0;
  if (index < 0 || index >= gD3DRes.dynamicTextureCount) {
    *surface = nullptr;
    *bits = nullptr;
    *pitch = 0;
    return 0;
  }
  Surface* level = textureLevel(gD3DRes.dynamicTextures[index], 0);
  if (!level) FATAL("Can't get surface level on texture");
  SLockedRect locked;
  if (lockSurface(level, nullptr, &locked, kLockDiscard) != kOk) FATAL("Unable to lock dynamic texture rect");
  gTargets.lockedDynamic = level;
  *surface = level;
  *bits = locked.bits;
  *pitch = locked.pitch;
  *size = gD3D.settings.dynamicTextureSize;
  return 1;
}

int APIDLLunlockDynamicTexture() {
  // The surface comes from the lock record, so the caller passes nothing and an unmatched unlock
  // just returns 0.
  if (!gTargets.lockedDynamic) return 0;
  unlockSurface(gTargets.lockedDynamic);
  gTargets.lockedDynamic = nullptr;
  return 1;
}

int APIDLLreserved65() { return 0; }
int APIDLLreserved66() { return 0; }
int APIDLLreserved70() { return 0; }
int APIDLLdrawMeshBuffer(void*, const SVertex*, int, const uint16_t*, int, int, int, int) { return 0; }

int APIDLLallocVertexBuffer(const void* data, int count, int vertexSize, SVertexBuffer** out) {
  *out = nullptr;
  // *out is already null here, so a caller without shaders gets no handle and must draw another
  // way.
  if (fixedFunction()) return 0;
  int bytes = count * vertexSize;
  VertexBuffer* buffer = nullptr;
  // The sizes are tested first, so an empty buffer is never requested from the device; either
  // failure is fatal.
  if (count < 1 || vertexSize < 1 || createVertexBuffer(bytes, kUsageWriteOnly, Pool::Managed, &buffer) != kOk)
    FATAL("APIDLLallocVertexBuffer - Unable to create vertex buffer");
  void* to = nullptr;
  if (lockVertexBuffer(buffer, 0, bytes, &to, 0) != kOk) FATAL("APIDLLallocVertexBuffer - Unable to lock vertex buffer");
  memcpy(to, data, size_t(bytes));
  if (unlockVertexBuffer(buffer) != kOk) FATAL("APIDLLallocVertexBuffer - Unable to unlock vertex buffer");
  auto* handle = new (std::nothrow) SVertexBuffer{buffer};
  if (!handle) FATAL("APIDLLallocVertexBuffer - Unable to create vertex buffer");
  *out = handle;
  return 1;
}

int APIDLLfreeVertexBuffer(SVertexBuffer* buffer) {
  if (!buffer) return 1;
  // Without a context the name is dropped by the driver; the record is freed either way.
  release(buffer->buffer);
  delete buffer;
  return 1;
}

int APIDLLdrawVertexBuffer(SVertexBuffer* buffer, int vertexCount, const uint16_t* indices, int triangleCount,
                           int flags) {
  int vs, ps;
  selectVertexShaders(flags, &vs, &ps);
  // The stride of 32 is the size of a kModelLayout vertex: 12 bytes of position, 12 of normal and
  // 8 of texture coordinates.
  return drawStatic(buffer, 32, vertexCount, indices, triangleCount, flags, vs, ps,
                    "Can't set stream source to SVertex buffer");
}

int APIDLLdrawShadedVertexBuffer(SVertexBuffer* buffer, int vertexCount, const uint16_t* indices,
                                 int triangleCount, int flags) {
  // Shader numbers are positions in gVertexShaders: 4 is kPrelit on kLitLayout. Number 24 is
  // declared on kModelLayout, yet works here because both layouts take 32 bytes and its body reads
  // only the position at offset 0.
  int vs = 4, ps = 0;
  switch (gDrawState.shadingType) {
    case 1: ps = 2; break;
    case 2: ps = 3; break;
    case 6: break;
    case 8: vs = 24; ps = 1; break;
    case 10: vs = 19; break;
    case 20: case 24: case 32: vs = 37; break;
    default:
      // The projected flag counts only when no shading type above has claimed the draw.
      if (flags & kRenderProjected) {
        vs = 7;
        ps = 1;
      }
      break;
  }
  return drawStatic(buffer, 32, vertexCount, indices, triangleCount, flags, vs, ps,
                    "Can't set stream source to SVertex buffer");
}

int APIDLLdrawBasisVertexBuffer(SVertexBuffer* buffer, int vertexCount, const uint16_t* indices, int triangleCount,
                                int flags) {
  int vs, ps;
  selectBasisShaders(flags, &vs, &ps);
  // The last element of kBasisLayout is a 4-byte colour at offset 76, which gives the stride of
  // 80.
  return drawStatic(buffer, 80, vertexCount, indices, triangleCount, flags, vs, ps,
                    "Can't set stream source to SVertex buffer");
}

int APIDLLdrawBoneVertexBuffer(SVertexBuffer* buffer, int vertexCount, const uint16_t* indices, int triangleCount,
                               const CXform*, int boneCount, int flags) {
  // Each bone takes three constant registers, so 21 bones need 63, which fit in the range c29 to
  // c95 that the bone shaders can address. Larger counts are refused before any state changes.
  if (boneCount > 21) return 0;
  bool projected = flags & kRenderProjected;
  // Cases that set only vs keep the pixel shader chosen here: type 11 with the projected flag
  // gives 17 and 1, while type 23 forces 30 and 0.
  int vs = projected ? 18 : 16, ps = projected ? 1 : 0;
  switch (gDrawState.shadingType) {
    case 11: vs = 17; break;
    case 2: case 15: case 16: vs = 27; ps = 3; break;
    case 1: case 25: case 26: vs = 28; ps = 2; break;
    case 21: vs = 29; break;
    case 23: vs = 30; ps = 0; break;
    default: break;
  }
  return drawStatic(buffer, 128, vertexCount, indices, triangleCount, flags, vs, ps,
                    "Can't set stream source to SBoneVertex buffer");
}

int APIDLLcanUseVertexBuffers() { return fixedFunction() ? 0 : 1; }
