// The hero's powerups, the bounce shield's answer to shots, the harm its body does to what it
// touches while it burns or lies in a fall, and the fire that takes the whole body.
#include <cstdio>

#include "core/characters/characterentry.h"
#include "core/characters/charsoftbody.h"
#include "core/characters/heroentry.h"
#include "core/characters/mainchar.h"
#include "core/fx/effects.h"
#include "core/fx/fire.h"
#include "core/physics/collisioninfo.h"
#include "core/sound/sound.h"
#include "core/state/damage.h"
#include "core/state/heroes.h"
#include "core/state/powerupkinds.h"
#include "core/weapons/gun.h"
#include "core/world/orvexset.h"
#include "engine/draw/mini3d.h"
#include "engine/math/random.h"

namespace heropowers {

// Ammunition pickups: the gun and the rounds it gets.
struct SAmmoPickup {
  int32_t kind;
  int gun;
  int32_t rounds;
};
// Looked up by kind after the named powerups, and the first match ends the search, so a kind must
// not appear twice. Kind 17 puts 12 rounds in the shotgun.
constexpr SAmmoPickup kAmmoPickups[] = {
    {14, kGunSpitfire, 20}, {15, kGunMinigun, 100}, {17, kGunShotgun, 12}, {18, kGunGrenadeLauncher, 10},
    {19, kGunZeus, 10},     {20, kGunSonic, 2},     {21, kGunNailgun, 30},
};
// Gun pickups: the gun handed over.
struct SGunPickup {
  int32_t kind;
  int gun;
};
// Each gun's kind is its ammunition kind plus 8, as 17 and 25 for the shotgun, but no code works
// this out: a new gun needs a line in both tables.
constexpr SGunPickup kGunPickups[] = {
    {22, kGunSpitfire}, {23, kGunMinigun}, {25, kGunShotgun}, {26, kGunGrenadeLauncher},
    {27, kGunZeus},     {28, kGunSonic},   {29, kGunNailgun},
};

constexpr float kMaxHealthLevel = 200.0f;
constexpr float kShieldRadius = 4.0f;
constexpr float kBounceTowardCamera = 3.5f;
constexpr float kBounceSpread = 0.523599f;  // 30 degrees
constexpr float kBounceDamage = 50.0f;
constexpr uint32_t kBounceHeadColour = 0x7F9BFE5Cu, kBounceTailColour = 0x009BFE5Cu;
constexpr float kBounceSize = 0.125f;
constexpr int32_t kPrimitiveSegment = 1;
constexpr int32_t kShotQueryClass = 5;
constexpr float kTouchEvery = 2.0f;

// Gun 0 gives the level for all guns, so without it nothing is raised. Empty gun slots are passed
// over, and the first gun to refuse the new level ends the raise with false and no voice line.
bool raiseWeaponLevel(CMainCharacter* h) {
  CGun* first = h->getGun(0);
  if (!first) return false;
  const int level = int(first->weaponLevel);
  for (int i = 0; i < CMainCharacter::kNumGuns; i++) {
    CGun* gun = h->getGun(i);
    if (gun && !gun->setWeaponLevel(float(level + 1))) return false;
  }
  char reference[64];
  snprintf(reference, sizeof reference, "VO-poweruplevel%d.wav @ 6.0", int(first->weaponLevel) + 1);
  gSound.playSfx(h, reference);
  return true;
}

}  // namespace heropowers

// True means the powerup was taken, false that it was of no use. In the fall mode any kind counts
// as taken and changes nothing.
bool CMainCharacter::applyPowerup(int32_t kind) {
  using namespace heropowers;
  if (getLifeState() != 0) return false;
  if (heroMode == kHeroModeFall) return true;
  switch (kind) {
    case kPowerupPower:
      return raiseWeaponLevel(this);
    case kPowerupHealth:
      // Full health refuses the pickup, unlike the maximum health case below, which accepts even
      // when it has nothing to give.
      if (hitPoints >= maxHitPoints) return false;
      hitPoints = maxHitPoints;
      return true;
    case kPowerupMaxHealth:
      // Raises and fills at once: 30 of 100 becomes 200 of 200. At a maximum of 200 the health is
      // not refilled.
      if (maxHitPoints < kMaxHealthLevel) maxHitPoints = hitPoints = kMaxHealthLevel;
      return true;
    case kPowerupAbsorb:
      // Times add up: a second shield taken with 12 seconds left gives 42.
      absorbShieldTime += 30.0f;
      return true;
    case kPowerupBounce:
      bounceShieldTime += 30.0f;
      return true;
    case kPowerupStealth:
      stealthTime += 20.0f;
      return true;
    case kPowerupSpeed:
      adrenalineTime += 10.0f;
      return true;
    default:
      break;
  }
  for (const SAmmoPickup& p : kAmmoPickups)
    if (p.kind == kind) {
      CGun* gun = getGun(p.gun);
      return gun && gun->addAmmo(p.rounds);
    }
  for (const SGunPickup& p : kGunPickups)
    if (p.kind == kind) return giveWeapon(p.gun);
  return false;
}

// While the bounce shield lasts, shots meet a sphere around the hero instead of his body, and a
// hit sends a new bullet from the point of impact. Other queries take the ordinary test. The shot
// that struck is then cancelled in onDamage, which deals 0 for bullets under this shield.
bool CMainCharacter::hitTest(CCollisionInfo* q) {
  using namespace heropowers;
  if (bounceShieldTime <= 0 || q->kind != kPrimitiveSegment || q->queryClass != kShotQueryClass)
    return CCharacter::hitTest(q);
  // The middle of the local box, moved but not turned: corners at heights 0 and 6 put it 3 above
  // the position.
  const CVector centre = position.add(localBoxMin.add(localBoxMax).scaled(0.5f));
  if (!q->testSphere(centre, kShieldRadius)) return false;
  const CVector hit = q->hitPoint;
  CVector camera;
  CMini3D::getCameraPosition(&camera);
  CVector toCamera = camera.subtract(hit);
  // A camera exactly at the hit gives no direction to stretch, so the effect then stays at the hit
  // point.
  if (toCamera.length() > 0) toCamera.setLength(kBounceTowardCamera);
  const CVector zero(0, 0, 0);
  startEffect("bouncehit.fx", hit.add(toCamera), zero, zero, zero, 0.01f);
  SDamage d;
  d.amount = kBounceDamage;
  d.init();
  d.damageType = EDamageType::kBullet;
  // Names the hero as source, so onDamage ignores the new bullet should it strike him.
  d.source = this;
  d.hitPosition = hit;
  CVector direction;
  randomVectorInCone2(direction, q->segmentDirection, kBounceSpread, kBounceSpread);
  gFire.createBullet(hit, direction, &d, kBounceHeadColour, kBounceTailColour, kBounceSize);
  return true;
}

// Burning, the hero harms what is within 5 units of his pelvis; in a fall the reach is 3, and the
// first hero and the CCharacter class are left out. A settled body that is not burning does
// nothing.
void touchDamageSweep(CMainCharacter* hero) {
  using namespace heropowers;
  CMainCharacter* h = hero;
  const bool burning = h->burning != 0;
  if (h->appliedSoftBodyState == kSoftBodySettled && !burning) return;
  CCollisionInfo q;
  q.setSphere(getBoneWorldPoint(h, h->bonePelvis), burning ? 5.0f : 3.0f);
  q.ignoreActor(h);
  SDamage d;
  d.amount = randomFloat(25.0f, 45.0f);
  d.init();
  if (burning) {
    d.damageType = EDamageType::kFire;
  } else {
    if (gHeroes.heroes[0]) q.ignoreActor(gHeroes.heroes[0]);
    q.ignoreClass("CCharacter");
    d.damageType = EDamageType::kContact;
  }
  d.source = d.attacker = h;
  // One hit id serves all sweeps for two seconds, so a touch that lasts counts as the same hit and
  // not as a new one each frame.
  if (h->touchTimer <= 0) {
    h->touchHitId = nextDamageId();
    h->touchTimer = kTouchEvery;
  }
  d.hitId = h->touchHitId;
  if (gOrvexSet.damageActors(&q, &d) > 0 && !gSound.isPlaying(h->soundSetHandle))
    h->soundSetHandle = h->playSound("bodyfall-conc.wav@2.0");
}

// Ends the separate fires on the parts and goes over to the burning flag, which makes
// touchDamageSweep deal fire and applyMovementRequests burn the bones of a player's hero. The flag
// is set after the base call, so nothing done there can clear it.
void CMainCharacter::extinguish() {
  CCharacter::extinguish();
  burning = 1;  // from now on the hero burns as a whole
  const int parts = getPartCount() < kMaxCharacterParts ? getPartCount() : kMaxCharacterParts;
  for (int i = 0; i < parts; i++)
    if (boneStates[i].fireEffect > 0 && isEffectActive(uint32_t(boneStates[i].fireEffect)))
      stopEffect(uint32_t(boneStates[i].fireEffect));
  SDamage d;
  // No damage of its own: the hit only carries a point and a push to the soft body.
  d.amount = 0;
  d.init();
  d.damageType = EDamageType::kGeneric;
  const CVector chest = getBoneWorldPoint(this, boneChest).subtract(position);
  // The point goes from world to body axes, while the push goes the other way, 5 units along the
  // hero's own forward.
  matrix.transformTransposed(d.hitPointLocal, chest);
  matrix.transform(d.push, CVector(0, 0, 5.0f));
  applySoftBodyHit(kSoftBodyGetUp, &d);
}
