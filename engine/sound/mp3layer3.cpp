#include "engine/sound/mp3layer3.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "engine/sound/mp3error.h"
#include "engine/sound/mp3huffman.h"
#include "engine/sound/mp3tables.h"

namespace mp3 {
namespace {

using SFloat4 = float __attribute__((vector_size(16)));

SFloat4 load4(const float* p) {
  SFloat4 v;
  memcpy(&v, p, sizeof v);
  return v;
}

void store4(float* p, SFloat4 v) { memcpy(p, &v, sizeof v); }

SFloat4 reversed(SFloat4 v) { return __builtin_shufflevector(v, v, 3, 2, 1, 0); }

constexpr int kMaxMagnitude = 8206;  // 15 + the largest 13-bit escape
constexpr int kGainBias = 512;       // gain exponents in quarter steps run from -512 up to 63

struct SRequantTables {
  float pow43[kMaxMagnitude + 1];
  float gain[kGainBias + 64];  // 2^(e / 4) at e + kGainBias
  float isMpeg1[7][2];         // intensity factors for positions 0..6 (left, right)
  float isLsf[2][32][2];       // by intensity scale and position
  float aliasCs[8], aliasCa[8];
};

SRequantTables gRequant;

void buildRequantTables() {
  SRequantTables& t = gRequant;
  for (int i = 0; i <= kMaxMagnitude; i++) t.pow43[i] = float(pow(double(i), 4.0 / 3.0));
  for (int e = -kGainBias; e < 64; e++) t.gain[e + kGainBias] = float(pow(2.0, e / 4.0));
  for (int p = 0; p < 7; p++) {
    if (p == 6) {
      t.isMpeg1[p][0] = 1.0f;
      t.isMpeg1[p][1] = 0.0f;
    } else {
      double ratio = tan(p * M_PI / 12);
      t.isMpeg1[p][0] = float(ratio / (1 + ratio));
      t.isMpeg1[p][1] = float(1 / (1 + ratio));
    }
  }
  for (int scale = 0; scale < 2; scale++) {
    double io = scale ? 1 / sqrt(2.0) : 1 / sqrt(sqrt(2.0));
    for (int p = 0; p < 32; p++) {
      double kl = 1, kr = 1;
      if (p & 1)
        kl = pow(io, (p + 1) / 2);
      else if (p)
        kr = pow(io, p / 2);
      t.isLsf[scale][p][0] = float(kl);
      t.isLsf[scale][p][1] = float(kr);
    }
  }
  const double ci[8] = {-0.6, -0.535, -0.33, -0.185, -0.095, -0.041, -0.0142, -0.0037};
  for (int i = 0; i < 8; i++) {
    double sq = sqrt(1 + ci[i] * ci[i]);
    t.aliasCs[i] = float(1 / sq);
    t.aliasCa[i] = float(ci[i] / sq);
  }
}

const SRequantTables& requantTables() {
  static std::once_flag built;
  std::call_once(built, buildRequantTables);
  return gRequant;
}

const SBandTable& bandsOf(const SFrameHeader& h) { return kBands[h.lsf * 3 + h.rateIndex]; }

bool isShort(const SGranuleInfo& g) { return g.windowSwitching && g.blockType == 2; }

// Long bands that the long part of a mixed block covers (its first 36 values).
int mixedLongBands(const SBandTable& b) {
  int n = 0;
  while (b.longStart[n + 1] <= 36) n++;
  return n;
}

void readScalefactorsMpeg1(CBitReader& bits, const SSideInfo& si, int gr, int ch, SScaleFactors* sf) {
  const SGranuleInfo& g = si.gr[gr][ch];
  int slen1 = kSlen[0][g.scalefacCompress], slen2 = kSlen[1][g.scalefacCompress];
  if (isShort(g)) {
    int sfb = 0;
    if (g.mixed) {
      for (int b = 0; b < 8; b++) sf->l[b] = int(bits.get(slen1));
      for (int b = 8; b < 22; b++) sf->l[b] = 0;
      sfb = 3;
    }
    for (; sfb < 12; sfb++)
      for (int w = 0; w < 3; w++) sf->s[sfb][w] = int(bits.get(sfb < 6 ? slen1 : slen2));
    for (int w = 0; w < 3; w++) sf->s[12][w] = 0;
    return;
  }
  static const int kGroups[5] = {0, 6, 11, 16, 21};
  for (int k = 0; k < 4; k++) {
    if (gr != 0 && si.scfsi[ch][k]) continue;  // the first granule's factors stand
    for (int b = kGroups[k]; b < kGroups[k + 1]; b++) sf->l[b] = int(bits.get(k < 2 ? slen1 : slen2));
  }
  sf->l[21] = 0;
}

// Returns the preflag that the scale-factor coding implies.
int readScalefactorsLsf(CBitReader& bits, const SFrameHeader& h, const SGranuleInfo& g, int ch,
                        SScaleFactors* sf) {
  int sfc = g.scalefacCompress;
  int slen[4] = {0, 0, 0, 0};
  int table = 0, preflag = 0;
  bool intensityRight = ch == 1 && h.mode == 1 && (h.modeExt & 1);
  if (!intensityRight) {
    if (sfc < 400) {
      slen[0] = (sfc >> 4) / 5, slen[1] = (sfc >> 4) % 5, slen[2] = (sfc & 15) >> 2, slen[3] = sfc & 3;
    } else if (sfc < 500) {
      sfc -= 400;
      slen[0] = (sfc >> 2) / 5, slen[1] = (sfc >> 2) % 5, slen[2] = sfc & 3;
      table = 1;
    } else {
      sfc -= 500;
      slen[0] = sfc / 3, slen[1] = sfc % 3;
      table = 2;
      preflag = 1;
    }
    sf->intensityScale = 0;
  } else {
    sf->intensityScale = sfc & 1;
    int isc = sfc >> 1;
    if (isc < 180) {
      slen[0] = isc / 36, slen[1] = (isc % 36) / 6, slen[2] = (isc % 36) % 6;
      table = 3;
    } else if (isc < 244) {
      isc -= 180;
      slen[0] = (isc & 63) >> 4, slen[1] = (isc & 15) >> 2, slen[2] = isc & 3;
      table = 4;
    } else {
      isc -= 244;
      slen[0] = isc / 3, slen[1] = isc % 3;
      table = 5;
    }
  }
  int kind = isShort(g) ? (g.mixed ? 2 : 1) : 0;
  const uint8_t* counts = kLsfGroupCounts[table][kind];
  int values[45], illegal[45];
  int n = 0;
  for (int k = 0; k < 4; k++)
    for (int i = 0; i < counts[k]; i++) {
      values[n] = int(bits.get(slen[k]));
      illegal[n++] = (1 << slen[k]) - 1;
    }
  for (int b = 0; b < 22; b++) sf->l[b] = sf->illegalL[b] = 0;
  for (int b = 0; b < 13; b++) {
    sf->illegalS[b] = 0;
    for (int w = 0; w < 3; w++) sf->s[b][w] = 0;
  }
  int i = 0;
  if (kind == 0) {
    for (; i < n && i < 21; i++) sf->l[i] = values[i], sf->illegalL[i] = illegal[i];
    return preflag;
  }
  int firstShort = 0;
  if (kind == 2) {
    for (; i < 6 && i < n; i++) sf->l[i] = values[i], sf->illegalL[i] = illegal[i];
    firstShort = 3;
  }
  for (int k = 0; i < n; i++, k++) {
    int b = firstShort + k / 3;
    if (b >= 12) break;
    sf->s[b][k % 3] = values[i];
    sf->illegalS[b] = illegal[i];
  }
  return preflag;
}

inline float gainFactor(const SRequantTables& t, int exponent) {
  return exponent < -kGainBias ? 0.0f : t.gain[std::min(exponent, 63) + kGainBias];
}

// A run of values that share one gain factor: a long band, or one window of a short band, whose
// values lie `stride` apart in xr.
struct SRun {
  int end;  // value index after the run
  int to;   // xr index of the run's first value
  int stride;
  float factor;
};

// The runs of a granule in Huffman order, up to 576 values; returns their number.
int requantRuns(const SFrameHeader& h, const SGranuleInfo& g, int preflag, const SScaleFactors& sf, SRun* runs) {
  const SRequantTables& t = requantTables();
  const SBandTable& bands = bandsOf(h);
  const int shift = g.scalefacScale ? 4 : 2;
  const int base = g.globalGain - 210;
  const int longEnd = isShort(g) ? (g.mixed ? 36 : 0) : 576;
  int n = 0, i = 0;
  for (int b = 0; b < 22 && i < longEnd; b++) {
    const int end = std::min<int>(bands.longStart[b + 1], longEnd);
    runs[n++] = {end, i, 1, gainFactor(t, base - shift * (sf.l[b] + preflag * kPretab[b]))};
    i = end;
  }
  if (longEnd == 576) return n;
  for (int b = g.mixed ? 3 : 0; b < 13; b++) {
    const int start = bands.shortStart[b], width = bands.shortStart[b + 1] - start;
    for (int w = 0; w < 3; w++) {
      i += width;
      runs[n++] = {i, 3 * start + w, 3, gainFactor(t, base - 8 * g.subblockGain[w] - shift * sf.s[b][w])};
    }
  }
  return n;
}

// The values from `count` on are 0: the value up to which the filter banks must look.
int nonzeroLimit(const SFrameHeader& h, const SGranuleInfo& g, int count) {
  if (!isShort(g)) return count;
  const int longEnd = g.mixed ? 36 : 0;
  if (count <= longEnd) return count;
  const SBandTable& bands = bandsOf(h);
  int limit = longEnd;
  for (int b = g.mixed ? 3 : 0, i = longEnd; b < 13 && i < count; b++) {
    i += 3 * (bands.shortStart[b + 1] - bands.shortStart[b]);
    limit = 3 * bands.shortStart[b + 1];
  }
  return limit;
}

// value's magnitude to the power 4/3 times factor, negative when sign is 1.
inline float requant(const SRequantTables& t, uint32_t magnitude, float factor, uint32_t sign) {
  const float v = t.pow43[magnitude] * factor;
  uint32_t bits;
  memcpy(&bits, &v, sizeof bits);
  bits |= sign << 31;
  float out;
  memcpy(&out, &bits, sizeof out);
  return out;
}

// Huffman data of one granule channel, requantised into out as they are decoded: big-value pairs
// region by region, then count1 quadruples up to the end of the granule's data.
void readSpectrum(CBitReader& bits, int32_t endBit, const SFrameHeader& h, const SGranuleInfo& g, int preflag,
                  const SScaleFactors& sf, SChannelData* out, const char* fileName) {
  const SHuffDecoder* tables = huffTables(fileName);
  const SHuffNode* nodes = huffNodes();
  const SRequantTables& t = requantTables();
  float* xr = out->xr;
  const bool contiguous = !isShort(g);
  if (!contiguous) memset(xr, 0, sizeof out->xr);  // the values' places are scattered
  SRun runs[64];
  requantRuns(h, g, preflag, sf, runs);
  const SRun* run = runs;
  float* to = xr;  // the place of value i
  int i = 0;
  const int bigEnd = std::min(g.bigValues * 2, 576);
  int regionEnd[3] = {std::min(g.region1Start, bigEnd), std::min(g.region2Start, bigEnd), bigEnd};
  if (regionEnd[1] < regionEnd[0]) regionEnd[1] = regionEnd[0];
  for (int r = 0; r < 3; r++) {
    const int select = g.tableSelect[r];
    const SHuffDecoder& table = tables[select];
    if (select != 0 && !table.used) streamError(true, "Illegal Huffman code in data.");
    const uint32_t linbits = table.linbits;
    // Regions and runs both end on even values: a pair never spans two.
    while (i < regionEnd[r]) {
      if (i == run->end) {
        run++;
        to = xr + run->to;
      }
      const int end = std::min(regionEnd[r], run->end);
      const int stride = run->stride;
      const float factor = run->factor;
      if (select == 0) {
        for (; i < end; i += 2, to += 2 * stride) to[0] = to[stride] = 0.0f;
        continue;
      }
      int32_t pos = bits.position();
      // The bits from pos on, left-aligned; `held` of them are the data's (at least 26, enough for
      // the longest code and its signs).
      uint64_t w = bits.peek64(pos);
      int held = 64 - (pos & 7);
      for (; i < end; i += 2, to += 2 * stride) {
        const int32_t e = huffDecode(w, table, nodes);
        uint32_t x = uint32_t(huffValue(e)) >> 4, y = uint32_t(huffValue(e)) & 15;
        if (linbits && (e & kHuffEscape)) {
          // Escape bits follow a 15: taken in order from a window of their own (52 bits at most).
          w = bits.peek64(pos) << huffLength(e);
          pos += huffLength(e);
          if (x == 15) {
            x += uint32_t(w >> (64 - linbits));
            w <<= linbits;
            pos += int32_t(linbits);
          }
          const uint32_t sx = x ? uint32_t(w >> 63) : 0;
          w <<= x != 0;
          pos += x != 0;
          if (y == 15) {
            y += uint32_t(w >> (64 - linbits));
            w <<= linbits;
            pos += int32_t(linbits);
          }
          const uint32_t sy = y ? uint32_t(w >> 63) : 0;
          pos += y != 0;
          to[0] = requant(t, x, factor, sx);
          to[stride] = requant(t, y, factor, sy);
          w = bits.peek64(pos);
          held = 64 - (pos & 7);
          continue;
        }
        // A sign bit follows each value that is not 0; without branches, as the signs are random.
        const int length = huffLength(e);
        const uint32_t hasX = x != 0, hasY = y != 0;
        const uint32_t sx = uint32_t(w >> (63 - length)) & hasX;
        const uint32_t sy = uint32_t(w >> (63 - length - int(hasX))) & hasY;
        const int taken = huffLengthWithSigns(e);
        w <<= taken;
        held -= taken;
        pos += taken;
        to[0] = requant(t, x, factor, sx);
        to[stride] = requant(t, y, factor, sy);
        if (held < 26) {
          w = bits.peek64(pos);
          held = 64 - (pos & 7);
        }
      }
      bits.setPosition(pos);
    }
    if (bits.position() > endBit) streamError(true, "Buffer overflow!!");
  }
  const SHuffDecoder& quad = tables[32 + g.count1Table];
  // A quadruple's code and signs take 10 bits at most.
  int32_t pos = bits.position();
  uint64_t w = bits.peek64(pos);
  int held = 64 - (pos & 7);
  while (i + 4 <= 576 && pos < endBit) {
    const int32_t e = huffDecode(w, quad, nodes);
    const int v = huffValue(e);
    const int taken = huffLengthWithSigns(e);
    if (pos + taken > endBit) break;  // the last quadruple ran past the granule's data
    // The sign bits after the code, one for each value that is not 0.
    uint64_t signs = w << huffLength(e);
    w <<= taken;
    held -= taken;
    pos += taken;
    if (held < 10) {
      w = bits.peek64(pos);
      held = 64 - (pos & 7);
    }
    int q[4];
    for (int k = 0; k < 4; k++) {
      const int nonzero = (v >> (3 - k)) & 1;
      const int sign = int(signs >> 63) & nonzero;
      signs <<= nonzero;
      q[k] = nonzero - 2 * sign;
    }
    // A quadruple may span two runs; its values are 0 or 1 in magnitude (1 to the power 4/3 is 1).
    for (int k = 0; k < 4; k++, i++) {
      if (i == run->end) {
        run++;
        to = xr + run->to;
      }
      *to = float(q[k]) * run->factor;
      to += run->stride;
    }
  }
  if (contiguous) memset(xr + i, 0, sizeof(float) * size_t(576 - i));
  out->limit = nonzeroLimit(h, g, i);
  bits.setPosition(endBit);
}

}  // namespace

void readSideInfo(CBitStream& in, const SFrameHeader& h, SSideInfo* si) {
  const SBandTable& bands = bandsOf(h);
  si->mainDataBegin = int(in.getBits(h.lsf ? 8 : 9));
  in.getBits(h.lsf ? (h.channels == 1 ? 1 : 2) : (h.channels == 1 ? 5 : 3));
  if (!h.lsf)
    for (int ch = 0; ch < h.channels; ch++)
      for (int k = 0; k < 4; k++) si->scfsi[ch][k] = int(in.getBits(1));
  int granules = h.lsf ? 1 : 2;
  for (int gr = 0; gr < granules; gr++)
    for (int ch = 0; ch < h.channels; ch++) {
      SGranuleInfo& g = si->gr[gr][ch];
      g.part23Length = int(in.getBits(12));
      g.bigValues = int(in.getBits(9));
      g.globalGain = int(in.getBits(8));
      g.scalefacCompress = int(in.getBits(h.lsf ? 9 : 4));
      g.windowSwitching = int(in.getBits(1));
      if (g.windowSwitching) {
        g.blockType = int(in.getBits(2));
        g.mixed = int(in.getBits(1));
        for (int r = 0; r < 2; r++) g.tableSelect[r] = int(in.getBits(5));
        g.tableSelect[2] = 0;
        for (int w = 0; w < 3; w++) g.subblockGain[w] = int(in.getBits(3));
        if (g.blockType == 0) streamError(true, "Side info bad: block_type == 0 in split block.");
        if (g.blockType != 2) g.mixed = 0;
        // Region 0 covers the first 36 values of short blocks, 8 long bands otherwise.
        g.region1Start = g.blockType == 2 ? 36 : bands.longStart[8];
        g.region2Start = 576;
      } else {
        for (int r = 0; r < 3; r++) g.tableSelect[r] = int(in.getBits(5));
        int region0 = int(in.getBits(4)), region1 = int(in.getBits(3));
        g.blockType = g.mixed = 0;
        g.subblockGain[0] = g.subblockGain[1] = g.subblockGain[2] = 0;
        g.region1Start = bands.longStart[std::min(region0 + 1, 22)];
        g.region2Start = bands.longStart[std::min(region0 + region1 + 2, 22)];
      }
      g.preflag = h.lsf ? 0 : int(in.getBits(1));
      g.scalefacScale = int(in.getBits(1));
      g.count1Table = int(in.getBits(1));
      if (g.bigValues > 288) streamError(true, "Side info bad: big_values %d > 288.", g.bigValues);
    }
}

void decodeChannel(CBitReader& bits, int32_t endBit, const SFrameHeader& h, const SSideInfo& si, int gr,
                   int ch, SScaleFactors* sf, SChannelData* out, const char* fileName) {
  const SGranuleInfo& g = si.gr[gr][ch];
  int preflag = g.preflag;
  if (h.lsf)
    preflag = readScalefactorsLsf(bits, h, g, ch, sf);
  else
    readScalefactorsMpeg1(bits, si, gr, ch, sf);
  if (bits.position() > endBit) streamError(true, "Buffer overflow!!");
  readSpectrum(bits, endBit, h, g, preflag, *sf, out, fileName);
}

void jointStereo(const SFrameHeader& h, const SGranuleInfo& right, const SScaleFactors& sfRight,
                 SChannelData* left, SChannelData* rightData) {
  bool ms = h.mode == 1 && (h.modeExt & 2);
  bool intensity = h.mode == 1 && (h.modeExt & 1);
  float* l = left->xr;
  float* r = rightData->xr;
  int limit = std::max(left->limit, rightData->limit);
  left->limit = rightData->limit = limit;
  const SRequantTables& t = requantTables();
  const SBandTable& bands = bandsOf(h);
  // Values start, start + stride, ... of one band: intensity coded at position pos, or not.
  auto band = [&](int start, int count, int stride, int pos, bool coded) {
    if (coded) {
      const float* k = h.lsf ? t.isLsf[sfRight.intensityScale][pos] : t.isMpeg1[pos];
      for (int n = 0, i = start; n < count; n++, i += stride) {
        float v = l[i];
        l[i] = v * k[0];
        r[i] = v * k[1];
      }
    } else if (ms) {
      const float k = float(M_SQRT1_2);
      for (int n = 0, i = start; n < count; n++, i += stride) {
        float m = l[i], s = r[i];
        l[i] = (m + s) * k;
        r[i] = (m - s) * k;
      }
    }
  };
  if (!intensity) {
    band(0, limit, 1, 0, false);
    return;
  }
  auto legalLong = [&](int b, int pos) { return h.lsf ? pos != sfRight.illegalL[b] : pos < 7; };
  auto legalShort = [&](int b, int pos) { return h.lsf ? pos != sfRight.illegalS[b] : pos < 7; };
  // Long bands from..to-1, intensity coded above the right channel's last nonzero value.
  auto longBands = [&](int to, bool allowIntensity) {
    int last = -1;
    for (int i = bands.longStart[to] - 1; i >= 0; i--)
      if (r[i] != 0.0f) {
        last = i;
        break;
      }
    int firstCoded = 0;
    while (firstCoded < to && bands.longStart[firstCoded] <= last) firstCoded++;
    if (!allowIntensity) firstCoded = to;
    int pos = 0;
    bool coded = false;
    for (int b = 0; b < to; b++) {
      int start = bands.longStart[b], count = bands.longStart[b + 1] - start;
      if (b < firstCoded) {
        band(start, count, 1, 0, false);
        continue;
      }
      if (b < 21) {
        pos = sfRight.l[b];
        coded = legalLong(b, pos);
      }  // the last band has no factor of its own and takes the one below
      band(start, count, 1, pos, coded && b >= firstCoded);
    }
  };
  if (!isShort(right)) {
    longBands(22, true);
    return;
  }
  int firstShort = right.mixed ? 3 : 0;
  int highest = 0;
  for (int w = 0; w < 3; w++) {
    int last = firstShort - 1;
    for (int b = 12; b >= firstShort && last < firstShort; b--) {
      int start = bands.shortStart[b], width = bands.shortStart[b + 1] - start;
      for (int f = width - 1; f >= 0; f--)
        if (r[3 * (start + f) + w] != 0.0f) {
          last = b;
          break;
        }
      if (last >= firstShort) break;
    }
    int firstCoded = last + 1;
    highest = std::max(highest, firstCoded);
    int pos = 0;
    bool coded = false;
    for (int b = firstShort; b < 13; b++) {
      int start = bands.shortStart[b], width = bands.shortStart[b + 1] - start;
      if (b < firstCoded) {
        band(3 * start + w, width, 3, 0, false);
        continue;
      }
      if (b < 12) {
        pos = sfRight.s[b][w];
        coded = legalShort(b, pos);
      } else if (firstCoded == 12) {
        coded = false;  // the band below is not intensity coded, so neither is the last
      }
      band(3 * start + w, width, 3, pos, coded);
    }
  }
  // The long part of a mixed block is intensity coded only when the short part is.
  if (right.mixed) longBands(mixedLongBands(bands), highest <= firstShort);
}

void aliasReduction(const SGranuleInfo& g, SChannelData* data) {
  if (isShort(g) && !g.mixed) return;
  const SRequantTables& t = requantTables();
  int boundaries = isShort(g) ? 1 : std::min(31, (data->limit + 17) / 18);
  float* xr = data->xr;
  // The eight values below each boundary, taken downwards, against the eight above it: four a vector.
  const SFloat4 cs[2] = {load4(t.aliasCs), load4(t.aliasCs + 4)}, ca[2] = {load4(t.aliasCa), load4(t.aliasCa + 4)};
  for (int sb = 0; sb < boundaries; sb++) {
    float* up = xr + 18 * sb + 14;  // values 17..14 below the boundary, then 13..10
    float* down = xr + 18 * (sb + 1);
    for (int half = 0; half < 2; half++) {
      float* u = up - 4 * half;
      float* d = down + 4 * half;
      const SFloat4 bu = reversed(load4(u)), bd = load4(d);
      store4(u, reversed(bu * cs[half] - bd * ca[half]));
      store4(d, bd * cs[half] + bu * ca[half]);
    }
  }
  if (boundaries > 0) data->limit = std::max(data->limit, std::min(576, (boundaries + 1) * 18));
}

}  // namespace mp3
