/*
 * Gives a breakable pane its two forms: intact, a two-sided quad; broken, a grid of triangular
 * shards that fall, plus a few left standing along the edges. Damage, the break event polled in
 * process and a grenade tested in the second render pass all lead to shatter, which does nothing
 * on a broken pane. Flying shards live in a pool shared by the panes, so a later break can take
 * them away, while the standing ones are copied into the pane. process moves the flying shards
 * until their timer ends, and renderSecondPass draws the current form.
 */
#include "core/actors/glass.h"

#include <strings.h>

#include <cmath>
#include <cstring>

#include "core/physics/actorcollide.h"
#include "core/physics/collisioninfo.h"
#include "core/physics/vecops.h"
#include "core/state/damage.h"
#include "core/state/eventlist.h"
#include "core/state/grenadepositions.h"
#include "core/state/mission.h"
#include "core/state/propexchange.h"
#include "core/state/worldquery.h"
#include "core/world/groundtypes.h"
#include "core/world/orvexset.h"
#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/math/box.h"
#include "engine/math/random.h"

using namespace vecops;

SActorType gGlassType;

namespace {

const SActorTypeRegistration kGlassRegistration(&gGlassType, "CGlass", createActorOf<CGlass>, kGlassLatestVersion,
                                                &gOrvexActorType, sizeof(CGlass));

constexpr float kThickness = 0.1f;
constexpr float kShardFlightTime = 2.0f;
constexpr float kShardLife = 9999.9f;
constexpr float kDrawDistance = 50.0f;
constexpr float kGrenadeReach = 0.5f;
constexpr float kReflectionRange = 100.0f;
constexpr float kNoFloor = -999.9f;
constexpr int32_t kGlassGround = 12;
// The widest and tallest pane a block may hold: the shards' normals are cross products of their
// edges, which overflow long before the float's limit.
constexpr float kMaxPaneSize = 10000.0f;

// The shared pool in four blocks; each block remembers the pane that holds it so that a pane
// taking a block over leaves the old holder with none, and a deleted pane frees its claim.
CGlassShard gShardPool[kShardPoolSize];
CGlass* gBlockHolder[kShardPoolBlocks] = {};
int gNextBlock = 0;

STextureRef gReflectTexture{0, 0, "reflect.tif"};

const uint16_t kShardIndices[6] = {0, 1, 2, 3, 4, 5};

// Looks at most 10 units down and at the world alone, so actors do not count as floor. With
// nothing found it gives kNoFloor, which is low enough to win the fmin in shatter: the shards then
// fall on past the pane's base.
float floorBelow(const CVector& from) {
  SProbe down = SProbe::ray(from, from + CVector(0, -10, 0));
  down.worldOnly = true;
  SProbeHit hit;
  return worldQuery()->sweep(down, &hit) ? hit.point.y : kNoFloor;
}

SVertex vertexAt(const CVector& p, float u, float v) { return SVertex{p.x, p.y, p.z, 0, 0, 0, u, v}; }

}  // namespace

// ---- Shards

void CGlassShard::setup(const SVertex* six, float ground, float floor) {
  memcpy(vertices, six, sizeof vertices);
  // The second triangle has the same three corners as the first, so three vertices are enough for
  // the centre. The vertices become offsets from it, which lets the shard move and turn about its
  // own middle.
  const CVector centre = (CVector(six[0].x, six[0].y, six[0].z) + CVector(six[1].x, six[1].y, six[1].z) +
                          CVector(six[2].x, six[2].y, six[2].z)) *
                         0.333f;
  for (SVertex& v : vertices) {
    v.x -= centre.x;
    v.y -= centre.y;
    v.z -= centre.z;
  }
  for (int t = 0; t < 2; t++) {
    SVertex* tri = vertices + 3 * t;
    const CVector a(tri[0].x, tri[0].y, tri[0].z), b(tri[1].x, tri[1].y, tri[1].z), c(tri[2].x, tri[2].y, tri[2].z);
    // The two triangles are wound in opposite ways, so the same formula gives them opposite
    // normals and each side of the shard is lit for its own direction.
    const CVector n = -unit(cross(b - a, c - b));
    for (int k = 0; k < 3; k++) tri[k].nx = n.x, tri[k].ny = n.y, tri[k].nz = n.z;
  }
  collisionMode = kNoCollision;
  const CVector still(0, 0, 0);
  launch(centre, &still, 5.0f);
  // Cleared after launch, so that nothing launch may have put there remains: a shard starts at
  // rest and drops straight down, tumbling only after its first impact.
  spin = spinRate = CVector(0, 0, 0);
  velocity = CVector(0, 0, 0);
  // Up to 10 percent either way, so that the shards of one pane do not all move in step.
  acceleration = acceleration * randomFloat(0.9f, 1.1f);
  collisionMode = kGroundHeight;
  life = kShardLife;
  groundHeight = ground;
  floorHeight = floor;
}

void CGlassShard::step(float timeStep) {
  spin = spin + spinRate * timeStep;
  update();
}

// Called for the landing, which can come twice. The first is at the pane's base line, where the
// ground is lowered to the real floor and the shard is thrown aside; the second finds both heights
// equal and changes nothing. A pane whose base is exactly at floor height skips the tumble.
int CGlassShard::onImpact(const CVector&) {
  if (groundHeight == floorHeight) return 0;
  // Off the base line: the shard tumbles away and settles on the floor.
  groundHeight = floorHeight;
  spinRate = CVector(randomFloat(-4 * kPi, 4 * kPi), randomFloat(-4 * kPi, 4 * kPi), randomFloat(-4 * kPi, 4 * kPi));
  velocity.x = randomFloat(-4, 4);
  velocity.z = randomFloat(-4, 4);
  // One pair of factors serves all six vertices, so front and back still coincide. Width and depth
  // shrink to between a sixteenth and a half while the height stays, which turns the triangle into
  // a splinter.
  const float sx = randomFloat(0.0625f, 0.5f), sz = randomFloat(0.0625f, 0.5f);
  for (SVertex& v : vertices) {
    v.x *= sx;
    v.z *= sz;
  }
  return 0;
}

// ---- The pool

int nextGlassShardBlock() { return gNextBlock; }

// The mask wraps any index into the pool, with four blocks 5 & 3 = 1, and works only while
// kShardPoolBlocks is a power of two. kShardsPerPane must cover the two shards shatter writes for
// each grid cell.
CGlassShard* glassShardBlock(int block) { return gShardPool + (block & (kShardPoolBlocks - 1)) * kShardsPerPane; }

// ---- The pane

CGlass::CGlass() : COrvexActor(&gGlassType) {}

// shatter writes through the holder's pointer when it takes a block over, so a deleted pane must
// not stay listed.
CGlass::~CGlass() {
  for (CGlass*& holder : gBlockHolder)
    if (holder == this) holder = nullptr;
}

void CGlass::exchangeProperties() {
  COrvexActor::exchangeProperties();
  const int32_t version = isExchangeLoading() ? gGlassType.loadVersionValue : kGlassLatestVersion;
  int32_t dropped = 0;
  char droppedText[64];
  exchangeVector(&glassSize, "glassSize");
  // Written as a negated "within range" so that a NaN, which fails every comparison, is caught as
  // well. One bad side replaces both: 20000,3 becomes 4,4.
  if (isExchangeLoading() && !(std::fabs(glassSize.x) <= kMaxPaneSize && std::fabs(glassSize.y) <= kMaxPaneSize)) {
    debugPrintf("%s: glassSize of CGlass \"%s\" cannot take \"%g,%g\": beyond %g, 4,4 is used\n",
                gExchangeSource ? gExchangeSource : "(no file)", name, double(glassSize.x), double(glassSize.y),
                double(kMaxPaneSize));
    glassSize.x = glassSize.y = 4.0f;
  }
  exchangeString(glassTexture.name, "glassTexture");
  if (version == 1 || version >= 8) {
    exchangeFloat(&opacity, "opacity");
    if (isExchangeLoading() && opacity > 1.0f) opacity = 1.0f;
  } else {
    // Versions 2 to 7 held an integer here. It is read and thrown away, so such a pane keeps the
    // opacity it already had.
    exchangeInt(&dropped, "opacity");
  }
  if (version >= 3) {
    exchangeInt(&shattered, "shattered");
    exchangeString(breakEvent, "breakEvent");
  }
  if (version >= 4) exchangeInt(&mirrorFlag, "mirrorFlag");
  if (version >= 5) exchangeString(breakableCondition, "breakableCondition");
  if (version >= 6 && version <= 8) {
    exchangeInt(&dropped, "backgroundFlag");
    exchangeString(droppedText, "brokenTexture");
  }
  if (version >= 7) exchangeString(breakWavName, "breakWavName");
  if (version >= 8) {
    exchangeFloat(&glowBias, "glowBias");
    exchangeFloat(&glowScale, "glowScale");
    exchangeString(glowTexture.name, "glowTexture");
  }
  if (version == 9) exchangeInt(&dropped, "selfLit");
  if (version >= 11) exchangeFloat(&glowScaleY, "glowScaleY");
  if (version >= 12) exchangeFloat(&glowOpacity, "glowOpacity");
  if (version >= 13) exchangeInt(&reflectInEditor, "reflectInEditor");
}

bool CGlass::setup(char* errorText, CStrList* messages) {
  glassSize.z = kThickness;
  if (!COrvexActor::setup(errorText, messages)) return false;
  if (!strcasecmp(glassTexture.name, "HEADLITE.RAW")) snprintf(glassTexture.name, sizeof glassTexture.name, "REDSPARK.TIF");
  setTexture(&glassTexture, 0);
  if (glowTexture.name[0]) setTexture(&glowTexture, 0);
  setTexture(&gReflectTexture, 0);
  // Has to come before the dormant test below, or a pane marked "none" would count as having a
  // break event.
  if (!strcasecmp(breakEvent, "none")) breakEvent[0] = '\0';
  drawable = 0;
  alwaysDraw = 1;
  // Without a break event nothing happens to the pane until it is hit.
  dormant = breakEvent[0] ? 0 : 1;
  // The pane's position is the middle of its bottom edge, not its centre: a 4 by 4 pane spans x -2
  // to 2, y 0 to 4 and z -0.05 to 0.05.
  const CBoundingBox3D box{{-glassSize.x / 2, 0, -glassSize.z / 2}, {glassSize.x / 2, glassSize.y, glassSize.z / 2}};
  setBounds(&box);
  return true;
}

// Damage asks this first; the break event and a grenade call shatter without it.
bool CGlass::canBreak() { return gEventList.evaluateCondition(breakableCondition); }

void CGlass::onDamage(SDamage*) {
  if (canBreak()) shatter(position);
}

bool CGlass::hitTest(CCollisionInfo* query) {
  // A broken pane lets queries through, except a mirror, which goes on stopping them.
  if (shattered && !mirrorFlag) return false;
  if (query->queryClass == 1 || query->queryClass == 4) return false;
  if (!collideBounds(this, query)) return false;
  query->groundType = kGlassGround;
  return true;
}

void CGlass::process(float timeStep) {
  if (!shattered) {
    if (gEventList.evaluateCondition(breakEvent)) shatter(position);
    return;
  }
  // The timer runs even when another pane has taken the shards over, so the pane still goes
  // dormant at the end.
  if (shardTimer > 0) {
    shardTimer -= timeStep;
    if (shards)
      for (int i = 0; i < kShardsPerPane; i++) shards[i].step(timeStep);
  } else {
    dormant = 1;
  }
}

void CGlass::shatter(const CVector&) {
  if (shattered) return;
  CVector front, back;
  matrix.transform(front, CVector(0, 0, 2));
  matrix.transform(back, CVector(0, 0, -2));
  // The floor may differ on the two sides of the pane, so it is probed two units to the front and
  // to the back. The lower one is used, as a shard may tumble to either side.
  const float floor = std::fmin(floorBelow(position + front), floorBelow(position + back));

  shattered = 1;
  // Blocks are handed out in turn, so with four of them a fifth break reuses the first pane's
  // block. That pane's flying shards disappear, but its kept ones are copies and stay.
  const int block = gNextBlock;
  gNextBlock = (gNextBlock + 1) % kShardPoolBlocks;
  if (gBlockHolder[block] && gBlockHolder[block] != this) gBlockHolder[block]->shards = nullptr;
  gBlockHolder[block] = this;
  shards = glassShardBlock(block);
  dormant = 0;
  shardTimer = kShardFlightTime;

  const float w = glassSize.x, h = glassSize.y;
  const CVector local[4] = {{w / 2, h, 0}, {-w / 2, h, 0}, {-w / 2, 0, 0}, {w / 2, 0, 0}};
  CVector c[4];
  for (int i = 0; i < 4; i++) {
    matrix.transform(c[i], local[i]);
    c[i] = c[i] + position;
  }
  // An eighth of the bottom edge and an eighth of the side edge, already in world space. On a 4 by
  // 4 pane a cell is half a unit each way, and the last of eight starts at 3.5.
  const CVector U = (c[3] - c[2]) * 0.125f, V = (c[1] - c[2]) * 0.125f;
  int coolDown = 0;
  keptShardCount = 0;
  // Leaves some edge shards standing as if still held by the frame, pushed outward by up to one
  // cell. The cool-down starts at 2 and drops by one after each cell, so the cell that kept a
  // shard and the one after it can keep no more.
  auto maybeKeep = [&](const CGlassShard& shard, int r, int col) {
    if (randomInt(0, 5) != 3 || coolDown != 0 || keptShardCount >= kMaxKeptShards) return;
    CGlassShard& kept = keptShards[keptShardCount++];
    kept = shard;
    if (r == 0) kept.position = kept.position - V * randomFloat(0, 1);
    if (col == kGlassGrid - 1) kept.position = kept.position + U * randomFloat(0, 1);
    if (r == kGlassGrid - 1) kept.position = kept.position + V * randomFloat(0, 1);
    if (col == 0) kept.position = kept.position - U * randomFloat(0, 1);
    coolDown = 2;
  };
  CGlassShard* next = shards;
  for (int r = 0; r < kGlassGrid; r++) {
    for (int col = 0; col < kGlassGrid; col++) {
      const CVector p = c[2] + U * float(col) + V * float(r);
      const float u0 = 0.125f * col, v0 = 0.125f * r, u1 = u0 + 0.125f, v1 = v0 + 0.125f;
      const SVertex a = vertexAt(p, u0, v0), b = vertexAt(p + U, u1, v0), d = vertexAt(p + U + V, u1, v1),
                    e = vertexAt(p + V, u0, v1);
      // Each shard: the front triangle and the same one wound the other way for the back.
      const SVertex first[6] = {a, b, d, a, d, b}, second[6] = {a, d, e, a, e, d};
      next->setup(first, position.y, floor);
      // This triangle has its sides on the cell's bottom and right, the second on its left and
      // top, so each is offered only where it touches the pane's border.
      if (r == 0 || col == kGlassGrid - 1) maybeKeep(*next, r, col);
      next++;
      next->setup(second, position.y, floor);
      if (col == 0 || r == kGlassGrid - 1) maybeKeep(*next, r, col);
      next++;
      if (coolDown > 0) coolDown--;
    }
  }
  breakSound = playSound2(breakWavName);
}

// True when any point of the way from a to b (in the pane's frame) lies within the pane's rectangle
// and within half a unit of its plane. A grenade covers a long way in one frame at a low frame rate:
// the whole of its step is tested, not only where it ended, so it cannot hop over the glass.
bool CGlass::grenadeCrosses(const CVector& a, const CVector& b) const {
  const CBoundingBox3D zone = {CVector(-glassSize.x / 2, 0, -kGrenadeReach),
                               CVector(glassSize.x / 2, glassSize.y, kGrenadeReach)};
  const CVector way = b - a;
  // The result is held against 1, the end of the step. A grenade going straight through from z -3
  // to z 3 meets the zone at -0.5, which is 2.5 / 6 = 0.42 of the way, and so breaks the pane.
  return intersectSegmentWithBox(&zone, &a, &way, nullptr) <= 1.0f;
}

void CGlass::grenadeCheck() {
  const SGrenadeTrack* tracks = nullptr;
  const int count = getGrenadeTracks(&tracks);
  for (int i = 0; i < count && !shattered; i++) {
    CVector from, to;
    // Taking off the position and applying the transposed rotation undoes the pane's placement, so
    // the test can use a plain upright box.
    matrix.transformTransposed(from, tracks[i].from - position);
    matrix.transformTransposed(to, tracks[i].to - position);
    if (grenadeCrosses(from, to)) shatter(position);
  }
}

int CGlass::renderSecondPass() {
  // Checked before the form is chosen, so a pane broken here is already drawn as shards in this
  // same call.
  if (!shattered) grenadeCheck();
  return shattered ? drawShattered() : drawIntact();
}

void CGlass::drawShard(const CGlassShard& shard, bool spun, bool reflect) {
  CVector camera;
  CMini3D::getCameraPosition(&camera);
  if (lengthSquared(shard.position - camera) > kDrawDistance * kDrawDistance) return;
  const CEulerAngles turn = spun ? CEulerAngles{shard.spin.x, shard.spin.y, shard.spin.z} : CEulerAngles{0, 0, 0};
  // A shard's position is in the world, as the intact pane's is: pushed from the world's origin,
  // not from whatever drawing position the draws before left, and tested for view where it stands.
  CMatrix turned;
  turned.fromEuler(turn);
  pushPlaced(turned, shard.position);
  // The test is made at the pushed placement, so the matrix must be popped on this way out too.
  // Kept shards skip it and have only the distance limit.
  if (spun && !CMini3D::isSphereVisible(&gZeroVector, 0.5f)) {
    CMini3D::popMatrix();
    return;
  }
  if (reflect)
    drawReflection(shard.vertices, 6, kShardIndices, 2);
  else
    CMini3D::polyList(shard.vertices, 6, kShardIndices, 2);
  CMini3D::popMatrix();
}

int CGlass::drawShattered() {
  setTexture(&glassTexture, 0);
  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::setAlpha(opacity);
  CMini3D::enableAlphaBlend();
  // All the glass goes first and all the sheen second, so texture and blend mode change once and
  // not for every shard.
  for (int pass = 0; pass < 2; pass++) {
    const bool reflect = pass == 1;
    if (reflect) {
      setTexture(&gReflectTexture, 0);
      CMini3D::setBlendMode(kBlendModeAdd);
    }
    if (shardTimer > 0 && shards)
      for (int i = 0; i < kShardsPerPane; i++) drawShard(shards[i], true, reflect);
    for (int i = 0; i < keptShardCount; i++) drawShard(keptShards[i], false, reflect);
  }
  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::disableAlphaBlend();
  return 1;
}

int CGlass::drawIntact() {
  const float w = glassSize.x / 2, h = glassSize.y / 2;
  CVector up;
  matrix.transform(up, CVector(0, h, 0));
  // The quad below is built around its own middle, while the pane's position is at its base, so it
  // is raised by half the height.
  const CVector centre = position + up;
  pushPlaced(matrix, centre);
  const float lo[3] = {-w, -h, 0}, hi[3] = {w, h, 0};
  if (!gOrvexSet.isBoxVisible(lo, hi)) {
    CMini3D::popMatrix();
    return 0;
  }
  // Four corners for each face, because the faces need opposite normals; the second half of the
  // indices is wound the other way to match.
  const SVertex quad[8] = {
      {w, h, 0, 0, 0, -1, 0, 0},  {-w, h, 0, 0, 0, -1, 1, 0}, {-w, -h, 0, 0, 0, -1, 1, 1}, {w, -h, 0, 0, 0, -1, 0, 1},
      {w, h, 0, 0, 0, 1, 0, 0},   {-w, h, 0, 0, 0, 1, 1, 0},  {-w, -h, 0, 0, 0, 1, 1, 1},  {w, -h, 0, 0, 0, 1, 0, 1},
  };
  static const uint16_t kIndices[12] = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6};
  setTexture(&glassTexture, 0);
  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::setAlpha(opacity);
  CMini3D::enableAlphaBlend();
  setTextureAddressMode(3, 0);
  // A mirror shows what lies behind through the set's own reflection: it must not hide it.
  if (mirrorFlag) CMini3D::setZMode(kDepthTestOnly);
  CMini3D::polyList(quad, 8, kIndices, 4);
  if (mirrorFlag) CMini3D::setZMode(kDepthTestAndWrite);
  if (!mirrorFlag && !selfIlluminated) {
    setTexture(&gReflectTexture, 0);
    CMini3D::setBlendMode(kBlendModeAdd);
    drawReflection(quad, 8, kIndices, 4);
  }
  if (glowTexture.name[0]) {
    CVector camera, toCamera;
    CMini3D::getCameraPosition(&camera);
    matrix.transformTransposed(toCamera, unit(camera - centre));
    SVertex glow[4];
    for (int i = 0; i < 4; i++) {
      glow[i] = quad[i];
      // The glow is a scaled copy of the first face, shifted towards the camera by glowBias in the
      // pane's own frame.
      glow[i].x = glow[i].x * glowScale + glowBias * toCamera.x;
      glow[i].y = glow[i].y * glowScaleY + glowBias * toCamera.y;
      glow[i].z = glow[i].z + glowBias * toCamera.z;
    }
    setTexture(&glowTexture, 0);
    CMini3D::setBlendMode(kBlendModeAdd);
    // Strongest when seen straight on and gone when seen edge on: with toCamera.z at 0.25 the root
    // gives half of glowOpacity. It must be set here, since drawReflection leaves the alpha at 1.
    CMini3D::setAlpha(std::sqrt(std::fabs(toCamera.z)) * glowOpacity);
    CMini3D::polyList(glow, 4, kIndices, 2);
  }
  CMini3D::setBlendMode(kBlendModeAlpha);
  CMini3D::disableAlphaBlend();
  CMini3D::setAlpha(1.0f);
  CMini3D::popMatrix();
  return 1;
}

void CGlass::drawReflection(const SVertex* vertices, int vertexCount, const uint16_t* indices, int triangleCount) {
  // The sheen fades with the depth of what is drawn: the pushed placement's own origin.
  float depth = CMini3D::viewDepth(&gZeroVector);
  if (depth < 0) depth = 0;
  if (depth > kReflectionRange) return;
  // Half strength at depth 0, 0.25 at 50 and nothing at 100. The caller must have its placement
  // pushed, as the depth is taken at that origin.
  CMini3D::setAlpha((kReflectionRange - depth) * 0.005f);
  // The reflection texture hangs in front of the camera: project it from the camera's own frame.
  CEulerAngles angles;
  CVector eye;
  CMini3D::getCameraAngles(&angles);
  CMini3D::getCameraPosition(&eye);
  CMatrix m;
  m.fromEuler(angles);
  float projection[16];
  for (int k = 0; k < 3; k++) {
    const CVector axis(m.m[0][k], m.m[1][k], m.m[2][k]);
    for (int row = 0; row < 3; row++) projection[row * 4 + k] = (&axis.x)[row];
    projection[k * 4 + 3] = 0;
    // Together with the axes above this forms a world to camera matrix: the eye itself comes out
    // at the origin, because its own dot product is taken off again.
    projection[12 + k] = -dot(eye, axis);
  }
  projection[15] = 1;
  CMini3D::setTextureProjection(projection, 1.0f, 1024.0f);
  CMini3D::setZMode(kDepthProjected);
  CMini3D::polyList(vertices, vertexCount, indices, triangleCount);
  CMini3D::setZMode(kDepthTestAndWrite);
  CMini3D::setAlpha(1.0f);
}

bool isGlassBroken(const char* paneName) {
  // The cast keeps an actor of another type from being read as a pane; without a pane the answer
  // is false.
  COrvexActor* actor = castActor(gMissionState.findActor(paneName), gGlassType.hash);
  return actor && static_cast<CGlass*>(actor)->isBroken();
}
