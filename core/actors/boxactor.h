// A box actor: a model standing loose in the level. Without weight it is a static prop that answers
// collision queries with its box; with a weight it is a rigid body that falls and tumbles against
// the world, and the actor follows the body.
#pragma once

#include <cstdint>

#include "core/state/actortype.h"
#include "core/state/orvexactor.h"
#include "engine/model/modelinstance.h"

class CRigidBody;

constexpr int32_t kBoxActorLatestVersion = 40;
// Older blocks than this carry a layout the game no longer reads.
constexpr int32_t kBoxActorOldestVersion = 37;

class CBoxActor : public COrvexActor {
 public:
  CBoxActor();
  ~CBoxActor() override;

  void process(float timeStep) override;
  int render() override;
  bool hitTest(CCollisionInfo* query) override;
  void setLocationIfChanged(const CVector* newPosition, const CEulerAngles* newOrientation) override;
  void setLocation(const CVector* newPosition, const CEulerAngles* newOrientation) override;
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;

  // Makes the body match the weight and the local box; momentum is kept.
  void rebuildRigidBody();

  CModelInstance model;
  float weightInPounds = 0;
  int32_t groundType = 0;
  int32_t collisionFlag = 1;
  CRigidBody* rigidBody = nullptr;

 private:
  void exchangeRetiredKeys();
};

extern SActorType gBoxActorType;
