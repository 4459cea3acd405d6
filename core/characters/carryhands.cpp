// Carry hands: pickup, drop, the per-frame placement of carried actors and the arm aim that swings
// a held weapon toward a point.
#include "core/characters/carryhands.h"

#include <strings.h>

#include <cmath>
#include <new>

#include "core/actors/item.h"
#include "core/state/actortype.h"
#include "core/characters/character.h"
#include "core/weapons/heldweapon.h"
#include "engine/base/fatal.h"

namespace carryhands {

// The bone's matrix in model space; identity for a character without a bound model.
CXform boneMatrix(CCharacter* c, int bone) {
  CXform m;
  if (bone < 0 || !c->hasModel() || !c->model.model) return CXform::identity(m);
  return *c->model.getBoneMatrix(bone);
}

CXform characterWorld(const CCharacter* c) {
  CXform world;
  CXform::fromEuler(world, c->position, c->orientation);
  return world;
}

// A negative part or a missing model counts as visible, so a hand without a part can still pick
// things up.
bool partHidden(CCharacter* c, int part) {
  if (part < 0 || !c->hasModel() || !c->model.model) return false;
  return !c->model.getPartStatus(part);
}

CVector unitOrZero(const CVector& v) {
  const float length = v.length();
  return length > 0 ? v.scaled(1.0f / length) : CVector(0, 0, 0);
}

}  // namespace carryhands

// Replaces all hands, so earlier slot settings are lost and must be filled in again. A count of
// zero or less leaves no array, and the loops over the hands then do nothing.
void setCarryHandCount(CCharacter* c, int count) {
  delete[] c->carryHands;
  c->carryHands = nullptr;
  c->numCarryHands = count;
  if (count <= 0) return;
  c->carryHands = new (std::nothrow) SCarryHand[count];
  if (!c->carryHands) FATAL("Out of memory");
}

int findCarryHand(CCharacter* c, const char* slotName) {
  for (int i = 0; i < c->numCarryHands; i++)
    if (strcasecmp(c->carryHands[i].slotName, slotName) == 0) return i;
  return -1;
}

void pickupObjectNow(CCharacter* c, COrvexActor* actor, int hand, float blendTime, const CXform* target) {
  using namespace carryhands;
  if (hand < 0 || hand >= c->numCarryHands) FATAL("CCharacter::pickupObjectNow - invalid hand index");
  if (!actor) return;
  SCarryHand& h = c->carryHands[hand];
  // The hand is emptied before the hidden-part test, so a character whose hand part is hidden
  // still lets go of the old actor but takes no new one.
  c->dropCarried(hand, nullptr);
  if (partHidden(c, h.part)) return;
  if (h.bone < 0) FATAL("CCharacter::pickupObjectNow - invalid bone!");
  actor->setCarrier(c);
  h.carried = actor;
  // Where the actor sits against the bone right now.
  CXform actorWorld;
  CXform::fromEuler(actorWorld, actor->position, actor->orientation);
  // In these products the left matrix applies first: bone to model space, then model to world.
  const CXform boneWorld = CXform::multiply(boneMatrix(c, h.bone), characterWorld(c));
  // Multiplying by the inverse gives an offset that, put back on the bone, yields the actor's
  // present place, so nothing jumps at pickup. Without rotation, an actor at x 12 and a bone at x
  // 10 give an offset of 2.
  h.offset = CXform::multiply(actorWorld, CXform::inverse(boneWorld));
  if (blendTime > 0) {
    h.blendProgress = 0;
    // Progress per second: a blend time of 0.5 gives a rate of 2. It has an effect only when a
    // target is given.
    h.blendRate = 1.0f / blendTime;
  } else {
    h.blendProgress = 1.0f;
    h.blendRate = 0;
  }
  h.hasTarget = target ? 1 : 0;
  if (target) h.target = *target;
  debugPrintf("CHARACTER: %s picks up %s in hand %s\n", c->name, actor->name, h.slotName);
}

void CCharacter::dropCarried(int hand, const CVector* velocity) {
  if (hand < 0 || hand >= numCarryHands) return;
  SCarryHand& h = carryHands[hand];
  if (!h.carried) return;
  releaseCarriedWeapon(h.carried);
  CVector world;
  // The velocity is given in the character's own frame and is turned to world axes for the drop.
  if (velocity) matrix.transform(world, *velocity);
  COrvexActor* carried = h.carried;
  // The slot is cleared before drop() runs, so code reached from there already sees a free hand.
  h.carried = nullptr;
  carried->drop(velocity ? &world : nullptr);
}

// Finds the hand by the actor it holds. Unlike dropCarried, it hands the velocity on unturned, so
// it must already be in the frame drop() expects.
void CCharacter::releaseHeld(COrvexActor* held, const CVector* velocity) {
  if (!held) return;
  for (int i = 0; i < numCarryHands; i++) {
    if (carryHands[i].carried != held) continue;
    carryHands[i].carried = nullptr;
    held->drop(velocity);
  }
}

void dropAllOnDeath(CCharacter* c) {
  for (int i = 0; i < c->numCarryHands; i++) {
    COrvexActor* carried = c->carryHands[i].carried;
    if (!carried) continue;
    auto* item = static_cast<CItem*>(castActor(carried, gItemType.hash));
    // An item whose getFlag() is zero stays in the hand at death; everything else is dropped.
    if (!item || item->getFlag()) c->dropCarried(i, nullptr);
  }
}

CXform placeOnBone(CCharacter* c, int bone, const CXform& offset) {
  return CXform::multiply(offset, carryhands::boneMatrix(c, bone));
}

// The result is in model space; updateCarryHands multiplies it by the character's world matrix.
bool CCharacter::getCarryHandMatrix(int hand, CXform* out) {
  if (hand < 0 || hand >= numCarryHands) return false;
  *out = placeOnBone(this, carryHands[hand].bone, carryHands[hand].offset);
  return true;
}

// Uses the slot's own position and orientation instead of the offset recorded at pickup. The index
// is not checked, so the caller must pass an existing hand.
void getHandSlotMatrix(CCharacter* c, CXform& out, int hand) {
  const SCarryHand& h = c->carryHands[hand];
  CXform slot;
  CXform::fromEuler(slot, h.position, h.orientation);
  out = placeOnBone(c, h.bone, slot);
}

void updateCarryHands(CCharacter* c, float dt) {
  using namespace carryhands;
  for (int i = 0; i < c->numCarryHands; i++) {
    SCarryHand& h = c->carryHands[i];
    if (!h.carried || h.bone < 0) continue;
    CXform placement;
    if (h.hasTarget) {
      // With a rate of 2 and a step of 0.1 the progress grows by 0.2, so the move takes five
      // steps. The clamp below stops a long step from overshooting the target.
      if (h.blendProgress < 1.0f) h.blendProgress += h.blendRate * dt;
      if (h.blendProgress > 1.0f) h.blendProgress = 1.0f;
      const CXform bone = boneMatrix(c, h.bone);
      if (h.blendProgress >= 1.0f)
        placement = CXform::multiply(h.target, bone);
      else
        placement = CXform::multiply(CXform::interpolate(h.offset, h.target, h.blendProgress), bone);
    } else {
      c->getCarryHandMatrix(i, &placement);
    }
    const CXform world = CXform::multiply(placement, characterWorld(c));
    CVector at;
    CEulerAngles angles;
    CXform::getTranslation(world, at);
    CXform::toEuler(world, angles);
    h.carried->setLocation(&at, &angles);
    h.carried->locationTag = c->locationTag;
  }
}

// Computes the bone rotation that swings the barrel direction toward the target and leaves it in
// out; the model itself is not changed. Grip, barrel and target are in world space.
void aimBoneAt(CCharacter* c, CQuaternion& out, int bone, const CVector& grip, const CVector& barrel,
               const CVector& target) {
  using namespace carryhands;
  out = c->model.getBoneRotation(bone);
  const CXform world = characterWorld(c);
  const int parent = c->model.getBoneParent(bone);
  CXform parentWorld = world;
  if (parent >= 0) parentWorld = CXform::multiply(boneMatrix(c, parent), world);
  const CXform worldToParent = CXform::inverse(parentWorld);
  CVector bonePoint;
  CXform::getTranslation(CXform::multiply(boneMatrix(c, bone), world), bonePoint);

  const CVector u = unitOrZero(barrel);
  const CVector toTarget = target.subtract(grip);
  const float g = toTarget.length();
  const float b = target.subtract(bonePoint).length();
  // A target on the bone itself gives no direction: the bone keeps its rotation.
  if (b <= 0) return;
  const CVector v = unitOrZero(toTarget);
  const CQuaternion arc = CQuaternion::fromArc(u, v);
  CVector axis;
  // The bone's rotation is relative to its parent, so the axis of the world-space turn has to be
  // brought into the parent's frame before the two are combined.
  CXform::transformVector(worldToParent, axis, CVector(arc.x, arc.y, arc.z));
  // The bone turns about its own origin, not about the grip, so the turn is scaled by the ratio of
  // their distances to the target: grip at 8 and bone at 10 give 0.8.
  axis = axis.scaled(g / b);
  // The scalar part is rebuilt to match the scaled axis. If a grip farther from the target than
  // the bone stretches the axis beyond length 1, the scalar becomes 0 and normalizing restores a
  // unit rotation.
  const float rest = 1.0f - (axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  CQuaternion turn = {rest > 0 ? std::sqrt(rest) : 0.0f, axis.x, axis.y, axis.z};
  CQuaternion::normalize(turn);
  CQuaternion::preMultiply(out, turn);
}
