#include "engine/sound/mp3synth.h"

#include <emmintrin.h>

#include <cmath>
#include <cstring>
#include <mutex>

#include "engine/sound/mp3tables.h"

namespace mp3 {
namespace {

using SFloat4 = float __attribute__((vector_size(16)));

// The matrixing V[i] = sum over k of cos((pi / 64 * i + pi / 4) * (2k + 1)) * S[k] is a 32-point
// DCT-II of S, X[m] = sum over k of cos(pi / 64 * (2k + 1) * m) * S[k], spread over the 64 values
// by the cosine's symmetries: V[i] is X[i + 16] for i < 16, 0 at 16, -X[48 - i] up to 47 and
// -X[i - 48] from 48 on. The DCT is split in halves recursively (each level's odd half scaled by
// dctScale), so it costs about 80 products instead of 2,048.
struct STables {
  // From 16 on the level of 32 points, from 8 that of 16, ...: 1 / (2 cos(pi (2i + 1) / 2N)), in all lanes.
  SFloat4 dctScale[32];
  SFloat4 window[512];  // D[0..511], each in all four lanes
  // The long IMDCT's 36 outputs y mirror their first and third quarters (y[17 - i] = -y[i],
  // y[35 - i] = y[18 + i]). [k][column]: columns y0..y7, y18..y25, then y8, y26 and two of 0.
  float imdctLong[18][20];
  // The long windows by block type, signed and ordered as the IMDCT's columns are assembled into
  // the 36 windowed values (see imdctLong below), each half padded to 20.
  float longWindow[4][40];
  float imdctShort[12][6];
  float shortWindow[12];
};

STables gTables;

SFloat4 splat(float v) { return SFloat4{v, v, v, v}; }

// The IMDCT column that holds output y[i] of the first or third quarter.
int longColumn(int i) { return i < 8 ? i : i == 8 ? 16 : i < 26 ? i - 10 : 17; }

void buildTables() {
  STables& t = gTables;
  for (int n = 32; n >= 2; n /= 2)
    for (int i = 0; i < n / 2; i++) t.dctScale[n / 2 + i] = splat(float(0.5 / cos(M_PI * (2 * i + 1) / (2 * n))));
  float window[512];
  for (int i = 0; i <= 256; i++) window[i] = float(kSynthWindowHalf[i]);
  // The table holds the window's smooth envelope: D[i] is it with the sign of every other block
  // of 64 values inverted.
  for (int i = 257; i < 512; i++) window[i] = window[512 - i];
  for (int i = 0; i < 512; i++) {
    if ((i / 64) & 1) window[i] = -window[i];
    t.window[i] = splat(window[i]);
  }
  memset(t.imdctLong, 0, sizeof t.imdctLong);
  for (int i = 0; i < 27; i = i == 8 ? 18 : i + 1)
    for (int k = 0; k < 18; k++)
      t.imdctLong[k][longColumn(i)] = float(cos(M_PI / 72 * (2 * i + 1 + 18) * (2 * k + 1)));
  float blockWindow[4][36];
  for (int i = 0; i < 36; i++) blockWindow[0][i] = float(sin(M_PI / 36 * (i + 0.5)));
  for (int i = 0; i < 18; i++) blockWindow[1][i] = float(sin(M_PI / 36 * (i + 0.5)));
  for (int i = 18; i < 24; i++) blockWindow[1][i] = 1.0f;
  for (int i = 24; i < 30; i++) blockWindow[1][i] = float(sin(M_PI / 12 * (i - 18 + 0.5)));
  for (int i = 30; i < 36; i++) blockWindow[1][i] = 0.0f;
  for (int i = 0; i < 36; i++) blockWindow[2][i] = 0.0f;  // short blocks have a window of their own
  for (int i = 0; i < 6; i++) blockWindow[3][i] = 0.0f;
  for (int i = 6; i < 12; i++) blockWindow[3][i] = float(sin(M_PI / 12 * (i - 6 + 0.5)));
  for (int i = 12; i < 18; i++) blockWindow[3][i] = 1.0f;
  for (int i = 18; i < 36; i++) blockWindow[3][i] = float(sin(M_PI / 36 * (i + 0.5)));
  // Values 9..17 of each half are the mirrored outputs negated: the sign goes with the window.
  for (int type = 0; type < 4; type++) {
    float* w = t.longWindow[type];
    for (int i = 0; i < 18; i++) {
      w[i] = i < 9 ? blockWindow[type][i] : -blockWindow[type][i];
      w[20 + i] = blockWindow[type][18 + i];
    }
    w[18] = w[19] = w[38] = w[39] = 0.0f;
  }
  for (int i = 0; i < 12; i++)
    for (int k = 0; k < 6; k++) t.imdctShort[i][k] = float(cos(M_PI / 24 * (2 * i + 1 + 6) * (2 * k + 1)));
  for (int i = 0; i < 12; i++) t.shortWindow[i] = float(sin(M_PI / 12 * (i + 0.5)));
}

const STables& tables() {
  static std::once_flag built;
  std::call_once(built, buildTables);
  return gTables;
}

SFloat4 load4(const float* p) {
  SFloat4 v;
  memcpy(&v, p, sizeof v);
  return v;
}

void store4(float* p, SFloat4 v) { memcpy(p, &v, sizeof v); }

template <int A, int B, int C, int D>
SFloat4 shuffle(SFloat4 x, SFloat4 y) {
  return __builtin_shufflevector(x, y, A, B, C, D);
}

// Accumulated input by input, so that the inner loops run over contiguous outputs; the windowed
// outputs are assembled from the columns by shuffles, in order.
void imdctLong(const STables& t, const float* in, const float* window, const float* prev, float* out,
               float* next) {
  SFloat4 acc[5] = {};
  for (int k = 0; k < 18; k++) {
    const SFloat4 x = splat(in[k]);
    for (int j = 0; j < 5; j++) acc[j] += x * load4(t.imdctLong[k] + 4 * j);
  }
  const SFloat4 a0 = acc[0], a1 = acc[1], b0 = acc[2], b1 = acc[3], c = acc[4];
  // z[0..17]: y0..y8, then -y8..-y0 (the signs are in the window).
  const SFloat4 low[5] = {a0, a1, shuffle<0, 0, 7, 6>(c, a1), shuffle<1, 0, 7, 6>(a1, a0), shuffle<1, 0, 1, 0>(a0, a0)};
  // z[18..35]: y18..y26, then y26..y18.
  const SFloat4 high[5] = {b0, b1, shuffle<1, 1, 7, 6>(c, b1), shuffle<1, 0, 7, 6>(b1, b0), shuffle<1, 0, 1, 0>(b0, b0)};
  for (int j = 0; j < 5; j++) {
    store4(out + 4 * j, low[j] * load4(window + 4 * j) + load4(prev + 4 * j));
    store4(next + 4 * j, high[j] * load4(window + 20 + 4 * j));
  }
}

void imdctShort(const STables& t, const float* in, const float* prev, float* out, float* next) {
  float z[36] = {};
  for (int w = 0; w < 3; w++) {
    for (int i = 0; i < 12; i++) {
      float sum = 0.0f;
      for (int k = 0; k < 6; k++) sum += in[3 * k + w] * t.imdctShort[i][k];
      z[6 + 6 * w + i] += sum * t.shortWindow[i];
    }
  }
  for (int i = 0; i < 18; i++) {
    out[i] = z[i] + prev[i];
    next[i] = z[18 + i];
  }
  out[18] = out[19] = next[18] = next[19] = 0.0f;
}

bool allZero(const float* in) {
  uint32_t any = 0;
  for (int i = 0; i < 18; i++) {
    uint32_t bits;
    memcpy(&bits, in + i, sizeof bits);
    any |= bits << 1;  // -0 counts as 0
  }
  return any == 0;
}

// X[m] = sum over k of cos(pi (2k + 1) m / 2N) x[k], m = 0..N-1: the sums and the scaled differences
// of the mirrored inputs are the even and odd outputs of two DCTs of half the size. Four time slots
// at once, one in each lane.
template <int N>
[[gnu::always_inline]] inline void dct2(const SFloat4* scale, const SFloat4* x, SFloat4* out) {
  if constexpr (N == 1) {
    out[0] = x[0];
  } else {
    constexpr int H = N / 2;
    SFloat4 a[H], b[H], even[H], odd[H];
    for (int i = 0; i < H; i++) {
      a[i] = x[i] + x[N - 1 - i];
      b[i] = (x[i] - x[N - 1 - i]) * scale[H + i];
    }
    dct2<H>(scale, a, even);
    dct2<H>(scale, b, odd);
    for (int i = 0; i < H - 1; i++) {
      out[2 * i] = even[i];
      out[2 * i + 1] = odd[i] + odd[i + 1];
    }
    out[N - 2] = even[H - 1];
    out[N - 1] = odd[H - 1];
  }
}

// Clamped, rounded half away from zero; not a number gives 0.
__m128i toSamples(SFloat4 sum) {
  const __m128 y = _mm_mul_ps(__m128(sum), _mm_set1_ps(32768.0f));
  const __m128 number = _mm_and_ps(y, _mm_cmpeq_ps(y, y));
  const __m128 clamped = _mm_max_ps(_mm_min_ps(number, _mm_set1_ps(32767.0f)), _mm_set1_ps(-32768.0f));
  const __m128 half = _mm_or_ps(_mm_and_ps(clamped, _mm_set1_ps(-0.0f)), _mm_set1_ps(0.5f));
  return _mm_cvttps_epi32(_mm_add_ps(clamped, half));
}

// The window over the last 16 slots of matrixed values, four slots (lanes) at once. Output j sums
// D[32i + j] U[32i + j] over i in order, U taking V[j] of the slot i / 2 back for even i and
// V[32 + j] of the slot (i + 1) / 2 back for odd i. By V's symmetries outputs j and 32 - j read the
// same DCT outputs, X[16 + j] and X[16 - j]; a negated V is a product subtracted.
void windowSlots(const STables& t, const float (*x)[kSynthHistory + kSlotStride], int at, SFloat4 out[32]) {
  const SFloat4* d = t.window;
  {
    SFloat4 a = {}, c = {};  // outputs 0 and 16 (V[16] is 0, so 16 has odd terms only)
    for (int m = 0; m < 8; m++) {
      a += d[64 * m] * load4(&x[16][at - 2 * m]);
      const SFloat4 odd = load4(&x[16][at - 2 * m - 1]);
      a -= d[64 * m + 32] * odd;
      c -= d[64 * m + 48] * load4(&x[0][at - 2 * m - 1]);
    }
    out[0] = a;
    out[16] = c;
  }
  for (int j = 1; j < 16; j++) {
    SFloat4 a = {}, b = {};  // outputs j and 32 - j
    for (int m = 0; m < 8; m++) {
      const SFloat4 even = load4(&x[16 + j][at - 2 * m]);
      const SFloat4 odd = load4(&x[16 - j][at - 2 * m - 1]);
      a += d[64 * m + j] * even;
      a -= d[64 * m + 32 + j] * odd;
      b -= d[64 * m + 32 - j] * even;
      b -= d[64 * m + 64 - j] * odd;
    }
    out[j] = a;
    out[32 - j] = b;
  }
}

}  // namespace

void hybridSynthesis(const float* xr, int limit, int blockType, bool mixed, SOverlap& overlap,
                     SSubbandSlots& out) {
  const STables& t = tables();
  const SFloat4 inversion = {1.0f, -1.0f, 1.0f, -1.0f};
  for (int sb = 0; sb < 32; sb++) {
    const float* in = xr + sb * 18;
    float* prev = overlap[sb];
    float* o = out[sb];
    // A block of zeros adds nothing to the overlap.
    if (sb * 18 >= limit || allZero(in)) {
      memcpy(o, prev, sizeof out[sb]);
      memset(prev, 0, sizeof overlap[sb]);
    } else {
      float next[kSlotStride];
      int type = mixed && sb < 2 ? 0 : blockType;
      if (type == 2)
        imdctShort(t, in, prev, o, next);
      else
        imdctLong(t, in, t.longWindow[type], prev, o, next);
      memcpy(prev, next, sizeof next);
    }
    if (sb & 1)
      for (int i = 0; i < kSlotStride; i += 4) store4(o + i, load4(o + i) * inversion);
  }
}

void resetSynthesis(SSynthesisState* state) { memset(state->x, 0, sizeof state->x); }

void polyphaseSynthesis(const SSubbandSlots& in, int slots, SSynthesisState* state, int16_t* out) {
  const STables& t = tables();
  auto* x = state->x;
  for (int s0 = 0; s0 < slots; s0 += 4) {
    SFloat4 s[32], dct[32];
    const __m128 skip = _mm_set1_ps(kSynthSkip), magnitudeBits = __m128(_mm_set1_epi32(0x7FFFFFFF));
    for (int k = 0; k < 32; k++) {
      const __m128 v = _mm_loadu_ps(&in[k][s0]);
      s[k] = SFloat4(_mm_andnot_ps(_mm_cmple_ps(_mm_and_ps(v, magnitudeBits), skip), v));
    }
    dct2<32>(t.dctScale, s, dct);
    const int at = kSynthHistory + s0;
    for (int m = 0; m < 32; m++) store4(&x[m][at], dct[m]);
    SFloat4 sums[32];
    windowSlots(t, x, at, sums);
    // Four outputs of four slots at a time, turned so that each slot's run of samples is stored whole.
    const int lanes = slots - s0 < 4 ? slots - s0 : 4;
    for (int j = 0; j < 32; j += 8) {
      __m128i rows[2][4];
      for (int half = 0; half < 2; half++) {
        const __m128i q0 = toSamples(sums[j + 4 * half]), q1 = toSamples(sums[j + 4 * half + 1]);
        const __m128i q2 = toSamples(sums[j + 4 * half + 2]), q3 = toSamples(sums[j + 4 * half + 3]);
        const __m128i t0 = _mm_unpacklo_epi32(q0, q1), t1 = _mm_unpacklo_epi32(q2, q3);
        const __m128i t2 = _mm_unpackhi_epi32(q0, q1), t3 = _mm_unpackhi_epi32(q2, q3);
        rows[half][0] = _mm_unpacklo_epi64(t0, t1);
        rows[half][1] = _mm_unpackhi_epi64(t0, t1);
        rows[half][2] = _mm_unpacklo_epi64(t2, t3);
        rows[half][3] = _mm_unpackhi_epi64(t2, t3);
      }
      // The samples are in range already: the saturation changes nothing.
      for (int lane = 0; lane < lanes; lane++)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (s0 + lane) * 32 + j),
                         _mm_packs_epi32(rows[0][lane], rows[1][lane]));
    }
  }
  // The last slots become the history of the next call.
  for (int m = 0; m < 32; m++) memmove(x[m], x[m] + slots, kSynthHistory * sizeof(float));
}

}  // namespace mp3
