#include "core/world/setmodeldraw.h"

#include "core/game/eventlist.h"
#include "engine/base/stub.h"
#include "engine/draw/mini3d.h"
#include "engine/model/model.h"
#include "engine/model/worldhooks.h"
#include "engine/render/material.h"
#include "engine/render/rendpkt.h"

void setRenderMeshParts(CMesh** meshes, CMaterial** materials, int count, const CXform** matrices) {
  traceStub("COrvexSet::renderMeshParts");
  for (int i = 0; i < count; i++) {
    if (matrices && matrices[i]) CMini3D::pushTransform(matrices[i]);
    materials[i]->apply();
    meshes[i]->render();
    if (matrices && matrices[i]) CMini3D::popMatrix();
  }
}

void setRenderPackets(CRenderPacket** packets, int count, CMaterial* material, const CXform* boneMatrices,
                      int boneCount) {
  traceStub("COrvexSet::renderPackets");
  material->apply();
  setRenderPacketBones(boneMatrices, boneCount);
  renderPacketList(packets, count);
  setRenderPacketBones(nullptr, 0);
}

// No texture render pass runs yet.
int setIsRenderingToTexture() { return 0; }

namespace {

void executeEvent(const char* text) { gEventList.execute(text); }

}  // namespace

void linkModelHooks() {
  gModelWorldHooks = {setRenderMeshParts, setRenderPackets, setIsRenderingToTexture, executeEvent};
}
