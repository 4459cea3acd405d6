/*
 * Supplies what weapons share: starting figures for each kind, ammunition and level arithmetic,
 * the cool-down, loose physics, pickup rules, drawing, and plain defaults for behaviour a weapon
 * may lack. The level is not baked into the stored figures; capacity and damage are grown from it
 * whenever they are asked for. A loose weapon is driven by its box, which process simulates and
 * copies back into position and orientation, so code that moves the weapon has to move the box as
 * well.
 */
#include "core/weapons/weapon.h"

#include <cstring>

#include "core/physics/collisioninfo.h"
#include "core/state/game.h"
#include "core/state/gamecamera.h"
#include "core/state/heroes.h"
#include "core/state/modelexchange.h"
#include "core/state/propexchange.h"
#include "core/world/orvexset.h"
#include "engine/base/newmsg.h"
#include "engine/base/timer.h"
#include "engine/draw/mini3d.h"

SActorType gWeaponType;

namespace weaponbase {

// The base type is registered without a factory and with size 0, where a concrete type such as
// CWeapContainer passes both.
const SActorTypeRegistration kWeaponRegistration(&gWeaponType, "CWeapon", nullptr, kWeaponLatestVersion,
                                                 &gOrvexActorType, 0);

// A loose weapon still moving faster than this cannot be taken.
constexpr float kFlyingSpeed = 0.5f;
constexpr float kDropSimTime = 5.0f;

float clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

// A triangle wave 0 -> 1 -> 0 over the masked tick range.
float pulse(uint32_t ticks, uint32_t mask, float scale) {
  float t = float(ticks & mask) * scale;
  // The scale has to be 2 / (mask + 1), so that t runs from 0 to just under 2: with mask 0xFFFFF
  // and scale 1/524288, tick 786432 gives 1.5, which folds back to 0.5.
  return t > 1.0f ? 2.0f - t : t;
}

// Each level adds half the base: 64 becomes 96 at level 1 and 128 at level 2.
float grown(float base, float level) { return base + base * 2.0f * level / 4.0f; }

}  // namespace weaponbase

// ---- The kind table

SWeapInitTable gWeapInitTable;

CWeapInit::CWeapInit() : damage(1.0f), maxAmmo(1), ammo(0), fireRate(1.0f), range(1.0f), hitFactor(0), spinRate(0) {}

void CWeapInit::initForKind(CWeapInit* r, int kind) {
  struct SRow {
    const char* name;
    float damage;
    int32_t maxAmmo, ammo;
    float fireRate, range, hitFactor, spinRate;
  };
  // Rows are indexed by weapon kind, so their order must follow the kind numbers; the row without
  // a name fills a number that has no figures.
  static const SRow kRows[kNumWeaponKinds] = {
      {"Machinegun", 2.5f, 5000, kUnlimitedAmmo, 10.0f, 32.0f, 1.0f, 0},
      {"Shotgun", 5.0f, 64, 10, 1.0f, 12.0f, 1.0f, 0},
      {"Spitfire", 1.0f, 80, 20, 30.0f, 12.0f, 1.0f, 0},
      {"Nailgun", 25.0f, 250, 50, 3.25f, 24.0f, 1.0f, 0},
      {"Grenade Launcher", 37.5f, 25, 8, 0.5f, 16.0f, 1.0f, 0},
      {"Minigun", 1.5f, 500, 50, 35.0f, 24.0f, 1.0f, 0},
      {"Zeus", 200.0f, 16, 8, 0.5f, 24.0f, 1.0f, 0},
      {"Sonic", 25.0f, 10, 1, 0.75f, 8.0f, 1.0f, 0},
      {nullptr, 0, 0, 0, 0, 0, 0, 0},
      {"Chainsaw", 7.5f, 0, 0, 3.25f, 4.0f, 1.0f, 12.0f},
      {"KMDC", 80.0f, 12, 0, 0.5f, 24.0f, 1.0f, 0},
  };
  // A rejected kind leaves the record as its constructor made it.
  if (!r || kind < 0 || kind >= kNumWeaponKinds || !kRows[kind].name) return;
  const SRow& row = kRows[kind];
  strncpy(r->name, row.name, sizeof r->name - 1);
  // strncpy writes no terminator when the name fills all the space it was given.
  r->name[sizeof r->name - 1] = 0;
  r->damage = row.damage;
  r->maxAmmo = row.maxAmmo;
  r->ammo = row.ammo;
  r->fireRate = row.fireRate;
  r->range = row.range;
  r->hitFactor = row.hitFactor;
  r->spinRate = row.spinRate;
}

void fillWeapInitTable() {
  if (gWeapInitTable.filled) return;
  for (int kind = 0; kind < kNumWeaponKinds; kind++) CWeapInit::initForKind(&gWeapInitTable.kinds[kind], kind);
  gWeapInitTable.filled = true;
}

// ---- The weapon

bool isCarriedByHero(const CWeapon* weapon) {
  // Only the first hero counts, and the hero count is checked before that slot is read.
  return weapon->carrier && gHeroes.count >= 1 && weapon->carrier == reinterpret_cast<COrvexActor*>(gHeroes.heroes[0]);
}

CWeapon::CWeapon(SActorType* type) : COrvexActor(type) { model.setModelName("MAC10.smf"); }

CWeapon::~CWeapon() = default;

float CWeapon::getCapacity() const { return weaponbase::grown(float(maxAmmo), weaponLevel); }

void CWeapon::setAmmoCount(int32_t count) {
  const float capacity = getCapacity();
  float n = float(count);
  if (n > capacity) n = capacity;
  if (n < 0) n = 0;
  // The fraction is dropped: a maxAmmo of 25 at level 1 gives a capacity of 37.5, so a full weapon
  // holds 37.
  ammoCount = int32_t(n);
}

// A partial fit still succeeds: 60 rounds of 64 plus 10 gives 64 and true, and a further call
// finds the weapon full, changes nothing and gives false. The unlimited case must be tested first,
// before negative counts are reset to empty.
bool CWeapon::addAmmo(int32_t count) {
  if (ammoCount == kUnlimitedAmmo) return true;
  if (ammoCount < 0) ammoCount = 0;
  const float capacity = getCapacity();
  if (float(ammoCount) >= capacity) return false;
  float n = float(ammoCount) + float(count);
  if (n > capacity) n = capacity;
  if (n < 0) n = 0;
  ammoCount = int32_t(n);
  return true;
}

bool CWeapon::setWeaponLevel(float level) {
  // Too high a level is refused and the old one kept, while a negative level is accepted as 0.
  if (level > kMaxWeaponLevel) return false;
  weaponLevel = level < 0 ? 0 : level;
  return true;
}

// Damage and rate are the base figures without the level's growth, while fullness is measured
// against the grown capacity. The rate is not capped: 30 shots give 2.0.
void CWeapon::getStats(float* outDamage, float* outRate, float* outFullness) const {
  *outDamage = damage * 0.5f;
  *outRate = fireRate / 15.0f;
  // The chainsaw holds nothing: show it empty rather than divide by zero.
  const float capacity = getCapacity();
  *outFullness = capacity > 0 ? float(ammoCount) / capacity : 0.0f;
}

void CWeapon::setupBox() {
  // Until the model is loaded and the actor is active, the box stays as it was.
  if (!model.model || createStatus != CREATE_ACTIVE) return;
  const CBoundingBox3D* bounds = model.getBoundingBox();
  CVector centre;
  matrix.transform(centre, bounds->min.add(bounds->max).scaled(0.5f));
  box.setup(centre.add(position), orientation, bounds->max.subtract(bounds->min), boxMass);
}

bool CWeapon::setup(char* errorText, CStrList* messages) {
  if (!COrvexActor::setup(errorText, messages)) return false;
  model.cache();
  setBounds(model.getBoundingBox());
  setupBox();
  return true;
}

// For example, a cool-down of 0.02 stands at -0.03 after a step of 0.05; if nothing fires, the
// next step sets it to 0. The highlight keeps no such remainder.
void CWeapon::countDownTimers(float timeStep) {
  // The cool-down keeps what it overran in this frame, so that the next pull makes up the rounds a
  // long frame held back and a gun fires at its rate at any frame rate (CGun::fire); a weapon that
  // has been ready for a whole frame owes nothing.
  if (coolDown > 0) coolDown -= timeStep;
  else coolDown = 0;
  if (highlightTime > 0) {
    highlightTime -= timeStep;
    if (highlightTime < 0) highlightTime = 0;
  }
}

void CWeapon::process(float timeStep) {
  countDownTimers(timeStep);
  if (!carrier && weaponState == kWeaponLoose) {
    // A drop allows 5 seconds of simulation; when they run out, or the box falls asleep sooner,
    // the weapon stays where it lies.
    simTimer -= timeStep;
    if (box.mode != CBox::kAsleep && simTimer > 0) {
      CCollisionInfo query;
      // The weapon's own box must not collide with the weapon itself.
      query.ignoreActor(this);
      box.simulate(timeStep, &query);
      position = box.position;
      orientation = box.orientation;
    } else {
      simTimer = 0;
      box.mode = CBox::kAsleep;
    }
  }
  updateMatrix();
}

void CWeapon::drop(const CVector* velocity) {
  carrier = nullptr;
  setupBox();
  // This has to follow setupBox, which places the box, because the local velocity is worked out
  // through the box's matrix.
  if (velocity) {
    box.velocity = *velocity;
    box.matrix.transformTransposed(box.localVelocity, *velocity);
  }
  setWeaponState(kWeaponLoose);
  simTimer = weaponbase::kDropSimTime;
}

void CWeapon::setLocation(const CVector* newPosition, const CEulerAngles* newOrientation) {
  COrvexActor::setLocation(newPosition, newOrientation);
  // Without these copies the next simulated step would put a loose weapon back where its box was,
  // since process takes the position from the box.
  box.position = position;
  box.orientation = orientation;
  box.matrix = matrix;
}

int CWeapon::getPickupType(COrvexActor* toucher) {
  // This comes before the hero test, so even a hero has to wait until a thrown weapon slows to 0.5
  // or falls asleep.
  if (!carrier && weaponState == kWeaponLoose && box.mode != CBox::kAsleep &&
      box.velocity.length() > weaponbase::kFlyingSpeed)
    return kPickupNone;
  if (carrier) return kPickupNone;
  if (isActorOfClassExpr(toucher, "CMainCharacter")) return kPickupHero;
  return weaponState == kWeaponLoose || weaponState == kWeaponForCharacters ? kPickupLoose : kPickupNone;
}

void CWeapon::setCarrier(COrvexActor* newCarrier) { carrier = newCarrier; }

COrvexActor* CWeapon::getCarrier() { return carrier; }

bool CWeapon::hasAmmo() {
  if (ammoCount > 0 || ammoCount == kUnlimitedAmmo) return true;
  // Only the first hero's weapon can run dry; loose weapons and those of other characters report
  // ammunition even at 0.
  if (!isCarriedByHero(this)) return true;
  return gGameState.unlimitedAmmo != 0;
}

float CWeapon::getDamage() { return weaponbase::grown(damage, weaponLevel); }

int CWeapon::render() {
  const SGameCamera* camera = gDrawingCamera;
  // The set has no alternate view yet, so a follow camera never shows its target's weapon.
  if (camera && camera->mode == SGameCamera::kModeFollow && camera->target &&
      carrier == reinterpret_cast<COrvexActor*>(camera->target))
    return 0;
  pushTransform();
  const bool visible = gOrvexSet.isBoxVisible(&localBoxMin.x, &localBoxMax.x);
  if (visible) {
    const float ambient = CMini3D::getAmbientLevel();
    if (!gOrvexSet.isRenderingToTexture()) {
      const uint32_t ticks = readPulseClock();
      if (!carrier && ammoCount > 0 && weaponState == kWeaponLoose) {
        // The offset runs from -0.3 to +0.5, so an ambient level of 0.4 swings between 0.1 and
        // 0.9.
        CMini3D::setAmbientLevel(weaponbase::clamp01(ambient + 0.8f * weaponbase::pulse(ticks, 0xFFFFFu, 1.0f / 524288.0f) - 0.3f));
      } else if (camera && camera->target && carrier == reinterpret_cast<COrvexActor*>(camera->target) &&
                 highlightTime > 0) {
        // Here the offset runs from -0.5 to +0.5, and the clamp matters: an ambient level of 0.4
        // would otherwise dip to -0.1.
        CMini3D::setAmbientLevel(weaponbase::clamp01(ambient + weaponbase::pulse(ticks, 0x3FFFFu, 1.0f / 131072.0f) - 0.5f));
      }
    }
    model.render(nullptr);
    // The ambient level belongs to the renderer, so it is put back for whatever is drawn next.
    CMini3D::setAmbientLevel(ambient);
  }
  popTransform();
  if (visible && !gOrvexSet.isRenderingToTexture()) stampFrame();
  return visible ? 1 : 0;
}

void CWeapon::exchangeProperties() {
  COrvexActor::exchangeProperties();
  exchangeModelName(&model, "modelName");
  exchangeActorPointer(&carrier, "carriedByActor");
  exchangeInt(&weaponState, "weaponState");
  exchangeInt(&ammoCount, "ammoCount");
  exchangeInt(&ammoType, "ammoType");
  exchangeFloat(&simTimer, "simTimer");
  exchangeFloat(&fireRate, "fireRate");
  exchangeInt(&canAttachLight, "canAttachLight");
}

// ---- The weapon slots' base behaviour

void CWeapon::ejectShell() {}
bool CWeapon::weaponHook55() { return false; }
bool CWeapon::weaponHook56() { return false; }
bool CWeapon::weaponHook57() { return false; }
bool CWeapon::weaponHook58() { return false; }
bool CWeapon::weaponHook59() { return false; }
bool CWeapon::weaponHook60() { return false; }
bool CWeapon::weaponHook61() { return false; }
bool CWeapon::weaponHook62() { return false; }
bool CWeapon::weaponHook63() { return false; }
bool CWeapon::weaponHook64() { return false; }
bool CWeapon::weaponHook65() { return false; }
bool CWeapon::weaponHook66() { return false; }
int CWeapon::weaponHook67() { return 0; }
void CWeapon::reload() {}
void CWeapon::fillAmmo() {}
// This ends unlimited ammunition too, since that is only a special value of the same count.
void CWeapon::emptyAmmo() { ammoCount = 0; }
void CWeapon::releaseTrigger() {}
const char* CWeapon::getDisplayName() { return translateMessage("BaseClass Weapon"); }
void CWeapon::setWeaponState(int32_t state) { weaponState = state; }

CVector& CWeapon::getMuzzlePoint(CVector& out) {
  const CBoundingBox3D* bounds = model.getBoundingBox();
  // The point is in the weapon's own frame: centred in x, at the top and front of the model's
  // bounds.
  out = CVector(0, bounds->max.y, bounds->max.z);
  return out;
}

CVector& CWeapon::getAimVector(CVector& out) {
  // The result is a direction in world axes whose length is the range, not a unit vector;
  // releaseSonic normalises it before use.
  matrix.transform(out, CVector(0, 0, range));
  return out;
}

CVector& CWeapon::getAimPosition(CVector& out) {
  getMuzzlePoint(out);
  // With the muzzle point above and bounds set from the same model, z comes out as 0, leaving a
  // point straight above the origin at the model's top.
  out.z -= localBoxMax.z;
  return out;
}

CVector CWeapon::getGripPoint() {
  CVector local, turned;
  matrix.transform(turned, getAimPosition(local));
  return position.add(turned);
}

int CWeapon::fire() { return 0; }
// A negative cool-down, left by an overrun, counts as ready as well.
bool CWeapon::isReady() { return coolDown <= 0; }
void CWeapon::weaponHook81() {}
