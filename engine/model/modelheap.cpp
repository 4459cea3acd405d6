// Model data placed in blocks of a caller's offset heap instead of the model's own memory.
#include <cstring>
#include <new>

#include "engine/base/fatal.h"
#include "engine/base/remheap.h"
#include "engine/model/model.h"

namespace {

int64_t packetBytes(const CRenderPacket& p) {
  return int64_t(p.vertexCount) * p.getVertexSize() + int64_t(p.faceCount) * 6;
}

}  // namespace

bool CModel::loadIntoHeap(CInStream* stream, CRemHeap* heap, uint8_t* memory) {
  loadHeader(stream);
  delete[] heapOffsets;
  heapOffsets = new (std::nothrow) uint32_t[partCount > 0 ? partCount : 1]();
  if (!heapOffsets) FATAL("CModel::loadIntoHeap - Out of memory");
  auto giveBack = [&] {
    for (int i = 0; i < partCount; i++) {
      meshes[i]->packet.detachMemory();
      heap->free(heapOffsets[i]);
    }
    delete[] heapOffsets;
    heapOffsets = nullptr;
    return false;
  };
  for (int i = 0; i < partCount; i++) {
    const int64_t bytes = packetBytes(meshes[i]->packet);
    if (bytes <= 0) continue;
    if (bytes > heap->size || !(heapOffsets[i] = heap->alloc(int(bytes)))) return giveBack();
  }
  for (int i = 0; i < partCount; i++) {
    CRenderPacket& p = meshes[i]->packet;
    // Read and checked into the packet's own memory first, so a refused part never reaches a block.
    if (!p.loadData(stream)) return giveBack();
    if (!heapOffsets[i]) continue;
    const size_t vertexBytes = size_t(p.vertexCount) * size_t(p.getVertexSize());
    uint8_t* block = memory + (heapOffsets[i] - heap->base);
    if (vertexBytes) memcpy(block, p.vertices, vertexBytes);
    if (p.faceCount) memcpy(block + vertexBytes, p.faces, size_t(p.faceCount) * 6);
    p.setMemory(block);
  }
  return true;
}
