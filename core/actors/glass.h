// A pane of glass: a thin textured rectangle with a reflection overlay and an optional glow. Damage
// while its breakable condition holds, its break event, or a grenade flying through it shatters it
// into 128 shards (8 x 8 cells of two triangles) that fall for two seconds, while a few stay stuck
// in the frame. Mirrors stay solid when shattered.
#pragma once

#include <cstdint>

#include "core/state/actortype.h"
#include "core/state/orvexactor.h"
#include "core/fx/orvexparticle.h"
#include "engine/draw/vertex.h"
#include "engine/render/texture.h"

constexpr int32_t kGlassLatestVersion = 13;
constexpr int kGlassGrid = 8;
constexpr int kShardsPerPane = kGlassGrid * kGlassGrid * 2;
constexpr int kShardPoolBlocks = 4;
constexpr int kShardPoolSize = kShardsPerPane * kShardPoolBlocks;
constexpr int kMaxKeptShards = 8;

// One triangle of a shattered pane, drawn by its pane: a front and a back face about its centre.
class CGlassShard : public COrvexParticle {
 public:
  // First landing on ground (the pane's base line), then on floor, where it stays.
  void setup(const SVertex* sixVertices, float ground, float floor);
  void step(float timeStep);
  int onImpact(const CVector& normal) override;

  CVector spin{0, 0, 0};
  CVector spinRate{0, 0, 0};
  SVertex vertices[6] = {};
  float floorHeight = 0;
};

class CGlass : public COrvexActor {
 public:
  CGlass();
  ~CGlass() override;

  void process(float timeStep) override;
  int renderSecondPass() override;
  bool hitTest(CCollisionInfo* query) override;
  void onDamage(SDamage* damage) override;
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;

  void shatter(const CVector& impactPoint);
  bool canBreak();
  bool isBroken() const { return shattered != 0; }
  // The overlay of the shared reflection texture, projected from the camera, over vertices in the
  // pushed placement's frame; it fades with that placement's depth before the camera.
  void drawReflection(const SVertex* vertices, int vertexCount, const uint16_t* indices, int triangleCount);

  CVector glassSize{4, 4, 0.1f};
  STextureRef glassTexture{0, 0, "REDSPARK.TIF"};
  STextureRef glowTexture{0, 0, ""};
  float glowBias = 4.0f;
  float glowScale = 1.25f;
  float glowScaleY = 1.25f;
  float glowOpacity = 0.5f;
  float opacity = 0.5f;
  float shardTimer = 0;
  int32_t shattered = 0;
  char breakEvent[100] = "";
  int32_t mirrorFlag = 0;
  char breakableCondition[100] = "true";
  int32_t reflectInEditor = 0;
  char breakWavName[64] = "shat_glass??.wav@2.0";
  CGlassShard* shards = nullptr;  // a block of the shared pool, null once another pane took it
  int32_t keptShardCount = 0;
  CGlassShard keptShards[kMaxKeptShards];
  uint32_t breakSound = 0;

 private:
  void grenadeCheck();
  bool grenadeCrosses(const CVector& from, const CVector& to) const;
  int drawShattered();
  int drawIntact();
  void drawShard(const CGlassShard& shard, bool spun, bool reflect);
};

// The condition isBroken: whether the pane of that name is shattered (false for none).
bool isGlassBroken(const char* paneName);
// The pool's block the next shattering pane takes (0..3).
int nextGlassShardBlock();
CGlassShard* glassShardBlock(int block);

extern SActorType gGlassType;
