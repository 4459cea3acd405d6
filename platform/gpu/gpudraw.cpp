// States, constants, fixed-function transforms and lights, and drawing. States are recorded
// here and carried to OpenGL just before a draw.
#include <algorithm>
#include <cstring>

#include "platform/gpu/gpuinternal.h"

namespace plat::gpu {

int64_t gStateCalls = 0;
int64_t gConstantUploads = 0;
int64_t gDrawCalls = 0;

namespace {

uint32_t floatBits(float f) {
  uint32_t u;
  memcpy(&u, &f, 4);
  return u;
}
float bitsFloat(uint32_t u) {
  float f;
  memcpy(&f, &u, 4);
  return f;
}

void identity(float* m) {
  for (int i = 0; i < 16; i++) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

GLenum glCompare(uint32_t f) {
  static const GLenum table[9] = {GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL,
                                  GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
  return f <= 8 ? table[f] : GL_ALWAYS;
}

GLenum glBlend(uint32_t b) {
  static const GLenum table[11] = {GL_ONE,
                                   GL_ZERO,
                                   GL_ONE,
                                   GL_SRC_COLOR,
                                   GL_ONE_MINUS_SRC_COLOR,
                                   GL_SRC_ALPHA,
                                   GL_ONE_MINUS_SRC_ALPHA,
                                   GL_DST_ALPHA,
                                   GL_ONE_MINUS_DST_ALPHA,
                                   GL_DST_COLOR,
                                   GL_ONE_MINUS_DST_COLOR};
  return b <= 10 ? table[b] : GL_ONE;
}

GLenum glBlendOp(uint32_t op) {
  switch (op) {
    case kBlendOpSubtract: return GL_FUNC_SUBTRACT;
    case kBlendOpRevSubtract: return GL_FUNC_REVERSE_SUBTRACT;
    case kBlendOpMin: return GL_MIN;
    case kBlendOpMax: return GL_MAX;
    default: return GL_FUNC_ADD;
  }
}

GLenum glStencilOperation(uint32_t op) {
  static const GLenum table[9] = {GL_KEEP, GL_KEEP,    GL_ZERO,      GL_REPLACE, GL_INCR,
                                  GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
  return op <= 8 ? table[op] : GL_KEEP;
}

GLint glAddress(uint32_t a) {
  return a == kAddressClamp ? GL_CLAMP_TO_EDGE : a == kAddressMirror ? GL_MIRRORED_REPEAT : GL_REPEAT;
}

void applyRenderStates() {
  const uint32_t* rs = gDevice.rs;
  if (rs[kRsZEnable] != kZFalse)
    gl::glEnable(GL_DEPTH_TEST);
  else
    gl::glDisable(GL_DEPTH_TEST);
  gl::glDepthMask(rs[kRsZWriteEnable] ? GL_TRUE : GL_FALSE);
  gl::glDepthFunc(glCompare(rs[kRsZFunc]));
  if (rs[kRsAlphaBlendEnable])
    gl::glEnable(GL_BLEND);
  else
    gl::glDisable(GL_BLEND);
  gl::glBlendFunc(glBlend(rs[kRsSrcBlend]), glBlend(rs[kRsDestBlend]));
  gl::glBlendEquation(glBlendOp(rs[kRsBlendOp]));
  if (rs[kRsCullMode] == kCullCw || rs[kRsCullMode] == kCullCcw) {
    gl::glEnable(GL_CULL_FACE);
    // Clockwise on the screen is OpenGL's front (see the device's winding).
    gl::glCullFace(rs[kRsCullMode] == kCullCw ? GL_FRONT : GL_BACK);
  } else {
    gl::glDisable(GL_CULL_FACE);
  }
  GLenum fill = rs[kRsFillMode] == kFillPoint ? GL_POINT : rs[kRsFillMode] == kFillWireframe ? GL_LINE : GL_FILL;
  gl::glPolygonMode(GL_FRONT_AND_BACK, fill);
  if (rs[kRsStencilEnable])
    gl::glEnable(GL_STENCIL_TEST);
  else
    gl::glDisable(GL_STENCIL_TEST);
  gl::glStencilFunc(glCompare(rs[kRsStencilFunc]), GLint(rs[kRsStencilRef] & 255), rs[kRsStencilMask]);
  gl::glStencilOp(glStencilOperation(rs[kRsStencilFail]), glStencilOperation(rs[kRsStencilZFail]),
                  glStencilOperation(rs[kRsStencilPass]));
  gl::glStencilMask(rs[kRsStencilWriteMask]);
  gl::glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

  SDeviceBlock& b = gDevice.block;
  uint32_t fc = rs[kRsFogColor];
  b.fogColour[0] = ((fc >> 16) & 255) / 255.0f;
  b.fogColour[1] = ((fc >> 8) & 255) / 255.0f;
  b.fogColour[2] = (fc & 255) / 255.0f;
  b.fogParams[0] = rs[kRsFogEnable] ? 1.0f : 0.0f;
  b.fogParams[1] = bitsFloat(rs[kRsFogStart]);
  b.fogParams[2] = bitsFloat(rs[kRsFogEnd]);
  b.fogParams[3] = rs[kRsFogVertexMode] == kFogLinear ? 1.0f : 0.0f;
  b.alphaTest[0] = rs[kRsAlphaTestEnable] ? 1.0f : 0.0f;
  b.alphaTest[1] = float(rs[kRsAlphaFunc]);
  b.alphaTest[2] = float(rs[kRsAlphaRef] & 255);
  b.flags[0] = rs[kRsLighting] ? 1 : 0;
  b.flags[1] = rs[kRsSpecularEnable] ? 1 : 0;
  uint32_t a = rs[kRsAmbient];
  b.globalAmbient[0] = ((a >> 16) & 255) / 255.0f;
  b.globalAmbient[1] = ((a >> 8) & 255) / 255.0f;
  b.globalAmbient[2] = (a & 255) / 255.0f;
  b.globalAmbient[3] = (a >> 24) / 255.0f;
  gDevice.blockDirty = true;
}

void applySampler(int s) {
  const uint32_t* t = gDevice.tss[s];
  GLuint sampler = gDevice.samplers[s];
  gl::glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, glAddress(t[kTssAddressU]));
  gl::glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, glAddress(t[kTssAddressV]));
  gl::glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, glAddress(t[kTssAddressW]));
  bool magLinear = t[kTssMagFilter] >= kFilterLinear, minLinear = t[kTssMinFilter] >= kFilterLinear;
  gl::glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
  GLint min = minLinear ? GL_LINEAR : GL_NEAREST;
  // A texture of one level has nothing to choose between: sampled without mip selection, it
  // gives the same image for less work.
  Texture* texture = gDevice.stages[s];
  bool mips = texture && texture->levels > 1;
  if (mips && t[kTssMipFilter] == kFilterPoint) min = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
  if (mips && t[kTssMipFilter] >= kFilterLinear) min = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
  gl::glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, min);
  gl::glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, bitsFloat(t[kTssMipMapLodBias]));
}

void updateStageBlock() {
  SDeviceBlock& b = gDevice.block;
  for (int s = 0; s < 4; s++) {
    const uint32_t* t = gDevice.tss[s];
    uint32_t flags = t[kTssTextureTransformFlags];
    b.stage[s][0] = (flags & kTtffProjected) ? 1 : 0;
    b.stage[s][1] = int32_t(flags & 0xFF);
    uint32_t index = t[kTssTexCoordIndex];
    b.stage[s][2] = (index >> 16) == 1 ? 1 : (index >> 16) == 2 ? 2 : 0;
    b.stage[s][3] = int32_t(index & 0xFFFF);
    b.stageOps[s][0] = int32_t(t[kTssColorOp]);
    b.stageOps[s][1] = int32_t(t[kTssColorArg1]);
    b.stageOps[s][2] = int32_t(t[kTssColorArg2]);
    b.stageOps[s][3] = int32_t(t[kTssAlphaOp]);
    b.stageArgs[s][0] = int32_t(t[kTssAlphaArg1]);
    b.stageArgs[s][1] = int32_t(t[kTssAlphaArg2]);
    b.stageArgs[s][2] = gDevice.stages[s] ? 1 : 0;
  }
  gDevice.blockDirty = true;
}

void bindTextures() {
  for (int s = 0; s < kStages; s++) {
    Texture* t = gDevice.stages[s];
    gl::glActiveTexture(GLenum(GL_TEXTURE0 + s));
    // A stage holds either kind; the other target is emptied so a program sampling the wrong
    // kind reads black.
    gl::glBindTexture(GL_TEXTURE_2D, t && !t->cube ? t->name : 0);
    gl::glBindTexture(GL_TEXTURE_CUBE_MAP, t && t->cube ? t->name : 0);
  }
  gl::glActiveTexture(GL_TEXTURE0);
}

void describeFvf(uint32_t fvf, SVertexElement* out, int* count) {
  int n = 0;
  uint16_t offset = 0;
  if (fvf & kFvfXyzRhw) {
    out[n++] = {0, kVeFloat4, offset};
    offset += 16;
  } else {
    out[n++] = {0, kVeFloat3, offset};
    offset += 12;
  }
  if (fvf & kFvfNormal) {
    out[n++] = {3, kVeFloat3, offset};
    offset += 12;
  }
  if (fvf & kFvfDiffuse) {
    out[n++] = {5, kVeColour, offset};
    offset += 4;
  }
  if (fvf & kFvfSpecular) {
    out[n++] = {6, kVeColour, offset};
    offset += 4;
  }
  if (fvf & kFvfTex1) out[n++] = {7, kVeFloat2, offset};
  *count = n;
}

void setAttributes(GLuint buffer, int stride) {
  SVertexElement fixed[8];
  const SVertexElement* elements;
  int count;
  if (gDevice.useFvf) {
    describeFvf(gDevice.fvf, fixed, &count);
    elements = fixed;
  } else {
    const auto& layout = gDevice.vertexShaders[gDevice.vertexShader - 1].layout;
    elements = layout.data();
    count = int(layout.size());
  }
  gl::glBindBuffer(GL_ARRAY_BUFFER, buffer);
  bool used[16] = {};
  static const int kElementBytes[7] = {0, 4, 8, 12, 16, 4, 4};
  for (int i = 0; i < count; i++) {
    const SVertexElement& e = elements[i];
    // An element beyond the stride is not in these vertices: the register reads its default.
    if (e.type < 1 || e.type > 6 || e.offset + kElementBytes[e.type] > stride) continue;
    used[e.reg] = true;
    const void* at = reinterpret_cast<const void*>(uintptr_t(e.offset));
    switch (e.type) {
      case kVeColour: gl::glVertexAttribPointer(e.reg, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, at); break;
      case kVeUByte4: gl::glVertexAttribPointer(e.reg, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride, at); break;
      default: gl::glVertexAttribPointer(e.reg, e.type, GL_FLOAT, GL_FALSE, stride, at); break;
    }
    gl::glEnableVertexAttribArray(e.reg);
  }
  for (int r = 0; r < 16; r++)
    if (!used[r]) {
      gl::glDisableVertexAttribArray(r);
      gl::glVertexAttrib4f(r, 0.0f, 0.0f, 0.0f, 1.0f);
    }
}

GLenum glPrimitive(Primitive type) {
  switch (type) {
    case kPointList: return GL_POINTS;
    case kLineList: return GL_LINES;
    case kLineStrip: return GL_LINE_STRIP;
    default: return GL_TRIANGLES;
  }
}

int primitiveVertices(Primitive type, int count) {
  switch (type) {
    case kPointList: return count;
    case kLineList: return count * 2;
    case kLineStrip: return count > 0 ? count + 1 : 0;
    default: return count * 3;
  }
}

bool ready() {
  if (!gDevice.exists) return false;
  if (!gDevice.useFvf && (gDevice.vertexShader < 1 || gDevice.vertexShader > gDevice.vertexShaders.size() ||
                          !gDevice.vertexShaders[gDevice.vertexShader - 1].used))
    return false;
  return gDevice.target != nullptr;
}

}  // namespace

void setupDefaultStates() {
  uint32_t* rs = gDevice.rs;
  memset(rs, 0, sizeof gDevice.rs);
  rs[kRsZEnable] = gDevice.params.autoDepthStencil ? kZTrue : kZFalse;
  rs[kRsFillMode] = kFillSolid;
  rs[kRsShadeMode] = kShadeGouraud;
  rs[kRsZWriteEnable] = 1;
  rs[kRsLastPixel] = 1;
  rs[kRsSrcBlend] = kBlendOne;
  rs[kRsDestBlend] = kBlendZero;
  rs[kRsCullMode] = kCullCcw;
  rs[kRsZFunc] = kCmpLessEqual;
  rs[kRsAlphaFunc] = kCmpAlways;
  rs[kRsFogStart] = floatBits(0.0f);
  rs[kRsFogEnd] = floatBits(1.0f);
  rs[kRsFogDensity] = floatBits(1.0f);
  rs[kRsStencilFail] = rs[kRsStencilZFail] = rs[kRsStencilPass] = kStencilKeep;
  rs[kRsStencilFunc] = kCmpAlways;
  rs[kRsStencilMask] = rs[kRsStencilWriteMask] = 0xFFFFFFFFu;
  rs[kRsClipping] = 1;
  rs[kRsLighting] = 1;
  rs[kRsBlendOp] = kBlendOpAdd;
  gDevice.rsDirty = true;
  for (int s = 0; s < kStages; s++) {
    uint32_t* t = gDevice.tss[s];
    memset(t, 0, sizeof gDevice.tss[s]);
    t[kTssColorOp] = s == 0 ? kTopModulate : kTopDisable;
    t[kTssColorArg1] = kTaTexture;
    t[kTssColorArg2] = kTaCurrent;
    t[kTssAlphaOp] = s == 0 ? kTopSelectArg1 : kTopDisable;
    t[kTssAlphaArg1] = kTaTexture;
    t[kTssAlphaArg2] = kTaCurrent;
    t[kTssTexCoordIndex] = uint32_t(s);
    t[kTssAddressU] = t[kTssAddressV] = t[kTssAddressW] = kAddressWrap;
    t[kTssMagFilter] = t[kTssMinFilter] = kFilterPoint;
    t[kTssMipFilter] = kFilterNone;
    gDevice.samplerDirty[s] = true;
    gDevice.stages[s] = nullptr;
  }
  gDevice.texturesDirty = true;
  updateStageBlock();
  for (TransformKind k : {kWorld, kView, kProjection, kTexture0}) {
    float m[16];
    identity(m);
    setTransform(k, m);
  }
  for (int i = 0; i < 8; i++) {
    gDevice.lights[i] = SLight{};
    gDevice.lightOn[i] = false;
  }
  gDevice.material = SMaterial{};
  setMaterial(gDevice.material);
  gDevice.vertexShader = 0;
  gDevice.fvf = kFvfXyz;
  gDevice.useFvf = true;
  gDevice.pixelShader = 0;
  gDevice.stream = nullptr;
  gDevice.indices = nullptr;
  memset(gDevice.vsc, 0, sizeof gDevice.vsc);
  gDevice.vscDirtyLow = 0;
  gDevice.vscDirtyHigh = kVertexConstants - 1;
}

// ---------------------------------------------------------------------------------------------
// States

void setRenderState(int state, uint32_t value) {
  gStateCalls++;
  if (!gDevice.exists || state < 0 || state >= kRenderStateCount) return;
  gDevice.rs[state] = value;
  gDevice.rsDirty = true;
}

uint32_t renderState(int state) { return state >= 0 && state < kRenderStateCount ? gDevice.rs[state] : 0; }
int64_t stateCallCount() { return gStateCalls; }

void setTextureStageState(int stage, int state, uint32_t value) {
  gStateCalls++;
  if (!gDevice.exists || stage < 0 || stage >= kStages || state < 0 || state >= kStageStateCount) return;
  gDevice.tss[stage][state] = value;
  gDevice.samplerDirty[stage] = true;
  if (stage < 4) updateStageBlock();
}

uint32_t textureStageState(int stage, int state) {
  return stage >= 0 && stage < kStages && state >= 0 && state < kStageStateCount ? gDevice.tss[stage][state] : 0;
}

Result setTexture(int stage, Texture* texture) {
  if (!gDevice.exists) return kErrInvalidDevice;
  if (stage < 0 || stage >= kStages) return kErrInvalidCall;
  // The sampler's minification depends on the texture's levels.
  if ((gDevice.stages[stage] && gDevice.stages[stage]->levels > 1) != (texture && texture->levels > 1))
    gDevice.samplerDirty[stage] = true;
  gDevice.stages[stage] = texture;
  gDevice.texturesDirty = true;
  if (stage < 4) updateStageBlock();
  return kOk;
}

Texture* stageTexture(int stage) { return stage >= 0 && stage < kStages ? gDevice.stages[stage] : nullptr; }

Result setVertexShaderConstant(int reg, const float* values, int count) {
  if (!gDevice.exists) return kErrInvalidDevice;
  if (reg < 0 || count < 1 || reg + count > kVertexConstants) return kErrInvalidCall;
  memcpy(gDevice.vsc[reg], values, sizeof(float) * 4 * size_t(count));
  gDevice.vscDirtyLow = std::min(gDevice.vscDirtyLow, reg);
  gDevice.vscDirtyHigh = std::max(gDevice.vscDirtyHigh, reg + count - 1);
  gConstantUploads += count;
  return kOk;
}

Result setPixelShaderConstant(int reg, const float* values, int count) {
  if (!gDevice.exists) return kErrInvalidDevice;
  if (reg < 0 || count < 1 || reg + count > 8) return kErrInvalidCall;
  memcpy(gDevice.block.psc[reg], values, sizeof(float) * 4 * size_t(count));
  gDevice.blockDirty = true;
  return kOk;
}

int64_t constantUploadCount() { return gConstantUploads; }

Result setTransform(TransformKind kind, const float* matrix) {
  if (!gDevice.exists) return kErrInvalidDevice;
  float* to = kind == kWorld        ? gDevice.block.world
              : kind == kView       ? gDevice.block.view
              : kind == kProjection ? gDevice.block.projection
                                    : gDevice.block.texture0;
  // Row-major for row vectors is column-major for column vectors: stored as it comes.
  memcpy(to, matrix, sizeof(float) * 16);
  gDevice.blockDirty = true;
  return kOk;
}

Result setLight(int index, const SLight& light) {
  if (!gDevice.exists) return kErrInvalidDevice;
  if (index < 0 || index >= 8) return kErrInvalidCall;
  gDevice.lights[index] = light;
  if (index < 4) {
    SDeviceBlock& b = gDevice.block;
    memcpy(b.lightDirection[index], light.direction, sizeof light.direction);
    b.lightDiffuse[index][0] = light.diffuse.r;
    b.lightDiffuse[index][1] = light.diffuse.g;
    b.lightDiffuse[index][2] = light.diffuse.b;
    b.lightDiffuse[index][3] = light.diffuse.a;
    b.lightAmbient[index][0] = light.ambient.r;
    b.lightAmbient[index][1] = light.ambient.g;
    b.lightAmbient[index][2] = light.ambient.b;
    b.lightAmbient[index][3] = light.ambient.a;
    gDevice.blockDirty = true;
  }
  return kOk;
}

Result lightEnable(int index, bool on) {
  if (!gDevice.exists) return kErrInvalidDevice;
  if (index < 0 || index >= 8) return kErrInvalidCall;
  gDevice.lightOn[index] = on;
  if (index < 4) gDevice.block.lightOn[index] = on ? 1 : 0;
  gDevice.blockDirty = true;
  return kOk;
}

Result setMaterial(const SMaterial& material) {
  if (!gDevice.exists) return kErrInvalidDevice;
  gDevice.material = material;
  SDeviceBlock& b = gDevice.block;
  const SColourValue* from[3] = {&material.diffuse, &material.ambient, &material.emissive};
  float* to[3] = {b.materialDiffuse, b.materialAmbient, b.materialEmissive};
  for (int i = 0; i < 3; i++) {
    to[i][0] = from[i]->r;
    to[i][1] = from[i]->g;
    to[i][2] = from[i]->b;
    to[i][3] = from[i]->a;
  }
  gDevice.blockDirty = true;
  return kOk;
}

// ---------------------------------------------------------------------------------------------
// Drawing

void applyDrawState(uint32_t vertexFormat) {
  bindTarget();
  if (gDevice.viewportDirty) {
    const SViewport& v = gDevice.viewport;
    gl::glViewport(v.x, v.y, v.width, v.height);
    gl::glDepthRange(v.minZ, v.maxZ);
    SDeviceBlock& b = gDevice.block;
    b.viewport[0] = float(v.x);
    b.viewport[1] = float(v.y);
    b.viewport[2] = float(v.width);
    b.viewport[3] = float(v.height);
    b.pixel[0] = 1.0f / float(v.width);
    b.pixel[1] = 1.0f / float(v.height);
    gDevice.blockDirty = true;
    gDevice.viewportDirty = false;
  }
  if (gDevice.rsDirty) {
    applyRenderStates();
    gDevice.rsDirty = false;
  }
  for (int s = 0; s < kStages; s++)
    if (gDevice.samplerDirty[s]) {
      applySampler(s);
      gDevice.samplerDirty[s] = false;
    }
  if (gDevice.texturesDirty) {
    bindTextures();
    gDevice.texturesDirty = false;
  }
  // Screen-space vertices are never cut at the near and far planes.
  if (vertexFormat & kFvfXyzRhw)
    gl::glEnable(GL_DEPTH_CLAMP);
  else
    gl::glDisable(GL_DEPTH_CLAMP);
  if (gDevice.vscDirtyHigh >= gDevice.vscDirtyLow) {
    gl::glBindBuffer(GL_UNIFORM_BUFFER, gDevice.vscBuffer);
    gl::glBufferSubData(GL_UNIFORM_BUFFER, GLintptr(gDevice.vscDirtyLow) * 16,
                        GLsizeiptr(gDevice.vscDirtyHigh - gDevice.vscDirtyLow + 1) * 16, gDevice.vsc[gDevice.vscDirtyLow]);
    gDevice.vscDirtyLow = kVertexConstants;
    gDevice.vscDirtyHigh = -1;
  }
  if (gDevice.blockDirty) {
    gl::glBindBuffer(GL_UNIFORM_BUFFER, gDevice.blockBuffer);
    gl::glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(SDeviceBlock), &gDevice.block);
    gDevice.blockDirty = false;
  }
  gl::glBindBuffer(GL_UNIFORM_BUFFER, 0);
}

namespace {

GLuint useProgram() {
  uint32_t vertexKey = gDevice.useFvf ? (0x80000000u | gDevice.fvf) : gDevice.vertexShader;
  GLuint program = programFor(vertexKey, gDevice.pixelShader, pixelVariant(), gDevice.fvf);
  if (program && program != gDevice.currentProgram) {
    gl::glUseProgram(program);
    gDevice.currentProgram = program;
  }
  return program;
}

uint32_t currentFormatFlags() { return gDevice.useFvf ? gDevice.fvf : 0; }

}  // namespace

Result drawIndexedPrimitive(Primitive type, int minIndex, int vertexCount, int startIndex, int primitiveCount) {
  if (!ready() || !gDevice.stream || !gDevice.indices) return kErrInvalidCall;
  if (primitiveCount < 1) return kOk;
  int count = primitiveVertices(type, primitiveCount);
  if (startIndex < 0 || (startIndex + count) * 2 > gDevice.indices->bytes) return kErrInvalidCall;
  applyDrawState(currentFormatFlags());
  if (!useProgram()) return kErrInvalidCall;
  setAttributes(gDevice.stream->name, gDevice.stride);
  gl::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gDevice.indices->name);
  gl::glDrawElementsBaseVertex(glPrimitive(type), count, GL_UNSIGNED_SHORT,
                               reinterpret_cast<const void*>(uintptr_t(startIndex) * 2), gDevice.baseVertex);
  gDrawCalls++;
  return kOk;
}

Result drawPrimitive(Primitive type, int startVertex, int primitiveCount) {
  if (!ready() || !gDevice.stream) return kErrInvalidCall;
  if (primitiveCount < 1) return kOk;
  applyDrawState(currentFormatFlags());
  if (!useProgram()) return kErrInvalidCall;
  setAttributes(gDevice.stream->name, gDevice.stride);
  gl::glDrawArrays(glPrimitive(type), startVertex, primitiveVertices(type, primitiveCount));
  gDrawCalls++;
  return kOk;
}

Result drawPrimitiveUP(Primitive type, int primitiveCount, const void* vertices, int stride) {
  if (!ready() || !vertices || stride < 1) return kErrInvalidCall;
  // Drawing from memory leaves no stream bound.
  gDevice.stream = nullptr;
  if (primitiveCount < 1) return kOk;
  int count = primitiveVertices(type, primitiveCount);
  applyDrawState(currentFormatFlags());
  if (!useProgram()) return kErrInvalidCall;
  gl::glBindBuffer(GL_ARRAY_BUFFER, gDevice.upVertices);
  gl::glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(count) * stride, vertices, GL_STREAM_DRAW);
  setAttributes(gDevice.upVertices, stride);
  gl::glDrawArrays(glPrimitive(type), 0, count);
  gDrawCalls++;
  return kOk;
}

Result drawIndexedPrimitiveUP(Primitive type, int minIndex, int vertexCount, int primitiveCount,
                              const uint16_t* indices, const void* vertices, int stride) {
  if (!ready() || !vertices || !indices || stride < 1 || vertexCount < 0 || minIndex < 0) return kErrInvalidCall;
  gDevice.stream = nullptr;
  gDevice.indices = nullptr;
  if (primitiveCount < 1) return kOk;
  int count = primitiveVertices(type, primitiveCount);
  applyDrawState(currentFormatFlags());
  if (!useProgram()) return kErrInvalidCall;
  gl::glBindBuffer(GL_ARRAY_BUFFER, gDevice.upVertices);
  gl::glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(minIndex + vertexCount) * stride, vertices, GL_STREAM_DRAW);
  setAttributes(gDevice.upVertices, stride);
  gl::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gDevice.upIndices);
  gl::glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(count) * 2, indices, GL_STREAM_DRAW);
  gl::glDrawElementsBaseVertex(glPrimitive(type), count, GL_UNSIGNED_SHORT, nullptr, 0);
  gDrawCalls++;
  return kOk;
}

int64_t drawCallCount() { return gDrawCalls; }
int64_t glCallCount() { return gl::callCount(); }

void finish() {
  if (gDevice.exists) gl::glFinish();
}

}  // namespace plat::gpu
