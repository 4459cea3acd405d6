#include "core/fx/fire.h"

#include <cstddef>

#include "core/world/groundtypes.h"
#include "core/state/damage.h"
#include "engine/base/fatal.h"
#include "engine/base/stub.h"

CFire gFire;

namespace {
constexpr size_t kMaxRecordedCalls = 4096;  // a long run keeps only its first calls
}

bool gRestoringCheckpoint = false;

void CFire::createExplosion(const CVector& p, float size, float, int, int debris, const CVector& velocity) {
  if (debris == 1 && gRestoringCheckpoint) return;
  debugPrintf("CFire::createExplosion at %.1f %.1f %.1f\n", p.x, p.y, p.z);
  if (calls.size() < kMaxRecordedCalls) calls.push_back({kExplosion, p, velocity, debris, size, 0, nullptr});
}

void CFire::spawnDebris(const CVector& position, const CVector& velocity, int kind, float size, int, float,
                        uint32_t colour, float, int) {
  if (calls.size() < kMaxRecordedCalls) calls.push_back({kDebris, position, velocity, kind, size, colour, nullptr});
}

void CFire::launchGrenade(const CVector& position, const CVector& velocity, float fuse, int) {
  if (calls.size() < kMaxRecordedCalls) calls.push_back({kGrenade, position, velocity, 0, fuse, 0, nullptr});
}

void CFire::createLightning(const CVector& from, const CVector& to, float size1, float) {
  if (calls.size() < kMaxRecordedCalls) calls.push_back({kLightning, from, to, 0, size1, 0, nullptr});
}

void CFire::createBullet(const CVector& from, const CVector& direction, const SDamage* damage, uint32_t colour1,
                         uint32_t, float size) {
  if (calls.size() < kMaxRecordedCalls)
    calls.push_back({kBullet, from, direction, damage->damageType, size, colour1, damage->source});
}

void CFire::createChunk(const CVector& centre, const CEulerAngles&, CMesh*, CMaterial*, const CVector& velocity,
                        float size, int kind, int, uint32_t colour) {
  if (calls.size() < kMaxRecordedCalls) calls.push_back({kChunk, centre, velocity, kind, size, colour});
}

int debrisKindForMaterial(int32_t groundType) {
  switch (groundType) {
    case kGroundConcrete:
    case kGroundMarble:
    case kGroundGravel:
    case kGroundBrick:
      return 2;
    case kGroundDirt:
    case kGroundGrass:
    case kGroundWood:
    case kGroundMud:
    case kGroundLeaves:
      return 1;
    case kGroundMetal:
      return 4;
    case kGroundWater:
      return 17;
    case kGroundBlood:
    case kGroundFlesh:
      return 7;
    case kGroundGlass:
      return 5;
    default:
      return 28;  // default, none, carpet and the types past flesh
  }
}

void CFire::createFlame(const CVector&) { FATAL("CFire::createFlame - flames are made by their own actors now"); }
