// Device resources: everything the back end keeps on the device, made by one operation after
// each device creation, reset and restore and thrown away by one before them, on focus loss,
// and at open, close and adapter change. The dynamic buffers' write positions outlive them.
#include <cmath>
#include <cstring>

#include "directx/rendd3dlocal.h"
#include "engine/base/fatal.h"
#include "platform/window/msgbox.h"

using namespace plat::gpu;

// The counts beside the texture arrays say how many leading entries were created, and the release
// loops rely on them.
SD3DResources gD3DRes;

// Capacities are in records, not bytes. This table and the three below are indexed by
// EDynamicBuffer and must keep the same order.
const int kBufferCapacity[kDynamicBuffers] = {kModelVertexCapacity, kScreenVertexCapacity, kLitVertexCapacity,
                                              kBasisVertexCapacity, kStencilVertexCapacity};
// Bytes per record. For the first buffer that is position 12, normal 12 and one texture coordinate
// pair 8, together 32.
const int kBufferStride[kDynamicBuffers] = {32, 32, 24, 80, 12};
// The fourth format describes just the first 32 bytes of its 80-byte record, so position, normal
// and texture coordinates must stay at the front of it.
const uint32_t kBufferFixedFormat[kDynamicBuffers] = {
    kFvfXyz | kFvfNormal | kFvfTex1, kFvfXyzRhw | kFvfDiffuse | kFvfSpecular | kFvfTex1,
    kFvfXyz | kFvfDiffuse | kFvfTex1, kFvfXyz | kFvfNormal | kFvfTex1, kFvfXyz};

namespace {

const char* const kBufferErrors[kDynamicBuffers] = {
    "Unable to create a SVertex buffer",     "Unable to create a SD3DTLVertex buffer",
    "Unable to create a SD3DLVertex buffer", "Unable to create a SVertexBasis buffer",
    "Unable to create a SVertexStencil buffer"};

void boxError(const char* text) { plat::messageBox("DX8 Error", text, plat::MsgButtons::Ok); }

// Finds the direction from the cube's centre through a texel, normalizes it and packs it as a
// colour. Face 4 at x = 0, y = 0 gives s = t = -1 and d = (-1, 1, 1); scaled to unit length that
// is about (-0.577, 0.577, 0.577), stored as 53, 200, 200, or 0xFF35C8C8.
uint32_t cubeTexel(int face, int x, int y) {
  // The fixed 255 maps texels 0 and 255 to -1 and 1, so the scale reaches the face edges exactly
  // for a 256-texel face and has to change along with kNormalCubeSize.
  float s = float(x) * (1.0f / 255.0f) * 2.0f - 1.0f;
  float t = float(y) * (1.0f / 255.0f) * 2.0f - 1.0f;
  float d[3];
  // The faces follow Direct3D's order +X, -X, +Y, -Y, +Z, -Z, and the signs follow its orientation
  // of each face. A wrong sign would make a lookup return a vector other than the one asked for.
  switch (face) {
    case 0: d[0] = 1; d[1] = -t; d[2] = -s; break;
    case 1: d[0] = -1; d[1] = -t; d[2] = s; break;
    case 2: d[0] = s; d[1] = 1; d[2] = t; break;
    case 3: d[0] = s; d[1] = -1; d[2] = -t; break;
    case 4: d[0] = s; d[1] = -t; d[2] = 1; break;
    default: d[0] = -s; d[1] = -t; d[2] = -1; break;
  }
  float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  float inverse = length > 0.0f ? 1.0f / length : 0.0f;
  uint32_t c[3];
  // Maps -1..1 to 0..254 with zero at 127, the form that the shaders' expand (2c - 1) undoes to
  // within a rounding step.
  for (int i = 0; i < 3; i++) c[i] = uint32_t(int(d[i] * inverse * 127.0f + 127.0f)) & 255u;
  return 0xFF000000u | c[0] << 16 | c[1] << 8 | c[2];
}

void fillNormalCube(Texture* cube) {
  for (int face = 0; face < 6; face++) {
    Surface* level = cubeFace(cube, face, 0);
    SLockedRect locked;
    if (!level || lockSurface(level, nullptr, &locked, kLockDiscard) != kOk) FATAL("Can't lock cubemap face");
    for (int y = 0; y < kNormalCubeSize; y++) {
      // The pitch is in bytes and may be larger than the row's texels need, so rows are stepped in
      // bytes before the cast.
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + size_t(y) * locked.pitch);
      for (int x = 0; x < kNormalCubeSize; x++) row[x] = cubeTexel(face, x, y);
    }
    if (unlockSurface(level) != kOk) FATAL("Can't unlock surface");
  }
}

// Every texture of a kind up to the count; the first refusal shows the box and leaves none.
void createTargets(Texture** textures, int32_t* count, int edge, bool cube, int usage, Format format,
                   const char* refusal) {
  for (int i = 0; i < *count; i++) {
    Result r = cube ? createCubeTexture(edge, 1, usage, format, Pool::Default, &textures[i])
                    : createTexture(edge, edge, 1, usage, format, Pool::Default, &textures[i]);
    if (r != kOk) {
      boxError(refusal);
      // Only the entries before i exist, as creating entry i failed. The count then drops to 0, so
      // later loops and the depth surface tests see no textures of this kind.
      for (int j = 0; j < i; j++) {
        release(textures[j]);
        textures[j] = nullptr;
      }
      *count = 0;
      return;
    }
  }
}

// Puts the device and the render state cache in agreement, so that later draws need to send
// differences only.
void knownState() {
  // resetStateCaches left zeros here, which would make setRenderStateCached skip each state set to
  // 0 below. With all ones, a state given any other value does reach the device.
  for (uint32_t& v : gDrawState.renderStates) v = 0xFFFFFFFFu;
  if (beginScene() != kOk) FATAL("Unable to put D3D in a known state");
  setRenderStateCached(kRsFillMode, kFillSolid);
  setRenderStateCached(kRsShadeMode, kShadeGouraud);
  setRenderStateCached(kRsAlphaTestEnable, 0);
  setRenderStateCached(kRsLastPixel, 0);
  setRenderStateCached(kRsSrcBlend, kBlendOne);
  setRenderStateCached(kRsDestBlend, kBlendInvSrcAlpha);
  setRenderStateCached(kRsCullMode, kCullNone);
  setRenderStateCached(kRsDitherEnable, 1);
  setRenderStateCached(kRsAlphaBlendEnable, 0);
  setRenderStateCached(kRsFogEnable, 0);
  setRenderStateCached(kRsFogColor, 0);
  setRenderStateCached(kRsSpecularEnable, 1);
  setRenderStateCached(kRsZVisible, 0);
  setRenderStateCached(kRsZEnable, kZFalse);
  setRenderStateCached(kRsZWriteEnable, 0);
  setRenderStateCached(kRsZFunc, kCmpAlways);
  setRenderStateCached(kRsAlphaRef, 0);
  // With a reference of 0, this drops fully transparent pixels once applyDrawState enables the
  // alpha test for blended draws; that function switches the test but leaves the reference and
  // comparison alone.
  setRenderStateCached(kRsAlphaFunc, kCmpGreater);
  setRenderStateCached(kRsAlphaTestEnable, 0);
  setRenderStateCached(kRsClipping, 1);
  setRenderStateCached(kRsLighting, 0);
  setRenderStateCached(kRsStencilZFail, kStencilKeep);
  setRenderStateCached(kRsStencilFail, kStencilKeep);
  setRenderStateCached(kRsStencilRef, 1);
  setRenderStateCached(kRsStencilMask, 0xFFFFFFFFu);
  setRenderStateCached(kRsStencilWriteMask, 0xFFFFFFFFu);
  // The draws give culling and lighting only when they differ from what the device was last
  // given, so that record must say what the device holds now.
  gImmediate.deviceCull = kCullNone;
  gImmediate.deviceLighting = 0;
  // Sets lastFlags to 0, which agrees with the blending, alpha test and fog turned off above. The
  // next applyDrawState then sees each of those flags it is given as a change.
  forgetDrawState();
  if (endScene() != kOk) FATAL("Unable to put D3D in a known state");
}

}  // namespace

// Fills the pointers in gD3DRes without releasing what they held, so releaseDeviceResources has to
// run before this is called again. Window 0 must exist, since its size is read without a test.
// Failures go to reportD3DError, except for the normal cube and the texture sets, which show a box
// and let creation go on.
void createDeviceResources() {
  // The caches still describe the device before this creation or reset, so they are cleared before
  // anything is set through them.
  resetStateCaches();
  if (!fixedFunction()) createShaders();

  SWindowRecord* w = gD3D.current ? gD3D.current : gD3D.windows[0];
  SWindowRecord* base = gD3D.windows[0];
  setViewport(SViewport{0, 0, w->width, w->height, 0.0f, 1.0f});
  bool sixteen = w->bpp == 16;
  gD3DRes.defaultTextureFormat = sixteen ? 5 : 3;
  gD3DRes.alphaSourceFormat = sixteen ? Format::A4R4G4B4 : Format::A8R8G8B8;

  // Window 0 borrows the device's own depth buffer.
  if (!autoDepthStencil()) reportD3DError(kErrNotFound, "Get primary Z buffer");
  base->depth = autoDepthStencil();
  reportD3DError(createTexture(base->width, base->height, 1, kUsageRenderTarget,
                               gD3D.presentParams.backBufferFormat, Pool::Default, &base->sceneTexture),
                 "Can't create dummy back buffer");
  // Extra windows start at 1 and may have gaps; each is rebuilt at the size its record already
  // holds.
  for (int i = 1; i < kMaxRenderWindows; i++)
    if (gD3D.windows[i]) rebuildExtraWindow(gD3D.windows[i]->width, gD3D.windows[i]->height, i);

  reportD3DError(createImageSurface(kUploadSurfaceSize, kUploadSurfaceSize, gD3DRes.alphaSourceFormat,
                                    &gD3DRes.alphaSource),
                 "Create alpha source buffer");
  reportD3DError(createImageSurface(kUploadSurfaceSize, kUploadSurfaceSize, Format::R5G6B5, &gD3DRes.source565),
                 "Create 565 source buffer");

  for (int b = 0; b < kDynamicBuffers; b++)
    reportD3DError(createVertexBuffer(kBufferCapacity[b] * kBufferStride[b], kUsageDynamic | kUsageWriteOnly,
                                      Pool::Default, &gD3DRes.buffers[b]),
                   kBufferErrors[b]);
  reportD3DError(createIndexBuffer(kIndexCapacity * 6, kUsageDynamic | kUsageWriteOnly, Pool::System,
                                   &gD3DRes.indices),
                 "Cannot create index buffer");

  // If the cube is refused, applyDrawState finds no texture for the stages that select it and
  // leaves them unbound.
  if (createCubeTexture(kNormalCubeSize, 1, 0, Format::X8R8G8B8, Pool::Managed, &gD3DRes.normalCube) == kOk)
    fillNormalCube(gD3DRes.normalCube);
  else
    boxError("No cube map support detected");

  const SRenderSettings& s = gD3D.settings;
  Format backFormat = gD3D.presentParams.backBufferFormat;
  // The count is copied because createTargets may zero it. The settings keep what was asked for,
  // so the next creation tries again.
  gD3DRes.cubeMapCount = s.cubeMapCount;
  createTargets(gD3DRes.cubeMaps, &gD3DRes.cubeMapCount, s.cubeMapSize, true, kUsageRenderTarget, backFormat,
                "No cube map support detected");
  gD3DRes.renderTextureCount = s.renderTextureCount;
  createTargets(gD3DRes.renderTextures, &gD3DRes.renderTextureCount, s.renderTextureSize, false, kUsageRenderTarget,
                backFormat, "Cannot create texture render target(s)");
  // Kept textures share the render textures' size and format, so they are not attempted when no
  // render texture could be made.
  gD3DRes.keptTextureCount = gD3DRes.renderTextureCount > 0 ? kKeptTextures : 0;
  createTargets(gD3DRes.keptTextures, &gD3DRes.keptTextureCount, s.renderTextureSize, false, kUsageRenderTarget,
                backFormat, "Cannot create texture render target(s)");
  // Raised here and again on release, so a generation remembered from before either step no longer
  // matches.
  gD3DRes.targetGeneration++;
  gD3DRes.dynamicTextureCount = s.dynamicTextureCount;
  createTargets(gD3DRes.dynamicTextures, &gD3DRes.dynamicTextureCount, s.dynamicTextureSize, false,
                gD3D.caps.dynamicTextures ? kUsageDynamic : 0, Format::A8R8G8B8, "Cannot create dynamic textures");

  Format depthFormat = gD3D.presentParams.autoDepthFormat;
  // One depth surface serves all render textures, which works because they share one size. It is
  // made after them, once the count shows whether any exist.
  if (gD3DRes.renderTextureCount > 0)
    reportD3DError(createDepthStencilSurface(s.renderTextureSize, s.renderTextureSize, depthFormat,
                                             &gD3DRes.renderTextureDepth),
                   "Can't create render texture ZB");
  if (gD3DRes.cubeMapCount > 0)
    reportD3DError(createDepthStencilSurface(s.cubeMapSize, s.cubeMapSize, depthFormat, &gD3DRes.cubeMapDepth),
                   "Can't create cube texture ZB");

  knownState();
}

// Releases each group and then clears its pointers, so nothing here is left pointing at a resource
// of the old device.
void releaseDeviceResources(int losingFocus) {
  deleteShaders();
  release(gD3DRes.alphaSource);
  release(gD3DRes.source565);
  gD3DRes.alphaSource = gD3DRes.source565 = nullptr;
  for (int i = 0; i < gD3DRes.cubeMapCount; i++) release(gD3DRes.cubeMaps[i]);
  for (int i = 0; i < gD3DRes.renderTextureCount; i++) release(gD3DRes.renderTextures[i]);
  for (int i = 0; i < gD3DRes.dynamicTextureCount; i++) release(gD3DRes.dynamicTextures[i]);
  for (int i = 0; i < gD3DRes.keptTextureCount; i++) release(gD3DRes.keptTextures[i]);
  memset(gD3DRes.keptTextures, 0, sizeof gD3DRes.keptTextures);
  gD3DRes.keptTextureCount = 0;
  gD3DRes.targetGeneration++;
  // The counts for these three arrays keep their values, so the arrays are cleared to stop a
  // second call from releasing the same textures twice.
  memset(gD3DRes.cubeMaps, 0, sizeof gD3DRes.cubeMaps);
  memset(gD3DRes.renderTextures, 0, sizeof gD3DRes.renderTextures);
  memset(gD3DRes.dynamicTextures, 0, sizeof gD3DRes.dynamicTextures);
  release(gD3DRes.normalCube);
  gD3DRes.normalCube = nullptr;
  release(gD3DRes.renderTextureDepth);
  release(gD3DRes.cubeMapDepth);
  gD3DRes.renderTextureDepth = gD3DRes.cubeMapDepth = nullptr;
  if (SWindowRecord* base = gD3D.windows[0]) {
    release(base->sceneTexture);
    base->sceneTexture = nullptr;
    // Cleared but not released: this is the device's own depth buffer, which createDeviceResources
    // only borrowed.
    base->depth = nullptr;
  }
  for (int i = 1; i < kMaxRenderWindows; i++) {
    SWindowRecord* w = gD3D.windows[i];
    if (w) releaseWindowTargets(w);
  }
  for (int i = 1; i < kTextureRecords; i++) release(gTextureRecords[i].texture);
  for (VertexBuffer*& b : gD3DRes.buffers) {
    release(b);
    b = nullptr;
  }
  release(gD3DRes.indices);
  gD3DRes.indices = nullptr;
  // Comes after the loop that releases the record textures, because that loop still needs the
  // pointers held in the records.
  clearTextureRecords();
  // Nothing bound may outlive what it points at.
  memset(gDrawState.slots, 0, sizeof gDrawState.slots);
  memset(gDrawState.boundStages, 0, sizeof gDrawState.boundStages);
  // A lock cannot outlast its surface, so the notes of what is locked are dropped too.
  gTargets.lockedDynamic = nullptr;
  gD3D.lockedTarget = nullptr;
  gD3D.backBufferLocked = false;
  clearConstantShadow();
}

// Copies or converts records into the buffer and returns the index of the first one. The cursor
// moves here only when it wraps to 0; advancing it past the new records is left to the caller, or
// the next fill lands on the same place.
int fillDynamicBuffer(EDynamicBuffer buffer, const void* records, int count, int sourceStride,
                      void (*convert)(void* out, const void* in, int count)) {
  int capacity = kBufferCapacity[buffer];
  if (count > capacity) FATAL("Too many vertices!");
  int32_t& cursor = gD3DRes.cursor[buffer];
  // Records are never split across the end. With capacity 1000 and cursor 900, 100 records still
  // fit, while 101 start again at 0.
  if (cursor + count > capacity) cursor = 0;
  int stride = kBufferStride[buffer];
  void* out = nullptr;
  // Discard at the start lets the driver hand out fresh memory while the device still reads the
  // old contents. Further on, no-overwrite promises that records already in use stay untouched, so
  // neither lock has to wait for the device.
  uint32_t flags = kLockNoSysLock | (cursor == 0 ? kLockDiscard : kLockNoOverwrite);
  if (lockVertexBuffer(gD3DRes.buffers[buffer], cursor * stride, count * stride, &out, flags) != kOk)
    FATAL("Can't lock vertex buffer");
  // A converter must write exactly count records of the buffer's own stride. The plain copy uses
  // sourceStride, which must not exceed that stride, because only count * stride bytes are locked.
  if (convert)
    convert(out, records, count);
  else if (count > 0)
    memcpy(out, records, size_t(count) * size_t(sourceStride));
  if (unlockVertexBuffer(gD3DRes.buffers[buffer]) != kOk) FATAL("Can't unlock vertex buffer");
  return cursor;
}
