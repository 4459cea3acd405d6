// Fire, explosions and debris.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/vector.h"

class CMesh;
struct CMaterial;
struct SDamage;

class CFire {
 public:
  void createExplosion(const CVector& position, float size, float force, int flags, int debris,
                       const CVector& velocity);

  // Until the projectile and debris manager lands these entries only note their calls, so that
  // the props that use them can be followed.
  enum ECall { kExplosion, kDebris, kGrenade, kLightning, kChunk, kBullet };
  struct SCall {
    ECall kind;
    CVector position;
    CVector other;  // velocity, or the far end of a bolt
    int32_t type;   // debris kind or explosion kind
    float size;
    uint32_t colour;
    const void* source;  // a bullet's damage source
  };
  void spawnDebris(const CVector& position, const CVector& velocity, int kind, float size, int flag, float life,
                   uint32_t colour, float scale, int variant);
  void launchGrenade(const CVector& position, const CVector& velocity, float fuse, int flag);
  void createLightning(const CVector& from, const CVector& to, float size1, float size2);
  // A piece of a model thrown into the world as a tumbling chunk.
  void createChunk(const CVector& centre, const CEulerAngles& orientation, CMesh* mesh, CMaterial* material,
                   const CVector& velocity, float size, int kind, int flag, uint32_t colour);
  // A bullet along the direction from the record's hitPosition, carrying a copy of the record.
  void createBullet(const CVector& from, const CVector& direction, const SDamage* damage, uint32_t colour1,
                    uint32_t colour2, float size);
  // The retired flame entry: fatal.
  void createFlame(const CVector& position);
  // The world pass's two draws of projectiles and debris: the solid ones after the room splashes,
  // the effects after the water.
  void renderSolid();
  void renderEffects();
  std::vector<SCall> calls;
  // Between levels: nothing of the last one stays in flight.
  void reset() { calls.clear(); }
};
extern CFire gFire;

// Set while a quick save's checkpoint is put back: breaking set pieces again then must not blow
// up a second time, so explosions with the breakage flag are dropped.
extern bool gRestoringCheckpoint;

// The debris kind that a surface of the ground type breaks into.
int debrisKindForMaterial(int32_t groundType);
