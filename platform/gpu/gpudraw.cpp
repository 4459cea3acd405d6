// States, constants, fixed-function transforms and lights, and drawing. States are recorded
// here and carried to OpenGL just before a draw.
#include <algorithm>
#include <cstring>

#include "platform/gpu/gpuinternal.h"

namespace plat::gpu {

// Records states, constants, transforms, lights and textures in the device record, and turns them
// into OpenGL calls when a draw needs them. Setters store a value and raise a dirty flag or widen
// a dirty range. Each draw then checks that the device is ready, runs applyDrawState, picks a
// program, binds a vertex array and issues the call. A cache of what OpenGL holds filters out
// repeated values, and fixed-function values travel in one uniform block of which only the changed
// span is uploaded. Cache and OpenGL must change together, or a needed call is skipped.
int64_t gStateCalls = 0;
// Counts registers, not calls: setting three registers at once adds 3. Pixel shader constants are
// left out.
int64_t gConstantUploads = 0;
// Raised only after a draw has been issued, so refused and empty draws do not count.
int64_t gDrawCalls = 0;

namespace {

// States are stored as 32-bit integers, so a float state is kept as its bit pattern: 1.0f becomes
// 0x3F800000. Copying the bytes avoids both a numeric conversion and an aliasing violation.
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
  // Multiples of 5 are the diagonal of a 4 by 4 matrix: elements 0, 5, 10 and 15.
  for (int i = 0; i < 16; i++) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

// The recorded value indexes the table directly, so 4 gives GL_LEQUAL. Zero and values above 8
// pass everything, which keeps a state left at zero from hiding the drawing.
GLenum glCompare(uint32_t f) {
  static const GLenum table[9] = {GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL,
                                  GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
  return f <= 8 ? table[f] : GL_ALWAYS;
}

// Indexed by the recorded blend factor: 5 gives GL_SRC_ALPHA and 6 its inverse. Zero and
// out-of-range values act as a factor of one.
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

// Entries 4 and 5 stop at the ends of the stencil range, while 7 and 8 wrap around. Zero and
// unknown values keep the stored stencil.
GLenum glStencilOperation(uint32_t op) {
  static const GLenum table[9] = {GL_KEEP, GL_KEEP,    GL_ZERO,      GL_REPLACE, GL_INCR,
                                  GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
  return op <= 8 ? table[op] : GL_KEEP;
}

GLint glAddress(uint32_t a) {
  return a == kAddressClamp ? GL_CLAMP_TO_EDGE : a == kAddressMirror ? GL_MIRRORED_REPEAT : GL_REPEAT;
}

// Compares and updates in one step, so a true result obliges the caller to make the OpenGL call.
// Where one call takes several values, each must go through this function, without
// short-circuiting, or the cache keeps an old value for those skipped.
template <class T>
bool differs(uint32_t& cached, T value) {
  if (cached == uint32_t(value)) return false;
  cached = uint32_t(value);
  return true;
}

void enable(uint32_t& cached, GLenum capability, bool on) {
  if (!differs(cached, on)) return;
  if (on)
    gl::glEnable(capability);
  else
    gl::glDisable(capability);
}

// Runs only when a render state was set or the cache was dropped. The first half sends pipeline
// states to OpenGL where they differ; the second puts fog, alpha test, lighting and ambient values
// into the uniform block, for programs to read.
void applyRenderStates() {
  const uint32_t* rs = gDevice.rs;
  SGlCache& c = gDevice.gl;
  enable(c.depthTest, GL_DEPTH_TEST, rs[kRsZEnable] != kZFalse);
  if (differs(c.depthMask, rs[kRsZWriteEnable] ? 1 : 0)) gl::glDepthMask(rs[kRsZWriteEnable] ? GL_TRUE : GL_FALSE);
  if (differs(c.depthFunc, glCompare(rs[kRsZFunc]))) gl::glDepthFunc(glCompare(rs[kRsZFunc]));
  enable(c.blend, GL_BLEND, rs[kRsAlphaBlendEnable] != 0);
  GLenum src = glBlend(rs[kRsSrcBlend]), dst = glBlend(rs[kRsDestBlend]);
  // Evaluated on its own line so that the destination factor is compared, and its cache updated,
  // even when the source has changed.
  bool srcChanged = differs(c.blendSrc, src);
  if (differs(c.blendDst, dst) || srcChanged) gl::glBlendFunc(src, dst);
  if (differs(c.blendEquation, glBlendOp(rs[kRsBlendOp]))) gl::glBlendEquation(glBlendOp(rs[kRsBlendOp]));
  // Any value other than the two windings turns culling off, and the cull face is then left as it
  // was until culling returns.
  bool culled = rs[kRsCullMode] == kCullCw || rs[kRsCullMode] == kCullCcw;
  enable(c.cull, GL_CULL_FACE, culled);
  // Clockwise on the screen is OpenGL's front (see the device's winding).
  if (culled && differs(c.cullFace, rs[kRsCullMode] == kCullCw ? GL_FRONT : GL_BACK))
    gl::glCullFace(rs[kRsCullMode] == kCullCw ? GL_FRONT : GL_BACK);
  GLenum fill = rs[kRsFillMode] == kFillPoint ? GL_POINT : rs[kRsFillMode] == kFillWireframe ? GL_LINE : GL_FILL;
  if (differs(c.polygonMode, fill)) gl::glPolygonMode(GL_FRONT_AND_BACK, fill);
  enable(c.stencilTest, GL_STENCIL_TEST, rs[kRsStencilEnable] != 0);
  // Function and operations wait while the test is off. They are not lost: turning the test on is
  // itself a state change, which brings control back here to compare them with the cache.
  if (rs[kRsStencilEnable]) {
    bool funcChanged = differs(c.stencilFunc, glCompare(rs[kRsStencilFunc]));
    // The call stands left of the || so that it runs even when an earlier value has already
    // changed. The reference keeps its low 8 bits: 0x1FF becomes 255.
    funcChanged = differs(c.stencilRef, rs[kRsStencilRef] & 255) || funcChanged;
    funcChanged = differs(c.stencilValueMask, rs[kRsStencilMask]) || funcChanged;
    if (funcChanged)
      gl::glStencilFunc(glCompare(rs[kRsStencilFunc]), GLint(rs[kRsStencilRef] & 255), rs[kRsStencilMask]);
    bool opChanged = differs(c.stencilFail, glStencilOperation(rs[kRsStencilFail]));
    opChanged = differs(c.stencilZFail, glStencilOperation(rs[kRsStencilZFail])) || opChanged;
    opChanged = differs(c.stencilPass, glStencilOperation(rs[kRsStencilPass])) || opChanged;
    if (opChanged)
      gl::glStencilOp(glStencilOperation(rs[kRsStencilFail]), glStencilOperation(rs[kRsStencilZFail]),
                      glStencilOperation(rs[kRsStencilPass]));
  }
  // The write mask counts with the test off too: a clear writes through it.
  if (differs(c.stencilWriteMask, rs[kRsStencilWriteMask])) gl::glStencilMask(rs[kRsStencilWriteMask]);

  SDeviceBlock& b = gDevice.block;
  // Packed as 0xAARRGGBB with the top byte unused: 0x00FF8000 gives 1.0, about 0.5 and 0.
  uint32_t fc = rs[kRsFogColor];
  const float fogColour[3] = {((fc >> 16) & 255) / 255.0f, ((fc >> 8) & 255) / 255.0f, (fc & 255) / 255.0f};
  writeBlock(b.fogColour, fogColour, sizeof fogColour);
  // Start and end were recorded as float bits and are turned back here. The fourth value tells the
  // program whether vertex fog is linear.
  const float fogParams[4] = {rs[kRsFogEnable] ? 1.0f : 0.0f, bitsFloat(rs[kRsFogStart]), bitsFloat(rs[kRsFogEnd]),
                              rs[kRsFogVertexMode] == kFogLinear ? 1.0f : 0.0f};
  writeBlock(b.fogParams, fogParams, sizeof fogParams);
  // The reference stays on the 0 to 255 scale, as a float; it is not divided down to 0 to 1.
  const float alphaTest[3] = {rs[kRsAlphaTestEnable] ? 1.0f : 0.0f, float(rs[kRsAlphaFunc]),
                              float(rs[kRsAlphaRef] & 255)};
  writeBlock(b.alphaTest, alphaTest, sizeof alphaTest);
  const int32_t flags[2] = {rs[kRsLighting] ? 1 : 0, rs[kRsSpecularEnable] ? 1 : 0};
  writeBlock(b.flags, flags, sizeof flags);
  uint32_t a = rs[kRsAmbient];
  const float ambient[4] = {((a >> 16) & 255) / 255.0f, ((a >> 8) & 255) / 255.0f, (a & 255) / 255.0f,
                            (a >> 24) / 255.0f};
  writeBlock(b.globalAmbient, ambient, sizeof ambient);
}

// Brings the sampler object of one stage in line with its recorded states. The six cached words
// are the five parameters in the order of the names array, then the level-of-detail bias.
void applySampler(int s) {
  const uint32_t* t = gDevice.tss[s];
  GLuint sampler = gDevice.samplers[s];
  uint32_t* cached = gDevice.gl.sampler[s];
  // Every filter value from linear upwards is treated as linear.
  bool magLinear = t[kTssMagFilter] >= kFilterLinear, minLinear = t[kTssMinFilter] >= kFilterLinear;
  GLint min = minLinear ? GL_LINEAR : GL_NEAREST;
  // A texture of one level has nothing to choose between: sampled without mip selection, it
  // gives the same image for less work.
  Texture* texture = gDevice.stages[s];
  bool mips = texture && texture->levels > 1;
  // In OpenGL's names the first word filters within a level and the second between levels: linear
  // minification with point mips is GL_LINEAR_MIPMAP_NEAREST. With the mip filter at none, neither
  // line applies and only the base level is sampled.
  if (mips && t[kTssMipFilter] == kFilterPoint) min = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
  if (mips && t[kTssMipFilter] >= kFilterLinear) min = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
  const GLenum names[5] = {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R, GL_TEXTURE_MAG_FILTER,
                           GL_TEXTURE_MIN_FILTER};
  const GLint values[5] = {glAddress(t[kTssAddressU]), glAddress(t[kTssAddressV]), glAddress(t[kTssAddressW]),
                           magLinear ? GL_LINEAR : GL_NEAREST, min};
  for (int i = 0; i < 5; i++)
    if (differs(cached[i], values[i])) gl::glSamplerParameteri(sampler, names[i], values[i]);
  // Compared as raw bits, which is how both the state and the cache hold the bias.
  if (differs(cached[5], t[kTssMipMapLodBias]))
    gl::glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, bitsFloat(t[kTssMipMapLodBias]));
}

// The stages' coordinate setup, which the fixed-function vertex program reads; their operations
// are written into the fixed-function pixel program instead (see fixedStageKey).
void updateStageBlock() {
  // The block has room for four stages, each a row of four integers: projection flag, low byte of
  // the transform flags, coordinate source, and coordinate set.
  int32_t stage[4][4];
  for (int s = 0; s < 4; s++) {
    const uint32_t* t = gDevice.tss[s];
    uint32_t flags = t[kTssTextureTransformFlags];
    stage[s][0] = (flags & kTtffProjected) ? 1 : 0;
    stage[s][1] = int32_t(flags & 0xFF);
    uint32_t index = t[kTssTexCoordIndex];
    // The upper half of the index selects the source and the lower half the set: 0x00010002 gives
    // source 1 and set 2. Sources other than 1 and 2 fall back to 0, the vertex's own coordinates.
    stage[s][2] = (index >> 16) == 1 ? 1 : (index >> 16) == 2 ? 2 : 0;
    stage[s][3] = int32_t(index & 0xFFFF);
  }
  writeBlock(gDevice.block.stage, stage, sizeof stage);
}

void bindTextures() {
  // Assumes unit 0 is active on entry, which the last step of this function restores. The local
  // copy spares a unit switch for stages whose textures have not changed.
  GLenum active = GL_TEXTURE0;
  for (int s = 0; s < kStages; s++) {
    Texture* t = gDevice.stages[s];
    // A stage holds either kind; the other target is emptied so a program sampling the wrong
    // kind reads black.
    GLuint flat = t && !t->cube ? t->name : 0, cube = t && t->cube ? t->name : 0;
    uint32_t* cached = gDevice.gl.textures[s];
    if (cached[0] == flat && cached[1] == cube) continue;
    if (active != GLenum(GL_TEXTURE0 + s)) gl::glActiveTexture(active = GLenum(GL_TEXTURE0 + s));
    if (differs(cached[0], flat)) gl::glBindTexture(GL_TEXTURE_2D, flat);
    if (differs(cached[1], cube)) gl::glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
  }
  // Uploads bind on unit 0.
  if (active != GL_TEXTURE0) gl::glActiveTexture(GL_TEXTURE0);
}

// Lays fields out in a fixed order, each starting where the previous one ended. Screen-space
// position, diffuse and one texture set give register 0 at byte 0, register 5 at 16 and register 7
// at 20, in a 28-byte vertex. At most five elements are written, so the caller's array of eight is
// enough. Without the screen-space flag a three-float position is assumed.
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

// Binds the vertex array of the current layout over the buffer with the stride, made on first
// use; returns it so that its index buffer can be bound.
SVertexArray& bindVertexArray(GLuint buffer, int stride) {
  // The top bit keeps fixed layouts apart from shader handles, which are small numbers counted
  // from 1, so one list can serve both.
  uint32_t layoutKey = gDevice.useFvf ? (0x80000000u | gDevice.fvf) : gDevice.vertexShader;
  SVertexArray* found = nullptr;
  for (SVertexArray& a : gDevice.vertexArrays)
    if (a.layoutKey == layoutKey && a.buffer == buffer && a.stride == stride) {
      found = &a;
      break;
    }
  if (!found) {
    SVertexArray a;
    a.layoutKey = layoutKey;
    a.buffer = buffer;
    a.stride = stride;
    gl::glGenVertexArrays(1, &a.vao);
    gl::glBindVertexArray(a.vao);
    // Recorded by hand because the bind above did not go through the cache check.
    gDevice.gl.vertexArray = a.vao;
    SVertexElement fixed[8];
    const SVertexElement* elements;
    int count;
    if (gDevice.useFvf) {
      describeFvf(gDevice.fvf, fixed, &count);
      elements = fixed;
    } else {
      // Handles start at 1, hence the subtraction; ready() has already checked the range and that
      // the slot is in use.
      const auto& layout = gDevice.vertexShaders[gDevice.vertexShader - 1].layout;
      elements = layout.data();
      count = int(layout.size());
    }
    // Must come before the attribute pointers: each of them stores the buffer bound at that moment
    // in the vertex array.
    gl::glBindBuffer(GL_ARRAY_BUFFER, buffer);
    static const int kElementBytes[7] = {0, 4, 8, 12, 16, 4, 4};
    for (int i = 0; i < count; i++) {
      const SVertexElement& e = elements[i];
      // An element beyond the stride is not in these vertices: the register reads its default
      // (0, 0, 0, 1), which no one changes.
      if (e.type < 1 || e.type > 6 || e.offset + kElementBytes[e.type] > stride) continue;
      const void* at = reinterpret_cast<const void*>(uintptr_t(e.offset));
      switch (e.type) {
        // Colours are 0xAARRGGBB words, which lie in memory as blue, green, red, alpha. GL_BGRA
        // puts them back in order and normalising scales them to 0 to 1, while the byte type below
        // keeps 0 to 255. For the float types, the type's value is also the component count.
        case kVeColour: gl::glVertexAttribPointer(e.reg, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, at); break;
        case kVeUByte4: gl::glVertexAttribPointer(e.reg, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride, at); break;
        default: gl::glVertexAttribPointer(e.reg, e.type, GL_FLOAT, GL_FALSE, stride, at); break;
      }
      gl::glEnableVertexAttribArray(e.reg);
    }
    gDevice.vertexArrays.push_back(a);
    // The reference points into the vector, so it holds only until an array is added or removed;
    // callers use it at once.
    return gDevice.vertexArrays.back();
  }
  if (differs(gDevice.gl.vertexArray, found->vao)) gl::glBindVertexArray(found->vao);
  return *found;
}

// The element buffer binding belongs to the vertex array, not to the context, so it is remembered
// per array. The array passed in must be the one currently bound.
void bindElements(SVertexArray& array, GLuint buffer) {
  if (array.elements == buffer) return;
  array.elements = buffer;
  gl::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
}

GLenum glPrimitive(Primitive type) {
  switch (type) {
    case kPointList: return GL_POINTS;
    case kLineList: return GL_LINES;
    case kLineStrip: return GL_LINE_STRIP;
    default: return GL_TRIANGLES;
  }
}

// Four primitives need 4 vertices as points, 8 as separate lines, 5 as a line strip and 12 as
// triangles. The default must stay the same as in glPrimitive, which draws unlisted types as
// separate triangles.
int primitiveVertices(Primitive type, int count) {
  switch (type) {
    case kPointList: return count;
    case kLineList: return count * 2;
    case kLineStrip: return count > 0 ? count + 1 : 0;
    default: return count * 3;
  }
}

// Gate for every draw: a device, a colour target and, unless a fixed vertex format is in use, a
// shader handle whose slot is filled. Later steps index the shader list without checking again.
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
  // Depth testing starts on only if the device was asked for its own depth buffer, so the device
  // parameters must be stored before this runs.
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
    // Only stage 0 starts active, multiplying the texture with the incoming colour and taking
    // alpha from the texture. Later stages start disabled, each set to read the coordinate set of
    // its own number.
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
  // The loop wrote the stage states directly, past setTextureStageState, so the block's copy has
  // to be refreshed here.
  updateStageBlock();
  // Goes through setTransform so that the matrices also reach the uniform block and its dirty
  // range.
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
  // A fixed format is selected along with shader 0, since 0 is not a usable shader handle and
  // ready() would refuse it.
  gDevice.useFvf = true;
  gDevice.pixelShader = 0;
  gDevice.stream = nullptr;
  gDevice.indices = nullptr;
  memset(gDevice.vsc, 0, sizeof gDevice.vsc);
  // Marks every register as changed, so the zeros above replace whatever the constant buffer held
  // at the next draw.
  gDevice.vscDirtyLow = 0;
  gDevice.vscDirtyHigh = kVertexConstants - 1;
}

// ---------------------------------------------------------------------------------------------
// States

void setRenderState(int state, uint32_t value) {
  // Counted before the checks, so rejected calls are included.
  gStateCalls++;
  if (!gDevice.exists || state < 0 || state >= kRenderStateCount) return;
  gDevice.rs[state] = value;
  // Raised even for an equal value; the comparison with the cache at draw time filters out what
  // OpenGL already has.
  gDevice.rsDirty = true;
}

uint32_t renderState(int state) { return state >= 0 && state < kRenderStateCount ? gDevice.rs[state] : 0; }
int64_t stateCallCount() { return gStateCalls; }

void setTextureStageState(int stage, int state, uint32_t value) {
  gStateCalls++;
  if (!gDevice.exists || stage < 0 || stage >= kStages || state < 0 || state >= kStageStateCount) return;
  gDevice.tss[stage][state] = value;
  // Raised for every stage state, including the colour operations, which no sampler uses;
  // applySampler then finds nothing different and sends nothing.
  gDevice.samplerDirty[stage] = true;
  // Only these two states feed the stage rows of the block, and only four stages have a row. The
  // stage key is worked out afresh at each draw that has no pixel shader.
  if (stage < 4 && (state == kTssTextureTransformFlags || state == kTssTexCoordIndex)) updateStageBlock();
}

uint32_t textureStageState(int stage, int state) {
  return stage >= 0 && stage < kStages && state >= 0 && state < kStageStateCount ? gDevice.tss[stage][state] : 0;
}

// Stores the bare pointer and binds nothing until the next draw; null empties the stage.
Result setTexture(int stage, Texture* texture) {
  if (!gDevice.exists) return kErrInvalidDevice;
  if (stage < 0 || stage >= kStages) return kErrInvalidCall;
  // The sampler's minification depends on the texture's levels.
  if ((gDevice.stages[stage] && gDevice.stages[stage]->levels > 1) != (texture && texture->levels > 1))
    gDevice.samplerDirty[stage] = true;
  gDevice.stages[stage] = texture;
  gDevice.texturesDirty = true;
  return kOk;
}

Texture* stageTexture(int stage) { return stage >= 0 && stage < kStages ? gDevice.stages[stage] : nullptr; }

Result setVertexShaderConstant(int reg, const float* values, int count) {
  if (!gDevice.exists) return kErrInvalidDevice;
  if (reg < 0 || count < 1 || reg + count > kVertexConstants) return kErrInvalidCall;
  memcpy(gDevice.vsc[reg], values, sizeof(float) * 4 * size_t(count));
  // One inclusive range covers all changes since the last upload. Setting registers 2 to 4 and
  // then 10 to 12 leaves 2 to 12, so the unchanged registers between them are sent along as well.
  gDevice.vscDirtyLow = std::min(gDevice.vscDirtyLow, reg);
  gDevice.vscDirtyHigh = std::max(gDevice.vscDirtyHigh, reg + count - 1);
  gConstantUploads += count;
  return kOk;
}

Result setPixelShaderConstant(int reg, const float* values, int count) {
  if (!gDevice.exists) return kErrInvalidDevice;
  // There are eight pixel registers and they live in the device block, so they are uploaded with
  // it and have no dirty range of their own.
  if (reg < 0 || count < 1 || reg + count > 8) return kErrInvalidCall;
  writeBlock(gDevice.block.psc[reg], values, sizeof(float) * 4 * size_t(count));
  return kOk;
}

int64_t constantUploadCount() { return gConstantUploads; }

// Kinds other than world, view and projection write the matrix of texture stage 0.
Result setTransform(TransformKind kind, const float* matrix) {
  if (!gDevice.exists) return kErrInvalidDevice;
  float* to = kind == kWorld        ? gDevice.block.world
              : kind == kView       ? gDevice.block.view
              : kind == kProjection ? gDevice.block.projection
                                    : gDevice.block.texture0;
  // Row-major for row vectors is column-major for column vectors: stored as it comes.
  writeBlock(to, matrix, sizeof(float) * 16);
  return kOk;
}

Result setLight(int index, const SLight& light) {
  if (!gDevice.exists) return kErrInvalidDevice;
  if (index < 0 || index >= 8) return kErrInvalidCall;
  gDevice.lights[index] = light;
  // Eight lights are recorded, but only the first four have a place in the block and so reach the
  // programs.
  if (index < 4) {
    SDeviceBlock& b = gDevice.block;
    writeBlock(b.lightDirection[index], light.direction, sizeof light.direction);
    const float diffuse[4] = {light.diffuse.r, light.diffuse.g, light.diffuse.b, light.diffuse.a};
    writeBlock(b.lightDiffuse[index], diffuse, sizeof diffuse);
    const float ambient[4] = {light.ambient.r, light.ambient.g, light.ambient.b, light.ambient.a};
    writeBlock(b.lightAmbient[index], ambient, sizeof ambient);
  }
  return kOk;
}

Result lightEnable(int index, bool on) {
  if (!gDevice.exists) return kErrInvalidDevice;
  if (index < 0 || index >= 8) return kErrInvalidCall;
  gDevice.lightOn[index] = on;
  const int32_t value = on ? 1 : 0;
  if (index < 4) writeBlock(&gDevice.block.lightOn[index], &value, sizeof value);
  return kOk;
}

Result setMaterial(const SMaterial& material) {
  if (!gDevice.exists) return kErrInvalidDevice;
  gDevice.material = material;
  SDeviceBlock& b = gDevice.block;
  // The two arrays run in parallel, so their orders must match: diffuse, ambient, emissive.
  const SColourValue* from[3] = {&material.diffuse, &material.ambient, &material.emissive};
  float* to[3] = {b.materialDiffuse, b.materialAmbient, b.materialEmissive};
  for (int i = 0; i < 3; i++) {
    const float value[4] = {from[i]->r, from[i]->g, from[i]->b, from[i]->a};
    writeBlock(to[i], value, sizeof value);
  }
  return kOk;
}

// ---------------------------------------------------------------------------------------------
// Drawing

void writeBlock(void* field, const void* values, size_t bytes) {
  // The field must lie inside gDevice.block, because its offset is worked out from the block's
  // address. Equal bytes end the call and cause no upload. Otherwise the inclusive dirty range
  // grows: 16 bytes at offset 64, after an earlier change at 128 to 143, make it 64 to 143.
  if (memcmp(field, values, bytes) == 0) return;
  memcpy(field, values, bytes);
  int offset = int(static_cast<uint8_t*>(field) - reinterpret_cast<uint8_t*>(&gDevice.block));
  gDevice.blockDirtyLow = std::min(gDevice.blockDirtyLow, offset);
  gDevice.blockDirtyHigh = std::max(gDevice.blockDirtyHigh, offset + int(bytes) - 1);
}

// Sets every cached word to all ones, a value that object names and on/off entries do not take, so
// they are sent again when next compared. Work guarded by a dirty flag also needs that flag
// raised.
void forgetGlCache() { memset(&gDevice.gl, 0xFF, sizeof gDevice.gl); }

// Removes the vertex arrays built on a buffer, as vertices or as indices. OpenGL may give a
// deleted buffer's name to a new one, and an array found under the old name would then point at
// storage that is gone.
void forgetVertexArrays(GLuint buffer) {
  for (size_t i = 0; i < gDevice.vertexArrays.size();) {
    SVertexArray& a = gDevice.vertexArrays[i];
    if (a.buffer == buffer || a.elements == buffer) {
      if (gDevice.gl.vertexArray == a.vao) {
        gl::glBindVertexArray(0);
        gDevice.gl.vertexArray = 0;
      }
      gl::glDeleteVertexArrays(1, &a.vao);
      // The next entry moves into position i, so the index advances only when nothing is erased.
      gDevice.vertexArrays.erase(gDevice.vertexArrays.begin() + long(i));
    } else {
      i++;
    }
  }
}

void deleteVertexArrays() {
  gl::glBindVertexArray(0);
  for (SVertexArray& a : gDevice.vertexArrays) gl::glDeleteVertexArrays(1, &a.vao);
  gDevice.vertexArrays.clear();
  gDevice.gl.vertexArray = 0;
}

// Uploads go through the copy target because binding the element target would change the index
// buffer of whichever vertex array is bound.
void bindCopyWriteBuffer(GLuint buffer) {
  if (differs(gDevice.gl.copyWriteBuffer, buffer)) gl::glBindBuffer(GL_COPY_WRITE_BUFFER, buffer);
}

namespace {

// Both ends are inclusive byte offsets, and data is the start of the whole block, not of the
// changed part: low is applied to source and destination alike.
void uploadUniforms(GLuint buffer, int low, int high, const void* data) {
  if (differs(gDevice.gl.uniformBuffer, buffer)) gl::glBindBuffer(GL_UNIFORM_BUFFER, buffer);
  gl::glBufferSubData(GL_UNIFORM_BUFFER, low, high - low + 1, static_cast<const uint8_t*>(data) + low);
}

}  // namespace

// The order is part of the design. bindTarget can mark the viewport dirty, so it comes first; the
// viewport and render states write into the uniform block, so its upload comes last. Any new step
// that calls writeBlock belongs before that upload.
void applyDrawState(uint32_t vertexFormat) {
  bindTarget();
  if (gDevice.viewportDirty) {
    const SViewport& v = gDevice.viewport;
    gl::glViewport(v.x, v.y, v.width, v.height);
    gl::glDepthRange(v.minZ, v.maxZ);
    SDeviceBlock& b = gDevice.block;
    const float viewport[4] = {float(v.x), float(v.y), float(v.width), float(v.height)};
    writeBlock(b.viewport, viewport, sizeof viewport);
    // The size of one pixel as a fraction of the viewport: 640 by 480 gives 0.0015625 and about
    // 0.00208.
    const float pixel[2] = {1.0f / float(v.width), 1.0f / float(v.height)};
    writeBlock(b.pixel, pixel, sizeof pixel);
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
  enable(gDevice.gl.depthClamp, GL_DEPTH_CLAMP, (vertexFormat & kFvfXyzRhw) != 0);
  // A register is 16 bytes, so registers 2 to 4 become bytes 32 to 79. Afterwards low is set past
  // the end and high to -1, which reads as empty and lets the next min and max start afresh.
  if (gDevice.vscDirtyHigh >= gDevice.vscDirtyLow) {
    uploadUniforms(gDevice.vscBuffer, gDevice.vscDirtyLow * 16, gDevice.vscDirtyHigh * 16 + 15, gDevice.vsc);
    gDevice.vscDirtyLow = kVertexConstants;
    gDevice.vscDirtyHigh = -1;
  }
  if (gDevice.blockDirtyHigh >= gDevice.blockDirtyLow) {
    uploadUniforms(gDevice.blockBuffer, gDevice.blockDirtyLow, gDevice.blockDirtyHigh, &gDevice.block);
    gDevice.blockDirtyLow = int(sizeof(SDeviceBlock));
    gDevice.blockDirtyHigh = -1;
  }
}

namespace {

// The key uses the same top-bit marking as the vertex arrays. Stage operations enter it only
// without a pixel shader, so changing them does not ask for another program while a shader is in
// use. A zero result makes the draw return an error.
GLuint useProgram() {
  uint32_t vertexKey = gDevice.useFvf ? (0x80000000u | gDevice.fvf) : gDevice.vertexShader;
  uint64_t stages = gDevice.pixelShader ? 0 : fixedStageKey();
  GLuint program = programFor(vertexKey, gDevice.pixelShader, pixelVariant(), stages, gDevice.fvf);
  if (program && program != gDevice.currentProgram) {
    gl::glUseProgram(program);
    gDevice.currentProgram = program;
  }
  return program;
}

// Shader draws report no format flags, so applyDrawState turns depth clamping off for them.
uint32_t currentFormatFlags() { return gDevice.useFvf ? gDevice.fvf : 0; }

}  // namespace

Result drawIndexedPrimitive(Primitive type, int minIndex, int vertexCount, int startIndex, int primitiveCount) {
  if (!ready() || !gDevice.stream || !gDevice.indices) return kErrInvalidCall;
  // An empty draw succeeds without sending any state, but only after the checks above.
  if (primitiveCount < 1) return kOk;
  int count = primitiveVertices(type, primitiveCount);
  // Indices are 2 bytes each: two triangles starting at index 6 need (6 + 6) * 2 = 24 bytes in the
  // index buffer.
  if (startIndex < 0 || (startIndex + count) * 2 > gDevice.indices->bytes) return kErrInvalidCall;
  applyDrawState(currentFormatFlags());
  if (!useProgram()) return kErrInvalidCall;
  // The vertex array has to be bound before its index buffer is set; nesting the calls guarantees
  // that order.
  bindElements(bindVertexArray(gDevice.stream->name, gDevice.stride), gDevice.indices->name);
  // The start index becomes a byte offset into the bound index buffer, and the base vertex is
  // added to each index as it is fetched.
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
  bindVertexArray(gDevice.stream->name, gDevice.stride);
  // The base vertex plays no part here; startVertex counts from the beginning of the stream.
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
  bindCopyWriteBuffer(gDevice.upVertices);
  // Replaces the buffer's storage but keeps its name, so vertex arrays made for this buffer and
  // stride remain usable on later calls. Fresh storage also spares the driver from waiting for an
  // earlier draw that still reads the old data.
  gl::glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(count) * stride, vertices, GL_STREAM_DRAW);
  bindVertexArray(gDevice.upVertices, stride);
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
  bindCopyWriteBuffer(gDevice.upVertices);
  // Indices count from the start of the caller's array, so the copy begins there and not at
  // minIndex: a minimum of 4 with 8 vertices uploads 12. That is also why the draw below uses a
  // base vertex of 0 and not the recorded one.
  gl::glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(minIndex + vertexCount) * stride, vertices, GL_STREAM_DRAW);
  bindCopyWriteBuffer(gDevice.upIndices);
  gl::glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(count) * 2, indices, GL_STREAM_DRAW);
  bindElements(bindVertexArray(gDevice.upVertices, stride), gDevice.upIndices);
  gl::glDrawElementsBaseVertex(glPrimitive(type), count, GL_UNSIGNED_SHORT, nullptr, 0);
  gDrawCalls++;
  return kOk;
}

int64_t drawCallCount() { return gDrawCalls; }
int64_t glCallCount() { return gl::callCount(); }

void finish() {
  // Blocks until OpenGL has completed all earlier commands, unlike a flush, which only submits
  // them.
  if (gDevice.exists) gl::glFinish();
}

}  // namespace plat::gpu
