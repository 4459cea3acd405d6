// The door prop: one model that swings, slides, flips up or opens as an iris of leaves, driven by
// a param from 0 (closed) to maxParam (open). Opened by its condition, by hero 0 walking in, by
// activate and by setState; closed by its condition or after a delay with nobody near.
#pragma once

#include <cstdint>

#include "core/state/actortype.h"
#include "core/state/orvexactor.h"
#include "core/state/rulelist.h"
#include "engine/model/modelinstance.h"

constexpr int32_t kDoorLatestVersion = 21;

class CDoor : public COrvexActor {
 public:
  enum : int32_t { kClosed = 0, kOpening = 1, kOpen = 2, kClosing = 3 };

  CDoor();
  ~CDoor() override;

  void process(float timeStep) override;
  int render() override;
  int getFlagA() override;
  bool hitTest(CCollisionInfo* query) override;
  int getFlagB() override;
  void onDamage(SDamage* damage) override;
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;

  int activate();
  void setState(int state);
  CVector* getOpenStandPos(CVector* out, const CVector& offset, const CVector& characterPosition);
  int getMoveType(COrvexActor* actor);
  void reposition();
  void startOpening();

  int32_t groundType = 0;
  int32_t doorType = 0;
  int32_t doorSide = 1;
  int32_t doorState = kClosed;
  int32_t doorSwing = 0;
  char openEvent[100] = "defaultDoorOpen";
  char closeEvent[100] = "defaultDoorClose";
  char eventToTriggerWhenOpen[100] = "";
  char eventToTriggerWhenClosed[100] = "";
  CRuleList openRules;
  char openSound[100] = "";
  char closeSound[100] = "";
  int32_t keyMask = 0;
  CVector origPos;
  CVector origOrient{0, 0, 0};  // pitch, heading, bank
  float param = 0.0f;
  float maxParam = 1.0f;
  float openSpeed = 0.25f;
  float closeSpeed = 0.5f;
  CVector handlePos{0, 0, 0};
  int32_t oneShot = 0;
  int32_t plotInShadowFlag = 1;
  int32_t plotAsBoxInShadow = 0;
  int32_t allowedSides = 3;
  int32_t allowBulletHoles = 1;
  int32_t sphincterPartCount = 8;
  float sphincterRadius = 6.5f;
  float sphincterOpenBank = 45.0f;
  int32_t autoOpen = 1;
  float autoClose = 3.0f;
  float autoCloseTimer = -1.0f;
  int32_t unlockAfterOpening = 1;
  CModelInstance model;

 private:
  // The actor's local z of a world point.
  float localZ(const CVector& point) const;
  bool isLivingCharacterNear();
};

extern SActorType gDoorType;
// Up to capacity characters whose bounds touch the sphere: the set's search, until characters
// answer it themselves.
int findSetCharacters(const CVector& centre, float radius, COrvexActor** out, int capacity);
