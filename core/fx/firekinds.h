// The objects the projectile manager keeps in its pools: debris sprites, steam jets, chunks,
// shell casings and grenades fly as particles; bullets, muzzle flashes, explosions and lightning
// bolts are plain records stepped by the manager.
#pragma once

#include <cstdint>

#include "core/fx/orvexparticle.h"
#include "core/state/damage.h"
#include "core/world/orvexset.h"
#include "engine/math/vector.h"

class CMesh;
class CModel;
struct CMaterial;
struct SProbe;

class CDebris : public COrvexParticle {
 public:
  void update() override;
  void render() override;
  int onImpact(const CVector& normal) override;

  int32_t kind = 0;
  float frame = 0;
  float frameRate = 0;
  float angle = 0;
  int32_t forward = 1;
  float fade = 0;
  float size = 0;
  float trailTimer = 0;
  int32_t loops = 1;
  int32_t trail = 0;
  uint32_t colour = 0;
  int32_t sortKey = 0;
  int32_t spinSign = 1;
};

class CSteamJet : public COrvexParticle {
 public:
  void update() override;
  void render() override;
  float frame = 0;
  float frameRate = 0;
  float size = 0;
};

class CChunk : public COrvexParticle {
 public:
  void update() override;
  void render() override;
  int onImpact(const CVector& normal) override;
  // The set lights that reach the chunk, kept for drawing it.
  void lookUpLights(float radius);

  CEulerAngles orientation{0, 0, 0};
  CVector spin{0, 0, 0};
  CMesh* mesh = nullptr;
  CMaterial* material = nullptr;
  CVector centreOffset{0, 0, 0};
  CVector boxMin{0, 0, 0}, boxMax{0, 0, 0};
  int32_t room = -1;
  float restTime = 0;
  CVector lastImpactPosition{0, 0, 0};
  int32_t lightPhase = 0;  // updates until the next light look-up
  SLightList lights{};
  float lifetime = 0;
  uint8_t active = 0;
};

class CShell : public COrvexParticle {
 public:
  void update() override;
  void render() override;
  int onImpact(const CVector& normal) override;

  CEulerAngles orientation{0, 0, 0};
  float spinPitch = 0, spinHeading = 0, spinBank = 0;
  int32_t bounceCount = 0;
  CModel* model = nullptr;
};

class CGrenade : public COrvexParticle {
 public:
  void update() override;
  void render() override;
  int onImpact(const CVector& normal) override;

  float trailTimer = 0;
  float fuse = 0;
  uint32_t bounceSound = 0;
  uint32_t fuseSound = 0;
  int32_t grenadeType = 0;  // 0 grenade, 1 dynamite
  CEulerAngles orientation{0, 0, 0};
  CVector spin{0, 0, 0};
  CVector contactFrom{0, 0, 0};  // where the last contact test stood

 private:
  // Whether the probe meets a breakable, a door or a character other than the hero.
  bool touchesTarget(const SProbe& probe) const;
};

struct CMuzzleFlash {
  void update();
  void render();
  void follow();

  float life = 0;
  CVector position{0, 0, 0};
  CEulerAngles orientation{0, 0, 0};
  COrvexActor* weapon = nullptr;  // the gun that fired; its kind picks the model
};

struct CExplosion {
  enum : int32_t { kFull = 0, kVisualOnly = 1, kSparesHero = 2 };
  void start(const CVector& position, float size, float strength, int type);
  void update();
  void clear();

  CVector position{0, 0, 0};
  float size = 0;
  float strength = 0;
  uint8_t damagePending = 0;
  int32_t type = -1;
  float timer = 4.0f;
  uint8_t light = 0;
};

struct CBullet {
  static constexpr int32_t kRocketAmmo = 10;
  void update();
  void render();
  void clear();
  bool isRocket() const { return damage.subType == kRocketAmmo; }
  // Ends the flight of a rocket in its explosion.
  void explodeAt(const CVector& point);

  uint32_t sound = 0;
  uint32_t trailEffect = 0;  // 0: none
  CVector position{0, 0, 0};
  float speed = 0;
  float acceleration = 0;
  CVector start{0, 0, 0};
  CVector direction{0, 0, 0};
  CVector endPoint{0, 0, 0};
  CVector endNormal{0, 0, 0};
  CVector trailHead{0, 0, 0};
  CVector trailOrigin{0, 0, 0};
  COrvexActor* shooter = nullptr;
  int32_t active = 0;
  SDamage damage{};
  int32_t endBreaker = -1;
  uint8_t leaveMark = 0;
  uint32_t headColour = 0;
  uint32_t tailColour = 0;
  float halfWidth = 0;
};

struct CLightning {
  void update();
  void render();
  void clear();

  CVector midpoint{0, 0, 0};
  CVector startPoint{0, 0, 0};
  CVector endPoint{0, 0, 0};
  CVector side{0, 0, 0};
  float startHalfWidth = 0;
  float endHalfWidth = 0;
  float life = 0;
  uint8_t active = 0;
};
