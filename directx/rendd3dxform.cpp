// Transforms, lights, viewport and the recorded render states. The entries record; the
// vertex-shader constants are computed just before a draw and only changed registers are sent.
// With the fixed-function pipe the same entries drive the device's transforms and lights.
#include <cmath>
#include <cstring>

#include "directx/rendd3dlocal.h"
#include "engine/base/fatal.h"
#include "engine/math/dirmat.h"

using namespace plat::gpu;

// Shared by the whole file: constants holds the register values wanted, shadow the values last
// sent to the device. The entries set constantsDirty when a recorded input changes, and
// uploadShaderConstants clears it.
STransformState gTransform;

namespace {

// Directions are written by APIDLLsetTransform and must survive between calls; setupFixedLights
// fills in the colours around them.
SLight gFixedLights[3];

// Row-major product for row vectors, so a applies first and b second. The sum is gathered in r,
// which lets out be the same array as a or b.
void multiply4(float* out, const float* a, const float* b) {
  float r[16];
  for (int i = 0; i < 4; i++)
    for (int j = 0; j < 4; j++) {
      float s = 0.0f;
      for (int k = 0; k < 4; k++) s += a[i * 4 + k] * b[k * 4 + j];
      r[i * 4 + j] = s;
    }
  memcpy(out, r, sizeof r);
}

// The inverse by cofactors; a singular matrix gives zeros.
void invert4(float* out, const float* m) {
  float inv[16];
  if (invertMatrix4x4(m, inv) == 0.0f) {
    memset(out, 0, sizeof inv);
    return;
  }
  memcpy(out, inv, sizeof inv);
}

// Changes only the local copy; the device sees it when a later upload finds it different from the
// shadow.
void setConstant(int reg, float x, float y, float z, float w) {
  float* c = gTransform.constants[reg];
  c[0] = x;
  c[1] = y;
  c[2] = z;
  c[3] = w;
}

// A register holds a matrix column, so the dot product of a row vector with register reg gives
// component j of the transformed vector.
void column(int reg, const float* m, int j) { setConstant(reg, m[j], m[4 + j], m[8 + j], m[12 + j]); }

void negatedDirection(int reg, int light) {
  const float* d = gTransform.lightDirection[light];
  setConstant(reg, -d[0], -d[1], -d[2], 0.0f);
}

bool nonZero(const float* v) { return v[0] != 0.0f || v[1] != 0.0f || v[2] != 0.0f; }

}  // namespace

// After this the next upload sends each register that isn't all zero bits and skips the rest,
// which presumes the device's own registers are zero. constantsDirty is left as it is.
void clearConstantShadow() { memset(gTransform.shadow, 0, sizeof gTransform.shadow); }

// Combines the directions left by APIDLLsetTransform with the recorded colours. A light with a
// zero direction or a black colour is switched off rather than set.
void setupFixedLights() {
  if (!deviceExists()) return;
  for (int i = 0; i < 3; i++) {
    SLight& l = gFixedLights[i];
    const float* colour = gTransform.lightColour[i];
    l.diffuse = SColourValue{colour[0], colour[1], colour[2], 1.0f};
    l.specular = SColourValue{0, 0, 0, 0};
    // Ambient rides on light 0 alone; giving it to all three would add it up to three times.
    l.ambient = i == 0 ? SColourValue{gTransform.ambient[0], gTransform.ambient[1], gTransform.ambient[2], 1.0f}
                       : SColourValue{0, 0, 0, 0};
    if (nonZero(l.direction) && nonZero(colour)) {
      reportD3DError(setLight(i, l), "Setup D3D light");
      lightEnable(i, true);
    } else {
      lightEnable(i, false);
    }
  }
}

void uploadShaderConstants() {
  STransformState& t = gTransform;
  // The fixed pipe gets its matrices straight from the entries, so only the lights are left to
  // bring up to date here.
  if (fixedFunction()) {
    if (t.constantsDirty) {
      setupFixedLights();
      t.constantsDirty = false;
    }
    return;
  }
  // The values below also depend on gDrawState.shadingType and lastFlags; a change in either takes
  // effect only once constantsDirty is set.
  if (!t.constantsDirty) return;
  t.constantsDirty = false;

  float clip[16];
  // Model to camera first, then projection; the columns of the product go to registers 0 to 3.
  multiply4(clip, t.modelToCamera, t.projection);
  for (int j = 0; j < 4; j++) column(j, clip, j);
  setConstant(7, 1, 1, 1, 1);
  setConstant(24, 0, 0, 0, 0);

  int type = gDrawState.shadingType;
  if (t.lighting) {
    // Some shading types use one light only: type 15 gives 1, so register 4 gets light 1's
    // direction and register 5 its colour. The types not listed give -1 and take all three lights.
    int single = (type == 1 || type == 2) ? 0 : (type == 15 || type == 25) ? 1 : (type == 16 || type == 26) ? 2 : -1;
    if (single >= 0) {
      negatedDirection(4, single);
      const float* c = t.lightColour[single];
      setConstant(5, c[0], c[1], c[2], 0.0f);
    } else {
      negatedDirection(4, 0);
      negatedDirection(20, 1);
      negatedDirection(22, 2);
      // This type gets black light colours and keeps only the ambient term in w.
      if (type == kShadeBumpBase) {
        setConstant(8, 0, 0, 0, t.ambient[0]);
        setConstant(21, 0, 0, 0, t.ambient[1]);
        setConstant(23, 0, 0, 0, t.ambient[2]);
      } else {
        const float(*c)[3] = t.lightColour;
        // The colours are packed by channel, not by light: register 8 holds the reds of lights 0,
        // 1 and 2 with ambient red in w, 21 the greens, 23 the blues. A light 0 of (1, 0.5, 0)
        // therefore puts 1, 0.5 and 0 in the x of the three registers.
        setConstant(8, c[0][0], c[1][0], c[2][0], t.ambient[0]);
        setConstant(21, c[0][1], c[1][1], c[2][1], t.ambient[1]);
        setConstant(23, c[0][2], c[1][2], c[2][2], t.ambient[2]);
      }
    }
  } else {
    // Zero directions and colours with 1 in each w leave a constant white, in the same registers
    // the lit case uses.
    setConstant(4, 0, 0, 0, 0);
    setConstant(20, 0, 0, 0, 0);
    setConstant(22, 0, 0, 0, 0);
    setConstant(8, 0, 0, 0, 1);
    setConstant(21, 0, 0, 0, 1);
    setConstant(23, 0, 0, 0, 1);
  }
  // Must follow the lighting branch, because the single-light case writes all of register 5 with 0
  // in w. In the other cases its colour part keeps older values.
  t.constants[5][3] = t.alpha;
  // The reciprocal is stored so that a shader can multiply instead of divide: start 100 and end
  // 300 give 100 and 0.005. The two distances must differ.
  setConstant(6, t.fogStart, 1.0f / (t.fogEnd - t.fogStart), 0.5f, 0.0f);
  setConstant(9, t.eye[0], t.eye[1], t.eye[2], 0.0f);
  setConstant(10, t.fogColour[0], t.fogColour[1], t.fogColour[2], 0.0f);
  for (int j = 0; j < 3; j++) column(12 + j, t.texGen, j);
  setConstant(25, t.textureMatrix[0], t.textureMatrix[1], 0.0f, t.textureMatrix[3]);
  setConstant(26, t.textureMatrix[4], t.textureMatrix[5], 0.0f, t.textureMatrix[7]);
  // Without the flag registers 15 to 18 keep their old values, match the shadow and cost no call.
  if (gDrawState.lastFlags & kRenderProjected)
    for (int j = 0; j < 4; j++) column(15 + j, t.textureProjection, j);

  // Covers registers 0 to 28, including 27 and 28, which APIDLLsetShaderLight fills. The
  // comparison is by bytes, so 0 and -0 count as different and cost just an extra send.
  for (int reg = 0; reg < 29; reg++) {
    if (memcmp(t.constants[reg], t.shadow[reg], sizeof t.constants[reg]) == 0) continue;
    reportD3DError(setVertexShaderConstant(reg, t.constants[reg], 1), "Set vertex shader constants");
    memcpy(t.shadow[reg], t.constants[reg], sizeof t.constants[reg]);
  }
}

// ---------------------------------------------------------------------------------------------
// Slots

int APIDLLsetViewport(float left, float top, float right, float bottom, float nearZ, float farZ) {
  // Edges are truncated to whole pixels. An empty or reversed width is refused with 0 before
  // anything is recorded.
  int width = int(right - left), height = int(bottom - top);
  if (width <= 0) return 0;
  setViewport(SViewport{int(left), int(top), width, height, 0.0f, 1.0f});
  gTransform.nearZ = nearZ;
  gTransform.farZ = farZ;
  // The device keeps the depth range 0 to 1; nearZ and farZ act through the projection, which the
  // next APIDLLsetTransform rebuilds because of this flag.
  gTransform.projectionDirty = true;
  return 1;
}

int APIDLLsetAlpha(float alpha) {
  if (alpha != gTransform.alpha) gTransform.constantsDirty = true;
  gTransform.alpha = alpha;
  // The fixed pipe takes alpha from the material, so it is set at once. White diffuse and ambient
  // let the light colours through unchanged.
  if (fixedFunction() && deviceExists()) {
    SMaterial m{};
    m.diffuse = m.ambient = SColourValue{1.0f, 1.0f, 1.0f, alpha};
    if (setMaterial(m) != kOk) FATAL("Can't set material");
  }
  return 1;
}

int APIDLLsetAmbientLight(float r, float g, float b) {
  gTransform.ambient[0] = r;
  gTransform.ambient[1] = g;
  gTransform.ambient[2] = b;
  gTransform.constantsDirty = true;
  return 1;
}

int APIDLLsetLightColor(float r, float g, float b, int light) {
  // An index outside 0 to 2 is ignored but still reported as success.
  if (light < 0 || light > 2) return 1;
  gTransform.lightColour[light][0] = r;
  gTransform.lightColour[light][1] = g;
  gTransform.lightColour[light][2] = b;
  gTransform.constantsDirty = true;
  return 1;
}

// The block is read as floats: the eye from 16, the three light directions from 20, 24 and 28, and
// the 4x4 model-to-camera matrix from 32 to 47.
int APIDLLsetTransform(const float* block, float xScale, float yScale) {
  STransformState& t = gTransform;
  const float* matrix = block + 32;
  bool device = deviceExists();
  if (fixedFunction() && device) {
    float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    setTransform(kWorld, matrix);
    // The matrix already goes all the way to camera space, so it serves as the world transform and
    // the view adds nothing.
    setTransform(kView, identity);
  }
  if (xScale != t.xScale || yScale != t.yScale || t.projectionDirty) {
    // Maps depth nearZ to 0 and farZ to 1 after the divide by w, which is the camera z. With 1 and
    // 101, q is 1.01 and the offset -1.01: z = 1 gives 0, z = 101 gives 101 / 101 = 1.
    float q = t.farZ / (t.farZ - t.nearZ);
    memset(t.projection, 0, sizeof t.projection);
    t.projection[0] = xScale;
    t.projection[5] = yScale;
    t.projection[10] = q;
    t.projection[11] = 1.0f;
    t.projection[14] = -q * t.nearZ;
    t.xScale = xScale;
    t.yScale = yScale;
    t.projectionDirty = false;
    if (device) setTransform(kProjection, t.projection);
  }
  memcpy(t.modelToCamera, matrix, sizeof t.modelToCamera);
  for (int i = 0; i < 3; i++) memcpy(t.lightDirection[i], block + 20 + 4 * i, sizeof t.lightDirection[i]);
  memcpy(t.eye, block + 16, sizeof t.eye);
  t.constantsDirty = true;

  if (fixedFunction()) {
    for (int i = 0; i < 3; i++) {
      const float* d = t.lightDirection[i];
      float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      // A zero direction stays zero instead of dividing by zero, and setupFixedLights then turns
      // that light off.
      if (length == 0.0f) length = 1.0f;
      float n[3] = {d[0] / length, d[1] / length, d[2] / length};
      // With an identity view the device's world space is camera space, so the directions are
      // rotated there. The translation row is left out because these are directions.
      for (int j = 0; j < 3; j++)
        gFixedLights[i].direction[j] = n[0] * matrix[j] + n[1] * matrix[4 + j] + n[2] * matrix[8 + j];
    }
    setupFixedLights();
  }
  return 1;
}

// The bias turns x/z and y/z from -1..1 into texture coordinates 0..1 with y flipped: x/z = -1
// gives 0, y/z = 1 gives 0. The third input component becomes the divisor.
int APIDLLsetTextureProjection(const float* matrix, float nearZ, float farZ) {
  float bias[16] = {};
  bias[0] = 0.5f;
  bias[5] = -0.5f;
  bias[8] = 0.5f;
  bias[9] = 0.5f;
  if (fixedFunction()) {
    bias[10] = 1.0f;
  } else {
    // For shaders depth is also scaled to run from 0 at nearZ to 1 at farZ after the divide; the
    // fixed pipe passes it unscaled.
    bias[10] = farZ / (farZ - nearZ);
    bias[14] = -nearZ * bias[10];
  }
  bias[11] = 1.0f;
  float p[16];
  multiply4(p, matrix, bias);
  if (!fixedFunction()) {
    memcpy(gTransform.textureProjection, p, sizeof p);
    gTransform.constantsDirty = true;
  } else if (deviceExists()) {
    float inverse[16], texture[16];
    // Undoes the current model-to-camera matrix, so the texture transform can start from
    // camera-space positions. APIDLLsetTransform must come first, and a later one doesn't refresh
    // this result.
    invert4(inverse, gTransform.modelToCamera);
    multiply4(texture, inverse, p);
    setTransform(kTexture0, texture);
  }
  return 1;
}

int APIDLLsetTexGenMatrix(const float* matrix) {
  memcpy(gTransform.texGen, matrix, sizeof gTransform.texGen);
  gTransform.constantsDirty = true;
  return 1;
}

int APIDLLsetTextureMatrix(const float* m) {
  float* t = gTransform.textureMatrix;
  // Null restores the identity. Elements 2 and 6 are forced to 0 whatever the caller passes.
  if (m) {
    float values[8] = {m[0], m[1], 0.0f, m[3], m[4], m[5], 0.0f, m[7]};
    memcpy(t, values, sizeof values);
  } else {
    float identity[8] = {1, 0, 0, 0, 0, 1, 0, 0};
    memcpy(t, identity, sizeof identity);
  }
  gTransform.constantsDirty = true;
  return 1;
}

int APIDLLsetCullMode(int mode) {
  gTransform.cullMode = mode;
  return 1;
}

int APIDLLsetClipFlags(int) { return 1; }

int APIDLLsetTextureAddress(int clampBits, int slot) {
  if (slot < 0 || slot >= kTextureSlots) return 1;
  if (gDrawState.addressFlags[slot] != clampBits) {
    gDrawState.addressFlags[slot] = clampBits;
    gDrawState.lastAppliedType = -1;
  }
  return 1;
}

int APIDLLsetFog(float r, float g, float b, float start, float end) {
  // Truncates, then clamps: 0.5 gives 127, 1.2 gives 306 and so 255, negatives give 0.
  auto byte = [](float v) {
    int i = int(v * 255.0f);
    return uint32_t(i < 0 ? 0 : i > 255 ? 255 : i);
  };
  uint32_t colour = byte(r) << 16 | byte(g) << 8 | byte(b);
  if (deviceExists()) {
    uint32_t startBits, endBits, zero = 0;
    // Render states take 32-bit integers, so the float's bit pattern is passed, not its converted
    // value: 1.0 goes as 0x3F800000.
    memcpy(&startBits, &start, 4);
    memcpy(&endBits, &end, 4);
    setRenderStateCached(kRsFogColor, colour);
    setRenderStateCached(kRsFogStart, startBits);
    setRenderStateCached(kRsFogEnd, endBits);
    setRenderStateCached(kRsFogDensity, zero);
  }
  gTransform.fogColour[0] = r;
  gTransform.fogColour[1] = g;
  gTransform.fogColour[2] = b;
  gTransform.fogStart = start;
  gTransform.fogEnd = end;
  gTransform.constantsDirty = true;
  return 1;
}

int APIDLLsetLighting(int on) {
  if (on != gTransform.lighting) gTransform.constantsDirty = true;
  gTransform.lighting = on;
  return 1;
}

int APIDLLsetShaderLight(const float* position, float range, uint32_t colour) {
  STransformState& t = gTransform;
  memcpy(t.pointLight, position, sizeof t.pointLight);
  t.pointRange = range;
  t.pointColour = colour;
  // These two registers go out at once, with the shadow updated so the next upload doesn't repeat
  // them. Without a device or shaders they stay different from the shadow and go with a later
  // upload.
  setConstant(27, position[0], position[1], position[2], range);
  // The colour is 0xRRGGBB with the top byte ignored: 0xFF8000 becomes 1, about 0.502, 0.
  setConstant(28, ((colour >> 16) & 255) / 255.0f, ((colour >> 8) & 255) / 255.0f, (colour & 255) / 255.0f, 1.0f);
  if (deviceExists() && !fixedFunction()) {
    reportD3DError(setVertexShaderConstant(27, t.constants[27], 2), "Set vertex shader constants");
    memcpy(t.shadow[27], t.constants[27], sizeof(float) * 8);
  }
  return 1;
}

int APIDLLsetAlphaTest(int reference) {
  // A negative reference lets every pixel pass, as alpha is at least 0. Otherwise the test is
  // strict, so reference 0 drops fully transparent pixels.
  if (reference < 0) {
    setRenderStateCached(kRsAlphaFunc, kCmpGreaterEqual);
    setRenderStateCached(kRsAlphaRef, 0);
  } else {
    setRenderStateCached(kRsAlphaFunc, kCmpGreater);
    setRenderStateCached(kRsAlphaRef, uint32_t(reference));
  }
  return 1;
}

int APIDLLsetStencilMode(int on) {
  setRenderStateCached(kRsStencilEnable, on ? 1 : 0);
  setRenderStateCached(kRsZEnable, gDrawState.depthEnable);
  // Depth writes stop while stencil drawing is on, so it leaves the depth buffer alone. Leaving
  // the mode also resets the depth comparison, which APIDLLsetStencilPass may have reversed.
  if (on) {
    setRenderStateCached(kRsZWriteEnable, 0);
  } else {
    setRenderStateCached(kRsZWriteEnable, 1);
    setRenderStateCached(kRsZFunc, kCmpLessEqual);
  }
  gDrawState.stencilMode = on;
  return 1;
}

int APIDLLsetStencilPass(int kind) {
  // Kinds 0 and 1 count where the depth test is less-or-equal, 2 and 3 where it is
  // greater-or-equal, with the operations swapped.
  static const uint32_t ops[4] = {kStencilDecr, kStencilIncr, kStencilIncr, kStencilDecr};
  if (kind < 0 || kind > 3) return 1;
  setRenderStateCached(kRsStencilPass, ops[kind]);
  setRenderStateCached(kRsZFunc, kind < 2 ? kCmpLessEqual : kCmpGreaterEqual);
  return 1;
}

int APIDLLsetStencilTest(int kind) {
  if (kind == 1) {
    setRenderStateCached(kRsStencilFunc, kCmpAlways);
  } else if (kind == 0) {
    // Direct3D compares reference to stored value, so 1 <= stencil passes where the count is at
    // least 1. Depth is ignored and the counts are kept.
    setRenderStateCached(kRsStencilFunc, kCmpLessEqual);
    setRenderStateCached(kRsStencilRef, 1);
    setRenderStateCached(kRsStencilPass, kStencilKeep);
    setRenderStateCached(kRsZEnable, kZFalse);
  } else if (kind == 2) {
    // Passes only where the count is 0, with normal depth testing restored.
    setRenderStateCached(kRsStencilFunc, kCmpEqual);
    setRenderStateCached(kRsStencilRef, 0);
    setRenderStateCached(kRsStencilPass, kStencilKeep);
    setRenderStateCached(kRsZEnable, gDrawState.depthEnable);
    setRenderStateCached(kRsZFunc, kCmpLessEqual);
  }
  return 1;
}

int APIDLLsetSpareValue(int value) {
  gTransform.spareValue = value;
  return 1;
}
