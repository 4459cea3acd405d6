/*
 * Steps, clears and counts what gFire holds in flight, and loads the textures, models, effects and
 * sounds it needs. Debris and chunks are compact lists whose live entries come first; the other
 * pools are fixed slots that a life or active field marks as in use. update() walks the pools in a
 * fixed order, and reset() empties them but leaves the level's counts, which clearCounts() takes
 * away. cacheTextures() has to run before fireModel() can return a model.
 */
#include "core/fx/fire.h"

#include <cstdio>

#include "core/fx/effects.h"
#include "core/sound/sound.h"
#include "core/state/eventlist.h"
#include "core/state/grenadepositions.h"
#include "core/world/groundtypes.h"
#include "engine/base/fatal.h"
#include "engine/math/random.h"
#include "engine/model/modelinstance.h"
#include "engine/render/texture.h"

CFire gFire;

namespace firepools {

constexpr size_t kMaxLoggedCalls = 4096;  // a long run keeps only its first calls

const char* const kModelNames[] = {"bullet.smf",           "bullettrail.smf",     "pansc_missle.smf",
                                   "grenade.smf",          "muzzleflashdbl.smf",  "muzzleflashchain.smf",
                                   "muzzleflash_sg.smf",   "muzzleflash_nailgun.smf"};
// A model the demo data may lack: noted, never fatal.
void bindModel(int index) {
  CModelInstance& m = gFire.models[index];
  m.setModelName(kModelNames[index]);
  char error[256];
  if (!m.tryCache(error)) debugPrintf("CFire::cacheTextures - %s not bound\n", kModelNames[index]);
}

void loadTexture(STextureRef* ref) {
  // The closing entry of debrisTextures has an empty name and is skipped here.
  if (!ref->name[0]) return;
  setTexture(ref, 0);
}

}  // namespace firepools

STextureRef* debrisTexture(int kind) {
  // The upper bound is included on purpose: kind 28 is kNoDebris and returns the empty closing
  // entry, while -1 and 29 return null.
  if (kind < 0 || kind > CFire::kDebrisKinds) return nullptr;
  return &gFire.debrisTextures[kind];
}

// The index has to be 0 to 7 and is not checked. Callers have to expect null and skip drawing, as
// CBullet::render() does.
CModelInstance* fireModel(int index) {
  CModelInstance& m = gFire.models[index];
  return m.model ? &m : nullptr;
}

CFire::CFire() { reset(); }

void CFire::reset() {
  debrisCount = chunkCount = 0;
  steamJetIndex = muzzleFlashIndex = explosionIndex = shellIndex = bulletIndex = grenadeIndex = boltIndex = 0;
  for (CMuzzleFlash& f : muzzleFlashes) f.life = 0;
  // A light an explosion holds stays claimed: the restarted timer releases it.
  for (CExplosion& e : explosions) e.clear();
  for (CShell& s : shells) s.clearGround();
  for (CDebris& d : debris) d.clearGround();
  for (CGrenade& g : grenades) g.clearGround();
  for (CSteamJet& j : steamJets) j.clearGround();
  for (CChunk& c : chunks) {
    c.clearGround();
    c.active = 0;
  }
  // clear() also stops a rocket's trail effect, which would otherwise go on without its rocket.
  for (CBullet& b : bullets) b.clear();
  for (CLightning& l : bolts) l.clear();
  grenadePositionCount = 0;
}

void CFire::update() {
  hackGravity = gEventList.evaluateCondition("HACKGRAVITY");
  // Removal does not keep the order: with three entries and the first one dead, the third moves to
  // the front and the count becomes 2. An entry whose life runs out in its own update() stays in
  // the list until the next call.
  for (int i = 0; i < debrisCount;) {
    if (debris[i].life <= 0.0f) {
      // The last live entry moves in and is examined in its turn.
      debris[i] = debris[--debrisCount];
      continue;
    }
    debris[i].update();
    i++;
  }
  for (CSteamJet& j : steamJets)
    if (j.life > 0.0f) j.update();
  for (int i = 0; i < chunkCount;) {
    if (!chunks[i].active) {
      chunks[i] = chunks[--chunkCount];
      // The vacated slot still holds a copy of the moved chunk, so it is marked inactive to keep
      // everything past chunkCount inactive.
      chunks[chunkCount].active = 0;
      continue;
    }
    chunks[i].update();
    i++;
  }
  for (CMuzzleFlash& f : muzzleFlashes)
    if (f.life > 0.0f) f.update();
  // Explosions are stepped before bullets and grenades, so a blast that a rocket sets off below
  // gets its first step in the next call.
  for (CExplosion& e : explosions) e.update();
  for (CShell& s : shells) s.update();
  for (CBullet& b : bullets)
    if (b.active) b.update();
  grenadePositionCount = 0;
  for (CGrenade& g : grenades) {
    if (g.life <= 0.0f) continue;
    // Copied before the update moves the grenade. A grenade that expires in this step still leaves
    // its last track, and the array holds one track for each grenade slot.
    const CVector from = g.position;
    g.update();
    grenadeTracks[grenadePositionCount++] = {from, g.position};
  }
  setGrenadeTracks(grenadeTracks, grenadePositionCount);
  for (CLightning& l : bolts)
    if (l.active) l.update();
}

void CFire::cacheTextures() {
  using namespace firepools;
  debugPrintf("CFire::cacheTextures() {\n");
  bindModel(0);
  bindModel(1);
  bindModel(2);
  // CBullet::update() plays these as fly-by sounds, and createBullet() starts the rocket trail
  // cached next.
  gSound.preloadSamples("bullet-by?.wav");
  cacheEffect("rocketTrail.fx");
  bindModel(3);
  for (STextureRef& t : debrisTextures) loadTexture(&t);
  for (int i = 4; i < 8; i++) bindModel(i);
  for (int i = 0; i < 10; i++) {  // the cache loads each only once
    cacheEffect("explosion.fx");
    cacheEffect("debris.fx");
  }
  loadTexture(&blastTexture);
  loadTexture(&blastCrackTexture);
  loadTexture(boltTexture());
  setWhiteTexture(0);
  debugPrintf("} CFire::cacheTextures()\n");
  char name[32];
  // Loads RIC-MT0A.wav to RIC-MT0I.wav, the names that fit the ricochet pattern in
  // playImpactEffect().
  for (char c = 'A'; c <= 'I'; c++) {
    snprintf(name, sizeof name, "RIC-MT0%c.wav", c);
    gSound.preloadSamples(name);
  }
  gSound.preloadSamples("GREND-BOUNCE-CT-1.WAV");
}

void CFire::createCrater() { FATAL("CFire::createCrater - Need to fix me"); }

void CFire::createFlamesFromGun(const CVector&) {
  FATAL("CFire::createFlamesFromGun called.  This is a legacy function");
}

// With counted false the call can only reach the log. Bullets and rockets are also tallied by
// source, whose pointer is compared and not followed. When 32 sources are known, a further one
// still raises the total in counts, but roundsFiredBy() returns 0 for it.
void CFire::record(ECall kind, const CVector& position, const CVector& other, int type, float size, uint32_t colour,
                   const void* source, bool counted) {
  if (counted) counts[kind]++;
  if (counted && (kind == kBullet || kind == kRocket)) {
    int i = 0;
    while (i < tallyCount && tallies[i].source != source) i++;
    if (i == tallyCount && tallyCount < kTalliedSources) tallies[tallyCount++] = {source, 0};
    if (i < tallyCount) tallies[i].rounds++;
  }
  if (logCalls && callLog.size() < firepools::kMaxLoggedCalls)
    callLog.push_back({kind, position, other, type, size, colour, source});
}

void CFire::clearCounts() {
  for (int& c : counts) c = 0;
  // Setting the count to 0 is enough, since the searches stop at tallyCount and a new entry
  // overwrites both fields.
  tallyCount = 0;
  callLog.clear();
}

int CFire::roundsFiredBy(const void* source) const {
  for (int i = 0; i < tallyCount; i++)
    if (tallies[i].source == source) return tallies[i].rounds;
  return 0;
}

// The result is an index into debrisTextures: metal gives 4, METALSTRIP1.TIF. A ground type not
// listed gives kNoDebris, whose texture entry is empty.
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
      return CFire::kNoDebris;
  }
}
