// The span filler template, written once over a vector of kStep pixels. spanfill.cpp includes
// this file inside the namespace of each vector width, after defining there the vector type V and
// its operations, so there is no include guard. Pixels go through in pairs of 128-bit halves:
// each half holds two pixels' 16-bit channels (blue, green, red, 0), pixels 0, 1 in the first
// half and 2, 3 in the second of each group of four.

// value + k * step for each pixel k of a step, and the step itself times kStep.
inline V spread(int32_t value, int32_t step, V* stepOut) {
  *stepOut = splat32(nth(0, step, kStep));
  alignas(32) int32_t v[kStep];
  for (int k = 0; k < kStep; k++) v[k] = nth(value, step, k);
  return load(v);
}

// value(i) for each 32-bit index i.
template <typename F>
V byIndex(V at, F value) {
  alignas(32) uint32_t i[kStep];
  alignas(32) int32_t v[kStep];
  store(i, at);
  for (int k = 0; k < kStep; k++) v[k] = value(i[k]);
  return load(v);
}

// a where the mask is set, else b.
inline V select(V mask, V a, V b) { return or32(and32(mask, a), andnot32(mask, b)); }

// A 16-bit value per pixel [p0 p1 p2 p3 ...] of each four spread over each pixel's channels.
inline void perPixel(V four, V* first, V* second) {
  V w = unpacklo16(four, four);
  *first = unpacklo32(w, w);
  *second = unpackhi32(w, w);
}

// 0x00RRGGBB as 16-bit channels for every pixel of a half.
inline V splatPairs(uint32_t colour) { return unpacklo8(splat32(int32_t(colour & 0xFFFFFFu)), zero()); }

template <ESource kSource, int kBlend, bool kTest, bool kWrite, bool kFog>
struct SFill {
  static constexpr bool kAlphaTest = kBlend != kOpaque && (kSource == kWords || kSource == kIndexedOpacity);
  static constexpr bool kLanes = kSource != kFlat;
  static constexpr bool kTexels = kSource >= kWords;
  // Whether a pixel can be left alone, so that its old depth must be read.
  static constexpr bool kMasked = kTest || kAlphaTest;

  V z, dz, u, du, v, dv, fog, dFog, alpha, dAlpha;
  __m128i lanes, laneStep;  // blue, green, red, 0 in the low half

  explicit SFill(const SSpan& s) {
    z = spread(s.z, s.dz, &dz);
    u = spread(s.u, s.du, &du);
    v = spread(s.v, s.dv, &dv);
    fog = spread(s.fog, s.dFog, &dFog);
    alpha = spread(s.alpha, s.dAlpha, &dAlpha);
    const SLanes& l = s.lanes;
    lanes = _mm_set_epi16(0, 0, 0, 0, 0, l.value[2], l.value[1], l.value[0]);
    laneStep = _mm_set_epi16(0, 0, 0, 0, 0, l.step[2], l.step[1], l.step[0]);
  }

  // Texels as 0x..RRGGBB and their alphas (255 where the texture has none).
  void fetch(V* texels, V* texelAlpha) const {
    const STexels& t = gPolygon.tex;
    if constexpr (kSource == kWhite) {
      *texels = splat32(0xFFFFFF);
    } else if constexpr (kTexels) {
      V at = add32(and32(srl32(u, t.uShift), splat32(int32_t(t.uMask))),
                   and32(srl32(v, t.vShift), splat32(int32_t(t.vMask))));
      if constexpr (kSource == kWords) {
        *texels = byIndex(at, [words = t.words](uint32_t i) { return int32_t(words[i]); });
        *texelAlpha = srli32(*texels, 24);
      } else {
        *texels = byIndex(at, [palette = t.palette, indices = t.indices](uint32_t i) {
          return int32_t(palette[indices[i]]);
        });
        if constexpr (kSource == kIndexedOpacity)
          *texelAlpha = byIndex(at, [opacity = t.opacity](uint32_t i) { return int32_t(opacity[i]); });
      }
    }
  }

  // (a * (255 - w) + b * w) >> 8 per 16-bit channel.
  static V mix(V a, V b, V w) { return srli16(add16(mullo16(a, sub16(splat16(255), w)), mullo16(b, w)), 8); }

  // kStep pixels from row and depth on; everything steps on by kStep.
  void step(uint32_t* row, int32_t* depth) {
    V first, second;  // the colours of pixels 0, 1 and 2, 3 of each four as 16-bit channels
    V texelAlpha = splat32(255);
    if constexpr (kLanes) {
      V texels, l01, l23;
      fetch(&texels, &texelAlpha);
      nextLanes(&lanes, laneStep, &l01, &l23);
      // Channel * 16 * (lane >> 3) >> 16; at most 254, so only the clamp at zero can bite.
      first = max16(mulhi16(slli16(unpacklo8(texels, zero()), 4), srai16(l01, 3)), zero());
      second = max16(mulhi16(slli16(unpackhi8(texels, zero()), 4), srai16(l23, 3)), zero());
    } else {
      first = second = splatPairs(gPolygon.flat);
    }
    if constexpr (kFog) {
      // The fog weight is clampWeight(fog) >> 8, that is fog >> 8 clamped to 0 .. 255.
      V w = srai32(fog, 8);
      w = min16(max16(packs32(w, w), zero()), splat16(255));
      V w01, w23;
      perPixel(w, &w01, &w23);
      const V fc = splatPairs(gPolygon.fogColour);
      first = mix(first, fc, w01);
      second = mix(second, fc, w23);
    }

    // The pixels left alone: behind the depth or with a clear texel.
    const V old = load(row);
    V oldDepth = z, drop = zero();
    if constexpr (kMasked && (kTest || kWrite)) oldDepth = load(depth);
    if constexpr (kTest) drop = cmpgt32(oldDepth, z);
    if constexpr (kAlphaTest) drop = or32(drop, cmpeq32(texelAlpha, zero()));

    V out;
    if constexpr (kBlend == kOpaque) {
      out = packus16(first, second);
    } else {
      // (texel alpha * clampWeight(alpha)) >> 16 per pixel.
      V a = mulhu16(packs32(texelAlpha, texelAlpha), weights(alpha));
      V a01, a23;
      perPixel(a, &a01, &a23);
      first = blendChannels(first, unpacklo8(old, zero()), a01);
      second = blendChannels(second, unpackhi8(old, zero()), a23);
      out = and32(packus16(first, second), splat32(0xFFFFFF));
    }
    store(row, kMasked ? select(drop, old, out) : out);
    if constexpr (kWrite) store(depth, kMasked ? select(drop, oldDepth, z) : z);

    z = add32(z, dz);
    if constexpr (kTexels) {
      u = add32(u, du);
      v = add32(v, dv);
    }
    if constexpr (kFog) fog = add32(fog, dFog);
    if constexpr (kBlend != kOpaque) alpha = add32(alpha, dAlpha);
  }

  // The spread of the 32-bit alpha over pixels: clamped to 0 .. 65535 as unsigned 16 bits.
  static V weights(V w) {
    w = andnot32(srai32(w, 31), w);
    const V top = splat32(65535);
    w = select(cmpgt32(w, top), top, w);
    w = sub32(w, splat32(32768));
    return xor32(packs32(w, w), splat16(-32768));
  }

  // One blend of 16-bit channels s over d with weight a (all 0 .. 255, a below 255).
  static V blendChannels(V s, V d, V a) {
    V sum;
    if constexpr (kBlend == 1)
      sum = addsu16(mullo16(s, a), slli16(d, 8));
    else if constexpr (kBlend == 2)
      sum = mullo16(d, s);
    else if constexpr (kBlend == 3)
      sum = addsu16(mullo16(s, a), mullo16(d, sub16(splat16(255), s)));
    else
      sum = addsu16(mullo16(s, a), mullo16(d, sub16(splat16(255), a)));
    return srli16(sum, 8);
  }

  // The whole span; the last pixels short of a step go through a copy of one step.
  static void row(const SSpan& s) {
    constexpr bool kDepth = kTest || kWrite;
    SFill f(s);
    uint32_t* row = s.row + s.x0;
    int32_t* depth = kDepth ? s.depth + s.x0 : nullptr;
    int n = s.x1 - s.x0, i = 0;
    for (; i + kStep <= n; i += kStep) f.step(row + i, kDepth ? depth + i : nullptr);
    if (i == n) return;
    uint32_t rowTail[kStep] = {};
    int32_t depthTail[kStep] = {};
    size_t left = size_t(n - i);
    memcpy(rowTail, row + i, left * 4);
    if constexpr (kDepth) memcpy(depthTail, depth + i, left * 4);
    f.step(rowTail, depthTail);
    memcpy(row + i, rowTail, left * 4);
    if constexpr (kWrite) memcpy(depth + i, depthTail, left * 4);
  }

  static void span(int y, SEdge* left, SEdge* right) {
    SSpan s;
    if (!setupSpan(y, left, right, &s, kFog)) return;
    if constexpr (kTest || kWrite)
      if (!s.depth) return SFill<kSource, kBlend, false, false, kFog>::row(s);
    row(s);
  }
};

// The table of fillers by source (four for each of opaque and blended), blend mode, depth test,
// depth write and fog.
template <size_t I>
void fillerAt(int y, SEdge* left, SEdge* right) {
  constexpr int kBlend = int(I / 8 % kModes) - 1;
  // Opaque spans have a flat colour and no use for opacity; blended ones the reverse.
  constexpr auto kSource = ESource(int(I / 8 / kModes) + (kBlend == kOpaque ? 0 : 1));
  SFill<kSource, kBlend, (I & 4) != 0, (I & 2) != 0, (I & 1) != 0>::span(y, left, right);
}

template <size_t... I>
constexpr std::array<SpanFiller, sizeof...(I)> makeFillers(std::index_sequence<I...>) {
  return {&fillerAt<I>...};
}

constexpr auto kFillers = makeFillers(std::make_index_sequence<kFillerCount>());
