/*
 * Forwards drawing, event and font requests from the model code through one shared table of
 * function pointers, testing each entry before calling it, so models work before the table is
 * filled.
 */
#include "engine/model/worldhooks.h"

// Zero-initialised, so each hook starts null and the wrappers fall back to doing nothing, false or
// null.
SModelWorldHooks gModelWorldHooks = {};

void modelRenderMeshParts(CMesh** meshes, CMaterial** materials, int count, const CXform** matrices) {
  if (gModelWorldHooks.renderMeshParts) gModelWorldHooks.renderMeshParts(meshes, materials, count, matrices);
}

void modelRenderPackets(CRenderPacket** packets, int count, CMaterial* material, const CXform* boneMatrices,
                        int boneCount) {
  if (gModelWorldHooks.renderPackets) gModelWorldHooks.renderPackets(packets, count, material, boneMatrices, boneCount);
}

bool modelIsRenderingToTexture() {
  return gModelWorldHooks.isRenderingToTexture && gModelWorldHooks.isRenderingToTexture() != 0;
}

void modelExecuteEvent(const char* text) {
  if (gModelWorldHooks.executeEvent) gModelWorldHooks.executeEvent(text);
}

CFont* modelDebugFont() { return gModelWorldHooks.debugFont ? gModelWorldHooks.debugFont() : nullptr; }
