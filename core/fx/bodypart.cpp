/*
 * Keeps a fixed pool of flying model pieces and moves, rests, bleeds and draws them. A piece is
 * set up by spawnBodyPart, takes its model and pose in dismember and flies from launch on, in that
 * order, because launching, updating and drawing skip a piece without a model. updateBodyParts
 * steps the moving ones, and onImpact decides when one has come to rest. The pool fills from the
 * front, and gInUse falls back only in resetBodyParts. gDrawList holds the same pieces ordered by
 * model, so it is rebuilt when a piece is spawned or gets its model.
 */
#include "core/fx/bodypart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include "core/fx/fxsound.h"
#include "core/fx/fxworld.h"
#include "core/fx/gore.h"
#include "core/physics/substeps.h"
#include "core/state/game.h"
#include "core/physics/vecops.h"
#include "core/world/groundtypes.h"
#include "engine/base/cnumbers.h"
#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/math/dirmat.h"
#include "engine/math/random.h"

using namespace vecops;

namespace {

constexpr float kLaunchLife = 10.0f;
constexpr float kFallLife = 5.0f;
constexpr float kBleedChance = 0.08f;  // a thirtieth of a second's
constexpr float kMinScreenSize = 5.0f;
constexpr int kSoundSlots = 4;

CBodyPart gParts[kBodyParts];
int gInUse = 0;
CBodyPart* gDrawList[kBodyParts];
uint32_t gSounds[kSoundSlots];
int gNextSound = 0;

void rebuildDrawList() {
  for (int i = 0; i < gInUse; i++) gDrawList[i] = &gParts[i];
  std::stable_sort(gDrawList, gDrawList + gInUse, [](const CBodyPart* a, const CBodyPart* b) {
    // std::less gives a total order even for pointers into unrelated objects, which a plain < does
    // not promise. Pieces without a model compare as null.
    return std::less<const CBodyPartModel*>()(a->model, b->model);
  });
}

void randomSpin(CVector& spin) {
  spin.x = randomFloat(-5 * kPi, 5 * kPi);
  spin.z = randomFloat(-5 * kPi, 5 * kPi);
  spin.y = randomFloat(-9 * kPi, 9 * kPi);
}

// The footstep surface a knock sounds like; null for silent surfaces.
const char* knockSurface(int groundType) {
  switch (groundType) {
    case kGroundDefault:
    case kGroundConcrete:
    case kGroundBrick:
      return getGroundFootstepCode(kGroundConcrete);
    case kGroundDirt:
    case kGroundGrass:
    case kGroundLeaves:
    case kGroundSnow:
      return getGroundFootstepCode(kGroundDirt);
    case kGroundMetal:
      return getGroundFootstepCode(kGroundMetal);
    case kGroundWood:
    case kGroundCarpet:
      return getGroundFootstepCode(kGroundWood);
    case kGroundMarble:
      return getGroundFootstepCode(kGroundMarble);
    case kGroundMud:
    case kGroundBlood:
    case kGroundFlesh:
      return getGroundFootstepCode(kGroundMud);
    case kGroundGravel:
      return getGroundFootstepCode(kGroundGravel);
    default:
      return nullptr;
  }
}

CVector rotate(const CEulerAngles& a, const CVector& v) {
  CMatrix m;
  m.fromEuler(a);
  CVector out;
  return m.transform(out, v);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The pool

CBodyPart* spawnBodyPart(const CVector& position, const CEulerAngles& orientation, const CVector* velocity, void*,
                         int bloodKind) {
  // A full pool gives up a random piece, even one in flight, so a pointer returned earlier may
  // later stand for another piece.
  CBodyPart* part = gInUse < kBodyParts ? &gParts[gInUse++] : &gParts[randomDraw() % kBodyParts];
  part->clear();
  part->position = position;
  part->orientation = orientation;
  if (velocity) {
    part->launchVelocity = *velocity;
    const float speed = velocity->length();
    // Slow throws are raised to kMinSpeed in the same direction. A zero velocity has no direction
    // and stays zero.
    if (speed > 0.0f && speed < CBodyPart::kMinSpeed) part->launchVelocity = *velocity * (CBodyPart::kMinSpeed / speed);
  } else {
    part->launchVelocity = randomLaunchVelocity();
  }
  part->bloodKind = bloodKind;
  rebuildDrawList();
  return part;
}

void blastBodyParts(const CVector& point, float radius) {
  for (int i = 0; i < gInUse; i++) {
    CBodyPart& p = gParts[i];
    if (lengthSquared(p.position - point) > radius * radius) continue;
    const float speed = randomFloat(10.5f, 12.5f);
    randomSpin(p.spin);
    p.restTime = 0.0f;
    const CVector away = unit(p.position - point);
    // The upward speed is drawn on its own, while the sideways part shrinks with the height
    // difference: a piece straight above the point is thrown up only.
    const CVector v(away.x * speed, randomFloat(20.0f, 25.0f), away.z * speed);
    // Calls the particle's launch directly, so the bones and bounds stay as the piece's own launch
    // centred them.
    p.COrvexParticle::launch(p.position, &v, kLaunchLife);
    p.lastImpact = p.position;
  }
}

void resetBodyParts() {
  gInUse = 0;
  for (CBodyPart& p : gParts) p.clear();
}

void updateBodyParts(float dt) {
  for (int i = 0; i < gInUse; i++) {
    CBodyPart& p = gParts[i];
    if (!p.model || p.isHidden()) continue;
    // Life run out counts as resting too, so such a piece stays where it is and can still fall
    // later.
    if (p.life <= 0.0f || !p.moving) {
      // Resting: falls again when the floor it lies on is gone.
      if (fxIsSurfaceHidden(p.hitRoom, p.hitBreaker, p.hitPart)) {
        const CVector still(0, 0, 0);
        p.moving = 1;
        p.COrvexParticle::launch(p.position, &still, kFallLife);
      }
      continue;
    }
    p.COrvexParticle::update();
    p.orientation.pitch += dt * p.spin.x;
    p.orientation.heading += dt * p.spin.y;
    p.orientation.bank += dt * p.spin.z;
    // The spin fades with time: a frame of 0.1 s takes a tenth of it.
    p.spin = p.spin * (1.0f - dt);
    if (p.velocity.length() > 1.0f) {
      // The chance is a thirtieth of a second's: a longer frame bleeds as many drops as the
      // frames it stands for would, a shorter one fewer.
      const float expected = kBleedChance * dt * physics::kStepsPerSecond;
      // A frame of half a second expects 0.08 * 15 = 1.2 drops: one for certain and a second with
      // a chance of 0.2.
      const float whole = std::floor(expected);
      const int drops = int(whole) + (randomChance(expected - whole) ? 1 : 0);
      const CVector still(0, 0, 0);
      for (int d = 0; d < drops; d++) CGore::spawnBloodParticle(p.position, &still, p.bloodKind);
    }
    p.room = fxFindRoomAtPoint(p.position);
  }
}

void drawBodyParts() {
  for (int i = 0; i < gInUse; i++) gDrawList[i]->render();
}

int bodyPartsInUse() { return gInUse; }
// Accepts the whole pool, so an index at or past bodyPartsInUse gives a cleared or unused piece,
// not null.
CBodyPart* bodyPart(int index) { return index >= 0 && index < kBodyParts ? &gParts[index] : nullptr; }

// ---------------------------------------------------------------------------------------------
// One part

void CBodyPart::clear() {
  position = velocity = launchVelocity = spin = CVector(0, 0, 0);
  orientation = CEulerAngles{0, 0, 0};
  life = 0.0f;
  moving = 1;
  model = nullptr;
  boneCount = 0;
  restTime = 0.0f;
  boundsMin = CVector(-1, -1, -1);
  boundsMax = CVector(1, 1, 1);
  lights.count = -1;
  room = -1;
  hitRoom = hitPart = hitBreaker = -1;
  hitGroundType = 0;
}

// Applies to blood kind 1 alone, so turret parts, spawned with 0, stay visible. Hidden pieces are
// not updated either.
bool CBodyPart::isHidden() const { return gGameState.vextonFlag && bloodKind == 1; }

bool CBodyPart::dismember(CBodyPartSource* instance, int part) {
  // The flags hold 100 model parts; later numbers are not model parts a piece can carry.
  if (!instance || part < 0 || part >= kBodyPartModelParts || !instance->canGiveUpPart(part)) return false;
  instance->setPartStatus(part, false);
  // The first part taken fixes the model and copies the pose, so the piece keeps that pose while
  // the source moves on. Further parts just add their flags.
  if (!model) {
    model = instance->model();
    std::memset(partFlags, 0, sizeof partFlags);
    const CXform* pose = instance->updateBones();
    boneCount = std::min(std::max(instance->boneCount(), 0), kBodyPartBones);
    for (int i = 0; i < boneCount; i++) bones[i] = pose[i];
    rebuildDrawList();
  } else if (instance->model() != model) {
    debugPrintf("BODYPART WARNING: Tried to dismember from model '%s',\n  but body part was already setup with model '%s'\n",
                instance->model() ? instance->model()->name() : "", model->name());
  }
  partFlags[part] = 1;
  return true;
}

void CBodyPart::computeBounds() { model->calcBoundingBox(bones, boneCount, partFlags, &boundsMin, &boundsMax); }

void CBodyPart::launch() {
  if (!model) return;
  computeBounds();
  // Shifts the bones so that the box centre becomes the origin the piece turns about. With x from
  // 0 to 2 the offset is -1, and the position moves by 1 along the piece's own x axis to make up
  // for it.
  const CVector offset = (boundsMin + boundsMax) * -0.5f;
  for (int i = 0; i < boneCount; i++) {
    bones[i].m[0][3] += offset.x;
    bones[i].m[1][3] += offset.y;
    bones[i].m[2][3] += offset.z;
  }
  // The geometry stays where it was in the world: the particle moves to its centre.
  position = position - rotate(orientation, offset);
  // Measured again after the shift: the box now lies evenly around the origin, which lets render
  // use the length of boundsMax as a radius.
  computeBounds();
  COrvexParticle::launch(position, &launchVelocity, kLaunchLife);
  randomSpin(spin);
  lastImpact = position;
  room = fxFindRoomAtPoint(position);
  lights.count = -1;
}

int CBodyPart::onImpact(const CVector&) {
  // Impacts close to the previous one add up to rest, while a farther one starts the count again.
  // lastImpact moves with each impact, so the distance is that of a single hop.
  if (lengthSquared(position - lastImpact) < kRestDistance * kRestDistance) {
    restTime += fxTimeStep();
    spin = spin * 0.5f;
    if (restTime >= kRestTime) moving = 0;
  } else {
    restTime = 0.0f;
    const char* surface = knockSurface(hitGroundType);
    if (bloodKind == 1 && surface) {
      const CVector size = boundsMax - boundsMin;
      // Speed times box volume: 10 with a volume of 3.2 gives 32 and a loudness of 0.7. Up to 20
      // it is silent, and from about 83 on the loudness stays at 1.5.
      const float strength = velocity.length() * std::fabs(size.x * size.y * size.z);
      if (strength > 20.0f) {
        // Four slots used in turn, so a fifth knock cuts off the oldest one.
        fxStopSfx(gSounds[gNextSound]);
        char reference[64];
        formatC(reference, sizeof reference, "bodypart-%s.wav @ %f", surface, double(std::min(strength / 64.0f + 0.2f, 1.5f)));
        gSounds[gNextSound] = fxPlaySfxAt(reference, position);
        gNextSound = (gNextSound + 1) % kSoundSlots;
      }
    }
  }
  lastImpact = position;
  return 0;
}

void CBodyPart::render() {
  if (!model || isHidden() || !fxIsRoomVisible(room)) return;
  const float radius = boundsMax.length();
  if (!CMini3D::isSphereVisible(&position, radius) || CMini3D::projectedSize(radius, &position) < kMinScreenSize) return;
  gOrvexSet.applyLights(&lights, position, 0, false);
  CMini3D::pushMatrix(&orientation, &position);
  const float lo[3] = {boundsMin.x, boundsMin.y, boundsMin.z}, hi[3] = {boundsMax.x, boundsMax.y, boundsMax.z};
  // The box is in the piece's own frame, so this test has to run after pushMatrix.
  if (gOrvexSet.isBoxVisible(lo, hi)) {
    // A piece in flight passes other lights; one at rest keeps those it found.
    if (lights.count <= 0 || moving) gOrvexSet.findLightsAtPoint(&lights, position, (boundsMax - boundsMin).length(), room, false);
    model->render(bones, boneCount, partFlags);
  }
  CMini3D::popMatrix();
}
