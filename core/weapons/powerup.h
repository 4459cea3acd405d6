// A pickup that floats, turns and glows where it was placed and is collected when the hero walks
// into it: health, shields, stealth, speed, weapon power, keys, ammunition or a weapon. What a kind
// does to the hero is the hero's answer; the powerup decides when it is collected and what is shown
// and heard. The weapon canister embeds one whole and drives it itself.
#pragma once

#include <cstdint>

#include "core/fx/screenfx.h"
#include "core/state/actortype.h"
#include "core/state/chudtimer.h"
#include "core/state/orvexactor.h"
#include "core/state/powerupkinds.h"
#include "engine/model/modelinstance.h"
#include "engine/render/texture.h"

constexpr int32_t kPowerupLatestVersion = 3;

// One kind's look and sound; kinds outside the table share one row.
struct SPowerupKind {
  const char* model;
  const char* icon;
  const char* sound;
  uint32_t colour;      // 0xAARRGGBB
  const char* message;  // null: none
  const char* event;    // the default pickup event
};
const SPowerupKind& powerupKindInfo(int32_t kind);
// A Power powerup turns into another kind by the level it lies in and the weapon power level the
// game last saved; other kinds, and a level index of -1, keep theirs.
int32_t remapPowerKind(int32_t kind, int32_t levelIndex, int32_t savedPowerLevel);

constexpr float kPowerupPickupRadius = 1.5f;
constexpr float kPowerupGroundZ = 4.0f;
constexpr float kPowerupWakeDistance = 48.0f;
constexpr int kPowerupEventSize = 100;
constexpr int kPowerupSoundSize = 80;

class CPowerup : public COrvexActor {
 public:
  CPowerup();
  ~CPowerup() override;

  void process(float timeStep) override;
  int render() override;
  // The pickup test: a hero near enough collects it; never a hit.
  bool hitTest(CCollisionInfo* query) override;
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;

  bool collect(CCollisionInfo* query) { return hitTest(query); }
  bool isKey() const { return kind >= kPowerupKeyRed && kind <= kPowerupKeyGreen; }

  int32_t kind = kPowerupPower;
  char pickupEvent[kPowerupEventSize] = "";
  CModelInstance model;
  uint8_t active = 1;
  STextureRef icon = {13, 0, ""};
  uint32_t soundHandle = 0;
  CHUDTimer clock;  // seconds since setup
  SLightRays rays;
  float collectionTime = 0;
  uint32_t colour = 0xFFFFFFFFu;
  char pickupSound[kPowerupSoundSize] = "";

 private:
  // Fade 1 while active, then down to 0 over the second after collection.
  float fade() const;
  void drawModel(float fadeValue, float t);
  void drawRays(float fadeValue, float t);
};

extern SActorType gPowerupType;
