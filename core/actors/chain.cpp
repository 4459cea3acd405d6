#include "core/actors/chain.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/physics/substeps.h"
#include "core/state/pointercheck.h"
#include "core/state/propexchange.h"
#include "core/state/characterbase.h"
#include "core/state/services.h"
#include "core/world/setmodeldraw.h"
#include "engine/base/fatal.h"
#include "engine/base/stub.h"
#include "engine/draw/mini3d.h"
#include "engine/model/dfminstance.h"

SActorType gChainType;
const uint16_t kChainSegmentIndices[12] = {0, 1, 5, 0, 5, 4, 2, 3, 7, 2, 7, 6};

namespace {
const SActorTypeRegistration kChainRegistration(&gChainType, "CChain", createActorOf<CChain>, kChainLatestVersion,
                                                &gOrvexActorType, sizeof(CChain));

constexpr float kLinkHalfWidth = 0.075f;
constexpr float kTexelInset = 0.03125f;
constexpr int kVerticesPerSegment = 8;

// The array holds 25; a chain needs both ends.
int32_t heldVertexCount(int32_t count) { return std::clamp(count, int32_t(2), int32_t(CChain::kMaxVertices)); }
// A weight of 0 (or not a number) gives no acceleration at all.
float heldWeight(float weight) { return weight != 0 && !std::isnan(weight) ? weight : 1.0f; }
// The share of its velocity a vertex keeps: all of it at 1, none at 0. More than all of it
// would feed every swing until the chain flies apart; not a number keeps the default.
float heldDampen(float dampen) { return std::isnan(dampen) ? 0.9f : std::clamp(dampen, 0.0f, 1.0f); }
// Every vertex falls at 32 units a second squared, whatever the chain weighs.
constexpr float kFall = 32.0f;
}  // namespace

float approxSqrt(float x) {
  const int32_t bits = std::bit_cast<int32_t>(x);
  return std::bit_cast<float>((bits >> 1) + 0x1FC00000);
}

CChain::CChain() : COrvexActor(&gChainType) {
  for (SChainVertex& v : vertices) v = {position, CVector(0, 0, 0)};
  drawable = 0;
  alwaysDraw = 1;
  fitBoxToVertices();
}

void CChain::exchangeProperties() {
  COrvexActor::exchangeProperties();
  const bool loading = isExchangeLoading();
  const int32_t version = loading ? gChainType.loadVersionValue : kChainLatestVersion;
  exchangeInt(&vertexCount, "vertexCount");
  if (loading) vertexCount = heldVertexCount(vertexCount);
  exchangeFloat(&chainLength, "chainLength");
  exchangeActorPointer(&target, gCharacterType, "target");
  exchangeInt(&targetBone, "targetBone");
  exchangeFloat(&weight, "weight");
  if (loading) weight = heldWeight(weight);
  exchangeFloat(&dampen, "dampen");
  if (loading) dampen = heldDampen(dampen);
  exchangeFloat(&friction, "friction");
  exchangeFloat(&gravity, "gravity");
  if (version >= 2) exchangeString(texture.name, "textureName");
  if (version >= 3) {
    exchangeString(pullWavName, "pullWavName");
    exchangeString(moveWavName, "moveWavName");
  }
  if (version >= 4) exchangeInt(&groundCollideFlag, "groundCollideFlag");
}

bool CChain::setup(char* errorText, CStrList* messages) {
  if (!COrvexActor::setup(errorText, messages)) return false;
  vertexCount = heldVertexCount(vertexCount);
  weight = heldWeight(weight);
  dampen = heldDampen(dampen);
  const CVector end = target ? targetBonePosition() : position;
  const CVector step = end.subtract(position).scaled(1.0f / float(vertexCount - 1));
  for (int i = 0; i < vertexCount; i++) vertices[i] = {position.add(step.scaled(float(i))), CVector(0, 0, 0)};
  groundHeight = kUnmeasuredGround;
  setTexture(&texture, 0);  // loaded now, not when first seen
  fitBoxToVertices();
  return true;
}

CVector CChain::targetBonePosition() {
  if (!target) return position;
  CVector local(0, 0, 0);
  CDeformableModelInstance* model = gCoreServices.getTargetModel(target);
  if (model && targetBone >= 0 && targetBone < model->boneCount) {
    const CXform* bone = model->getBoneMatrix(targetBone);
    local = CVector(bone->m[0][3], bone->m[1][3], bone->m[2][3]);
  }
  CVector world;
  target->localToWorld(world, local);
  return world;
}

void CChain::fitVertexCount() {
  const int32_t old = vertexCount;
  vertexCount = chainLength > linkLength ? int32_t(chainLength / linkLength + 0.5f) + 1 : 2;
  vertexCount = heldVertexCount(vertexCount);
  for (int i = old; i < vertexCount; i++) vertices[i] = vertices[old - 1];
}

void CChain::placeAnchors() {
  vertices[0] = {position, CVector(0, 0, 0)};
  // Without a target the far end hangs free.
  if (target) vertices[vertexCount - 1] = {targetBonePosition(), CVector(0, 0, 0)};
}

bool CChain::isHeld(int vertex) const { return vertex == 0 || (target && vertex == vertexCount - 1); }

void CChain::constrain(int a, int b) {
  SChainVertex& va = vertices[a];
  SChainVertex& vb = vertices[b];
  if (groundCollideFlag && va.position.y < groundHeight) {
    va.velocity = CVector(0, 0, 0);
    va.position.y = groundHeight;
  }
  const CVector d = va.position.subtract(vb.position);
  const float dist = approxSqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // A slack link is left alone: the chain is never pushed apart.
  if (dist <= linkLength) return;
  // Moving both ends by the whole excess overshoots (the link ends as short as it was too long)
  // and the velocity kicks make the chain ring ever harder. The two ends share the excess, so the
  // link ends at its length; a held end goes back to its anchor, so its neighbour takes it all.
  const float share = isHeld(a) || isHeld(b) ? 1.0f : 0.5f;
  const CVector c = d.scaled(share * (dist - linkLength) / dist);
  const CVector dv = c.scaled(invTimeStep);
  va.position = va.position.subtract(c);
  va.velocity = va.velocity.subtract(dv);
  vb.position = vb.position.add(c);
  vb.velocity = vb.velocity.add(dv);
}

void CChain::process(float timeStep) {
  // A step of no time would turn every velocity the links correct into infinity.
  if (!(timeStep > 0)) return;
  if (groundCollideFlag && groundHeight < -9900.0f) groundHeight = collisionProbe();
  // A long frame runs as several steps, each with its three passes: in one long step gravity
  // stretches the links farther than three passes can take back.
  const int steps = physics::stepCount(timeStep);
  for (int i = 0; i < steps; i++) step(timeStep / float(steps));
  fitBoxToVertices();
}

void CChain::step(float dt) {
  invTimeStep = 1.0f / dt;
  // dampen is what a step of a thirtieth of a second keeps; a shorter step keeps its share of it,
  // so that the chain swings alike at any frame rate.
  const float kept = std::pow(heldDampen(dampen), dt * physics::kStepsPerSecond);
  placeAnchors();
  // With a target both ends are held; without one the last vertex moves like the inner ones.
  const int lastMoving = target ? vertexCount - 2 : vertexCount - 1;
  auto constrainNeighbours = [&](int i) {
    constrain(i, i - 1);
    if (i + 1 < vertexCount) constrain(i, i + 1);
  };
  for (int i = 1; i <= lastMoving; i++) {
    SChainVertex& v = vertices[i];
    v.velocity = v.velocity.scaled(kept);
    v.velocity.y -= dt * kFall;
    v.position = v.position.add(v.velocity.scaled(dt));
    constrainNeighbours(i);
  }
  for (int pass = 0; pass < 3; pass++) {
    placeAnchors();
    for (int i = 1; i <= lastMoving; i++) constrainNeighbours(i);
    placeAnchors();
  }
}

void CChain::fitBoxToVertices() {
  CBoundingBox3D box{};
  for (int i = 0; i < std::max(vertexCount, int32_t(1)) && i < kMaxVertices; i++) {
    CVector p;
    matrix.transformTransposed(p, vertices[i].position.subtract(position));
    if (i == 0) box = {p, p};
    box.min = CVector(std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z));
    box.max = CVector(std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z));
  }
  setBounds(&box);
}

int CChain::renderSecondPass() {
  if (setIsRenderingToTexture()) return 0;
  CMini3D::setPosition(&gZeroVector);  // the actor's frame from the world's origin; the links are in world space
  pushTransform();
  if (CMini3D::isBoxVisible(&localBoxMin.x, &localBoxMax.x)) stampFrame();
  popTransform();
  if (!wasProcessedRecently()) return 0;

  setTexture(&texture, 0);
  CEulerAngles camera;
  CMini3D::getCameraAngles(&camera);
  CMatrix turn;
  turn.fromEuler(CEulerAngles{camera.pitch, camera.heading, 0});
  const CVector right(turn.m[0][0] * kLinkHalfWidth, turn.m[1][0] * kLinkHalfWidth, turn.m[2][0] * kLinkHalfWidth);
  const CVector up(turn.m[0][1] * kLinkHalfWidth, turn.m[1][1] * kLinkHalfWidth, turn.m[2][1] * kLinkHalfWidth);

  SVertex strip[(kMaxVertices - 1) * kVerticesPerSegment];
  uint16_t indices[(kMaxVertices - 1) * 12];
  const int segments = vertexCount - 1;
  for (int j = 0; j < segments; j++) {
    SVertex* out = &strip[j * kVerticesPerSegment];
    for (int end = 0; end < 2; end++) {
      const CVector& p = vertices[j + end].position;
      const float u = end ? 1 - kTexelInset : kTexelInset;
      const CVector offsets[4] = {up, up.scaled(-1), right, right.scaled(-1)};
      for (int k = 0; k < 4; k++) {
        const CVector q = p.add(offsets[k]);
        out[end * 4 + k] = {q.x, q.y, q.z, 0, 1, 0, u, k % 2 ? 1 - kTexelInset : kTexelInset};
      }
    }
    for (int k = 0; k < 12; k++) indices[j * 12 + k] = uint16_t(j * kVerticesPerSegment + kChainSegmentIndices[k]);
  }
  CMini3D::enableAlphaBlend();
  CMini3D::setBlendMode(kBlendModeAdd);
  CMini3D::setAlpha(1.0f);
  CMini3D::setCullMode(kCullOff);  // neither side culled
  CMini3D::polyList(strip, segments * kVerticesPerSegment, indices, segments * 4);
  CMini3D::setCullMode(kCullCounterClockwise);
  CMini3D::disableAlphaBlend();
  CMini3D::setBlendMode(kBlendModeAlpha);
  return 1;
}
