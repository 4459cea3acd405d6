// The table the binder installs, and the back end's registration at start-up.
#include "directx/rendd3dlocal.h"
#include "engine/render/texture.h"
#include "platform/gpu/glcontext.h"

// Connects the drawing layer to this back end: one function writes the entry points into a table
// it is handed, the other decides at start-up whether that may happen at all. Registration passes
// the filling function on as a pointer, so registering alone writes neither the table nor the
// hooks. When the filling function is called, it also sets three hooks in the global
// gKeptTextureHooks, which lie outside the table. Table and hooks are thus set together, and a
// program without an OpenGL context gets neither from here.
void fillRenderApi(SRenderApi* api) {
  // Slots are assigned by name, so the order of these lines carries no meaning. A slot left out
  // would keep whatever the caller's table held before, so a new entry in SRenderApi needs a line
  // here as well.
  api->APIDLLopen = APIDLLopen;
  api->APIDLLclose = APIDLLclose;
  api->APIDLLpresent = APIDLLpresent;
  api->APIDLLsetWindow = APIDLLsetWindow;
  api->APIDLLcreateWindow = APIDLLcreateWindow;
  api->APIDLLdestroyWindow = APIDLLdestroyWindow;
  api->APIDLLselectWindow = APIDLLselectWindow;
  api->APIDLLsetVideoMode = APIDLLsetVideoMode;
  api->APIDLLcloseDevice = APIDLLcloseDevice;
  api->APIDLLbeginScene = APIDLLbeginScene;
  api->APIDLLendScene = APIDLLendScene;
  api->APIDLLlockBackBuffer = APIDLLlockBackBuffer;
  api->APIDLLunlockBackBuffer = APIDLLunlockBackBuffer;
  api->APIDLLcreateTexture = APIDLLcreateTexture;
  api->APIDLLreserved14 = APIDLLreserved14;
  api->APIDLLreserved15 = APIDLLreserved15;
  api->APIDLLloadTexture = APIDLLloadTexture;
  api->APIDLLsetTexture = APIDLLsetTexture;
  api->APIDLLfreeTexture = APIDLLfreeTexture;
  api->APIDLLclear = APIDLLclear;
  api->APIDLLselectAdapter = APIDLLselectAdapter;
  api->APIDLLgetAdapters = APIDLLgetAdapters;
  api->APIDLLcountTextures = APIDLLcountTextures;
  api->APIDLLsetViewport = APIDLLsetViewport;
  api->APIDLLsetAlpha = APIDLLsetAlpha;
  api->APIDLLsetAmbientLight = APIDLLsetAmbientLight;
  api->APIDLLsetLightColor = APIDLLsetLightColor;
  api->APIDLLsetTransform = APIDLLsetTransform;
  api->APIDLLsetTextureProjection = APIDLLsetTextureProjection;
  api->APIDLLsetTexGenMatrix = APIDLLsetTexGenMatrix;
  api->APIDLLsetTextureMatrix = APIDLLsetTextureMatrix;
  api->APIDLLdrawVertices = APIDLLdrawVertices;
  api->APIDLLfillBasisBuffer = APIDLLfillBasisBuffer;
  api->APIDLLdrawBasisBuffer = APIDLLdrawBasisBuffer;
  api->APIDLLdrawStencilVertices = APIDLLdrawStencilVertices;
  api->APIDLLdrawSkinnedVertices = APIDLLdrawSkinnedVertices;
  api->APIDLLdrawLitVertices = APIDLLdrawLitVertices;
  api->APIDLLdrawTLVertices = APIDLLdrawTLVertices;
  api->APIDLLdrawTLVerticesUP = APIDLLdrawTLVerticesUP;
  api->APIDLLdrawLitPoints = APIDLLdrawLitPoints;
  api->APIDLLdrawTLPoints = APIDLLdrawTLPoints;
  api->APIDLLdrawLitLines = APIDLLdrawLitLines;
  api->APIDLLdrawTLLines = APIDLLdrawTLLines;
  api->APIDLLfreeAllTextures = APIDLLfreeAllTextures;
  api->APIDLLsetCullMode = APIDLLsetCullMode;
  api->APIDLLsetClipFlags = APIDLLsetClipFlags;
  api->APIDLLsetTextureAddress = APIDLLsetTextureAddress;
  api->APIDLLsetFog = APIDLLsetFog;
  api->APIDLLsetFillMode = APIDLLsetFillMode;
  api->APIDLLsetLighting = APIDLLsetLighting;
  api->APIDLLsetShaderLight = APIDLLsetShaderLight;
  api->APIDLLhasTextOutput = APIDLLhasTextOutput;
  api->APIDLLreleaseResources = APIDLLreleaseResources;
  api->APIDLLrestoreResources = APIDLLrestoreResources;
  api->APIDLLsetShaderType = APIDLLsetShaderType;
  api->APIDLLbeginCubeMapFace = APIDLLbeginCubeMapFace;
  api->APIDLLendCubeMap = APIDLLendCubeMap;
  api->APIDLLsetCubeMapTexture = APIDLLsetCubeMapTexture;
  api->APIDLLbeginRenderTexture = APIDLLbeginRenderTexture;
  api->APIDLLendRenderTexture = APIDLLendRenderTexture;
  api->APIDLLsetRenderTexture = APIDLLsetRenderTexture;
  api->APIDLLdrawToRenderTexture = APIDLLdrawToRenderTexture;
  api->APIDLLsetDynamicTexture = APIDLLsetDynamicTexture;
  api->APIDLLlockDynamicTexture = APIDLLlockDynamicTexture;
  api->APIDLLunlockDynamicTexture = APIDLLunlockDynamicTexture;
  api->APIDLLreserved65 = APIDLLreserved65;
  api->APIDLLreserved66 = APIDLLreserved66;
  api->APIDLLdrawMeshBuffer = APIDLLdrawMeshBuffer;
  api->APIDLLallocVertexBuffer = APIDLLallocVertexBuffer;
  api->APIDLLfreeVertexBuffer = APIDLLfreeVertexBuffer;
  api->APIDLLreserved70 = APIDLLreserved70;
  api->APIDLLdrawVertexBuffer = APIDLLdrawVertexBuffer;
  api->APIDLLdrawShadedVertexBuffer = APIDLLdrawShadedVertexBuffer;
  api->APIDLLdrawBasisVertexBuffer = APIDLLdrawBasisVertexBuffer;
  api->APIDLLdrawBoneVertexBuffer = APIDLLdrawBoneVertexBuffer;
  api->APIDLLsetAlphaTest = APIDLLsetAlphaTest;
  api->APIDLLsetStencilMode = APIDLLsetStencilMode;
  api->APIDLLsetStencilPass = APIDLLsetStencilPass;
  api->APIDLLsetStencilTest = APIDLLsetStencilTest;
  api->APIDLLsetSrcBlend = APIDLLsetSrcBlend;
  api->APIDLLsetDestBlend = APIDLLsetDestBlend;
  api->APIDLLsetSpareValue = APIDLLsetSpareValue;
  api->APIDLLcanUseVertexBuffers = APIDLLcanUseVertexBuffers;
  // The kept-texture functions are reached through this global record instead of the table, so
  // these three lines run on every fill. A repeated fill writes the same pointers again and does
  // no harm.
  gKeptTextureHooks.exchange = exchangeKeptTarget;
  // Lets a caller note the number when it keeps a picture and compare it later: a different number
  // means the targets were made or released in between and the picture must be composed again.
  gKeptTextureHooks.generation = keptTargetGeneration;
  gKeptTextureHooks.copy = copyKeptTarget;
}

// The context is probed before anything is registered, so a false result leaves the binder exactly
// as it was.
bool registerRenderBackEnd() {
  // Without an OpenGL context the table stays unbound and the drawing layer works in software.
  if (!plat::gpu::openGLAvailable()) return false;
  // Only the address of the filling function is handed over; the table it will write to is
  // supplied by whoever calls it.
  setRenderBackEnd(fillRenderApi);
  return true;
}
