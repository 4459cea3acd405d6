// The wall alarm: a breakable fixture with a small warning light. Raised by an event, it sounds
// for five seconds, flashes its light and calls creatures from up to four spawn markers. Shot
// below half its hit points it sparks and fails, and five seconds later (or at once when it
// breaks) it blows up, hurting whatever stands next to it.
#pragma once

#include <cstdint>

#include "core/state/actortype.h"
#include "core/actors/breakable.h"
#include "core/actors/litebulb.h"

class CSpawn;

constexpr int32_t kAlarmLatestVersion = 1;

class CAlarm : public CBreakable {
 public:
  enum : int32_t { kSounding = 0, kSilent = 1, kDamaged = 2, kDestroyed = 3 };
  static constexpr float kSoundingTime = 5.0f;
  static constexpr float kDamagedTime = 5.0f;
  static constexpr int kSpawnsPerActivation = 4;

  CAlarm();
  ~CAlarm() override;

  void process(float timeStep) override;
  int render() override;
  bool hitTest(CCollisionInfo* query) override;
  void onDamage(SDamage* damage) override;
  void exchangeProperties() override;
  bool setup(char* errorText, CStrList* messages) override;
  int pieceState() override;

  void activate();
  void deactivate();
  bool isWorking() const { return alarmState != kDamaged && alarmState != kDestroyed; }
  void setupBulb();
  void blowUp();

  // Spawn markers; a name of anything else reads as none.
  CSpawn* spawnEmitter1 = nullptr;
  CSpawn* spawnEmitter2 = nullptr;
  CSpawn* spawnEmitter3 = nullptr;
  CSpawn* spawnEmitter4 = nullptr;
  // The alarm's own light: built and freed with it, driven only by it, never in the mission.
  CLiteBulb bulb;
  int32_t alarmState = kSilent;
  uint32_t alarmSound = 0;
  float alarmTimer = 0.0f;
  float flashCycle = 0.0f;
  float damagedTimer = 0.0f;
  int32_t spawnCount = 0;

 private:
  // The hit points when pieceState last asked: a drop since then is a hit.
  float pieceHitPoints = 0.0f;
  // Set by the blast: an alarm blows up once a life, whatever deActivateAlarm does to its state
  // afterwards; the wreck takes no damage and stops nothing. A mission reset builds a new alarm.
  bool blownUp = false;
  // Counts down to the next thirtieth of a second a failed alarm may spark in.
  float sparkClock = 0.0f;
  bool isWreck() const { return blownUp || alarmState == kDestroyed; }
  void spark();
  void callSpawns();
};

extern SActorType gAlarmType;
