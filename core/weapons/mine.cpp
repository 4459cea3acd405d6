/*
 * Drives an actor through armed, triggered and exploded with a single stroke, a fraction that
 * moves it between strokeStart and strokeEnd. While armed, process() runs the stroke up and down;
 * trigger() aims the same stroke at leapPoint, and the end of that rise calls explode(). A near
 * hero and a shot both lead to trigger(), and both do so only while the state is armed. setup()
 * has to rebuild the stroke, since its points are computed from the actor's position.
 */
#include "core/weapons/mine.h"

#include <cmath>

#include "core/fx/effects.h"
#include "core/physics/actorcollide.h"
#include "core/physics/collisioninfo.h"
#include "core/state/characterbase.h"
#include "core/state/damage.h"
#include "core/state/heroes.h"
#include "core/state/modelexchange.h"
#include "core/state/propexchange.h"
#include "core/state/worldquery.h"
#include "core/weapons/weaponholder.h"
#include "core/world/orvexset.h"
#include "engine/model/modelinstance.h"

SActorType gMineType;

namespace mine {

const SActorTypeRegistration kMineRegistration(&gMineType, "CMine", createActorOf<CMine>, kMineLatestVersion,
                                               &gOrvexActorType, int32_t(sizeof(CMine)));

constexpr float kHalfPi = 1.5707964f;
constexpr float kRestRiseRate = 2.0f;
constexpr float kLeapRiseRate = 2.5f;
constexpr float kBeepDistance = 25.0f;
constexpr float kLightRadius = 10.0f;
constexpr uint32_t kLightColour = 0xFFFF6464u;
constexpr int32_t kShotQueryClass = 5;
constexpr int32_t kSolidQueryClass = 0;
const char* const kEffect = "bouncingBetty.fx";

bool heroInBossMode() {
  const CWeaponHolder* hero = heroWeaponHolder();
  return hero && hero->inBossMode();
}

// Where hero 0 stands when it holds weapons; null otherwise.
const CVector* holdingHeroPosition() { return heroWeaponHolder() ? &gHeroes.heroes[0]->position : nullptr; }

}  // namespace mine

// Divides the level offset by its length and scales it to kPushLength. A mine at the origin and a
// hero at (3, 5, 4) give length 5 and push (6, 0, 8); the height plays no part.
CVector minePush(const CVector& at, const CVector* hero) {
  if (!hero) return CVector(0, 0, 0);
  const float dx = hero->x - at.x, dz = hero->z - at.z;
  const float length = std::sqrt(dx * dx + dz * dz);
  if (!(length > 0)) return CVector(0, 0, 0);
  return CVector(dx / length * CMine::kPushLength, 0, dz / length * CMine::kPushLength);
}

CMine::CMine() : COrvexActor(&gMineType) {
  model.setModelName("mine.SMF");
  resetStroke();
}

CMine::~CMine() = default;

// Stroke and leap points are absolute, taken from the position at the time of the call, so moving
// the mine afterwards needs another call.
void CMine::resetStroke() {
  state = kArmed;
  lightOn = 0;
  rising = 1;
  strokeFraction = 0;
  strokeStart = position;
  strokeEnd = position.add(CVector(0, 1, 0));
  leapPoint = position.add(CVector(0, kLeapHeight, 0));
  spin = CEulerAngles{0, mine::kHalfPi, 0};
  riseRate = mine::kRestRiseRate;
  soundHandle = 0;
}

void CMine::exchangeProperties() {
  COrvexActor::exchangeProperties();
  exchangeModelName(&model, "modelName");
  // Data older than version 2 has no strength to read, so the mine keeps its default of 10.
  if (gMineType.loadVersionValue >= 2) exchangeFloat(&damageStrength, "damageStrength");
}

bool CMine::setup(char* errorText, CStrList* messages) {
  if (!COrvexActor::setup(errorText, messages)) return false;
  model.cache();
  setBounds(model.getBoundingBox());
  // Runs after the base setup so that the stroke starts from the placed position, not from the one
  // the constructor saw.
  resetStroke();
  cacheEffect(mine::kEffect);
  return true;
}

void CMine::process(float dt) {
  if (state == kExploded) return;
  bool strokeEnded = false;
  if (rising) {
    // At rest a rise takes half a second at rate 2 and the fall below takes a full second at rate
    // 1. The leap, at 2.5, takes 0.4 seconds.
    strokeFraction += dt * riseRate;
    if (strokeFraction >= 1.0f) {
      strokeFraction = 1.0f;
      if (state == kTriggered) {
        // Returns before setLocation, so the blast is centred where the previous step left the
        // mine.
        explode();
        return;
      }
      strokeEnded = true;
    }
  } else {
    strokeFraction -= dt;
    if (strokeFraction <= 0) {
      strokeFraction = 0;
      strokeEnded = true;
    }
  }
  // Linear blend of the two ends: with start y 0, end y 1 and fraction 0.25, the mine is at y
  // 0.25.
  const CVector at = strokeEnd.scaled(strokeFraction).add(strokeStart.scaled(1.0f - strokeFraction));
  const CEulerAngles turned{orientation.pitch + spin.pitch * dt, orientation.heading + spin.heading * dt,
                            orientation.bank + spin.bank * dt};
  setLocation(&at, &turned);
  if (strokeEnded) {
    // rising still tells which stroke has just ended, so the test must come before the flip; the
    // beep belongs to the top only.
    if (rising && isHeroNear(position, mine::kBeepDistance)) soundHandle = playSound("beep-01.wav@.5");
    rising = !rising;
    // Starts dark on a rise and flips at both ends, so the light is on during each fall and off
    // during each rise.
    lightOn = !lightOn;
  }
  if (lightOn) gOrvexSet.addDynamicLight(position, mine::kLightRadius, mine::kLightColour, 0, 0, 0);
  if (state != kArmed) return;
  // Set before the distance test so that the smaller radius counts in this same step; explode()
  // reads it too.
  if (mine::heroInBossMode()) triggerRadius = kBossTriggerRadius;
  if (isHeroNear(position, triggerRadius)) trigger();
}

// Turns the bob into the leap from wherever the mine is now. leapPoint was fixed at rest, so a
// mine caught 0.5 up its bob has 3.5 left to climb.
void CMine::trigger() {
  playSound2("beep-02.wav");
  state = kTriggered;
  rising = 1;
  strokeEnd = leapPoint;
  strokeStart = position;
  // The fraction must restart with the new ends, or the mine would jump part of the way to
  // leapPoint at once.
  strokeFraction = 0;
  riseRate = mine::kLeapRiseRate;
  spin.heading += mine::kHalfPi;
  spin.bank += mine::kHalfPi;
  // The state is already kTriggered here, so damage arriving during the blast cannot trigger the
  // mine again through onDamage().
  if (mine::heroInBossMode()) explode();
}

void CMine::explode() {
  SDamage damage;
  damage.init();
  damage.damageType = EDamageType::kMine;
  damage.amount = damageStrength;
  damage.source = this;
  damage.attacker = this;
  damage.hitId = nextDamageId();
  damage.hitPosition = position;
  const CVector push = minePush(position, mine::holdingHeroPosition());
  damage.push = push;
  damage.vectorA = push;
  damage.vectorB = push;
  // The blast reaches as far as the trigger does: 7, or 3 once process() has seen boss mode.
  SProbe blast = SProbe::sphere(position, triggerRadius);
  blast.queryClass = mine::kSolidQueryClass;  // a solid blast: not every damage query's class
  blast.ownClass = true;
  blast.ignored = this;
  worldQuery()->damageActors(blast, damage);
  lightOn = 0;
  state = kExploded;
  const CVector zero(0, 0, 0);
  startEffect(mine::kEffect, position, zero, zero, zero, 0.5f);
  playSound("EXPLODE?.WAV@3");
}

int CMine::render() {
  if (state == kExploded) return 0;
  pushTransform();
  // The box is in the mine's own space, so the test needs the pushed transform. The pop below runs
  // whether or not the mine is visible, which keeps the stack balanced.
  const bool visible = gOrvexSet.isBoxVisible(&localBoxMin.x, &localBoxMax.x);
  if (visible) {
    stampFrame();
    gOrvexSet.renderMesh(model.getModelPtr());
  }
  popTransform();
  return visible ? 1 : 0;
}

int CMine::renderThirdPass() { return 1; }

// Gone once exploded: a shot there no longer meets it.
bool CMine::hitTest(CCollisionInfo* query) {
  // Only class 5 queries can meet the mine; one of class 0, as its own blast uses, gets false
  // here.
  if (state == kExploded || query->queryClass != mine::kShotQueryClass) return false;
  return collideBounds(this, query);
}

// Only a mine the player can see goes off when shot; the shot ends at it.
void CMine::onDamage(SDamage* damage) {
  if (!wasProcessedRecently() || state != kArmed) return;
  damage->flagA = 1;
  trigger();
}
