// Triggers: invisible volumes (a box, or an upright elliptic cylinder inside it) that watch for
// the heroes, a named actor, a class of actors, damage or explosions, and run their event texts
// while on and while off. A teleporter is a trigger with its own class and defaults.
#pragma once

#include <cstdint>

#include "core/state/actortype.h"
#include "core/state/orvexactor.h"

constexpr int32_t kTriggerLatestVersion = 17;
constexpr int32_t kTeleporterLatestVersion = 1;

extern SActorType gTriggerType, gTeleporterType;

class CTrigger : public COrvexActor {
 public:
  CTrigger() : CTrigger(&gTriggerType) {}
  explicit CTrigger(SActorType* type);
  ~CTrigger() override;

  void process(float timeStep) override;
  int renderSecondPass() override;
  bool hitTest(CCollisionInfo* query) override;
  int getCollisionBoxes(CVector* out) override;
  void onDamage(SDamage* damage) override;
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;

  // Whether the actor is inside the volume now.
  bool isInside(COrvexActor* actor);
  // True when the actor's position lies on the side of the volume that runs offName for the flow
  // direction.
  bool isOnOffSide(COrvexActor* actor, int direction);
  void setLatchedHit(int value);
  bool damageActorMatches(const char* actorName);
  void computeTestRadius();

  float testRadius = 15.0f;
  int32_t triggerType = 0;
  CVector triggerSize{5, 9, 5};
  int32_t triggerState = 0;
  int32_t shape = 0;
  int32_t whoTriggers = 0;
  char actorTriggerName[80] = "nobody";
  char actorTriggerTypes[80] = "COrvexActor";
  int32_t pressurePlate = 0;
  float lightMin = 0.25f;
  float lightMax = 1.0f;
  char onName[100] = "";
  char offName[100] = "";
  int32_t wasInside = 0;
  int32_t latchedHit = 0;
  int32_t laserType = 1;
  float currentHitPoints = 100.0f;
  COrvexActor* triggeringActor = nullptr;
  int32_t autoAimAtMe = 1;
  int32_t kickMe = 0;
  float ignoreDamageThreshold = 0.0f;
  char damageActorWildcard[100] = "";
  COrvexActor* matchedActor = nullptr;
  float maxHitPoints = 100.0f;
  COrvexActor** matchActorList = nullptr;
  int32_t matchActorCount = 0;
  int32_t flowDirection = 5;

 private:
  static constexpr float kFlowArrowHead = 1.0f;
  bool testWho(COrvexActor** found);
  void freeMatchList();
  // Drawn in the trigger's frame: an arrow through the side its flow direction names.
  void drawFlowArrow();
};

class CTeleporter : public CTrigger {
 public:
  CTeleporter();
  int renderSecondPass() override;
};

// The heroes a trigger looks for until the hero table exists: the mission's hero 0.
int findMissionHero(COrvexActor** out, int capacity);
// Trigger volumes are drawn while the mission is edited or one of the game's debug views that show
// them (the debug view, the trigger display) is on.
bool isTriggerViewOn();
// Whether an editing-view drawing of the actor goes ahead in this pass: never into a texture, and
// only while its box is in view.
bool isEditViewBoxInView(COrvexActor* actor);
