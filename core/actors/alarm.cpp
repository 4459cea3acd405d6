/*
 * Runs an alarm on top of the breakable: alarmState moves between silent, sounding, damaged and
 * destroyed. Calls to activate and deactivate switch the sounding, while damage arrives through
 * pieceState, which compares the hit points with those it saw last. The process method counts the
 * timers down, keeps the right sound playing, calls the spawns, throws sparks and drives the bulb,
 * which the alarm owns. The blast in blowUp is the end state, and blownUp keeps it from happening
 * twice.
 */
#include "core/actors/alarm.h"

#include <cmath>

#include "core/physics/actorcollide.h"
#include "core/state/damage.h"
#include "core/state/pointercheck.h"
#include "core/state/propexchange.h"
#include "core/actors/spawn.h"
#include "core/fx/fire.h"
#include "core/state/eventlist.h"
#include "core/state/mission.h"
#include "core/state/worldquery.h"
#include "core/physics/collisioninfo.h"
#include "core/physics/thirtieths.h"
#include "core/sound/sound.h"
#include "core/world/groundtypes.h"
#include "core/world/orvexset.h"
#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/math/random.h"
#include "engine/sound/sndmain.h"

SActorType gAlarmType;

namespace {

const SActorTypeRegistration kAlarmRegistration(&gAlarmType, "CAlarm", createActorOf<CAlarm>, kAlarmLatestVersion,
                                                &gBreakableType, sizeof(CAlarm));

constexpr uint32_t kSparkColour = 0x32373737u;
constexpr int kSparkDebrisKind = 13;
constexpr float kSparkSize = 1.05f;
constexpr int kBlowUpSparks = 200;
constexpr float kBlowUpRadius = 4.0f;

}  // namespace

CAlarm::CAlarm() : CBreakable(&gAlarmType) {
  model.setModelName("alarmfixture.smf");
  alarmState = kSilent;
  groundType = kGroundMetal;
  shatterFromCollision = 0;
}

CAlarm::~CAlarm() = default;

void CAlarm::exchangeProperties() {
  // The breakable's keys come first and are read by the breakable's own version number, not the
  // alarm's.
  CBreakable::exchangeProperties();
  exchangeInt(&alarmState, "alarmState");
  exchangeActorPointer(&spawnEmitter1, gSpawnType, "spawnEmitter1");
  exchangeActorPointer(&spawnEmitter2, gSpawnType, "spawnEmitter2");
  exchangeActorPointer(&spawnEmitter3, gSpawnType, "spawnEmitter3");
  exchangeActorPointer(&spawnEmitter4, gSpawnType, "spawnEmitter4");
}

bool CAlarm::setup(char* errorText, CStrList* messages) {
  if (!CBreakable::setup(errorText, messages)) return false;
  // Starts level with the loaded hit points. Left at 0, a first hit from 100 down to 40 would go
  // unnoticed, since 40 is not below 0.
  pieceHitPoints = hitPoints;
  blownUp = alarmState == kDestroyed;  // a wreck stays one when its state is loaded
  model.cache();
  setupBulb();
  return true;
}

void CAlarm::setupBulb() {
  snprintf(bulb.name, sizeof bulb.name, "%s", name);
  // Named before its setup, which caches the model: the bulb never needs the placeholder model.
  bulb.model.setModelName("lightbulb4alarm.smf");
  snprintf(bulb.lightTexture.name, sizeof bulb.lightTexture.name, "%s", "ar_litehalo2.tif");
  bulb.setupOrDie();
  // The alarm processes and draws its bulb itself; the set's passes must not do it a second time.
  bulb.unlinkFromSet();
  bulb.model.cache();
  bulb.setLocationIfChanged(&position, &orientation);
  bulb.haloColorRed = 128;
  bulb.haloColorGreen = 0;
  bulb.haloColorBlue = 0;
  // With red 128 and alpha 50 the colour packed below is 0x32800000, alpha in the top byte.
  bulb.haloColorAlpha = 50;
  // The bulb lights in lightColor: the same colour as its halo.
  bulb.lightColor = uint32_t(bulb.haloColorAlpha) << 24 | uint32_t(bulb.haloColorRed) << 16 |
                    uint32_t(bulb.haloColorGreen) << 8 | uint32_t(bulb.haloColorBlue);
  bulb.lightRadius = 0.5f;
  bulb.lightHaloFlag = 0;
  bulb.lightEmitLight = 1;
  bulb.lightState = 1;
}

int CAlarm::pieceState() {
  // Drawing and the bounds ask too, every frame: only a hit (hit points lower than when last
  // asked) fails or breaks the alarm, so one silenced by deActivateAlarm stays silent and a
  // destroyed one blows up once.
  const bool hit = hitPoints < pieceHitPoints;
  pieceHitPoints = hitPoints;
  if (hitPoints > 0.0f) {
    if (damagedPiece >= 0 && hitPoints < 0.5f * startHitPoints) {
      if (hit) {
        // Further hits on a failed alarm do not set the timer again, so they cannot put off the
        // blast.
        if (alarmState != kDamaged) damagedTimer = kDamagedTime;
        alarmState = kDamaged;
      }
      return damagedPiece;
    }
    return intactPiece >= 0 ? intactPiece : 0;
  }
  if (brokenPiece >= 0) {
    if (hit) blowUp();
    return brokenPiece;
  }
  return chunkCount > 0 ? -1 : 0;
}

void CAlarm::activate() {
  // Activating an alarm that already sounds changes nothing: neither its five seconds nor its
  // count of spawns starts over.
  if (alarmState != kSilent) return;
  alarmState = kSounding;
  bulb.lightHaloFlag = 1;
  alarmTimer = kSoundingTime;
  flashCycle = 1.0f;
}

void CAlarm::deactivate() {
  alarmState = kSilent;
  alarmTimer = 0.0f;
  if (alarmSound) gSound.stopSfx(alarmSound);
  // Gives the next activation its full number of spawns.
  spawnCount = 0;
}

bool CAlarm::hitTest(CCollisionInfo* query) {
  if (isWreck()) return false;
  return collideBounds(this, query);
}

void CAlarm::onDamage(SDamage* damage) {
  if (isWreck()) return;
  CBreakable::onDamage(damage);
}

void CAlarm::callSpawns() {
  for (CSpawn* emitter : {spawnEmitter1, spawnEmitter2, spawnEmitter3, spawnEmitter4}) {
    if (!emitter) continue;
    // Checked before each marker, since process calls this on each frame while the alarm sounds.
    // Two markers that both succeed give two creatures in the first frame and two in the second,
    // and then no more come.
    if (spawnCount >= kSpawnsPerActivation) return;
    if (emitter->spawn()) spawnCount++;
  }
}

void CAlarm::spark() {
  CVector offset;
  // The offset and the velocity are both given in the alarm's own axes and turned by its matrix,
  // so the sparks leave the same side of the fixture however it is mounted.
  matrix.transform(offset, CVector(0, 2, 0));
  const float x = randomFloat(-1.0f, 1.0f);
  const float y = randomFloat(-1.0f, 2.0f);
  const float z = -randomFloat(0.1f, 2.0f);
  CVector velocity;
  matrix.transform(velocity, CVector(x, y, z));
  const float life = randomFloat(1.0f, 3.2f);
  gFire.spawnDebris(position.add(offset), velocity, kSparkDebrisKind, kSparkSize, 0, life, kSparkColour, 1.0f, 0);
  gOrvexSet.addDynamicLight(bulb.position, kSparkSize, kSparkColour, 0, 0, 0);
}

void CAlarm::process(float timeStep) {
  alarmTimer = std::fmax(0.0f, alarmTimer - timeStep);
  flashCycle -= timeStep;
  if (flashCycle < 0.0f) flashCycle = 1.0f;
  damagedTimer = std::fmax(0.0f, damagedTimer - timeStep);
  bulb.lightState = 0;
  // The breakable's own break condition still holds: the alarm does not run the breakable's frame.
  if (hitPoints > 0.0f && gEventList.evaluateCondition(breakEvent)) {
    // Goes straight to takeHit, past the filters of onDamage such as the damage threshold. One
    // point more than is left takes 100 hit points to -1, which counts as broken.
    SDamage d;
    d.init();
    d.amount = hitPoints + 1.0f;
    takeHit(&d);
  }
  if (alarmState == kSounding) {
    bulb.lightState = 1;
    if (alarmTimer <= 0.0f) {
      alarmState = kSilent;
      // The sound is restarted below whenever its voice has ended, so it has to be stopped here or
      // its last run would outlast the alarm.
      if (alarmSound) gSound.stopSfx(alarmSound);
      spawnCount = 0;
    } else {
      if (!isSfxActive(alarmSound)) alarmSound = playSound("w_mortarwhistle.wav @3");
      callSpawns();
    }
  } else if (alarmState == kDamaged) {
    if (!isSfxActive(alarmSound)) alarmSound = playSound("spark1.wav @1");
    bulb.lightHaloFlag = 0;
    bulb.lightEmitLight = 0;
    bulb.lightState = 0;
    // The chance is a thirtieth of a second's, the game's own frame: other frame rates spark as
    // often a second.
    for (int n = physics::thirtiethsRun(sparkClock, timeStep); n > 0; n--)
      if (randomChance(0.2f)) spark();
    if (damagedTimer <= 0.0f) blowUp();
  }
  bulb.process(timeStep);
}

void CAlarm::blowUp() {
  if (isWreck()) return;
  // The state changes before the blast goes out: should the blast reach this alarm as well,
  // onDamage already sees a wreck and ignores it.
  alarmState = kDestroyed;
  blownUp = true;
  pieceHitPoints = 0.0f;
  CVector down;
  matrix.transform(down, CVector(0, 0, -0.5f));
  const CVector p = position.add(down);
  const SProbe blast = SProbe::sphere(p, kBlowUpRadius);
  SDamage d;
  d.init();
  d.damageType = EDamageType::kClaw;  // the blown-up alarm hits as a claw does
  d.amount = randomFloat(5.0f, 15.0f);
  d.source = this;
  d.attacker = this;
  worldQuery()->damageActors(blast, d);
  hitPoints = 0.0f;
  // Drawn once outside the loop, so the sparks of one blast share a single lifetime.
  const float life = randomFloat(1.0f, 3.2f);
  for (int i = 0; i < kBlowUpSparks; i++) {
    const float x = randomFloat(-4.0f, 4.0f);
    const float y = randomFloat(-1.0f, 10.0f);
    const float z = randomFloat(0.1f, 2.0f);
    CVector velocity;
    matrix.transform(velocity, CVector(x, y, z));
    gFire.spawnDebris(bulb.position, velocity, kSparkDebrisKind, kSparkSize, 0, life, kSparkColour, 1.0f, 0);
  }
  // Stopped before the handle is overwritten by the blast's sound; afterwards there would be no
  // way to reach the old voice.
  if (alarmSound) gSound.stopSfx(alarmSound);
  alarmSound = playSound("cattle-prod.wav @ 6.0");
  gFire.createExplosion(p, 4.0f, 10.0f, 4.0f, 0);
}

int CAlarm::render() {
  CBreakable::render();
  if (!isWorking()) return 1;
  CMini3D::enableAlphaBlend();
  CMini3D::setAlpha(0.3f);
  bulb.render();
  CMini3D::setAlpha(1.0f);
  CMini3D::disableAlphaBlend();
  // The cycle runs from 1 down to 0 and starts again, so the flash shows for the first half of
  // each second.
  if (alarmState == kSounding && flashCycle > 0.5f) {
    const CVector raised = bulb.position.add(CVector(0, 3, 0));
    bulb.setLocationIfChanged(&raised, &orientation);
    bulb.renderSecondPass();
    // Put back at once, because the bulb's position also places the lights and sparks of the
    // alarm.
    bulb.setLocationIfChanged(&position, &orientation);
  }
  return 1;
}
