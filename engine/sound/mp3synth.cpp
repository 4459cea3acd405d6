#include "engine/sound/mp3synth.h"

#include <cmath>
#include <cstring>
#include <mutex>

#include "engine/sound/mp3tables.h"

namespace mp3 {
namespace {

struct STables {
  float matrix[32][64];  // [k][i]: cos((pi / 64 * i + pi / 4) * (2k + 1)), to 9 decimal places
  float window[512];     // D[0..511]
  float imdctLong[18][36];  // [k][i]
  float imdctShort[12][6];
  float blockWindow[4][36];  // by block type; type 2 holds the 12-point short window
};

STables gTables;

void buildTables() {
  STables& t = gTables;
  for (int i = 0; i < 64; i++)
    for (int k = 0; k < 32; k++) {
      double c = cos((M_PI / 64 * i + M_PI / 4) * (2 * k + 1));
      t.matrix[k][i] = float(floor(c * 1e9 + 0.5) / 1e9);
    }
  for (int i = 0; i <= 256; i++) t.window[i] = float(kSynthWindowHalf[i]);
  // The table holds the window's smooth envelope: D[i] is it with the sign of every other block
  // of 64 values inverted.
  for (int i = 257; i < 512; i++) t.window[i] = t.window[512 - i];
  for (int i = 0; i < 512; i++)
    if ((i / 64) & 1) t.window[i] = -t.window[i];
  for (int i = 0; i < 36; i++)
    for (int k = 0; k < 18; k++) t.imdctLong[k][i] = float(cos(M_PI / 72 * (2 * i + 1 + 18) * (2 * k + 1)));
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

// Accumulated input by input, so that the inner loops run over contiguous outputs.
void imdctLong(const STables& t, const float* in, const float* window, float* z) {
  float sum[36] = {};
  for (int k = 0; k < 18; k++) {
    float x = in[k];
    if (x == 0.0f) continue;
    const float* c = t.imdctLong[k];
    for (int i = 0; i < 36; i++) sum[i] += x * c[i];
  }
  for (int i = 0; i < 36; i++) z[i] = sum[i] * window[i];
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
  float values[64] = {};
  for (int k = 0; k < 32; k++) {
    float x = subbands[k];
    if (fabsf(x) <= kSynthSkip) continue;
    const float* column = t.matrix[k];
    for (int i = 0; i < 64; i++) values[i] += x * column[i];
  }
  memcpy(to, values, sizeof values);
  // U takes blocks of 32 values alternately from offsets 0 and 96 of each 128; none wraps.
  float sums[32] = {};
  for (int i = 0; i < 16; i++) {
    const float* from = v + ((off + (i >> 1) * 128 + ((i & 1) ? 96 : 0)) & 1023);
    const float* window = t.window + 32 * i;
    for (int j = 0; j < 32; j++) sums[j] += window[j] * from[j];
  }
  for (int j = 0; j < 32; j++) {
    float y = sums[j] * 32768.0f;
    int value;
    if (y >= 32767.0f)
      value = 32767;
    else if (y <= -32768.0f)
      value = -32768;
    else if (y >= 0.0f)
      value = int(y + 0.5f);
    else if (y < 0.0f)
      value = -int(-y + 0.5f);
    else
      value = 0;  // not a number
    out[j * stride] = int16_t(value);
  }
}

}  // namespace mp3
