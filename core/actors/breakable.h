// The breakable prop: a model split by part names into an intact piece, optional damaged and
// broken pieces and any number of chunks. Hits take hit points away; at none it breaks: it may
// explode, its chunks fly off, the broken piece replaces the intact one and its event text runs.
// It may instead lose its chunks one at a time where they are hit, carry a simulated box that
// hits and collisions push around, burn when it is wooden, or fly as a rocket on a fuse.
#pragma once

#include <cstdint>

#include "core/state/actortype.h"
#include "core/state/damage.h"
#include "core/state/orvexactor.h"
#include "core/physics/box.h"
#include "engine/model/modelinstance.h"
#include "engine/render/material.h"

class CMesh;

constexpr int32_t kBreakableLatestVersion = 15;
// Visible parts drawn in one go; the rest are dropped with a warning.
constexpr int kMaxBreakableDrawParts = 256;
// A chunk at a part index above this stops the walk over the model's parts.
constexpr int kMaxBreakableChunkIndex = 100;
constexpr int kBreakableSoundRingSize = 4;

extern SActorType gBreakableType;

class CBreakable : public COrvexActor {
 public:
  static constexpr float kGrabDamage = 5.0f;
  static constexpr float kBurnTime = 10.0f;
  static constexpr float kFadeTime = 2.0f;

  CBreakable() : CBreakable(&gBreakableType) {}
  explicit CBreakable(SActorType* type);
  ~CBreakable() override;

  void process(float timeStep) override;
  int render() override;
  int renderSecondPass() override;
  int renderThirdPass() override;
  int getFlagA() override;
  bool hitTest(CCollisionInfo* query) override;
  int getCollisionBoxes(CVector* out) override;
  void setLocation(const CVector* newPosition, const CEulerAngles* newOrientation) override;
  void onDamage(SDamage* damage) override;
  void setCarrier(COrvexActor* carrier) override;
  void drop(const CVector* velocity) override;
  void exchangeProperties() override;
  bool isGrabbable() override;
  // True when the breakable lets itself be carried (it is free, or fixed only until broken).
  bool grab(COrvexActor* grabbingActor, const CVector& velocity) override;
  void releaseGrab() override;
  bool setup(char* errorText, CStrList* messages) override;

  virtual void takeHit(SDamage* damage);
  // The part that stands for the breakable now; -1 when nothing does.
  virtual int pieceState();

  void getHitSoundName(char* out, int size);
  void getShatterSoundName(char* out, int size);
  void playHitSound(float volume);
  void playShatterSound();
  void launchPiece(int part, const SDamage* damage);
  void setupBox();
  void updateBounds();
  void hurt(EDamageType damageType, float amount);
  void pushBox();
  bool isAimTarget() const { return aimAtMe != 0 && hitPoints > 0.0f; }
  float getExplosiveForce() const { return explosiveForce; }
  // A part that is none of the three pieces.
  bool isChunkPart(int part) const { return part != intactPiece && part != damagedPiece && part != brokenPiece; }

  CModelInstance model;
  char loopWavName[20] = "";
  uint32_t loopSound = 0;
  float weightInPounds = 0.0f;
  CBox box;
  int32_t groundType = 0;
  int32_t plotInShadowFlag = 1;
  int32_t aimAtMe = 0;
  int32_t collisionFlag = 1;  // 0 never solid, 1 always, 2 until broken
  int32_t blockLineOfSight = 0;
  char hitSound[64] = "";
  float hitPoints = 10.0f;
  float collisionDamageTimer = 0.0f;
  int32_t canBreak = 0;  // 0 never, 1 once, 2 whole again after every hit
  int32_t anchored = 1;  // 0 free, 1 fixed, 2 fixed until broken or lit
  int32_t breakAnimation = 0;
  int32_t debrisColorRed = 0, debrisColorGreen = 0, debrisColorBlue = 0, debrisColorAlpha = 0;
  uint32_t debrisColour = 0;
  uint32_t effect = 0;
  CVector grabVelocity{0, 0, 0};
  COrvexActor* carrier = nullptr;
  char breakEvent[100] = "";
  char brokeEvent[100] = "";
  char breakWavName[64] = "";
  int32_t moveUpWard = 0;
  float fuseTimer = 0.0f;
  float waitToExplodeTime = 0.0f;
  uint8_t fuseLit = 0;
  float fuseEffectLifetime = 0.0f;
  CVector myVelocity{0, 0, 0};
  CVector myAngVel{0, 0, 0};
  int32_t intactPiece = -1, damagedPiece = -1, brokenPiece = -1;
  int32_t chunkCount = 0;
  float ignoreDamageThreshold = 0.0f;
  float startHitPoints = 0.0f;
  float explosiveForce = 0.0f;
  float explosiveRadius = 0.0f;
  uint8_t moving = 1;
  int32_t breakByPiece = 0;
  int32_t transparentFlag = 0;
  int32_t requiresKick = 0;
  int32_t containsOil = 0;
  int32_t shatterFromCollision = 1;
  int32_t piecesBroken = 0;
  int32_t burnState = 0;  // 0 not burning, 1 burning, 2 burnt out
  CMaterial burntMaterial;

 private:
  // A damage record for a break: amount hitPoints + 1, pushed along myVelocity.
  void breakNow();
  void playRingSound(const char* reference);
  void spawnSplinter(const CVector& localPoint, float size);
  void debrisBurst();
  // The box body for one frame, and what its collisions do to the breakable.
  void simulateBody(float timeStep);
  void stepBody(float timeStep);  // one of the bodies' steps of a frame, with its collision report
  // The visible parts that are drawn now (chunks with breakByPiece, else pieces); at most 256.
  int collectDrawParts(CMesh** meshes, CMaterial** materials, CMaterial* override);
  bool pieceMeshIsDrawable(int piece);
  CVector localBoxCentre() const;
  // Counts down to the next thirtieth of a second the box's collision report is taken in, and the
  // hardest contact's speed (-1 for none) and velocity since the last.
  float reportClock = 0.0f;
  float reportSpeed = -1.0f;
  CVector reportPush{0, 0, 0};
};

// What every breakable shares. Main thread only.
struct SBreakableShared {
  // The developer switch that draws the first collision mesh of breakable models.
  bool showCollisionMeshes = false;
  // The sound handles shared by every breakable, and the slot the next sound goes to after.
  uint32_t soundRing[kBreakableSoundRingSize] = {};
  int soundRingIndex = 0;
};
extern SBreakableShared gBreakableShared;
