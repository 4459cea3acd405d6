// A hanging chain between its own position and a bone of the character it is tied to: a string of
// vertices under gravity, damped, kept above the ground and no farther apart than one link, drawn
// as two crossed textured strips per link.
#pragma once

#include <cstdint>

#include "core/state/actortype.h"
#include "core/state/orvexactor.h"
#include "engine/render/texture.h"

class CDeformableModelInstance;

struct SChainVertex {
  CVector position;
  CVector velocity;
};

class CChain : public COrvexActor {
 public:
  static constexpr int kMaxVertices = 25;
  static constexpr float kUnmeasuredGround = -9999.9f;

  int32_t vertexCount = 11;
  float chainLength = 5.0f;
  float linkLength = 0.5f;  // the most the constraint lets neighbours stand apart
  // Only a character has the bones the far end hangs on; a name of anything else reads as none.
  COrvexActor* target = nullptr;
  int32_t targetBone = 0;
  STextureRef texture{13, 0, "CHAINLINK.TIF"};
  char pullWavName[100] = "chain-pull.wav";  // kept and saved; the chain is silent
  char moveWavName[100] = "chain-move.wav";
  int32_t groundCollideFlag = 1;
  SChainVertex vertices[kMaxVertices] = {};
  float weight = 1.0f;
  float friction = 0.5f;  // kept and saved only
  float gravity = 32.0f;  // kept and saved only
  float dampen = 0.9f;  // held to 0..1: the velocity a step of a thirtieth of a second keeps
  float groundHeight = kUnmeasuredGround;
  float invTimeStep = 0;

  CChain();
  void process(float timeStep) override;
  int renderSecondPass() override;
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;

  // The ground and the link length between vertex a and its neighbour b.
  void constrain(int a, int b);
  // The vertex count that fits chainLength; vertices added copy the last one.
  void fitVertexCount();
  // Where the far end hangs: the target's bone in world space; the own position without a target.
  CVector targetBonePosition();

 private:
  // One step of the simulation: gravity, damping, the links and three passes to relax them.
  void step(float dt);
  bool isHeld(int vertex) const;
  void placeAnchors();
  void fitBoxToVertices();
};

// The square root through the float's bits: exact for powers of 4, within about 6.1 percent
// elsewhere.
float approxSqrt(float x);

// Segments of eight vertices, four triangles each: two quads crossed along the link.
extern const uint16_t kChainSegmentIndices[12];

extern SActorType gChainType;
constexpr int32_t kChainLatestVersion = 4;
