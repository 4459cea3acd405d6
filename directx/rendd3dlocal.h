// The back end's own records and globals: one device with up to six windows, its resources,
// textures, embedded shaders, per-draw state, transforms and lights, immediate drawing, render
// targets and static vertex buffers, on the GPU layer of platform/gpu.
#pragma once

#include <cstdint>

#include "directx/rendd3d.h"
#include "engine/draw/renderstates.h"
#include "engine/render/renderapi.h"
#include "platform/gpu/gpu.h"

// ---------------------------------------------------------------------------------------------
// Device, windows and video modes

constexpr int kMaxRenderWindows = 6;
constexpr int kSavedRows = 8192;  // the drawing layer's whole row table: a window may be that high
constexpr int kMaxAdapters = 16;

struct SWindowRecord {
  int32_t width = 640;
  int32_t height = 480;
  int32_t bpp = 16;  // anything but 16 means 32
  uint8_t** rows = nullptr;
  uint8_t* savedRows[kSavedRows] = {};
  HWND window = nullptr;
  plat::gpu::SwapChain* swapChain = nullptr;
  plat::gpu::Surface* depth = nullptr;  // window 0 borrows the device's own
  plat::gpu::Texture* sceneTexture = nullptr;
};

struct SAdapterRecord {
  char driver[512];
  char description[512];
  uint32_t vendorId;
  uint32_t deviceId;
  uint8_t identifier[16];
};

// render.ini, section "Graphics"; kept across device creations.
struct SRenderSettings {
  int32_t useFixedFunctionPipe = 0;
  int32_t syncRetrace = 1;
  int32_t renderTextureCount = 0;
  int32_t renderTextureSize = 128;
  int32_t cubeMapCount = 0;
  int32_t cubeMapSize = 256;
  int32_t dynamicTextureCount = 0;
  int32_t dynamicTextureSize = 128;
  int32_t useWBuffer = 0;
};

struct SD3DBackEnd {
  bool systemObject = false;  // the adapters' system object exists
  HWND focusWindow = nullptr;
  int32_t windowed = 1;
  int32_t currentIndex = -1;
  SWindowRecord* current = nullptr;
  SWindowRecord* windows[kMaxRenderWindows] = {};
  bool sceneOpen = false;
  bool backBufferLocked = false;
  bool frameComposed = false;
  bool renderingToTarget = false;
  plat::gpu::Surface* lockedTarget = nullptr;
  int32_t adapter = 0;
  plat::gpu::SPresentParams presentParams;
  plat::gpu::SPresentParams extraPresentParams;
  plat::gpu::SCaps caps{};
  SRenderOptions options{};
  SAdapterRecord adapters[kMaxAdapters] = {};
  int32_t adapterCount = 0;
  SRenderSettings settings;
};
extern SD3DBackEnd gD3D;

inline bool fixedFunction() { return gD3D.settings.useFixedFunctionPipe != 0; }

// Ends the program with the result's description unless it is a success.
void reportD3DError(plat::gpu::Result result, const char* what);
const char* d3dErrorDescription(plat::gpu::Result result);
// Fills present parameters for a window record.
void chooseVideoMode(SWindowRecord* record, plat::gpu::SPresentParams* params);
int rebuildExtraWindow(int width, int height, int index);
// Where a window's scenes are drawn: its back buffer (the device's for window 0, its swap chain's
// for an extra window), or its scene texture where it has no back buffer of its own.
plat::gpu::Surface* windowFrameTarget(int index);
// Releases an additional window's swap chain, depth buffer and scene texture and clears them.
void releaseWindowTargets(SWindowRecord* w);

// ---------------------------------------------------------------------------------------------
// Device resources

constexpr int kModelVertexCapacity = 65000;
constexpr int kScreenVertexCapacity = 10000;
constexpr int kLitVertexCapacity = 20000;
constexpr int kBasisVertexCapacity = 65000;
constexpr int kStencilVertexCapacity = 250000;
constexpr int kIndexCapacity = 65000;  // triangles
constexpr int kImageSurfaceSize = 2048;
// The two upload surfaces take the largest texture a .tex file may hold.
constexpr int kUploadSurfaceSize = 4096;
constexpr int kNormalCubeSize = 256;
constexpr int kMaxTargetTextures = 64;
// Textures of the render textures' size kept beside them: a picture composed in a render texture
// is exchanged into one and back, so that it need not be composed again.
constexpr int kKeptTextures = 8;

// The 24-byte pre-lit vertex of the lit buffer.
struct SD3DLVertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};
static_assert(sizeof(SD3DLVertex) == 24);

enum EDynamicBuffer { kModelBuffer, kScreenBuffer, kLitBuffer, kBasisBuffer, kStencilBuffer, kDynamicBuffers };

struct SD3DResources {
  plat::gpu::VertexBuffer* buffers[kDynamicBuffers] = {};
  plat::gpu::IndexBuffer* indices = nullptr;
  // Write positions in records (triangles for the indices); never reset.
  int32_t cursor[kDynamicBuffers] = {};
  int32_t indexCursor = 0;
  plat::gpu::Surface* alphaSource = nullptr;
  plat::gpu::Surface* source565 = nullptr;
  plat::gpu::Format alphaSourceFormat = plat::gpu::Format::A8R8G8B8;
  int32_t defaultTextureFormat = 3;
  plat::gpu::Texture* normalCube = nullptr;
  plat::gpu::Texture* renderTextures[kMaxTargetTextures] = {};
  int32_t renderTextureCount = 0;
  plat::gpu::Surface* renderTextureDepth = nullptr;
  plat::gpu::Texture* cubeMaps[kMaxTargetTextures] = {};
  int32_t cubeMapCount = 0;
  plat::gpu::Surface* cubeMapDepth = nullptr;
  plat::gpu::Texture* dynamicTextures[kMaxTargetTextures] = {};
  int32_t dynamicTextureCount = 0;
  plat::gpu::Texture* keptTextures[kKeptTextures] = {};
  int32_t keptTextureCount = 0;
  // Counts every making and release of the targets: what a target held is gone when it changes.
  uint32_t targetGeneration = 0;
};
extern SD3DResources gD3DRes;

extern const int kBufferCapacity[kDynamicBuffers];
extern const int kBufferStride[kDynamicBuffers];
// The fixed-function format of each buffer's records (a basis vertex by its leading position,
// normal and texture pair).
extern const uint32_t kBufferFixedFormat[kDynamicBuffers];

void createDeviceResources();
// Render texture `target` and kept texture `slot` change places; 0 when either is missing.
int exchangeKeptTarget(int target, int slot);
int copyKeptTarget(int target, int slot, int toKept);
uint32_t keptTargetGeneration();
void releaseDeviceResources(int losingFocus);
// Copies count records into a dynamic buffer by the cursor rule; returns the first record.
// convert (may be null) writes the records instead of a plain copy.
int fillDynamicBuffer(EDynamicBuffer buffer, const void* records, int count, int sourceStride,
                      void (*convert)(void* out, const void* in, int count));

// ---------------------------------------------------------------------------------------------
// Textures

constexpr int kTextureRecords = 4096;

struct STextureRecord {
  int32_t format;
  int32_t width;
  int32_t height;
  int32_t flags;
  int32_t mipLevels;
  int32_t reserved;
  int16_t width16;
  int16_t height16;
  int32_t levelCount;
  plat::gpu::Format d3dFormat;
  plat::gpu::Texture* texture;
};
extern STextureRecord gTextureRecords[kTextureRecords];
void clearTextureRecords();

// ---------------------------------------------------------------------------------------------
// Embedded shaders

constexpr int kVertexShaderCount = 45;
constexpr int kPixelShaderCount = 15;

struct SVertexShaderEntry {
  const plat::gpu::SVertexLayout* declaration;
  const char* code;  // null: the fixed-function format only
  const char* name;
  uint32_t fvf;
  uint32_t handle;
};
struct SPixelShaderEntry {
  const char* samplers;
  const char* code;
  const char* name;
  uint32_t handle;
};
extern SVertexShaderEntry gVertexShaders[kVertexShaderCount];
extern SPixelShaderEntry gPixelShaders[kPixelShaderCount];

void createShaders();
void deleteShaders();
// recordFormat is the fixed-function format of the records the draw streams: with the
// fixed-function pipe an entry without a format of its own draws them with it.
void selectShaders(int vertexShader, int pixelShader, uint32_t recordFormat);

// ---------------------------------------------------------------------------------------------
// Per-draw state

constexpr int kTextureSlots = 8;

struct SDrawStateRecord {
  uint32_t renderStates[plat::gpu::kRenderStateCount];
  uint32_t stageStates[plat::gpu::kStages][plat::gpu::kStageStateCount];
  plat::gpu::Texture* slots[kTextureSlots];
  int32_t addressFlags[kTextureSlots];
  plat::gpu::Texture* boundStages[4];
  int32_t shadingType;
  int32_t lastAppliedType;
  uint32_t srcBlend;
  uint32_t destBlend;
  uint32_t blendOp;
  int32_t lastFlags;
  uint32_t depthEnable;
  int32_t stencilMode;
  int32_t fillMode;
};
extern SDrawStateRecord gDrawState;

void applyDrawState(int flags);
void setRenderStateCached(int state, uint32_t value);
void setTextureStageStateCached(int stage, int state, uint32_t value);
void resetStateCaches();
// The known-state pass's part: forget the last flags and bound stages, empty the slots.
void forgetDrawState();

// ---------------------------------------------------------------------------------------------
// Transforms, lights, viewport and render states

struct STransformState {
  float nearZ = 1.0f;
  float farZ = 6400.0f;
  bool projectionDirty = true;
  float xScale = 0.0f;
  float yScale = 0.0f;
  float projection[16] = {};
  float modelToCamera[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float lightDirection[3][3] = {};
  float eye[3] = {};
  float lightColour[3][3] = {{1, 1, 1}, {0, 0, 0}, {0, 0, 0}};
  float ambient[3] = {};
  int32_t lighting = 1;
  float alpha = 0.0f;
  float fogColour[3] = {};
  float fogStart = 0.0f;
  float fogEnd = 0.0f;
  float pointLight[3] = {};
  float pointRange = 0.0f;
  uint32_t pointColour = 0;
  float texGen[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float textureProjection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float textureMatrix[8] = {1, 0, 0, 0, 0, 1, 0, 0};
  int32_t cullMode = 0;  // 0 counter-clockwise culled, 1 clockwise, else none
  int32_t spareValue = 0;
  bool constantsDirty = true;
  float constants[29][4] = {};
  float shadow[96][4] = {};  // what the device holds
};
extern STransformState gTransform;

void uploadShaderConstants();
void setupFixedLights();
void clearConstantShadow();

// ---------------------------------------------------------------------------------------------
// Immediate drawing

struct SImmediateState {
  uint32_t deviceCull = 0;  // 0: not given yet
  int32_t deviceLighting = -1;
  int32_t basisFirst = 0;
  int32_t basisCount = 0;
};
extern SImmediateState gImmediate;

void applyCullMode();
void fillIndexBuffer(const uint16_t* indices, int triangleCount);
// The shader pair of the shading type for model and basis vertices.
void selectVertexShaders(int flags, int* vertexShader, int* pixelShader);
void selectBasisShaders(int flags, int* vertexShader, int* pixelShader);
// Draws screen-space vertices from the screen buffer: the body of slot 37.
int drawScreenVertices(const SD3DTLVertex* vertices, int vertexCount, const uint16_t* indices, int triangleCount,
                       int flags);

// ---------------------------------------------------------------------------------------------
// Render targets

struct STargetState {
  plat::gpu::Surface* savedTarget = nullptr;
  plat::gpu::Surface* savedDepth = nullptr;
  int32_t lastFace = -1;
  plat::gpu::Surface* lockedDynamic = nullptr;
};
extern STargetState gTargets;

// ---------------------------------------------------------------------------------------------
// The entries, for the table

int APIDLLopen(HWND window, const SRenderOptions* options);
int APIDLLclose();
int APIDLLpresent();
int APIDLLsetWindow(HWND window, int windowed);
int APIDLLcreateWindow(int width, int height, int bpp, uint8_t** rows, HWND window);
int APIDLLdestroyWindow(int index);
int APIDLLselectWindow(int index, uint8_t** rows);
int APIDLLsetVideoMode(int width, int height, int bpp, uint8_t** rows, int index);
int APIDLLcloseDevice();
int APIDLLbeginScene();
int APIDLLendScene();
int APIDLLlockBackBuffer();
int APIDLLunlockBackBuffer();
int APIDLLclear(int flags, uint32_t colour);
int APIDLLselectAdapter(int index);
int APIDLLgetAdapters(int* count, const char** drivers, const char** descriptions, uint32_t* vendorIds,
                      uint32_t* deviceIds);
int APIDLLreleaseResources();
int APIDLLrestoreResources();

int APIDLLcreateTexture(const STextureEntry* entry, int headerOnly);
int APIDLLreserved14();
int APIDLLreserved15();
int APIDLLloadTexture(int handle, const STextureEntry* entry);
int APIDLLsetTexture(int handle, int slot);
int APIDLLfreeTexture(int handle);
int APIDLLfreeAllTextures();
int APIDLLcountTextures(int width);

int APIDLLsetShaderType(int type);
int APIDLLsetSrcBlend(int mode);
int APIDLLsetDestBlend(int mode);
int APIDLLsetFillMode(int mode);

int APIDLLsetViewport(float left, float top, float right, float bottom, float nearZ, float farZ);
int APIDLLsetAlpha(float alpha);
int APIDLLsetAmbientLight(float r, float g, float b);
int APIDLLsetLightColor(float r, float g, float b, int light);
int APIDLLsetTransform(const float* transform, float xScale, float yScale);
int APIDLLsetTextureProjection(const float* matrix, float nearZ, float farZ);
int APIDLLsetTexGenMatrix(const float* matrix);
int APIDLLsetTextureMatrix(const float* matrix);
int APIDLLsetCullMode(int mode);
int APIDLLsetClipFlags(int flags);
int APIDLLsetTextureAddress(int clampBits, int slot);
int APIDLLsetFog(float r, float g, float b, float start, float end);
int APIDLLsetLighting(int on);
int APIDLLsetShaderLight(const float* position, float range, uint32_t colour);
int APIDLLsetAlphaTest(int reference);
int APIDLLsetStencilMode(int on);
int APIDLLsetStencilPass(int kind);
int APIDLLsetStencilTest(int kind);
int APIDLLsetSpareValue(int value);

int APIDLLdrawVertices(const SVertex* vertices, int vertexCount, const uint16_t* indices, int triangleCount,
                       int flags);
int APIDLLfillBasisBuffer(const SVertexBasis* vertices, int count);
int APIDLLdrawBasisBuffer(const uint16_t* indices, int triangleCount, int flags);
int APIDLLdrawStencilVertices(const SVertexStencil* vertices, int vertexCount, const uint16_t* indices,
                              int triangleCount, int flags);
int APIDLLdrawSkinnedVertices(const SVertexBone* vertices, int vertexCount, const uint16_t* indices,
                              int triangleCount, const CXform* bones, int boneCount, int flags);
int APIDLLdrawLitVertices(const SDX8LVertex* vertices, int vertexCount, const uint16_t* indices, int triangleCount,
                          int flags);
int APIDLLdrawTLVertices(const SD3DTLVertex* vertices, int vertexCount, const uint16_t* indices, int triangleCount,
                         int flags);
int APIDLLdrawTLVerticesUP(const SVertexClip* vertices, int vertexCount, const uint16_t* indices, int triangleCount,
                           int flags);
int APIDLLdrawLitPoints(const SDX8LVertex* vertices, int count, int flags);
int APIDLLdrawTLPoints(const SD3DTLVertex* vertices, int count, int flags);
int APIDLLdrawLitLines(const SDX8LVertex* vertices, int count, int flags, int strip);
int APIDLLdrawTLLines(const SD3DTLVertex* vertices, int count, int flags, int strip);
int APIDLLhasTextOutput();

int APIDLLbeginCubeMapFace(int index, int face);
int APIDLLendCubeMap();
int APIDLLsetCubeMapTexture(int index, int slot);
int APIDLLbeginRenderTexture(int index);
int APIDLLendRenderTexture();
int APIDLLsetRenderTexture(int index, int slot);
int APIDLLdrawToRenderTexture(int unused);
int APIDLLsetDynamicTexture(int index, int slot);
int APIDLLlockDynamicTexture(int index, void** surface, void** bits, int* pitch, int* size);
int APIDLLunlockDynamicTexture();
int APIDLLreserved65();
int APIDLLreserved66();
int APIDLLdrawMeshBuffer(void* meshBuffer, const SVertex* vertices, int vertexCount, const uint16_t* indices,
                         int triangleCount, int flags, int first, int count);
int APIDLLallocVertexBuffer(const void* data, int count, int vertexSize, SVertexBuffer** out);
int APIDLLfreeVertexBuffer(SVertexBuffer* buffer);
int APIDLLreserved70();
int APIDLLdrawVertexBuffer(SVertexBuffer* buffer, int vertexCount, const uint16_t* indices, int triangleCount,
                           int flags);
int APIDLLdrawShadedVertexBuffer(SVertexBuffer* buffer, int vertexCount, const uint16_t* indices,
                                 int triangleCount, int flags);
int APIDLLdrawBasisVertexBuffer(SVertexBuffer* buffer, int vertexCount, const uint16_t* indices, int triangleCount,
                                int flags);
int APIDLLdrawBoneVertexBuffer(SVertexBuffer* buffer, int vertexCount, const uint16_t* indices, int triangleCount,
                               const CXform* bones, int boneCount, int flags);
int APIDLLcanUseVertexBuffers();
