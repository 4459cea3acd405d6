// The drawing layer: one class of static operations and static state that every subsystem draws
// through. With the renderer bound and ready it forwards to the render API table; otherwise it
// draws in software into the frame buffer reached through the row tables.
#pragma once

#include <cstdint>

#include "engine/draw/renderstates.h"
#include "engine/draw/vertex.h"
#include "engine/math/dirmat.h"
#include "engine/math/vector.h"
#include "engine/math/xform.h"

namespace plat {
struct WindowId;
}
using HWND = plat::WindowId*;

struct SDisplay {
  int32_t width = 640;
  int32_t height = 480;
  int32_t bpp = 32;
  int32_t windowMode = 1;  // 0 full screen, 1 windowed, 2 windowed and resizable
};
extern SDisplay gDisplay;

// What the window layer does for the drawing layer, set when it makes its main window. Unset,
// there is no window to bind or set a mode on, and a presented frame pumps no messages.
struct SMini3DWindowHooks {
  HWND (*mainWindow)() = nullptr;  // the window a renderer binds to
  int (*applyVideoMode)() = nullptr;        // puts the display's mode into effect; 0 on failure
  void (*processMessages)() = nullptr;      // the per-frame message pump that ends a frame
};
extern SMini3DWindowHooks gMini3DWindowHooks;

// Counts presented frames.
extern int32_t gFrameCounter;
// Set on a wide screen: the script draws no cinematic bars.
extern int32_t gWideAspectMode;

// The row tables of the software target, indexed by y: colour rows (bytes; 32 or 8 bits a
// pixel) and depth rows (one signed 32-bit depth a pixel, larger is nearer). They cover the
// tallest mode the software path accepts.
constexpr int kFrameRows = 8192;
extern uint8_t* gFrameBufferRows[kFrameRows];
extern int32_t* gDepthBufferRows[kFrameRows];
// Software drawing outside a frame buffer lands in this one harmless line.
constexpr int kScratchLineBytes = 32768;

// One matrix-stack entry, 64 floats.
struct SMatrixStackEntry {
  // Row-vector form: (x, y, z, 1) in the local frame times this gives the scaled camera
  // coordinates. Rows 0-2 are the local axes, row 3 the translation.
  float projected[4][4];
  float eye[4];       // the camera position in the local frame; one spare
  float light[3][4];  // light directions in the local frame (zero: off); one spare each
  float view[4][4];   // the same without the projection scales: what the renderer receives
  float spare[16];
};
static_assert(sizeof(SMatrixStackEntry) == 64 * 4);

constexpr int kMatrixStackDepth = 5;
constexpr int kScratchVertices = 1024;
constexpr int kVertexPoolEntries = 10000;

struct SEdge;

// Every setting of the drawing layer, in one record: a fresh record is the state at start-up.
struct SMini3DState {
  // Polygon lists.
  int renderFlags = 0;   // the last composed render flags
  int renderBlend = 0;   // the blend mode that goes with them
  int renderFlags2 = 0;  // read only by the palettised span
  // Frame draw statistics; the game loop clears them once per frame.
  int32_t statDrawCalls = 0;
  int32_t statTriangles = 0;
  int32_t statVertices = 0;
  float textureProjection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  // Camera and projection.
  CVector cameraPosition{0.0f, 0.0f, 0.0f};
  CEulerAngles cameraAngles{0.0f, 0.0f, 0.0f};
  float zoom = 1.0f;
  float nearDistance = 1.0f;
  float farDistance = 1600.0f;
  float xScale = 1.0f, yScale = 1.0f;
  float invXScale = 1.0f, invYScale = 1.0f;
  float inverseCamera[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  int parallel = 0;

  // Viewport.
  float vpLeft = 0.0f, vpTop = 0.0f, vpRight = 640.0f, vpBottom = 480.0f;
  float halfWidth = 320.0f, minusHalfHeight = -240.0f;
  float centreX = 320.0f, centreY = 240.0f;
  int clipRect[4] = {0, 0, 639, 479};  // left, top, right, bottom, inclusive

  // Frame.
  float depth2D = 3.0f;
  bool frameBufferLocked = false;
  int memoryTarget = 0;
  int memoryTargetRows = 0;
  int memoryTargetWidth = 0;  // pixels per row of the caller's block
  int pixelDepth = 32;

  // Matrix stack.
  SMatrixStackEntry matrixStack[kMatrixStackDepth] = {};
  int stackDepth = 0;
  int transformChanged = 1;
  float texGenMatrix[4][4] = {};

  // Render state.
  EDepthMode zMode = kDepthTestAndWrite;
  int baseFlags = kDefaultBaseFlags;
  int alphaBlend = 0;
  int fog = 0;
  EBlendMode destBlendMode = kBlendModeAlpha;
  ESourceBlend srcBlendMode = kSourceBlendAlpha;
  float alpha = 1.0f;
  int intAlpha = 255;
  int alphaRef = 0;
  ECullMode cullMode = kCullCounterClockwise;
  int lighting = 1;
  float ambient[3] = {0.5f, 0.5f, 0.5f};
  float lightRed[3] = {1.0f, 0.0f, 0.0f};
  float lightGreen[3] = {1.0f, 0.0f, 0.0f};
  float lightBlue[3] = {1.0f, 0.0f, 0.0f};
  uint32_t fogColour = 0;
  float fogStart = 0.0f, fogEnd = 1600.0f, fogScale = 0.0f;
  int clipMask = 0;
  uint32_t colour = 0xFFFFFFFFu;
  float colourFloat[3] = {1.0f, 1.0f, 1.0f};
  uint32_t softwareColour = 0xFFFFFFu;
  // The shading type of the following draws; the texture cache sets it.
  EShadingType shadingType = kShadePlain;
};

class CMini3D {
 public:
  // ---- Set-up, frame, memory target
  static int init();
  static int openRenderer();
  static void resetState();
  static void closeRenderer();
  static void freeMemory();
  static void allocVertexList();
  static void freeVertexList();
  static SD3DTLVertex* getScratchVertices();
  // Points the row tables at the platform's software frame buffer.
  static void useSoftwareFrameBuffer();

  static void beginScene();
  static void endScene();
  static void present();
  static void clear(int flags);
  static int lockFrameBuffer();
  static void unlockFrameBuffer();

  static void setMemoryTarget32(int width, int height, uint32_t* pixels, int parallel);
  static void setMemoryTarget8(int width, int height, uint8_t* pixels, int parallel);
  static void endMemoryTarget();

  // ---- Camera, viewport, projection
  static void setCameraPosition(const CVector* position);
  static void getCameraPosition(CVector* out);
  static void setCameraAngles(const CEulerAngles* angles);
  static void setCameraMatrix(const CMatrix* m);
  static void getCameraAngles(CEulerAngles* out);
  static void setZoom(float value);
  static void setZoomScaled(float value);
  static float getZoomScaled();
  static void setClipPlanes(float nearDistance, float farDistance);
  static void setViewport(float left, float top, float right, float bottom);
  static void getViewport(float* left, float* top, float* right, float* bottom);
  static void setOrthographic(int on);
  static CVector* getRelativePosition(CVector* out);
  static CVector* getPosition(CVector* out);

  // ---- Matrix stack
  static void setPosition(const CVector* point);
  static void pushMatrix(const CEulerAngles* angles, const CVector* point);
  static void pushMatrix3x3(const CMatrix* rotation, const CVector* point);
  static void pushTransform(const CXform* transform);
  static void pushTranslation(const CVector* point);
  static void pushMatrixCopy();
  static void pushMatrixEntry(const SMatrixStackEntry* entry);
  static void popMatrix();
  static void popTranslation();
  static void rebuildMatrix();
  static void rebuildMatrixEntry(SMatrixStackEntry* entry);
  static void flushTransform();
  static void updateTexGenMatrix(int force);
  static SMatrixStackEntry* topEntry() { return &matrixStack[stackDepth]; }

  // ---- Render state
  static void setZMode(EDepthMode mode);
  static EDepthMode getZMode();
  static void setBaseFlags(int flags);
  static void enableAlphaBlend();
  static void disableAlphaBlend();
  static int isAlphaBlendEnabled();
  static void setAlphaBlendEnabled(int value);
  static void setBlendMode(EBlendMode mode);
  static void setSourceBlend(ESourceBlend mode);
  static void setAlpha(float alpha);
  static void setAlphaRef(int reference);
  static int getAlphaRef();
  static void setCullMode(ECullMode mode);
  static void setFillMode(int mode);
  static void setLighting(int on);
  static void setSpareValue(float value);
  static void setFullClipping();
  static void setNoClipping();
  static int getClipMask();

  // ---- Lights and fog
  static void setAmbientLevel(float level);
  static void setAmbientColour(float r, float g, float b);
  static void getAmbientColour(float* r, float* g, float* b);
  static float getAmbientLevel();
  static void setLightDirection(const CVector* direction, int light);
  static void getLightDirection(CVector* direction, float* length, int light);
  static int isLightActive(int light);
  static void setLightColour(float r, float g, float b, int light);
  static void getLightColour(float* r, float* g, float* b, int light);
  static void setPointLight(const float* position, float range, uint32_t colour);
  // Blue, green, red, alpha of one vertex as the software path lights it.
  static void computeVertexLight(const SVertex* vertex, float* out);
  static void setFog(int r, int g, int b, float start, float end);
  static uint32_t getFogColour();
  static void enableFog();
  static void disableFog();
  static int isFogEnabled();
  static void computeVertexFog(SVertexClip* vertex);

  // ---- Colour
  static void setColour(uint32_t rgb);
  static void setColourARGB(uint32_t argb);
  static void setColourFloat(float a, float r, float g, float b);
  static void setColourRGB(float r, float g, float b);
  static uint32_t getColour();
  static void getColourFloat(float* a, float* r, float* g, float* b);

  // ---- Visibility and projection tests
  static void projectPoint(const CVector* point, SVertexClip* out);
  static void transformVertex(const CVector* point, SVertexClip* out);
  static void projectCameraPoint(SVertexClip* v);
  static int getClipFlags(const CVector* point);
  static int getNearClipFlags(const CVector* point);
  static int getEyePlaneFlag(const CVector* point);
  static float viewDepth(const CVector* point);
  static float fogAmount(const CVector* point);
  static float projectedSize(float size, const CVector* point);
  static int isSphereVisible(const CVector* centre, float radius);
  static int isSphereVisibleIgnoringFar(const CVector* centre, float radius);
  static int isBoxVisible(const float* minimum, const float* maximum);
  static int isBoxVisibleIgnoringFar(const float* minimum, const float* maximum);
  static void screenToWorld(const float* screen, CVector* out);
  static void screenToDirection(float x, float y, CVector* out);
  static CVector* screenRay(CVector* out, float x, float y);
  static void cameraToWorld(const CVector* camera, CVector* out);
  static void cameraToWorldVector(const CVector* camera, CVector* out);
  static void rotateToLocal(const CVector* v, CVector* out);
  static void* alloc32(int count);
  static void free32(void* p);
  static void* realloc32(void* p, int count);

  // ---- Polygon lists: the renderer's entry when it is ready, else transform, light, fog, clip
  // and fill in software. Results are the renderer entry's when one drew the list, else 0.
  static int polyList(const SVertex* vertices, int vertexCount, const uint16_t* indices, int triangleCount);
  static int polyList(const SDX8LVertex* vertices, int vertexCount, const uint16_t* indices, int triangleCount);
  static int polyList(const SD3DTLVertex* vertices, int vertexCount, const uint16_t* indices, int triangleCount);
  // Skinned with the bone transforms; boneCount (0 when unknown) goes to the renderer and bounds
  // the bone indices.
  static int polyList(const SVertexBone* vertices, int vertexCount, const uint16_t* indices, int triangleCount,
                      const CXform* bones, int boneCount);
  // Into the stencil buffer: renderer only.
  static int polyList(const SVertexStencil* vertices, int vertexCount, const uint16_t* indices, int triangleCount);
  static int drawMeshBuffer(int32_t* handle, int first, const SVertex* vertices, int vertexCount,
                            const uint16_t* indices, int triangleCount, int second);
  static void setTextureProjection(const float* matrix, float first, float second);
  static float* getTextureProjection();
  // Composes the render flags of the next draw from the render state; returns the blend mode.
  static int composeRenderFlags();
  static void invertMatrix4(float* out, const float* in);
  // The software list renderer over the vertex pool.
  static void renderVertexList(SVertexClip* pool, int vertexCount, const uint16_t* indices, int triangleCount,
                               int orClipFlags);
  static void generateTexCoords(SVertexClip* pool, int vertexCount);
  static void fillViewport();

  // ---- Skinning and basis vertices
  static void skinVertices(SVertex* out, const SVertexBone* in, int count, const CXform* bones);
  static void skinBasisVertices(SVertexBasis* out, const SVertexBone* in, int count, const CXform* bones);
  static void skinPositions(SVertexStencil* out, const SVertexBone* in, int count, const CXform* bones);
  static int drawDynamicMesh(const SVertexBasis* vertices, int vertexCount, const uint16_t* indices,
                             int triangleCount);
  static int createDynamicMesh(const SVertexBasis* vertices, int vertexCount);
  static int renderDynamicMesh(const void* unused, int vertexCount, const uint16_t* indices, int triangleCount);
  // out: two vectors (S, T) per vertex.
  static void computeTangentBasis(const SVertex* vertices, int vertexCount, const uint16_t* indices,
                                  int triangleCount, CVector* out);
  // set 2 builds from the second texture coordinates, any other value from the first.
  static void fillTangentBasis(SVertexBasis* vertices, int vertexCount, const uint16_t* indices, int triangleCount,
                               int set);

  // ---- Stencil state (renderer only)
  static void setStencilEnable(int value);
  static void setStencilOp(int value);
  static void setStencilFunc(int value);
  // Draws a shadow volume into the stencil buffer twice with opposite culling (capped picks the
  // stencil operations of a capped volume), then puts fog, blending and culling back.
  static void drawStencilVolume(const SVertexStencil* records, int recordCount, const uint16_t* indices,
                                int triangleCount, bool capped);
  // The shadow volume of a triangle list lit by light 0, extruded by length: positions only.
  static void renderShadowVolume(const SVertex* vertices, int vertexCount, const uint16_t* indices, int triangleCount,
                                 float length);
  // positions: three floats each, stride bytes apart.
  static void renderShadowVolume(const float* positions, int stride, int vertexCount, const uint16_t* indices,
                                 int triangleCount, float length);

  // ---- View-volume clipping and the clipped-triangle batch
  static void clipTriangle(const SVertexClip* a, const SVertexClip* b, const SVertexClip* c);
  static void clipPolygon(const SVertexClip* vertices, int count);
  static void batchTriangle(const SVertexClip* a, const SVertexClip* b, const SVertexClip* c);
  static void flushBatch();
  static void resetBatch(int base);

  // ---- Software rasteriser
  static void fillTriangle(const SVertexClip* a, const SVertexClip* b, const SVertexClip* c);
  static void fillPolygon(const SVertexClip* vertices, int count);
  static void setupEdge(const SVertexClip* p, const SVertexClip* q);
  static SEdge* findEdge(int row, const SEdge* skip);
  static void maskSpan(int y, SEdge* left, SEdge* right);
  // Whether the triangle survives the current cull mode.
  static bool keepsWinding(const SVertexClip* a, const SVertexClip* b, const SVertexClip* c);

  // ---- Lines and points
  static void drawLines(const SDX8LVertex* vertices, int vertexCount, int strip);
  static void drawLines2D(const SD3DTLVertex* vertices, int vertexCount, int strip);
  static void drawPoints(const SDX8LVertex* vertices, int vertexCount);
  static void drawPoints2D(const SD3DTLVertex* vertices, int vertexCount);

  // ---- 2D primitives in the current colour (inclusive pixel corners)
  static void fillRect(int x0, int y0, int x1, int y1);
  static void drawRect(int x0, int y0, int x1, int y1);
  static void drawHLine(int x0, int y, int x1);
  static void drawVLine(int x, int y0, int y1);
  static void drawPoint(int x, int y);
  static void drawLine2D(int x0, int y0, int x1, int y1);
  static float next2DDepth();
  static void noTexture();
  // Distance along direction to the triangle's front face; 1e30 for no hit.
  static float intersectTriangle(int ignored, const CVector* origin, const CVector* direction, const SVertex* a,
                                 const SVertex* b, const SVertex* c, SVertex* hit, float limit);
  // Fraction of origin -> origin + delta where the segment enters the box; 1e30 for no hit.
  static float intersectBox(int ignored, const CVector* origin, const CVector* delta, const float* minimum,
                            const float* maximum, CVector* normal);

  // ---- Memory-target coverage
  // vertices: any 32-byte record with the position first.
  static void polyListToMemory(const void* vertices, int vertexCount, const uint16_t* indices, int triangleCount);
  static void fillCoverageTriangle(const SVertexClip* a, const SVertexClip* b, const SVertexClip* c);
  static void setupCoverageEdge(const SVertexClip* p, const SVertexClip* q);

  // ---- State: one record (see SMini3DState); the names below are its fields.
  static inline SMini3DState state;
  // Puts every setting back as at start-up; the buffers below stay allocated. Tests start from it.
  static void resetAllState();
  static constexpr int& renderFlags = state.renderFlags;
  static constexpr int& renderBlend = state.renderBlend;
  static constexpr int& renderFlags2 = state.renderFlags2;
  static constexpr int32_t& statDrawCalls = state.statDrawCalls;
  static constexpr int32_t& statTriangles = state.statTriangles;
  static constexpr int32_t& statVertices = state.statVertices;
  static constexpr float (&textureProjection)[16] = state.textureProjection;
  static constexpr CVector& cameraPosition = state.cameraPosition;
  static constexpr CEulerAngles& cameraAngles = state.cameraAngles;
  static constexpr float& zoom = state.zoom;
  static constexpr float& nearDistance = state.nearDistance;
  static constexpr float& farDistance = state.farDistance;
  static constexpr float& xScale = state.xScale;
  static constexpr float& yScale = state.yScale;
  static constexpr float& invXScale = state.invXScale;
  static constexpr float& invYScale = state.invYScale;
  static constexpr float (&inverseCamera)[3][3] = state.inverseCamera;
  static constexpr int& parallel = state.parallel;
  static constexpr float& vpLeft = state.vpLeft;
  static constexpr float& vpTop = state.vpTop;
  static constexpr float& vpRight = state.vpRight;
  static constexpr float& vpBottom = state.vpBottom;
  static constexpr float& halfWidth = state.halfWidth;
  static constexpr float& minusHalfHeight = state.minusHalfHeight;
  static constexpr float& centreX = state.centreX;
  static constexpr float& centreY = state.centreY;
  static constexpr int (&clipRect)[4] = state.clipRect;
  static constexpr float& depth2D = state.depth2D;
  static constexpr bool& frameBufferLocked = state.frameBufferLocked;
  static constexpr int& memoryTarget = state.memoryTarget;
  static constexpr int& memoryTargetRows = state.memoryTargetRows;
  static constexpr int& memoryTargetWidth = state.memoryTargetWidth;
  static constexpr int& pixelDepth = state.pixelDepth;
  static constexpr SMatrixStackEntry (&matrixStack)[kMatrixStackDepth] = state.matrixStack;
  static constexpr int& stackDepth = state.stackDepth;
  static constexpr int& transformChanged = state.transformChanged;
  static constexpr float (&texGenMatrix)[4][4] = state.texGenMatrix;
  static constexpr EDepthMode& zMode = state.zMode;
  static constexpr int& baseFlags = state.baseFlags;
  static constexpr int& alphaBlend = state.alphaBlend;
  static constexpr int& fog = state.fog;
  static constexpr EBlendMode& destBlendMode = state.destBlendMode;
  static constexpr ESourceBlend& srcBlendMode = state.srcBlendMode;
  static constexpr float& alpha = state.alpha;
  static constexpr int& intAlpha = state.intAlpha;
  static constexpr int& alphaRef = state.alphaRef;
  static constexpr ECullMode& cullMode = state.cullMode;
  static constexpr int& lighting = state.lighting;
  static constexpr float (&ambient)[3] = state.ambient;
  static constexpr float (&lightRed)[3] = state.lightRed;
  static constexpr float (&lightGreen)[3] = state.lightGreen;
  static constexpr float (&lightBlue)[3] = state.lightBlue;
  static constexpr uint32_t& fogColour = state.fogColour;
  static constexpr float& fogStart = state.fogStart;
  static constexpr float& fogEnd = state.fogEnd;
  static constexpr float& fogScale = state.fogScale;
  static constexpr int& clipMask = state.clipMask;
  static constexpr uint32_t& colour = state.colour;
  static constexpr float (&colourFloat)[3] = state.colourFloat;
  static constexpr uint32_t& softwareColour = state.softwareColour;
  static constexpr EShadingType& shadingType = state.shadingType;

  // ---- Buffers the layer owns (allocated by init and openRenderer, kept by resetAllState).
  static inline SD3DTLVertex* scratchVertices = nullptr;
  static inline uint8_t* scratchLine = nullptr;
  static inline SVertexClip* vertexPool = nullptr;
  static inline void* vertexPoolBlock = nullptr;
};

// out = a * b for 4x4 matrices stored row by row.
void multiplyMatrix4x4(float* out, const float* a, const float* b);

// Pixels per row and rows of what the software path writes: the caller's block while a memory
// target is set, else the display (rows kept inside the row table).
int softwareTargetWidth();
int softwareTargetRows();
// True when the width x height rectangle at (x, y) does not lie wholly on that target.
bool isRectOutsideTarget(int width, int height, int x, int y);
// The frame-buffer clears of the software path.
void clearColourBuffer();
void clearDepthBuffer();
void clearClipRect();
// Blend a palettised span with an alpha map onto 32-bit or 5-6-5 pixels.
void blendSpan32(uint32_t* dest, const uint8_t* source, const uint8_t* alphaMap, uint32_t level, int count,
                 const uint32_t* palette);
void blendSpan16(uint16_t* dest, const uint8_t* source, const uint8_t* alphaMap, uint32_t level, int count,
                 const uint32_t* palette);

// One edge of the shape being filled: 32-bit integers, each quantity followed by its step per
// row. x is 16.16 with a half added; u and v 8.24; colours, alpha and fog 0..65535; depth
// larger is nearer.
struct SEdge {
  int32_t startRow;  // -1 once used up
  int32_t endRow;    // exclusive
  int32_t x, dx;
  int32_t red, dRed;
  int32_t u, du;
  int32_t v, dv;
  int32_t depth, dDepth;
  int32_t fog, dFog;
  int32_t green, dGreen;
  int32_t blue, dBlue;
  int32_t alpha, dAlpha;
};

constexpr int kMaxEdges = 16;
struct SEdgeTable {
  SEdge edges[kMaxEdges];
  int32_t count;
  int32_t firstRow;
  int32_t lastRow;
};
extern SEdgeTable gEdgeTable;

// Set while shadow volumes are drawn into the stencil buffer; meshes must not be drawn then.
extern int gShadowVolumeMode;

// Rows the edge table starts from (first row starts here, last row at 0): below every row a
// frame can have.
constexpr int kEdgeTableRows = kFrameRows;

// 32-bit arithmetic of the fixed-point pipeline: additions and differences wrap (a saturated value
// may be the lowest one, whose negation does not fit), conversions from float truncate toward zero
// and saturate (NaN gives the lowest value).
inline int32_t wrapAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
inline int32_t wrapSub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
inline int32_t toFixed(float f) {
  if (f >= 2147483648.0f) return INT32_MAX;
  if (!(f > -2147483648.0f)) return INT32_MIN;
  return int32_t(f);
}

// Walks the edge table from its first row, one left and one right edge at a time, calling span
// for each row and stepping both edges (only their x when xOnly).
void walkEdges(void (*span)(int y, SEdge* left, SEdge* right), bool xOnly);

// The span fills: one row between two edges with the whole pixel pipeline, and the older
// palettised form.
void fillSpan(int y, SEdge* left, SEdge* right);
void fillSpanPalettised(int y, SEdge* left, SEdge* right);
// Coverage rows of a memory target (x in 16.16).
void coverageSpan32(int row, int32_t xa, int32_t xb);
void coverageSpan8(int row, int32_t xa, int32_t xb);
