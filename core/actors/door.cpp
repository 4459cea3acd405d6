/*
 * Runs doors that swing, slide, tip or open as an iris, as a state machine of closed, opening,
 * open and closing. One number, param, travels between 0 and maxParam; process advances it and
 * reposition turns it into a place and angles, starting from the resting pose in origPos and
 * origOrient. Opening starts from an event seen in process or from the first hero walking into the
 * door in hitTest, while activate fires the door's rules or its open event. setup has to run
 * before the first step, because it settles the event names and the bounds that the other methods
 * read.
 */
#include "core/actors/door.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/actors/ownedactors.h"
#include "core/physics/actorcollide.h"
#include "core/state/damage.h"
#include "core/state/propexchange.h"
#include "core/state/modelexchange.h"
#include "core/state/characterbase.h"
#include "core/state/eventlist.h"
#include "core/state/heroes.h"
#include "core/state/services.h"
#include "core/state/worldquery.h"
#include "core/physics/collisioninfo.h"
#include "core/physics/vecops.h"
#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/model/worldhooks.h"

SActorType gDoorType;

namespace {

const SActorTypeRegistration kDoorRegistration(&gDoorType, "CDoor", createActorOf<CDoor>, kDoorLatestVersion,
                                               &gOrvexActorType, sizeof(CDoor));

using namespace vecops;

constexpr float kAutoCloseRadius = 4.0f;
// isLivingCharacterNear looks at no more than this many characters.
constexpr int kAutoCloseActors = 30;
// An iris draws its model once a leaf every frame: a leaf a degree is the most a door may have.
constexpr int32_t kMaxSphincterParts = 360;

COrvexActor* heroZero() { return gHeroes.count > 0 ? static_cast<COrvexActor*>(gHeroes.heroes[0]) : nullptr; }

// Whether param has passed the limit in the direction the door moves towards it.
bool passed(float value, float limit, float maxParam, bool opening) {
  // The sign of maxParam tells which way is open. With maxParam -2 an opening door has passed once
  // param is below -2, and a closing one once it is above 0. Landing exactly on the limit doesn't
  // count yet.
  bool positive = maxParam > 0.0f;
  if (opening) return positive ? value > limit : value < limit;
  return positive ? value < limit : value > limit;
}

}  // namespace

int findSetCharacters(const CVector& centre, float radius, COrvexActor** out, int capacity) {
  return worldQuery()->findActorsInSphere(centre, radius, out, capacity, "CCharacter");
}

CDoor::CDoor() : COrvexActor(&gDoorType) {
  model.setModelName("nocdoor1.smf");
  origPos = position;
}

CDoor::~CDoor() = default;

// Each version test keeps a field at its default when the file is older than the field. Values
// that later versions dropped are exchanged into locals and forgotten.
void CDoor::exchangeProperties() {
  COrvexActor::exchangeProperties();
  const int32_t version = gDoorType.loadVersionValue;
  exchangeModelName(&model, "modelName");
  exchangeInt(&doorType, "doorType");
  exchangeInt(&doorSide, "doorSide");
  exchangeInt(&doorState, "doorState");
  exchangeInt(&doorSwing, "doorSwing");
  exchangeString(openEvent, "openEvent");
  exchangeString(closeEvent, "closeEvent");
  exchangeString(openSound, "openSound");
  exchangeString(closeSound, "closeSound");
  exchangeInt(&keyMask, "keyMask");
  exchangeVector(&origPos, "origPos");
  exchangeVector(&origOrient, "origOrient");
  exchangeFloat(&param, "param");
  exchangeFloat(&maxParam, "maxParam");
  exchangeFloat(&openSpeed, "openSpeed");
  exchangeFloat(&closeSpeed, "closeSpeed");
  if (version >= 2) exchangeInt(&groundType, "groundType");
  if (version >= 3) {
    exchangeString(eventToTriggerWhenOpen, "eventToTriggerWhenOpen");
    exchangeString(eventToTriggerWhenClosed, "eventToTriggerWhenClosed");
  }
  if (version >= 4) exchangeInt(&oneShot, "oneShot");
  if (version == 5 || version == 6) {
    // The old single script action is the first rule, run whenever the door is activated.
    char scriptOpenEvent[100] = "";
    exchangeString(scriptOpenEvent, "scriptOpenEvent");
    // The list is emptied first, so an empty script leaves no rules at all. Otherwise the script
    // becomes the action of a single rule whose condition is the text "true".
    openRules = CRuleList();
    if (scriptOpenEvent[0]) {
      openRules.ruleCount = 1;
      snprintf(openRules.conditions[0], kRuleTextSize, "%s", "true");
      snprintf(openRules.actions[0], kRuleTextSize, "%s", scriptOpenEvent);
    }
  }
  if (version >= 7) exchangeRuleList(&openRules, "openRules");
  if (version >= 6 && version <= 15) {
    int32_t dropped = 0;
    exchangeInt(&dropped, "blockVirtualDirectorFlag");
  }
  if (version >= 8) exchangeInt(&plotAsBoxInShadow, "plotAsBoxInShadow");
  if (version >= 9) exchangeInt(&allowedSides, "allowedSides");
  if (version >= 10) exchangeInt(&allowBulletHoles, "allowBulletHoles");
  // A version 11 file has only lockedSound, version 12 adds the two shake fields, and 13 to 17
  // have all four.
  if (version >= 11 && version <= 17) {
    char droppedText[100] = "";
    exchangeString(droppedText, "lockedSound");
    if (version >= 12) {
      float droppedFloat = 0.0f;
      int32_t droppedInt = 0;
      exchangeString(droppedText, "shakeMeEvent");
      exchangeFloat(&droppedFloat, "shakeMeStrength");
      if (version >= 13) exchangeInt(&droppedInt, "handleVertexIndex");
    }
  }
  if (version >= 14) exchangeInt(&plotInShadowFlag, "plotInShadowFlag");
  if (version >= 15) {
    exchangeFloat(&autoClose, "autoClose");
    exchangeFloat(&autoCloseTimer, "autoCloseTimer");
  }
  if (version >= 17) exchangeInt(&autoOpen, "autoOpen");
  if (version >= 19) exchangeInt(&unlockAfterOpening, "unlockAfterOpening");
  if (version >= 20) {
    exchangeInt(&sphincterPartCount, "sphincterPartCount");
    exchangeFloat(&sphincterRadius, "sphincterRadius");
  }
  if (version >= 21) exchangeFloat(&sphincterOpenBank, "sphincterOpenBank");
}

bool CDoor::setup(char* errorText, CStrList* messages) {
  if (!COrvexActor::setup(errorText, messages)) return false;
  if ((doorType == 4 || doorType == 5) && sphincterPartCount > kMaxSphincterParts) {
    snprintf(errorText, 256, "CDoor::setup - sphincterPartCount %d out of range (0..%d)", sphincterPartCount,
             kMaxSphincterParts);
    return false;
  }
  model.cache();
  // The default names stand for names made from the door's own, so that doors don't all answer to
  // one event: a door named gate gets gateOpen and gateClose.
  if (strcmp(openEvent, "defaultDoorOpen") == 0) snprintf(openEvent, sizeof openEvent, "%sOpen", name);
  if (strcmp(closeEvent, "defaultDoorClose") == 0) snprintf(closeEvent, sizeof closeEvent, "%sClose", name);
  CBoundingBox3D box = *model.getBoundingBox();
  // The model of an iris is a single leaf, so its box is widened in x and y to the whole ring; the
  // depth still comes from the leaf.
  if (doorType == 4 || doorType == 5) {
    box.min.x = box.min.y = -sphincterRadius;
    box.max.x = box.max.y = sphincterRadius;
  }
  setBounds(&box);
  return true;
}

// Gives the signed distance of a point from the door's plane, in the door's present frame. The
// transposed matrix undoes the rotation, so the sides turn along with a swinging door.
float CDoor::localZ(const CVector& point) const {
  CVector local;
  matrix.transformTransposed(local, point - position);
  return local.z;
}

// Works out the pose afresh from the resting one, so repeated calls with the same param don't add
// up.
void CDoor::reposition() {
  CEulerAngles angles{origOrient.x, origOrient.y, origOrient.z};
  CVector place = origPos;
  CMatrix r;
  CVector handle;
  const CBoundingBox3D box = getLocalBox();
  const CVector centre = (box.min + box.max) * 0.5f;
  // Whole turns (4 quarter turns) are taken off before a swing's param becomes an angle, so that
  // a vast opening swings to a finite angle; below a whole turn the angle is unchanged.
  const float swing = std::fmod(param, 4.0f);
  switch (doorType) {
    case 0:
      angles.pitch = angles.bank = 0.0f;
      // A param of 1 is a quarter turn, and doorSwing picks its direction.
      angles.heading += doorSwing == 0 ? swing * kHalfPi : -swing * kHalfPi;
      // The handle sits 0.3 inside the edge farther from the origin: a box from x 0 to 4 puts it
      // at 3.7, one from -4 to 0 at -3.7.
      handle = CVector(fabsf(box.min.x) > fabsf(box.max.x) ? box.min.x + 0.3f : box.max.x - 0.3f, 3.5f, 0.0f);
      break;
    case 1:
    case 2: {
      // For a sliding door param is a distance. The offset is turned by the resting angles, so a
      // rotated door slides along its own axes.
      r.fromEuler(angles);
      CVector offset = doorType == 1 ? CVector(0, param, 0) : CVector(doorSide == 1 ? param : -param, 0, 0);
      CVector turned;
      r.transform(turned, offset);
      place = origPos + turned;
      handle = CVector(0, 3.5f, 0);
      break;
    }
    case 3:
      // The pitch is replaced, not added to, so the resting pitch has no effect on this type.
      angles.pitch = swing * kHalfPi;
      handle = centre;
      break;
    case 4:
    case 5: {
      // The bank grows with the share of the opening done: param 45 of 90 with sphincterOpenBank
      // 60 adds 30 degrees. A zero maxParam counts as no opening, which avoids the division.
      float f = maxParam != 0.0f ? param / maxParam : 0.0f;
      angles.bank += f * sphincterOpenBank * kPi / 180.0f;
      handle = centre;
      break;
    }
    default:
      FATAL("CDoor::reposition - Unknown type");
  }
  // The location is set before the handle is worked out, because the handle is turned and moved by
  // the new matrix and position.
  setLocation(&place, &angles);
  CVector turned;
  matrix.transform(turned, handle);
  handlePos = position + turned;
}

void CDoor::startOpening() {
  doorState = kOpening;
  if (openSound[0]) playSound(openSound);
  // A door that could be opened from one side only now opens from both; 0 and 3 are left alone.
  if ((allowedSides == 1 || allowedSides == 2) && unlockAfterOpening) allowedSides = 3;
  // Whatever rides on the door is let go when it starts to move.
  releaseOwnedActors(this);
}

bool CDoor::isLivingCharacterNear() {
  COrvexActor* found[kAutoCloseActors];
  int n = gCoreServices.findCharacters(position, kAutoCloseRadius, found, kAutoCloseActors);
  for (int i = 0; i < n; i++)
    if (static_cast<CCharacterBase*>(found[i])->getLifeState() != 2) return true;
  return false;
}

void CDoor::process(float timeStep) {
  // oneShot goes from 1 to 2 when the first move ends, and from then on the door stays as it is.
  if (oneShot >= 2) return;
  switch (doorState) {
    case kClosed:
      param = 0.0f;
      if (gEventList.evaluateCondition(openEvent)) startOpening();
      break;
    // The speeds are really the seconds a full move takes: with maxParam 2 and openSpeed 4, a step
    // of 0.5 adds 0.25. The overshoot is cut back to maxParam.
    case kOpening:
      // A speed of 0 or less finishes the move at once rather than dividing by it.
      param = openSpeed > 0.0f ? param + timeStep * maxParam / openSpeed : maxParam;
      if (openSpeed <= 0.0f || passed(param, maxParam, maxParam, true)) {
        doorState = kOpen;
        param = maxParam;
        if (oneShot) oneShot = 2;
      }
      break;
    case kOpen: {
      bool autoFired = false;
      if (autoClose > 0.0f) {
        // A negative timer means it isn't running. The first open step sets it to the full wait
        // and later steps count it down; if a living character is near when it runs out, the full
        // wait starts again.
        if (autoCloseTimer < 0.0f) {
          autoCloseTimer = autoClose;
        } else {
          autoCloseTimer -= timeStep;
          if (autoCloseTimer < 0.0f) {
            if (isLivingCharacterNear()) {
              autoCloseTimer = autoClose;
            } else {
              autoCloseTimer = -1.0f;
              autoFired = true;
            }
          }
        }
      }
      if (gEventList.evaluateCondition(closeEvent) || autoFired) {
        doorState = kClosing;
        if (closeSound[0]) playSound(closeSound);
      }
      // This also holds on the step that starts the closing, so the way back begins at the full
      // opening.
      param = maxParam;
      break;
    }
    case kClosing:
      param = closeSpeed > 0.0f ? param - timeStep * maxParam / closeSpeed : 0.0f;
      if (closeSpeed <= 0.0f || passed(param, 0.0f, maxParam, false)) {
        doorState = kClosed;
        param = 0.0f;
        if (oneShot) oneShot = 2;
      }
      break;
    default:
      break;
  }
  // These run on every step spent in the state, not just on arrival.
  if (doorState == kClosed && eventToTriggerWhenClosed[0]) gEventList.execute(eventToTriggerWhenClosed);
  if (doorState == kOpen && eventToTriggerWhenOpen[0]) gEventList.execute(eventToTriggerWhenOpen);
  reposition();
}

// Classes 1, 2, 5 and 7 meet the door's box in any state, and class 4 only while it is closed.
// Classes 0 and 9 may also open the door, and the rest pass through.
bool CDoor::hitTest(CCollisionInfo* query) {
  const int c = query->queryClass;
  if (c == 1 || c == 2 || c == 5 || c == 7 || (c == 4 && doorState == kClosed)) {
    if (!collideBounds(this, query)) return false;
    query->groundType = groundType;
    return true;
  }
  if (c != 0 && c != 9) return false;
  if (doorState == kOpen) return false;
  // The test runs on a copy because a hit may open the door instead of blocking; the caller's
  // query must then stay untouched. The paths below meet at the single popCopy.
  CCollisionInfo* copy = query->pushCopy();
  bool hit = collideBounds(this, copy);
  if (hit) copy->groundType = groundType;
  bool result = false;
  COrvexActor* hero = heroZero();
  bool walkIn = hit && autoOpen && (doorState == kClosed || doorState == kClosing) && hero && gCurrentActor == hero;
  bool locked = false;
  if (walkIn && allowedSides != 0) {
    // Bit 1 is the side with positive z and bit 2 the other. With allowedSides 1 a hero at z -2
    // gets bit 2, and 1 & 2 is 0, so the door is locked. An allowedSides of 0 skips this check.
    int bit = localZ(hero->position) > 0.0f ? 1 : 2;
    locked = (allowedSides & bit) == 0;
  }
  if (hit && locked) {
    *query = *copy;
    result = true;
  } else if (hit) {
    if (walkIn && doorState == kClosing) {
      // A closing door turns back from where it is, without the sound and the unlocking of
      // startOpening.
      doorState = kOpening;
    } else if (walkIn && doorState == kClosed && !openRules.fire()) {
      if (doorType == 0) {
        // Reached only when no rule fired. The swing ends up as 0 for a hero at positive z and 1
        // for one at negative z; exactly on the plane it is kept.
        float z = localZ(hero->position);
        if (doorSwing) z = -z;
        if (z < 0.0f) doorSwing = doorSwing ? 0 : 1;
      }
      startOpening();
    }
    // Judged after the state may have changed: a swinging door lets the hero through as soon as it
    // moves, while sliding and iris doors block until fully open. Type 3 blocks only when locked.
    bool blocks = false;
    if (doorType == 1 || doorType == 2 || doorType == 4 || doorType == 5) blocks = doorState != kOpen;
    else if (doorType == 0) blocks = doorState != kOpening && doorState != kClosing;
    if (blocks) {
      *query = *copy;
      result = true;
    }
  }
  CCollisionInfo::popCopy(copy);
  return result;
}

int CDoor::render() {
  // A finished one-shot door has the value 2 and is still drawn; only higher values hide it.
  if (oneShot > 2 || modelIsRenderingToTexture()) return 0;
  pushTransform();
  int visible = CMini3D::isBoxVisible(&localBoxMin.x, &localBoxMax.x);
  if (visible) {
    if (doorType == 4 || doorType == 5) {
      CMini3D::setFullClipping();
      int count = sphincterPartCount > 0 ? sphincterPartCount : 0;
      for (int i = 0; i < count; i++) {
        // The leaves stand evenly round the ring: four of them are a quarter turn apart. Here
        // param is in degrees. Type 4 adds it to the leaf's own angle in the ring and sets each
        // leaf 0.05 further along z than the last, so the leaves don't share a plane; type 5 tips
        // each leaf by it instead.
        float a = 2.0f * kPi * float(i) / float(count);
        CVector offset(sphincterRadius * sinf(a), sphincterRadius * cosf(a), doorType == 4 ? 0.05f * float(i) : 0.0f);
        CEulerAngles leaf = doorType == 4 ? CEulerAngles{0, 0, -(a + param * kPi / 180.0f)}
                                          : CEulerAngles{-(param * kPi / 180.0f), 0, -a};
        CMini3D::pushMatrix(&leaf, &offset);
        model.render(nullptr);
        CMini3D::popMatrix();
      }
    } else {
      model.render(nullptr);
    }
  }
  popTransform();
  return visible;
}

int CDoor::getFlagA() { return doorType == 1 || doorType == 2 || doorType == 4 || doorType == 5 ? 0 : 1; }

int CDoor::getFlagB() { return allowBulletHoles; }

// A door keeps no damage of its own and only marks the producer's record.
void CDoor::onDamage(SDamage* damage) { damage->flagA = 1; }

int CDoor::activate() {
  // The rules go first, and openEvent is executed only if none of them fired. The state isn't
  // changed here: process opens a closed door when it finds the event's condition true.
  if (openRules.fire()) return 1;
  return gEventList.execute(openEvent);
}

// Jumps to a state without sounds or unlocking. Opening and closing keep the present param, so
// process carries on from there.
void CDoor::setState(int state) {
  doorState = state;
  if (state == kClosed) param = 0.0f;
  if (state == kOpen) param = maxParam;
  reposition();
}

CVector* CDoor::getOpenStandPos(CVector* out, const CVector& offset, const CVector& characterPosition) {
  // An offset with negative z is negated as a whole, so (1, 0, -2) becomes (-1, 0, 2). The side is
  // then chosen by where the character stands, by adding or subtracting the turned offset.
  CVector o = offset.z < 0.0f ? -offset : offset;
  if (doorType >= 0 && doorType <= 2) {
    CVector turned;
    matrix.transform(turned, o);
    *out = localZ(characterPosition) > 0.0f ? handlePos + turned : handlePos - turned;
  } else if (doorType == 3) {
    *out = handlePos;
  } else {
    FATAL("CDoor::getOpenStandPos - invalid doorType");
  }
  // The height comes from the door's origin, not from the handle.
  out->y = position.y;
  return out;
}

// The number depends on the door's type, the actor's side and whether the door is closed. For type
// 0 with doorSwing 0, an actor at z 1.5 gets 2 at a closed door and 3 in any other state, since
// the sign is flipped. Types 4 and 5 have no move and end in the fatal error.
int CDoor::getMoveType(COrvexActor* actor) {
  float z = localZ(actor->position);
  switch (doorType) {
    case 0:
      if (doorSwing) z = -z;
      if (doorState != kClosed) z = -z;
      return z < 0.0f ? 3 : 2;
    case 1:
      return doorState != kClosed ? 7 : 6;
    case 2:
      if (doorSide != 1) z = -z;
      if (doorState != kClosed) z = -z;
      return z < 0.0f ? 5 : 4;
    case 3:
      return 1;
    default:
      FATAL("CDoor::getMoveType - invalid door!");
      return 0;
  }
}
