// Set-up, frame, memory target, camera, viewport and projection of the drawing layer.
#include "engine/draw/mini3d.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/fatal.h"
#include "engine/math/dirmat.h"
#include "engine/render/renderapi.h"
#include "engine/render/texture.h"
#include "platform/gpu/framebuffer.h"

// Sets up and steers the drawing layer, whose output goes to the bound render API when it is ready
// and otherwise through the row tables in software. openRenderer binds the API, has the window
// layer apply the video mode and then resets the state; closeRenderer unbinds it and empties the
// row tables. During a frame, locking the frame buffer or setting a memory target redirects
// drawing until the matching unlock or end. The camera functions write a scaled projection into
// the top matrix-stack entry, and the scales come from zoom and viewport, so both must be set
// before the camera matrix.
SDisplay gDisplay;
SMini3DWindowHooks gMini3DWindowHooks;
int32_t gFrameCounter = 0;
int32_t gWideAspectMode = 0;
uint8_t* gFrameBufferRows[kFrameRows];
int32_t* gDepthBufferRows[kFrameRows];

namespace {

// The frame buffer's own row pointers that memory targets have replaced since the last end, and
// how many: a second target set before the end keeps what the first saved and saves only the
// rows beyond it.
uint8_t* gSavedRows[kFrameRows];
int gSavedRowCount = 0;

// False without a bound renderer, and also while the frame buffer is locked, since lockFrameBuffer
// zeroes gRenderReady.
bool ready() { return gRenderReady != 0; }

void pointRowsAtScratchLine() {
  for (uint8_t*& row : gFrameBufferRows) row = CMini3D::scratchLine;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Set-up and shut-down

int CMini3D::init() {
  debugPrintf("CMini3D::init\n");
  scratchVertices = static_cast<SD3DTLVertex*>(alloc32(kScratchVertices));
  return 1;
}

// Returns 0 when binding fails or when no video mode is applied, an unset applyVideoMode hook
// included. The scratch line stays allocated then; the free at the top lets a later call start
// over.
int CMini3D::openRenderer() {
  free(scratchLine);
  scratchLine = static_cast<uint8_t*>(calloc(kScratchLineBytes, 1));
  if (!scratchLine) FATAL("CMini3D::openRenderer - Out of memory");
  pointRowsAtScratchLine();

  // Without a back end the table stays unbound and the software frame buffer is the target.
  HWND window = gMini3DWindowHooks.mainWindow ? gMini3DWindowHooks.mainWindow() : nullptr;
  if (hasRenderBackEnd() && !bindRenderApi(window)) return 0;
  if (!gMini3DWindowHooks.applyVideoMode || !gMini3DWindowHooks.applyVideoMode()) return 0;

  resetState();
  resetTextureCache();
  return 1;
}

// Assigns into the existing record, so the references CMini3D declares to its fields stay valid.
// Nothing is sent to the render API here, unlike in resetState.
void CMini3D::resetAllState() { state = SMini3DState{}; }

void CMini3D::resetState() {
  zoom = 1.0f;
  // Zoom and viewport precede setCameraMatrix below, which derives the y scale from them: 640 x
  // 480 at zoom 1 gives 640 / 480 = 1.333.
  setViewport(0.0f, 0.0f, float(gDisplay.width), float(gDisplay.height));
  farDistance = 2550.0f;
  setAmbientColour(0.5f, 0.5f, 0.5f);
  nearDistance = 1.0f;

  cameraPosition = CVector(0.0f, 0.0f, 0.0f);
  CMatrix m;
  m.fromEuler(CEulerAngles{0.0f, 0.0f, 0.0f});
  setCameraMatrix(&m);
  setPosition(&gZeroVector);

  CVector sun(-1.0f, -1.0f, 1.0f);
  setLightDirection(&sun, 0);
  setLightDirection(&gZeroVector, 1);
  setLightDirection(&gZeroVector, 2);
  setFog(0, 0, 0, 100.0f, 1000.0f);

  alpha = 1.0f;
  if (gRenderApi.APIDLLsetAlpha && ready()) gRenderApi.APIDLLsetAlpha(1.0f);
  colour = (colour & 0xFFFFFFu) | 0xFF000000u;
  intAlpha = 255;
  alphaRef = 0;
  if (gRenderApi.APIDLLsetAlphaTest) gRenderApi.APIDLLsetAlphaTest(0);
  destBlendMode = kBlendModeAlpha;
  if (gRenderApi.APIDLLsetDestBlend) gRenderApi.APIDLLsetDestBlend(kBlendModeAlpha);
  srcBlendMode = kSourceBlendAlpha;
  if (gRenderApi.APIDLLsetSrcBlend) gRenderApi.APIDLLsetSrcBlend(kSourceBlendAlpha);

  alphaBlend = 0;
  setShaderType(kShadePlain);
  fog = 0;
  if (gRenderApi.APIDLLsetFillMode) gRenderApi.APIDLLsetFillMode(2);
  cullMode = kCullCounterClockwise;
  if (gRenderApi.APIDLLsetCullMode && ready()) gRenderApi.APIDLLsetCullMode(kCullCounterClockwise);

  setTextureAddressMode(0, 0);
  setTextureMatrix(nullptr);
}

void CMini3D::closeRenderer() {
  // The device is closed through the table, so this has to come before unbindRenderApi.
  if (gRenderApi.APIDLLcloseDevice) gRenderApi.APIDLLcloseDevice();
  gRenderReady = 0;
  unbindRenderApi();
  plat::closeFrameBuffer();
  free(scratchLine);
  scratchLine = nullptr;
  // Nothing may draw into the freed line or buffer.
  for (int y = 0; y < kFrameRows; y++) {
    gFrameBufferRows[y] = nullptr;
    gDepthBufferRows[y] = nullptr;
  }
}

void CMini3D::freeMemory() {
  free32(scratchVertices);
  scratchVertices = nullptr;
  freeVertexList();
}

// Allocates on first use and returns at once afterwards, so a list renderer can call it for every
// list.
void CMini3D::allocVertexList() {
  if (vertexPoolBlock) return;
  vertexPoolBlock = malloc(size_t(kVertexPoolEntries) * sizeof(SVertexClip) + 64);
  if (!vertexPoolBlock) FATAL("CMini3D::allocVertexList - Out of memory");
  // Rounds up to a 64-byte boundary: a block at 0x1010 gives a pool at 0x1040. The shift is at
  // most 63 bytes, which the 64 extra bytes cover. Only vertexPoolBlock may be passed to free.
  uintptr_t at = (reinterpret_cast<uintptr_t>(vertexPoolBlock) + 63) & ~uintptr_t(63);
  vertexPool = reinterpret_cast<SVertexClip*>(at);
}

void CMini3D::freeVertexList() {
  free(vertexPoolBlock);
  vertexPoolBlock = nullptr;
  vertexPool = nullptr;
}

SD3DTLVertex* CMini3D::getScratchVertices() { return scratchVertices; }

void CMini3D::useSoftwareFrameBuffer() {
  uint32_t* colourRows = plat::frameBufferColour();
  int32_t* depthRows = plat::frameBufferDepth();
  int width = plat::frameBufferWidth(), height = plat::frameBufferHeight();
  // Rows past the buffer's height, or all rows when there is no buffer, get the scratch line for
  // colour and null for depth, so depth rows must be tested before use.
  for (int y = 0; y < kFrameRows; y++) {
    bool inside = colourRows && y < height;
    gFrameBufferRows[y] = inside ? reinterpret_cast<uint8_t*>(colourRows + size_t(y) * width) : scratchLine;
    gDepthBufferRows[y] = inside ? depthRows + size_t(y) * width : nullptr;
  }
}

// ---------------------------------------------------------------------------------------------
// Frame

void CMini3D::beginScene() {
  if (gRenderApi.APIDLLbeginScene && ready()) gRenderApi.APIDLLbeginScene();
}

void CMini3D::endScene() {
  if (gRenderApi.APIDLLendScene && ready()) gRenderApi.APIDLLendScene();
}

void CMini3D::present() {
  if (gRenderApi.APIDLLpresent)
    gRenderApi.APIDLLpresent();
  else if (plat::frameBufferOpen())
    plat::presentFrameBuffer();
  if (gMini3DWindowHooks.processMessages) gMini3DWindowHooks.processMessages();
  gFrameCounter++;
  depth2D = 3.0f;
  endDebugLogFrame();
}

// Bits 1 and 2 select colour and depth in the software path, while the renderer receives the flags
// whole. Bit 0x10 replaces the renderer's zero clear colour with the current one.
void CMini3D::clear(int flags) {
  if (!(flags & 7)) return;
  if (ready()) {
    uint32_t c = (flags & 0x10) ? colour : 0u;
    if (gRenderApi.APIDLLclear) gRenderApi.APIDLLclear(flags, c);
    return;
  }
  if ((flags & 1) && gFrameBufferRows[0]) clearColourBuffer();
  if ((flags & 2) && gDepthBufferRows[0]) clearDepthBuffer();
}

// While the lock is held ready() is false, so calls such as clear take the software path. Returns
// 1 without locking when there is nothing to lock, and 0 when the lock fails. Locks do not nest: a
// second call changes nothing, and the first unlock releases the buffer.
int CMini3D::lockFrameBuffer() {
  if (!ready() || !gRenderApi.APIDLLlockBackBuffer) return 1;
  if (!gRenderApi.APIDLLlockBackBuffer()) return 0;
  frameBufferLocked = true;
  gRenderReady = 0;
  return 1;
}

void CMini3D::unlockFrameBuffer() {
  if (!frameBufferLocked) return;
  gRenderReady = 1;
  if (gRenderApi.APIDLLunlockBackBuffer) gRenderApi.APIDLLunlockBackBuffer();
  frameBufferLocked = false;
}

// ---------------------------------------------------------------------------------------------
// Memory target

namespace {

// The rows point straight into the caller's block, packed without padding: at width 64 and 4 bytes
// a pixel, row 2 starts at byte 512. The block must therefore outlive the target, up to
// endMemoryTarget.
void setMemoryTarget(int width, int height, uint8_t* pixels, int bytesPerPixel, int parallel) {
  if (height < 1 || height > kFrameRows || width < 1)
    FATAL("CMini3D::setMemoryTarget - bad size %d x %d", width, height);
  if (!CMini3D::memoryTarget) gSavedRowCount = 0;  // every row still the frame buffer's
  CMini3D::parallel = parallel;
  // Set before setViewport, which then leaves the renderer's own viewport alone.
  CMini3D::memoryTarget = 1;
  CMini3D::setViewport(0.0f, 0.0f, float(width - 1), float(height - 1));
  // With a 64-row target followed by a 128-row one, the second saves only rows 64 to 127; rows 0
  // to 63 already point into the first block.
  for (int r = gSavedRowCount; r < height; r++) gSavedRows[r] = gFrameBufferRows[r];
  if (height > gSavedRowCount) gSavedRowCount = height;
  for (int r = 0; r < height; r++) gFrameBufferRows[r] = pixels + size_t(r) * width * bytesPerPixel;
  CMini3D::memoryTargetRows = height;
  CMini3D::memoryTargetWidth = width;
  CMini3D::pixelDepth = bytesPerPixel * 8;
}

}  // namespace

void CMini3D::setMemoryTarget32(int width, int height, uint32_t* pixels, int parallel) {
  setMemoryTarget(width, height, reinterpret_cast<uint8_t*>(pixels), 4, parallel);
}

void CMini3D::setMemoryTarget8(int width, int height, uint8_t* pixels, int parallel) {
  setMemoryTarget(width, height, pixels, 1, parallel);
}

// Puts back the saved rows and perspective projection, but not the viewport, which stays the
// block's until it is set again.
void CMini3D::endMemoryTarget() {
  if (memoryTarget)
    for (int r = 0; r < gSavedRowCount; r++) gFrameBufferRows[r] = gSavedRows[r];
  memoryTarget = 0;
  gSavedRowCount = 0;
  memoryTargetRows = 0;
  memoryTargetWidth = 0;
  pixelDepth = 32;
  parallel = 0;
}

// ---------------------------------------------------------------------------------------------
// Camera, viewport and projection

void CMini3D::setCameraPosition(const CVector* position) { cameraPosition = *position; }
void CMini3D::getCameraPosition(CVector* out) { *out = cameraPosition; }

void CMini3D::setCameraAngles(const CEulerAngles* angles) {
  CMatrix m;
  m.fromEuler(*angles);
  setCameraMatrix(&m);
}

// Needs a non-zero zoom, because the scales are inverted below. The stored angles are recovered
// from the matrix, so they need not equal those passed to setCameraAngles.
void CMini3D::setCameraMatrix(const CMatrix* m) {
  m->toEuler(cameraAngles);
  SMatrixStackEntry* e = topEntry();
  float w = vpRight - vpLeft, h = vpBottom - vpTop;
  xScale = zoom;
  // An empty viewport keeps a square projection rather than an infinite one.
  yScale = (w > 0.0f && h > 0.0f) ? zoom * w / h : zoom;
  // Scaling the columns evens out the axes: at 640 x 480 and zoom 1, half width 320 x 1 and half
  // height 240 x 1.333 both give 320 pixels per unit.
  float s[3] = {xScale, yScale, 1.0f};
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) e->projected[i][j] = m->m[i][j] * s[j];
  invXScale = 1.0f / xScale;
  invYScale = 1.0f / yScale;

  float a[3][3];
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) a[i][j] = e->projected[i][j];
  // Works on the scaled axes, so the inverse undoes the projection scales along with the rotation.
  invertMatrix3(a, inverseCamera);
  rebuildMatrixEntry(e);
}

void CMini3D::getCameraAngles(CEulerAngles* out) { *out = cameraAngles; }
// Takes effect at the next setCameraMatrix or setCameraAngles, which turns zoom into scales.
void CMini3D::setZoom(float value) { zoom = value; }
void CMini3D::setZoomScaled(float value) { zoom = value * (1.0f / 18.0f); }
float CMini3D::getZoomScaled() { return zoom * 18.0f; }

// Only stores the distances; the renderer receives them with the next setViewport.
void CMini3D::setClipPlanes(float nearD, float farD) {
  nearDistance = nearD;
  farDistance = farD;
}

// For 0, 0, 640, 480 the centre is (320, 240) and clipRect becomes 0, 0, 639, 479, its last two
// values being inclusive. The projection scales are not recomputed here.
void CMini3D::setViewport(float left, float top, float right, float bottom) {
  vpLeft = left;
  vpTop = top;
  vpRight = right;
  vpBottom = bottom;
  halfWidth = (right - left) * 0.5f;
  // Negative because screen y grows downward while camera y grows upward.
  minusHalfHeight = -(bottom - top) * 0.5f;
  centreX = left + halfWidth;
  centreY = top + (bottom - top) * 0.5f;
  clipRect[0] = int(left);
  clipRect[1] = int(top);
  clipRect[2] = int(right) - 1;
  clipRect[3] = int(bottom) - 1;
  if (!memoryTarget && gRenderApi.APIDLLsetViewport && ready())
    gRenderApi.APIDLLsetViewport(left, top, right, bottom, nearDistance, farDistance);
}

void CMini3D::getViewport(float* left, float* top, float* right, float* bottom) {
  *left = vpLeft;
  *top = vpTop;
  *right = vpRight;
  *bottom = vpBottom;
}

void CMini3D::setOrthographic(int on) { parallel = on; }

CVector* CMini3D::getRelativePosition(CVector* out) {
  const SMatrixStackEntry* e = topEntry();
  out->set(e->eye[0], e->eye[1], e->eye[2]);
  return out;
}

// Eye is the camera seen from the local origin, so subtracting it from the camera position leaves
// that origin: camera x 10 and eye x 4 give 6. This holds while the local axes are the world's.
CVector* CMini3D::getPosition(CVector* out) {
  const SMatrixStackEntry* e = topEntry();
  out->set(cameraPosition.x - e->eye[0], cameraPosition.y - e->eye[1], cameraPosition.z - e->eye[2]);
  return out;
}
