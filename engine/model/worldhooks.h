// How models reach the world's drawing and the game's event list, which sit in a higher layer:
// the game fills this table at start-up. Empty entries draw nothing, answer 0 and drop events.
#pragma once

#include <cstdint>

class CFont;
class CMesh;
struct CMaterial;
struct CRenderPacket;
struct CXform;

struct SModelWorldHooks {
  // Meshes with their materials and (animated models) one matrix per mesh; matrices may be null.
  void (*renderMeshParts)(CMesh** meshes, CMaterial** materials, int count, const CXform** matrices);
  // Skinned packets of one material with the bone matrices.
  void (*renderPackets)(CRenderPacket** packets, int count, CMaterial* material, const CXform* boneMatrices,
                        int boneCount);
  int (*isRenderingToTexture)();
  // An action text for the game's event list ("signal%d" from motions).
  void (*executeEvent)(const char* text);
  // The game's debug font, which the characters' debug texts are drawn with; null until loaded.
  CFont* (*debugFont)();
};
extern SModelWorldHooks gModelWorldHooks;

void modelRenderMeshParts(CMesh** meshes, CMaterial** materials, int count, const CXform** matrices);
void modelRenderPackets(CRenderPacket** packets, int count, CMaterial* material, const CXform* boneMatrices,
                        int boneCount);
bool modelIsRenderingToTexture();
void modelExecuteEvent(const char* text);
CFont* modelDebugFont();
