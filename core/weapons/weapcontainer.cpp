/*
 * Runs a breakable canister that holds a powerup: damage moves it from intact to breaking, and the
 * next process call does the breakup and leaves it broken. Setup has to look up the model's parts
 * before it hides one, and has to place the powerup before the glow points, which are measured
 * from it. The part indices sit in one global that every canister's setup refills, which works
 * because they all load the same model.
 */
#include "core/weapons/weapcontainer.h"

#include <cstdio>

#include "core/fx/effects.h"
#include "core/fx/fire.h"
#include "core/physics/actorcollide.h"
#include "core/physics/collisioninfo.h"
#include "core/state/damage.h"
#include "core/state/propexchange.h"
#include "core/world/orvexset.h"
#include "engine/base/fatal.h"
#include "engine/math/random.h"
#include "engine/model/model.h"

SActorType gWeapContainerType;
SCanisterParts gCanisterParts;

namespace weapcontainer {

const SActorTypeRegistration kRegistration(&gWeapContainerType, "CWeapContainer", createActorOf<CWeapContainer>,
                                           kWeapContainerLatestVersion, &gOrvexActorType,
                                           int32_t(sizeof(CWeapContainer)));

const char* const kModel = "br_weapon_canister.smf";
const char* const kTubeEffect = "tube.fx";
const char* const kGlassEffect = "glassDebris.fx";
constexpr float kTubeLightRadius = 10.0f;
constexpr uint32_t kTubeLightColour = 0xFF3232u;
constexpr float kTubeLow = 0.5f, kTubeHigh = 10.5f;
// The bob wave gives the glow's move per thirtieth of a second: so over a period the glows cross
// the 10 units between the tube's ends whatever the frame rate.
constexpr float kBobStepsPerSecond = 30.0f;
constexpr float kChunkSpeedMin = 10.0f, kChunkSpeedMax = 20.0f;
constexpr float kDebrisOffset = 2.0f, kDebrisLife = 0.01f;
constexpr float kBlastAbove = 7.0f, kBlastBelow = -11.0f;
constexpr float kBlastSize = 4.0f, kBlastStrength = 500.0f;

CVector boxCentre(const CBoundingBox3D& box) { return box.min.add(box.max).scaled(0.5f); }

}  // namespace weapcontainer

CWeapContainer::CWeapContainer() : COrvexActor(&gWeapContainerType) { CWaveformControl::clear(&wave); }

CWeapContainer::~CWeapContainer() = default;

void CWeapContainer::exchangeProperties() {
  COrvexActor::exchangeProperties();
  // Data below version 2 skips this property and keeps the shotgun that the class sets by default.
  if (gWeapContainerType.loadVersionValue >= 2) exchangeInt(&powerupKind, "PowerupType");
}

void CWeapContainer::lookUpParts() {
  SCanisterParts& p = gCanisterParts;
  // A part the model lacks is left alone, with one warning.
  auto find = [this](const char* partName, bool collision) {
    const int32_t index = collision ? model.findCollisionMesh(partName, false) : model.findPart(partName, false);
    if (index < 0) debugPrintf("**WARNING** CWeapContainer '%s' - model has no part '%s'\n", name, partName);
    return index;
  };
  p.mainBroken = find("main_broken", false);
  p.mainIntact = find("main_intact", false);
  p.breakIntact = find("break_intact", false);
  p.mainCollision = find("main_collision", true);
  p.breakCollision = find("break_collision", true);
  for (int i = 0; i < kCanisterPieces; i++) {
    char pieceName[16];
    // Names count from 1 with two digits: i = 8 gives piece09, i = 9 gives piece10 and the last, i
    // = 28, gives piece29.
    snprintf(pieceName, sizeof pieceName, i + 1 < 10 ? "piece0%d" : "piece%d", i + 1);
    p.pieces[i] = find(pieceName, false);
  }
}

void CWeapContainer::showPart(int32_t index, int shown) {
  if (index >= 0) model.setPartStatus(index, shown);
}

bool CWeapContainer::setup(char* errorText, CStrList* messages) {
  using namespace weapcontainer;
  if (!COrvexActor::setup(errorText, messages)) return false;
  model.setModelName(kModel);
  model.cache();
  setBounds(model.getBoundingBox());
  // Replaces the member's initial 7.5, so a canister that has been set up starts from 15.
  hitPoints = kHitPoints;
  lookUpParts();
  showPart(gCanisterParts.mainBroken, 0);

  powerup.kind = powerupKind;
  powerup.setupState = 1;
  if (!powerup.setup(errorText, messages)) return false;
  powerup.setupState = 2;
  powerup.position = position.add(CVector(0, kPowerupRise, 0));
  powerup.locationTag = locationTag;
  powerup.updateMatrix();

  cacheEffect(kGlassEffect);
  wave = CWaveformControl{CWaveformControl::kSine, 0, 0.5f, 0.5f, 0};
  bobTime = 0;
  // With the powerup 6.5 above the canister, the glows start 7 and 17 above its position, along
  // the world's y axis even if the canister is turned.
  tubePoints[0] = powerup.position.add(CVector(0, kTubeLow, 0));
  tubePoints[1] = powerup.position.add(CVector(0, kTubeHigh, 0));
  cacheEffect(kTubeEffect);
  // No glow is started here: bobTubes starts one for each handle that is not active.
  tubeEffects[0] = tubeEffects[1] = kNoCanisterEffect;
  state = kIntact;
  return true;
}

void CWeapContainer::bobTubes(float dt) {
  using namespace weapcontainer;
  // The wave at the frame's start: its sum over a period is 0 at any step, so the glows start
  // from their ends and come back to them.
  const float v = CWaveformControl::evaluate(&wave, bobTime) * dt * kBobStepsPerSecond;
  bobTime += dt;
  const CVector zero(0, 0, 0);
  for (int i = 0; i < 2; i++) {
    CVector& point = tubePoints[i];
    // Only a running glow moves and casts its light, which is added again on each step; a stopped
    // one, as after onSleep, is restarted at the point it had reached.
    if (isEffectActive(tubeEffects[i])) {
      // Equal and opposite moves keep the two glows mirrored about the middle of the tube.
      point.y += i == 0 ? v : -v;
      setEffectPos(tubeEffects[i], point);
      gOrvexSet.addDynamicLight(point, kTubeLightRadius, kTubeLightColour, 0, 0, 0);
    } else {
      tubeEffects[i] = startEffect(kTubeEffect, point, zero, zero, zero, 0);
    }
  }
}

void CWeapContainer::stopTubes() {
  for (uint32_t handle : tubeEffects)
    if (isEffectActive(handle)) stopEffect(handle);
}

void CWeapContainer::breakApart() {
  using namespace weapcontainer;
  const SCanisterParts& p = gCanisterParts;
  showPart(p.mainIntact, 0);
  showPart(p.breakIntact, 0);
  // With its status off, hitTest skips the glass mesh, so queries pass through where it stood.
  showPart(p.breakCollision, 0);
  showPart(p.mainBroken, 1);
  CModel* m = model.getModelPtr();
  const CVector middle = boxCentre(m->box);
  for (int32_t piece : p.pieces) {
    if (piece < 0) continue;
    CBoundingBox3D box;
    model.getPartBoundingBox(&box, piece);
    const CVector c = boxCentre(box);
    // The throw stays in the model's frame: a turned canister throws its glass as if unturned.
    CVector away = c.subtract(middle);
    const float length = away.length();
    // A piece centred exactly on the model's middle has no direction, so it keeps a zero velocity
    // instead of dividing by zero.
    if (length > 0) away = away.scaled(1.0f / length);
    const CVector velocity = away.scaled(randomFloat(kChunkSpeedMin, kChunkSpeedMax));
    CVector at;
    matrix.transform(at, c);
    gFire.createChunk(at.add(position), CEulerAngles{0, 0, 0}, m->meshes[piece], m->getPartMaterial(piece), velocity,
                      1.0f, 1, 0, 0xFFFFFFFFu);
    // The chunk now stands for this piece, so the model must stop drawing its own copy.
    showPart(piece, 0);
  }
  CVector w;
  matrix.transform(w, middle);
  w = w.add(position);
  const CVector zero(0, 0, 0);
  glassDebris[0] = startEffect(kGlassEffect, w.add(CVector(0, kDebrisOffset, 0)), zero, zero, zero, kDebrisLife);
  glassDebris[1] = startEffect(kGlassEffect, w.add(CVector(0, -kDebrisOffset, 0)), zero, zero, zero, kDebrisLife);
  gFire.createExplosion(w.add(CVector(0, kBlastAbove, 0)), kBlastSize, kBlastStrength, 0, 0);
  gFire.createExplosion(w.add(CVector(0, kBlastBelow, 0)), kBlastSize, kBlastStrength, 0, 0);
  // Stopping the glows is not enough by itself: the state must also leave kIntact, or bobTubes
  // would start them again.
  stopTubes();
  state = kBroken;
}

void CWeapContainer::process(float dt) {
  if (state == kIntact)
    bobTubes(dt);
  else if (state == kBreaking)
    breakApart();
  powerup.process(dt);
}

void CWeapContainer::onSleep(int) { stopTubes(); }

int CWeapContainer::render() {
  pushTransform();
  // The box is in local coordinates, so the test has to run while the canister's transform is
  // pushed.
  const bool visible = gOrvexSet.isBoxVisible(&localBoxMin.x, &localBoxMax.x);
  if (visible) model.render(nullptr);
  popTransform();
  if (!visible) return 0;
  // Drawn after popTransform because the powerup has a position and matrix of its own.
  powerup.render();
  return 1;
}

bool CWeapContainer::hitTest(CCollisionInfo* query) {
  powerup.collect(query);
  CModel* m = model.getModelPtr();
  if (!m || m->collisionMeshCount == 0) return collideBounds(this, query);
  for (int i = 0; i < m->collisionMeshCount; i++) {
    // Collision meshes are numbered after the drawn parts: with 40 parts, mesh 2 has index 42.
    // breakCollision uses the same numbering.
    const int32_t index = m->partCount + i;
    if (!model.getPartStatus(index)) continue;
    if (collideMesh(this, query, m->collisionMeshes[i])) {
      query->subIndex[0] = index;
      return true;
    }
  }
  return false;
}

// Stops every shot; only the glass, or the sonic gun anywhere, wears it down.
void CWeapContainer::onDamage(SDamage* damage) {
  damage->flagA = 1;
  const int32_t glass = gCanisterParts.breakCollision;
  // The test for -1 matters when the model has no glass part: a hit carrying index -1 would
  // otherwise match it.
  if (!((glass >= 0 && damage->auxIndex == glass) || damage->damageType == EDamageType::kSonic)) return;
  hitPoints -= damage->amount;
  // Exactly zero still holds: two hits of 7.5 leave the canister intact, and any further harm
  // breaks it. Requiring kIntact keeps later hits from starting the breakup again.
  if (hitPoints < 0 && state == kIntact) state = kBreaking;
}
