// The set's drawing entry points for models, handed to the model layer with the game's event
// list: rigid mesh parts and skinned packets go through the set's lighting passes.
#pragma once

#include "engine/draw/renderstates.h"

class CMesh;
struct CMaterial;
struct CRenderPacket;
struct CXform;

// Whole models drawn through COrvexSet::renderMesh have at most this many parts.
constexpr int kMaxRenderMeshParts = 100;

// The bump light pass and the second pass of the drawing layer's lights 0, 1 and 2.
extern const EShadingType kBumpLightShades[3];
extern const EShadingType kSecondLightShades[3];

void setRenderMeshParts(CMesh** meshes, CMaterial** materials, int count, const CXform** matrices);
void setRenderPackets(CRenderPacket** packets, int count, CMaterial* material, const CXform* boneMatrices,
                      int boneCount);
int setIsRenderingToTexture();
// Fills the model layer's hooks; doing it again is harmless.
void linkModelHooks();
