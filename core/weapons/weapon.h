// The base of every weapon actor: its model, the rigid box it tumbles in while it lies loose, its
// carrier, ammunition (-999999 for unlimited) with a capacity that grows with the upgrade level,
// damage that grows the same way, the fire-rate cool-down, the pickup test and the property keys.
// The hero, the script and the HUD drive any weapon through the virtual operations below; CGun is
// the one concrete weapon. CWeapInit is the per-kind table of starting values the gun copies.
#pragma once

#include <cstdint>

#include "core/physics/box.h"
#include "core/state/actortype.h"
#include "core/state/damage.h"
#include "core/state/orvexactor.h"
#include "engine/model/modelinstance.h"

constexpr int32_t kUnlimitedAmmo = -999999;
constexpr float kMaxWeaponLevel = 4.0f;
constexpr int32_t kWeaponLatestVersion = 1;

// Weapon states: loose in the world (simulated, anyone may take it); not simulated but open to
// characters other than the hero; any other value: not simulated, only the hero may take it.
constexpr int32_t kWeaponLoose = 0;
constexpr int32_t kWeaponForCharacters = 3;

// Pickup codes a weapon answers.
constexpr int kPickupNone = 0;
constexpr int kPickupHero = 2;
constexpr int kPickupLoose = 3;

// One weapon kind's starting values.
struct CWeapInit {
  char name[32];
  float damage;
  int32_t maxAmmo;
  int32_t ammo;
  float fireRate;  // shots per second
  float range;
  float hitFactor;
  float spinRate;  // chainsaw blade cycles per second

  // Leaves the name alone: the table lives in zeroed static storage.
  CWeapInit();
  // Writes the kind's row; an unknown kind (8) keeps the constructed values.
  static void initForKind(CWeapInit* record, int kind);
};

constexpr int kNumWeaponKinds = 11;
// The rows of every kind, filled once by the first gun setup. Main thread only.
struct SWeapInitTable {
  CWeapInit kinds[kNumWeaponKinds];
  bool filled = false;
};
extern SWeapInitTable gWeapInitTable;
// Fills the table on the first call only.
void fillWeapInitTable();

class CWeapon : public COrvexActor {
 public:
  explicit CWeapon(SActorType* type);
  ~CWeapon() override;

  void process(float timeStep) override;
  int render() override;
  void setLocation(const CVector* newPosition, const CEulerAngles* newOrientation) override;
  int getPickupType(COrvexActor* toucher) override;
  void setCarrier(COrvexActor* carrier) override;
  void drop(const CVector* velocity) override;
  COrvexActor* getCarrier() override;
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;

  virtual void ejectShell();
  virtual bool weaponHook55();
  virtual bool weaponHook56();
  virtual bool weaponHook57();
  virtual bool weaponHook58();
  virtual bool weaponHook59();
  virtual bool weaponHook60();
  virtual bool weaponHook61();
  virtual bool weaponHook62();
  virtual bool weaponHook63();
  virtual bool weaponHook64();
  virtual bool weaponHook65();
  virtual bool weaponHook66();
  virtual int weaponHook67();
  virtual void reload();
  virtual void fillAmmo();
  virtual void emptyAmmo();
  virtual void releaseTrigger();
  virtual const char* getDisplayName();
  virtual void setWeaponState(int32_t state);
  // In the weapon's own frame.
  virtual CVector& getMuzzlePoint(CVector& out);
  // Rotated into the world, no translation.
  virtual CVector& getAimVector(CVector& out);
  // In the weapon's own frame; the point the hand grips the weapon by.
  virtual CVector& getAimPosition(CVector& out);
  virtual int fire();
  virtual bool hasAmmo();
  virtual bool isReady();
  virtual float getDamage();
  virtual void weaponHook81();

  // The grip in the world: the position plus the turned aim position.
  CVector getGripPoint();
  // -999999.0 for unlimited.
  float getAmmoCount() const { return float(ammoCount); }
  // Clamped to 0..capacity; an unlimited weapon set this way becomes finite.
  void setAmmoCount(int32_t count);
  // False when already full (always true while unlimited).
  bool addAmmo(int32_t count);
  // A level above the maximum is refused.
  bool setWeaponLevel(float level);
  float getCapacity() const;
  // Display values: damage, rate and fullness (0 for a weapon without capacity).
  void getStats(float* outDamage, float* outRate, float* outFullness) const;
  void setHighlightTime(float seconds) { highlightTime = seconds; }

  int32_t weaponState = kWeaponLoose;
  uint8_t triggerHeld = 0;
  int32_t canAttachLight = 0;
  // Seconds until the weapon may fire again; a frame that overran it leaves it below 0 until the
  // next step.
  float coolDown = 0;
  float highlightTime = 0;
  COrvexActor* carrier = nullptr;
  // Declared before the box so that the box goes first on destruction.
  CModelInstance model;
  CBox box;
  float boxMass = 5.0f;
  float simTimer = 0;
  int32_t ammoCount = 20;
  int32_t maxAmmo = 20;
  int32_t ammoType = 0;
  float range = 200.0f;
  float fireRate = 1.0f;
  float damage = 10.0f;
  float dismemberProb = 0;
  EDamageType damageType{};  // none until the gun's setup takes its kind's
  float weaponLevel = 0;

 protected:
  void setupBox();
  // The cool-down and the highlight time, counted down by the step of every weapon, carried or not.
  void countDownTimers(float timeStep);
};

// Whether the weapon's carrier is the hero whose guns run dry and play unpositioned.
bool isCarriedByHero(const CWeapon* weapon);

extern SActorType gWeaponType;
