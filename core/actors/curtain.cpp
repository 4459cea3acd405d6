#include "core/actors/curtain.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/physics/actorcollide.h"
#include "core/state/damage.h"
#include "core/state/propexchange.h"
#include "core/state/characterbase.h"
#include "core/state/eventlist.h"
#include "core/physics/collisioninfo.h"
#include "core/physics/thirtieths.h"
#include "core/world/orvexset.h"
#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/statesaver.h"

SActorType gCurtainType;

namespace {

const SActorTypeRegistration kCurtainRegistration(&gCurtainType, "CCurtain", createActorOf<CCurtain>,
                                                  kCurtainLatestVersion, &gOrvexActorType, sizeof(CCurtain));

constexpr float kStep = 1.0f / 60.0f;
constexpr float kFall = 32.0f;
constexpr float kRestSpeed = 0.2f;
constexpr float kRestDistance = 0.2f;
constexpr float kLandSpeed = 0.5f;
constexpr float kDefaultCylinderHeight = 6.0f;
constexpr float kTearRepeat = 0.5f;
constexpr float kTearSearch = 9999.9f;
constexpr float kLinger = 2.0f;
// A half-texel border on a 256-texel texture.
constexpr float kUvScale = 252.0f / 256.0f;
constexpr float kUvBorder = 1.0f / 128.0f;

// Shared by every curtain: the characters near the cloth in this step, and the normal sums of the
// drawing.
SCurtainCylinder gCylinders[CCurtain::kMaxCylinders];
CVector gNormalSums[CCurtain::kMaxPoints];

CVector cross(const CVector& a, const CVector& b) {
  return CVector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

void growBox(CVector& lo, CVector& hi, const CVector& p) {
  lo = CVector(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
  hi = CVector(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
}

// Cells across a length, never fewer than one: a thin or inverted curtain still has a cell.
double cellsAcross(float length, float patch) {
  const double cells = std::trunc(double(length) / double(patch));
  return cells >= 1 ? cells : 1;
}

// dampen, friction and spring are shares of a velocity or of a correction: all of it at 1, none
// at 0. Beyond those ends a step gives the cloth more speed than it had, or drives a point past
// its link, and the cloth flies apart; a root of a negative dampen is not a number at all.
float heldShare(float value, float fallback) { return std::isnan(value) ? fallback : std::clamp(value, 0.0f, 1.0f); }
constexpr float kDefaultDampen = 0.99f;
constexpr float kDefaultSpring = 0.0f;
constexpr float kDefaultFriction = 0.5f;

template <class T>
T* allocateOrDie(size_t count) {
  T* block = static_cast<T*>(malloc(count * sizeof(T)));
  if (!block) FATAL("CCurtain::setup - Out of memory");
  return block;
}

}  // namespace

CCurtain::CCurtain() : COrvexActor(&gCurtainType) {
  const CBoundingBox3D box{{-curtainSize.x / 2, -0.1f, -curtainSize.z / 2},
                           {curtainSize.x / 2, curtainSize.y + 0.1f, curtainSize.z / 2}};
  setBounds(&box);
}

CCurtain::~CCurtain() { freeBuffers(); }

void CCurtain::freeBuffers() {
  CMini3D::free32(vertices);
  free(points);
  free(frontIndices);
  free(backIndices);
  vertices = nullptr;
  points = nullptr;
  frontIndices = backIndices = nullptr;
}

void CCurtain::exchangeProperties() {
  COrvexActor::exchangeProperties();
  const bool loading = isExchangeLoading();
  const int32_t version = loading ? gCurtainType.loadVersionValue : kCurtainLatestVersion;
  exchangeVector(&curtainSize, "curtainSize");
  exchangeString(texture.name, "curtainTexture");
  int32_t dropped = 0;
  if (loading && version < 7) exchangeInt(&dropped, "opacity");
  if (loading && (version == 2 || version == 3)) {
    int32_t cinched = 0;
    exchangeInt(&cinched, "cinched");
    cinchedTop = (cinched & 1) != 0;
    cinchedBottom = (cinched & 2) != 0;
    cinchedLeft = (cinched & 4) != 0;
    cinchedRight = (cinched & 8) != 0;
  }
  if (version >= 2) {
    exchangeFloat(&weight, "weight");
    exchangeFloat(&dampen, "dampen");
    exchangeFloat(&spring, "spring");
    exchangeFloat(&friction, "friction");
    if (loading) holdShares();
    exchangeFloat(&gravity, "gravity");
    exchangeInt(&hitFloor, "hitFloor");
  }
  if (version >= 3) exchangeInt(&simulateMe, "simulateMe");
  if (version >= 4) {
    exchangeInt(&cinchedTop, "cinchedTop");
    exchangeInt(&cinchedBottom, "cinchedBottom");
    exchangeInt(&cinchedLeft, "cinchedLeft");
    exchangeInt(&cinchedRight, "cinchedRight");
    exchangeInt(&falling, "falling");
    exchangeString(letGoEvent, "letGoEvent");
  }
  if (version >= 5) exchangeFloat(&patchSize, "patchSize");
  if (loading && version == 6) exchangeInt(&dropped, "blockVirtualDirectorFlag");
  if (version >= 7) {
    exchangeFloat(&opacity, "opacity");
    exchangeInt(&transp, "transp");
  }
  if (version >= 8) exchangeInt(&twoSided, "twoSided");
  if (version >= 9) exchangeInt(&zigZag, "zigZag");
  if (version >= 10) exchangeFloat(&specFlag, "specFlag");
}

bool CCurtain::setup(char* errorText, CStrList* messages) {
  if (!COrvexActor::setup(errorText, messages)) return false;
  holdShares();
  setTexture(&texture, 0);
  buildGrid();
  placeFromLocal();
  localFromWorld();
  drawable = 1;
  alwaysDraw = transp ? 1 : 0;
  return true;
}

void CCurtain::holdShares() {
  dampen = heldShare(dampen, kDefaultDampen);
  spring = heldShare(spring, kDefaultSpring);
  friction = heldShare(friction, kDefaultFriction);
}

void CCurtain::buildGrid() {
  // A patch of zero or less would never make the grid smaller.
  if (!(patchSize > 0)) patchSize = 1;
  const float width = curtainSize.x, height = curtainSize.y;
  double across = cellsAcross(width, patchSize), down = cellsAcross(height, patchSize);
  // Large curtains become coarse instead of slow.
  while ((across + 1) * (down + 1) > kMaxGridPoints) {
    patchSize *= 2;
    across = cellsAcross(width, patchSize);
    down = cellsAcross(height, patchSize);
  }
  cellsX = int32_t(across);
  cellsY = int32_t(down);
  const int W = cellsX + 1;
  pointCount = W * (cellsY + 1);
  pointCapacity = pointCount + kSparePoints;

  freeBuffers();
  vertices = static_cast<SVertex*>(CMini3D::alloc32(pointCapacity));
  points = allocateOrDie<SCurtainPoint>(size_t(pointCapacity));
  memset(points, 0, size_t(pointCapacity) * sizeof(SCurtainPoint));

  const float dx = width / float(cellsX), dy = height / float(cellsY);
  for (int r = 0; r <= cellsY; r++) {
    for (int c = 0; c <= cellsX; c++) {
      SCurtainPoint& p = points[r * W + c];
      float z = 0;
      if (zigZag) {
        // Pleats: in, flat, out, flat.
        const int phase = c % 4;
        z = phase == 1 ? -dx / 2 : (phase == 3 ? dx / 2 : 0);
      }
      p.rest = CVector(-width / 2 + float(c) * dx, height - float(r) * dy, z);
      p.pinned = (r == 0 && cinchedTop) || (r == cellsY && cinchedBottom) || (c == 0 && cinchedLeft) ||
                 (c == cellsX && cinchedRight);
      p.corner = (r == 0 || r == cellsY) && (c == 0 || c == cellsX);
      p.u = (p.rest.x / width + 0.5f) * kUvScale + kUvBorder;
      p.v = (1 - p.rest.y / height) * kUvScale + kUvBorder;
      if (twoSided) p.u *= 0.5f;
      p.local = p.rest;
    }
  }
  // Links to the left, to the right and up, each as long as the flat grid has it.
  for (int r = 0; r <= cellsY; r++) {
    for (int c = 0; c <= cellsX; c++) {
      SCurtainPoint& p = points[r * W + c];
      auto link = [&](int other) {
        p.links[p.linkCount] = other;
        p.restLengths[p.linkCount] = p.rest.subtract(points[other].rest).length();
        p.linkCount++;
      };
      if (c > 0) link(r * W + c - 1);
      if (c < cellsX) link(r * W + c + 1);
      if (r > 0) link((r - 1) * W + c);
    }
  }

  triangleCount = 2 * cellsX * cellsY;
  frontIndices = allocateOrDie<uint16_t>(size_t(triangleCount) * 3);
  backIndices = allocateOrDie<uint16_t>(size_t(triangleCount) * 3);
  int at = 0;
  for (int r = 0; r < cellsY; r++) {
    for (int c = 0; c < cellsX; c++) {
      const int a = r * W + c, b = (r + 1) * W + c;
      const uint16_t cell[6] = {uint16_t(a), uint16_t(b), uint16_t(b + 1), uint16_t(a), uint16_t(b + 1), uint16_t(a + 1)};
      for (int i = 0; i < 6; i++) {
        frontIndices[at + i] = cell[i];
        backIndices[at + i] = cell[5 - i];
      }
      at += 6;
    }
  }
}

void CCurtain::placeFromLocal() {
  for (int i = 0; i < pointCount; i++) {
    SCurtainPoint& p = points[i];
    localToWorld(p.world, p.local);
    p.previous = p.world;
  }
}

void CCurtain::localFromWorld() {
  if (pointCount <= 0) return;
  CVector lo = CVector(3.4e38f, 3.4e38f, 3.4e38f), hi = CVector(-3.4e38f, -3.4e38f, -3.4e38f);
  for (int i = 0; i < pointCount; i++) {
    SCurtainPoint& p = points[i];
    matrix.transformTransposed(p.local, p.world.subtract(position));
    growBox(lo, hi, p.local);
  }
  const CBoundingBox3D box{lo, hi};
  setBounds(&box);
}

void CCurtain::resetCloth() {
  for (int i = 0; i < pointCount; i++) points[i].local = points[i].rest;
  placeFromLocal();
}

int CCurtain::gatherCylinders(const CVector& boxMin, const CVector& boxMax) {
  int count = 0;
  for (int i = 0; i < gOrvexSet.characterCount && count < kMaxCylinders; i++) {
    auto* character = static_cast<CCharacterBase*>(castActor(gOrvexSet.characters[i], gCharacterType.hash));
    if (!character || character->getLifeState() != 0) continue;
    const CVector& at = character->position;
    const float h = character->height < 0 ? kDefaultCylinderHeight : character->height;
    const float r = character->radius;
    if (at.x + r < boxMin.x || at.x - r > boxMax.x || at.z + r < boxMin.z || at.z - r > boxMax.z ||
        at.y + h < boxMin.y || at.y > boxMax.y)
      continue;
    gCylinders[count++] = {at, h, r};
  }
  return count;
}

bool CCurtain::isRestless() const {
  for (int i = 0; i < pointCount; i++) {
    const SCurtainPoint& p = points[i];
    if (p.pinned || p.torn) continue;
    if (p.velocity.length() > kRestSpeed || p.local.subtract(p.rest).length() > kRestDistance) return true;
  }
  return false;
}

void CCurtain::process(float timeStep) {
  COrvexActor::process(timeStep);
  if (hitTimer > 0) hitTimer = std::max(0.0f, hitTimer - timeStep);
  if (!points) return;
  if (!wasProcessedRecently() && !falling) {
    // Unseen: after a while the cloth quietly goes back to its rest shape.
    if (lingerTimer != 0) {
      lingerTimer -= kStep;
      if (lingerTimer <= 0) {
        lingerTimer = 0;
        resetCloth();
      }
    }
    return;
  }
  if (!simulateMe) return;
  if (gEventList.evaluateCondition(letGoEvent)) falling = 1;
  // A curtain with a let-go event hangs still until it is let go.
  if (strcmp(letGoEvent, "none") != 0 && !falling) return;
  if (hitFloor) floorY = collisionProbe() + 0.1f;

  CVector lo = points[0].world, hi = points[0].world;
  for (int i = 1; i < pointCount; i++) growBox(lo, hi, points[i].world);
  invStep = 60;
  const int cylinderCount = gatherCylinders(lo, hi);

  awake = 1;
  if (cylinderCount == 0 && !falling && hitTimer == 0) {
    awake = isRestless() ? 1 : 0;
    if (!awake) return;
  }

  // The cloth takes its fixed step once a thirtieth of a second, the game's own frame, whatever
  // the frame rate: a step a frame made it fall twice as fast at 60 frames a second and six times
  // slower at 5. In index order: each point sees the points before it.
  for (int step = physics::thirtiethsRun(stepClock, timeStep); step > 0 && simulateMe; step--) {
    for (int i = 0; i < pointCount; i++) points[i].contact = 0;
    for (int i = 0; i < pointCount; i++)
      if (!points[i].pinned) stepPoint(points[i], cylinderCount);
    bool allDown = true;
    for (int i = 0; i < pointCount; i++) {
      SCurtainPoint& p = points[i];
      if (p.contact) p.velocity.scaleInPlace(heldShare(friction, kDefaultFriction));
      p.previous = p.world;
      if (p.world.y > floorY) allDown = false;
    }
    if (hitFloor && allDown) simulateMe = 0;
    localFromWorld();
  }
}

void CCurtain::stepPoint(SCurtainPoint& p, int cylinderCount) {
  // Drag: 5 % of the speed a step, and a fall of 32. The point's mass (weight, four times at a
  // corner) divides out of both, so it is left out: a weight too small or too large to divide by
  // would give a point no speed that is a number.
  p.velocity.scaleInPlace(std::sqrt(heldShare(dampen, kDefaultDampen)));
  const CVector acceleration(-3 * p.velocity.x, -kFall - 3 * p.velocity.y, -3 * p.velocity.z);
  p.velocity.addInPlace(acceleration.scaled(kStep));
  p.world.addInPlace(p.velocity.scaled(kStep));

  if (hitFloor && p.world.y < floorY) {
    p.world.y = floorY;
    p.velocity = CVector(0, 0, 0);
    p.contact = 1;
  }

  for (int c = 0; c < cylinderCount; c++) {
    const SCurtainCylinder& cyl = gCylinders[c];
    const float bottom = cyl.position.y, top = bottom + cyl.height;
    const float dx = p.world.x - cyl.position.x, dz = p.world.z - cyl.position.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    const bool within = p.world.y >= bottom && p.world.y <= top;
    // A hanging point gains more than the landing speed from one step of its fall before its
    // links hold it again, so only a point that came down from above the top lands there; one
    // that was already beside the character is pushed aside.
    if (p.velocity.y < -kLandSpeed && within && d < cyl.radius && p.previous.y >= top) {
      // Falling onto the character: it lands on top.
      p.contact = 1;
      p.velocity.y = 0;
      p.world.y = top;
    } else if (within && d <= cyl.radius) {
      if (p.previous.y > bottom && p.previous.y < top) {
        // Came in from the side: out again to the cylinder's wall.
        const float ux = d > 0 ? dx / d : 1, uz = d > 0 ? dz / d : 0;
        const CVector out(cyl.position.x + ux * cyl.radius, p.world.y, cyl.position.z + uz * cyl.radius);
        p.velocity.addInPlace(out.subtract(p.world).scaled(invStep));
        p.world = out;
        p.contact = 1;
      } else {
        const float y = p.previous.y <= bottom ? bottom : top;
        p.velocity.y += (y - p.world.y) * invStep;
        p.world.y = y;
      }
    }
  }

  for (int l = 0; l < p.linkCount; l++) {
    SCurtainPoint& q = points[p.links[l]];
    const float length = p.restLengths[l];
    const CVector apart = p.world.subtract(q.world);
    const float d = apart.length();
    if (d > length) {
      const CVector e = apart.scaled((d - length) / d);
      p.world = p.world.subtract(e);
      p.velocity = p.velocity.subtract(e.scaled(invStep));
      if (!q.pinned) q.velocity.addInPlace(e.scaled(invStep));
    } else if (d < length && d > 0.01f) {
      const CVector push = apart.scaled((length - d) / d * heldShare(spring, kDefaultSpring));
      p.world.addInPlace(push);
      p.velocity.addInPlace(push.scaled(invStep));
    }
  }
}

void CCurtain::onDamage(SDamage* damage) {
  damage->flagA = 0;
  if (hitTimer > 0 || !points) return;
  int nearest = -1;
  float best = kTearSearch * kTearSearch;
  for (int i = 0; i < pointCount; i++) {
    const float d = points[i].local.distanceSquared(damage->hitPointLocal);
    if (d < best) {
      best = d;
      nearest = i;
    }
  }
  if (nearest < 0 || pointCount >= pointCapacity) return;
  SCurtainPoint& hit = points[nearest];
  // Only inside the cloth, below the top row, and not beside an earlier tear.
  if (hit.torn || hit.linkCount <= 2) return;
  for (int l = 0; l < hit.linkCount; l++)
    if (points[hit.links[l]].torn) return;

  const int n = pointCount;
  hit.torn = 1;
  points[n] = hit;
  points[n].linkCount--;  // the copy does not hang from the point above
  pointCount++;
  const int W = cellsX + 1, row = nearest / W;
  // The point below hangs from the copy now.
  for (int j = (row + 1) * W; j < n; j++) {
    for (int l = 0; l < points[j].linkCount; l++) {
      if (points[j].links[l] != nearest) continue;
      points[j].links[l] = n;
      points[j].torn = 1;
    }
  }
  // So do the cells below it: the cloth opens there.
  for (int i = row * cellsX * 6; i < triangleCount * 3; i++) {
    if (frontIndices[i] == nearest) frontIndices[i] = uint16_t(n);
    if (backIndices[i] == nearest) backIndices[i] = uint16_t(n);
  }
  points[nearest].velocity = damage->push;
  points[n].velocity = damage->push;
  hitTimer = kTearRepeat;
}

bool CCurtain::hitTest(CCollisionInfo* query) {
  const int c = query->queryClass;
  if (c == 0 || c == 1 || c == 4) return false;
  if (!collideBounds(this, query)) return false;
  query->groundType = 10;
  return true;
}

int CCurtain::render() {
  if (gOrvexSet.isRenderingToTexture() || transp) return 0;
  return draw();
}

int CCurtain::renderSecondPass() {
  if (!transp) return 0;
  return draw();
}

int CCurtain::draw() {
  if (!points || !vertices) return wasProcessedRecently();
  pushTransform();
  if (CMini3D::isBoxVisible(&localBoxMin.x, &localBoxMax.x)) {
    stampFrame();
    lingerTimer = kLinger;
    CRenderStateSaver saver(kSaveAlphaBlend | kSaveAlpha);
    if (transp) {
      CMini3D::setAlpha(opacity);
      CMini3D::enableAlphaBlend();
    }
    for (int i = 0; i < pointCount; i++) gNormalSums[i] = CVector(0, 0, 0);
    for (int t = 0; t < triangleCount; t++) {
      const uint16_t* tri = &frontIndices[t * 3];
      const CVector& a = points[tri[0]].local;
      const CVector& b = points[tri[1]].local;
      const CVector& c = points[tri[2]].local;
      CVector n = cross(b.subtract(a), c.subtract(b));
      const float length = n.length();
      if (length > 0) n.scaleInPlace(1 / length);
      for (int k = 0; k < 3; k++) gNormalSums[tri[k]].addInPlace(n);
    }
    for (int i = 0; i < pointCount; i++) {
      const SCurtainPoint& p = points[i];
      CVector n = gNormalSums[i];
      const float length = n.length();
      if (length > 0) n.scaleInPlace(1 / length);
      vertices[i] = {p.local.x, p.local.y, p.local.z, n.x, n.y, n.z, p.u, p.v};
    }
    gOrvexSet.renderMesh(&texture, vertices, pointCount, frontIndices, triangleCount);
    for (int i = 0; i < pointCount; i++) {
      vertices[i].nx = -vertices[i].nx;
      vertices[i].ny = -vertices[i].ny;
      vertices[i].nz = -vertices[i].nz;
    }
    gOrvexSet.renderMesh(&texture, vertices, pointCount, backIndices, triangleCount);
  }
  popTransform();
  return wasProcessedRecently();
}
