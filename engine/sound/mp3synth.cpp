#include "engine/sound/mp3synth.h"

#include <cmath>
#include <cstring>
#include <mutex>

#include "engine/sound/mp3tables.h"

namespace mp3 {
namespace {

// The matrixing V[i] = sum over k of cos((pi / 64 * i + pi / 4) * (2k + 1)) * S[k] is a 32-point
// DCT-II of S, X[m] = sum over k of cos(pi / 64 * (2k + 1) * m) * S[k], spread over the 64 values
// by the cosine's symmetries (V[i] is X[i + 16], 0, -X[48 - i] or -X[i - 48]). The DCT is split in
// halves recursively (each level's odd half scaled by dctScale), so it costs about 80 products
// instead of 2,048.
struct STables {
  float dctScale[32];       // from 16 on the level of 32 points, from 8 that of 16, ...: 1 / (2 cos(pi (2i + 1) / 2N))
  float window[512];        // D[0..511]
  // The first and third quarters of the 36 outputs: the second and fourth mirror them, negated and
  // alike (z[17 - i] = -z[i], z[35 - j] = z[18 + j]). [k][i] for outputs 0..8 and 18..26.
  float imdctLong[18][20];  // the last two of each row are 0, so a row is five vectors
  float imdctShort[12][6];
  float blockWindow[4][36];  // by block type; type 2 holds the 12-point short window
};

STables gTables;

void buildTables() {
  STables& t = gTables;
  for (int n = 32; n >= 2; n /= 2)
    for (int i = 0; i < n / 2; i++) t.dctScale[n / 2 + i] = float(0.5 / cos(M_PI * (2 * i + 1) / (2 * n)));
  for (int i = 0; i <= 256; i++) t.window[i] = float(kSynthWindowHalf[i]);
  // The table holds the window's smooth envelope: D[i] is it with the sign of every other block
  // of 64 values inverted.
  for (int i = 257; i < 512; i++) t.window[i] = t.window[512 - i];
  for (int i = 0; i < 512; i++)
    if ((i / 64) & 1) t.window[i] = -t.window[i];
  for (int j = 0; j < 18; j++) {
    const int i = j < 9 ? j : j + 9;
    for (int k = 0; k < 18; k++) t.imdctLong[k][j] = float(cos(M_PI / 72 * (2 * i + 1 + 18) * (2 * k + 1)));
  }
  for (int i = 0; i < 12; i++)
    for (int k = 0; k < 6; k++) t.imdctShort[i][k] = float(cos(M_PI / 24 * (2 * i + 1 + 6) * (2 * k + 1)));
  for (int i = 0; i < 36; i++) t.blockWindow[0][i] = float(sin(M_PI / 36 * (i + 0.5)));
  for (int i = 0; i < 18; i++) t.blockWindow[1][i] = float(sin(M_PI / 36 * (i + 0.5)));
  for (int i = 18; i < 24; i++) t.blockWindow[1][i] = 1.0f;
  for (int i = 24; i < 30; i++) t.blockWindow[1][i] = float(sin(M_PI / 12 * (i - 18 + 0.5)));
  for (int i = 30; i < 36; i++) t.blockWindow[1][i] = 0.0f;
  for (int i = 0; i < 12; i++) t.blockWindow[2][i] = float(sin(M_PI / 12 * (i + 0.5)));
  for (int i = 0; i < 6; i++) t.blockWindow[3][i] = 0.0f;
  for (int i = 6; i < 12; i++) t.blockWindow[3][i] = float(sin(M_PI / 12 * (i - 6 + 0.5)));
  for (int i = 12; i < 18; i++) t.blockWindow[3][i] = 1.0f;
  for (int i = 18; i < 36; i++) t.blockWindow[3][i] = float(sin(M_PI / 36 * (i + 0.5)));
}

const STables& tables() {
  static std::once_flag built;
  std::call_once(built, buildTables);
  return gTables;
}

using SFloat4 = float __attribute__((vector_size(16)));
using SInt4 = int32_t __attribute__((vector_size(16)));
SFloat4 load4(const float* p) {
  SFloat4 v;
  memcpy(&v, p, sizeof v);
  return v;
}

// Accumulated input by input, so that the inner loops run over contiguous outputs.
void imdctLong(const STables& t, const float* in, const float* window, float* z) {
  SFloat4 acc[5] = {};
  for (int k = 0; k < 18; k++) {
    const SFloat4 x = {in[k], in[k], in[k], in[k]};
    for (int j = 0; j < 5; j++) acc[j] += x * load4(t.imdctLong[k] + 4 * j);
  }
  float sum[20];
  memcpy(sum, acc, sizeof sum);
  for (int i = 0; i < 9; i++) {
    z[i] = sum[i] * window[i];
    z[17 - i] = -sum[i] * window[17 - i];
    z[18 + i] = sum[9 + i] * window[18 + i];
    z[35 - i] = sum[9 + i] * window[35 - i];
  }
}

// X[m] = sum over k of cos(pi (2k + 1) m / 2N) x[k], m = 0..N-1: the sums and the scaled differences
// of the mirrored inputs are the even and odd outputs of two DCTs of half the size.
template <int N>
[[gnu::always_inline]] inline void dct2(const float* scale, const float* x, float* out) {
  if constexpr (N == 1) {
    out[0] = x[0];
  } else {
    constexpr int H = N / 2;
    float a[H], b[H], even[H], odd[H];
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

void imdctShort(const STables& t, const float* in, float* z) {
  memset(z, 0, 36 * sizeof(float));
  for (int w = 0; w < 3; w++) {
    for (int i = 0; i < 12; i++) {
      float sum = 0.0f;
      for (int k = 0; k < 6; k++) sum += in[3 * k + w] * t.imdctShort[i][k];
      z[6 + 6 * w + i] += sum * t.blockWindow[2][i];
    }
  }
}

}  // namespace

void hybridSynthesis(const float* xr, int limit, int blockType, bool mixed, float overlap[32][18],
                     float out[18][32]) {
  const STables& t = tables();
  for (int sb = 0; sb < 32; sb++) {
    const float* in = xr + sb * 18;
    float* prev = overlap[sb];
    bool silent = sb * 18 >= limit;
    if (silent) {
      for (int i = 0; i < 18; i++) {
        out[i][sb] = prev[i];
        prev[i] = 0.0f;
      }
    } else {
      float z[36];
      int type = mixed && sb < 2 ? 0 : blockType;
      if (type == 2)
        imdctShort(t, in, z);
      else
        imdctLong(t, in, t.blockWindow[type], z);
      for (int i = 0; i < 18; i++) {
        out[i][sb] = z[i] + prev[i];
        prev[i] = z[i + 18];
      }
    }
    if (sb & 1)
      for (int i = 1; i < 18; i += 2) out[i][sb] = -out[i][sb];
  }
}

void polyphaseSynthesis(const float* subbands, float* v, int32_t* offset, int16_t* out, int stride) {
  const STables& t = tables();
  int off = (*offset - 64) & 1023;
  *offset = off;
  float* to = v + off;  // off is a multiple of 64, so the 64 new values never wrap
  float in[32], x[32];
  for (int k = 0; k < 32; k++) in[k] = fabsf(subbands[k]) <= kSynthSkip ? 0.0f : subbands[k];
  dct2<32>(t.dctScale, in, x);
  for (int i = 0; i < 16; i++) {
    to[i] = x[i + 16];
    to[48 + i] = -x[i];
  }
  to[16] = 0.0f;
  for (int i = 17; i < 48; i++) to[i] = -x[48 - i];
  // U takes blocks of 32 values alternately from offsets 0 and 96 of each 128; none wraps. Four
  // outputs a vector: each output still sums its 16 products in order.
  SFloat4 acc[8] = {};
  for (int i = 0; i < 16; i++) {
    const float* from = v + ((off + (i >> 1) * 128 + ((i & 1) ? 96 : 0)) & 1023);
    const float* window = t.window + 32 * i;
    for (int j = 0; j < 8; j++) acc[j] += load4(window + 4 * j) * load4(from + 4 * j);
  }
  // Clamped, rounded half away from zero; not a number gives 0. Four samples a step.
  const SFloat4 zero = {}, half = zero + 0.5f, low = zero - 32768.0f, high = zero + 32767.0f;
  int32_t samples[32];
  for (int j = 0; j < 8; j++) {
    SFloat4 y = acc[j] * 32768.0f;
    y = y == y ? y : zero;
    y = y < low ? low : y > high ? high : y;
    const SInt4 rounded = __builtin_convertvector(y + (y < zero ? -half : half), SInt4);
    memcpy(samples + 4 * j, &rounded, sizeof rounded);
  }
  for (int j = 0; j < 32; j++) out[j * stride] = int16_t(samples[j]);
}

}  // namespace mp3
