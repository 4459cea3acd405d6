// The lamp: a small model that casts a coloured point light while it is on and in view. Event
// conditions switch it on and off with a sound for each switch, and it may loop a hum. The alarm
// fixture builds a bulb of its own and drives it.
#pragma once

#include <cstdint>

#include "core/state/actortype.h"
#include "core/state/orvexactor.h"
#include "engine/model/modelinstance.h"
#include "engine/render/texture.h"

constexpr int32_t kLiteBulbLatestVersion = 9;

class CLiteBulb : public COrvexActor {
 public:
  CLiteBulb();
  ~CLiteBulb() override;

  void process(float timeStep) override;
  int render() override;
  int renderSecondPass() override;
  bool hitTest(CCollisionInfo* query) override;
  void setLocationIfChanged(const CVector* newPosition, const CEulerAngles* newOrientation) override;
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;

  void setLightHaloFlag(int32_t value) { lightHaloFlag = value; }
  // 1 when it was off, else 0.
  int32_t toggleLightState();

  CModelInstance model;
  char loopWavName[20] = "";
  uint32_t loopHandle = 0;
  int32_t groundType = 0;
  int32_t collisionFlag = 0;  // old blocks only
  int32_t lightState = 0;     // 0 off, 1 or more on
  int32_t haloColorRed = 0, haloColorGreen = 0, haloColorBlue = 0, haloColorAlpha = 0;  // old blocks only
  uint32_t lightColor = 0x808080;
  STextureRef lightTexture{13, 0, "ar_litehalo2.tif"};
  int32_t lightEmitLight = 1;
  float lightRadius = 22.0f;
  int32_t drawModel = 1;
  char liteOnEvent[100] = "";
  char liteOffEvent[100] = "";
  char liteOnWavName[20] = "";
  char liteOffWavName[20] = "";
  int32_t lightHaloFlag = 0;
  CVector lightPosOffset{0, 0, 0};
  int32_t lightWhatFlag = 0;
  int32_t castShadows = 0;
};

// The light a bulb casts (position, radius, colour, the two selection flags); the world set's
// dynamic lights.
extern void (*gLiteBulbAddLight)(const CVector& position, float radius, uint32_t colour, int whatFlag, int shadows);

extern SActorType gLiteBulbType;
