// Render packets: one indexed triangle list of a single vertex type, loaded from a model or world
// file and drawn as a unit, from a static vertex buffer of the renderer when it offers them and
// the settings allow, otherwise through the drawing layer.
#pragma once

#include <cstdint>

class CInStream;
class CManifoldMesh;
struct CXform;
struct SVertexBuffer;

struct CRenderPacket {
  enum : int32_t { kVertex = 1, kLitVertex = 2, kBoneVertex = 4, kBasisVertex = 6 };
  static constexpr int kMaxPaletteBones = 128;
  // The bone list: a count in its first word and the bone indices from this word on.
  static constexpr int kBoneListFirst = 129;

  int32_t header0;  // kept for the owner
  int32_t type;
  void* vertices;
  int32_t vertexCount;
  uint16_t* faces;  // three indices a triangle
  int32_t faceCount;
  int32_t header5;   // kept for the owner
  int32_t streamed;  // must be 0 when the packet is freed
  CManifoldMesh* shadowMesh;  // built by the world's stencil pass on first use; owned
  SVertexBuffer* vertexBuffer;  // the renderer's static buffer, or null
  int32_t* boneList;  // owned (new[]); set by the owner of a bone packet drawn from a static buffer
  // Whether vertices and faces are the packet's own (loaded) or borrowed (setMemory).
  bool ownsMemory;
  // The highest bone index the vertices name (bone packets), -1 when none.
  int32_t maxBoneIndex;

  CRenderPacket();
  ~CRenderPacket();
  CRenderPacket(const CRenderPacket&) = delete;
  CRenderPacket& operator=(const CRenderPacket&) = delete;

  void freeMemory();
  int getVertexSize() const;
  // The 24-byte header. A version other than 2 is fatal; false (nothing kept) for a header that
  // is cut short or whose counts cannot be right.
  bool loadBinary(CInStream* stream);
  void allocMemory();
  // The body. False when it is cut short or names vertices or bones it does not have: the packet
  // is then refused (left empty) and a warning logged.
  bool loadData(CInStream* stream);
  bool load(CInStream* stream);
  void buildVertexBuffer();
  // Borrows memory laid out as the vertices followed by the faces.
  void setMemory(void* memory);
  void detachMemory();
  bool hasGeometry() const;
  static void* allocPacketMemory(int bytes);
  void render();
};

void renderPacketList(CRenderPacket** packets, int count);
// The bone transforms that bone packets drawn without a static buffer are skinned with.
void setRenderPacketBones(const CXform* transforms, int count);

// Destroys a packet's shadow-volume mesh; the shadow-mesh module provides it.
void destroyShadowMesh(CManifoldMesh* mesh);
