// A fixed gun emplacement: while hero 0 is within its alert distance it fires bursts along its own
// forward axis - a single gun with yellow tracers, a laser head whose four slanting beams turn
// about it while it fires, or a twin gun with blue tracers - until enough damage breaks it for good.
#pragma once

#include <cstdint>

#include "core/state/actortype.h"
#include "core/state/orvexactor.h"
#include "engine/model/modelinstance.h"
#include "engine/render/texture.h"

constexpr int32_t kEnvTurretLatestVersion = 4;

class CEnvTurret : public COrvexActor {
 public:
  enum : int32_t { kGun = 0, kLaser = 1, kTwinGun = 2 };
  enum : int32_t { kWaiting = 0, kFiring = 1 };

  CEnvTurret();
  ~CEnvTurret() override;

  void process(float timeStep) override;
  bool isVisible() override;
  int render() override;
  bool hitTest(CCollisionInfo* query) override;
  void onDamage(SDamage* damage) override;
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;

  // The near and far ends of laser beam i (0..3) in the world.
  void getBeam(int i, CVector* nearEnd, CVector* farEnd) const;

  int32_t turretState = kWaiting;
  CModelInstance turretModel;
  int32_t turretType = kGun;
  float hitPoints = 100;
  float alertDistance = 30;
  float fireRate = 0;  // shots (laser: beam pulses) a second
  float fireClock = 0;
  float fireOnTime = 0;
  float fireOffTime = 0;
  float onTimer = 0;
  float offTimer = 0;
  bool flashVisible = false;
  float damageStrength = 100;
  CModelInstance flashModel;
  int32_t intactPart = -1;
  int32_t brokenPart = -1;
  uint32_t explosionEffect = 0;
  uint32_t beamEffect[4] = {};
  uint32_t laserStartSound = 0;
  uint32_t laserLoopSound = 0;

 private:
  void fire();
  void turnLaserTo(float heading);
  void fireBullet(const CVector& muzzleLocal, const CVector& direction, uint32_t colour1, uint32_t colour2);
  void fireBeam(int i);
  void drawFlash(const CVector& muzzleLocal);
  void drawBeam(int i);
};

extern SActorType gEnvTurretType;
