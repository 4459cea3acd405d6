// The portal set: the level's static world. Rooms joined by doorways, their render and collision
// parts, the set's lights, breakable pieces, hardware brushes, the BSP tree that finds the room
// of a point and orders the collision walk, and the creatures' path graph. One object in the
// process, loaded from a .bst file (version 30).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/box.h"
#include "engine/math/dirmat.h"
#include "engine/math/vector.h"
#include "engine/model/model.h"
#include "engine/render/material.h"

class CInStream;
class COutStream;
class CCollisionInfo;
class COrvexActor;
struct SActorType;
struct SCollisionTriangle;
struct SDamage;

constexpr int32_t kBstVersion = 30;
constexpr int kMaxRooms = 300;
constexpr int kMaxMaterials = 400;
constexpr int kMaxChunks = 200;
constexpr int kMaxFrameLights = 128;
constexpr int kMaxNodeNeighbours = 20;
constexpr int kMaxDoorwayPoints = 8;
constexpr int kMaxAdjacentDoorways = 24;
constexpr int kMaxNeighbourRooms = 32;
constexpr int kMaxVisibleEntries = 200;
constexpr int kMaxRoomLights = 128;
constexpr int kMaxLightRooms = 64;
constexpr int kCollisionCacheSize = 10000;
constexpr int kMaxActiveLights = 512;
constexpr float kUnreachedDistance = 9000.0f;
constexpr uint32_t kDoorwayBit = 0x80000000u;
constexpr int kMaxVisibleActors = 2000;
// The deepest BSP tree a set may hold, counting the root as level 1: the walks recurse down it.
constexpr int kMaxBspDepth = 4096;

// Part flags: hidden parts neither draw nor collide; a brush instance places a shared mesh.
constexpr int32_t kPartHidden = 0x1000;
constexpr int32_t kPartBrushInstance = 0x20000;

// The mask of part flags that keep a part out of a query class.
int32_t getCollisionClassMask(int32_t queryClass);

// The prefix rooms and doorways share, so the visibility walk treats both as portal nodes.
struct SPortalNode {
  int32_t neighbourCount;
  int32_t neighbours[kMaxNodeNeighbours];
  int32_t pointCount;
  CVector points[kMaxDoorwayPoints];
  int32_t visibility;       // 0 hidden, 1 reached, 2 visible
  float projected[4];       // x min, y min, x max, y max
  float clipRect[4];
  CVector clipNormals[4];
  float clipDistances[4];

  bool addNeighbour(int32_t entry);
  // The four planes through the eye and the edges of the clip rectangle, taken into the world.
  void computeClipPlanes();
  // Visible, and the sphere not wholly outside one of the clip planes.
  bool isSphereInClipPlanes(const CVector& centre, float radius) const;
};
static_assert(sizeof(SPortalNode) == 284);

struct SDoorway : SPortalNode {
  int32_t roomA, roomB;
};
static_assert(sizeof(SDoorway) == 292);

class CRoom : public SPortalNode {
 public:
  class CRenderPart {
   public:
    CMesh mesh;
    int32_t unused = 0;
    int32_t material = -1;
    char name[32] = {};
    CBoundingBox3D bounds;
    int32_t flags = 0;
    int32_t brush = -1;
    CVector position{0, 0, 0};
    CMatrix matrix;
    CRenderPart* next = nullptr;
    int32_t room = -1;
    CRenderPart();
  };

  class CCollisionPart {
   public:
    int32_t triangleCount = 0;
    SCollisionTriangle* cachedFaces = nullptr;
    int32_t vertexCount = 0;
    int16_t* vertices = nullptr;    // x, y, z a vertex, 1/16 units from the owner's origin
    uint16_t* triangles = nullptr;  // three vertex indices a triangle
    int32_t cacheStamp = 0;
    int32_t surfaceType = 0;
    char name[32] = {};
    CBoundingBox3D box;
    int32_t flags = 0;

    CCollisionPart();
    ~CCollisionPart();
    CCollisionPart(const CCollisionPart&) = delete;
    CCollisionPart& operator=(const CCollisionPart&) = delete;
    void freeMemory();
    // source names the file in the messages of a refused record.
    void loadBinary(CInStream* stream, const char* source = "stream");
    void unpack(const CVector& origin);
    bool blocks(int32_t queryClass) const { return (flags & getCollisionClassMask(queryClass)) == 0; }
  };

  char name[64];
  STextureRef texture;
  uint8_t open;
  int32_t environment;
  int32_t renderPartCount;
  CRenderPart* renderParts;
  int32_t collisionPartCount;
  CCollisionPart* collisionParts;
  CBoundingBox3D bounds;
  CVector origin;
  float travelDistance;
  int32_t adjacentDoorwayCount;
  int32_t adjacentDoorways[kMaxAdjacentDoorways];
  int32_t neighbourRoomCount;
  int32_t neighbourRooms[kMaxNeighbourRooms];
  int32_t visibleCount;
  int32_t visibleEntries[kMaxVisibleEntries];
  int32_t lightCount;
  int32_t lights[kMaxRoomLights];
  int32_t firstBreaker;
  int32_t unusedA, unusedB;

  CRoom();
  ~CRoom();
  CRoom(const CRoom&) = delete;
  CRoom& operator=(const CRoom&) = delete;
  void reset();
  void computeBounds(const CMesh* brushes, int brushCount);
  // Shows (mode 1) or hides (mode 0) the parts whose names match; the number that matched.
  int enableRenderParts(const char* pattern, int mode);
  // The bytes the room uses: its render meshes' packet data (streamed) and its records (fixed).
  void getMemoryUsage(int64_t* streamed, int64_t* fixed) const;
};

// A point to light: its position, its normal (zero for none) and a marker; a marker below
// -10000 gives a lit sample the full facing term.
struct SLightSample {
  CVector position;
  CVector normal;
  float marker;
};

class CPortalLight {
 public:
  CVector position{0, 0, 0};
  CEulerAngles orientation{0, 0, 0};
  float zoom = 28.0f;
  float range = 128.0f;
  float nearDistance = 1.0f;
  int32_t omni = 1;
  int32_t enabled = 1;
  int32_t noShadow = 0;
  int32_t lightsPoints = 1;
  int32_t unused = 1;
  int32_t projectorMode = 0;
  CMatrix matrix;
  float lightSpace[16];
  char name[32] = {};
  int32_t colour = 0x00FFFFFF;
  int32_t projector = 0;
  STextureRef projectorTexture{};
  float spinRate = 0;
  float intensity = 0.25f;
  int32_t roomCount = 0;
  int32_t rooms[kMaxLightRooms] = {};

  CPortalLight();
  void loadBinary(CInStream* stream, const char* source = "stream");
  void updateTransform();
  bool reachesRoom(int room) const;
  // The light coordinates of a world point: x, y scaled by the zoom, z along the view axis.
  CVector toLightSpace(const CVector& point) const;
  bool isSphereInFrustum(const CVector& centre, float radius) const;
  bool isBoxInFrustum(const CVector& min, const CVector& max) const;
  void addContribution(const SLightSample& sample, float* r, float* g, float* b) const;
  // The drawing layer projects the light: its texture projection, light 0 along the view axis.
  void setupProjection();
  // The drawing layer's camera becomes the light's.
  void setCameraToLight();
};

class CBreaker {
 public:
  struct SPart {
    int32_t kind = 0;
    int32_t renderPart = -1;
    int32_t stage = -1;
    uint8_t present = 1;
    CRoom::CCollisionPart collision;
  };

  char name[32] = {};
  float strength = 100.0f;
  int32_t unusedInt = 0;
  float unusedFloat = 50.0f;
  int32_t partCount = 0;
  SPart* parts = nullptr;
  int32_t unused = 0;
  int32_t room = -1;
  CBoundingBox3D box;
  CVector origin{0, 0, 0};
  int32_t stageCount = 0;
  float damage = 0;
  uint8_t broken = 0;
  char eventText[100] = {};
  char sound[100] = {};
  int32_t stage = 0;

  CBreaker();
  ~CBreaker();
  CBreaker(const CBreaker&) = delete;
  CBreaker& operator=(const CBreaker&) = delete;
  // Moves hand the parts over, so the set can sort its breakers by room.
  CBreaker(CBreaker&& other) noexcept { *this = static_cast<CBreaker&&>(other); }
  CBreaker& operator=(CBreaker&& other) noexcept;
  void loadBinary(CInStream* stream, const char* source = "stream");
  void reset();
  // Damage: added, or set outright (checkpoints); the stage follows, and the piece breaks once.
  void addDamage(const SDamage* damage);
  void setDamage(float value);
  void applyStage();
  bool isPartPresent(const SPart& part, bool hasIntactPart) const;
  bool collide(CCollisionInfo* query);
};

// An actor a node lists, with the bounds sphere it was last linked with (its boundsCentre and
// radius) and its class record: the walks that test a node's actors against a query read these
// first and reach the actor itself only when its sphere can touch the query and its class is asked.
struct SNodeActor {
  CVector centre;
  float radius;
  COrvexActor* actor;
  const SActorType* type;  // what its getActorType answered as it linked; null for a bare base
};

struct SBspNode {
  CVector normal;
  float distance;
  int32_t room;  // a leaf's room, -1 for an inner node
  int32_t front, back;
  int32_t nextLeaf;
  COrvexActor* actors;  // newest first
  std::vector<SNodeActor> spheres;  // the same actors, newest last
  uint8_t visible;
};

// The children of an inner node that a moving query (moving sphere, ballistic path, moving capsule)
// reaches: the side of its reference point first, and the other side too when a corner of the
// query's bounds lies strictly beyond the plane.
struct SMovingQuerySides {
  bool frontFirst;
  bool both;
};
SMovingQuerySides movingQuerySides(const SBspNode& node, const CCollisionInfo* query);

struct SPathNode {
  CVector position;
  int16_t neighbours[8];  // the first negative entry ends the list
  int32_t flags;
  char name[8];
  float linkLengths[8];
  int32_t stamp;
  int32_t parent;
};

constexpr int32_t kPathNodeDisabled = 0x20;

class CPortalSet {
 public:
  int32_t roomCount = 0;
  CRoom* rooms[kMaxRooms] = {};
  int32_t doorwayCount = 0;
  SDoorway* doorways = nullptr;
  int32_t lightCount = 0;
  CPortalLight* lights = nullptr;
  int32_t materialCount = 0;
  CMaterial materials[kMaxMaterials];
  int32_t breakerCount = 0;
  CBreaker* breakers = nullptr;
  int32_t chunkCounters[3] = {};
  int32_t brushCount = 0;
  CMesh* brushes = nullptr;
  CBoundingBox3D bounds;
  int32_t cameraRoom = -1;
  int32_t visibleRoomCount = 0;
  int32_t visibleRooms[kMaxRooms] = {};
  int32_t activeRoomCount = 0;
  int32_t activeRooms[kMaxRooms] = {};
  int32_t activeLightCount = 0;
  int32_t activeLights[kMaxActiveLights] = {};
  int32_t frameLightCount = 0;
  CPortalLight* frameLights[kMaxFrameLights] = {};
  int32_t frustumOnly = 0;
  int32_t fogAllowed = 1;
  float ambient = 0.25f, ambientTarget = 0.25f, ambientRampTime = 0;

  // The header's settings.
  char skyModelName[128] = {};
  CVector sunDirection;
  int32_t sunColour[3] = {};
  int32_t fogEnabled = 1;
  int32_t fogColour[3] = {};
  float fogNear = 0, fogFar = 255;
  int32_t volumetricFog = 0;
  int32_t volumetricFogCount = 1000;
  float volumetricFogSize = 40, volumetricFogAlpha = 32;
  CVector volumetricFogDrift{0, 0, 0};
  int32_t waterPresent = 0;
  float waterHeight = 0;
  int32_t waterParams[3] = {2, 136, 130};
  float waterParam = 0.75f;
  uint8_t waterRooms[kMaxRooms];
  int32_t litterCount = 0;

  // The BSP tree.
  int32_t bspNodeCount = 0;
  int32_t bspRoot = -1;
  SBspNode* bspNodes = nullptr;
  uint8_t roomTested[kMaxRooms] = {};

  // The path graph.
  int32_t pathNodeCount = 0;
  SPathNode* pathNodes = nullptr;
  CBoundingBox3D pathBounds;
  int32_t pathGeneration = 1;
  int32_t pathExclusion = -1;

  // ---- The scene: fog and ambient ramps, volumetric fog, the sky (scene.cpp).
  int32_t fogTargetColour[3] = {};
  float fogTargetNear = 0, fogTargetFar = 255, fogRampTime = 0;
  // What each ramp step's truncation of the current colour left over, carried to the next step so
  // that a ramp of less than one unit a frame still moves.
  float fogColourFraction[3] = {};
  int32_t volumetricFogOff = 0;
  // Set by the game camera on a cut; a new scene starts without it.
  int32_t cameraJumped = 0;
  CVector* fogParticles = nullptr;  // volumetricFogCount of them while a scene runs
  CModel* skyModel = nullptr;
  void cache();
  void initScene();
  void endScene();
  // Negative components keep their targets; a ramp of 0 or less makes the targets current.
  void setFog(int r, int g, int b, float nearDistance, float farDistance, float rampTime);
  void getFog(int* r, int* g, int* b, float* nearDistance, float* farDistance) const;
  void applyFog();
  void setGroupAmbient(float level, float rampTime);
  void step(float dt);
  void setWaterHeight(float a, float b);
  // -999.9 without a water grid.
  float getWaterGridHeight(const CVector& point) const;

  // ---- Path points (pathsearch.cpp).
  // The nearest usable node of the kind (0 any, 1..5) with min <= distance < max; null for none.
  SPathNode* findClosestPathPoint(const CVector& point, int kind, int32_t walkMask, int unusedA, int unusedB,
                                  float minDistance, float maxDistance);
  // Positions of the nodes whose names match and whose flags share a bit with the mask, by name.
  int collectPatrolPoints(CVector* out, const char* pattern, int capacity, int32_t flagMask);
  int findPathPointByName(const char* name) const;
  void enablePathPoint(int index, bool enable);

  CPortalSet();
  ~CPortalSet();
  CPortalSet(const CPortalSet&) = delete;
  CPortalSet& operator=(const CPortalSet&) = delete;

  void startUp();
  void shutDown();
  // Loads models\<name>.bst (the extension given is replaced); every failure is fatal.
  void load(const char* path);
  void loadFromStream(CInStream* stream, const char* source);
  void loadBinary(CInStream* stream, const char* source = "stream");
  void freeMemory();
  void allocMemory(int count);
  void allocLightMemory(int count);
  void allocDoorwayMemory(int count);
  void allocBreakerMemory(int count);
  void allocHardwareBrushMemory(int count);
  int findRoomByName(const char* name) const;
  int findBreakerByName(const char* name) const;
  void resetParts();
  void linkSet();

  // BSP and the collision walk.
  void loadBsp(CInStream* stream, const char* source = "stream");
  void freeBsp();
  int findRoomAtPoint(const CVector& point) const;
  bool collide(CCollisionInfo* query);
  bool testNode(int node, CCollisionInfo* query);
  bool testRoom(int room, CCollisionInfo* query);
  // Which rooms can see each other, through the potentially visible lists.
  bool canRoomSee(int from, int to) const;
  // Room travel distances from the heroes, the active lists and the room statistics.
  void resetRoomDistances();
  void computeRoomDistances(const CVector& point);
  void updateActiveRooms();
  // The per-frame room bookkeeping by the view cameras' positions. Every room stays resident, so
  // the positions decide nothing yet: the active room and light lists are rebuilt.
  void updateRoomStreaming(const CVector* cameraPositions, int count);
  // "%d rooms, %s streamed, %s static" into out (at least 96 bytes).
  void getMemorySummary(char* out) const;
  void printRoomStats(COutStream* stream) const;
  // Actors in the tree: linked at the deepest node that holds them whole.
  void linkActor(COrvexActor* actor);
  // Drops the actor from the node's spheres: its unlinking from the node's list.
  void forgetNodeActor(int node, const COrvexActor* actor);
  int findActorsInSphere(const CVector& centre, float radius, COrvexActor** out, int capacity,
                         const char* classExpression);
  // The set's light at a sample: ambient, sun and the lights of the sample's room, 0..255.
  void lightPoint(const SLightSample& sample, float* r, float* g, float* b) const;
  // Tells nearby actors of a noise.
  void makeNoise(const CVector& point, float radius);
  // Every actor and breaker the query hits gets a copy of the damage when the callback (query
  // copy, damage copy, user) accepts it or there is none; the number delivered.
  using ActorHitCallback = bool (*)(CCollisionInfo* query, SDamage* damage, void* user);
  int forEachActorHit(CCollisionInfo* query, const SDamage* damage, ActorHitCallback callback, void* user);

  // Room visibility, once per drawn view: the portal walk from the eye's room (a frustum test of
  // every room while the switch is on or the eye is outside the rooms), the tree's visible flags
  // and the frame light list. A null eye is the drawing layer's camera.
  void updateVisibility(const CVector* eye);
  // node: a room, or a doorway with the doorway bit; from: the node the walk came from.
  void walkPortals(int32_t node, float x0, float y0, float x1, float y1, int32_t from);
  bool isRoomVisible(int room) const;
  bool isRoomInNeighbourList(int from, int to) const;
  // The camera room's name, or "(Outside all rooms)".
  const char* getCurrentRoomName() const;
  // Actors and visibility: damage to every actor a query touches, whether an actor is drawn this
  // frame, and the actors of visible nodes in drawing order (at most kMaxVisibleActors).
  int damageActors(CCollisionInfo* query, SDamage* damage);
  bool isActorVisible(const COrvexActor* actor) const;
  int collectVisibleActors(COrvexActor** out);
  // Lights: the projection of a light onto the visible rooms, the per-frame turn of spinning
  // spot lights (queue receives every projector light), and the active-room test of a point.
  void projectLight(CPortalLight* light);
  void stepLights(float seconds, void (*queue)(CPortalLight* light));
  bool isPointInActiveRoom(const CVector& point) const;

  // ---- Drawing the rooms (roomdraw.cpp) and the sky, stars, fog and water (skydraw.cpp).
  void prepareRoomLighting();
  void renderRooms();
  void renderTranslucentRooms();
  void renderSecondPassParts();
  void splashLight(const CVector& position, float radius, uint32_t colour, bool plain);
  void renderSky();
  void renderMoon(STextureRef* texture, float size, const float* corners, uint32_t colour);
  void renderStarsAndFog();
  void renderWater();
  void bindAuraTexture();
  // Geometry drawn by the opaque room passes, added to by each.
  int32_t roomPolygonsDrawn = 0;
  int32_t roomVerticesDrawn = 0;

  // The path graph.
  void buildPathGraph(CInStream* stream, const char* source = "stream");
  void freePathGraph();
  void resetPathGraph();
};

extern CPortalSet gPortalSet;

// The shared ring of unpacked collision faces.
struct SCollisionCache {
  int32_t used = 0;
  int32_t generation = 0;
  SCollisionTriangle* faces();
};
extern SCollisionCache gCollisionCache;
