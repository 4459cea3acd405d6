// Render packets: loading, refusing bad data, static buffers and drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/kvstream.h"
#include "engine/math/xform.h"
#include "engine/render/rendpkt.h"
#include "golden/softframe_fixture.h"
#include "engine/base/settings.h"

namespace {

// A packet file: header, then vertices and faces.
template <class V>
std::vector<uint8_t> packetBytes(int32_t type, const std::vector<V>& vertices, const std::vector<uint16_t>& faces,
                                 int32_t version = 2) {
  // Six 32-bit values, 24 bytes in all, with the vertex count at byte 12 and the face count at
  // byte 16. The 11 and 55 are there to be read back as header0 and header5. Faces come in as a
  // flat index list, three to a face.
  const int32_t header[6] = {version, 11, type, int32_t(vertices.size()), int32_t(faces.size() / 3), 55};
  std::vector<uint8_t> bytes(sizeof header);
  memcpy(bytes.data(), header, sizeof header);
  const auto* v = reinterpret_cast<const uint8_t*>(vertices.data());
  // The vertices go in as they lie in memory, so V must have the very layout the loader expects
  // for the given type.
  bytes.insert(bytes.end(), v, v + vertices.size() * sizeof(V));
  const auto* f = reinterpret_cast<const uint8_t*>(faces.data());
  bytes.insert(bytes.end(), f, f + faces.size() * 2);
  return bytes;
}

std::vector<SVertex> ring() {
  std::vector<SVertex> v;
  for (int i = 0; i < 6; i++) {
    // Steps of a sixth of a turn. The points lie on an ellipse, each 0.3 deeper than the last.
    float a = float(i) * 1.0471976f;
    v.push_back(SVertex{2.0f * std::cos(a), 1.5f * std::sin(a), 6.0f + 0.3f * float(i), 0, 0, -1, 0, 0});
  }
  // The hub is vertex 6, on the view axis and nearer than the rim.
  v.push_back(SVertex{0, 0, 5, 0, 0, -1, 0, 0});
  return v;
}

std::vector<uint16_t> fan() {
  std::vector<uint16_t> f;
  // The modulo closes the fan: the last face is 6, 0, 5.
  for (uint16_t i = 0; i < 6; i++) f.insert(f.end(), {6, uint16_t((i + 1) % 6), i});
  return f;
}

class RenderPacket : public golden::SoftFrame {
 protected:
  void SetUp() override {
    SoftFrame::SetUp();
    open(96, 72);
    lookForward();
    // Off for each test, so loading makes no static buffer unless a test turns the setting on
    // itself.
    gUseHardwareVertexBuffers = 0;
  }
};

TEST_F(RenderPacket, DrawsTheSameFrameAsItsVerticesThroughPolyList) {
  std::vector<SVertex> v = ring();
  std::vector<uint16_t> f = fan();
  std::vector<uint8_t> bytes = packetBytes(CRenderPacket::kVertex, v, f);
  CInStreamMemory stream(bytes.data(), int(bytes.size()));
  CRenderPacket packet;
  ASSERT_TRUE(packet.load(&stream));
  EXPECT_EQ(packet.header0, 11);
  EXPECT_EQ(packet.header5, 55);
  EXPECT_EQ(packet.faceCount, 6);
  EXPECT_TRUE(packet.hasGeometry());
  packet.render();
  std::vector<uint32_t> packetFrame = colour;
  // Colour and depth are both cleared. With the first picture left in place the comparison would
  // pass even if polyList drew nothing.
  std::fill(colour.begin(), colour.end(), 0u);
  std::fill(depth.begin(), depth.end(), 0);
  CMini3D::polyList(v.data(), int(v.size()), f.data(), int(f.size() / 3));
  EXPECT_EQ(packetFrame, colour);
  expectFrame("render_packet", 0x4958fae20079377dull);
}

TEST_F(RenderPacket, EmptyPacketAllocatesNothing) {
  std::vector<uint8_t> bytes = packetBytes(CRenderPacket::kLitVertex, std::vector<SDX8LVertex>{}, {});
  CInStreamMemory stream(bytes.data(), int(bytes.size()));
  CRenderPacket packet;
  // A packet with no vertices or faces is valid: it loads, holds no memory and may still be
  // rendered.
  ASSERT_TRUE(packet.load(&stream));
  EXPECT_EQ(packet.vertices, nullptr);
  EXPECT_FALSE(packet.hasGeometry());
  packet.render();
}

TEST_F(RenderPacket, BadHeadersAreFatal) {
  std::vector<uint8_t> v1 = packetBytes(CRenderPacket::kVertex, ring(), fan(), 1);
  CInStreamMemory s1(v1.data(), int(v1.size()));
  CRenderPacket packet;
  // The death happens in a child process, so the same packet can be used again for the next case.
  EXPECT_DEATH(packet.loadBinary(&s1), "CRenderPacket::loadBinary - Unknown version : 1");
  std::vector<uint8_t> t3 = packetBytes(3, ring(), fan());
  CInStreamMemory s3(t3.data(), int(t3.size()));
  EXPECT_DEATH(packet.load(&s3), "CRenderPacket::getVertexSize - Getting unknown or unsupported type");
}

TEST_F(RenderPacket, BadBodiesAreRefused) {
  std::vector<uint16_t> f = fan();
  // This is in the second face, 6, 2, 1, which becomes 6, 7, 1. The seven vertices are numbered 0
  // to 6.
  f[4] = 7;  // one past the last vertex
  std::vector<uint8_t> bytes = packetBytes(CRenderPacket::kVertex, ring(), f);
  CInStreamMemory stream(bytes.data(), int(bytes.size()));
  CRenderPacket packet;
  EXPECT_FALSE(packet.load(&stream));
  EXPECT_FALSE(packet.hasGeometry());
  // Rendering after a refused load is allowed and leaves the frame black.
  packet.render();
  for (uint32_t p : colour) ASSERT_EQ(p, 0u);

  std::vector<uint8_t> cut = packetBytes(CRenderPacket::kVertex, ring(), fan());
  // The file has 24 + 7 * 32 + 6 * 6 = 284 bytes, and losing 3 cuts into the last face. The
  // refused load must also leave the face count at 0, though the header said 6.
  cut.resize(cut.size() - 3);
  CInStreamMemory shortStream(cut.data(), int(cut.size()));
  EXPECT_FALSE(packet.load(&shortStream));
  EXPECT_EQ(packet.faceCount, 0);

  // A coordinate beyond a million, or not a number, is damage.
  for (float bad : {2147483648.0f, -1.5e6f, NAN, INFINITY}) {
    std::vector<SVertex> far = ring();
    // One bad value in one vertex is enough to refuse the whole packet. NAN compares false with
    // everything, so a plain "greater than the limit" test would let it through.
    far[3].v = bad;
    std::vector<uint8_t> farBytes = packetBytes(CRenderPacket::kVertex, far, fan());
    CInStreamMemory farStream(farBytes.data(), int(farBytes.size()));
    // Only one capture can be open at a time, so each pass has to fetch its output before the next
    // begins.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(packet.load(&farStream)) << bad;
    EXPECT_NE(testing::internal::GetCapturedStdout().find("vertex coordinate out of range; packet refused"),
              std::string::npos);
    EXPECT_FALSE(packet.hasGeometry());
  }

  // A header alone whose counts promise far more than follows: refused before any allocation.
  for (int32_t faces : {671088642, 0x7FFFFFFF, 1}) {
    std::vector<uint8_t> head = packetBytes(CRenderPacket::kVertex, std::vector<SVertex>{}, {});
    // Overwrites the face count. At 6 bytes a face, 671088642 faces take 4026531852 bytes, more
    // than a signed 32-bit int holds, so the size must not be worked out in one. Even a single
    // face is too many when nothing follows the header.
    memcpy(head.data() + 16, &faces, 4);
    CInStreamMemory headStream(head.data(), int(head.size()));
    EXPECT_FALSE(packet.load(&headStream)) << faces;
    EXPECT_EQ(packet.faces, nullptr);
    EXPECT_EQ(packet.faceCount, 0);
  }
}

// Bone packets are skinned with the transforms set for them; a vertex naming a bone that has no
// transform keeps the packet from being drawn.
TEST_F(RenderPacket, BonePacketNeedsItsBones) {
  std::vector<SVertexBone> v;
  for (const SVertex& s : ring()) {
    SVertexBone b{};
    b.boneCount = 1;
    b.position[0][0] = s.x, b.position[0][1] = s.y, b.position[0][2] = s.z;
    b.nz = -1;
    // Every vertex hangs on bone 1 and none on bone 0, so the packet needs two transforms even
    // though it uses one.
    b.boneIndex[0] = 1;
    v.push_back(b);
  }
  std::vector<uint8_t> bytes = packetBytes(CRenderPacket::kBoneVertex, v, fan());
  CInStreamMemory stream(bytes.data(), int(bytes.size()));
  CRenderPacket packet;
  ASSERT_TRUE(packet.load(&stream));
  EXPECT_EQ(packet.maxBoneIndex, 1);
  CXform bones[2] = {};
  for (CXform& b : bones) b.m[0][0] = b.m[1][1] = b.m[2][2] = 1;
  // One transform covers index 0 only, short of maxBoneIndex, so nothing may be drawn.
  setRenderPacketBones(bones, 1);
  packet.render();
  for (uint32_t p : colour) ASSERT_EQ(p, 0u);
  setRenderPacketBones(bones, 2);
  packet.render();
  // The middle of the 96 by 72 frame, where the fan's hub lies.
  EXPECT_NE(at(48, 36), 0u);
  // The bones set here are kept outside the packet, so they are taken back before the local array
  // goes.
  setRenderPacketBones(nullptr, 0);
}

// In gDrawFlags, -1 means nothing was drawn yet and -2 that a draw came with the wrong buffer.
int gBuffers = 0, gFreed = 0, gDrawFlags = -1;
SVertexBuffer* const kBuffer = reinterpret_cast<SVertexBuffer*>(0x1000);
int allocBuffer(const void*, int, int, SVertexBuffer** out) {
  gBuffers++;
  *out = kBuffer;
  return 1;
}
int freeBuffer(SVertexBuffer*) { return ++gFreed; }
int drawShaded(SVertexBuffer* b, int, const uint16_t*, int, int flags) {
  gDrawFlags = b == kBuffer ? flags : -2;
  return 1;
}

TEST_F(RenderPacket, StaticBuffersFollowTheSetting) {
  gRenderApi.APIDLLallocVertexBuffer = allocBuffer;
  gRenderApi.APIDLLfreeVertexBuffer = freeBuffer;
  gRenderApi.APIDLLdrawShadedVertexBuffer = drawShaded;
  // Three equal vertices are enough, since the test looks at the calls and flags and not at
  // pixels.
  std::vector<SDX8LVertex> lit(3, SDX8LVertex{0, 0, 5, 0, 0xFFFFFFFF, 0, 0, 0});
  std::vector<uint8_t> bytes = packetBytes(CRenderPacket::kLitVertex, lit, {0, 1, 2});
  {
    CInStreamMemory stream(bytes.data(), int(bytes.size()));
    CRenderPacket packet;
    ASSERT_TRUE(packet.load(&stream));
    EXPECT_EQ(packet.vertexBuffer, nullptr);  // the setting is off
  }
  // Has to be set before the load, because that is when the static buffer is made.
  gUseHardwareVertexBuffers = 1;
  gBuffers = gFreed = 0;
  {
    CInStreamMemory stream(bytes.data(), int(bytes.size()));
    CRenderPacket packet;
    ASSERT_TRUE(packet.load(&stream));
    EXPECT_EQ(packet.vertexBuffer, kBuffer);
    CMini3D::enableFog();
    CMini3D::enableAlphaBlend();
    packet.render();
    // As the same vertices drawn from memory: the depth mode, the base flags, fog and blending.
    EXPECT_EQ(gDrawFlags, CMini3D::zMode | CMini3D::baseFlags | kRenderFog | kRenderAlphaBlendFlags);
    EXPECT_NE(gDrawFlags & kRenderDepthTest, 0);
  }
  // Checked after the block, since the packet gives its buffer back when it is destroyed: one
  // made, one freed.
  EXPECT_EQ(gBuffers, 1);
  EXPECT_EQ(gFreed, 1);
}

TEST_F(RenderPacket, BorrowedMemoryIsNeverFreedByThePacket) {
  // Three vertices of 32 bytes and one face of three 2-byte indices. The faces therefore begin at
  // byte 96.
  std::vector<uint8_t> memory(3 * 32 + 6);
  {
    CRenderPacket packet;
    packet.type = CRenderPacket::kVertex;
    packet.vertexCount = 3;
    packet.faceCount = 1;
    // The type and counts must be set first, as the place of the faces is worked out from them.
    packet.setMemory(memory.data());
    EXPECT_EQ(reinterpret_cast<uint8_t*>(packet.faces), memory.data() + 96);
    packet.detachMemory();
    EXPECT_FALSE(packet.hasGeometry());
    packet.freeMemory();
  }
  {
    CRenderPacket packet;  // freed without detaching: still not the packet's to free
    packet.type = CRenderPacket::kVertex;
    packet.vertexCount = 3;
    packet.setMemory(memory.data());
  }
  // Getting here is the result. The vector owns the memory, so a packet that freed it would break
  // the heap.
  SUCCEED();
}

TEST_F(RenderPacket, StreamedPacketCannotBeFreed) {
  CRenderPacket* packet = new CRenderPacket;
  packet->streamed = 1;
  EXPECT_DEATH(packet->freeMemory(), "CRenderPacket::freeMemory - Something streamed still hanging around");
  // The parent's packet is still alive after the death test. The mark is cleared so that it can be
  // deleted.
  packet->streamed = 0;
  delete packet;
}

}  // namespace
