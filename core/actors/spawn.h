// Spawn markers, where a creature of a chosen kind reappears, and spawn triggers, volumes that
// work through up to four markers one per frame when the hero enters or leaves them, then rest.
#pragma once

#include <cstdint>

#include "core/state/actortype.h"
#include "core/state/orvexactor.h"

constexpr int32_t kSpawnLatestVersion = 1;
constexpr int32_t kSpawnTriggerLatestVersion = 3;
constexpr int kMaxActiveCharacters = 80;

// A marker: drawn only in the editing view, as its box in a colour by creature kind.
class CSpawn : public COrvexActor {
 public:
  CSpawn();
  int renderSecondPass() override;
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;

  // Brings a creature of the marker's class back here; false when none is found or the table of
  // active characters is full.
  bool spawn();

  int32_t enemySpawnType = 0;
  char spawnClass[32] = "CCharacter";
  CVector markerSize{1, 1, 1};
};

class CSpawnTrigger : public COrvexActor {
 public:
  CSpawnTrigger();
  ~CSpawnTrigger() override;
  void process(float timeStep) override;
  void onSleep(int reason) override;
  int renderSecondPass() override;
  bool hitTest(CCollisionInfo* query) override;
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;

  void clearReferences(COrvexActor* actor);
  // One advance of the marker sequence.
  void spawnStep();

  float testRadius = 99999.9f;
  int32_t triggerType = 0;
  CVector triggerSize{5, 9, 5};
  int32_t triggerState = 0;
  uint8_t inside = 0;
  uint8_t wasInside = 0;
  CSpawn* spawnEmitters[4] = {};
  float delayTimer = 0.0f;
  float maxDelayTimer = 30.0f;
  int32_t sequenceIndex = -1;
  CSpawnTrigger* spawnTriggers[4] = {};
  COrvexActor* heroInside = nullptr;
  int32_t mustFace = 1;
  float mustFaceAngle = 90.0f;
  char wavName[64] = "";
  uint32_t ambientHandle = 0;

 private:
  bool isHeroInside(COrvexActor* hero) const;
  void playAmbience();
};

extern SActorType gSpawnType, gSpawnTriggerType;
