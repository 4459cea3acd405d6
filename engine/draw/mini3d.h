// The drawing layer: one class of static operations and static state that every subsystem draws
// through. With the renderer bound and ready it forwards to the render API table; otherwise it
// draws in software into the frame buffer reached through the row tables.
#pragma once

#include <cstdint>

#include "engine/draw/vertex.h"
#include "engine/math/dirmat.h"
#include "engine/math/vector.h"
#include "engine/math/xform.h"

struct SDisplay {
  int32_t width = 640;
  int32_t height = 480;
  int32_t bpp = 32;
  int32_t windowMode = 1;  // 0 full screen, 1 windowed, 2 windowed and resizable
};
extern SDisplay gDisplay;

// Counts presented frames.
extern int32_t gFrameCounter;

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
  static void setZMode(int mode);
  static int getZMode();
  static void setBaseFlags(int flags);
  static void enableAlphaBlend();
  static void disableAlphaBlend();
  static int isAlphaBlendEnabled();
  static void setAlphaBlendEnabled(int value);
  static void setBlendMode(int mode);
  static void setSourceBlend(int mode);
  static void setAlpha(float alpha);
  static void setAlphaRef(int reference);
  static int getAlphaRef();
  static void setCullMode(int mode);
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

  // ---- State: camera and projection
  static inline CVector cameraPosition{0.0f, 0.0f, 0.0f};
  static inline CEulerAngles cameraAngles{0.0f, 0.0f, 0.0f};
  static inline float zoom = 1.0f;
  static inline float nearDistance = 1.0f;
  static inline float farDistance = 1600.0f;
  static inline float xScale = 1.0f, yScale = 1.0f;
  static inline float invXScale = 1.0f, invYScale = 1.0f;
  static inline float inverseCamera[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  static inline int parallel = 0;

  // Viewport.
  static inline float vpLeft = 0.0f, vpTop = 0.0f, vpRight = 640.0f, vpBottom = 480.0f;
  static inline float halfWidth = 320.0f, minusHalfHeight = -240.0f;
  static inline float centreX = 320.0f, centreY = 240.0f;
  static inline int clipRect[4] = {0, 0, 639, 479};  // left, top, right, bottom, inclusive

  // Frame.
  static inline float depth2D = 3.0f;
  static inline bool frameBufferLocked = false;
  static inline SD3DTLVertex* scratchVertices = nullptr;
  static inline uint8_t* scratchLine = nullptr;
  static inline int memoryTarget = 0;
  static inline int memoryTargetRows = 0;
  static inline int pixelDepth = 32;
  static inline SVertexClip* vertexPool = nullptr;
  static inline void* vertexPoolBlock = nullptr;

  // Matrix stack.
  static inline SMatrixStackEntry matrixStack[kMatrixStackDepth];
  static inline int stackDepth = 0;
  static inline int transformChanged = 1;
  static inline float texGenMatrix[4][4];

  // Render state.
  static inline int zMode = 0xC0;
  static inline int baseFlags = 0x205;
  static inline int alphaBlend = 0;
  static inline int fog = 0;
  static inline int destBlendMode = 0;
  static inline int srcBlendMode = 0;
  static inline float alpha = 1.0f;
  static inline int intAlpha = 255;
  static inline int alphaRef = 0;
  static inline int cullMode = 0;
  static inline int lighting = 1;
  static inline float ambient[3] = {0.5f, 0.5f, 0.5f};
  static inline float lightRed[3] = {1.0f, 0.0f, 0.0f};
  static inline float lightGreen[3] = {1.0f, 0.0f, 0.0f};
  static inline float lightBlue[3] = {1.0f, 0.0f, 0.0f};
  static inline uint32_t fogColour = 0;
  static inline float fogStart = 0.0f, fogEnd = 1600.0f, fogScale = 0.0f;
  static inline int clipMask = 0;
  static inline uint32_t colour = 0xFFFFFFFFu;
  static inline float colourFloat[3] = {1.0f, 1.0f, 1.0f};
  static inline uint32_t softwareColour = 0xFFFFFFu;
  // The shading type of the following draws; the texture cache sets it.
  static inline int shadingType = 0;
};

// out = a * b for 4x4 matrices stored row by row.
void multiplyMatrix4x4(float* out, const float* a, const float* b);

// The frame-buffer clears of the software path.
void clearColourBuffer();
void fillColourBuffer(uint32_t colour);
void clearDepthBuffer();
void clearClipRect();
// Blend a palettised span with an alpha map onto 32-bit or 5-6-5 pixels.
void blendSpan32(uint32_t* dest, const uint8_t* source, const uint8_t* alphaMap, uint32_t level, int count,
                 const uint32_t* palette);
void blendSpan16(uint16_t* dest, const uint8_t* source, const uint8_t* alphaMap, uint32_t level, int count,
                 const uint32_t* palette);
