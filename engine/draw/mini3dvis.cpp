// Visibility and projection tests of the drawing layer, and the 32-byte-aligned vertex arrays.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/render/renderapi.h"

namespace {

// Counted in elements of 32 bytes, so the largest array takes 16,000,000 bytes. checkHeader uses
// the same limit to recognise a damaged count.
constexpr int kMaxAligned = 500000;

// Scaled camera coordinates of a point in the top entry's frame: d = p - e, then d . E columns.
void toCamera(const CVector& p, float& x, float& y, float& z) {
  const SMatrixStackEntry* e = CMini3D::topEntry();
  // Subtracting the eye first gives the same result as using row 3 of projected, which is how
  // boxTest does it.
  float d0 = p.x - e->eye[0], d1 = p.y - e->eye[1], d2 = p.z - e->eye[2];
  x = d0 * e->projected[0][0] + d1 * e->projected[1][0] + d2 * e->projected[2][0];
  y = d0 * e->projected[0][1] + d1 * e->projected[1][1] + d2 * e->projected[2][1];
  z = d0 * e->projected[0][2] + d1 * e->projected[1][2] + d2 * e->projected[2][2];
}

// minusHalfHeight is stored negated because camera y grows upwards and screen y downwards.
float halfHeight() { return -CMini3D::minusHalfHeight; }

int sideBitsPerspective(float x, float y, float z) {
  // x and y are already scaled so that the side planes lie at |x| = |z|. Points behind the eye are
  // judged by the size of z as well: x = 5 is beyond the right plane for z = 4 and z = -4 alike. A
  // point exactly on a plane counts as inside.
  float a = std::fabs(z);
  int code = 0;
  if (x > a) code |= kClipRight;
  if (x < -a) code |= kClipLeft;
  if (y > a) code |= kClipTop;
  if (y < -a) code |= kClipBottom;
  return code;
}

int sideBitsParallel(float x, float y) {
  int code = 0;
  // Without perspective x and y are in pixels, so the limits are half the viewport and don't
  // depend on depth.
  if (x > CMini3D::halfWidth) code |= kClipRight;
  if (x < -CMini3D::halfWidth) code |= kClipLeft;
  if (y > halfHeight()) code |= kClipTop;
  if (y < -halfHeight()) code |= kClipBottom;
  return code;
}

void project(const CVector* point, SVertexClip* out, bool always) {
  float x, y, z;
  toCamera(*point, x, y, z);
  out->x = x;
  out->y = y;
  out->z = z;
  if (!CMini3D::parallel) {
    int code = sideBitsPerspective(x, y, z);
    // Camera coordinates and flags are written on every path, but rz, sx and sy stay as they were
    // for a near-clipped point. Callers have to look at clipFlags before using them. This early
    // return also keeps a zero depth from the division below when nearDistance is not negative.
    if (z <= CMini3D::nearDistance) {
      out->clipFlags = code | kClipNear;
      return;
    }
    out->clipFlags = code;
    // always affects perspective only: it gives a point beyond a side plane its screen position
    // too. The parallel branch ignores it.
    if (!always && code) return;
    float rz = 1.0f / z;
    out->rz = rz;
    // With centreX and halfWidth both 320, x = 5 at z = 10 lands at 320 + 5 * 320 * 0.1 = 480.
    out->sx = CMini3D::centreX + x * CMini3D::halfWidth * rz;
    out->sy = CMini3D::centreY + y * CMini3D::minusHalfHeight * rz;
    return;
  }
  int code = sideBitsParallel(x, y);
  if (z < CMini3D::nearDistance) {
    out->clipFlags = code | kClipNear;
    return;
  }
  out->clipFlags = code;
  if (code) return;
  out->sx = x + CMini3D::centreX;
  out->sy = CMini3D::centreY - y;
  out->rz = 1.0f / z;
}

// (u, v, w) times the inverse camera matrix, as a row vector.
CVector throughInverse(float u, float v, float w) {
  const auto& m = CMini3D::inverseCamera;
  return CVector(u * m[0][0] + v * m[1][0] + w * m[2][0], u * m[0][1] + v * m[1][1] + w * m[2][1],
                 u * m[0][2] + v * m[1][2] + w * m[2][2]);
}

void checkHeader(void* p, const char* caller) {
  // Alignment is tested first, since the bytes in front of a pointer that alloc32 did not return
  // mean nothing.
  if (reinterpret_cast<uintptr_t>(p) % 32) FATAL("CMini3D::%s - pointer isn't aligned!", caller);
  auto* bytes = static_cast<uint8_t*>(p);
  int diff = bytes[-5];
  int32_t n;
  memcpy(&n, bytes - 4, 4);
  // alloc32 can only produce distances from 5 to 36, so other values show that the header was
  // overwritten.
  if (diff < 5 || diff > 36 || n < 1 || n > kMaxAligned)
    FATAL("CMini3D::%s - memory corrupt (diff=%d, sz=%d)", caller, diff, n);
}

}  // namespace

void CMini3D::projectPoint(const CVector* point, SVertexClip* out) { project(point, out, true); }
void CMini3D::transformVertex(const CVector* point, SVertexClip* out) { project(point, out, false); }

void CMini3D::projectCameraPoint(SVertexClip* v) {
  int code = 0;
  // Expects camera coordinates in v already. The comparison is with z itself, not its size, so a
  // point behind the eye can get opposite flags at once: x = 0, z = -1 sets both right and left.
  if (v->x > v->z) code |= kClipRight;
  if (v->x < -v->z) code |= kClipLeft;
  if (v->y > v->z) code |= kClipTop;
  if (v->y < -v->z) code |= kClipBottom;
  if (v->z > 0.0f && code == 0) {
    v->rz = 1.0f / v->z;
    v->sx = centreX + v->x * halfWidth * v->rz;
    v->sy = centreY + v->y * minusHalfHeight * v->rz;
  }
  if (v->z <= 0.0f) code |= kClipNear;
  v->clipFlags = code;
}

int CMini3D::getClipFlags(const CVector* point) {
  float x, y, z;
  toCamera(*point, x, y, z);
  int code = parallel ? sideBitsParallel(x, y) : sideBitsPerspective(x, y, z);
  if (z <= nearDistance) code |= kClipNear;
  // The end of the fog doubles as the far plane.
  if (z >= fogEnd) code |= kClipFar;
  return code;
}

int CMini3D::getNearClipFlags(const CVector* point) {
  float x, y, z;
  toCamera(*point, x, y, z);
  if (!parallel) return (z < nearDistance ? kClipNear : 0) | sideBitsPerspective(x, y, z);
  return sideBitsParallel(x, y) | (z < 1.0f ? kClipNear : 0);
}

int CMini3D::getEyePlaneFlag(const CVector* point) { return viewDepth(point) <= 0.0f ? kClipNear : 0; }

float CMini3D::viewDepth(const CVector* point) {
  float x, y, z;
  toCamera(*point, x, y, z);
  return z;
}

float CMini3D::fogAmount(const CVector* point) {
  float z = viewDepth(point);
  // fogScale matters only strictly between start and end; an empty range is settled by the tests
  // alone.
  if (z <= fogStart) return 0.0f;
  if (z < fogEnd) return (z - fogStart) * fogScale;
  return 1.0f;
}

float CMini3D::projectedSize(float size, const CVector* point) {
  float z;
  if (point) {
    z = viewDepth(point);
  } else {
    const SMatrixStackEntry* e = topEntry();
    // Without a point the size is measured at the origin of the top entry; this is the depth that
    // projected[3][2] holds.
    z = -(e->eye[0] * e->projected[0][2] + e->eye[1] * e->projected[1][2] + e->eye[2] * e->projected[2][2]);
  }
  // Nearer than 1 the quotient would grow without bound, so the viewport height is returned
  // instead. Otherwise size 10 at depth 100 with zoom 1 gives 24.
  if (z < 1.0f) return vpBottom - vpTop;
  return size / z * 240.0f * zoom;
}

int CMini3D::isSphereVisible(const CVector* c, float radius) {
  float x, y, z;
  toCamera(*c, x, y, z);
  float r1 = radius * zoom, r2 = radius * yScale * zoom, a = std::fabs(z);
  // The sphere is dropped only when it lies wholly beyond one plane. At |z| = 10 with r2 = 3, x =
  // 12 stays because 9 is within 10, while x = 14 goes because 11 is not.
  if (z + r1 < 0.0f || z - r1 > fogEnd || x - r2 > a || x + r2 < -a || y - r1 > a || y + r1 < -a) return 0;
  return 1;
}

int CMini3D::isSphereVisibleIgnoringFar(const CVector* c, float radius) {
  float x, y, z;
  toCamera(*c, x, y, z);
  float r2 = radius * yScale * zoom, a = std::fabs(z);
  if (z + r2 < 0.0f || x - r2 > a || x + r2 < -a || y - r2 > a || y + r2 < -a) return 0;
  return 1;
}

namespace {

int boxTest(const float* mn, const float* mx, bool withFar) {
  const SMatrixStackEntry* e = CMini3D::topEntry();
  const auto& m = e->projected;
  // mask gathers what some corner crosses, common what all corners share. Starting common with all
  // bits set lets the first corner define it. A nonzero common means the whole box is beyond one
  // plane; zero doesn't prove that it can be seen.
  int mask = 0, common = 0xFF;
  for (int i = 0; i < 8; i++) {
    // The three low bits of i choose the corner: i = 5 takes maximum x, minimum y and maximum z.
    float x = (i & 1) ? mx[0] : mn[0];
    float y = (i & 2) ? mx[1] : mn[1];
    float z = (i & 4) ? mx[2] : mn[2];
    float cx = x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0];
    float cy = x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1];
    float cz = x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2];
    int code = 0;
    if (cz < CMini3D::nearDistance) code |= kClipNear;
    if (withFar && cz > CMini3D::fogEnd) code |= kClipFar;
    // Must come before the side bits are added to code: near and far crossings always enter the
    // mask, side crossings only through the wider limits below.
    mask |= code;
    float a = std::fabs(cz);
    code |= sideBitsPerspective(cx, cy, cz);
    // The renderer clips what crosses a side plane by little; only far crossings are marked.
    if (0.166f * cx > a) mask |= kClipRight;
    // The limit is about six times the side plane: at |cz| = 10, cx = -50 gives -8.3 and stays
    // unmarked, cx = -70 gives -11.62 and is marked.
    if (0.166f * cx < -a) mask |= kClipLeft;
    if (0.166f * cy > a) mask |= kClipTop;
    if (0.166f * cy < -a) mask |= kClipBottom;
    common &= code;
  }
  CMini3D::clipMask = mask;
  return common;
}

}  // namespace

int CMini3D::isBoxVisible(const float* minimum, const float* maximum) {
  // A rejected box has already overwritten clipMask, but the renderer is not told and keeps its
  // former flags.
  if (boxTest(minimum, maximum, true)) return 0;
  if (gRenderApi.APIDLLsetClipFlags && gRenderReady) gRenderApi.APIDLLsetClipFlags(clipMask);
  return 1;
}

int CMini3D::isBoxVisibleIgnoringFar(const float* minimum, const float* maximum) {
  int common = boxTest(minimum, maximum, false);
  if (gRenderApi.APIDLLsetClipFlags && gRenderReady) gRenderApi.APIDLLsetClipFlags(clipMask);
  return common == 0 ? 1 : 0;
}

void CMini3D::screenToWorld(const float* s, CVector* out) {
  // Undoes the perspective formula of project, with the depth in s[2]: 480 at depth 10, with
  // centre and half width 320, gives back x = 5.
  float u = (s[0] - centreX) * s[2] / halfWidth;
  float v = (s[1] - centreY) * s[2] / minusHalfHeight;
  *out = cameraPosition.add(throughInverse(u, v, s[2]));
}

// The result is a world point at depth 1 in front of the camera, not a vector; screenRay gives the
// unit vector without the camera position.
void CMini3D::screenToDirection(float x, float y, CVector* out) {
  float u = (x - centreX) / halfWidth;
  float v = (y - centreY) / minusHalfHeight;
  *out = cameraPosition.add(throughInverse(u, v, 1.0f));
}

CVector* CMini3D::screenRay(CVector* out, float x, float y) {
  float u = (x - centreX) / halfWidth;
  float v = (y - centreY) / minusHalfHeight;
  *out = throughInverse(u, v, 1.0f);
  out->normalize();
  return out;
}

void CMini3D::cameraToWorld(const CVector* c, CVector* out) {
  *out = throughInverse(c->x, c->y, c->z).add(cameraPosition);
}

void CMini3D::cameraToWorldVector(const CVector* c, CVector* out) { *out = throughInverse(c->x, c->y, c->z); }

void CMini3D::rotateToLocal(const CVector* v, CVector* out) {
  const auto& e = topEntry()->projected;
  *out = CVector(e[0][0] * v->x + e[0][1] * v->y + e[0][2] * v->z, e[1][0] * v->x + e[1][1] * v->y + e[1][2] * v->z,
                 e[2][0] * v->x + e[2][1] * v->y + e[2][2] * v->z);
}

// ---------------------------------------------------------------------------------------------
// 32-byte-aligned arrays: the count and the distance to the block start sit just before them.

void* CMini3D::alloc32(int count) {
  if (count < 1 || count > kMaxAligned) FATAL("CMini3D::alloc32 - vertexCount=%d", count);
  // The 36 spare bytes cover the worst case: 5 for the header and up to 31 lost to alignment.
  auto* block = static_cast<uint8_t*>(malloc(size_t(count) * 32 + 36));
  if (!block) FATAL("CMini3D::allocVertexBuffer - Allocation of %d vertex failed", count);
  // A block at address 1040 gives 1076, rounded down to 1056. The distance 16 goes to byte 1051
  // and the count to 1052 through 1055.
  auto* p = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(block) + 36) & ~uintptr_t(31));
  int32_t n = count;
  memcpy(p - 4, &n, 4);
  p[-5] = uint8_t(p - block);
  return p;
}

void CMini3D::free32(void* p) {
  if (!p) return;
  checkHeader(p, "free32");
  auto* bytes = static_cast<uint8_t*>(p);
  // The block start has to be recovered from the stored distance, as free accepts only the address
  // that malloc returned.
  free(bytes - bytes[-5]);
}

void* CMini3D::realloc32(void* p, int count) {
  // A count of zero releases the array, and a null p below acts as a fresh allocation.
  if (count == 0) {
    free32(p);
    return nullptr;
  }
  if (count < 1 || count > kMaxAligned) FATAL("CMini3D::realloc32 - vertexCount=%d", count);
  if (!p) return alloc32(count);
  checkHeader(p, "realloc32");
  int32_t stored;
  memcpy(&stored, static_cast<uint8_t*>(p) - 4, 4);
  if (stored == count) return p;
  void* q = alloc32(count);
  // Only the smaller count is copied: from 100 down to 40 elements that is 1280 bytes. Elements
  // gained by growing are uninitialised, and p is invalid once the new array is returned.
  memcpy(q, p, size_t(count < stored ? count : stored) * 32);
  free32(p);
  return q;
}
