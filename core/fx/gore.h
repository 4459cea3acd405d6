// Gore: flying blood drops, blood mist, life-force particles, splats and marks on walls and
// floors, and blood pools that spread under bodies. One global object, gGore, holding all the
// state in fixed pools and rings that reuse their oldest entries. It also carries the body parts along
// (their reset, update and drawing). Simulated always; drawn only while the blood setting is on.
#pragma once

#include <cstdint>

#include "core/fx/orvexparticle.h"
#include "engine/draw/vertex.h"
#include "engine/math/vector.h"
#include "engine/render/texture.h"

class CInStream;
class COutStream;

class CBloodParticle : public COrvexParticle {
 public:
  void start(const CVector& position, const CVector* velocity, int kind);
  void update() override;
  int onImpact(const CVector& normal) override;

  int32_t kind = 0;
  float frame = 0.0f;  // 0 to 16
  uint32_t colour = 0;
};

class CBloodMist : public COrvexParticle {
 public:
  void start(const CVector& position, int kind);
  void update() override;
  int onImpact(const CVector& normal) override;

  int32_t kind = 0;
  float age = 0.0f;  // frames of 1/30 s
  uint32_t colour = 0;
};

class CLifeForceParticle : public COrvexParticle {
 public:
  void start(const CVector& position, const CVector& target, float duration, uint32_t colour);
  void update() override;

  float radius = 0.0f;
  float heading = 0.0f;
  float duration = 0.0f;
  float size = 0.0f;
  CVector target{0, 0, 0};
  float frame = 0.0f;
  uint32_t colour = 0;
  float startHeight = 0.0f;  // the spiral sinks from here to the target's height
};

// One splat corner.
struct SSplatCorner {
  float x, y, z, u, v;
};

struct SSplat {
  int32_t room, breaker, part;
  int32_t type;
  uint32_t colour;
  SSplatCorner corners[4];
};

struct SBloodPool {
  CVector centre;
  int32_t room, breaker, part;
  float growth;
  uint32_t colour;
  int32_t used;
  SDX8LVertex vertices[4];
};

// What drawSplats adds to the frame's counts.
struct SGoreRenderStats {
  int32_t triangles = 0;
  int32_t drawCalls = 0;
};

// A ring of particles: take() hands out the oldest slot.
template <class T, int N>
struct SParticleRing {
  T items[N];
  int next = 0;
  float activity = 0.0f;  // the life of the newest particle launched in it
  bool updated = false;   // updated in the current frame

  T& take() {
    T& t = items[next];
    next = (next + 1) % N;
    return t;
  }
};

class CGore {
 public:
  static constexpr int kDrops = 200;
  static constexpr int kMists = 20;
  static constexpr int kLifeForces = 200;
  static constexpr int kSplats = 1024;
  static constexpr int kPools = 32;
  static constexpr int kMaxSpray = 20;

  static uint32_t getBloodColour(int kind);
  static int bloodKindFromColour(uint32_t colour);

  static void spawnBloodParticle(const CVector& position, const CVector* velocity, int kind);
  static void sprayBlood(const CVector& position, const CVector* velocity, int count, int kind);
  static void spawnBloodMist(const CVector& position, int kind);
  // Where a dead body came to rest: a full spray of drops and a pool spreading on the floor below.
  static void spawnBloodBurst(const CVector& position, int kind);
  static void spawnLifeForce(const CVector& start, const CVector& target, float duration, uint32_t colour);
  static void addBloodPool(const CVector& position, int kind);
  static void removePoolsAt(const CVector& position);
  static bool findPoolAt(const CVector& position, int* kind);
  // normal: for type 2 an orientation whose second component is the heading.
  static void addSplat(const CVector& position, const CVector& normal, int type, int kind);
  static void addImpactMark(const CVector& position, const CVector& normal) { addSplat(position, normal, 3, 0); }
  static void addFootprint(const CVector& position, const CVector& orientation) {
    addSplat(position, orientation, 2, 1);
  }
  static void addMark(const CVector& position, const CVector& normal, int type) { addSplat(position, normal, type, 0); }
  // Drops the splats and pools whose surface a breaker or the set has hidden.
  static void removeHiddenSplats();
  static void reset();
  static void update();
  static void render();
  static void drawSplats(SGoreRenderStats* stats);
  static void cacheTextures();
  static void allocBuffers();
  static void freeBuffers();
  // Gore is not part of the mission or save data.
  static void loadState(CInStream*) {}
  static void saveState(COutStream*) {}

  // For tests and diagnostics.
  static CBloodParticle* drops();
  static CBloodMist* mists();
  static int splatCount();
  static const SSplat* splat(int index);
  static const SBloodPool* pool(int index);

  // The state. Written by the calls above (reset at level start); main thread only.
  SParticleRing<CBloodParticle, kDrops> dropRing;
  SParticleRing<CBloodMist, kMists> mistRing;
  SParticleRing<CLifeForceParticle, kLifeForces> lifeForceRing;
  SSplat splats[kSplats];
  CVector splatCentres[kSplats];
  int splatsUsed = 0;
  int splatNext = 0;
  SBloodPool pools[kPools];
  int poolNext = 0;
  // Drawing: the vertex lists (allocBuffers / freeBuffers) and the textures (cacheTextures).
  SDX8LVertex* dropVertices = nullptr;
  SDX8LVertex* mistVertices = nullptr;
  SDX8LVertex* lifeForceVertices = nullptr;
  SDX8LVertex* poolVertices = nullptr;
  STextureRef gutsTexture{13, 0, "GUTSTRIP1.TIF"};
  STextureRef dustTexture{13, 0, "DUSTSTRIP1.TIF"};
  STextureRef splatTexture{13, 0, "BLOOD.TIF"};
  STextureRef poolTexture{13, 0, "BLOOD_POOL.TIF"};
};
extern CGore gGore;
