// The projectile and impact manager: one process-wide object that owns every bullet, rocket,
// grenade, explosion, muzzle flash, shell casing, chunk, debris sprite, steam jet and lightning
// bolt in flight. Callers take a slot through one operation; the manager moves, collides, damages,
// sounds and draws the object until it expires. The pools are its own, built once; a full ring
// overwrites its oldest slot and a full compact list a random one.
#pragma once

#include <cstdint>
#include <vector>

#include "core/fx/firekinds.h"
#include "core/state/grenadepositions.h"
#include "engine/draw/renderstates.h"
#include "engine/draw/vertex.h"
#include "engine/math/vector.h"
#include "engine/model/modelinstance.h"
#include "engine/render/texture.h"

class CMesh;
class CModel;
class COrvexActor;
struct CMaterial;
struct CMatrix;
struct SDamage;

class CFire {
 public:
  static constexpr int kMaxDebris = 600;
  static constexpr int kMaxSteamJets = 64;
  static constexpr int kMaxChunks = 256;
  static constexpr int kMaxMuzzleFlashes = 20;
  static constexpr int kMaxExplosions = 10;
  static constexpr int kMaxShells = 50;
  static constexpr int kMaxBullets = 100;
  static constexpr int kMaxGrenades = 10;
  static constexpr int kMaxBolts = 20;
  static constexpr int kDebrisKinds = 28;
  static constexpr int kNoDebris = 28;  // the "none" kind of debrisKindForMaterial
  static constexpr int kBatchVertices = 1024;
  static constexpr int kBatchFlushAt = 1020;
  static constexpr float kChunkFadeTime = 2.0f;

  CFire();

  void reset();
  void update();
  void renderSolid();
  void renderEffects();
  void cacheTextures();

  void createBullet(const CVector& trailOrigin, const CVector& direction, const SDamage* damage, uint32_t headColour,
                    uint32_t tailColour, float halfWidth);
  // The gun's muzzle point in the world, its 3 x 3 matrix and the gun; the flash then follows it
  // and draws by its kind (both asked through the services record).
  void createMuzzleFlash(const CVector& position, const CMatrix& weaponMatrix, COrvexActor* weapon);
  void playImpactEffect(const CVector& point, const CVector& normal, int groundType, int leaveMark);
  void launchGrenade(const CVector& position, const CVector& velocity, int unused, float fuse, int grenadeType);
  // An explosion on the next slot: its sound, every game camera shaken by it, the count.
  void startBlast(const CVector& position, float size, float strength, int type);
  // type: 0 full, 1 visual only, 2 sparing the hero.
  void createExplosion(const CVector& position, float size, float strength, float unused, int type,
                       const SDamage* unusedDamage = nullptr);
  // The debris slot's index + 1, 0 when nothing was added.
  int spawnDebris(const CVector& position, const CVector& velocity, int kind, float size, int trail, float life,
                  uint32_t colour, float unused, int reverse);
  void createSplash(const CVector& position, float size);
  void createSteamJet(const CVector& position, int unusedA, int unusedB, float sizeScale, float height);
  void createChunk(const CVector& position, const CEulerAngles& orientation, CMesh* mesh, CMaterial* material,
                   const CVector& velocity, float loudness, int debrisKind, int wordA, uint32_t wordB);
  void refreshChunksAfterGeometryChange();
  void ejectShell(const CVector& position, const CEulerAngles& orientation, const CVector& velocity, CModel* model);
  void createLightning(const CVector& from, const CVector& to, int unused, float startHalfWidth, float endHalfWidth);
  void createCrater();
  void createFlamesFromGun(const CVector& unused);
  void emptyLegacyEntry() {}

  // One camera-facing quad into the sprite batch; flushed on a texture or blend change and when
  // the batch is full.
  void drawSprite(const CVector& position, STextureRef* texture, int frame, float size, float angle, int rows,
                  int columns, uint32_t colour, EBlendMode blend, int flipU, int flipV);
  void flushSprites();
  // What the drawing layer counted since it stood at these counts goes to the drawn statistics.
  void addDrawnSince(int triangles, int vertices);

  // What a level made, kind by kind (kept across reset until the level's totals are taken), and
  // an optional log of the calls that tests switch on.
  enum ECall { kExplosion, kDebris, kGrenade, kLightning, kChunk, kBullet, kRocket, kShell, kCallKinds };
  struct SCall {
    ECall kind;
    CVector position;
    CVector other;  // velocity, direction, or the far end of a bolt
    int32_t type;   // debris kind, explosion type or ammunition
    float size;
    uint32_t colour;
    const void* source;  // a bullet's damage source
  };
  int count(ECall kind) const { return counts[kind]; }
  void clearCounts();
  // Rounds fired by one source since the counts were cleared.
  int roundsFiredBy(const void* source) const;
  bool logCalls = false;
  std::vector<SCall> callLog;

  // Pools.
  CDebris debris[kMaxDebris];
  CSteamJet steamJets[kMaxSteamJets];
  CChunk chunks[kMaxChunks];
  CMuzzleFlash muzzleFlashes[kMaxMuzzleFlashes];
  CExplosion explosions[kMaxExplosions];
  CShell shells[kMaxShells];
  CBullet bullets[kMaxBullets];
  CGrenade grenades[kMaxGrenades];
  CLightning bolts[kMaxBolts];

  int debrisCount = 0;
  int chunkCount = 0;
  int steamJetIndex = 0, muzzleFlashIndex = 0, explosionIndex = 0, shellIndex = 0, bulletIndex = 0,
      grenadeIndex = 0, boltIndex = 0;
  int hackGravity = 0;  // evaluated each update; nothing reads it
  // Polygons and vertices the two draw passes added to the drawing layer's counts; the frame's
  // drawing zeroes them before it starts and reads them around each view.
  int drawnStats[2] = {};
  int explosionLights = 0;
  uint32_t flyBySounds[3] = {};
  int ricochetIndex = 0;
  uint32_t ricochetSounds[3] = {};
  CVector cameraPosition{0, 0, 0};
  CVector spriteRight{1, 0, 0}, spriteUp{0, 1, 0};
  // Where each live grenade's last update began and ended.
  SGrenadeTrack grenadeTracks[kMaxGrenades];
  int grenadePositionCount = 0;
  // The sprite batch. The depth mode the next sprites take, and the one the batch's sprites took.
  EDepthMode batchDepthMode = kDepthTestOnly;
  EDepthMode batchSpriteDepth = kDepthTestOnly;
  bool fogFade = true;
  int batchVertexCount = 0;
  EBlendMode batchBlend = kBlendModeAlpha;
  STextureRef* batchTexture = nullptr;
  int batchFlushes = 0;  // flushes that drew something (tests)
  SDX8LVertex batch[kBatchVertices];
  uint16_t batchIndices[kBatchVertices / 4 * 6];
  CDebris* sorted[kMaxDebris];  // the live debris in draw order

  // Textures and models, bound by cacheTextures. The debris kinds' textures end in an empty entry.
  // clang-format off
  STextureRef debrisTextures[kDebrisKinds + 1] = {
      {13, 0, "flak256.TIF"},      {13, 0, "WOODSTRIP1.TIF"},  {13, 0, "rockstrip1.tif"},  {13, 0, "feathstrip1.tif"},
      {13, 0, "METALSTRIP1.TIF"},  {13, 0, "GLASSSTRIP1.TIF"}, {13, 0, "BRICKSTRIP1.TIF"}, {13, 0, "gutstrip1.tif"},
      {13, 0, "flameball.tif"},    {13, 0, "flameball2.tif"},  {13, 0, "explosion4.tif"},  {13, 0, "DUSTSTRIP1.TIF"},
      {13, 0, "DUSTSTRIP1.TIF"},   {13, 0, "sparky.TIF"},      {13, 0, "flameball2.tif"},  {13, 0, "DUSTSTRIP1.TIF"},
      {13, 0, "DUSTSTRIP1.TIF"},   {13, 0, "duststrip1.TIF"},  {13, 0, "eyefx.TIF"},       {13, 0, "DUSTSTRIP1.TIF"},
      {13, 0, "flamestrip3.tif"},  {13, 0, "stmpfstrip1.tif"}, {13, 0, "flak4256.TIF"},    {13, 0, "flak4256.TIF"},
      {13, 0, "fireball.tif"},     {13, 0, "splash.TIF"},      {13, 0, "flamestrip3.TIF"}, {13, 0, "flamestrip3.TIF"},
      {13, 0, ""}};
  // clang-format on
  STextureRef blastTexture{13, 0, "BLAST1.TIF"};
  STextureRef blastCrackTexture{13, 0, "BLASTCRACK.TIF"};
  STextureRef lightningBoltTexture{0, 0, "LBOLT2.TIF"};
  STextureRef steamJetTexture{13, 0, "steamstrip1.TIF"};
  CModelInstance models[8];

  // Set by the quick save while a checkpoint is put back: breaking set pieces again then must not
  // blow up a second time, so explosions with the breakage flag are dropped.
  bool restoringCheckpoint = false;

  void record(ECall kind, const CVector& position, const CVector& other, int type, float size, uint32_t colour,
              const void* source, bool counted = true);

 private:
  int counts[kCallKinds] = {};
  struct SSourceTally {
    const void* source;
    int rounds;
  };
  static constexpr int kTalliedSources = 32;
  SSourceTally tallies[kTalliedSources] = {};
  int tallyCount = 0;
};
extern CFire gFire;

// The debris kind that a surface of the ground type breaks into.
int debrisKindForMaterial(int32_t groundType);
// Textures of the debris kinds (the 29th entry is empty), the steam and the bolt.
STextureRef* debrisTexture(int kind);
STextureRef* boltTexture();
STextureRef* steamTexture();
// The manager's models, null where the data lacks one: 0 bullet, 1 bullet trail, 2 rocket,
// 3 grenade, 4..7 the muzzle flashes (double, chain, shotgun, nail gun).
class CModelInstance;
CModelInstance* fireModel(int index);
