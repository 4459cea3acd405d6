// The set's drawing entry points for models: rigid mesh parts, skinned packets and the texture
// render flag, handed to the model layer with the game's event list. The set-lit passes are not
// in the program yet: until they are, these draw the geometry once with its material.
#pragma once

class CMesh;
struct CMaterial;
struct CRenderPacket;
struct CXform;

void setRenderMeshParts(CMesh** meshes, CMaterial** materials, int count, const CXform** matrices);
void setRenderPackets(CRenderPacket** packets, int count, CMaterial* material, const CXform* boneMatrices,
                      int boneCount);
int setIsRenderingToTexture();
// Fills the model layer's hooks; doing it again is harmless.
void linkModelHooks();
