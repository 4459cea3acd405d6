// The matrix stack and the render state of the drawing layer: placement of the geometry being
// drawn, depth, blending, alpha, culling, lights, fog and the current colour.
#include <cmath>
#include <cstring>

#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/render/renderapi.h"

namespace {

bool ready() { return gRenderReady != 0; }

// out = R^T * v for a 3x3 R given row by row.
void transposedTimes(float out[3], const float r[3][3], const float v[3]) {
  // Index i picks a column of r, which is what makes this the transpose. The sum goes into a local
  // first, so out may be the same array as v.
  float o[3];
  for (int i = 0; i < 3; i++) o[i] = r[0][i] * v[0] + r[1][i] * v[1] + r[2][i] * v[2];
  memcpy(out, o, sizeof o);
}

// Depth check before any push: the stack stays as it is when the push fails.
SMatrixStackEntry* nextEntry() {
  // The highest slot handed out is kMatrixStackDepth - 1. stackDepth itself is untouched here;
  // each caller raises it once the slot is filled.
  if (CMini3D::stackDepth + 1 >= kMatrixStackDepth) FATAL("Matrix overflow");
  return &CMini3D::matrixStack[CMini3D::stackDepth + 1];
}

// Pushes an entry rotated by R (its columns the new axes in the old frame) and moved to p.
void pushRotated(const float r[3][3], const CVector& p) {
  // next is filled while topEntry() still gives the parent, so every read of top must come before
  // stackDepth++.
  SMatrixStackEntry* next = nextEntry();
  const SMatrixStackEntry* top = CMini3D::topEntry();
  // The eye is kept in the frame of the entry, so it is first taken relative to the new origin and
  // then turned into the new axes. With eye (10, 0, 0), p (4, 0, 0) and r rows (0, -1, 0), (1, 0,
  // 0), (0, 0, 1), d is (6, 0, 0) and the new eye is (0, -6, 0).
  float d[3] = {top->eye[0] - p.x, top->eye[1] - p.y, top->eye[2] - p.z};
  transposedTimes(next->eye, r, d);
  next->eye[3] = 0.0f;
  for (int k = 0; k < 3; k++) {
    // Lights are directions: they turn with the frame but take no part in the move to p.
    transposedTimes(next->light[k], r, top->light[k]);
    next->light[k][3] = 0.0f;
  }
  // Row i of projected is the local axis i in scaled camera coordinates, so each new row mixes the
  // old rows by column i of r. Row 3 is left to rebuildMatrixEntry, which derives it from the eye.
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++)
      next->projected[i][j] =
          r[0][i] * top->projected[0][j] + r[1][i] * top->projected[1][j] + r[2][i] * top->projected[2][j];
  CMini3D::stackDepth++;
  CMini3D::rebuildMatrixEntry(next);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Matrix stack

void CMini3D::rebuildMatrixEntry(SMatrixStackEntry* e) {
  // projected carries the x and y scales in columns 0 and 1. view is the same matrix with those
  // scales multiplied out again; column 2, the depth, is the same in both.
  float inv[3] = {invXScale, invYScale, 1.0f};
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) e->view[i][j] = j == 2 ? e->projected[i][j] : e->projected[i][j] * inv[j];
  // Row 3 is chosen so that the eye itself maps to zero. With unit axes and eye (0, 0, -10) it
  // becomes (0, 0, 10): the origin of the entry lies at depth 10. Anyone who changes eye or the
  // 3x3 part by hand has to rebuild, or this row goes stale.
  for (int j = 0; j < 3; j++) {
    e->projected[3][j] = -(e->eye[0] * e->projected[0][j] + e->eye[1] * e->projected[1][j] +
                           e->eye[2] * e->projected[2][j]);
    e->view[3][j] = -(e->eye[0] * e->view[0][j] + e->eye[1] * e->view[1][j] + e->eye[2] * e->view[2][j]);
  }
  for (int i = 0; i < 3; i++) {
    e->projected[i][3] = 0.0f;
    e->view[i][3] = 0.0f;
  }
  e->projected[3][3] = 1.0f;
  e->view[3][3] = 1.0f;
  // Only marks the change; the renderer gets the matrix at the next flushTransform.
  transformChanged = 1;
}

void CMini3D::rebuildMatrix() { rebuildMatrixEntry(topEntry()); }

// Replaces the eye of the top entry instead of adding to it, and leaves its axes and lights alone.
// The difference is taken along world axes, so it suits an entry that has not been rotated. Camera
// (0, 0, 5) and p (0, 0, 20) give eye (0, 0, -15).
void CMini3D::setPosition(const CVector* p) {
  SMatrixStackEntry* e = topEntry();
  e->eye[0] = cameraPosition.x - p->x;
  e->eye[1] = cameraPosition.y - p->y;
  e->eye[2] = cameraPosition.z - p->z;
  rebuildMatrixEntry(e);
}

void CMini3D::pushMatrix(const CEulerAngles* angles, const CVector* point) {
  float r[3][3];
  eulerRotation(r, *angles);
  pushRotated(r, *point);
}

void CMini3D::pushMatrix3x3(const CMatrix* rotation, const CVector* point) { pushRotated(rotation->m, *point); }

void CMini3D::pushTransform(const CXform* x) {
  float r[3][3];
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) r[i][j] = x->m[i][j];
  // The fourth column of the transform is the new origin, given in the frame of the current top
  // entry.
  pushRotated(r, CVector(x->m[0][3], x->m[1][3], x->m[2][3]));
}

void CMini3D::pushTranslation(const CVector* point) {
  SMatrixStackEntry* next = nextEntry();
  *next = *topEntry();
  // Without a rotation the axes and lights copied from the parent stay valid, and only the eye
  // shifts, the opposite way to the move.
  next->eye[0] -= point->x;
  next->eye[1] -= point->y;
  next->eye[2] -= point->z;
  stackDepth++;
  rebuildMatrixEntry(next);
}

void CMini3D::pushMatrixCopy() {
  SMatrixStackEntry* next = nextEntry();
  *next = *topEntry();
  // The new top equals the old one, so nothing is rebuilt and transformChanged keeps its value.
  stackDepth++;
}

void CMini3D::pushMatrixEntry(const SMatrixStackEntry* entry) {
  SMatrixStackEntry* next = nextEntry();
  *next = *entry;
  stackDepth++;
  // The row 3 and view that came with the entry are recomputed, so they match the scales in force
  // now and not those at the time it was saved.
  rebuildMatrixEntry(next);
}

void CMini3D::popMatrix() {
  if (stackDepth <= 0) FATAL("Matrix underflow");
  // The parent entry was never modified by the push, so uncovering it is enough; the flag gets it
  // sent again.
  stackDepth--;
  transformChanged = 1;
}

void CMini3D::popTranslation() { popMatrix(); }

// However many pushes and pops came before, one flush sends just the entry now on top. Nothing is
// sent while the flag is clear.
void CMini3D::flushTransform() {
  if (!transformChanged) return;
  transformChanged = 0;
  if (gRenderApi.APIDLLsetTransform && ready())
    gRenderApi.APIDLLsetTransform(&topEntry()->projected[0][0], xScale, yScale);
}

// Unless forced, the matrix is refreshed only for shading types 3, 4 and 7, so texGenMatrix may
// lag behind the stack under the others.
void CMini3D::updateTexGenMatrix(int force) {
  if (!force && shadingType != 3 && shadingType != 4 && shadingType != 7) return;
  const SMatrixStackEntry* e = topEntry();
  float g[4][4];
  for (int i = 0; i < 4; i++) {
    // Runs each row of projected through the inverse camera, which takes local coordinates to
    // scaled camera coordinates and on to world axes.
    for (int j = 0; j < 3; j++)
      g[i][j] = e->projected[i][0] * inverseCamera[0][j] + e->projected[i][1] * inverseCamera[1][j] +
                e->projected[i][2] * inverseCamera[2][j];
    g[i][3] = i == 3 ? 1.0f : 0.0f;
  }
  // inverseCamera only rotates and scales; adding the camera position to row 3 turns the result
  // into a full local to world matrix.
  g[3][0] += cameraPosition.x;
  g[3][1] += cameraPosition.y;
  g[3][2] += cameraPosition.z;
  memcpy(texGenMatrix, g, sizeof g);
  if (gRenderApi.APIDLLsetTexGenMatrix) gRenderApi.APIDLLsetTexGenMatrix(&texGenMatrix[0][0]);
}

// With row vectors the product applies a first and b second. The local array allows out to be a or
// b.
void multiplyMatrix4x4(float* out, const float* a, const float* b) {
  float r[16];
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++)
      r[i * 4 + j] = a[i * 4 + 0] * b[0 * 4 + j] + a[i * 4 + 1] * b[1 * 4 + j] + a[i * 4 + 2] * b[2 * 4 + j] +
                     a[i * 4 + 3] * b[3 * 4 + j];
  memcpy(out, r, sizeof r);
}

// ---------------------------------------------------------------------------------------------
// Render state

void CMini3D::setZMode(EDepthMode mode) { zMode = mode; }
EDepthMode CMini3D::getZMode() { return zMode; }
// -1 is reserved as the request for the defaults and so can't be stored as a set of flags.
void CMini3D::setBaseFlags(int flags) { baseFlags = flags == -1 ? kDefaultBaseFlags : flags; }
void CMini3D::enableAlphaBlend() { alphaBlend = 1; }
void CMini3D::disableAlphaBlend() { alphaBlend = 0; }
int CMini3D::isAlphaBlendEnabled() { return alphaBlend; }
void CMini3D::setAlphaBlendEnabled(int value) { alphaBlend = value; }

void CMini3D::setBlendMode(EBlendMode mode) {
  destBlendMode = mode;
  if (gRenderApi.APIDLLsetDestBlend) gRenderApi.APIDLLsetDestBlend(mode);
}

void CMini3D::setSourceBlend(ESourceBlend mode) {
  srcBlendMode = mode;
  if (gRenderApi.APIDLLsetSrcBlend) gRenderApi.APIDLLsetSrcBlend(mode);
}

void CMini3D::setAlpha(float a) {
  if (a < 0.0f) a = 0.0f;
  if (a > 1.0f) a = 1.0f;
  alpha = a;
  // The fraction is cut off, not rounded: 0.5 gives 127.5 and is stored as 127, so the top byte of
  // colour becomes 0x7F. The lower three bytes of colour are kept.
  intAlpha = int(a * 255.0f);
  colour = (colour & 0xFFFFFFu) | (uint32_t(intAlpha) << 24);
  if (gRenderApi.APIDLLsetAlpha && ready()) gRenderApi.APIDLLsetAlpha(a);
}

void CMini3D::setAlphaRef(int reference) {
  alphaRef = reference;
  if (gRenderApi.APIDLLsetAlphaTest) gRenderApi.APIDLLsetAlphaTest(reference);
}

int CMini3D::getAlphaRef() { return alphaRef; }

void CMini3D::setCullMode(ECullMode mode) {
  cullMode = mode;
  if (gRenderApi.APIDLLsetCullMode && ready()) gRenderApi.APIDLLsetCullMode(mode);
}

void CMini3D::setFillMode(int mode) {
  if (gRenderApi.APIDLLsetFillMode) gRenderApi.APIDLLsetFillMode(mode);
}

void CMini3D::setLighting(int on) {
  lighting = on;
  if (gRenderApi.APIDLLsetLighting) gRenderApi.APIDLLsetLighting(on);
}

void CMini3D::setSpareValue(float value) {
  if (value < 0.0f) value = 0.0f;
  if (value > 1.0f) value = 1.0f;
  if (gRenderApi.APIDLLsetSpareValue && ready()) gRenderApi.APIDLLsetSpareValue(int(value));
}

void CMini3D::setFullClipping() {
  // 31 sets the five lowest bits. The value lasts until setNoClipping or a box visibility test,
  // which overwrites clipMask with its own result.
  clipMask = 31;
  if (gRenderApi.APIDLLsetClipFlags && ready()) gRenderApi.APIDLLsetClipFlags(clipMask);
}

void CMini3D::setNoClipping() {
  clipMask = 0;
  if (gRenderApi.APIDLLsetClipFlags && ready()) gRenderApi.APIDLLsetClipFlags(clipMask);
}

int CMini3D::getClipMask() { return clipMask; }

// ---------------------------------------------------------------------------------------------
// Lights

void CMini3D::setAmbientLevel(float level) { setAmbientColour(level, level, level); }

void CMini3D::setAmbientColour(float r, float g, float b) {
  ambient[0] = r;
  ambient[1] = g;
  ambient[2] = b;
  if (gRenderApi.APIDLLsetAmbientLight && ready()) gRenderApi.APIDLLsetAmbientLight(r, g, b);
}

void CMini3D::getAmbientColour(float* r, float* g, float* b) {
  if (r) *r = ambient[0];
  if (g) *g = ambient[1];
  if (b) *b = ambient[2];
}

float CMini3D::getAmbientLevel() { return (ambient[0] + ambient[1] + ambient[2]) * 0.33333334f; }

void CMini3D::setLightDirection(const CVector* d, int light) {
  CVector n = *d;
  float sq = n.x * n.x + n.y * n.y + n.z * n.z;
  // A zero vector can't be normalised and is stored as zero, which isLightActive reports as an
  // unlit slot.
  if (sq > 0.0f)
    n.scaleInPlace(1.0f / std::sqrt(sq));
  else
    n.zero();
  // Every index other than 0 and 1 lands in slot 2, and getLightDirection maps the same way. The
  // direction goes into the top entry only: later pushes carry it along rotated, and popMatrix
  // brings back the one of the parent.
  int k = light == 0 ? 0 : light == 1 ? 1 : 2;
  float* l = topEntry()->light[k];
  l[0] = n.x;
  l[1] = n.y;
  l[2] = n.z;
  transformChanged = 1;
}

void CMini3D::getLightDirection(CVector* direction, float* length, int light) {
  int k = light == 0 ? 0 : light == 1 ? 1 : 2;
  const float* l = topEntry()->light[k];
  CVector v(l[0], l[1], l[2]);
  // The stored length is reported before the copy is normalised. An unset light gives length 0 and
  // a zero direction. Either output may be null.
  float len = v.length();
  if (length) *length = len;
  if (direction) {
    if (len > 0.0f) v.scaleInPlace(1.0f / len);
    *direction = v;
  }
}

int CMini3D::isLightActive(int light) {
  if (light < 0 || light > 2) FATAL("CMini3D::isLightActive - Bad index");
  const float* l = topEntry()->light[light];
  return (l[0] != 0.0f || l[1] != 0.0f || l[2] != 0.0f) ? 1 : 0;
}

void CMini3D::setLightColour(float r, float g, float b, int light) {
  // Three colours are kept for computeVertexLight; an index outside them is passed to the renderer
  // without being stored.
  if (light >= 0 && light < 3) {
    lightRed[light] = r;
    lightGreen[light] = g;
    lightBlue[light] = b;
  }
  if (gRenderApi.APIDLLsetLightColor) gRenderApi.APIDLLsetLightColor(r, g, b, light);
}

void CMini3D::getLightColour(float* r, float* g, float* b, int light) {
  if (light < 0 || light > 2) return;
  if (r) *r = lightRed[light];
  if (g) *g = lightGreen[light];
  if (b) *b = lightBlue[light];
}

void CMini3D::setPointLight(const float* position, float range, uint32_t c) {
  if (gRenderApi.APIDLLsetShaderLight) gRenderApi.APIDLLsetShaderLight(position, range, c);
}

void CMini3D::computeVertexLight(const SVertex* v, float* out) {
  if (!lighting) {
    // Without lighting the vertex is plain white with alpha 1, and the current alpha is not
    // applied.
    out[0] = out[1] = out[2] = out[3] = 1.0f;
    return;
  }
  float blue = ambient[2], green = ambient[1], red = ambient[0];
  const SMatrixStackEntry* e = topEntry();
  for (int k = 0; k < 3; k++) {
    // The normal and the lights are both in the local frame of the top entry, thanks to the
    // rotation done on each push, so no transform is needed here.
    float d = v->nx * e->light[k][0] + v->ny * e->light[k][1] + v->nz * e->light[k][2];
    // The stored direction points the way the light travels, so a surface facing it has a negative
    // dot product, and subtracting adds light. Normal (0, 1, 0) and light (0, -1, 0) give d = -1;
    // ambient 0.2 and colour 0.6 make 0.8.
    if (d < 0.0f) {
      blue -= d * lightBlue[k];
      green -= d * lightGreen[k];
      red -= d * lightRed[k];
    }
  }
  // The output order is blue, green, red, alpha, and sums above 1 are cut to 1.
  out[0] = blue > 1.0f ? 1.0f : blue;
  out[1] = green > 1.0f ? 1.0f : green;
  out[2] = red > 1.0f ? 1.0f : red;
  out[3] = alpha;
}

// ---------------------------------------------------------------------------------------------
// Fog

void CMini3D::setFog(int r, int g, int b, float start, float end) {
  // Components are expected in 0 to 255: 255, 128, 0 packs to 0xFF8000. The renderer gets the same
  // values scaled to 0 to 1.
  fogColour = uint32_t(r * 65536 + g * 256 + b);
  fogStart = start;
  fogEnd = end;
  fogScale = 1.0f / (end - start);
  transformChanged = 1;
  const float k = 1.0f / 255.0f;
  if (gRenderApi.APIDLLsetFog && ready()) gRenderApi.APIDLLsetFog(r * k, g * k, b * k, start, end);
}

uint32_t CMini3D::getFogColour() { return fogColour; }

void CMini3D::enableFog() {
  // Fog is refused only when a ready renderer has no fog call. Before the renderer is ready the
  // request is accepted.
  if (ready() && !gRenderApi.APIDLLsetFog) return;
  fog = 1;
}

void CMini3D::disableFog() { fog = 0; }
int CMini3D::isFogEnabled() { return fog; }

void CMini3D::computeVertexFog(SVertexClip* v) {
  if (!fog) {
    v->fog = 0.0f;
    return;
  }
  // Fog that starts where it ends is a wall: clear up to it, full beyond it (dividing would give
  // 0/0 for a vertex exactly at the start).
  const float range = fogEnd - fogStart;
  // v->z has to hold the camera depth already. With start 100 and end 300, a depth of 150 gives 50
  // / 200 = 0.25.
  const float f = range != 0.0f ? (v->z - fogStart) / range : v->z > fogStart ? 1.0f : 0.0f;
  v->fog = f < 0.0f ? 0.0f : f > 1.0f ? 1.0f : f;
}

// ---------------------------------------------------------------------------------------------
// Colour

namespace {

void colourFloatsFrom(uint32_t value) {
  const float k = 1.0f / 255.0f;
  CMini3D::colourFloat[0] = float((value >> 16) & 0xFF) * k;
  CMini3D::colourFloat[1] = float((value >> 8) & 0xFF) * k;
  CMini3D::colourFloat[2] = float(value & 0xFF) * k;
}

void takeAlpha(float a) {
  // An unchanged alpha costs no renderer call, which is the usual case for setColourRGB as it
  // passes the current alpha back in.
  if (a == CMini3D::alpha) return;
  CMini3D::alpha = a;
  if (gRenderApi.APIDLLsetAlpha && ready()) gRenderApi.APIDLLsetAlpha(a);
}

}  // namespace

void CMini3D::setColour(uint32_t rgb) {
  // The top byte of rgb is dropped and intAlpha, as stored by setAlpha, takes its place.
  colour = (rgb & 0xFFFFFFu) | (uint32_t(intAlpha) << 24);
  colourFloatsFrom(rgb);
  softwareColour = rgb & 0xFFFFFFu;
}

void CMini3D::setColourARGB(uint32_t argb) {
  colour = argb;
  colourFloatsFrom(argb);
  softwareColour = argb & 0xFFFFFFu;
  // For 0x80FF0000 the alpha becomes 128 / 255, about 0.502, while colourFloat is (1, 0, 0) and
  // softwareColour 0xFF0000.
  takeAlpha(float(argb >> 24) * (1.0f / 255.0f));
}

void CMini3D::setColourFloat(float a, float r, float g, float b) {
  colourFloat[0] = r;
  colourFloat[1] = g;
  colourFloat[2] = b;
  takeAlpha(a);
  // Components must lie in 0 to 1. The four parts are added, not masked, so a larger value would
  // carry into the byte above. Fractions are cut off: 0.5 becomes 127.
  colour = (uint32_t(int(a * 255.0f)) << 24) + (uint32_t(int(r * 255.0f)) << 16) + (uint32_t(int(g * 255.0f)) << 8) +
           uint32_t(int(b * 255.0f));
  softwareColour = colour & 0xFFFFFFu;
}

void CMini3D::setColourRGB(float r, float g, float b) { setColourFloat(alpha, r, g, b); }

uint32_t CMini3D::getColour() { return colour; }

void CMini3D::getColourFloat(float* a, float* r, float* g, float* b) {
  if (a) *a = alpha;
  if (r) *r = colourFloat[0];
  if (g) *g = colourFloat[1];
  if (b) *b = colourFloat[2];
}
