// Rigid models: loading from files and chunks, the manager, key frames, boxes and drawing.
#include "engine/model/model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/kvstream.h"
#include "engine/base/remheap.h"
#include "engine/base/settings.h"
#include "engine/render/material.h"
#include "golden/softframe_fixture.h"
#include "tools/lib/files.h"
#include "tools/lib/smbcrate.h"
#include "workfolder.h"

namespace {

// A build failure is reported but does not stop the caller, because the fatal assertions of
// googletest need a function that returns void.
std::vector<uint8_t> smbBytes(const tools::SSmbModel& m) {
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(tools::buildSmb(m, &bytes, &error)) << error;
  return bytes;
}

// Loads a model from bytes as the package handler does, without the manager.
void loadFromBytes(CModel* model, std::vector<uint8_t>& bytes) {
  CInStreamMemory in(bytes.data(), int(bytes.size()));
  // Both calls read the same stream, and the data starts where the header ended, so the order is
  // fixed. Calling this helper twice on one model exercises the streamed re-read.
  model->loadHeader(&in, "test.smb");
  model->loadData(&in, "test.smb");
}

// Gives each test an empty manager and a models folder of its own. The manager is global, so it is
// reset before and after; otherwise a model cached by one test would answer for another.
class ModelFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    modelManager_reset();
    ASSERT_TRUE(tools::makeFolders(dir / "models"));
  }
  void TearDown() override { modelManager_reset(); }
  void write(const std::string& name, const tools::SSmbModel& m) {
    std::vector<uint8_t> bytes = smbBytes(m);
    // A failed assertion leaves only this helper, not the test that called it, so the test then
    // goes on to fail at its own lookup.
    ASSERT_TRUE(tools::writeFile(dir / ("models/" + name), bytes.data(), bytes.size()));
  }
  testutil::WorkFolder dir;
};

// Follows one model from its file to the cache. The file is found by the bare name, while the
// cache compares the full name as asked for, folder and extension included, ignoring case.
TEST_F(ModelFiles, StaticModelLoadsAndIsSharedByName) {
  write("crate.smb", tools::makeCrateModel(1));
  CModel* m = getModel("props\\Crate.tga");  // folder and extension are dropped
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->partCount, 2);
  EXPECT_EQ(m->collisionMeshCount, 1);
  EXPECT_EQ(m->materialCount, 2);
  EXPECT_FALSE(m->isAnimated());
  EXPECT_TRUE(m->hasGeometry());
  EXPECT_EQ(m->findPart("LID", false), 1);
  EXPECT_EQ(m->findPart("hull", false), -1);
  // The second argument lets the search go on into the collision meshes, which are numbered after
  // the parts: two parts take 0 and 1, so the hull is 2.
  EXPECT_EQ(m->findPart("hull", true), 2);
  EXPECT_EQ(m->findCollisionMesh("Hull"), 2);
  // Index -1 stands for the first collision mesh, here the only one.
  EXPECT_EQ(m->getCollisionMesh(-1), m->getCollisionMesh(2));
  EXPECT_EQ(m->getCollisionMesh(2)->faceCount, 4);
  EXPECT_FLOAT_EQ(m->getCollisionMesh(2)->box.max.y, 1.6f);
  // 24 vertices of 32 bytes and 12 faces of 6 bytes a part, plus 68 a part and 72.
  EXPECT_EQ(m->getMemorySize(), 72 + 2 * (24 * 32 + 12 * 6 + 68));
  EXPECT_EQ(modelManager_get("PROPS\\CRATE.TGA", nullptr), m);
  EXPECT_EQ(modelManager_getCount(), 1);

  char error[256] = "";
  // The manager's own lookup reports a failure by null and a text; getModel ends the process with
  // the same text.
  EXPECT_EQ(modelManager_get("missing", error), nullptr);
  EXPECT_STREQ(error, "Can't open file models\\missing.smb");
  EXPECT_DEATH(getModel("missing"), "Can't load model missing.  Can't open file models\\\\missing.smb");

  char stats[512] = {};
  COutStreamMemory out(stats, sizeof stats - 1);
  modelManager_printStats(&out);
  char expected[256];
  // The listing shows the name under which the model was first asked for, not the file name.
  snprintf(expected, sizeof expected, "%-20s%10d\n--------------\n%-20s%10d %d models\n", "props\\Crate.tga",
           m->getMemorySize(), "Total", m->getMemorySize(), 1);
  EXPECT_EQ(std::string(stats, size_t(out.tell())), expected);
}

// The folder is part of the cache key but not of the file path, so f0\crate and f1\crate take two
// slots while both read crate.smb. That fills all the slots with one file on disk.
TEST_F(ModelFiles, ManagerHoldsTwoHundredFiftySixModels) {
  write("crate.smb", tools::makeCrateModel(1));
  char error[256] = "";
  for (int i = 0; i < kMaxModels; i++) {
    std::string name = "f" + std::to_string(i) + "\\crate";  // one file under many names
    ASSERT_NE(modelManager_get(name.c_str(), error), nullptr) << i;
  }
  EXPECT_EQ(modelManager_get("one\\more", error), nullptr);
  EXPECT_STREQ(error, "Model manager is full.  (Size is 256)");
  EXPECT_DEATH(getModel("one\\more"), "Model manager is full.  \\(Size is 256\\)");
  std::vector<uint8_t> bytes = smbBytes(tools::makeCrateModel(1));
  CInStreamMemory in(bytes.data(), int(bytes.size()));
  // A chunk from a package needs a free slot too, and its failure has a message of its own.
  EXPECT_DEATH(packageHandler__smf(0, "chunk", &in),
               "Can't load chunk because keyFrame model manager is full.  \\(Size is 256\\)");
}

// The second chunk differs from the first only in the case of its name, so it counts as cached.
// Its bytes are no valid model, and the stream position of 0 shows that the handler returned
// before reading any.
TEST_F(ModelFiles, ChunkOfACachedModelIsSkippedUnread) {
  std::vector<uint8_t> bytes = smbBytes(tools::makeCrateModel(3));
  CInStreamMemory in(bytes.data(), int(bytes.size()));
  packageHandler__smf(0, "crate.smb", &in);
  EXPECT_EQ(in.tell(), int(bytes.size()));
  CModel* m = modelManager_get("CRATE.SMB", nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->frameCount, 3);
  std::vector<uint8_t> garbage(64, 0xEE);
  CInStreamMemory again(garbage.data(), int(garbage.size()));
  packageHandler__smf(0, "Crate.smb", &again);
  EXPECT_EQ(again.tell(), 0);
  EXPECT_EQ(modelManager_getCount(), 1);
}

// Loads the same bytes twice, once into memory the model allocates and once into a caller's heap,
// and uses the first as the reference for the second.
TEST(ModelHeap, PartsLieInHeapBlocksAndGoBackWhole) {
  std::vector<uint8_t> bytes = smbBytes(tools::makeCrateModel(1));
  CModel own;
  loadFromBytes(&own, bytes);
  const CRenderPacket& ownPacket = own.meshes[0]->packet;
  const size_t vertexBytes = size_t(ownPacket.vertexCount) * ownPacket.getVertexSize();

  // The heap hands out offsets that start at this base, while the bytes lie in the vector. An
  // offset of 0x140 therefore means byte 0x40 of the memory.
  constexpr uint32_t kBase = 0x100;
  std::vector<uint8_t> memory(8192, 0);
  CRemHeap heap;
  heap.init(kBase, int(memory.size()), 16, 64);
  CModel placed;
  CInStreamMemory in(bytes.data(), int(bytes.size()));
  ASSERT_TRUE(placed.loadIntoHeap(&in, &heap, memory.data()));
  const CRenderPacket& p = placed.meshes[0]->packet;
  // The packet only points into the heap's memory and must not free it; the blocks go back through
  // releaseHeapMemory.
  EXPECT_FALSE(p.ownsMemory);
  ASSERT_EQ(p.vertices, memory.data() + (placed.heapOffsets[0] - kBase));
  EXPECT_EQ(memcmp(p.vertices, ownPacket.vertices, vertexBytes), 0);
  EXPECT_EQ(memcmp(p.faces, ownPacket.faces, size_t(p.faceCount) * 6), 0);
  // One block a part: vertices and faces share it.
  EXPECT_EQ(heap.usedBlocks, placed.partCount);
  placed.releaseHeapMemory(&heap);
  EXPECT_EQ(heap.usedBlocks, 0);
  // p is a reference to the packet, so it sees that the release also cleared the pointer into the
  // returned block.
  EXPECT_EQ(p.vertices, nullptr);

  // A heap too small for every part keeps nothing, and no part holds data.
  CRemHeap tiny;
  // One part needs 24 * 32 + 12 * 6 = 840 bytes, far more than the 64 here. The load must report
  // failure and leave no block taken.
  tiny.init(kBase, 64, 16, 8);
  CModel refused;
  CInStreamMemory again(bytes.data(), int(bytes.size()));
  EXPECT_FALSE(refused.loadIntoHeap(&again, &tiny, memory.data()));
  EXPECT_EQ(tiny.usedBlocks, 0);
  for (int i = 0; i < refused.partCount; i++) EXPECT_FALSE(refused.meshes[i]->packet.hasGeometry());
}

// ---- Key frames

void expectXform(const CXform& a, const CXform& b, float tolerance = 1e-5f) {
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 4; c++) EXPECT_NEAR(a.m[r][c], b.m[r][c], tolerance) << r << "," << c;
}

CXform identity() {
  CXform x;
  return CXform::identity(x);
}

// With a single frame there are no keys to look up, so any frame number is accepted, even 3. The
// parent of part -1 is -1, which lets a walk up the tree stop without a special case.
TEST(ModelKeys, StaticModelGivesIdentityEverywhere) {
  CModel m;
  std::vector<uint8_t> bytes = smbBytes(tools::makeCrateModel(1));
  loadFromBytes(&m, bytes);
  expectXform(m.getPartToWorldMatrix(1, 0), identity());
  expectXform(m.getPartMatrixAtTime(1, 0.7f), identity());
  expectXform(m.getPartToParentMatrix(1, 3), identity());
  expectXform(m.getWorldToPartMatrix(1, 0), identity());
  EXPECT_EQ(m.getPartParent(-1), -1);
}

// A playback position is divided by the frame count and spread over the keys: pos = frame / 11 *
// 10. Position 5.5 gives key 5 and 11 gives the last key, 10. The matrix getters without a time
// take a key index instead.
TEST(ModelKeys, FramePositionsMapOntoTheKeys) {
  CModel m;
  std::vector<uint8_t> bytes = smbBytes(tools::makeCrateModel(11));
  loadFromBytes(&m, bytes);
  ASSERT_EQ(m.frameCount, 11);
  expectXform(m.getPartMatrixAtTime(1, 5.5f), m.getPartToWorldMatrix(1, 5));  // u = 0.5, pos = 5.0
  expectXform(m.getPartMatrixAtTime(1, 11.0f), m.getPartToWorldMatrix(1, 10));
  expectXform(m.getPartMatrixAtTime(1, 0.0001f), m.getPartToWorldMatrix(1, 0));
  // Halfway between keys 0 and 1: translation and rotation halfway.
  CXform half = m.getPartMatrixAtTime(1, 0.55f);
  CXform k0 = m.getPartToWorldMatrix(1, 0), k1 = m.getPartToWorldMatrix(1, 1);
  // Key 0 has no rotation, so the angle of key 1 can be read from its diagonal cosine and halved.
  // Averaging the matrix elements would not give this value.
  EXPECT_NEAR(half.m[1][1], std::cos(0.5f * std::acos(k1.m[1][1])), 1e-4f);
  EXPECT_NEAR(half.m[1][3], 0.5f * (k0.m[1][3] + k1.m[1][3]), 1e-5f);
  EXPECT_EQ(m.getPartParent(1), 0);
  // The lid's key relative to the body (a root with identity keys) is its world key.
  expectXform(m.getPartToParentMatrix(1, 4), m.getPartToWorldMatrix(1, 4));
  expectXform(CXform::multiply(m.getPartToWorldMatrix(1, 4), m.getWorldToPartMatrix(1, 4)), identity());
  expectXform(m.getParentToPartMatrix(1, 4), m.getWorldToPartMatrix(1, 4));
  // Keys run from 0 to 10, so 11 is valid as a playback position but not as a key index.
  EXPECT_DEATH(m.getPartToWorldMatrix(1, 11), "CModel::getPartToWorldMatrix - invalid frameNumber 11");
  EXPECT_DEATH(m.getPartToWorldMatrix(3, 0), "CModel::getPartToWorldMatrix - invalid partIndex 3");
  EXPECT_DEATH(m.getPartMatrixAtTime(3, 1.0f), "Invalid part index 3");
  // Index 2 is the collision hull, which has no place in the part tree.
  EXPECT_DEATH(m.getPartParent(2), "Invalid part index");
}

TEST(ModelKeys, OppositeHemisphereKeysTakeTheShortWay) {
  tools::SSmbModel crate = tools::makeCrateModel(2);
  // 170 and -170 degrees about y: the short way passes 180, not 0.
  float a = 170.0f * kPi / 180.0f;
  // The half angles are 85 and -85 degrees, so the dot product is about 0.008 - 0.992 = -0.98. A
  // negative value means the two quaternions lie in opposite hemispheres, and one must be negated
  // before they are blended.
  crate.keys[0][1].rotation = CQuaternion{std::cos(a / 2), 0, std::sin(a / 2), 0};
  crate.keys[1][1].rotation = CQuaternion{std::cos(-a / 2), 0, std::sin(-a / 2), 0};
  ASSERT_LT(crate.keys[0][1].rotation.w * crate.keys[1][1].rotation.w +
                crate.keys[0][1].rotation.y * crate.keys[1][1].rotation.y,
            0.0f);
  CModel m;
  std::vector<uint8_t> bytes = smbBytes(crate);
  loadFromBytes(&m, bytes);
  // Two frames make pos = 1 / 2 * 1 = 0.5. The short way from 170 to 190 degrees is at 180 here;
  // the long way would be at 0 and give +1 on the diagonal.
  CXform mid = m.getPartMatrixAtTime(1, 1.0f);  // pos 0.5
  EXPECT_NEAR(mid.m[0][0], -1.0f, 1e-4f);      // 180 degrees about y
  EXPECT_NEAR(mid.m[2][2], -1.0f, 1e-4f);
}

// The mask has one byte for each part and one for the collision mesh, and a null mask shows
// everything. Hidden parts do not widen the box, and with all of them hidden the result is the
// cube from -1 to 1 rather than an inverted box.
TEST(ModelKeys, BoxesFollowTheKeysAndHiddenParts) {
  CModel m;
  std::vector<uint8_t> bytes = smbBytes(tools::makeCrateModel(11));
  loadFromBytes(&m, bytes);
  CBoundingBox3D closed, open;
  m.calcBoundingBox(&closed, 0.0f, nullptr);
  m.calcBoundingBox(&open, 11.0f, nullptr);
  EXPECT_NEAR(closed.max.y, 1.8f, 1e-4f);
  EXPECT_NEAR(open.max.y, 1.6f + 2.1f, 1e-4f);
  const uint8_t lidOnly[3] = {0, 1, 0};
  CBoundingBox3D lid;
  m.calcBoundingBox(&lid, 11.0f, lidOnly);
  EXPECT_NEAR(lid.min.y, 1.6f, 1e-4f);
  const uint8_t none[3] = {0, 0, 0};
  CBoundingBox3D unit;
  m.calcBoundingBox(&unit, 3.0f, none);
  EXPECT_FLOAT_EQ(unit.min.x, -1.0f);
  EXPECT_FLOAT_EQ(unit.max.z, 1.0f);
  CBoundingBox3D part;
  m.getPartBoundingBoxAtTime(&part, 1, 11.0f);
  // The lid is the highest part when open, so its own box and the model's box end at the same
  // height.
  EXPECT_NEAR(part.max.y, open.max.y, 1e-5f);
}

// ---- Refused files

TEST(ModelLoad, BadFilesAreFatalNamingTheField) {
  using ModelSpoiler = void (*)(tools::SSmbModel&);
  using ByteSpoiler = void (*)(std::vector<uint8_t>&);
  // Each row spoils the crate in one of two ways: the model before it is written, for values that
  // the writer passes through, or the finished bytes, for damage the writer cannot produce. The
  // unused way is null.
  struct Case {
    const char* what;
    ModelSpoiler model;
    ByteSpoiler bytes;
    const char* message;
  } cases[] = {
      {"version", nullptr, [](std::vector<uint8_t>& b) { b[0] = 6; }, "Bad version number : 6"},
      {"part count beyond the data", nullptr,
       [](std::vector<uint8_t>& b) { b[4] = 0xFF, b[5] = 0xFF, b[6] = 0xFF, b[7] = 0x0F; },
       "test.smb: part count 268435455 does not fit"},
      {"collision face index", [](tools::SSmbModel& m) { m.collisionMeshes[0].faces[4] = 8; }, nullptr,
       "test.smb: face index 8 beyond 8 vertices"},
      {"part tree parent", [](tools::SSmbModel& m) { m.partTree[2] = 3; }, nullptr,
       "test.smb: part tree parent 3 of 2"},
      {"cut short", nullptr, [](std::vector<uint8_t>& b) { b.erase(b.end() - 10, b.end()); }, "test.smb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tools::SSmbModel crate = tools::makeCrateModel(2);
    if (c.model) c.model(crate);
    std::vector<uint8_t> bytes = smbBytes(crate);
    if (c.bytes) c.bytes(bytes);
    // The load runs in a child process, so the model must be built inside the statement, and the
    // parent can go on to the next row.
    EXPECT_DEATH(
        {
          CModel m;
          loadFromBytes(&m, bytes);
        },
        c.message);
  }
}

TEST(ModelLoad, ModelWithoutPartsKeepsOneFrame) {
  tools::SSmbModel empty;
  empty.frameCount = 1;
  std::vector<uint8_t> bytes = smbBytes(empty);
  // Bytes 16 to 19 are the frame count, low byte first, here 2147483647. Without parts there are
  // no keys to back that number, so the loader settles on one frame.
  bytes[16] = 0xFF, bytes[17] = 0xFF, bytes[18] = 0xFF, bytes[19] = 0x7F;  // frames for no parts at all
  CModel m;
  loadFromBytes(&m, bytes);
  EXPECT_EQ(m.frameCount, 1);
  EXPECT_FALSE(m.hasGeometry());
}

TEST(ModelLoad, NamesEndInsideTheirSlots) {
  tools::SSmbModel crate = tools::makeCrateModel(1);
  std::vector<uint8_t> bytes = smbBytes(crate);
  // The first part's name slot follows the header, the materials, the collision mesh and the box.
  size_t slot = 20 + 2 * 360 + (32 + 12 + 8 * 12 + 4 * 6) + 24;
  // All 32 bytes are filled, which leaves no terminator in the file. The loader must end the name
  // itself, so 31 characters remain.
  memset(&bytes[slot], 'n', 32);
  CModel m;
  loadFromBytes(&m, bytes);
  EXPECT_EQ(strlen(m.names[0]), 31u);
}

// A second load into the same model reuses its arrays, so every count that sized them must match.
// The message speaks of part counts, but a third frame or a ninth collision vertex is refused with
// it as well.
TEST(ModelLoad, ReReadKeepsArraysAndRefusesOtherCounts) {
  std::vector<uint8_t> bytes = smbBytes(tools::makeCrateModel(2));
  CModel m;
  loadFromBytes(&m, bytes);
  m.materials[0].kind = 8;  // a streamed re-read keeps the materials
  loadFromBytes(&m, bytes);
  EXPECT_EQ(m.materials[0].kind, 8);
  std::vector<uint8_t> other = smbBytes(tools::makeCrateModel(3));
  EXPECT_DEATH(loadFromBytes(&m, other), "CModel::loadHeader - Streaming, but part counts do not match");
  tools::SSmbModel bigger = tools::makeCrateModel(2);
  bigger.collisionMeshes[0].vertices.push_back(CVector(0, 0, 0));
  std::vector<uint8_t> more = smbBytes(bigger);
  EXPECT_DEATH(loadFromBytes(&m, more), "CModel::loadHeader - Streaming, but part counts do not match");
}

// A collision mesh of points and no faces still bounds its points; one with no points has an
// empty box.
TEST(ModelLoad, CollisionMeshWithoutFacesBoundsItsVertices) {
  tools::SSmbModel crate = tools::makeCrateModel(1);
  crate.collisionMeshes[0].vertices = {CVector(-1, 2, 3), CVector(4, -5, 6), CVector(0, 0, -7)};
  crate.collisionMeshes[0].faces.clear();
  std::vector<uint8_t> bytes = smbBytes(crate);
  CModel m;
  loadFromBytes(&m, bytes);
  const CCollisionMesh* mesh = m.getCollisionMesh(-1);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->vertexCount, 3);
  EXPECT_EQ(mesh->faceCount, 0);
  EXPECT_FLOAT_EQ(mesh->box.min.x, -1);
  EXPECT_FLOAT_EQ(mesh->box.min.y, -5);
  EXPECT_FLOAT_EQ(mesh->box.min.z, -7);
  EXPECT_FLOAT_EQ(mesh->box.max.x, 4);
  EXPECT_FLOAT_EQ(mesh->box.max.y, 2);
  EXPECT_FLOAT_EQ(mesh->box.max.z, 6);
  loadFromBytes(&m, bytes);  // a streamed re-read brings the same counts
  EXPECT_EQ(m.getCollisionMesh(-1)->vertexCount, 3);

  crate.collisionMeshes[0].vertices.clear();
  bytes = smbBytes(crate);
  CModel bare;
  loadFromBytes(&bare, bytes);
  EXPECT_EQ(bare.getCollisionMesh(-1)->vertexCount, 0);
  // With no points the minimum stays above the maximum, which is how an empty box can be
  // recognised.
  EXPECT_GT(bare.getCollisionMesh(-1)->box.min.x, bare.getCollisionMesh(-1)->box.max.x);
}

TEST(ModelLoad, MaterialsFallBackToPartZerosAndThenTheDefault) {
  tools::SSmbModel crate = tools::makeCrateModel(1);
  // Only materials 0 and 1 exist, so 7 is out of range and the part takes the material of part 0.
  // With no materials at all, the lookup still returns a usable default instead of null.
  crate.parts[1].material = 7;
  CModel m;
  std::vector<uint8_t> bytes = smbBytes(crate);
  loadFromBytes(&m, bytes);
  EXPECT_EQ(m.getPartMaterial(1), &m.materials[0]);
  crate.materials.clear();
  CModel bare;
  bytes = smbBytes(crate);
  loadFromBytes(&bare, bytes);
  ASSERT_NE(bare.getPartMaterial(1), nullptr);
  EXPECT_EQ(bare.getPartTexture(0)->name[0], '\0');
}

// The new part gets the next index, and the existing names must survive the growth of the arrays.
// It starts with a mesh object but no geometry, so callers can use the mesh pointer at once.
TEST(ModelParts, AddPartKeepsTheNames) {
  CModel m;
  // A model without collision meshes: the world's own models.
  tools::SSmbModel crate = tools::makeCrateModel(1);
  crate.collisionMeshes.clear();
  std::vector<uint8_t> bytes = smbBytes(crate);
  loadFromBytes(&m, bytes);
  EXPECT_EQ(m.addPart("handle"), 2);
  EXPECT_EQ(m.partCount, 3);
  EXPECT_EQ(m.findPart("body", false), 0);
  EXPECT_EQ(m.findPart("HANDLE", false), 2);
  EXPECT_FALSE(m.meshes[2]->packet.hasGeometry());
}

// ---- Drawing

int32_t gShaders[32];
int gShaderCount = 0;
// Takes the place of the render API's shader call, which is a plain function pointer, so the
// record has to live in globals. Calls beyond the 32nd are not kept.
int recordShader(int type) {
  if (gShaderCount < 32) gShaders[gShaderCount++] = type;
  return 1;
}

// Draws into a small software frame that the tests can read back. TearDown restores the bump and
// third texture settings, which are globals that one test changes.
class ModelDrawing : public golden::SoftFrame {
 protected:
  void SetUp() override {
    SoftFrame::SetUp();
    open(96, 72);
    lookForward();
    gUseHardwareVertexBuffers = 0;
  }
  void TearDown() override {
    gBumpMapFlag = 0;
    gThirdTextureEnabled = 1;
    SoftFrame::TearDown();
  }
};

TEST_F(ModelDrawing, BumpMappedPartsDrawInPassesPerActiveLight) {
  tools::SSmbModel crate = tools::makeCrateModel(1);
  strcpy(crate.materials[1].bump.name, "bump.tex");
  CModel m;
  std::vector<uint8_t> bytes = smbBytes(crate);
  loadFromBytes(&m, bytes);
  CVector down(0, -1, 0), none(0, 0, 0);
  CMini3D::setLightDirection(&down, 0);
  // A light with a zero direction counts as off, so lights 0 and 2 are the active ones and the
  // loop must step over the gap.
  CMini3D::setLightDirection(&none, 1);
  CMini3D::setLightDirection(&down, 2);
  gRenderApi.APIDLLsetShaderType = recordShader;

  // The lists show the passes: one call to begin and one to end, and between them two calls for
  // each active light with the third stage or one without it, which makes 6 or 4 calls.
  struct Case {
    int32_t bump, third;
    std::vector<int32_t> shaders;
  } cases[] = {
      {0, 1, {}},                       // the setting off: one plain draw
      {1, 1, {29, 1, 2, 26, 16, 0}},    // lights 0 and 2, each with the third stage
      {1, 0, {29, 1, 26, 0}},
  };
  for (const Case& c : cases) {
    gBumpMapFlag = c.bump;
    gThirdTextureEnabled = c.third;
    gShaderCount = 0;
    int lighting = CMini3D::lighting;
    m.render(nullptr);
    EXPECT_EQ(std::vector<int32_t>(gShaders, gShaders + gShaderCount), c.shaders);
    // The passes change the lighting and blending states, and whatever is drawn next relies on
    // finding them as they were.
    EXPECT_EQ(CMini3D::lighting, lighting);
    EXPECT_EQ(CMini3D::alphaBlend, 0);
  }
}

TEST_F(ModelDrawing, HiddenPartsAreNotDrawn) {
  CModel m;
  std::vector<uint8_t> bytes = smbBytes(tools::makeCrateModel(11));
  loadFromBytes(&m, bytes);
  CVector at(0, -1, 6);
  CMini3D::setPosition(&at);
  const uint8_t hidden[3] = {0, 0, 0};
  m.renderAtTime(hidden, 5.0f);
  // Every pixel is still 0, the value of the empty frame, so nothing was drawn. The second call
  // shows that the same view does put the model on the screen.
  EXPECT_EQ(std::count(colour.begin(), colour.end(), 0u), long(colour.size()));
  m.renderAtTime(nullptr, 5.0f);
  EXPECT_LT(std::count(colour.begin(), colour.end(), 0u), long(colour.size()));
  // Each matrix pushed while drawing was popped again, also when all parts were hidden.
  EXPECT_EQ(CMini3D::stackDepth, 0);
}

// A model whose vertices hold a coordinate no model has (texture coordinates at the lowest 32-bit
// integer, positions that are not numbers) is refused as it loads, before anything draws it.
TEST(ModelLoad, OutOfRangeCoordinatesAreRefused) {
  const size_t fields[] = {offsetof(SVertex, u), offsetof(SVertex, x)};
  const float values[] = {-2147483648.0f, NAN};
  for (int i = 0; i < 2; i++) {
    SCOPED_TRACE(i);
    tools::SSmbModel crate = tools::makeCrateModel(1);
    std::vector<uint8_t>& vertices = crate.parts[0].vertexBytes;
    // Overwrites the same field in each vertex by stepping one vertex size at a time. memcpy is
    // used because the buffer holds raw bytes, not floats.
    for (size_t at = fields[i]; at + 4 <= vertices.size(); at += sizeof(SVertex)) memcpy(&vertices[at], &values[i], 4);
    std::vector<uint8_t> bytes = smbBytes(crate);
    CModel m;
    EXPECT_DEATH(loadFromBytes(&m, bytes), "CMesh::loadData - render packet data refused");
  }
}

TEST_F(ModelDrawing, CollisionMeshDebugViewNeedsThreeVertices) {
  CCollisionMesh mesh;
  CModel::allocCollisionMemory(&mesh, 2, 1);
  mesh.vertexCount = 2;
  mesh.faceCount = 1;
  mesh.vertices[0] = CVector(0, 0, 5);
  mesh.vertices[1] = CVector(1, 0, 5);
  // The indices are all 0 and so within range; it is the count of two vertices that the view has
  // to check.
  mesh.faces[0] = mesh.faces[1] = mesh.faces[2] = 0;
  mesh.debugRender();
  EXPECT_EQ(std::count(colour.begin(), colour.end(), 0u), long(colour.size()));
}

}  // namespace
