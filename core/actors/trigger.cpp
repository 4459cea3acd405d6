/*
 * Watches a volume, or the hits the trigger itself takes, and runs one of two script texts by what
 * it finds. Each process call asks testWho whether the condition holds, compares the answer with
 * wasInside from the frame before, and picks onName or offName by triggerType. Hits arrive through
 * setLatchedHit and onDamage, which leave them in latchedHit and currentHitPoints for testWho to
 * read. setup must come first, as it builds the box, the actor matches and the full hit points the
 * rest relies on.
 */
#include "core/actors/trigger.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>

#include "core/physics/actorcollide.h"
#include "core/state/characterbase.h"
#include "core/state/damage.h"
#include "core/state/editingflag.h"
#include "core/state/game.h"
#include "core/state/propexchange.h"
#include "core/state/heroes.h"
#include "core/state/mission.h"
#include "core/state/services.h"
#include "core/physics/collisioninfo.h"
#include "core/world/orvexset.h"
#include "engine/base/fatal.h"
#include "engine/base/textutil.h"
#include "engine/draw/mini3d.h"
#include "shape/edtools.h"

SActorType gTriggerType, gTeleporterType;

namespace {

constexpr int kMaxHeroes = 2;
bool gLightTriggersReported = false;

const SActorTypeRegistration kTriggerRegistration(&gTriggerType, "CTrigger", createActorOf<CTrigger>,
                                                  kTriggerLatestVersion, &gOrvexActorType, sizeof(CTrigger));
const SActorTypeRegistration kTeleporterRegistration(&gTeleporterType, "CTeleporter", createActorOf<CTeleporter>,
                                                     kTeleporterLatestVersion, &gTriggerType, sizeof(CTeleporter));

// "none" in any case means no text.
void clearNone(char* text) {
  if (strcasecmp(text, "none") == 0) text[0] = 0;
}

}  // namespace

bool isTriggerViewOn() { return isMissionEditing() || gGameState.setDebugView || gGameState.showTriggers; }

bool isEditViewBoxInView(COrvexActor* actor) {
  if (gOrvexSet.isRenderingToTexture()) return false;
  actor->pushTransform();
  const bool visible = gOrvexSet.isBoxVisible(&actor->localBoxMin.x, &actor->localBoxMax.x);
  actor->popTransform();
  return visible;
}

int findMissionHero(COrvexActor** out, int capacity) {
  if (gHeroes.count < 1 || !gHeroes.heroes[0] || capacity < 1) return 0;
  out[0] = gHeroes.heroes[0];
  return 1;
}

CTrigger::CTrigger(SActorType* type) : COrvexActor(type) { processOrder = 150; }

CTrigger::~CTrigger() { freeMatchList(); }

// Frees the array but not the actors in it, and resets both fields, so setup may run again and the
// destructor may follow.
void CTrigger::freeMatchList() {
  delete[] matchActorList;
  matchActorList = nullptr;
  matchActorCount = 0;
}

void CTrigger::exchangeProperties() {
  COrvexActor::exchangeProperties();
  const int32_t version = gTriggerType.loadVersionValue;
  exchangeInt(&triggerState, "triggerState");
  exchangeVector(&triggerSize, "triggerSize");
  exchangeInt(&triggerType, "triggerType");
  exchangeString(onName, "onName");
  exchangeString(offName, "offName");
  // Before version 7 a block held some fields only for the kind of trigger that used them, so
  // whoTriggers has to be exchanged before the tests on it. What a block lacks keeps its present
  // value.
  if (version < 7) {
    if (version >= 2) {
      exchangeInt(&whoTriggers, "whoTriggers");
      exchangeString(actorTriggerName, "actorTriggerName");
    }
    if (version >= 3) {
      exchangeFloat(&lightMin, "lightMin");
      exchangeFloat(&lightMax, "lightMax");
    }
    if (version >= 4 && whoTriggers == 5) exchangeInt(&laserType, "laserType");
    if (version >= 5 && whoTriggers == 1) exchangeString(actorTriggerTypes, "actorTriggerTypes");
    if (version >= 5 && whoTriggers == 7) exchangeFloat(&currentHitPoints, "hitPoints");
    if (version == 6) exchangeInt(&pressurePlate, "pressurePlate");
    return;
  }
  exchangeInt(&whoTriggers, "whoTriggers");
  exchangeString(actorTriggerName, "actorTriggerName");
  exchangeString(actorTriggerTypes, "actorTriggerTypes");
  exchangeFloat(&lightMin, "lightMin");
  exchangeFloat(&lightMax, "lightMax");
  exchangeInt(&laserType, "laserType");
  exchangeFloat(&currentHitPoints, "hitPoints");
  exchangeInt(&pressurePlate, "pressurePlate");
  if (version == 7) {
    if (isExchangeLoading() && whoTriggers == 0) computeTestRadius();
  } else {
    exchangeFloat(&testRadius, "testRadius");
  }
  if (version >= 9) exchangeInt(&autoAimAtMe, "autoAimAtMe");
  if (version >= 10) exchangeInt(&shape, "shape");
  if (version >= 11) exchangeString(damageActorWildcard, "damageActorWildcard");
  if (version >= 7 && version <= 15) {
    // The field is gone, but its value is still read into a throwaway pointer so that the blocks
    // that hold it go on loading.
    SActorPointer dropped;
    exchangeActorPointer(&dropped, "hiliteActor");
  }
  if (version >= 14) exchangeInt(&kickMe, "kickMe");
  if (version >= 15) exchangeFloat(&ignoreDamageThreshold, "ignoreDamageThreshold");
  if (version >= 17) exchangeInt(&flowDirection, "flowDirection");
}

void CTrigger::computeTestRadius() {
  // The local box's diagonal plus a margin, in whole units (the box follows the size at setup).
  const CVector& s = triggerSize;
  // A size of 5, 9, 5 has a diagonal of about 11.45; with the margin that is 21.45, rounded up to
  // 22.
  float diagonal = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
  testRadius = std::ceil(diagonal + 10.0f);
}

bool CTrigger::setup(char* errorText, CStrList* messages) {
  if (!COrvexActor::setup(errorText, messages)) return false;
  drawable = 0;
  alwaysDraw = isMissionEditing();
  noCollision = whoTriggers == 4 || whoTriggers == 5 || whoTriggers == 7 || whoTriggers == 10 ? 0 : 1;
  latchedHit = 0;
  matchedActor = nullptr;
  clearNone(onName);
  clearNone(offName);
  dormant = !onName[0] && !offName[0] ? 1 : 0;
  maxHitPoints = currentHitPoints;
  // The origin is the middle of the floor, not the centre: a size of 5, 9, 5 gives x and z from
  // -2.5 to 2.5 and y from 0 to 9.
  CBoundingBox3D box{{-triggerSize.x * 0.5f, 0.0f, -triggerSize.z * 0.5f},
                     {triggerSize.x * 0.5f, triggerSize.y, triggerSize.z * 0.5f}};
  setBounds(&box);
  freeMatchList();
  if (whoTriggers == 1) {
    matchedActor = gMissionState.findActor(actorTriggerName);
    if (!matchedActor)
      debugPrintf("**WARNING** Trigger '%s' is looking for actor '%s', but he is nowhere to be found.\n", name,
                  actorTriggerName);
  } else if (whoTriggers == 8) {
    debugPrintf("\n**WARNING** Trigger '%s' is a motion sensor.\nYOU ARE FLUSHING THE FRAME RATE DOWN THE TOILET.\n\n",
                name);
  } else if (whoTriggers == 9) {
    auto matches = [&](COrvexActor* a) {
      return a != this && isActorOfClassExpr(a, actorTriggerTypes) && wildcardMatch(actorTriggerName, a->name, false);
    };
    // Two passes with the same test: the first count sizes the array exactly, so the second cannot
    // write past its end. Actors that join the mission later are not in the list until setup runs
    // again.
    int count = 0;
    for (COrvexActor* a = gMissionState.actorList; a; a = a->missionNext) count += matches(a) ? 1 : 0;
    if (count > 0) {
      matchActorList = new (std::nothrow) COrvexActor*[size_t(count)];
      if (!matchActorList) FATAL("CTrigger out of memory for matchActorList");
      for (COrvexActor* a = gMissionState.actorList; a; a = a->missionNext)
        if (matches(a)) matchActorList[matchActorCount++] = a;
    }
  }
  return true;
}

// Goes from cheap to dear: state and location, then a sphere of testRadius round the position,
// then the box in the trigger's own frame, then the ellipse. All must pass, so a testRadius too
// small for the box cuts its corners off. The point tested is the centre of the actor's bounds
// unless pressurePlate is set.
bool CTrigger::isInside(COrvexActor* actor) {
  if (!actor || actor->createStatus != CREATE_ACTIVE || actor->locationTag != locationTag) return false;
  CVector p = actor->boundsCentre;
  if (pressurePlate) {
    // A plate is pressed by feet: a character in the air does not press it.
    auto* character = static_cast<CCharacterBase*>(castActor(actor, gCharacterType.hash));
    if (character && !character->isOnGround()) return false;
    p.y = actor->position.y;  // the feet
  }
  CVector d(p.x - position.x, p.y - position.y, p.z - position.z);
  if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) > testRadius) return false;
  CVector local;
  matrix.transformTransposed(local, d);
  // The 0.01 of slack is vertical only: feet level with the floor of the volume stay inside when
  // rounding puts them at, say, -0.005.
  if (local.x < localBoxMin.x || local.x > localBoxMax.x || local.y < localBoxMin.y - 0.01f ||
      local.y > localBoxMax.y + 0.01f || local.z < localBoxMin.z || local.z > localBoxMax.z)
    return false;
  if (shape == 1) {
    // Scaled so that the rim is 1: with sides of 10 and 6, a point at x 4, z 2 gives 0.64 + 0.44 =
    // 1.08 and is outside, though the box contains it. A zero side gives 0 instead of a division
    // by zero.
    float ex = triggerSize.x > 0 ? 2.0f * local.x / triggerSize.x : 0.0f;
    float ez = triggerSize.z > 0 ? 2.0f * local.z / triggerSize.z : 0.0f;
    if (ex * ex + ez * ez > 1.0f) return false;
  }
  return true;
}

// Answers whether the trigger's condition holds now. Only the kinds that look for an actor, 0, 1,
// 8 and 9, set found, so the caller must have cleared it. Call it once a frame, because kinds 3 to
// 6 change state when asked.
bool CTrigger::testWho(COrvexActor** found) {
  COrvexActor* heroes[kMaxHeroes];
  switch (whoTriggers) {
    case 0: {
      int n = gCoreServices.findTriggerHeroes(heroes, kMaxHeroes);
      for (int i = 0; i < n; i++)
        if (isInside(heroes[i])) return *found = heroes[i], true;
      return false;
    }
    case 1: {
      if (!matchedActor) return false;
      int n = gCoreServices.findTriggerHeroes(heroes, kMaxHeroes);
      // The named actor alone is not enough: some hero must also be within testRadius, though not
      // necessarily inside the volume.
      bool heroNear = false;
      for (int i = 0; i < n && !heroNear; i++) {
        CVector d = heroes[i]->position;
        d.x -= position.x, d.y -= position.y, d.z -= position.z;
        heroNear = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) <= testRadius;
      }
      if (heroNear && isInside(matchedActor)) return *found = matchedActor, true;
      return false;
    }
    case 2:
      if (!gLightTriggersReported) {
        gLightTriggersReported = true;
        CEditorTools::error("Light triggers broken!");
      }
      return false;
    case 3:
    case 4:
    case 5:
    case 6: {
      // Reading uses up the latch, so one hit holds for a single frame.
      bool hit = latchedHit != 0;
      latchedHit = 0;
      return hit;
    }
    case 7:
      return currentHitPoints <= 0.0f;
    case 8:
      for (int i = 0; i < gOrvexSet.setActorCount; i++) {
        COrvexActor* a = gOrvexSet.setActors[i];
        if (a != this && a->isMoving() && isInside(a)) return *found = a, true;
      }
      return false;
    case 9:
      for (int i = 0; i < matchActorCount; i++) {
        COrvexActor* a = matchActorList[i];
        // A character counts only while alive: the dying and the dead no longer set it off.
        auto* character = static_cast<CCharacterBase*>(castActor(a, gCharacterType.hash));
        if (character && character->getLifeState() >= 1) continue;
        if (isInside(a)) return *found = a, true;
      }
      return false;
    default:
      return false;
  }
}

// Tells whether the actor is on the side that direction points to, in the trigger's own frame:
// with direction 0, a local x of 3 is the off side and -3 is not. Exactly 0 counts as the off side
// for either sign, and an unknown direction always does.
bool CTrigger::isOnOffSide(COrvexActor* actor, int direction) {
  CVector d(actor->position.x - position.x, actor->position.y - position.y, actor->position.z - position.z);
  CVector l;
  matrix.transformTransposed(l, d);
  switch (direction) {
    case 0: return l.x >= 0;
    case 1: return l.x <= 0;
    case 2: return l.y >= 0;
    case 3: return l.y <= 0;
    case 4: return l.z >= 0;
    case 5: return l.z <= 0;
    default: return true;
  }
}

void CTrigger::process(float) {
  alwaysDraw = isTriggerViewOn() ? 1 : 0;
  // Kept because on the frame an actor leaves, testWho no longer finds it; type 4 below needs last
  // frame's actor to see which way it went.
  COrvexActor* previous = triggeringActor;
  triggeringActor = nullptr;
  COrvexActor* found = nullptr;
  const bool inside = testWho(&found);
  if (whoTriggers == 0 || whoTriggers == 1 || whoTriggers == 8 || whoTriggers == 9) triggeringActor = found;
  // Type 0 follows the condition, 1 latches on, 2 is 1 for the frame of entry, and 3 and 4 for the
  // frame of leaving. With inside 0, 1, 1, 0 over four frames, type 2 gives 0, 1, 0, 0 and type 3
  // gives 0, 0, 0, 1.
  switch (triggerType) {
    case 0: triggerState = inside ? 1 : 0; break;
    case 1: if (inside) triggerState = 1; break;
    case 2: triggerState = inside && !wasInside ? 1 : 0; break;
    case 3:
    case 4: triggerState = wasInside && !inside ? 1 : 0; break;
    default: break;
  }
  wasInside = inside ? 1 : 0;
  if (triggerState == 1) {
    if (triggerType == 4) {
      // Leaving by the side flowDirection points to runs offName, by the other side onName; with
      // no actor remembered it is offName.
      runEventScript(previous && !isOnOffSide(previous, flowDirection) ? onName : offName);
    } else {
      runEventScript(onName);
      if (triggerType == 1) {
        // A latched trigger acts once: it makes itself inactive and clears its state, so it starts
        // from 0 if it is made active again.
        gMissionState.setActorActive(this, false);
        triggeringActor = nullptr;
        triggerState = 0;
      }
    }
  } else if (triggerType != 4) {
    // These types run offName on each frame their state is 0, so for type 2 that includes the
    // frames an actor stays inside after entering.
    runEventScript(offName);
    triggeringActor = nullptr;
  }
  // A level damage trigger rearms once its hit points have run out.
  if (triggerType == 0 && !(whoTriggers == 7 && currentHitPoints > 0.0f)) currentHitPoints = maxHitPoints;
  activeDistance = testRadius;
}

bool CTrigger::hitTest(CCollisionInfo* query) {
  const int c = query->queryClass;
  bool answers = c == 7 || ((c == 2 || c == 5) && (whoTriggers == 4 || whoTriggers == 7)) ||
                 (c == 0 && whoTriggers == 7 && kickMe) || (c == 2 && whoTriggers == 6);
  if (!answers || !collideBounds(this, query)) return false;
  query->groundType = 1;
  return true;
}

int CTrigger::getCollisionBoxes(CVector* out) {
  if (whoTriggers != 4) return 0;
  out[0] = CVector((localBoxMin.x + localBoxMax.x) * 0.5f, (localBoxMin.y + localBoxMax.y) * 0.5f,
                   (localBoxMin.z + localBoxMax.z) * 0.5f);
  return 1;
}

void CTrigger::setLatchedHit(int value) {
  if (whoTriggers == 4) latchedHit = value;
}

bool CTrigger::damageActorMatches(const char* actorName) {
  if (!damageActorWildcard[0]) return true;
  return whoTriggers == 7 && actorName && wildcardMatch(damageActorWildcard, actorName, false);
}

void CTrigger::onDamage(SDamage* damage) {
  damage->flagA = 0;
  if (whoTriggers != 6 && whoTriggers != 7) return;
  if (damage->amount < ignoreDamageThreshold) return;
  // Repeated calls in a row with the same hitId count once. The id is stored even when the hit is
  // then refused below, so its repeats are refused here.
  if (damage->hitId == lastHitId) return;
  lastHitId = damage->hitId;
  bool counts;
  if (damage->damageType == EDamageType::kExplosion) {
    counts = true;
    if (whoTriggers == 6) latchedHit = 1;
  } else {
    counts = whoTriggers == 7 && damage->attacker &&
             (!damageActorWildcard[0] || wildcardMatch(damageActorWildcard, damage->attacker->name, false));
  }
  if (kickMe == 2 && damage->damageType != EDamageType::kExplosion && damage->damageType != EDamageType::kBlast) counts = false;
  if (!counts) return;
  // Clamped so that 30 points less a hit of 50 leave 0, which testWho reads as fired for kind 7.
  currentHitPoints = std::fmax(0.0f, currentHitPoints - damage->amount);
}

int CTrigger::renderSecondPass() {
  if (!isTriggerViewOn() || !isEditViewBoxInView(this)) return 0;
  static const uint8_t kColours[10][3] = {{0, 255, 0},   {255, 0, 255}, {255, 255, 255}, {0, 0, 255},
                                          {255, 255, 0}, {0, 255, 255}, {255, 128, 0},   {255, 0, 0},
                                          {128, 0, 0},   {0, 255, 0}};
  // Kinds outside 1 to 8, such as 9 and 10, take the colour of kind 0.
  const uint8_t* c = kColours[whoTriggers >= 1 && whoTriggers <= 8 ? whoTriggers : 0];
  const int alpha = triggerState == 1 ? 128 : 64;
  const uint32_t previous = CMini3D::getColour();
  CMini3D::setColourARGB(uint32_t(alpha) << 24 | uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2]);
  pushTransform();
  if (shape == 1) {
    // The cylinder round the volume's upright axis.
    const CVector bottom(0, 0, 0), top(0, triggerSize.y, 0);
    CEditorTools::drawCylinder(&bottom, &top, std::fmax(triggerSize.x, triggerSize.z) * 0.5f, 1, 1, 12);
  } else {
    CEditorTools::drawBox(&localBoxMin, &localBoxMax);
  }
  if (triggerType == 4) drawFlowArrow();
  popTransform();
  CMini3D::setColourARGB(previous);
  return 1;
}

void CTrigger::drawFlowArrow() {
  // From the volume's middle out through the side the direction names, the head beyond it.
  static const CVector kAxes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  if (flowDirection < 0 || flowDirection > 5) return;
  const CVector& axis = kAxes[flowDirection];
  const CVector half(triggerSize.x * 0.5f, triggerSize.y * 0.5f, triggerSize.z * 0.5f);
  // The axis has a single nonzero component, so this picks the half size along it: for a height of
  // 9 and direction 2, reach is 4.5 and the side point lies at y 9, the top.
  const float reach = std::fabs(axis.x) * half.x + std::fabs(axis.y) * half.y + std::fabs(axis.z) * half.z;
  const CVector middle(0, half.y, 0);
  const CVector side(middle.x + axis.x * reach, middle.y + axis.y * reach, middle.z + axis.z * reach);
  const CVector tip(side.x + axis.x * kFlowArrowHead, side.y + axis.y * kFlowArrowHead, side.z + axis.z * kFlowArrowHead);
  CEditorTools::drawCylinder(&middle, &side, kFlowArrowHead * 0.15f, 1, 0, 8);
  CEditorTools::drawCone(&side, &tip, kFlowArrowHead * 0.4f, 0.0f, 1, 0, 8);
}

// Set to act on the hero's entry alone, for one frame, so standing inside does not repeat it.
// These are starting values that the inherited exchangeProperties can replace on loading.
CTeleporter::CTeleporter() : CTrigger(&gTeleporterType) {
  whoTriggers = 0;
  triggerType = 2;
}

int CTeleporter::renderSecondPass() {
  if (!isTriggerViewOn() || !isEditViewBoxInView(this)) return 0;
  debugDrawBounds(255, 51, 204, 64);
  return 1;
}
