// The render API table: the one interface between everything that draws and the back end.
// 83 entries in a fixed slot order; an entry returns 1 when done and 0 when it did nothing, and an
// empty entry means the caller draws in software.
#pragma once

#include <cstdint>

#include "engine/draw/vertex.h"
#include "platform/window/window.h"

// Only pointers to these types appear below, so naming them is enough.
struct CXform;
struct STextureEntry;
struct SVertexBuffer;

// Given to slot 0; the back end keeps a copy and reads neither word.
struct SRenderOptions {
  // Both members point at words that live elsewhere, so a copy of this struct still refers to the
  // same words.
  int32_t* useAGPFlag;
  int32_t* extra;
};

// The position of an entry is its identity, so a new one must not shift those after it. The
// members are plain function pointers, and assigning SRenderApi{} makes them all null, which is
// how the table is emptied. A caller therefore tests an entry before using it. Each fill starts
// from such an empty table, so a slot the back end does not set stays null.
struct SRenderApi {
  // The first entry called after the table is filled; bindRenderApi goes no further when it is
  // empty or gives 0.
  int (*APIDLLopen)(HWND window, const SRenderOptions* options);
  // unbindRenderApi calls this before it empties the table, as the pointer is gone afterwards.
  int (*APIDLLclose)();
  int (*APIDLLpresent)();
  int (*APIDLLsetWindow)(HWND window, int windowed);
  int (*APIDLLcreateWindow)(int width, int height, int bpp, uint8_t** rows, HWND window);
  int (*APIDLLdestroyWindow)(int index);
  int (*APIDLLselectWindow)(int index, uint8_t** rows);
  int (*APIDLLsetVideoMode)(int width, int height, int bpp, uint8_t** rows, int index);
  int (*APIDLLcloseDevice)();
  int (*APIDLLbeginScene)();
  int (*APIDLLendScene)();
  int (*APIDLLlockBackBuffer)();
  int (*APIDLLunlockBackBuffer)();
  int (*APIDLLcreateTexture)(const STextureEntry* entry, int unused);
  // The number in a reserved entry's name is its slot, counted from 0. These entries hold their
  // places so that later ones keep theirs.
  int (*APIDLLreserved14)();
  int (*APIDLLreserved15)();
  int (*APIDLLloadTexture)(int handle, const STextureEntry* entry);
  int (*APIDLLsetTexture)(int handle, int slot);
  int (*APIDLLfreeTexture)(int handle);
  int (*APIDLLclear)(int flags, uint32_t colour);
  // bindRenderApi calls this last, after the open, and its result decides whether the bind
  // succeeded.
  int (*APIDLLselectAdapter)(int index);
  int (*APIDLLgetAdapters)(int* count, const char** drivers, const char** descriptions, uint32_t* vendorIds,
                           uint32_t* deviceIds);
  int (*APIDLLcountTextures)(int width);
  int (*APIDLLsetViewport)(float left, float top, float right, float bottom, float nearZ, float farZ);
  int (*APIDLLsetAlpha)(float alpha);
  int (*APIDLLsetAmbientLight)(float r, float g, float b);
  int (*APIDLLsetLightColor)(float r, float g, float b, int light);
  int (*APIDLLsetTransform)(const float* transform, float xScale, float yScale);
  int (*APIDLLsetTextureProjection)(const float* matrix, float nearZ, float farZ);
  int (*APIDLLsetTexGenMatrix)(const float* matrix);
  int (*APIDLLsetTextureMatrix)(const float* matrix);
  int (*APIDLLdrawVertices)(const SVertex* vertices, int vertexCount, const uint16_t* indices, int triangleCount,
                            int flags);
  // Goes with the entry below, which takes indices but no vertices: the vertices have to be handed
  // over here first.
  int (*APIDLLfillBasisBuffer)(const SVertexBasis* vertices, int count);
  int (*APIDLLdrawBasisBuffer)(const uint16_t* indices, int triangleCount, int flags);
  int (*APIDLLdrawStencilVertices)(const SVertexStencil* vertices, int vertexCount, const uint16_t* indices,
                                   int triangleCount, int flags);
  int (*APIDLLdrawSkinnedVertices)(const SVertexBone* vertices, int vertexCount, const uint16_t* indices,
                                   int triangleCount, const CXform* bones, int boneCount, int flags);
  int (*APIDLLdrawLitVertices)(const SDX8LVertex* vertices, int vertexCount, const uint16_t* indices,
                               int triangleCount, int flags);
  int (*APIDLLdrawTLVertices)(const SD3DTLVertex* vertices, int vertexCount, const uint16_t* indices,
                              int triangleCount, int flags);
  int (*APIDLLdrawTLVerticesUP)(const SVertexClip* vertices, int vertexCount, const uint16_t* indices,
                                int triangleCount, int flags);
  int (*APIDLLdrawLitPoints)(const SDX8LVertex* vertices, int count, int flags);
  int (*APIDLLdrawTLPoints)(const SD3DTLVertex* vertices, int count, int flags);
  int (*APIDLLdrawLitLines)(const SDX8LVertex* vertices, int count, int flags, int strip);
  int (*APIDLLdrawTLLines)(const SD3DTLVertex* vertices, int count, int flags, int strip);
  int (*APIDLLfreeAllTextures)();
  int (*APIDLLsetCullMode)(int mode);
  int (*APIDLLsetClipFlags)(int flags);
  int (*APIDLLsetTextureAddress)(int clampBits, int slot);
  int (*APIDLLsetFog)(float r, float g, float b, float start, float end);
  int (*APIDLLsetFillMode)(int mode);
  int (*APIDLLsetLighting)(int on);
  int (*APIDLLsetShaderLight)(const float* position, float range, uint32_t colour);
  int (*APIDLLhasTextOutput)();
  int (*APIDLLreleaseResources)();
  int (*APIDLLrestoreResources)();
  int (*APIDLLsetShaderType)(int type);
  int (*APIDLLbeginCubeMapFace)(int index, int face);
  int (*APIDLLendCubeMap)();
  int (*APIDLLsetCubeMapTexture)(int index, int slot);
  int (*APIDLLbeginRenderTexture)(int index);
  int (*APIDLLendRenderTexture)();
  int (*APIDLLsetRenderTexture)(int index, int slot);
  int (*APIDLLdrawToRenderTexture)(int unused);
  int (*APIDLLsetDynamicTexture)(int index, int slot);
  int (*APIDLLlockDynamicTexture)(int index, void** surface, void** bits, int* pitch, int* size);
  int (*APIDLLunlockDynamicTexture)();
  int (*APIDLLreserved65)();
  int (*APIDLLreserved66)();
  int (*APIDLLdrawMeshBuffer)(void* meshBuffer, const SVertex* vertices, int vertexCount, const uint16_t* indices,
                              int triangleCount, int flags, int first, int count);
  // The new buffer comes back through out. A render packet passes its own vertexBuffer field and
  // ignores the result: a field that stays null means the packet is drawn from its vertices in
  // memory.
  int (*APIDLLallocVertexBuffer)(const void* data, int count, int vertexSize, SVertexBuffer** out);
  // Buffers are given back through the same table that made them, so they have to be freed before
  // the table is emptied.
  int (*APIDLLfreeVertexBuffer)(SVertexBuffer* buffer);
  int (*APIDLLreserved70)();
  // Takes three 16-bit indices per triangle, so 10 triangles need 30 indices. The indices stay in
  // the caller's memory; only the vertices are in the buffer. Render packets use this entry for
  // plain vertices and the next two for lit and basis vertices.
  int (*APIDLLdrawVertexBuffer)(SVertexBuffer* buffer, int vertexCount, const uint16_t* indices, int triangleCount,
                                int flags);
  int (*APIDLLdrawShadedVertexBuffer)(SVertexBuffer* buffer, int vertexCount, const uint16_t* indices,
                                      int triangleCount, int flags);
  int (*APIDLLdrawBasisVertexBuffer)(SVertexBuffer* buffer, int vertexCount, const uint16_t* indices,
                                     int triangleCount, int flags);
  // A render packet passes a short palette here, gathered from its bone list, and not the full set
  // of transforms: boneCount is the number of palette entries.
  int (*APIDLLdrawBoneVertexBuffer)(SVertexBuffer* buffer, int vertexCount, const uint16_t* indices,
                                    int triangleCount, const CXform* bones, int boneCount, int flags);
  int (*APIDLLsetAlphaTest)(int reference);
  int (*APIDLLsetStencilMode)(int on);
  int (*APIDLLsetStencilPass)(int kind);
  int (*APIDLLsetStencilTest)(int kind);
  int (*APIDLLsetSrcBlend)(int mode);
  int (*APIDLLsetDestBlend)(int mode);
  int (*APIDLLsetSpareValue)(int value);
  int (*APIDLLcanUseVertexBuffers)();
};
// The assertion below catches an entry added or removed, since the size must be 83 pointers: 664
// bytes where a pointer takes 8. Two entries that change places keep the size and go unnoticed.
constexpr int kRenderApiSlots = 83;
static_assert(sizeof(SRenderApi) == kRenderApiSlots * sizeof(void*));

extern SRenderApi gRenderApi;
// Set while the back end can draw; the drawing layer draws in software while it is clear.
extern int gRenderReady;
extern SRenderOptions gRenderOptions;

// The back end fills every slot with its entries. One back end is built into the program and
// registers itself here; with none registered the table stays unbound and drawing is software.
using RenderBackEndFill = void (*)(SRenderApi* api);
// Only stores the function; the table changes at the next bindRenderApi.
void setRenderBackEnd(RenderBackEndFill fill);
bool hasRenderBackEnd();
// The back end registered (listed with the start-up links).
extern RenderBackEndFill gRenderBackEnd;

// Gives 1 only when a back end is registered, opens, and accepts the remembered adapter. The
// texture cache is reset in any case, even when the bind then fails.
int bindRenderApi(HWND window);
// Gives 1 whether or not anything was bound, and clears gRenderReady as well.
int unbindRenderApi();
int isRenderApiBound();
int selectRenderAdapter(int index);
int getRenderAdapters(int* count, const char** drivers, const char** descriptions, uint32_t* vendorIds,
                      uint32_t* deviceIds);
// Gives 0 while gRenderReady is clear, even with the table filled.
int countRenderTextures(int width);

// The back ends the video options dialog lists: {file name, display name}, ending in two nulls.
struct SRenderBackEndName {
  const char* fileName;
  const char* displayName;
};
// Two back ends and the end mark: a loop stops at the null fileName.
extern const SRenderBackEndName gRenderBackEndNames[3];
