// The GPU device the hardware back end draws with: a small device model (adapters and display
// modes, one device with its back buffer and automatic depth buffer, textures and surfaces,
// vertex and index buffers, render and texture-stage states, vertex-shader constants, vertex
// and pixel programs, fixed-function transforms and lights, indexed drawing) carried out with
// OpenGL 3.3 core. Every render target is an off-screen texture kept top row first, as the
// back end addresses images; presenting copies the back buffer to the window.
#pragma once

#include <cstdint>

#include "platform/window/window.h"

namespace plat::gpu {

// ---- Results: 0 success, anything else a failure the caller reports.
using Result = int32_t;
enum : Result {
  kOk = 0,
  kErrFail = 0x7001,
  kErrOutOfMemory,
  kErrInvalidArg,
  kErrOutOfVideoMemory,
  kErrWrongTextureFormat,
  kErrUnsupportedColorOperation,
  kErrUnsupportedColorArg,
  kErrUnsupportedAlphaOperation,
  kErrUnsupportedAlphaArg,
  kErrTooManyOperations,
  kErrConflictingTextureFilter,
  kErrUnsupportedFactorValue,
  kErrConflictingRenderState,
  kErrUnsupportedTextureFilter,
  kErrConflictingTexturePalette,
  kErrDriverInternalError,
  kErrNotFound,
  kErrMoreData,
  kErrDeviceLost,
  kErrDeviceNotReset,
  kErrNotAvailable,
  kErrInvalidDevice,
  kErrInvalidCall,
};

enum class Format : int32_t {
  Unknown = 0,
  R8G8B8,
  A8R8G8B8,
  X8R8G8B8,
  R5G6B5,
  A4R4G4B4,
  D16,
  D24S8,
  D32,
};
int formatBytes(Format format);

// ---- Adapters and display modes
struct SAdapterIdentifier {
  char driver[512];
  char description[512];
  uint32_t vendorId;
  uint32_t deviceId;
  uint8_t deviceIdentifier[16];
};
struct SDisplayMode {
  int32_t width;
  int32_t height;
  int32_t refreshRate;
  Format format;
};
struct SCaps {
  int32_t vertexShaderVersion;  // major * 256 + minor
  int32_t pixelShaderVersion;
  bool dotProduct3;
  bool cubeTextures;
  bool dynamicTextures;
};

// The system object through which adapters are listed and the device is made. Opening fails
// when no OpenGL 3.3 context can be had.
bool openSystem();
void closeSystem();
bool systemOpen();
int adapterCount();
Result adapterIdentifier(int adapter, SAdapterIdentifier* out);
Result adapterDisplayMode(int adapter, SDisplayMode* out);
int adapterModeCount(int adapter);
Result adapterMode(int adapter, int index, SDisplayMode* out);
Result checkDepthStencilMatch(int adapter, Format display, Format depth);
Result adapterCaps(int adapter, SCaps* out);

// ---- Test controls: refuse a kind of object, to exercise the callers' failure paths.
enum class Refuse : int32_t { None = 0, CubeTextures = 1, RenderTargets = 2, DynamicTextures = 4, Present = 8 };
void setRefusals(int refuseMask);
int refusals();

// ---- Objects
struct Texture;
struct Surface;
struct VertexBuffer;
struct IndexBuffer;
struct SwapChain;

enum : int32_t { kUsageRenderTarget = 1, kUsageDynamic = 2, kUsageWriteOnly = 4 };
enum class Pool : int32_t { Default, Managed, System };

// ---- Device
enum : int32_t { kSwapCopy = 0, kSwapFlip = 1 };
struct SPresentParams {
  int32_t width = 0;
  int32_t height = 0;
  Format backBufferFormat = Format::Unknown;
  int32_t backBufferCount = 1;
  HWND window = nullptr;
  bool windowed = true;
  bool autoDepthStencil = true;
  Format autoDepthFormat = Format::D24S8;
  bool lockable = true;
  int32_t swapEffect = kSwapCopy;
  int32_t refreshRate = 0;
  int32_t presentInterval = 1;  // 0 immediate
};

Result createDevice(int adapter, HWND focus, const SPresentParams& params);
void releaseDevice();
bool deviceExists();
Result resetDevice(const SPresentParams& params);
SCaps deviceCaps();
Result beginScene();
Result endScene();
// Presents the device's back buffer, or a swap chain's.
Result present(SwapChain* chain = nullptr);
// The back buffer and automatic depth buffer belong to the device: they are never released.
Surface* backBuffer();
Surface* autoDepthStencil();

enum : uint32_t { kClearTarget = 1, kClearZBuffer = 2, kClearStencil = 4 };
Result clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil);

struct SViewport {
  int32_t x, y, width, height;
  float minZ, maxZ;
};
Result setViewport(const SViewport& viewport);
SViewport viewport();

// Extra windows: a back buffer of their own, presented into their window.
Result createSwapChain(const SPresentParams& params, SwapChain** out);
void release(SwapChain* chain);
Surface* swapChainBackBuffer(SwapChain* chain);

// ---- Textures and surfaces. Level and face surfaces belong to their texture.
Result createTexture(int width, int height, int levels, int usage, Format format, Pool pool, Texture** out);
Result createCubeTexture(int edge, int levels, int usage, Format format, Pool pool, Texture** out);
void release(Texture* texture);
Surface* textureLevel(Texture* texture, int level);
Surface* cubeFace(Texture* texture, int face, int level);
int textureLevels(Texture* texture);
// A system-memory image surface, and a depth-stencil surface.
Result createImageSurface(int width, int height, Format format, Surface** out);
Result createDepthStencilSurface(int width, int height, Format format, Surface** out);
void release(Surface* surface);  // only surfaces created on their own
// The texture a level surface belongs to (render targets are textures); null for the others.
Texture* surfaceTexture(Surface* surface);
int surfaceWidth(Surface* surface);
int surfaceHeight(Surface* surface);
Format surfaceFormat(Surface* surface);

struct SRect {
  int32_t left, top, right, bottom;
};
struct SLockedRect {
  int32_t pitch;
  void* bits;
};
enum : uint32_t { kLockDiscard = 1, kLockNoOverwrite = 2, kLockNoSysLock = 4, kLockReadOnly = 8 };
Result lockSurface(Surface* surface, const SRect* rect, SLockedRect* out, uint32_t flags);
Result unlockSurface(Surface* surface);
// Copies a rectangle of a system-memory surface into a texture level (same formats).
Result copyRects(Surface* source, const SRect* rect, Surface* dest, int x, int y);
// One texture level into another of the same size and format, on the device (no memory copy).
Result copyLevel(Surface* source, Surface* dest);

Result setRenderTarget(Surface* colour, Surface* depth);
Surface* renderTarget();
Surface* depthStencilTarget();

// ---- Buffers
Result createVertexBuffer(int bytes, int usage, Pool pool, VertexBuffer** out);
void release(VertexBuffer* buffer);
Result lockVertexBuffer(VertexBuffer* buffer, int offset, int size, void** out, uint32_t flags);
Result unlockVertexBuffer(VertexBuffer* buffer);
Result createIndexBuffer(int bytes, int usage, Pool pool, IndexBuffer** out);
void release(IndexBuffer* buffer);
Result lockIndexBuffer(IndexBuffer* buffer, int offset, int size, void** out, uint32_t flags);
Result unlockIndexBuffer(IndexBuffer* buffer);
// Null unbinds.
Result setStreamSource(VertexBuffer* buffer, int stride);
Result setIndices(IndexBuffer* buffer, int baseVertex);

// ---- Render states (values as the enums below; floats travel as their bit patterns)
enum RenderState : int32_t {
  kRsZEnable = 1,
  kRsFillMode = 2,
  kRsShadeMode = 3,
  kRsZWriteEnable = 4,
  kRsAlphaTestEnable = 5,
  kRsLastPixel = 6,
  kRsSrcBlend = 7,
  kRsDestBlend = 8,
  kRsCullMode = 9,
  kRsZFunc = 10,
  kRsAlphaRef = 11,
  kRsAlphaFunc = 12,
  kRsDitherEnable = 13,
  kRsAlphaBlendEnable = 14,
  kRsFogEnable = 15,
  kRsSpecularEnable = 16,
  kRsZVisible = 17,
  kRsFogColor = 18,
  kRsFogTableMode = 19,
  kRsFogStart = 20,
  kRsFogEnd = 21,
  kRsFogDensity = 22,
  kRsStencilEnable = 23,
  kRsStencilFail = 24,
  kRsStencilZFail = 25,
  kRsStencilPass = 26,
  kRsStencilFunc = 27,
  kRsStencilRef = 28,
  kRsStencilMask = 29,
  kRsStencilWriteMask = 30,
  kRsClipping = 31,
  kRsLighting = 32,
  kRsAmbient = 33,
  kRsFogVertexMode = 34,
  kRsBlendOp = 35,
  kRenderStateCount = 256,
};
enum : uint32_t { kFillPoint = 1, kFillWireframe = 2, kFillSolid = 3 };
enum : uint32_t { kShadeFlat = 1, kShadeGouraud = 2 };
enum : uint32_t { kCullNone = 1, kCullCw = 2, kCullCcw = 3 };
enum : uint32_t {
  kCmpNever = 1,
  kCmpLess,
  kCmpEqual,
  kCmpLessEqual,
  kCmpGreater,
  kCmpNotEqual,
  kCmpGreaterEqual,
  kCmpAlways,
};
enum : uint32_t {
  kBlendZero = 1,
  kBlendOne,
  kBlendSrcColor,
  kBlendInvSrcColor,
  kBlendSrcAlpha,
  kBlendInvSrcAlpha,
  kBlendDestAlpha,
  kBlendInvDestAlpha,
  kBlendDestColor,
  kBlendInvDestColor,
};
enum : uint32_t { kBlendOpAdd = 1, kBlendOpSubtract, kBlendOpRevSubtract, kBlendOpMin, kBlendOpMax };
enum : uint32_t { kFogNone = 0, kFogExp, kFogExp2, kFogLinear };
enum : uint32_t {
  kStencilKeep = 1,
  kStencilZero,
  kStencilReplace,
  kStencilIncrSat,
  kStencilDecrSat,
  kStencilInvert,
  kStencilIncr,
  kStencilDecr,
};
enum : uint32_t { kZFalse = 0, kZTrue = 1, kZUseW = 2 };
void setRenderState(int state, uint32_t value);
uint32_t renderState(int state);
// How many render and texture-stage states have reached the device (tests watch the caches).
int64_t stateCallCount();

// ---- Texture stages (8), their textures and texture-stage states
constexpr int kStages = 8;
enum TextureStageState : int32_t {
  kTssColorOp = 1,
  kTssColorArg1 = 2,
  kTssColorArg2 = 3,
  kTssAlphaOp = 4,
  kTssAlphaArg1 = 5,
  kTssAlphaArg2 = 6,
  kTssTexCoordIndex = 7,
  kTssAddressU = 8,
  kTssAddressV = 9,
  kTssMagFilter = 10,
  kTssMinFilter = 11,
  kTssMipFilter = 12,
  kTssMipMapLodBias = 13,
  kTssTextureTransformFlags = 14,
  kTssAddressW = 15,
  kStageStateCount = 255,
};
enum : uint32_t { kTopDisable = 1, kTopSelectArg1, kTopSelectArg2, kTopModulate, kTopModulate2x, kTopAdd };
enum : uint32_t { kTaDiffuse = 0, kTaCurrent, kTaTexture, kTaSpecular };
enum : uint32_t { kAddressWrap = 1, kAddressMirror, kAddressClamp };
enum : uint32_t { kFilterNone = 0, kFilterPoint, kFilterLinear };
// The low byte counts the coordinates the texture transform produces.
enum : uint32_t { kTtffDisable = 0, kTtffCount2 = 2, kTtffCount3 = 3, kTtffCount4 = 4, kTtffProjected = 0x100 };
// The high half chooses generated coordinates; the low half the vertex's coordinate set.
enum : uint32_t { kTciPassThru = 0, kTciCameraSpacePosition = 0x10000, kTciCameraSpaceReflection = 0x20000 };
void setTextureStageState(int stage, int state, uint32_t value);
uint32_t textureStageState(int stage, int state);
// Null empties the stage; a stage without a texture samples as opaque black.
Result setTexture(int stage, Texture* texture);
Texture* stageTexture(int stage);

// ---- Programs. A vertex program reads the registers v0..v15 of a vertex layout and the
// constants c[0..95]; it writes oPos, oD0, oD1, oT0..oT3 and oFog. A pixel program computes
// the colour from v0, v1 (diffuse, specular), t0..t3 (the stage samples) and c[0..7].
enum : uint8_t {
  kVeFloat1 = 1,
  kVeFloat2,
  kVeFloat3,
  kVeFloat4,
  kVeColour,   // a 32-bit 0xAARRGGBB word read as r, g, b, a in 0..1
  kVeUByte4,   // four bytes read as 0..255
};
struct SVertexElement {
  uint8_t reg;
  uint8_t type;
  uint16_t offset;
};
struct SVertexLayout {
  const SVertexElement* elements;
  int32_t count;
};
// The vertex formats that fixed-function vertex processing knows.
enum : uint32_t {
  kFvfXyz = 0x01,
  kFvfXyzRhw = 0x02,
  kFvfNormal = 0x04,
  kFvfDiffuse = 0x08,
  kFvfSpecular = 0x10,
  kFvfTex1 = 0x20,
};
// body: GLSL that defines `void shade()`.
Result createVertexShader(const SVertexLayout& layout, const char* body, uint32_t* handle);
// samplers: one character per stage 0..3: '2' a 2D texture sampled into tN, 'C' a cube map
// sampled into tN with the stage's three coordinates, 'c' a cube map the program samples itself
// through sN, '-' not read. body: GLSL that defines `vec4 shade()`.
Result createPixelShader(const char* samplers, const char* body, uint32_t* handle);
Result deleteVertexShader(uint32_t handle);
Result deletePixelShader(uint32_t handle);
Result setVertexShader(uint32_t handle);
// Fixed-function vertex processing for the format.
Result setFixedVertexFormat(uint32_t fvf);
// 0: fixed-function pixel processing (the texture stages).
Result setPixelShader(uint32_t handle);
Result setVertexShaderConstant(int reg, const float* values, int count);
Result setPixelShaderConstant(int reg, const float* values, int count);
int64_t constantUploadCount();

// ---- Fixed-function transforms, lights and material. Matrices are row-major for row vectors.
enum TransformKind : int32_t { kWorld = 0, kView, kProjection, kTexture0 };
Result setTransform(TransformKind kind, const float* matrix);
struct SColourValue {
  float r, g, b, a;
};
struct SLight {
  SColourValue diffuse, specular, ambient;
  float direction[3];
};
Result setLight(int index, const SLight& light);
Result lightEnable(int index, bool on);
struct SMaterial {
  SColourValue diffuse, ambient, specular, emissive;
  float power;
};
Result setMaterial(const SMaterial& material);

// ---- Drawing
enum Primitive : int32_t { kPointList = 1, kLineList, kLineStrip, kTriangleList };
Result drawIndexedPrimitive(Primitive type, int minIndex, int vertexCount, int startIndex, int primitiveCount);
Result drawPrimitive(Primitive type, int startVertex, int primitiveCount);
Result drawPrimitiveUP(Primitive type, int primitiveCount, const void* vertices, int stride);
Result drawIndexedPrimitiveUP(Primitive type, int minIndex, int vertexCount, int primitiveCount,
                              const uint16_t* indices, const void* vertices, int stride);
int64_t drawCallCount();
// How many OpenGL calls the layer has made (benchmarks weigh a frame by them).
int64_t glCallCount();
// Waits until every command given so far has been carried out (benchmarks time whole frames).
void finish();

// ---- Reading back (tests, screenshots): the colour target as 0xAARRGGBB words, top row first.
bool readTarget(Surface* surface, uint32_t* out);
bool readStencil(Surface* depth, int width, int height, uint8_t* out);

}  // namespace plat::gpu
