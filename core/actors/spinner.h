// A spinner: a model that turns about an axis at a number of revolutions per minute while its
// condition holds, loops a sound while it turns and can cast a projected light that turns with it
// (a rotating beacon).
#pragma once

#include <cstdint>

#include "core/state/actortype.h"
#include "core/state/orvexactor.h"
#include "engine/model/modelinstance.h"
#include "engine/render/texture.h"

constexpr int32_t kSpinnerLatestVersion = 4;

class CSpinner : public COrvexActor {
 public:
  // The frame axisOfRotation is given in.
  enum : int32_t { kWorldAxis = 0, kOwnAxis = 1, kAttachedAxis = 2 };

  CSpinner();
  ~CSpinner() override;

  void process(float timeStep) override;
  int render() override;
  int renderSecondPass() override;
  bool hitTest(CCollisionInfo* query) override;
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;

  CModelInstance model;
  char loopWavName[20] = "";
  uint32_t loopHandle = 0;
  int32_t axisOfRotationType = kWorldAxis;
  CVector axisOfRotation{0, 1, 0};
  float rpm = 0;  // the sign gives the sense of the turn
  int32_t groundType = 0;
  int32_t plotInShadowFlag = 1;
  int32_t collisionFlag = 1;
  int32_t emitLight = 0;
  STextureRef spotTex{0, 0, "default_light.tif"};
  CVector spotDir{1, 0, 0};  // kept for the block; the light points where the spinner faces
  float spotFOV = 28.0f;
  int32_t blendMode = 1;
  char rotateItCondition[64] = "";
  float turnAngle = 0;  // since baseOrientation was taken
  CEulerAngles baseOrientation{0, 0, 0};
};

extern SActorType gSpinnerType;
