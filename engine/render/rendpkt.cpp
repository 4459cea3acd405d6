/*
 * Loads, checks and draws packets of indexed triangles in four vertex layouts. A load reads the
 * header, compares the announced size with what the stream holds, reads the body, checks every
 * index and coordinate, and only then offers the vertices to the back end as a static buffer.
 * Drawing prefers that buffer and falls back to the vertices in memory. Bone packets also need the
 * shared transforms set by setRenderPacketBones before they are drawn. The vertex and face memory
 * is either the packet's own or borrowed through setMemory, and ownsMemory tells which.
 */
#include "engine/render/rendpkt.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"
#include "engine/draw/mini3d.h"
#include "engine/math/xform.h"
#include "engine/render/renderapi.h"
#include "engine/base/settings.h"

namespace {

constexpr int32_t kPacketVersion = 2;
constexpr int32_t kMaxVertices = 65536;  // what 16-bit indices can name

// Borrowed, not copied: the transforms have to stay in place until the packets using them are
// drawn.
const CXform* gBones = nullptr;
int gBoneCount = 0;
// Scratch space shared by all packets and filled anew for each bone draw from a static buffer.
CXform gPalette[CRenderPacket::kMaxPaletteBones];

// Called once allocMemory has run, so both buffers are the packet's own and may be freed. With
// null pointers and zero counts, render finds nothing to draw from memory.
bool refuse(CRenderPacket* p, const char* why) {
  debugPrintf("**WARNING** CRenderPacket::loadData - %s; packet refused\n", why);
  free(p->vertices);
  free(p->faces);
  p->vertices = nullptr;
  p->faces = nullptr;
  p->vertexCount = 0;
  p->faceCount = 0;
  return false;
}

// A million feet: far beyond any room or model, and small enough that the drawing layer's fixed
// point never meets a coordinate it cannot hold. Anything larger, or not a number, is damage.
constexpr float kMaxVertexCoordinate = 1.0e6f;

// Both comparisons are false for a value that is not a number, so it is refused without a test of
// its own.
bool inRange(float c) { return c >= -kMaxVertexCoordinate && c <= kMaxVertexCoordinate; }
bool inRange(float x, float y, float z) { return inRange(x) && inRange(y) && inRange(z); }

// The positions and texture coordinates of every vertex are in range.
bool coordinatesInRange(const CRenderPacket* p) {
  for (int32_t i = 0; i < p->vertexCount; i++) {
    switch (p->type) {
      case CRenderPacket::kVertex: {
        const SVertex& v = static_cast<const SVertex*>(p->vertices)[i];
        if (!inRange(v.x, v.y, v.z) || !inRange(v.u) || !inRange(v.v)) return false;
        break;
      }
      case CRenderPacket::kLitVertex: {
        const SDX8LVertex& v = static_cast<const SDX8LVertex*>(p->vertices)[i];
        if (!inRange(v.x, v.y, v.z) || !inRange(v.u) || !inRange(v.v)) return false;
        break;
      }
      case CRenderPacket::kBoneVertex: {
        const SVertexBone& v = static_cast<const SVertexBone*>(p->vertices)[i];
        // A count outside 1 to 3 means four bones. checkBody uses the same rule, so the positions
        // and the bone indices checked are of the same bones.
        const int n = v.boneCount >= 1 && v.boneCount <= 3 ? v.boneCount : 4;
        for (int k = 0; k < n; k++)
          if (!inRange(v.position[k][0], v.position[k][1], v.position[k][2])) return false;
        if (!inRange(v.u) || !inRange(v.v)) return false;
        break;
      }
      case CRenderPacket::kBasisVertex: {
        const SVertexBasis& v = static_cast<const SVertexBasis*>(p->vertices)[i];
        if (!inRange(v.x, v.y, v.z) || !inRange(v.u) || !inRange(v.v) || !inRange(v.u2) || !inRange(v.v2)) return false;
        break;
      }
      default:
        return false;
    }
  }
  return true;
}

// Every face names a vertex of the packet; every coordinate is in range; bone vertices name bones
// that exist.
const char* checkBody(CRenderPacket* p) {
  // The product fits in 32 bits because loadData has already held the body, at 6 bytes a face, to
  // INT32_MAX.
  for (int32_t i = 0; i < 3 * p->faceCount; i++)
    if (p->faces[i] >= p->vertexCount) return "face names a missing vertex";
  if (!coordinatesInRange(p)) return "vertex coordinate out of range";
  // The highest bone index is found once here so that render needs a single comparison: indices 2,
  // 7 and 5 give 7, which calls for at least 8 transforms. It stays -1 for packets without bone
  // vertices.
  p->maxBoneIndex = -1;
  if (p->type == CRenderPacket::kBoneVertex) {
    const auto* v = static_cast<const SVertexBone*>(p->vertices);
    for (int32_t i = 0; i < p->vertexCount; i++) {
      int n = v[i].boneCount >= 1 && v[i].boneCount <= 3 ? v[i].boneCount : 4;
      for (int k = 0; k < n; k++) {
        if (v[i].boneIndex[k] < 0) return "negative bone index";
        if (v[i].boneIndex[k] > p->maxBoneIndex) p->maxBoneIndex = v[i].boneIndex[k];
      }
    }
  }
  return nullptr;
}

}  // namespace

CRenderPacket::CRenderPacket()
    : header0(0),
      type(0),
      vertices(nullptr),
      vertexCount(0),
      faces(nullptr),
      faceCount(0),
      header5(0),
      streamed(0),
      shadowMesh(nullptr),
      vertexBuffer(nullptr),
      boneList(nullptr),
      ownsMemory(false),
      maxBoneIndex(-1) {}

CRenderPacket::~CRenderPacket() { freeMemory(); }

// These are the sizes in the file and in memory alike, since the body is read straight into the
// array and then indexed by vertex type.
int CRenderPacket::getVertexSize() const {
  switch (type) {
    case kVertex:
    case kLitVertex:
      return 32;
    case kBoneVertex:
      return 128;
    case kBasisVertex:
      return 80;
    default:
      FATAL("CRenderPacket::getVertexSize - Getting unknown or unsupported type");
      return 0;
  }
}

void CRenderPacket::freeMemory() {
  if (shadowMesh) {
    destroyShadowMesh(shadowMesh);
    shadowMesh = nullptr;
  }
  // Freed and set to null here, so detachMemory below does not free the buffer a second time.
  if (vertexBuffer) {
    if (gRenderApi.APIDLLfreeVertexBuffer) gRenderApi.APIDLLfreeVertexBuffer(vertexBuffer);
    vertexBuffer = nullptr;
  }
  delete[] boneList;
  boneList = nullptr;
  if (streamed) FATAL("CRenderPacket::freeMemory - Something streamed still hanging around");
  // Borrowed memory belongs to its owner: only the packet's own buffers are freed.
  detachMemory();
  faceCount = 0;
  header0 = 0;
  vertexCount = 0;
  maxBoneIndex = -1;
}

// The six words are version, header0, type, vertex count, face count and header5. A wrong version
// is fatal even in a cut header, as long as its 4 bytes arrived; other faults only give a warning
// and false. The packet's fields are set after all the checks, so a refused header leaves them as
// they were.
bool CRenderPacket::loadBinary(CInStream* stream) {
  int32_t words[6] = {};
  int got = stream->read(words, sizeof words);
  if (got >= 4 && words[0] != kPacketVersion) FATAL("CRenderPacket::loadBinary - Unknown version : %d", words[0]);
  if (got != int(sizeof words)) {
    debugPrintf("**WARNING** CRenderPacket::loadBinary - header cut short\n");
    return false;
  }
  if (words[3] < 0 || words[3] > kMaxVertices || words[4] < 0) {
    debugPrintf("**WARNING** CRenderPacket::loadBinary - bad counts %d vertices, %d faces\n", words[3], words[4]);
    return false;
  }
  header0 = words[1];
  type = words[2];
  vertexCount = words[3];
  faceCount = words[4];
  header5 = words[5];
  return true;
}

// The type and both counts must be set first. Buffers the packet owns are freed, borrowed ones
// merely let go, and a count of zero leaves its pointer null. Afterwards the packet owns its
// memory.
void CRenderPacket::allocMemory() {
  int size = getVertexSize();
  if (ownsMemory) free(vertices);
  vertices = nullptr;
  if (vertexCount > 0) {
    vertices = malloc(size_t(vertexCount) * size_t(size));
    if (!vertices) FATAL("CRenderPacket::allocMemory - Out of memory allocating %d verticies", vertexCount);
  }
  if (ownsMemory) free(faces);
  faces = nullptr;
  if (faceCount > 0) {
    // A face is three 16-bit indices, 6 bytes.
    faces = static_cast<uint16_t*>(malloc(size_t(faceCount) * 6));
    if (!faces) FATAL("CRenderPacket::allocMemory - Out of memory allocating %d faces", faceCount);
  }
  ownsMemory = true;
}

bool CRenderPacket::loadData(CInStream* stream) {
  // The body has to be in the stream before anything is allocated for it.
  int64_t vertexBytes = int64_t(vertexCount) * getVertexSize();
  // Computed in 64 bits because the header puts no upper limit on faces: 400,000,000 of them come
  // to 2,400,000,000 bytes, more than a 32-bit count holds.
  int64_t faceBytes = int64_t(faceCount) * 6;
  // A negative answer skips the comparison with the bytes left; a cut body is then caught by the
  // short reads below.
  int64_t left = streamBytesLeft(stream);
  if (vertexCount < 0 || faceCount < 0 || vertexBytes + faceBytes > INT32_MAX ||
      (left >= 0 && vertexBytes + faceBytes > left)) {
    vertexCount = faceCount = 0;
    // With both counts at zero this allocates nothing, but it lets go of any borrowed memory,
    // which refuse would otherwise free.
    allocMemory();
    return refuse(this, "body cut short");
  }
  allocMemory();
  if (vertexBytes && stream->read(vertices, int(vertexBytes)) != int(vertexBytes))
    return refuse(this, "vertices cut short");
  if (faceBytes && stream->read(faces, int(faceBytes)) != int(faceBytes)) return refuse(this, "faces cut short");
  if (const char* fault = checkBody(this)) return refuse(this, fault);
  // Comes after the checks, so the back end is not handed vertices that were refused.
  buildVertexBuffer();
  return true;
}

bool CRenderPacket::load(CInStream* stream) { return loadBinary(stream) && loadData(stream); }

// Bone packets get no static buffer here and are drawn from memory.
void CRenderPacket::buildVertexBuffer() {
  if (gUseHardwareVertexBuffers && type != kBoneVertex && gRenderApi.APIDLLallocVertexBuffer && vertexCount > 0)
    gRenderApi.APIDLLallocVertexBuffer(vertices, vertexCount, getVertexSize(), &vertexBuffer);
}

// The block holds the vertices with the faces directly behind them, so type and vertexCount must
// be set before the call: 100 vertices of 32 bytes put the faces at byte 3200. The block stays the
// caller's and has to outlive its use here.
void CRenderPacket::setMemory(void* memory) {
  if (ownsMemory) {
    free(vertices);
    free(faces);
  }
  ownsMemory = false;
  vertices = memory;
  faces = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(memory) + size_t(vertexCount) * getVertexSize());
  if (gRenderApi.APIDLLallocVertexBuffer)
    gRenderApi.APIDLLallocVertexBuffer(vertices, vertexCount, getVertexSize(), &vertexBuffer);
}

// Unlike freeMemory this keeps the type and the counts, so another block of the same shape can be
// given to setMemory.
void CRenderPacket::detachMemory() {
  if (ownsMemory) {
    free(vertices);
    free(faces);
  }
  vertices = nullptr;
  faces = nullptr;
  ownsMemory = false;
  if (vertexBuffer && gRenderApi.APIDLLfreeVertexBuffer) gRenderApi.APIDLLfreeVertexBuffer(vertexBuffer);
  vertexBuffer = nullptr;
}

bool CRenderPacket::hasGeometry() const { return vertices || vertexBuffer; }

// The block comes from malloc, so free releases it. A size of zero or less is fatal, just like a
// failed allocation.
void* CRenderPacket::allocPacketMemory(int bytes) {
  void* p = bytes > 0 ? malloc(size_t(bytes)) : nullptr;
  if (!p) FATAL("CRenderPacket::allocPacketMemory - Out of memory %d\n", bytes);
  return p;
}

void CRenderPacket::render() {
  if (CMini3D::transformChanged) CMini3D::flushTransform();

  if (vertexBuffer) {
    // The flags the same packet drawn from memory would carry: the depth mode (depth test and
    // write, projected coordinates) with the base flags, fog and blending. Without the depth
    // mode a packet drawn from its static buffer neither tested nor wrote depth, so whatever was
    // drawn after it covered it.
    CMini3D::composeRenderFlags();
    const int flags = CMini3D::renderFlags;
    if (type == kVertex || type == kBasisVertex) CMini3D::updateTexGenMatrix(0);
    int (*draw)(SVertexBuffer*, int, const uint16_t*, int, int) = nullptr;
    switch (type) {
      case kVertex:
        draw = gRenderApi.APIDLLdrawVertexBuffer;
        break;
      case kLitVertex:
        draw = gRenderApi.APIDLLdrawShadedVertexBuffer;
        break;
      case kBasisVertex:
        draw = gRenderApi.APIDLLdrawBasisVertexBuffer;
        break;
      case kBoneVertex:
        break;
      default:
        FATAL("CRenderPacket::render - Rendering unknown or unsupported type");
    }
    // The bone draw needs the packet's bone list as well as its entry; lacking either, the packet
    // is drawn from memory.
    bool bones = type == kBoneVertex && boneList && gRenderApi.APIDLLdrawBoneVertexBuffer;
    if (draw || bones) {
      CMini3D::statDrawCalls++;
      CMini3D::statTriangles += faceCount;
      CMini3D::statVertices += vertexCount;
      if (draw) {
        draw(vertexBuffer, vertexCount, faces, faceCount, flags);
        return;
      }
      // The list starts with its count, and the bone numbers follow from kBoneListFirst. They are
      // packed into the palette in list order: bones 5 and 9 become palette entries 0 and 1. The
      // count is held to the size of the palette before anything is copied.
      int count = boneList[0];
      if (count < 0 || count > kMaxPaletteBones) return;
      for (int i = 0; i < count; i++) {
        int index = boneList[kBoneListFirst + i];
        if (index < 0 || index >= gBoneCount) return;  // no transform for it: not drawn
        gPalette[i] = gBones[index];
      }
      gRenderApi.APIDLLdrawBoneVertexBuffer(vertexBuffer, vertexCount, faces, faceCount, gPalette, count, flags);
      return;
    }
    // A static buffer without its draw entry: drawn from the vertices as they are.
  }

  // A packet may have no vertices in memory, as after a refused load or detachMemory.
  if (!vertices) return;
  switch (type) {
    case kVertex:
      CMini3D::polyList(static_cast<const SVertex*>(vertices), vertexCount, faces, faceCount);
      break;
    case kLitVertex:
      CMini3D::polyList(static_cast<const SDX8LVertex*>(vertices), vertexCount, faces, faceCount);
      break;
    case kBoneVertex:
      // With 8 transforms set, a highest index of 7 is drawn and 8 is not. The pointer is tested
      // too, since an index of -1 passes the comparison even when no transforms were set.
      if (maxBoneIndex >= gBoneCount || !gBones) {
        debugPrintf("**WARNING** CRenderPacket::render - bone %d without a transform (%d set)\n", maxBoneIndex,
                    gBoneCount);
        return;
      }
      CMini3D::polyList(static_cast<const SVertexBone*>(vertices), vertexCount, faces, faceCount, gBones,
                        gBoneCount);
      break;
    case kBasisVertex:
      CMini3D::drawDynamicMesh(static_cast<const SVertexBasis*>(vertices), vertexCount, faces, faceCount);
      break;
    default:
      FATAL("CRenderPacket::render - Rendering unknown or unsupported type");
  }
}

// Draws in list order, so what is drawn later can cover or blend over what came before. Every
// entry must point to a packet.
void renderPacketList(CRenderPacket** packets, int count) {
  for (int i = 0; i < count; i++) packets[i]->render();
}

// Applies to all packets drawn from now on, until the next call.
void setRenderPacketBones(const CXform* transforms, int count) {
  gBones = transforms;
  gBoneCount = count;
}
