// A periodic function of time described by five numbers: shape, base, amplitude, frequency and
// phase. Materials animate their texture transform with them; weapons use them too.
#pragma once

#include <cstdint>

class CInStream;

struct CWaveformControl {
  enum : int32_t { kConstant, kSaw, kSquare, kSine, kTriangle, kPulseFirst, kPulseLast };

  int32_t type;  // 0..6; any other value is constant
  float base;
  float amplitude;
  float frequency;  // cycles per unit of time
  float phase;      // cycles

  static CWaveformControl* clear(CWaveformControl* w);
  static float evaluate(const CWaveformControl* w, float time);
  static bool isConstant(const CWaveformControl* w);
  static bool isAlwaysZero(const CWaveformControl* w);
  static bool isAlwaysOne(const CWaveformControl* w);
  static bool equals(const CWaveformControl* a, const CWaveformControl* b);
  // The four-line text form. False with the reason (up to 128 characters) on failure; the
  // record may then be partly filled.
  static bool loadText(CWaveformControl* w, CInStream* stream, char* reason);
  // A version word (1) and the 20-byte record; another version is fatal.
  static void loadBinary(CWaveformControl* w, CInStream* stream);
};
static_assert(sizeof(CWaveformControl) == 20);

// Size of the reason buffers that the text loaders fill.
constexpr int kLoadReasonSize = 128;
