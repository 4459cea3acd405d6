// The game's side of the level world: one process-wide object that loads, starts and ends the
// portal set, keeps the lists of the set's actors, runs the per-frame actor pass, holds the
// camera and viewport of the current view and the frame's light lists, and forwards the
// collision, ground and water queries every subsystem asks.
#pragma once

#include <cstdint>

#include "core/world/portalset.h"
#include "engine/base/dosio.h"
#include "engine/math/box.h"
#include "engine/math/dirmat.h"
#include "engine/math/vector.h"
#include "engine/render/texture.h"

class COrvexActor;
struct SMissionState;
class CCollisionInfo;
class CMesh;
class CModel;
struct CMaterial;
struct CRenderPacket;
struct CXform;
struct SVertex;
struct SDamage;
struct SPathNode;

constexpr int kMaxSetActors = 2000;
constexpr int kMaxTrackedCharacters = 80;
constexpr int kMaxWaterActors = 801;
constexpr int kMaxObjectiveActors = 16;
constexpr int kMaxDynamicLights = 20;
constexpr int kMaxDirectionalLights = 10;
constexpr int kMaxLightCandidates = 512;
constexpr int kMaxActorProjectors = 10;

struct STrackedCharacter {
  COrvexActor* actor;
  float distanceSquared;
};

struct SDynamicLight {
  CPortalLight light;
  uint8_t actorFlag;   // 1: lights no actor; 2: lights actors but is not splashed onto rooms
  uint8_t shadowFlag;  // casts character shadows
  uint8_t splash;
};

struct SDirectionalLight {
  CPortalLight light;
  STextureRef texture;
  EBlendMode blendMode;
  COrvexActor* owner;  // never lit by its own projector
};

struct SLightCandidate {
  float distance;
  float weight;  // (0, 1]
  const CPortalLight* light;
};

struct SActorProjector {
  const CPortalLight* light;
  const STextureRef* texture;
  EBlendMode blendMode;
};

// The up to three strongest lights at a point, strongest first.
struct SLightList {
  int32_t count;
  const CPortalLight* lights[3];
  float weights[3];
};

class COrvexSet {
 public:
  char setName[kMaxPath];
  char geometryName[kMaxPath];  // makePath fills a whole path
  int32_t setActorCount;
  COrvexActor* setActors[kMaxSetActors];
  int32_t characterCount;
  COrvexActor* characters[kMaxSetActors];
  int32_t trackedCount;
  STrackedCharacter tracked[kMaxTrackedCharacters];
  int32_t waterActorCount;
  COrvexActor* waterActors[kMaxWaterActors];
  int32_t objectiveCount;
  COrvexActor* objectiveActors[kMaxObjectiveActors];
  int32_t visibleActorCount;
  COrvexActor* visibleActors[kMaxSetActors];
  int32_t activeActorCount;
  COrvexActor* activeActors[kMaxSetActors];
  float viewport[4];  // x0, y0, width, height
  CVector cameraPosition;
  CMatrix cameraMatrix;
  float fieldOfView;
  CVector lookPoint;
  int32_t renderToTexture;
  int32_t defaultGroundType;
  int32_t ownBackground;

  // The frame's lights.
  int32_t dynamicLightCount;
  SDynamicLight dynamicLights[kMaxDynamicLights];
  int32_t directionalLightCount;
  SDirectionalLight directionalLights[kMaxDirectionalLights];
  int32_t candidateCount;
  SLightCandidate candidates[kMaxLightCandidates];
  int32_t projectorCount;
  SActorProjector projectors[kMaxActorProjectors];
  CPortalLight sunLight;
  COrvexActor* litActor;

  COrvexSet();
  ~COrvexSet();
  COrvexSet(const COrvexSet&) = delete;
  COrvexSet& operator=(const COrvexSet&) = delete;

  // Lifecycle.
  bool loadGeometry(const char* setPath);
  bool loadGeometry(const SMissionState* mission);
  void unload();
  void resetFrameLists();
  void startScene();
  void endScene();
  // The rooms' travel distances from the heroes and cameras; the set actors within their active
  // distance woken and listed in process order, the others put to sleep; the tracked characters.
  void updateRoomDistances();
  // The actor pass: each listed actor processed for the frame's step in order (nothing while the
  // game is paused), its matrix or bounds following its move. Run after updateRoomDistances.
  void processActiveActors();
  // The set-actor list is the mission's to fill; a 2001st actor is fatal with the caller's text.
  void clearSetActors();
  void addSetActor(COrvexActor* actor, const char* overflowText);
  // A deleted actor leaves every list of the set, the others keeping their order; one deleted
  // while the pass runs is not processed.
  void removeSetActor(COrvexActor* actor);
  void setViewport(float x0, float y0, float x1, float y1);
  void setCamera(const CVector& position, const CEulerAngles& angles, float fov, const CVector* look);
  void collectWaterActors();
  void cacheTextures();
  void setSunlight(...);  // obsolete: fatal
  int findActorsInSphere(const CVector& centre, float radius, COrvexActor** out, int capacity,
                         const char* classExpression);
  SPathNode* findClosestPathPoint(const CVector& point, int kind, int walkMask, int unusedA, int unusedB,
                                  float minDistance, float maxDistance);
  int collectPatrolPoints(CVector* out, const char* pattern, int capacity, int32_t flagMask);
  uint32_t getLightColourAtPoint(const CVector& point);

  // Collision, ground and water.
  bool collide(CCollisionInfo* query);
  // Damage to every actor the query's primitive touches, asked as a damage query (the portal
  // set's damageActors); the number whose handler took a positive amount.
  int damageActors(CCollisionInfo* query, SDamage* damage);
  int forEachActorHit(CCollisionInfo* query, const SDamage* damage, CPortalSet::ActorHitCallback callback,
                      void* user);
  float findGroundHeight(const CVector& position, float halfSize, CCollisionInfo* query);
  float getWaterHeight(const CVector& point);
  bool isUnderWater(const CVector& point);

  // Lights.
  void beginFrameLights();
  void addDynamicLight(const CVector& position, float radius, uint32_t colour, uint8_t actorFlag, uint8_t shadowFlag,
                       uint8_t splash);
  void addDirectionalLight(const CVector& position, const CEulerAngles& orientation, float fov,
                           const STextureRef* texture, EBlendMode blendMode, COrvexActor* owner);
  void applyActorLighting(COrvexActor* actor);
  void gatherActorLights(COrvexActor* actor, bool forShadows, int maximum);
  void findLightsAtPoint(SLightList* out, const CVector& point, float radius, int room, bool shadowTest);
  void applyLights(const SLightList* list, const CVector& point, float unused, bool sunShadowTest);
  void clearFrameLights();
  // Projects each directional light onto the rooms in view, fading out toward the fog's end.
  void renderProjectorLights();

  // The view's drawing (setrender.cpp).
  void render();
  void renderWorld();
  void renderActors();
  void renderActorsThirdPass();
  void applyCamera();
  void applyCameraToBackBuffer();
  void beginTextureRender(int target, uint32_t colour);
  int32_t shadowThumbnailCount = 0;
  // Character shadows (shadows.cpp).
  void renderCharacterShadows();
  void renderCharacterShadow(COrvexActor* actor, CPortalLight* light);

  // Drawing models and vertex lists with the set's lighting passes (setmodeldraw.cpp).
  int isRenderingToTexture() const { return renderToTexture; }
  void renderMeshParts(CMesh** meshes, CMaterial** materials, int count, const CXform** transforms);
  void renderMeshPart(CMesh* mesh, CMaterial* material);
  void renderMesh(CModel* model);
  void renderMesh(STextureRef* texture, const SVertex* vertices, int vertexCount, const uint16_t* indices,
                  int triangleCount);
  void renderPackets(CMaterial* material, const CXform* bones, int boneCount, CRenderPacket** packets,
                     int packetCount);
  bool isBoxVisible(const float* minimum, const float* maximum);
  float getProjectedHeight(const float* minimum, const float* maximum);
  // Puts a character into the frame's table of active characters: hero 0 into slot 0, another
  // into a free slot, or in place of the farthest when it is nearer to the hero.
  void trackCharacter(COrvexActor* actor);

  // 1 between startScene and endScene.
  int32_t sceneActive = 0;

 private:
  void clearLists();
  void considerLight(COrvexActor* actor, const CPortalLight* light);
};

extern COrvexSet gOrvexSet;
