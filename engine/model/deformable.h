// Deformable (skinned) models: .bfm files in "models" and "_dfm" package chunks. Materials, parts
// bound to bones with boxes in bone space, the bones' rest positions and the bone packets, each
// belonging to a part; drawn with bone matrices the caller supplies. And the process-wide table
// that shares them by name.
#pragma once

#include <cstdint>

#include "engine/math/box.h"
#include "engine/model/bonekeys.h"
#include "engine/render/rendpkt.h"

class CSkeleton;
struct CMaterial;

constexpr int32_t kDeformableVersion = 5;
constexpr int kMaxDeformableParts = 100;
constexpr int kMaxBonePackets = 300;
constexpr int kMaxDeformableLods = 1;
constexpr int kMaxDeformableModels = 32;
constexpr int kDeformableNameSize = 80;
constexpr int kPartNameSize = 30;

struct CBonePacket : CRenderPacket {
  int32_t partIndex = 0;
  int32_t hiddenPartIndex = -1;  // drawn only while this part is hidden; -1 always
};

class CDeformableModel {
 public:
  struct SPart {
    char name[kPartNameSize];
    int32_t boneIndex;
    CBoundingBox3D box;  // in the bone's space
    uint16_t textureIndex;
  };
  struct SLod {
    int32_t switchDistance;
    int32_t disabled;
  };

  int32_t lodCount = 0;
  SLod lods[kMaxDeformableLods] = {{1, 0}};
  int32_t textureCount = 0;
  CMaterial* materials = nullptr;
  int32_t partCount = 0;
  SPart parts[kMaxDeformableParts] = {};
  CVector boneRestPositions[kMaxBones] = {};
  CVector extraVector = {0, 0, 0};
  CBoundingBox3D boneBoxes[kMaxBones] = {};
  int32_t boneValues[kMaxBones] = {};
  int32_t packetCounts[kMaxDeformableLods] = {};
  CBonePacket packets[kMaxBonePackets];
  char skeletonName[kDeformableNameSize] = {};
  CSkeleton* skeleton = nullptr;
  char name[kDeformableNameSize] = {};
  int32_t childBones[kMaxBones] = {};
  int32_t boneCount = 0;  // as the file gives it
  int32_t streamSize = 0;

  CDeformableModel() = default;
  ~CDeformableModel();
  CDeformableModel(const CDeformableModel&) = delete;
  CDeformableModel& operator=(const CDeformableModel&) = delete;

  void allocMemory(int lodCount, int textureCount, int partCount);
  void freeMemory();
  void loadStream(CInStream* stream, const char* name);
  void loadPacketData(CInStream* stream);
  void load(const char* name);
  // Binds the skeleton named by the model, checks the packets' bones against it and caches the
  // materials' textures.
  void bindSkeleton();
  CSkeleton* getSkeleton();
  CVector* getBoneRestPosition(int bone) { return &boneRestPositions[bone]; }
  SPart* getPart(int i) { return &parts[i]; }
  int findPart(const char* partName, bool fatal) const;
  void render(int lod, const CXform* boneMatrices, const uint8_t* partStatus, CMaterial* material);
  void calcBoundingBox(CBoundingBox3D* box, const CXform* boneMatrices, const uint8_t* partStatus) const;
  int getMemorySize() const;
};

// Gathers the packets of one LOD to draw per material and hands them to the world's renderer.
void renderBonePackets(CDeformableModel* model, int lod, const CXform* boneMatrices, int boneCount,
                       const uint8_t* partStatus, CMaterial* material);

CDeformableModel* getDeformableModel(const char* name);
// The tables, for the statistics and the tests.
extern CDeformableModel* gDeformableModels[kMaxDeformableModels];
extern CSkeleton* gSkeletons[10];
