// Drawing a particle system: one textured quad per living particle, as camera-facing billboards,
// as quads lying across the emit direction, or as beams from the system's origin to each particle.
#include <cmath>

#include "core/fx/fxmath.h"
#include "core/fx/particles.h"
#include "core/physics/vecops.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/quadlist.h"
#include "engine/math/dirmat.h"

using namespace vecops;

namespace {

void setCorner(SDX8LVertex& v, const CVector& p, uint32_t colour, float u, float tv) {
  v = SDX8LVertex{p.x, p.y, p.z, 0, colour, 0, u, tv};
}

struct SFrameColumns {
  float u0, u1;
};

// Frames lie side by side in one strip: with 4 frames, frame 1 covers u from 0.25 to 0.5. A count
// below 1 is taken as 1, which avoids a division by zero.
SFrameColumns frameColumns(const SPtclSysInfo& info, const CParticle* p) {
  if (info.AnimatedTex == kAnimNone) return {0.0f, 1.0f};
  const float frames = float(info.NumFrames > 1 ? info.NumFrames : 1);
  return {float(p->frame) / frames, float(p->frame + 1) / frames};
}

// Sends a full batch off by itself, so callers need only one flush after their loop for the quads
// that remain.
void addFour(CQuadBuilder& quads, const CVector (&corner)[4], const float (&uv)[4][2], uint32_t colour) {
  SDX8LVertex* v = quads.nextQuad();
  for (int i = 0; i < 4; i++) setCorner(v[i], corner[i], colour, uv[i][0], uv[i][1]);
  quads.addQuad();
  if (quads.needsFlush()) quads.flush();
}

void drawBillboards(const CParticle* head, const SPtclSysInfo& info) {
  const SCameraAxes camera = cameraAxes(true);
  const CVector& right = camera.right;
  const CVector& up = camera.up;
  CQuadBuilder quads;
  for (const CParticle* p = head; p; p = p->next) {
    CVector r = right, u = up;
    if (p->rotation != 0.0f) {
      // Turns the two axes within the camera plane, so the quad spins but still faces the viewer.
      // At a quarter turn r becomes up and u becomes minus right.
      const float c = std::cos(p->rotation), s = std::sin(p->rotation);
      r = right * c + up * s;
      u = up * c - right * s;
    }
    // The size is a half extent here, so a billboard is twice its size across, while drawOriented
    // makes quads of exactly the size.
    r = r * p->size;
    u = u * p->size;
    const SFrameColumns f = frameColumns(info, p);
    const CVector& P = p->position;
    const CVector corner[4] = {P + r + u, P - r + u, P - r - u, P + r - u};
    const float uv[4][2] = {{f.u1, 0}, {f.u0, 0}, {f.u0, 1}, {f.u1, 1}};
    addFour(quads, corner, uv, p->colour);
  }
  quads.flush();
}

void drawOriented(const CParticle* head, const SPtclSysInfo& info, const CVector& direction) {
  CEulerAngles base;
  vectorToEuler(base, direction);
  CQuadBuilder quads;
  for (const CParticle* p = head; p; p = p->next) {
    CEulerAngles a = base;
    // Added to a copy of the base angles, so each particle turns about the shared direction by its
    // own rotation alone.
    a.bank += p->rotation;
    CMatrix m;
    m.fromEuler(a);
    const float h = p->size * 0.5f;
    const CVector offsets[4] = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
    CVector corner[4];
    for (int i = 0; i < 4; i++) {
      // The offsets lie flat in the local xy plane. The matrix only turns them, so the particle's
      // position is added afterwards.
      m.transform(corner[i], offsets[i]);
      corner[i] = corner[i] + p->position;
    }
    const SFrameColumns f = frameColumns(info, p);
    const float uv[4][2] = {{f.u0, 0}, {f.u1, 0}, {f.u1, 1}, {f.u0, 1}};
    addFour(quads, corner, uv, p->colour);
  }
  quads.flush();
}

// Every unit vector here keeps a zero length as zero: a particle on the anchor is a flat quad.
void drawAnchored(const CParticle* head, const SPtclSysInfo& info, const CVector& camera) {
  const CVector& a = info.Origin;
  CQuadBuilder quads;
  for (const CParticle* p = head; p; p = p->next) {
    const CVector& P = p->position;
    const CVector axis = unit(P - a);
    const CVector middle = (a + P) * 0.5f;
    // Perpendicular both to the beam and to the line of sight, so the ribbon shows its flat side
    // to the camera. For a beam along x seen along z the width runs along y. The size is half of
    // that width.
    const CVector side = unit(cross(axis, unit(camera - middle))) * p->size;
    const SFrameColumns f = frameColumns(info, p);
    // The texture's u runs from the particle at u0 to the anchor at u1.
    const CVector corner[4] = {P + side, a + side, a - side, P - side};
    const float uv[4][2] = {{f.u0, 0}, {f.u1, 0}, {f.u1, 1}, {f.u0, 1}};
    addFour(quads, corner, uv, p->colour);
  }
  quads.flush();
}

}  // namespace

void CParticleSystem::draw() {
  // Only a dead system is skipped; a dying one still draws the particles it has left.
  if (state == kDead) return;
  CMini3D::setAlphaRef(0);
  CMini3D::setBlendMode(info.BlendMode);
  setTexture(&info.TextureFilename, 0);
  const bool attached = info.AttachFlag != 0;
  if (info.Anchored) {
    // The ribbon's winding depends on where the camera is, so both sides are drawn. The caller's
    // cull mode is put back at the end.
    const ECullMode cull = CMini3D::cullMode;
    CMini3D::setCullMode(kCullOff);
    CVector camera;
    CMini3D::getCameraPosition(&camera);
    if (attached) {
      CMini3D::pushMatrix(&frameAngles, &position);
      CMatrix m;
      m.fromEuler(frameAngles);
      CVector local;
      // With the matrix pushed, the beams are built in the system's own frame, so the camera has
      // to be brought there too. Subtracting the position and applying the transposed rotation
      // undoes what the pushed matrix does.
      m.transformTransposed(local, camera - position);
      camera = local;
    }
    drawAnchored(head, info, camera);
    if (attached) CMini3D::popMatrix();
    CMini3D::setCullMode(cull);
  } else if (info.orientToDirection) {
    CMini3D::setCullMode(kCullOff);
    // Only the position is pushed: drawOriented turns the quads by the emit direction itself, and
    // frameAngles has no part in it.
    if (attached) CMini3D::pushTranslation(&position);
    drawOriented(head, info, direction);
    if (attached) CMini3D::popTranslation();
    CMini3D::setCullMode(kCullCounterClockwise);
  } else {
    if (attached) CMini3D::pushMatrix(&frameAngles, &position);
    drawBillboards(head, info);
    if (attached) CMini3D::popMatrix();
  }
}
