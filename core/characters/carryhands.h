// Carry hands: named slots on bones of the character's model that hold other actors (weapons,
// items). A pickup records where the actor sits against the hand's bone, optionally blending
// toward a target placement; every frame the carried actors follow their bones; a drop lets go.
#pragma once

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/math/xform.h"

class CCharacter;
class COrvexActor;

// Frees the hands and makes count fresh ones (none for 0).
void setCarryHandCount(CCharacter* character, int count);
// The first hand whose slot name matches without regard to case; -1 when none does.
int findCarryHand(CCharacter* character, const char* slotName);
// Puts the actor into the hand after dropping what it held. With blendTime above 0 the actor
// moves from where it was to the target (bone space) over that many seconds; without a target it
// stays where it was against the bone. A bad hand index or a hand without a bone is fatal.
void pickupObjectNow(CCharacter* character, COrvexActor* actor, int hand, float blendTime = 0,
                     const CXform* target = nullptr);
// Every hand lets go of what it holds, except items that stay with the body.
void dropAllOnDeath(CCharacter* character);
// Moves every carried actor with its hand.
void updateCarryHands(CCharacter* character, float timeStep);
// A placement given against a bone, carried into model space: the offset first, then the bone's
// matrix (the offset alone for a character without a model or a bone below 0).
CXform placeOnBone(CCharacter* character, int bone, const CXform& offset);
// The slot's own placement in model space: its position and orientation, then the bone.
void getHandSlotMatrix(CCharacter* character, CXform& out, int hand);
// The bone's new local rotation that swings a held weapon's barrel (from the grip, in the world)
// toward the target point.
void aimBoneAt(CCharacter* character, CQuaternion& out, int bone, const CVector& grip, const CVector& barrel,
               const CVector& target);
