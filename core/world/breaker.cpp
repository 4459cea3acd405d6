/*
 * A breakable object of a room, whose parts appear and vanish as its damage grows. Damage arrives
 * through addDamage() or setDamage(), which turns it into a stage: 0 is intact, 1 to stageCount
 * damaged, stageCount + 1 broken. applyStage() then works out each part's present flag and hides
 * or shows its render part in the room, and collide() tests only the parts that are present.
 * Reading the data works out no present flag; that is left to applyStage(), which reset() also
 * calls.
 */
#include <cstdint>
#include <cstring>
#include <new>

#include <cmath>

#include "core/state/damage.h"
#include "core/state/eventlist.h"
#include "core/state/services.h"
#include "core/physics/collisioninfo.h"
#include "core/sound/sound.h"
#include "core/world/bstread.h"
#include "core/world/portalset.h"
#include "engine/base/fatal.h"

namespace {
constexpr const char* kWho = "CBreaker::loadBinary";
constexpr int32_t kBreakerVersion = 6;
}  // namespace

CBreaker::CBreaker() { setBoxEmpty(&box); }

CBreaker::~CBreaker() { delete[] parts; }

// Takes over the parts array, which the breaker owns, and leaves the source with none so that its
// destructor frees nothing. Without the self check the array would be freed and then kept.
CBreaker& CBreaker::operator=(CBreaker&& o) noexcept {
  if (this == &o) return *this;
  delete[] parts;
  memcpy(name, o.name, sizeof name);
  strength = o.strength;
  unusedInt = o.unusedInt;
  unusedFloat = o.unusedFloat;
  partCount = o.partCount;
  parts = o.parts;
  unused = o.unused;
  room = o.room;
  box = o.box;
  origin = o.origin;
  stageCount = o.stageCount;
  damage = o.damage;
  broken = o.broken;
  memcpy(eventText, o.eventText, sizeof eventText);
  memcpy(sound, o.sound, sizeof sound);
  stage = o.stage;
  o.parts = nullptr;
  o.partCount = 0;
  return *this;
}

void CBreaker::loadBinary(CInStream* s, const char* source) {
  int32_t version = bstReadInt32(s, kWho, source, "version");
  if (version != kBreakerVersion) FATAL("CBreaker::loadBinary - Bad version %d", version);
  bstRead(s, name, 32, kWho, source, "name");
  name[31] = '\0';
  strength = bstReadFloat(s, kWho, source, "strength");
  unusedInt = bstReadInt32(s, kWho, source, "unused");
  unusedFloat = bstReadFloat(s, kWho, source, "unused");
  bstRead(s, eventText, 100, kWho, source, "event text");
  eventText[99] = '\0';
  bstRead(s, sound, 100, kWho, source, "sound");
  sound[99] = '\0';
  room = bstReadInt32(s, kWho, source, "room");
  bstRead(s, &box, 24, kWho, source, "box");
  bstRead(s, &origin, 12, kWho, source, "origin");
  int32_t count = bstReadInt32(s, kWho, source, "part count");
  // 16 bytes is the least a part takes: its kind, render part, stage and collision flag.
  bstCheckCount(s, count, 16, kWho, source, "part count");
  delete[] parts;
  parts = count ? new (std::nothrow) SPart[count] : nullptr;
  if (count && !parts) FATAL("Out of memory");
  partCount = count;
  stageCount = 0;
  for (int i = 0; i < count; i++) {
    SPart& p = parts[i];
    p.kind = bstReadInt32(s, kWho, source, "part kind");
    p.renderPart = bstReadInt32(s, kWho, source, "part render part");
    p.stage = bstReadInt32(s, kWho, source, "part stage");
    if (bstReadInt32(s, kWho, source, "part collision flag")) p.collision.loadBinary(s, source);
    // The broken stage comes after the last damaged one and must be a number too.
    if (p.kind == 2 && p.stage == INT32_MAX)
      FATAL("%s - %s: breaker %s: part %d: stage %d leaves no broken stage after it", kWho, source, name, i, p.stage);
    if (p.kind == 2 && p.stage > stageCount) stageCount = p.stage;
  }
}

bool CBreaker::isPartPresent(const SPart& part, bool hasIntactPart) const {
  int s = stage, n = stageCount;
  switch (part.kind) {
    case 1: return s == 0;
    case 2: return s == part.stage;
    case 3: return s > n;
    case 4:
      // Kind 4 keeps its last flag through the damaged stages, so the result depends on the stage
      // applied before.
      if (s == 0) return !hasIntactPart;
      return s > n ? false : part.present != 0;
    case 5: return s == 0 ? false : part.present != 0;
    case 6: return true;
    default: return false;
  }
}

void CBreaker::applyStage() {
  bool hasIntact = false;
  for (int i = 0; i < partCount; i++) hasIntact |= parts[i].kind == 1;
  // A room out of range leaves r null: the present flags, and collision with them, still change.
  CRoom* r = room >= 0 && room < gPortalSet.roomCount ? gPortalSet.rooms[room] : nullptr;
  for (int i = 0; i < partCount; i++) {
    SPart& p = parts[i];
    p.present = isPartPresent(p, hasIntact);
    if (r && p.renderPart >= 0 && p.renderPart < r->renderPartCount) {
      int32_t& flags = r->renderParts[p.renderPart].flags;
      flags = p.present ? flags & ~kPartHidden : flags | kPartHidden;
    }
  }
  if (r) gCoreServices.removeHiddenSplats();
}

void CBreaker::addDamage(const SDamage* d) { setDamage(damage + d->amount); }

void CBreaker::setDamage(float value) {
  damage = value;
  if (damage <= 0) {
    damage = 0;
    stage = 0;
  } else if (damage >= strength) {
    damage = strength;
    stage = stageCount + 1;
  } else {
    // Rounding up makes the first scratch show: with strength 100 and stageCount 3, damage 1 gives
    // stage 1 and damage 34 gives ceil(1.02) = 2. With no damaged stages it stays 0 until the
    // breaker breaks.
    stage = stageCount > 0 ? int(std::ceil(damage / strength * float(stageCount))) : 0;
  }
  if (damage >= strength && !broken) {
    CVector centre = box.min.add(box.max).scaled(0.5f);
    gCoreServices.breakageBlast(centre);
    gPortalSet.makeNoise(centre, 20.0f);
    // Set before the event text runs, so an event that damages this breaker again does not repeat
    // the blast. Lowering the damage does not clear it; reset() does.
    broken = 1;
    gEventList.execute(eventText);
    gSound.playSfx(this, sound);
  }
  applyStage();
}

void CBreaker::reset() {
  damage = 0;
  stage = 0;
  broken = 0;
  applyStage();
}

bool CBreaker::collide(CCollisionInfo* q) {
  if (q->isOutsideBox(box)) return false;
  bool hit = false;
  for (int i = 0; i < partCount; i++) {
    SPart& p = parts[i];
    if (!p.present || p.collision.triangleCount <= 0 || q->isOutsideBox(p.collision.box)) continue;
    p.collision.unpack(origin);
    if (q->testFaces(p.collision.cachedFaces, p.collision.triangleCount)) {
      // Without stopAtFirstHit, a later part that hits overwrites these.
      q->groundType = p.collision.surfaceType;
      q->subIndex[0] = i;
      hit = true;
      if (q->stopAtFirstHit) return true;
    }
  }
  return hit;
}
