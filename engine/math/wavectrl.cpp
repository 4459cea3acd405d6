/*
 * Evaluates repeating waveforms from a five-number record and loads that record from text or
 * binary streams. evaluate reduces the time to a fraction of a cycle, shapes it by type, then
 * applies amplitude and base. The text loader reports failure to its caller, while the binary
 * loader treats bad data as fatal.
 */
#include "engine/math/wavectrl.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/base/fatal.h"
#include "engine/base/kvstream.h"

CWaveformControl* CWaveformControl::clear(CWaveformControl* w) {
  memset(w, 0, sizeof *w);
  return w;
}

float CWaveformControl::evaluate(const CWaveformControl* w, float time) {
  // The cycle position in double precision, so long times keep their fraction.
  double v = double(time) * double(w->frequency) + double(w->phase);
  // floor, unlike truncation, keeps negative times inside the cycle: v = -0.25 gives 0.75.
  float f = float(v - std::floor(v));
  // A fraction just below 1 rounds up to 1.0 as a float: keep it inside the cycle.
  if (f >= 1.0f) f = std::nextafter(1.0f, 0.0f);
  switch (w->type) {
    case kSaw:
      return w->amplitude * f + w->base;
    case kSquare:
      // The floor is 0 in the first half of the cycle and 1 in the second, so the wave starts at
      // base and then steps to base + amplitude.
      return w->amplitude * std::floor(2.0f * f) + w->base;
    case kSine:
      return w->amplitude * std::sin(6.28318530717959f * f) + w->base;
    case kTriangle: {
      // g climbs to 1 at mid-cycle and is then folded back: f = 0.75 gives 1.5, which becomes 0.5.
      float g = 2.0f * f;
      if (g > 1.0f) g = 2.0f - g;
      return w->amplitude * g + w->base;
    }
    case kPulseFirst:
      // 1.5 * f reaches 1 at two thirds of the cycle, so this shape adds the amplitude during the
      // first two thirds and kPulseLast during the last third.
      return w->amplitude * (1.0f - std::floor(1.5f * f)) + w->base;
    case kPulseLast:
      return w->amplitude * std::floor(1.5f * f) + w->base;
    default:
      return w->base;
  }
}

bool CWaveformControl::isConstant(const CWaveformControl* w) {
  return w->type == kConstant || w->amplitude == 0.0f || w->frequency == 0.0f;
}

bool CWaveformControl::isAlwaysZero(const CWaveformControl* w) { return w->base == 0.0f && isConstant(w); }

bool CWaveformControl::isAlwaysOne(const CWaveformControl* w) { return w->base == 1.0f && isConstant(w); }

bool CWaveformControl::equals(const CWaveformControl* a, const CWaveformControl* b) {
  if (a->type != b->type || a->base != b->base) return false;
  // evaluate ignores the other three numbers for a constant, so they must not make two constants
  // differ.
  if (a->type == kConstant) return true;
  return a->amplitude == b->amplitude && a->frequency == b->frequency && a->phase == b->phase;
}

bool CWaveformControl::loadText(CWaveformControl* w, CInStream* stream, char* reason) {
  int version = 0;
  skipLines(stream, 1);
  if (readFormatted(stream, "%d\n", &version) != 1) {
    snprintf(reason, kLoadReasonSize, "Corrupt CWaveformControl");
    return false;
  }
  if (version != 1) {
    snprintf(reason, kLoadReasonSize, "Invalid CWaveformControl version number %d", version);
    return false;
  }
  skipLines(stream, 1);
  int type = 0;
  if (readFormatted(stream, "%d, %f, %f, %f, %f\n", &type, &w->base, &w->amplitude, &w->frequency, &w->phase) !=
      5) {
    snprintf(reason, kLoadReasonSize, "Corrupt CWaveformControl");
    return false;
  }
  w->type = type;
  return true;
}

void CWaveformControl::loadBinary(CWaveformControl* w, CInStream* stream) {
  uint8_t bytes[24];
  int32_t version = 0;
  int got = stream->read(bytes, sizeof bytes);
  // With fewer than four bytes read, version stays 0 and the version check is the one that fails.
  if (got >= 4) memcpy(&version, bytes, 4);
  if (version != 1) FATAL("Wrong CWaveformControl binary version");
  // A short record is as bad as a wrong version: nothing half-read is kept.
  if (got != int(sizeof bytes)) FATAL("CWaveformControl::loadBinary - Unexpected end of data");
  // The bytes are copied as they stand, so the stream has to hold the fields in struct order and
  // in the machine's byte order.
  memcpy(w, bytes + 4, sizeof *w);
}
