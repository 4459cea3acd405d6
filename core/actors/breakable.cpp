/*
 * Gives a prop hit points, a body and a model whose parts can be swapped or thrown off. In setup
 * the parts are sorted by name, and from then on the hit points and the part statuses decide what
 * is drawn and hit. Damage enters through onDamage, which filters it, and goes on to takeHit,
 * which subtracts it, launches chunks, pushes the body and refreshes the bounds. Each frame
 * process runs the timers, the break condition, the loop sound and the body, whose hard contacts
 * come back as damage through onDamage.
 */
#include "core/actors/breakable.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/actors/ownedactors.h"
#include "core/physics/actorcollide.h"
#include "core/state/damage.h"
#include "core/state/modelexchange.h"
#include "core/state/propexchange.h"
#include "core/state/characterbase.h"
#include "core/fx/effects.h"
#include "core/fx/fire.h"
#include "core/fx/gore.h"
#include "core/state/eventlist.h"
#include "core/state/heroes.h"
#include "core/state/mission.h"
#include "core/physics/collisioninfo.h"
#include "core/physics/substeps.h"
#include "core/physics/thirtieths.h"
#include "core/physics/vecops.h"
#include "core/sound/sound.h"
#include "core/world/groundtypes.h"
#include "core/world/orvexset.h"
#include "engine/base/cnumbers.h"
#include "engine/base/fatal.h"
#include "engine/base/textutil.h"
#include "engine/draw/mini3d.h"
#include "engine/math/random.h"
#include "engine/model/model.h"
#include "engine/model/worldhooks.h"
#include "engine/sound/sndmain.h"
#include "shape/edtools.h"

SActorType gBreakableType;
SBreakableShared gBreakableShared;

namespace {

const SActorTypeRegistration kBreakableRegistration(&gBreakableType, "CBreakable", createActorOf<CBreakable>,
                                                    kBreakableLatestVersion, &gOrvexActorType, sizeof(CBreakable));

using namespace vecops;

// The box state of a body that was never set up; setup sets it up when the breakable has weight.
constexpr int32_t kBoxNotSetUp = -1;
constexpr uint32_t kFireLightColour = 0xFFC86432;
constexpr float kMaxChunkSpread = 50.0f * kPi / 180.0f;
constexpr int kBurstParticles = 10;
// The fastest launch velocity a block may store (units a second).
constexpr float kMaxLaunchSpeed = 10000.0f;

// Null when there are no heroes, so callers must allow for that.
COrvexActor* heroZero() { return gHeroes.count > 0 ? static_cast<COrvexActor*>(gHeroes.heroes[0]) : nullptr; }

bool isZero(const CVector& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

CVector boxCentre(const CBoundingBox3D& b) { return (b.min + b.max) * 0.5f; }

void copyText(char* out, int size, const char* text) { snprintf(out, size_t(size), "%s", text); }

}  // namespace

CBreakable::CBreakable(SActorType* type) : COrvexActor(type) {
  model.setModelName("question.smf");
  // The mark tells setup that no saved body was read, so that one is made from the weight.
  box.mode = kBoxNotSetUp;
}

CBreakable::~CBreakable() = default;

void CBreakable::exchangeProperties() {
  COrvexActor::exchangeProperties();
  // Saving writes the latest form whatever was read.
  const int32_t version = isExchangeLoading() ? gBreakableType.loadVersionValue : kBreakableLatestVersion;
  exchangeModelName(&model, "modelName");
  exchangeFloat(&weightInPounds, "weightInPounds");
  exchangeString(loopWavName, "loopWavName");
  exchangeInt(&groundType, "groundType");
  exchangeSimBoxState(&box, "simBox");
  // A box without mass was never set up: setup sets it up from the weight.
  if (isExchangeLoading() && box.mass <= 0.0f) box.mode = kBoxNotSetUp;
  exchangeInt(&plotInShadowFlag, "plotInShadowFlag");
  exchangeInt(&collisionFlag, "collisionFlag");
  exchangeString(hitSound, "hitSound");
  exchangeString(breakWavName, "breakWavName");
  exchangeString(breakEvent, "breakEvent");
  exchangeInt(&canBreak, "canBreak");
  exchangeString(brokeEvent, "brokeEvent");
  exchangeFloat(&hitPoints, "hitPoints");
  exchangeInt(&anchored, "anchored");
  exchangeFloat(&ignoreDamageThreshold, "ignoreDamageThreshold");
  exchangeFloat(&explosiveForce, "explosiveForce");
  exchangeInt(&debrisColorAlpha, "debrisColorAlpha");
  exchangeInt(&debrisColorRed, "debrisColorRed");
  exchangeInt(&debrisColorGreen, "debrisColorGreen");
  exchangeInt(&debrisColorBlue, "debrisColorBlue");
  // A key that the block's version does not have is not asked for, and its field keeps the value
  // it had before.
  if (version >= 2) exchangeInt(&aimAtMe, "aimAtMe");
  // Versions 3 to 5 stored anchored a second time; the later value wins.
  if (version >= 3 && version <= 5) exchangeInt(&anchored, "anchored");
  if (version >= 4) exchangeInt(&blockLineOfSight, "blockLineOfSight");
  if (version >= 5) {
    // The speed test below is written as a negated "not above the limit", so a velocity that is
    // not a number fails it too and becomes zero.
    exchangeVector(&myVelocity, "myVelocity");
    // The box's contact sums overflow at launch speeds near the float's limit; no throw in play
    // comes near this one.
    if (isExchangeLoading() && !(lengthSquared(myVelocity) <= kMaxLaunchSpeed * kMaxLaunchSpeed)) {
      debugPrintf("%s: myVelocity of CBreakable \"%s\" cannot take \"%g,%g,%g\": faster than %g, 0,0,0 is used\n",
                  gExchangeSource ? gExchangeSource : "(no file)", name, double(myVelocity.x), double(myVelocity.y),
                  double(myVelocity.z), double(kMaxLaunchSpeed));
      myVelocity = CVector(0, 0, 0);
    }
    exchangeVector(&myAngVel, "myAngVel");
  }
  if (version >= 7) exchangeInt(&breakByPiece, "breakByPiece");
  if (version >= 8) exchangeInt(&transparentFlag, "transparentFlag");
  if (version >= 9) exchangeInt(&requiresKick, "requiresKick");
  if (version >= 10) exchangeInt(&containsOil, "containsOil");
  if (version >= 11) exchangeInt(&shatterFromCollision, "shatterFromCollision");
  if (version >= 12) exchangeInt(&breakAnimation, "break animation");
  if (version >= 13) exchangeFloat(&explosiveRadius, "explosiveRadius");
  if (version >= 14) {
    exchangeInt(&moveUpWard, "moveUpWard");
    exchangeFloat(&waitToExplodeTime, "waitToExplodeTime");
  }
  if (version >= 15) exchangeString(burntMaterial.base.name, "burnt texture");
}

bool CBreakable::setup(char* errorText, CStrList* messages) {
  if (!COrvexActor::setup(errorText, messages)) return false;
  model.cache();
  // An index of -1 means the model has no such piece.
  intactPiece = damagedPiece = brokenPiece = -1;
  chunkCount = 0;
  CModel* m = model.getModelPtr();
  // A model of a single part needs no naming: that part is the intact piece.
  if (m->partCount == 1) {
    intactPiece = 0;
  } else {
    for (int i = 0; i < m->partCount; i++) {
      const char* part = m->names[i];
      // The patterns are tried in this order, so a part named with both "broken" and "intact"
      // counts as broken. Broken and damaged pieces start hidden; a part that matches none of the
      // three is a chunk.
      if (wildcardMatch("*broken*", part, false)) {
        brokenPiece = i;
        model.setPartStatus(i, 0);
      } else if (wildcardMatch("*intact*", part, false)) {
        intactPiece = i;
      } else if (wildcardMatch("*damaged*", part, false)) {
        damagedPiece = i;
        model.setPartStatus(i, 0);
      } else if (i > kMaxBreakableChunkIndex) {
        CEditorTools::message("Too many chunks in %s", model.modelName);
        break;
      } else {
        chunkCount++;
      }
    }
  }
  // The stored alpha is overridden. Red 200, green 100 and blue 50 pack to 0xFFC86432; each
  // channel keeps just its low eight bits.
  debrisColorAlpha = 255;
  debrisColour = 0xFF000000u | uint32_t(debrisColorRed & 255) << 16 | uint32_t(debrisColorGreen & 255) << 8 |
                 uint32_t(debrisColorBlue & 255);
  // The hit points at setup are the full measure: the damaged piece shows below half of them, and
  // a breakable with canBreak 2 is refilled to them.
  startHitPoints = hitPoints;
  // Must come before setupBox, which takes the body's centre and extents from these bounds.
  updateBounds();
  if (box.mode == kBoxNotSetUp && weightInPounds > 0.0f) setupBox();
  char sound[100];
  getHitSoundName(sound, int(sizeof sound));
  if (sound[0]) gSound.preloadSamples(sound);
  getShatterSoundName(sound, int(sizeof sound));
  if (sound[0]) gSound.preloadSamples(sound);
  effect = 0;
  cacheEffect("breakableTrail.fx");
  cacheEffect("onfire.fx");
  if (burntMaterial.base.name[0]) burntMaterial.cacheTextures();
  return true;
}

// --- Pieces and bounds ---------------------------------------------------------------------------

int CBreakable::pieceState() {
  // With 100 hit points at setup, 50 still shows the intact piece and 49 the damaged one, if there
  // is one. Below, -1 says that nothing whole is left because the model went to pieces as chunks.
  if (hitPoints > 0.0f) {
    if (damagedPiece >= 0 && hitPoints < 0.5f * startHitPoints) return damagedPiece;
    return intactPiece >= 0 ? intactPiece : 0;
  }
  if (brokenPiece >= 0) return brokenPiece;
  return chunkCount > 0 ? -1 : 0;
}

bool CBreakable::pieceMeshIsDrawable(int piece) {
  const CModel* m = model.model;
  if (!m || piece < 0 || piece >= m->partCount) return false;
  const CRenderPacket& packet = m->meshes[piece]->packet;
  // A piece of -1 has already failed above, which is how render skips a breakable that has gone to
  // chunks.
  return packet.vertexCount >= 3 && packet.faceCount > 0;
}

CVector CBreakable::localBoxCentre() const { return (localBoxMin + localBoxMax) * 0.5f; }

void CBreakable::updateBounds() {
  CModel* m = model.model;
  if (!m) return;
  // A breakable that loses chunks one at a time keeps the box of the whole model; otherwise the
  // box is that of the piece now showing.
  if (breakByPiece) {
    setBounds(&m->box);
    return;
  }
  const int piece = pieceState();
  // With no piece to measure, the last bounds stay in force.
  if (piece < 0 || piece >= m->partCount) return;
  CBoundingBox3D b;
  model.getPartBoundingBox(&b, piece);
  setBounds(&b);
}

void CBreakable::setupBox() {
  if (weightInPounds <= 0.0f) return;
  if (!model.model) {
    box.mode = kBoxNotSetUp;
    return;
  }
  CVector centre;
  // The body turns about the centre of the local box, not about the actor's position; stepBody
  // converts back.
  localToWorld(centre, localBoxCentre());
  box.setup(centre, orientation, localBoxMax - localBoxMin, weightInPounds);
}

void CBreakable::setLocation(const CVector* newPosition, const CEulerAngles* newOrientation) {
  COrvexActor::setLocation(newPosition, newOrientation);
  // Placing the actor from outside sets the body up afresh at the new spot. The simulation
  // therefore calls the base version instead, or each step would restart its own body.
  setupBox();
}

// --- Sounds --------------------------------------------------------------------------------------

void CBreakable::getHitSoundName(char* out, int size) {
  // An empty name means silence: playHitSound and setup both check for it. A hitSound given for
  // the breakable goes before the ground type's.
  const char* name = "";
  if (hitSound[0]) {
    name = hitSound;
  } else {
    switch (groundType) {
      case kGroundMetal:
      case kGroundConcrete:
      case kGroundMarble:
      case kGroundGlass:
        name = "hit-metal??.wav";
        break;
      case kGroundCarpet:
        name = "hit-cloth??.wav";
        break;
      case kGroundNone:
      case kGroundWater:
      case kGroundBlood:
      case kGroundFlesh:
      case kGroundSnow:
        break;
      case kGroundDirt:
      case kGroundGrass:
      case kGroundWood:
      case kGroundMud:
      case kGroundGravel:
      case kGroundLeaves:
      case kGroundBrick:
        name = "hit-wood?.wav";
        break;
      default:
        debugPrintf("**WARNING** '%s' is not ground typed\n", this->name);
        break;
    }
  }
  copyText(out, size, name);
}

void CBreakable::getShatterSoundName(char* out, int size) {
  const char* name = "";
  if (breakWavName[0]) {
    name = breakWavName;
  } else if (groundType == kGroundGlass) {
    name = "shat_glass??.wav";
  } else if (groundType == kGroundNone || groundType == kGroundWater || groundType == kGroundCarpet ||
             groundType == kGroundBlood || groundType == kGroundFlesh || groundType == kGroundSnow) {
    name = "";
  } else if (groundType >= kGroundConcrete && groundType <= kGroundBrick) {
    name = "shat_wood?.wav";
  } else {
    debugPrintf("**WARNING** '%s' is not ground typed\n", this->name);
  }
  copyText(out, size, name);
}

void CBreakable::playRingSound(const char* reference) {
  // Every breakable shares four voices: a new sound stops the oldest.
  gBreakableShared.soundRingIndex = (gBreakableShared.soundRingIndex + 1) % kBreakableSoundRingSize;
  // The index was moved on before use, so it rests on the newest sound and the next slot round is
  // the oldest.
  uint32_t& slot = gBreakableShared.soundRing[gBreakableShared.soundRingIndex];
  if (slot) gSound.stopSfx(slot);
  slot = playSound(reference);
}

void CBreakable::playHitSound(float volume) {
  char sound[64];
  getHitSoundName(sound, int(sizeof sound));
  if (!sound[0]) return;
  char reference[100];
  // At volume 1 a wooden prop asks for "hit-wood?.wav @1.000000".
  formatC(reference, sizeof reference, "%s @%f", sound, double(volume));
  playRingSound(reference);
}

void CBreakable::playShatterSound() {
  char sound[64];
  getShatterSoundName(sound, int(sizeof sound));
  if (sound[0]) playRingSound(sound);
}

// --- Damage --------------------------------------------------------------------------------------

void CBreakable::spawnSplinter(const CVector& localPoint, float size) {
  CVector at;
  localToWorld(at, localPoint);
  gFire.spawnDebris(at, CVector(0, 0, 0), 11, size, 0, 3.0f, 0xFFFFFFFFu, 1.0f, 0);
}

// A chain of filters, each of which may end the hit; what passes them reaches takeHit. Their order
// matters, since fire and bullets on wood are dealt with before canBreak or the threshold is
// looked at.
void CBreakable::onDamage(SDamage* d) {
  const CVector zero(0, 0, 0);
  if (d->damageType == EDamageType::kFire && groundType == kGroundWood) {
    // Wood catches fire once: burnState does not go back to 0 here. Fire takes no hit points.
    if (burnState != 0 || isEffectActive(effect)) return;
    burnState = 1;
    effect = startEffect("onfire.fx", position, CVector(orientation.pitch, orientation.heading, orientation.bank),
                         zero, zero, kBurnTime);
    // The fuse timer doubles as the clock of the fire. As fuseLit stays 0, its running out does
    // not break the prop.
    fuseTimer = kBurnTime + kFadeTime;
    return;
  }
  if (d->damageType == EDamageType::kBullet && groundType == kGroundWood) {
    // A bullet in wood costs no hit points; it just throws a splinter.
    spawnSplinter(d->hitPointLocal, randomFloat(0.25f, 1.25f));
    return;
  }
  // A breakable that goes as a whole marks the damage here, even if a later filter refuses it. One
  // that breaks by piece marks it in takeHit when a chunk comes off.
  if (!breakByPiece) d->flagA = 1;
  if (requiresKick && d->damageType != EDamageType::kExplosion && d->damageType != EDamageType::kBlast) {
    COrvexActor* hero = heroZero();
    if (hero && d->attacker == hero) gEventList.execute("MustKick");
    return;
  }
  if (canBreak == 0) return;
  // One hit may be delivered more than once under the same id; repeats in a row count once.
  if (d->hitId == lastHitId) return;
  lastHitId = d->hitId;
  // Damage equal to the threshold still counts.
  if (d->amount < ignoreDamageThreshold) return;
  // A broken body's own landings, which stepBody reports with the breakable itself as attacker,
  // must not break it again.
  if (d->attacker == this && hitPoints == 0.0f) return;
  if (moveUpWard && d->damageType != EDamageType::kGeneric) {
    // A rocket: the hit lights the fuse and launches it.
    if (fuseLit) return;
    fuseLit = 1;
    fuseTimer = waitToExplodeTime;
    if (explosiveForce > 0.0f && !isEffectActive(effect))
      effect = startEffect(groundType == kGroundWood ? "onfire.fx" : "breakableTrail.fx", position, zero, zero, zero,
                           fuseEffectLifetime);
    // The lit fuse also lets simulateBody move a breakable with anchored 2 that still has hit
    // points.
    box.setVelocity(&myVelocity, &myAngVel);
    moving = 1;
    return;
  }
  takeHit(d);
}

void CBreakable::launchPiece(int part, const SDamage* d) {
  CModel* m = model.getModelPtr();
  CBoundingBox3D b;
  model.getPartBoundingBox(&b, part);
  CVector centre;
  // The chunk starts at the centre of its own part, so it appears to come off where it was drawn.
  localToWorld(centre, boxCentre(b));
  CVector v(0, 0, 0);
  if (gEventList.evaluateCondition(breakEvent) || !isZero(myVelocity)) matrix.transform(v, myVelocity);
  // The lift is added after the turn into world axes, so chunks go up however the prop lies.
  v.y += randomFloat(5.0f, 10.0f);
  CVector turned;
  randomVectorInCone(turned, v, kMaxChunkSpread);
  const CVector velocity = turned * 0.5f;
  const float diagonal = (localBoxMax - localBoxMin).length();
  const bool flag = explosiveForce > 0.0f || (d->damageType == EDamageType::kExplosion && randomChance(0.25f));
  // The size comes from the whole breakable, not the part: a diagonal of 10 gives 1.5.
  gFire.createChunk(centre, orientation, m->meshes[part], m->getPartMaterial(part), velocity, 0.15f * diagonal,
                    debrisKindForMaterial(groundType), flag ? 1 : 0, debrisColour);
}

void CBreakable::pushBox() {
  // Anchored 0 moves freely, 2 comes loose once the hit points are gone, and another value stays
  // put.
  if (anchored == 0 || (anchored == 2 && hitPoints <= 0.0f)) {
    box.mode = CBox::kFullCorners;
    box.setVelocity(&myVelocity, &myAngVel);
  }
}

void CBreakable::debrisBurst() {
  const int kind = debrisKindForMaterial(groundType);
  float factor = 1.0f;
  if (groundType == kGroundBrick) {
    factor = 0.25f;
    // This scales the member itself. The body and the chunks have been launched by now, so it
    // slows this burst and carries over to later hits.
    myVelocity = myVelocity * 0.25f;
  }
  if (breakByPiece || kind == 2 || kind == 4 || kind == 28) return;
  for (int i = 0; i < kBurstParticles; i++) {
    // Points are picked throughout the local box, so the burst comes from the whole volume.
    const CVector local(randomFloat(localBoxMin.x, localBoxMax.x), randomFloat(localBoxMin.y, localBoxMax.y),
                        randomFloat(localBoxMin.z, localBoxMax.z));
    CVector at;
    localToWorld(at, local);
    const CVector velocity =
        myVelocity + CVector(randomFloat(-5, 5), randomFloat(0, 15), randomFloat(-5, 5)) * factor;
    if (containsOil) {
      CGore::sprayBlood(at, &velocity, 5, 4);
      CGore::spawnBloodMist(at, 4);
    } else {
      gFire.spawnDebris(at, velocity, kind, 0.5f, 0, 3.0f, debrisColour, 1.0f, 0);
    }
  }
}

void CBreakable::takeHit(SDamage* d) {
  // Whatever breaks it, a hit that gets here ends the countdown.
  fuseLit = 0;
  if (canBreak == 0) return;
  // A launch velocity that is already set wins over the push of this hit.
  if (isZero(myVelocity)) myVelocity = d->push;
  // Broken is held as exactly 0, set further down, which is why an exact comparison works here and
  // in onDamage.
  const bool wasBroken = hitPoints == 0.0f;
  hitPoints -= d->amount;
  // The result is dropped, but the call is needed: CAlarm overrides pieceState and notices there
  // that the hit points fell, and fails or blows up.
  pieceState();
  CModel* m = model.getModelPtr();
  if (hitPoints <= 0.0f) {
    // Without this process would not simulate the body.
    moving = 1;
    // With canBreak 1 it breaks once and then refuses further hits; with 2 it is refilled at the
    // end of this method.
    if (canBreak == 1) canBreak = 0;
    // A collisionFlag of 2 means solid until broken.
    if (collisionFlag == 2) collisionFlag = 0;
    runEventScript(brokeEvent);
    // The explosion, the flying chunks and the shatter sound belong to the first break and are not
    // repeated for a wreck.
    if (!wasBroken) {
      if (explosiveForce > 0.0f) {
        CVector centre;
        localToWorld(centre, localBoxCentre());
        gFire.createExplosion(centre, explosiveRadius, explosiveForce, 0.5f * explosiveRadius, 0);
      }
      // Knocking off one by one throws what is still on below; the rest fly off here.
      if (!breakByPiece)
        for (int i = 0; i < m->partCount; i++)
          if (isChunkPart(i)) launchPiece(i, d);
      if (intactPiece >= 0) model.setPartStatus(intactPiece, 0);
      if (brokenPiece >= 0) model.setPartStatus(brokenPiece, 1);
      // Drops the overshoot: 10 hit points less 25 is -15, stored as 0.
      hitPoints = 0.0f;
      playShatterSound();
      if (breakByPiece) {
        for (int i = 0; i < m->partCount; i++) {
          if (!isChunkPart(i) || !model.getPartStatus(i)) continue;
          model.setPartStatus(i, 0);
          d->push = CVector(d->push.x * randomFloat(0.8f, 1.2f), d->push.y * randomFloat(0.8f, 1.2f),
                            d->push.z * randomFloat(0.8f, 1.2f));
          launchPiece(i, d);
        }
      }
    }
  } else if (breakByPiece) {
    // A negative index means the sender did not say which part was hit. The reach shrinks with the
    // number of chunks: a diagonal of 10 and 15 chunks give 7.5 * 10 / 15 = 5, and a hit farther
    // than that from each visible chunk's centre knocks none off.
    if (d->auxIndex < 0 && chunkCount > 0) {
      // The nearest visible chunk to the hit, when it is near enough.
      const float limit = 7.5f * (localBoxMax - localBoxMin).length() / float(chunkCount);
      float best = 9999.0f;
      for (int i = 0; i < m->partCount; i++) {
        if (!isChunkPart(i) || !model.getPartStatus(i)) continue;
        CBoundingBox3D b;
        model.getPartBoundingBox(&b, i);
        const float distance = (boxCentre(b) - d->hitPointLocal).length();
        if (distance < limit && distance < best) {
          best = distance;
          d->auxIndex = i;
        }
      }
    }
    // A part index from outside that the model does not have knocks nothing off.
    if (d->auxIndex >= 0 && d->auxIndex < m->partCount) {
      // Hidden here because the flying chunk now shows the same mesh.
      model.setPartStatus(d->auxIndex, 0);
      d->push = d->push * 0.24f;
      launchPiece(d->auxIndex, d);
      piecesBroken++;
      d->flagA = 1;
    }
    // Losing the last chunk uses up the hit points, however many were left. A model without chunks
    // gets here on its first hit that leaves hit points.
    if (chunkCount <= piecesBroken) {
      hitPoints = 0.0f;
      if (collisionFlag == 2) collisionFlag = 0;
    }
  }
  playHitSound(1.0f);
  // Comes before the sign change below, so the body moves with this hit and the reversed velocity
  // waits for the next.
  pushBox();
  if (hitPoints > 0.0f) myVelocity = -myVelocity;  // successive hits rock the body back and forth
  debrisBurst();
  if (canBreak == 2) {
    hitPoints = startHitPoints;
    // The refilled prop takes no damage from its own landings for one to two seconds; otherwise
    // the fall after a hit could break it again at once.
    collisionDamageTimer = randomFloat(1.0f, 2.0f);
  }
  // Comes last because the piece measured depends on the final hit points, after a refill too.
  updateBounds();
}

void CBreakable::breakNow() {
  SDamage d;
  d.init();
  d.push = myVelocity;
  // One point more than is left: 50 hit points become -1, which takeHit stores as 0. Going to
  // takeHit directly skips the threshold, kick and fuse filters, though canBreak 0 still refuses.
  d.amount = hitPoints + 1.0f;
  takeHit(&d);
}

void CBreakable::hurt(EDamageType damageType, float amount) {
  SDamage d;
  d.init();
  d.damageType = damageType;
  d.amount = amount;
  // Unlike breakNow, this goes through the filters, so the amount may have no effect.
  onDamage(&d);
}

// --- The frame -----------------------------------------------------------------------------------

void CBreakable::simulateBody(float timeStep) {
  // A long frame runs as the bodies' steps, each with its own collision report: a landing splinters
  // and hurts with the speed it lands at, as at the game's own frame, not the speed the rest of
  // the frame left it.
  const int steps = physics::stepCount(timeStep);
  for (int i = 0; i < steps; i++) {
    // Asked again before each step, since the contact damage of one step can break the prop and so
    // free it. Anchored 1 does not move; anchored 2 waits until it is broken or its fuse is lit.
    if (weightInPounds <= 0.0f || anchored == 1 || (anchored == 2 && hitPoints > 0.0f && !fuseLit)) return;
    stepBody(timeStep / float(steps));
  }
}

void CBreakable::stepBody(float timeStep) {
  box.mode = hitPoints > 0.0f ? CBox::kFullCorners : CBox::kAsleep;
  CCollisionInfo query;
  // Without this the body would collide with the bounds of its own actor.
  query.ignoreActor(this);
  box.simulate(timeStep, &query);
  CEulerAngles turned = box.orientation;
  // The turn is applied first because the matrix used just below must already hold it.
  COrvexActor::setLocation(nullptr, &turned);
  CVector offset;
  matrix.transform(offset, localBoxCentre());
  // With the body's centre at height 10 and the local centre 2 above the actor's origin, an
  // upright actor stands at height 8.
  const CVector at = box.position - offset;
  COrvexActor::setLocation(&at, nullptr);
  // The report is taken once a thirtieth of a second, the game's own frame, at the hardest contact
  // of the steps since the last: shorter steps would splinter and hurt it once a step, more often
  // a second the higher the frame rate.
  if (box.contactCount > 0) {
    reportSpeed = std::fmax(reportSpeed, box.velocity.length());
    reportPush = box.velocity;
    // Cleared so that one contact is not counted again in the next step.
    box.contactCount = 0;
  }
  // The clock is asked first, so it advances on each step even when there is nothing to report. A
  // speed of -1 means no contact since the last report.
  if (physics::thirtiethsRun(reportClock, timeStep) == 0 || reportSpeed < 0.0f) return;
  const float speed = reportSpeed;
  reportSpeed = -1.0f;
  // Speed 5 gives a splinter of size 1, speed 15 is held at 2, and speed 2 gives 0.4, which
  // becomes 0.
  float strength = 0.2f * speed;
  if (strength > 2.0f) strength = 2.0f;
  if (strength < 0.5f) strength = 0.0f;
  spawnSplinter(localBoxMin, strength);
  if (collisionDamageTimer == 0.0f) {
    const float m = groundType == kGroundGlass ? 1.0f : groundType == kGroundWood ? 0.75f : 0.25f;
    SDamage d;
    d.init();
    // At speed 4 and weight 50, glass takes 200, wood 150 and the other grounds 50.
    d.amount = speed * weightInPounds * m;
    d.push = reportPush;
    d.attacker = this;
    onDamage(&d);
  }
}

void CBreakable::process(float timeStep) {
  collisionDamageTimer = std::fmax(0.0f, collisionDamageTimer - timeStep);
  fuseTimer = std::fmax(0.0f, fuseTimer - timeStep);
  // While the fuse is lit the timer leads to the break; otherwise the same timer belongs to the
  // fire, handled in the other branch.
  if (fuseLit) {
    setEffectPos(effect, position);
    if (fuseTimer <= 0.0f) {
      breakNow();
      fuseLit = 0;
    }
  } else {
    if (isEffectActive(effect)) {
      if (hitPoints > 0.0f) {
        setEffectPos(effect, position + CVector(0, radius * 0.5f, 0));
        const float fade = fuseTimer <= kFadeTime ? fuseTimer / kFadeTime : 1.0f;
        gOrvexSet.addDynamicLight(position, 10.0f * radius * fade, kFireLightColour, 0, 0, 0);
      } else {
        // A fire does not go on burning on a wreck.
        stopEffect(effect);
      }
    }
    // The flames have ended: state 2 makes render draw the burnt material at full strength.
    if (!isEffectActive(effect) && burnState == 1) burnState = 2;
  }
  // Once broken with canBreak 1, a condition that stays true does no more harm, as takeHit then
  // returns early.
  if (gEventList.evaluateCondition(breakEvent)) breakNow();
  if (loopWavName[0] && !(loopSound && isSfxActive(loopSound))) {
    // The random start position is set between push and pop so that it does not stay in force for
    // other sounds.
    pushSfxOptions();
    setNextSfxPlayPos(randomFloat(0.0f, 1.0f), 2);
    loopSound = playSound(loopWavName);
    popSfxOptions();
  }
  if (grabber) {
    position = position + grabVelocity * timeStep;
    moving = 1;
  }
  // A breakable at rest costs no simulation until a hit, a launch, a grab or a drop sets it
  // moving.
  if (grabber || moving) simulateBody(timeStep);
  COrvexActor::process(timeStep);
  // Nothing can rest on what is not solid.
  if (collisionFlag == 0) releaseOwnedActors(this);
}

// --- Drawing -------------------------------------------------------------------------------------

int CBreakable::collectDrawParts(CMesh** meshes, CMaterial** materials, CMaterial* override) {
  // Both arrays must hold kMaxBreakableDrawParts entries; parts beyond that are left out with a
  // warning. An override replaces the material of each part collected.
  CModel* m = model.getModelPtr();
  int count = 0;
  auto add = [&](int part) {
    if (count >= kMaxBreakableDrawParts) {
      debugPrintf("WARNING: Breakable actor '%s' has too many pieces!\n", name);
      return;
    }
    meshes[count] = m->meshes[part];
    materials[count] = override ? override : m->getPartMaterial(part);
    count++;
  };
  if (breakByPiece) {
    for (int i = 0; i < m->partCount; i++)
      if (isChunkPart(i) && model.getPartStatus(i)) add(i);
  } else {
    for (int piece : {intactPiece, damagedPiece, brokenPiece})
      if (piece >= 0 && model.getPartStatus(piece)) add(piece);
  }
  return count;
}

int CBreakable::render() {
  if (!pieceMeshIsDrawable(pieceState())) return 0;
  if (!plotInShadowFlag && modelIsRenderingToTexture()) return 0;
  // One list shared by every breakable: drawing allocates nothing.
  static CMesh* sMeshes[kMaxBreakableDrawParts];
  static CMaterial* sMaterials[kMaxBreakableDrawParts];
  // From here on there is one way out, so the transform is popped whether or not the box was
  // visible.
  pushTransform();
  const int visible = gOrvexSet.isBoxVisible(&localBoxMin.x, &localBoxMax.x) ? 1 : 0;
  if (visible) {
    stampFrame();
    int count = collectDrawParts(sMeshes, sMaterials, nullptr);
    if (count) modelRenderMeshParts(sMeshes, sMaterials, count, nullptr);
    // The burnt material is drawn as a second layer over the same parts.
    if (!breakByPiece && burntMaterial.base.name[0] && burnState != 0) {
      count = collectDrawParts(sMeshes, sMaterials, &burntMaterial);
      if (burnState == 1) {
        CMini3D::enableAlphaBlend();
        // The layer fades in as the timer runs down: with a quarter of the time left its alpha is
        // 0.75.
        CMini3D::setAlpha(1.0f - fuseTimer / (kBurnTime + kFadeTime));
      } else {
        CMini3D::setAlpha(1.0f);
      }
      if (count) modelRenderMeshParts(sMeshes, sMaterials, count, nullptr);
      CMini3D::setAlpha(1.0f);
      CMini3D::disableAlphaBlend();
    }
    CModel* m = model.getModelPtr();
    if (gBreakableShared.showCollisionMeshes && m->collisionMeshCount > 0) m->collisionMeshes[0]->debugRender();
  }
  popTransform();
  return visible;
}

int CBreakable::renderSecondPass() {
  if (!pieceMeshIsDrawable(pieceState())) return 0;
  pushTransform();
  CMini3D::setAlpha(1.0f);
  const int visible = gOrvexSet.isBoxVisible(&localBoxMin.x, &localBoxMax.x) ? 1 : 0;
  if (visible) gOrvexSet.renderMesh(model.getModelPtr());
  popTransform();
  return visible;
}

int CBreakable::renderThirdPass() {
  pushTransform();
  const int visible = gOrvexSet.isBoxVisible(&localBoxMin.x, &localBoxMax.x) ? 1 : 0;
  // Draws nothing; the pass just learns whether the box is in view.
  popTransform();
  return visible;
}

// --- Queries -------------------------------------------------------------------------------------

int CBreakable::getFlagA() { return transparentFlag; }

int CBreakable::getCollisionBoxes(CVector*) { return -1; }

bool CBreakable::hitTest(CCollisionInfo* query) {
  const int c = query->queryClass;
  const bool byCharacter = castActor(gCurrentActor, gCharacterType.hash) != nullptr;
  // While a character is the current actor, class 2 is the one query answered, so the breaking at
  // the end of this method is reached with that class.
  if (byCharacter && c != 2) return false;
  const bool whole = hitPoints > 0.0f;
  // Worked out once for the classes below: collisionFlag 1 is solid even as a wreck, 2 while hit
  // points remain.
  const bool solid = collisionFlag == 1 || (collisionFlag == 2 && whole);
  bool answers = true;
  switch (c) {
    case 0:
      answers = solid;
      break;
    case 1:
    case 4:
    case 8:
      answers = blockLineOfSight == 1 || (blockLineOfSight == 2 && whole);
      break;
    case 2:
    case 5:
    case 9:
      answers = whole;
      break;
    default:
      break;
  }
  // Solidity is required for each class, so a breakable that is not solid does not block sight
  // either, whatever blockLineOfSight says.
  if (!answers || !solid) return false;
  CModel* m = model.model;
  bool hit = false;
  // A collision mesh is preferred; a segment against a breakable that goes by piece tests the
  // chunks; the rest falls back to the bounds.
  if (m && m->collisionMeshCount > 0) {
    hit = collideMesh(this, query, m->collisionMeshes[0]);
  } else if (m && breakByPiece && query->kind == CCollisionInfo::kSegment) {
    // Each visible chunk by its own box; the part hit goes with the hit.
    CCollisionInfo* local = query->toLocalFrameScratch(position, matrix);
    for (int i = 0; i < m->partCount; i++) {
      if (!isChunkPart(i) || !model.getPartStatus(i)) continue;
      CBoundingBox3D b;
      model.getPartBoundingBox(&b, i);
      if (local->testBox(&b)) {
        // The chunk's index travels with the hit, so that damage can name the part to knock off.
        local->subIndex[0] = i;
        hit = true;
      }
    }
    if (hit) {
      local->actor = this;
      // Copied back on a hit alone, which leaves the caller's query as it was after a miss.
      query->fromLocalFrame(position, matrix, *local);
    }
    // Must run on a hit and on a miss, because the local copy is borrowed scratch space.
    CCollisionInfo::popCopy(local);
  } else {
    hit = collideBounds(this, query);
  }
  if (!hit) return false;
  query->groundType = groundType;
  // The hit is still reported after the break, so the character is stopped by the prop it has just
  // shattered. Hero 0 does not break it by touch.
  if (c != 1 && c != 8 && c != 9 && shatterFromCollision && byCharacter && gCurrentActor != heroZero()) breakNow();
  return true;
}

// --- Carrying ------------------------------------------------------------------------------------

void CBreakable::setCarrier(COrvexActor* newCarrier) {
  carrier = newCarrier;
  // A carried breakable is not simulated; drop sets it moving again.
  moving = 0;
}

void CBreakable::drop(const CVector*) {
  carrier = nullptr;
  moving = 1;
}

bool CBreakable::isGrabbable() { return aimAtMe != 0; }

bool CBreakable::grab(COrvexActor* grabbingActor, const CVector& velocity) {
  // A weak enough anchored prop is torn loose: the damage goes through onDamage, whose filters may
  // refuse it, so the hit points are tested again below.
  if (anchored == 2 && hitPoints < kGrabDamage) {
    SDamage d;
    d.init();
    d.amount = kGrabDamage;
    d.push = velocity;
    onDamage(&d);
  }
  if (anchored == 0 || (anchored == 2 && hitPoints <= 0.0001f)) {
    grabVelocity = velocity;
    grabber = grabbingActor;
    return true;
  }
  return false;
}

// The moving flag set while it was held stays on, so the body goes on being simulated after the
// release.
void CBreakable::releaseGrab() { grabber = nullptr; }
