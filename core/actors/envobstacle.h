// A hostile machine of the level: a lightning drone that patrols a loop of path points and strikes
// the hero, a fixed laser that sends a bolt to its target and holds a burning beam there, a blade
// drone that patrols and cuts whatever touches it, and a flame drone that spins and sprays fire to
// both sides. Each lights its surroundings, hums, draws a scrolling colour overlay over its model
// and can be stunned for five seconds by enough damage.
#pragma once

#include <cstdint>

#include "core/state/actortype.h"
#include "core/state/orvexactor.h"
#include "engine/model/modelinstance.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

constexpr int32_t kEnvObstacleLatestVersion = 7;
constexpr int kMaxObstaclePathPoints = 10;
constexpr int kMaxOverlayParts = 256;

class CMesh;

class CEnvObstacle : public COrvexActor {
 public:
  enum : int32_t { kLightningDrone = 0, kLaser = 1, kBladeDrone = 2, kFlameDrone = 3 };
  enum : int32_t { kIdle = 0, kAttacking = 1, kBeamOn = 2 };
  // The overlay materials, in the order of their textures.
  enum : int32_t { kBlue = 0, kYellow, kRed, kSilver, kGreen, kOverlayCount };

  CEnvObstacle();
  ~CEnvObstacle() override;

  void process(float timeStep) override;
  void onSleep(int reason) override;
  bool isVisible() override;
  int render() override;
  bool hitTest(CCollisionInfo* query) override;
  void onDamage(SDamage* damage) override;
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;

  // The overlay colour the kind and state draw with now.
  int overlayColour() const;
  // The burn mark's colour at the current glow.
  uint32_t burnColour() const;
  // The laser's light and beam colour.
  uint32_t laserColour() const;

  CModelInstance model;
  int32_t ObstacleType = kLightningDrone;
  int32_t obstacleState = kIdle;
  int32_t pathIndex = 0;
  int32_t numPoints = 0;
  uint8_t randomStart = 0;
  COrvexActor* pathPoint[kMaxObstaclePathPoints] = {};
  uint32_t hitEffect = 0;
  uint32_t flameEffect1 = 0;
  uint32_t flameEffect2 = 0;
  uint32_t stunEffect = 0;
  uint32_t smokeEffect = uint32_t(-1);
  float shineClock = 0;
  float speed = 5;
  CVector velocity{0, 0, 0};
  float boltTimer = 0;
  float boltTime = 0;
  float maxHitpoints = 5;
  float hitpoints = 5;
  float stunTimer = 0;
  CVector attackPoint{0, 0, 0};
  float alertDistance = 10;
  float attackCooldown = 0;
  float attackTimer = 0;
  float laserOnTime = 0;
  float laserOffTime = 0;
  float damageStrength = -1;  // below 0: the kind's default
  float lightRadius = 0;
  float lightRate = 0;
  uint32_t weaponStartSound = 0, weaponLoopSound = 0, weaponTailSound = 0;
  uint32_t moveLoopSound = 0, waypointSound = 0, hurtSound = 0;
  COrvexActor* targetActor = nullptr;
  CVector hitPoint{0, 0, 0};
  CVector hitNormal{0, 0, 0};
  float burnGlow = 0;

  // Shared by every obstacle: the overlay materials, the list the overlay pass draws and the
  // beam pictures. Main thread only.
  struct SShared {
    CMaterial overlayMaterials[kOverlayCount];
    CMesh* overlayMeshes[kMaxOverlayParts];
    CMaterial* overlayPartMaterials[kMaxOverlayParts];
    STextureRef lightningTexture{13, 0, "lightning.tif"};
    STextureRef yellowBeamTexture{13, 0, "laserbeam3.tif"};
    STextureRef redBeamTexture{13, 0, "laserbeam.tif"};
    STextureRef burnTexture{13, 0, "laserburn.tif"};
  };
  static SShared shared;

 private:
  void aimLaser();
  bool patrol(float timeStep);
  void moveOnPatrol(float timeStep);
  void headForPathPoint();
  void stepLightningDrone(float timeStep, bool* weaponActive, bool* pointReached);
  void stepLaser(float timeStep, bool* weaponActive);
  void stepBladeDrone(float timeStep, bool* pointReached);
  void stepFlameDrone(float timeStep, bool* weaponActive);
  void aimFlameJet(const CVector& nozzle, CVector* origin, CVector* direction) const;
  // The kind's hurt for the frame; the blade drone cuts along the way it came, from `from`.
  void damageStep(float timeStep, const CVector& from);
  void damageStep(float timeStep) { damageStep(timeStep, position); }
  void updateMoveSounds(bool pointReached, float volume);
  void updateWeaponSounds(bool weaponActive);
  void drawOverlay();
  void drawBolt(const CVector& from, float halfWidth, uint32_t colour, STextureRef* texture,
                ESourceBlend sourceBlend);
  void drawBurnMark();
};

extern SActorType gEnvObstacleType;
