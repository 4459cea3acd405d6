// Inside the GPU layer: the objects behind the handles of gpu.h and the one device's state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gpu/glapi.h"
#include "platform/gpu/gpu.h"

namespace plat::gpu {

struct Texture {
  GLuint name = 0;
  int width = 0;
  int height = 0;
  int levels = 1;
  Format format = Format::Unknown;
  bool cube = false;
  int usage = 0;
  Pool pool = Pool::Managed;
  std::vector<Surface*> surfaces;  // level + face * levels
};

struct Surface {
  enum class Kind { Image, Level, Depth };
  Kind kind = Kind::Image;
  int width = 0;
  int height = 0;
  Format format = Format::Unknown;
  Texture* texture = nullptr;
  int level = 0;
  int face = -1;  // -1 a 2D level, else the cube face
  GLuint renderbuffer = 0;
  std::vector<uint8_t> memory;  // the image, or the staging copy of a locked level
  bool locked = false;
  SRect lockRect{};
  bool lockWrites = true;
};

struct VertexBuffer {
  GLuint name = 0;
  int bytes = 0;
  bool locked = false;
  int lockOffset = 0;
  int lockSize = 0;
};
struct IndexBuffer : VertexBuffer {};

struct SwapChain {
  SPresentParams params;
  Texture* back = nullptr;
};

// The uniform block every program sees (binding 1), laid out as std140 vec4s.
struct SDeviceBlock {
  float viewport[4];    // x, y, width, height of the viewport in pixels
  float pixel[4];       // half-pixel offsets in clip units (x, y), transformed-vertex flag
  float fogColour[4];
  float fogParams[4];   // enabled, start, end, fixed-function vertex fog mode
  float alphaTest[4];   // enabled, function, reference 0..255
  int32_t stage[4][4];  // per stage: projected, coordinate count, generated coordinates, set index
  float psc[8][4];
  float world[16];
  float view[16];
  float projection[16];
  float texture0[16];
  float lightDirection[4][4];
  float lightDiffuse[4][4];
  float lightAmbient[4][4];
  int32_t lightOn[4];
  float materialDiffuse[4];
  float materialAmbient[4];
  float materialEmissive[4];
  float globalAmbient[4];
  int32_t flags[4];  // lighting, specular enable
};

struct SVertexShaderObject {
  bool used = false;
  std::vector<SVertexElement> layout;
  GLuint shader = 0;
};
// A pixel program is compiled once per variant it is drawn with (see pixelVariant): the alpha
// test, fog and projected coordinates are fixed in its code instead of branched on per pixel. The
// fixed-function program is also compiled per texture stage setup (see fixedStageKey).
struct SPixelVariant {
  uint32_t variant = 0;
  uint64_t stages = 0;
  GLuint shader = 0;
};
struct SPixelShaderObject {
  bool used = false;
  std::string samplers;
  std::string body;
  std::vector<SPixelVariant> variants;
};

struct SProgram {
  uint32_t vertexKey = 0;
  uint32_t pixelKey = 0;
  uint32_t variant = 0;
  uint64_t stages = 0;
  GLuint program = 0;
};

constexpr int kVertexConstants = 96;

// What OpenGL holds, as last sent: a call is made only for a value that differs. Anything that
// touches OpenGL state behind the cache's back forgets the entries concerned (~0u is unknown).
struct SGlCache {
  uint32_t depthTest, depthMask, depthFunc, depthClamp;
  uint32_t blend, blendSrc, blendDst, blendEquation;
  uint32_t cull, cullFace, polygonMode;
  uint32_t stencilTest, stencilFunc, stencilRef, stencilValueMask, stencilFail, stencilZFail, stencilPass,
      stencilWriteMask;
  uint32_t sampler[kStages][6];  // wrap s, t, r, mag, min, bias bits
  uint32_t textures[kStages][2];  // 2D and cube binding per unit
  uint32_t drawFramebuffer;
  uint32_t vertexArray;
  uint32_t uniformBuffer;
  uint32_t copyWriteBuffer;
};
void forgetGlCache();

// One vertex array object per vertex layout, buffer and stride; it also keeps its index buffer.
struct SVertexArray {
  uint32_t layoutKey = 0;
  GLuint buffer = 0;
  int stride = 0;
  GLuint vao = 0;
  GLuint elements = 0;
};

struct SDeviceState {
  bool exists = false;
  int adapter = 0;
  SPresentParams params;
  SCaps caps{};
  Texture* backTexture = nullptr;
  Surface* depth = nullptr;
  bool inScene = false;

  Surface* target = nullptr;
  Surface* targetDepth = nullptr;
  bool targetDirty = true;
  GLuint drawFbo = 0;
  GLuint readFbo = 0;
  SViewport viewport{};
  bool viewportDirty = true;

  uint32_t rs[kRenderStateCount]{};
  bool rsDirty = true;
  uint32_t tss[kStages][kStageStateCount]{};
  bool samplerDirty[kStages]{};
  GLuint samplers[kStages]{};
  Texture* stages[kStages]{};
  bool texturesDirty = true;

  float vsc[kVertexConstants][4]{};
  int vscDirtyLow = kVertexConstants;
  int vscDirtyHigh = -1;
  GLuint vscBuffer = 0;

  SDeviceBlock block{};
  // The byte range of the block changed since the last upload (low > high: none).
  int blockDirtyLow = 0;
  int blockDirtyHigh = int(sizeof(SDeviceBlock)) - 1;
  GLuint blockBuffer = 0;
  SLight lights[8]{};
  bool lightOn[8]{};
  SMaterial material{};

  uint32_t vertexShader = 0;
  uint32_t fvf = 0;
  bool useFvf = true;
  uint32_t pixelShader = 0;
  GLuint currentProgram = 0;

  VertexBuffer* stream = nullptr;
  int stride = 0;
  IndexBuffer* indices = nullptr;
  int baseVertex = 0;
  std::vector<SVertexArray> vertexArrays;
  SGlCache gl{};
  GLuint upVertices = 0;
  GLuint upIndices = 0;

  std::vector<SVertexShaderObject> vertexShaders;  // handle = index + 1
  std::vector<SPixelShaderObject> pixelShaders;
  std::vector<SProgram> programs;
  GLuint fixedVertex[64]{};  // by vertex format
  std::vector<SPixelVariant> fixedPixel;
};
extern SDeviceState gDevice;
extern int64_t gStateCalls;
extern int64_t gConstantUploads;
extern int64_t gDrawCalls;
extern int gRefusals;

// Internal operations shared between the layer's files.
// Writes values into a field of the device block, marking only what changed for upload.
void writeBlock(void* field, const void* values, size_t bytes);
// A buffer about to be deleted: the vertex arrays that read it go with it.
void forgetVertexArrays(GLuint buffer);
void deleteVertexArrays();
// Binds a buffer for writing through the cache.
void bindCopyWriteBuffer(GLuint buffer);
void setupDefaultStates();
void applyDrawState(uint32_t vertexFormatFlags);
void destroyPrograms();
// The pixel-program variant the current states ask for: bits 0-3 the alpha-test comparison
// (0 none), bit 4 fog, then two bits per stage 0..3 for its projected coordinates (0 none, 1 by y,
// 2 by z, 3 by w).
uint32_t pixelVariant();
// The fixed-function pixel program's stage setup: 15 bits per stage 0..3 up to the first
// disabled one (colour operation, its two arguments, alpha operation, its two arguments, whether
// the stage samples a texture), and bit 60 the specular sum. Only what changes the result counts.
uint64_t fixedStageKey();
GLuint programFor(uint32_t vertexKey, uint32_t pixelKey, uint32_t variant, uint64_t stages, uint32_t fvf);
void bindTarget();
void fillLevel(Texture* texture, int level, int face, int x, int y, int width, int height, const void* pixels,
               int rowBytes);
bool readLevel(Surface* surface, int x, int y, int width, int height, void* out, int rowBytes);
void glFormatOf(Format format, GLenum* internal, GLenum* layout, GLenum* type);
Texture* newTexture(int width, int height, int levels, int usage, Format format, Pool pool, bool cube);
void deleteTexture(Texture* texture);
void deleteSurface(Surface* surface);
bool refused(Refuse what);

}  // namespace plat::gpu
