// Immediate drawing: the caller's vertices go into the dynamic buffer of their record and the
// indices into the shared index buffer, one shader pair is chosen for the shading type, the
// constants are brought up to date and one indexed draw is issued.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "directx/rendd3dlocal.h"
#include "engine/base/fatal.h"

using namespace plat::gpu;

// Turns vertex and index arrays into device draws. Most triangle entries check that a scene is
// open and hand a constant SEntry description to one common routine, which applies state, fills
// the buffers, picks shaders and draws. Basis vertices are split in two: a fill remembers its
// batch in gImmediate, and later draws use it with their own indices. Points, lines and the
// clip-vertex entry take shorter paths of their own. The write cursors in gD3DRes are shared by
// the buffered draws and must move past a batch before the next fill. gImmediate also remembers
// the culling and lighting last sent.
SImmediateState gImmediate;

namespace {

// Upper limit for one point or line call; it sizes both the index table below and the scratch
// array of the screen-space points.
constexpr int kMaxPointVertices = 1024;

uint16_t gSequence[kMaxPointVertices];
bool gSequenceBuilt = false;

// Returns the indices 0, 1, 2 and so on up to 1023, built on the first call. Line draws use it to
// take their vertices in the order given.
const uint16_t* sequence() {
  if (!gSequenceBuilt) {
    for (int i = 0; i < kMaxPointVertices; i++) gSequence[i] = uint16_t(i);
    gSequenceBuilt = true;
  }
  return gSequence;
}

// Shrinks each record to the 24 bytes the lit buffer holds: position, colour and one texture pair
// survive, the remaining fields of SDX8LVertex are dropped.
void packLit(void* out, const void* in, int count) {
  auto* to = static_cast<SD3DLVertex*>(out);
  const auto* from = static_cast<const SDX8LVertex*>(in);
  for (int i = 0; i < count; i++) to[i] = SD3DLVertex{from[i].x, from[i].y, from[i].z, from[i].colour, from[i].u, from[i].v};
}

// Sends the state only when the remembered value is not already 0. That value starts at -1, so the
// first call goes through. Code that sets device lighting elsewhere must keep deviceLighting in
// step, or this test skips a needed change.
void lightingOff() {
  if (gImmediate.deviceLighting != 0) {
    setRenderStateCached(kRsLighting, 0);
    gImmediate.deviceLighting = 0;
  }
}

// A batch occupies one unbroken run of its buffer, so it must fit whole; wrapping to the start
// cannot help a larger one. Counts equal to the capacity pass.
void checkCapacity(int vertexCount, int capacity, int triangleCount) {
  if (vertexCount > capacity) FATAL("Too many vertices!");
  if (triangleCount > kIndexCapacity) FATAL("Too many indices!");
}

// Steps 8 to 11 of a triangle entry over a filled buffer.
void drawFilled(EDynamicBuffer buffer, int first, int vertexCount, int triangleCount, const char* streamError,
                const char* drawError, bool constants, int vertexShader, int pixelShader) {
  // Needs both fills done and neither cursor moved since. The batch's first record is given as the
  // base vertex, so the caller's indices count from 0 wherever the batch landed. The index cursor
  // counts triangles: at 100 the draw starts at index 300.
  if (setStreamSource(gD3DRes.buffers[buffer], kBufferStride[buffer]) != kOk) FATAL("%s", streamError);
  if (setIndices(gD3DRes.indices, first) != kOk) FATAL("Can't set index source");
  selectShaders(vertexShader, pixelShader, kBufferFixedFormat[buffer]);
  if (constants) uploadShaderConstants();
  if (drawIndexedPrimitive(kTriangleList, 0, vertexCount, 3 * gD3DRes.indexCursor, triangleCount) != kOk)
    FATAL("%s", drawError);
  // The cursors move only now, because the draw above still needed the place where the indices
  // were written.
  gD3DRes.indexCursor += triangleCount;
  gD3DRes.cursor[buffer] = first + vertexCount;
}

// The projected flag matters only for types outside the two special cases, which have fixed pairs.
void litPair(int flags, int* vs, int* ps) {
  int type = gDrawState.shadingType;
  if (type == kShadeProjection) {
    *vs = 24;
    *ps = 1;
  } else if (type == kShadeAuraPoint) {
    *vs = 20;
    *ps = 0;
  } else {
    bool projected = flags & kRenderProjected;
    *vs = projected ? 7 : 5;
    *ps = projected ? 1 : 0;
  }
}


// Lit vertices of the software's point-lit forms (fixed-function pipe only).
int drawPointLit(const SVertex* vertices, int vertexCount, const uint16_t* indices, int triangleCount, int flags,
                 bool ambientOnly) {
  // An empty batch still asks for one record, since malloc may return null for zero bytes and that
  // would be taken for lack of memory.
  auto* lit = static_cast<SDX8LVertex*>(malloc(sizeof(SDX8LVertex) * size_t(vertexCount > 0 ? vertexCount : 1)));
  if (!lit) FATAL("Out of memory");
  const STransformState& t = gTransform;
  for (int i = 0; i < vertexCount; i++) {
    const SVertex& v = vertices[i];
    SDX8LVertex& o = lit[i];
    o = SDX8LVertex{v.x, v.y, v.z, 0, 0, 0, v.u, v.v};
    if (ambientOnly) {
      // Only the first ambient component is used, as a grey for all three channels: 0.5 gives 127,
      // so the colour is 0xFF7F7F7F.
      uint32_t level = uint32_t(int(t.ambient[0] * 255.0f)) & 255;
      o.colour = 0xFF000000u | level << 16 | level << 8 | level;
    } else {
      float dx = v.x - t.pointLight[0], dy = v.y - t.pointLight[1], dz = v.z - t.pointLight[2];
      // Capping the distance at the range makes alpha 0 at and beyond it. With range 100, a vertex
      // 25 away gets 0.75 * 255, cut to 191. A range of 0 skips the division and also gives 0.
      float d = std::min(std::sqrt(dx * dx + dy * dy + dz * dz), t.pointRange);
      uint32_t alpha = t.pointRange > 0.0f ? uint32_t(int((t.pointRange - d) / t.pointRange * 255.0f)) & 255 : 0;
      o.colour = (t.pointColour & 0xFFFFFFu) | alpha << 24;
    }
  }
  // The lit entry copies the records into its dynamic buffer before it returns, so the temporary
  // array can be freed at once.
  APIDLLdrawLitVertices(lit, vertexCount, indices, triangleCount, flags);
  free(lit);
  return 1;
}

}  // namespace

// Sends the culling only when it differs from what the device was last given; the initial 0 stands
// for nothing sent yet, so the first call sends it.
void applyCullMode() {
  int mode = gTransform.cullMode;
  uint32_t cull = mode == 0 ? kCullCcw : mode == 1 ? kCullCw : kCullNone;
  if (cull != gImmediate.deviceCull) {
    setRenderStateCached(kRsCullMode, cull);
    gImmediate.deviceCull = cull;
  }
}

// Writes the triangles at the index cursor but leaves the cursor there; the draw that follows
// reads it and then advances it.
void fillIndexBuffer(const uint16_t* indices, int triangleCount) {
  if (triangleCount > kIndexCapacity) FATAL("Too many indices");
  // A batch that would run over the end starts again at 0: at cursor 64990, 20 more triangles make
  // 65010, above 65000. A batch ending exactly at the capacity still fits.
  if (gD3DRes.indexCursor + triangleCount > kIndexCapacity) gD3DRes.indexCursor = 0;
  void* out = nullptr;
  // Discarding at the start lets the device go on reading the old contents. Elsewhere the
  // no-overwrite flag promises that indices already handed to a draw stay untouched, which holds
  // because the cursor has passed them. Each triangle takes six bytes.
  uint32_t flags = kLockNoSysLock | (gD3DRes.indexCursor == 0 ? kLockDiscard : kLockNoOverwrite);
  if (lockIndexBuffer(gD3DRes.indices, gD3DRes.indexCursor * 6, triangleCount * 6, &out, flags) != kOk)
    FATAL("Can't lock index buffer");
  if (triangleCount > 0) memcpy(out, indices, size_t(triangleCount) * 6);
  if (unlockIndexBuffer(gD3DRes.indices) != kOk) FATAL("Can't unlock index buffer");
}

// The numbers index the embedded shader tables. Only types 0 and 29 look at the projected flag,
// and an unlisted type gets the plain pair, so both outputs are set in every case.
void selectVertexShaders(int flags, int* vs, int* ps) {
  auto pair = [&](int v, int p) {
    *vs = v;
    *ps = p;
  };
  bool projected = flags & kRenderProjected;
  switch (gDrawState.shadingType) {
    case 0: case 29: projected ? pair(1, 1) : pair(0, 0); break;
    case 3: pair(3, 0); break;
    case 7: pair(13, 5); break;
    case 8: pair(24, 1); break;
    case 9: pair(15, 6); break;
    case 10: pair(19, 0); break;
    case 11: pair(25, 0); break;
    case 24: case 32: pair(38, 0); break;
    case 31: pair(21, 0); break;
    default: pair(0, 0); break;
  }
}

// Counterpart for basis vertices, where type 9 also has a projected form. Numbers must stay below
// 45 for vertex and 15 for pixel shaders; type 30 uses the last of both.
void selectBasisShaders(int flags, int* vs, int* ps) {
  auto pair = [&](int v, int p) {
    *vs = v;
    *ps = p;
  };
  bool projected = flags & kRenderProjected;
  switch (gDrawState.shadingType) {
    case 0: case 29: projected ? pair(2, 1) : pair(33, 0); break;
    case 1: case 25: case 26: pair(8, 2); break;
    case 2: case 15: case 16: pair(9, 3); break;
    case 4: pair(10, 4); break;
    case 6: pair(36, 8); break;
    case 8: pair(34, 1); break;
    case 9: projected ? pair(43, 13) : pair(14, 6); break;
    case 10: pair(31, 0); break;
    case 11: pair(26, 0); break;
    case 12: pair(11, 10); break;
    case 13: pair(22, 2); break;
    case 14: pair(12, 3); break;
    case 17: pair(35, 7); break;
    case 18: pair(6, 0); break;
    case 20: case 24: case 32: pair(38, 0); break;
    case 21: pair(42, 0); break;
    case 27: pair(40, 11); break;
    case 28: pair(41, 12); break;
    case 30: pair(44, 14); break;
    case 31: pair(32, 0); break;
    // Not used with basis vertices: drawn as the plain textured basis shader.
    default: pair(33, 0); break;
  }
}

namespace immediatedraw {

// What one triangle entry draws with: the dynamic buffer its records go to and how they are
// copied, the device lighting it wants (may be null), its shader pair, and its failure texts.
struct SEntry {
  // Also selects the capacity, stride and fixed-function format, which are looked up by this
  // value.
  EDynamicBuffer buffer;
  // Size of the caller's record, which may differ from the buffer's stride when convert repacks
  // it.
  int sourceStride;
  void (*convert)(void* out, const void* in, int count);
  void (*lighting)();
  void (*shaders)(int flags, int* vs, int* ps);
  const char* streamError;
  const char* drawError;
  // When false, the draw goes out without bringing the shader constants up to date.
  bool constants;
};

// Follows the caller's lighting switch, but only with the fixed-function pipe; otherwise the
// remembered value stays as it is.
void transformLighting() {
  if (fixedFunction() && gImmediate.deviceLighting != gTransform.lighting) {
    setRenderStateCached(kRsLighting, gTransform.lighting ? 1 : 0);
    gImmediate.deviceLighting = gTransform.lighting;
  }
}

void fixedLightingOff() {
  if (fixedFunction()) lightingOff();
}

// Ignores flags and shading type alike: stencil geometry has one pair.
void stencilPair(int, int* vs, int* ps) {
  *vs = 39;
  *ps = 9;
}

void screenPair(int, int* vs, int* ps) {
  *vs = 23;
  *ps = 0;
}

const SEntry kModelEntry = {kModelBuffer, int(sizeof(SVertex)), nullptr, transformLighting, selectVertexShaders,
                            "Can't set stream source to SVertex buffer", "DrawIndexedPrimitive SVertex failed", true};
const SEntry kStencilEntry = {kStencilBuffer, int(sizeof(SVertexStencil)), nullptr, nullptr, stencilPair,
                              "Can't set stream source to SVertex buffer",
                              "DrawIndexedPrimitive SVertexStencil failed", true};
const SEntry kLitEntry = {kLitBuffer, int(sizeof(SDX8LVertex)), packLit, fixedLightingOff, litPair,
                          "Can't set stream source to SDX8LVertex buffer", "DrawIndexedPrimitive SDX8LVertex failed",
                          true};
const SEntry kScreenEntry = {kScreenBuffer, int(sizeof(SD3DTLVertex)), nullptr, nullptr, screenPair,
                             "Can't set stream source to SD3DTLVertex buffer",
                             "DrawIndexedPrimitive SD3DTLVertex failed", false};

// The steps every triangle entry takes once its own checks pass: draw state and culling, lighting,
// the vertices and indices into their buffers, the shader pair, one indexed draw.
int drawEntry(const SEntry& entry, const void* vertices, int vertexCount, const uint16_t* indices, int triangleCount,
              int flags) {
  applyDrawState(flags);
  applyCullMode();
  if (entry.lighting) entry.lighting();
  // Checked before either buffer is written, so an oversized batch never reaches a lock.
  checkCapacity(vertexCount, kBufferCapacity[entry.buffer], triangleCount);
  int first = fillDynamicBuffer(entry.buffer, vertices, vertexCount, entry.sourceStride, entry.convert);
  fillIndexBuffer(indices, triangleCount);
  int vs, ps;
  entry.shaders(flags, &vs, &ps);
  drawFilled(entry.buffer, first, vertexCount, triangleCount, entry.streamError, entry.drawError, entry.constants,
             vs, ps);
  return 1;
}

}  // namespace immediatedraw

int APIDLLdrawVertices(const SVertex* vertices, int vertexCount, const uint16_t* indices, int triangleCount,
                       int flags) {
  if (!gD3D.sceneOpen) return 0;
  // The fixed-function pipe handles some types apart: one is refused with 0, one is reported as
  // done without drawing, and three get their light worked out per vertex and go through the lit
  // buffer. The rest join the common path.
  if (fixedFunction()) {
    int type = gDrawState.shadingType;
    if (type == kShadeEnvironment) return 0;
    if (type == kShadeFlaggedPlaced) return 1;
    if (type == kShadeAuraPoint || type == 31) return drawPointLit(vertices, vertexCount, indices, triangleCount, flags, false);
    if (type == kShadeRoomSecond) return drawPointLit(vertices, vertexCount, indices, triangleCount, flags, true);
  }
  return immediatedraw::drawEntry(immediatedraw::kModelEntry, vertices, vertexCount, indices, triangleCount, flags);
}

int APIDLLfillBasisBuffer(const SVertexBasis* vertices, int count) {
  if (!gD3D.sceneOpen) return 0;
  if (count > kBasisVertexCapacity) FATAL("Too many vertices!");
  int first = fillDynamicBuffer(kBasisBuffer, vertices, count, sizeof(SVertexBasis), nullptr);
  // Remembered for the draws that follow, until the next fill replaces it. The cursor moves here
  // and not at the draw: 100 vertices placed at 500 leave it at 600.
  gImmediate.basisFirst = first;
  gImmediate.basisCount = count;
  gD3DRes.cursor[kBasisBuffer] = first + count;
  return 1;
}

// Draws the batch of the latest fill, so a fill must come first. It may be called repeatedly with
// other indices, which count from the start of that batch.
int APIDLLdrawBasisBuffer(const uint16_t* indices, int triangleCount, int flags) {
  if (!gD3D.sceneOpen) return 0;
  applyDrawState(flags);
  applyCullMode();
  if (triangleCount > kIndexCapacity) FATAL("Too many indices!");
  fillIndexBuffer(indices, triangleCount);
  int vs, ps;
  selectBasisShaders(flags, &vs, &ps);
  // Saved because drawFilled sets the cursor itself.
  int cursor = gD3DRes.cursor[kBasisBuffer];
  drawFilled(kBasisBuffer, gImmediate.basisFirst, gImmediate.basisCount, triangleCount,
             "Can't set stream source to SVertex buffer", "DrawIndexedPrimitive SVertex failed", true, vs, ps);
  // The batch stays where the fill put it.
  gD3DRes.cursor[kBasisBuffer] = cursor;
  return 1;
}

int APIDLLdrawStencilVertices(const SVertexStencil* vertices, int vertexCount, const uint16_t* indices,
                              int triangleCount, int flags) {
  if (!gD3D.sceneOpen) return 0;
  return immediatedraw::drawEntry(immediatedraw::kStencilEntry, vertices, vertexCount, indices, triangleCount, flags);
}

int APIDLLdrawSkinnedVertices(const SVertexBone*, int, const uint16_t*, int, const CXform*, int, int) { return 0; }

int APIDLLdrawLitVertices(const SDX8LVertex* vertices, int vertexCount, const uint16_t* indices, int triangleCount,
                          int flags) {
  if (!gD3D.sceneOpen) return 0;
  return immediatedraw::drawEntry(immediatedraw::kLitEntry, vertices, vertexCount, indices, triangleCount, flags);
}

// Does not test for an open scene; the table entry below does that before calling it.
int drawScreenVertices(const SD3DTLVertex* vertices, int vertexCount, const uint16_t* indices, int triangleCount,
                       int flags) {
  return immediatedraw::drawEntry(immediatedraw::kScreenEntry, vertices, vertexCount, indices, triangleCount, flags);
}

int APIDLLdrawTLVertices(const SD3DTLVertex* vertices, int vertexCount, const uint16_t* indices, int triangleCount,
                         int flags) {
  if (!gD3D.sceneOpen) return 0;
  return drawScreenVertices(vertices, vertexCount, indices, triangleCount, flags);
}

int APIDLLdrawTLVerticesUP(const SVertexClip* vertices, int vertexCount, const uint16_t* indices, int triangleCount,
                           int flags) {
  if (!gD3D.sceneOpen || gDrawState.shadingType != kShadePlain) return 0;
  applyDrawState(flags);
  applyCullMode();
  lightingOff();
  // Kept between calls and only ever grown, so its size can exceed the current batch.
  static std::vector<SD3DTLVertex> scratch;
  if (scratch.size() < size_t(vertexCount)) scratch.resize(size_t(vertexCount));
  // Rounds and clamps to 0..255: 0.5 becomes 128 and 1.2 becomes 255.
  auto byte = [](float v) {
    long b = lroundf(v * 255.0f);
    return uint32_t(b < 0 ? 0 : b > 255 ? 255 : b);
  };
  for (int i = 0; i < vertexCount; i++) {
    const SVertexClip& c = vertices[i];
    SD3DTLVertex& o = scratch[size_t(i)];
    o.x = c.sx;
    o.y = c.sy;
    // Depth runs against rz: 0.25 gives z 0.75, and larger values come out nearer.
    o.z = 1.0f - c.rz;
    o.rhw = c.rz;
    o.colour = byte(c.alpha) << 24 | byte(c.red) << 16 | byte(c.green) << 8 | byte(c.blue);
    // The fog amount is stored inverted in the top byte: 0 gives 255, 0.25 gives 191.
    o.specular = byte(1.0f - c.fog) << 24;
    o.u = c.u;
    o.v = c.v;
    // Divides by q and maps -1..1 to 0..1 with v turned over: u and v of 1 with q 2 give 0.75 and
    // 0.25.
    if (flags & kRenderProjected) {
      o.rhw = c.q * c.rz;
      o.u = 0.5f + 0.5f * c.u / c.q;
      o.v = 0.5f - 0.5f * c.v / c.q;
    }
  }
  selectShaders(23, 0, kBufferFixedFormat[kScreenBuffer]);
  // Draws straight from the scratch array, so no dynamic buffer or cursor is touched.
  if (drawIndexedPrimitiveUP(kTriangleList, 0, vertexCount, triangleCount, indices, scratch.data(),
                             sizeof(SD3DTLVertex)) != kOk)
    FATAL("DrawIndexedPrimitiveUP SD3DTLVertex failed");
  return 1;
}

int APIDLLdrawLitPoints(const SDX8LVertex* vertices, int count, int flags) {
  if (!gD3D.sceneOpen) return 0;
  applyDrawState(flags & ~0x8);
  lightingOff();
  // The limit is tested after the draw state and lighting were applied, so a refused call still
  // leaves those changed.
  if (count > kMaxPointVertices) return 0;
  int first = fillDynamicBuffer(kLitBuffer, vertices, count, sizeof(SDX8LVertex), packLit);
  // 24 is the size of the packed record, not of the caller's.
  if (setStreamSource(gD3DRes.buffers[kLitBuffer], 24) != kOk) FATAL("Can't set stream source to SDX8LVertex buffer");
  int vs, ps;
  litPair(flags, &vs, &ps);
  selectShaders(vs, ps, kBufferFixedFormat[kLitBuffer]);
  uploadShaderConstants();
  if (drawPrimitive(kPointList, first, count) != kOk) FATAL("DrawIndexedPrimitive SDX8LVertex failed");
  gD3DRes.cursor[kLitBuffer] = first + count;
  return 1;
}

int APIDLLdrawLitLines(const SDX8LVertex* vertices, int count, int flags, int strip) {
  if (!gD3D.sceneOpen) return 0;
  applyDrawState(flags & ~0x8);
  lightingOff();
  if (count > kMaxPointVertices) return 0;
  int first = fillDynamicBuffer(kLitBuffer, vertices, count, sizeof(SDX8LVertex), packLit);
  // The cursor counts triangles but count is in indices, so this test asks for more room than
  // needed and may wrap early; it cannot overrun.
  if (gD3DRes.indexCursor + count > kIndexCapacity) gD3DRes.indexCursor = 0;
  void* out = nullptr;
  uint32_t lockFlags = kLockNoSysLock | (gD3DRes.indexCursor == 0 ? kLockDiscard : kLockNoOverwrite);
  if (lockIndexBuffer(gD3DRes.indices, gD3DRes.indexCursor * 6, count * 2, &out, lockFlags) != kOk)
    FATAL("Can't lock index buffer");
  if (count > 0) memcpy(out, sequence(), size_t(count) * 2);
  if (unlockIndexBuffer(gD3DRes.indices) != kOk) FATAL("Can't unlock index buffer");
  if (setStreamSource(gD3DRes.buffers[kLitBuffer], 24) != kOk) FATAL("Can't set stream source to SDX8LVertex buffer");
  int vs, ps;
  litPair(flags, &vs, &ps);
  selectShaders(vs, ps, kBufferFixedFormat[kLitBuffer]);
  uploadShaderConstants();
  if (setIndices(gD3DRes.indices, first) != kOk) FATAL("Can't set index source");
  Primitive type = strip ? kLineStrip : kLineList;
  // Five vertices make four lines as a strip and two as a list, where the odd one is left over.
  int lines = strip ? count - 1 : count / 2;
  if (drawIndexedPrimitive(type, 0, count, 3 * gD3DRes.indexCursor, lines) != kOk)
    FATAL("DrawIndexedPrimitive SDX8LVertex failed");
  // Rounded up so that the next batch starts on a whole triangle: four indices use two places.
  gD3DRes.indexCursor += (count + 2) / 3;
  gD3DRes.cursor[kLitBuffer] = first + count;
  return 1;
}

namespace {

int drawScreenPoints(const SD3DTLVertex* vertices, int count, int flags, Primitive type, int primitives) {
  applyDrawState(flags & ~0x8);
  if (count > kMaxPointVertices) return 0;
  // Depth is rewritten below, so the work is done on a copy and the caller's vertices stay
  // unchanged.
  static SD3DTLVertex scratch[kMaxPointVertices];
  float n = gTransform.nearZ, f = gTransform.farZ;
  for (int i = 0; i < count; i++) {
    scratch[i] = vertices[i];
    float rhw = scratch[i].rhw;
    // Rebuilds depth from rhw with the current near and far planes. With 1 and 6400, rhw 1 gives 0
    // and rhw 1/6400 gives 1; zero or negative values are put at the far end.
    scratch[i].z = rhw <= 0.0f ? 1.0f : f / (f - n) * (1.0f - n * rhw);
  }
  if (setStreamSource(nullptr, 32) != kOk) FATAL("Can't set stream source to SD3DTLVertex buffer");
  selectShaders(23, 0, kBufferFixedFormat[kScreenBuffer]);
  // Points need no indices; lines take the sequence table. The result is dropped, so a failed draw
  // here does not end the program.
  Result r = type == kPointList ? drawPrimitiveUP(type, primitives, scratch, sizeof(SD3DTLVertex))
                                : drawIndexedPrimitiveUP(type, 0, count, primitives, sequence(), scratch,
                                                         sizeof(SD3DTLVertex));
  (void)r;
  return 1;
}

}  // namespace

int APIDLLdrawTLPoints(const SD3DTLVertex* vertices, int count, int flags) {
  return drawScreenPoints(vertices, count, flags, kPointList, count);
}

int APIDLLdrawTLLines(const SD3DTLVertex* vertices, int count, int flags, int strip) {
  return drawScreenPoints(vertices, count, flags, strip ? kLineStrip : kLineList, strip ? count - 1 : count / 2);
}

int APIDLLhasTextOutput() { return 0; }
