// The sonic gun's shared state (gGunShared.sonic): one charge, one blast and one wave for every
// sonic gun in the process. The wave is a chain of up to 12 points kept in the gun's own frame,
// so it moves with the gun; the blast-active byte is gSonicShot.active (core/state/sonicshot.h)
// and the flare shares the gun light with the spitfire (gGunShared).
#pragma once

#include <cstdint>

#include "core/state/chudtimer.h"
#include "engine/math/vector.h"

constexpr int kMaxSonicPieces = 12;

struct SSonicPiece {
  CVector worldPosition{0, 0, 0};
  CVector localPosition{0, 0, 0};
  float frameTime = 0;  // since the last frame change
  float frame = 0;      // 0..3
  float uStart = 0;
  float uEnd = 0;
};

struct SSonicState {
  SSonicPiece pieces[kMaxSonicPieces];
  int32_t pieceCount = 0;
  int32_t retractIndex = 0;  // first piece still drawn while the wave retracts
  uint8_t waveDone = 0;      // the wave has stopped growing and retracts
  CVector waveHead{0, 0, 0};      // gun frame
  CVector waveVelocity{0, 0, 0};  // gun frame, units per second
  float waveTime = 0;
  int32_t frameCounter = 0;  // frame of the next new piece
  float scrollA = 0, scrollB = 0;
  CHUDTimer chargeRamp;  // level of the charge sounds
  uint32_t loopA = 0, loopB = 0, fireSound = 0;
  // The blast and charge effects.
  uint32_t blastEffect = 0;
  uint32_t chargeEffect = 0;

  SSonicState();
};

// Back to the state at program start: no blast, no wave, the ramp rewound (tests, mission load).
void resetSonicState();
