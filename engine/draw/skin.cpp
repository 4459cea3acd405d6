// Skinned vertices blended on the CPU into plain ones, the renderer's dynamic basis buffer, and
// the tangent basis built from a triangle list.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/render/renderapi.h"

namespace {

bool ready() { return gRenderReady != 0; }

// The skinned vertices of one list, apart from the vertex pool.
SVertex gSkinned[kVertexPoolEntries];

struct SVec {
  float x, y, z;
};

SVec rotate(const CXform& b, const float* d) {
  return {b.m[0][0] * d[0] + b.m[0][1] * d[1] + b.m[0][2] * d[2], b.m[1][0] * d[0] + b.m[1][1] * d[1] + b.m[1][2] * d[2],
          b.m[2][0] * d[0] + b.m[2][1] * d[1] + b.m[2][2] * d[2]};
}

SVec place(const CXform& b, const float* p) {
  SVec r = rotate(b, p);
  return {r.x + b.m[0][3], r.y + b.m[1][3], r.z + b.m[2][3]};
}

// A stored count outside 1 to 3 reads as four, so 0 and 7 both give four bones. Loops over a
// vertex's bones take their limit from here, which keeps the checks and the blending in step.
int bonesOf(const SVertexBone& v) { return v.boneCount >= 1 && v.boneCount <= 3 ? v.boneCount : 4; }

// The weighted sum over the vertex's bones of f(bone, k); one bone counts fully.
template <class F>
SVec blend(const SVertexBone& v, const CXform* bones, F f) {
  int count = bonesOf(v);
  // A single bone is used without reading its weight. With more, the weights are applied as stored
  // and not rescaled, so they must add up to 1: weights of 0.5 and 0.25 would shrink the result.
  if (count == 1) return f(bones[v.boneIndex[0]], 0);
  SVec sum{0.0f, 0.0f, 0.0f};
  for (int k = 0; k < count; k++) {
    SVec r = f(bones[v.boneIndex[k]], k);
    float w = v.weight[k];
    sum.x += w * r.x;
    sum.y += w * r.y;
    sum.z += w * r.z;
  }
  return sum;
}

SVec skinnedPosition(const SVertexBone& v, const CXform* bones) {
  // position[k] belongs to boneIndex[k]: each bone moves its own copy of the position, so the two
  // arrays must be kept in the same order.
  return blend(v, bones, [&](const CXform& b, int k) { return place(b, v.position[k]); });
}

// One direction serves for all the vertex's bones, and translation is left out. The result is not
// brought back to unit length: two bones at weight 0.5 that turn it 90 degrees apart give a length
// of about 0.71.
SVec skinnedDirection(const SVertexBone& v, const CXform* bones, const float* d) {
  return blend(v, bones, [&](const CXform& b, int) { return rotate(b, d); });
}

void skinOne(SVertex* out, const SVertexBone& v, const CXform* bones) {
  SVec p = skinnedPosition(v, bones);
  const float n[3] = {v.nx, v.ny, v.nz};
  SVec r = skinnedDirection(v, bones, n);
  *out = SVertex{p.x, p.y, p.z, r.x, r.y, r.z, v.u, v.v};
}

// Counts the draw and brings the transform, render flags and texture matrix up to date. Callers
// run it before they hand renderFlags to the renderer.
void prepare(int vertexCount, int triangleCount) {
  CMini3D::statDrawCalls++;
  CMini3D::statTriangles += triangleCount;
  CMini3D::statVertices += vertexCount;
  if (CMini3D::transformChanged) CMini3D::flushTransform();
  CMini3D::composeRenderFlags();
  CMini3D::updateTexGenMatrix(0);
}

// ---- Tangent basis

void normalise(float* v) {
  float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // A zero vector stays zero instead of being divided by its length, and a NaN length fails the
  // test too and gives zero.
  if (len > 0.0f) {
    float k = 1.0f / len;
    v[0] *= k;
    v[1] *= k;
    v[2] *= k;
  } else {
    v[0] = v[1] = v[2] = 0.0f;
  }
}

void cross(float* out, const float* a, const float* b) {
  // The result is built in a local array first, so out may be the same array as a or b.
  float r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  memcpy(out, r, sizeof r);
}

float dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// acc holds S then T per vertex (six floats).
void buildBasis(const SVertex* v, int vertexCount, const uint16_t* indices, int triangleCount, float* acc) {
  memset(acc, 0, sizeof(float) * 6 * size_t(vertexCount));
  for (int t = 0; t < triangleCount; t++) {
    const uint16_t* tri = indices + 3 * t;
    // One index past the vertices drops the whole triangle, since both edges need all three
    // corners.
    if (tri[0] >= vertexCount || tri[1] >= vertexCount || tri[2] >= vertexCount) continue;
    const SVertex &p0 = v[tri[0]], &p1 = v[tri[1]], &p2 = v[tri[2]];
    float s[3], tt[3];
    const float a0[3] = {p0.x, p0.y, p0.z}, a1[3] = {p1.x, p1.y, p1.z}, a2[3] = {p2.x, p2.y, p2.z};
    // Per axis, the edges are taken as (position, u, v), and their cross product c is the normal
    // of the plane through them. Along that plane the position changes by -c[1]/c[0] per u and
    // -c[2]/c[0] per v. For x edges (2, 1, 0) and (0, 0, 1), c is (1, -2, 0), so x grows by 2 per
    // u and by 0 per v.
    for (int a = 0; a < 3; a++) {
      float e1[3] = {a1[a] - a0[a], p1.u - p0.u, p1.v - p0.v};
      float e2[3] = {a2[a] - a0[a], p2.u - p0.u, p2.v - p0.v};
      float c[3];
      cross(c, e1, e2);
      // c[0] depends only on u and v, so it is the same for all three axes. It is near zero when
      // the triangle has no area in texture space, and such a triangle then adds nothing.
      if (std::fabs(c[0]) > 1e-20f) {
        s[a] = -c[1] / c[0];
        tt[a] = -c[2] / c[0];
      } else {
        s[a] = tt[a] = 0.0f;
      }
    }
    // Unit length before summing gives each triangle the same say at a shared vertex, whatever its
    // size or texture scale.
    normalise(s);
    normalise(tt);
    for (int k = 0; k < 3; k++) {
      float* slot = acc + 6 * size_t(tri[k]);
      for (int i = 0; i < 3; i++) {
        slot[i] += s[i];
        slot[3 + i] += tt[i];
      }
    }
  }
  for (int i = 0; i < vertexCount; i++) {
    float* s = acc + 6 * size_t(i);
    float* t = s + 3;
    normalise(s);
    normalise(t);
    float n[3] = {v[i].nx, v[i].ny, v[i].nz}, st[3];
    cross(st, s, t);
    // Where the texture is mirrored, S x T points against the normal. Turning the local copy of
    // the normal keeps that handedness through the cross products below; the vertex's own normal
    // is untouched.
    if (dot(st, n) < 0.0f) n[0] = -n[0], n[1] = -n[1], n[2] = -n[2];
    // The axis lying closer to the surface is kept, less its part along the normal, and the other
    // is rebuilt from it. Both end up perpendicular to the normal and to each other. A vertex that
    // received no triangle keeps zero vectors.
    if (std::fabs(dot(t, n)) > std::fabs(dot(s, n))) {
      cross(t, n, s);
      cross(s, t, n);
    } else {
      cross(s, t, n);
      cross(t, n, s);
    }
    normalise(s);
    normalise(t);
  }
}

}  // namespace

int CMini3D::polyList(const SVertexBone* vertices, int vertexCount, const uint16_t* indices, int triangleCount,
                      const CXform* bones, int boneCount) {
  prepare(vertexCount, triangleCount);
  if (gRenderApi.APIDLLdrawSkinnedVertices && ready()) {
    int done = gRenderApi.APIDLLdrawSkinnedVertices(vertices, vertexCount, indices, triangleCount, bones, boneCount,
                                                    renderFlags);
    // Zero from the renderer means it did not draw, and the vertices are then skinned here
    // instead.
    if (done) return done;
  }
  allocVertexList();
  // Must precede the loop, because gSkinned has room for just kVertexPoolEntries vertices.
  if (vertexCount > kVertexPoolEntries) FATAL("CMini3D::polyList - Too many verticies : %d", vertexCount);
  for (int i = 0; i < vertexCount; i++) {
    const SVertexBone& v = vertices[i];
    // A boneCount of zero or less turns the range check off, and the caller answers for the
    // indices.
    if (boneCount > 0) {
      for (int k = 0, n = bonesOf(v); k < n; k++)
        if (v.boneIndex[k] < 0 || v.boneIndex[k] >= boneCount)
          FATAL("CMini3D::polyList - Bone index %d out of range (%d bones)", v.boneIndex[k], boneCount);
    }
    skinOne(&gSkinned[i], v, bones);
  }
  return polyList(gSkinned, vertexCount, indices, triangleCount);
}

void CMini3D::skinVertices(SVertex* out, const SVertexBone* in, int count, const CXform* bones) {
  for (int i = 0; i < count; i++) skinOne(&out[i], in[i], bones);
}

// The second texture coordinates in out are not written, so the caller has to set them if they are
// needed.
void CMini3D::skinBasisVertices(SVertexBasis* out, const SVertexBone* in, int count, const CXform* bones) {
  for (int i = 0; i < count; i++) {
    const SVertexBone& v = in[i];
    SVertexBasis& o = out[i];
    SVec p = skinnedPosition(v, bones);
    const float n[3] = {v.nx, v.ny, v.nz};
    SVec rn = skinnedDirection(v, bones, n);
    SVec rs = skinnedDirection(v, bones, v.basisS);
    SVec rt = skinnedDirection(v, bones, v.basisT);
    o.x = p.x, o.y = p.y, o.z = p.z;
    o.nx = rn.x, o.ny = rn.y, o.nz = rn.z;
    o.u = v.u, o.v = v.v;
    o.basisS[0] = rs.x, o.basisS[1] = rs.y, o.basisS[2] = rs.z;
    o.basisT[0] = rt.x, o.basisT[1] = rt.y, o.basisT[2] = rt.z;
  }
}

void CMini3D::skinPositions(SVertexStencil* out, const SVertexBone* in, int count, const CXform* bones) {
  for (int i = 0; i < count; i++) {
    SVec p = skinnedPosition(in[i], bones);
    out[i] = SVertexStencil{p.x, p.y, p.z};
  }
}

int CMini3D::drawDynamicMesh(const SVertexBasis* vertices, int vertexCount, const uint16_t* indices,
                             int triangleCount) {
  if (gRenderApi.APIDLLfillBasisBuffer && gRenderApi.APIDLLdrawBasisBuffer && ready()) {
    prepare(vertexCount, triangleCount);
    // The draw call takes only indices, so the vertices have to be in the basis buffer first.
    gRenderApi.APIDLLfillBasisBuffer(vertices, vertexCount);
    return gRenderApi.APIDLLdrawBasisBuffer(indices, triangleCount, renderFlags);
  }
  // Without the basis buffer the mesh is drawn as plain lit vertices.
  allocVertexList();
  if (vertexCount > kVertexPoolEntries) FATAL("CMini3D::polyList - Too many verticies : %d", vertexCount);
  for (int i = 0; i < vertexCount; i++) {
    const SVertexBasis& v = vertices[i];
    gSkinned[i] = SVertex{v.x, v.y, v.z, v.nx, v.ny, v.nz, v.u, v.v};
  }
  return polyList(gSkinned, vertexCount, indices, triangleCount);
}

// Only fills the buffer; renderDynamicMesh draws from it later. drawDynamicMesh fills through the
// same call, so it should not come between the two.
int CMini3D::createDynamicMesh(const SVertexBasis* vertices, int vertexCount) {
  if (gRenderApi.APIDLLfillBasisBuffer && ready()) return gRenderApi.APIDLLfillBasisBuffer(vertices, vertexCount);
  FATAL("CMini3D::createDynamicMesh - No hardware support found");
  return 0;
}

// The vertex pointer is ignored, and vertexCount feeds only the statistics.
int CMini3D::renderDynamicMesh(const void*, int vertexCount, const uint16_t* indices, int triangleCount) {
  prepare(vertexCount, triangleCount);
  if (gRenderApi.APIDLLdrawBasisBuffer && ready())
    return gRenderApi.APIDLLdrawBasisBuffer(indices, triangleCount, renderFlags);
  FATAL("CMini3D::renderDynamicMesh - No hardware support found");
  return 0;
}

// out needs room for two vectors per vertex, S then T.
void CMini3D::computeTangentBasis(const SVertex* vertices, int vertexCount, const uint16_t* indices,
                                  int triangleCount, CVector* out) {
  if (vertexCount <= 0 || !out) return;
  static_assert(sizeof(CVector) == 12);
  buildBasis(vertices, vertexCount, indices, triangleCount, reinterpret_cast<float*>(out));
}

void CMini3D::fillTangentBasis(SVertexBasis* vertices, int vertexCount, const uint16_t* indices, int triangleCount,
                               int set) {
  if (vertexCount <= 0) return;
  auto* copy = static_cast<SVertex*>(alloc32(vertexCount));
  auto* acc = static_cast<float*>(malloc(sizeof(float) * 6 * size_t(vertexCount)));
  if (!acc) FATAL("Out of memory");
  for (int i = 0; i < vertexCount; i++) {
    const SVertexBasis& v = vertices[i];
    // A set of 2 takes the second texture coordinates, any other value the first.
    copy[i] = SVertex{v.x, v.y, v.z, v.nx, v.ny, v.nz, set == 2 ? v.u2 : v.u, set == 2 ? v.v2 : v.v};
  }
  buildBasis(copy, vertexCount, indices, triangleCount, acc);
  for (int i = 0; i < vertexCount; i++) {
    memcpy(vertices[i].basisS, acc + 6 * size_t(i), 12);
    memcpy(vertices[i].basisT, acc + 6 * size_t(i) + 3, 12);
  }
  free(acc);
  free32(copy);
}
