// Grenades bounce on a fuse and explode on contact with doors, breakables and creatures;
// explosions light the area, shake the cameras and damage once through the room graph.
#include <algorithm>
#include <cmath>

#include "core/fx/bodypart.h"
#include "core/fx/effects.h"
#include "core/fx/fire.h"
#include "core/physics/collisioninfo.h"
#include "core/physics/shotpath.h"
#include "core/physics/thirtieths.h"
#include "core/physics/vecops.h"
#include "core/sound/sound.h"
#include "core/state/actortype.h"
#include "core/state/characterbase.h"
#include "core/state/gamecamera.h"
#include "core/state/heroes.h"
#include "core/state/orvexactor.h"
#include "core/state/worldquery.h"
#include "core/world/orvexset.h"
#include "engine/base/cnumbers.h"
#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/math/dirmat.h"
#include "engine/math/random.h"
#include "engine/model/modelinstance.h"
#include "engine/sound/sndmain.h"

using namespace vecops;

namespace fireblast {

constexpr int kMaxCandidates = 250;
constexpr int kMaxExplosionLights = 2;
constexpr uint32_t kLightColour = 0xFF8040;
// A grenade's contact sphere; its step is tried every half unit along the shot path's points.
constexpr float kContactRadius = 1.0f;
constexpr float kContactSpacing = 0.5f;

COrvexActor* hero() { return gHeroes.count > 0 ? static_cast<COrvexActor*>(gHeroes.heroes[0]) : nullptr; }

}  // namespace fireblast

void CExplosion::clear() {
  position = CVector(0, 0, 0);
  size = strength = 0;
  damagePending = 0;
  timer = 4.0f;
  type = -1;
}

void CExplosion::start(const CVector& at, float aSize, float aStrength, int aType) {
  position = at;
  type = aType;
  if (type == kVisualOnly) {
    size = strength = 0;
    damagePending = 0;
  } else {
    size = aSize;
    strength = aStrength;
    damagePending = 1;
  }
  timer = 2.0f;
  // Before the level has cached its effects (a set trying its breakers while it loads) the
  // blast goes without them.
  const CVector zero(0, 0, 0);
  if (findEffectInfo("explosion.fx")) startEffect("explosion.fx", position, zero, zero, zero, 0.01f);
  if (type == kVisualOnly && findEffectInfo("debris.fx")) startEffect("debris.fx", position, zero, zero, zero, 0.01f);
  if (!light && gFire.explosionLights < fireblast::kMaxExplosionLights) {
    light = 1;
    gFire.explosionLights++;
  }
}

void CExplosion::update() {
  using namespace fireblast;
  if (light) gOrvexSet.addDynamicLight(position, timer * 10.0f * size, kLightColour, 0, 0, 0);
  timer -= fxTimeStep();
  if (timer < 0.0f) {
    timer = 0.0f;
    if (light) {
      light = 0;
      gFire.explosionLights--;
    }
  }
  if (!damagePending) return;
  damagePending = 0;
  const float reach = std::clamp(size * 0.2f, 10.0f, 100.0f) + size;
  COrvexActor* found[kMaxCandidates];
  CWorldQuery* world = worldQuery();
  const int n = world->findActorsInSphere(position, size, found, kMaxCandidates, nullptr);
  SDamage blast;
  blast.amount = 0;
  blast.init();  // one hit id for every victim
  blast.damageType = EDamageType::kExplosion;
  for (int i = 0; i < n; i++) {
    COrvexActor* a = found[i];
    if (type == kSparesHero && a == hero()) continue;
    // The actor's own hit test of the blast sphere, then the nearest point of its box.
    CCollisionInfo query;
    query.setSphere(position, size);
    query.queryClass = 2;
    if (!a->hitTest(&query)) continue;
    CVector local;
    a->matrix.transformTransposed(local, position - a->position);
    const CBoundingBox3D box = a->getLocalBox();
    const CVector clamped(std::clamp(local.x, box.min.x, box.max.x), std::clamp(local.y, box.min.y, box.max.y),
                          std::clamp(local.z, box.min.z, box.max.z));
    CVector nearest;
    a->matrix.transform(nearest, clamped);
    nearest = nearest + a->position;
    const float d = std::sqrt(lengthSquared(position - nearest));
    if (d > size) continue;
    if (world->travelDistance(position, a->position) >= reach) continue;
    // Each victim gets the blast as dealt, whatever an earlier one wrote back into its copy (a
    // refused hit comes back as kIgnored).
    SDamage record = blast;
    const float falloff = std::max(d, 1.0f);
    // Never a heal: actors nearer than 1 to a small blast take nothing rather than a negative hit.
    record.amount = std::max(0.0f, (size - falloff) * strength / size);
    record.auxIndex = query.subIndex[0];
    record.push = (position - nearest) * (40.0f / falloff);
    record.pushForce = 1.0f;
    record.hitPointLocal = local;
    a->onDamage(&record);
  }
  blastBodyParts(position, size);
}

void CFire::createExplosion(const CVector& position, float size, float strength, float, int type, const SDamage*) {
  if (restoringCheckpoint && type == CExplosion::kVisualOnly) return;
  if (size <= 0.0f) size = 1.0f;  // a zero or negative size would divide by zero or heal
  startBlast(position, size, strength, type);
}

void CFire::startBlast(const CVector& position, float size, float strength, int type) {
  if (explosionIndex >= kMaxExplosions) explosionIndex = 0;
  explosions[explosionIndex++].start(position, size, strength, type);
  gSound.playSfx(this, "explode?.wav @ 6.0");
  for (int i = 0; i < gGameCameras.count; i++)
    if (gGameCameras.cameras[i]) gGameCameras.cameras[i]->shake(position, size, strength);
  record(kExplosion, position, CVector(0, 0, 0), type, size, 0, nullptr);
}

void CFire::launchGrenade(const CVector& position, const CVector& velocity, int, float fuse, int grenadeType) {
  if (grenadeIndex >= kMaxGrenades) grenadeIndex = 0;
  CGrenade& g = grenades[grenadeIndex++];
  g.trailTimer = 0;
  g.fuse = fuse;
  g.bounceSound = 0;
  g.collisionMode = COrvexParticle::kPathTest;
  g.launch(position, &velocity, 5.0f);
  g.spin = CVector(3.0f, 0, 0);
  g.orientation = CEulerAngles{0, 0, 0};
  g.fuseSound = 0;
  g.grenadeType = grenadeType;
  g.contactFrom = g.position;
  record(kGrenade, position, velocity, grenadeType, fuse, 0, nullptr);
}

bool CGrenade::touchesTarget(const SProbe& probe) const {
  SProbe contact = probe;
  contact.queryClass = 2;
  contact.anyHit = true;
  contact.actorsOnly = true;
  contact.ignored = fireblast::hero();
  contact.ignoredClasses = "CGun";
  SProbeHit hit;
  if (!worldQuery()->sweep(contact, &hit) || !hit.actor) return false;
  COrvexActor* a = hit.actor;
  return isActorOfClassExpr(a, "CBreakable") || isActorOfClassExpr(a, "CDoor") ||
         (isActorOfClassExpr(a, "CCharacter") && a != fireblast::hero());
}

void CGrenade::update() {
  const float dt = fxTimeStep();
  if (grenadeType == 1 && !(fuseSound && gSound.isPlaying(fuseSound))) fuseSound = startSfx("dynomite-fuse.wav");
  // Contact where it is, and along the step that brought it here, so that a long frame does not
  // carry it past a creature it flew through: the step is tried as the same sphere at rest every
  // half unit, as frames at a high rate would try it (a sweep would meet a character's walking
  // bulk, which stands well clear of its body), and a grenade that met something there goes off
  // where it met it.
  const auto touches = [&](const CVector& at) { return touchesTarget(SProbe::sphere(at, fireblast::kContactRadius)); };
  if (touches(position)) {
    fuse = -1.0f;
  } else {
    alongPathEvery(contactFrom, position, fireblast::kContactSpacing, [&](const CVector& at) {
      if (!touches(at)) return false;
      position = at;
      fuse = -1.0f;
      return true;
    });
  }
  contactFrom = position;
  fuse -= dt;
  if (fuse < 0.0f) {
    const CVector at = position + CVector(0, 4.0f, 0);
    gFire.startBlast(at, 10.0f, 100.0f, CExplosion::kSparesHero);
    life = 0;
    if (fuseSound) gSound.stopSfx(fuseSound);
    return;
  }
  // The trail leaves its puff once a thirtieth of a second of flight, what the game's own frame
  // leaves (its period is shorter than that frame): a faster frame rate leaves no denser a trail,
  // and a long frame leaves its further puffs along the way it flew instead of one.
  const auto leaveTrail = [&](const CVector& at) {
    if (grenadeType == 0) {
      gFire.spawnDebris(at, CVector(0, 0, 0), 23, 1.0f, 0, 3.0f, 0xFFFFFFFF, 1.0f, 0);
    } else {
      CMatrix r;
      r.fromEuler(orientation);
      CVector fusePoint;
      r.transform(fusePoint, CVector(0, -0.05f, 0.625f));
      fusePoint = fusePoint + at;
      CVector v(1, 1, 1);
      for (int i = 0; i < 3; i++) {
        CVector turned;
        randomVectorInCone(turned, v, 2 * kPi);
        v = turned * 2.0f;
        gFire.spawnDebris(fusePoint, v, 13, 0.03f, 1, 0.25f, 0xFFFFE6BE, 1.0f, 0);
      }
    }
  };
  const CVector flewFrom = position;
  const int puffs = physics::thirtiethsRun(trailTimer, dt);
  if (puffs > 0) leaveTrail(position);
  orientation.pitch += spin.x * dt;
  orientation.heading += spin.y * dt;
  orientation.bank += spin.z * dt;
  COrvexParticle::update();
  for (int i = 1; i < puffs; i++) leaveTrail(flewFrom + (position - flewFrom) * (float(i) / float(puffs)));
}

int CGrenade::onImpact(const CVector&) {
  CVector turned;
  randomVectorInCone(turned, velocity, 20.0f * kPi / 180.0f);
  velocity = turned;
  const float speed = std::sqrt(lengthSquared(velocity));
  if (speed > 20.0f) gFire.spawnDebris(position, CVector(0, 0, 0), 0, speed * 0.05f, 0, 1.0f, 0xFFFFFFFF, 1.0f, 0);
  if (speed > 5.5f) {
    if (bounceSound) gSound.stopSfx(bounceSound);
    char name[64];
    formatC(name, sizeof name, "grend-bounce-ct-?.wav @%f", double(std::min(speed / 3.0f, 2.0f)));
    bounceSound = gSound.playSfxAt(this, name, &position);
  }
  return 0;
}

void CGrenade::render() {
  CModelInstance* model = fireModel(3);
  if (!model) return;
  CMini3D::pushMatrix(&orientation, &position);
  model->render(nullptr);
  CMini3D::popMatrix();
}
