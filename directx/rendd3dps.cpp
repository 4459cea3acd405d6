// The embedded pixel shaders. Each reads the diffuse and specular colours v0 and v1, the stage
// samples t0..t3 (the sampler kinds say which stages are 2D textures and which the
// normalization cube map) and the constants c0..c7.
#include "directx/rendd3dshader.h"

namespace {

// Dot product of two colours read as vectors (2c - 1), clamped to 0..1.
#define QUELMAR_BUMP_DOT "float bumpDot(vec4 a, vec4 b) { return clamp(dot(expand(a).xyz, expand(b).xyz), 0.0, 1.0); }\n"

const char* const kDecal = "vec4 shade() { return t0 * v0; }";
// The discard tests the raw interpolated coordinate vT1, not the sample t1: one negative component
// drops the pixel, while exactly zero keeps it.
const char* const kDecalkil = R"(vec4 shade() {
  if (any(lessThan(vT1.xyz, vec3(0.0)))) discard;
  return t0 * v0;
})";
const char* const kBump = QUELMAR_BUMP_DOT R"(vec4 shade() {
  return vec4(bumpDot(t0, t2) * v1.rgb * t1.rgb, t1.a * v0.a);
})";
// Five squarings raise s to the 32nd power, so 0.9 falls to about 0.03 and the highlight stays
// tight. bumpDot clamps first; without that, an even power would light surfaces facing away.
const char* const kBumpspec = QUELMAR_BUMP_DOT R"(vec4 shade() {
  float s = bumpDot(t0, t3);
  s *= s; s *= s; s *= s; s *= s; s *= s;
  return vec4(s * t1.rgb * v1.rgb, v0.a * t2.a);
})";
// The xyz parts of vT1..vT3 are matrix rows that turn the normal n into m, and their w parts form
// the vector e. Dividing by dot(m, m) saves normalizing m: m = (0,0,2) and e = (0,0,1) give 2 * 2
// / 4 * 2 - 1 = 1, so r = (0,0,1). A zero m would divide by zero, hence the -e branch.
const char* const kPbmpcube = R"(vec4 shade() {
  vec3 n = expand(t0).xyz;
  vec3 m = vec3(dot(vT1.xyz, n), dot(vT2.xyz, n), dot(vT3.xyz, n));
  vec3 e = vec3(vT1.w, vT2.w, vT3.w);
  float mm = dot(m, m);
  vec3 r = mm > 0.0 ? 2.0 * dot(m, e) / mm * m - e : -e;
  return vec4(texture(s3, r).rgb * v0.rgb, v0.a);
})";
const char* const kPgloss = "vec4 shade() { return t0 * v0; }";
const char* const kPlmap = "vec4 shade() { return t0 * clamp(t1 + c[0], 0.0, 1.0) * v0; }";
const char* const kPlmbs = QUELMAR_BUMP_DOT R"(vec4 shade() {
  float s = bumpDot(t0, t2);
  s *= s; s *= s; s *= s; s *= s; s *= s;
  return vec4(s * t1.rgb * t3.rgb, v0.a * t1.a);
})";
const char* const kDetail = "vec4 shade() { return t0 * t1 * v0; }";
const char* const kPstencil = "vec4 shade() { return v0; }";
// Four squarings here, not five: the 16th power gives a broader highlight, about 0.19 for s = 0.9.
const char* const kPplbs = QUELMAR_BUMP_DOT R"(vec4 shade() {
  float s = bumpDot(t0, t3);
  s *= s; s *= s; s *= s; s *= s;
  return vec4(s * t1.rgb * v1.rgb, v0.a * t2.a);
})";
const char* const kPlmbd = QUELMAR_BUMP_DOT R"(vec4 shade() {
  return vec4(clamp(bumpDot(t0, t3) * t2.rgb + c[0].rgb, 0.0, 1.0) * t1.rgb, v0.a * t1.a);
})";
const char* const kPplbd = QUELMAR_BUMP_DOT R"(vec4 shade() {
  return vec4(clamp(bumpDot(t0, t2) * v1.rgb + c[0].rgb, 0.0, 1.0) * t1.rgb, t1.a * v0.a);
})";
const char* const kPlmtx = R"(vec4 shade() {
  if (any(lessThan(vT2.xyz, vec3(0.0)))) discard;
  return vec4(t0.rgb * t1.rgb * v0.rgb, v0.a);
})";
const char* const kPenvglos = "vec4 shade() { return t0 * t1.a * v0; }";

#undef QUELMAR_BUMP_DOT

}  // namespace

// A row's position is the number selectShaders indexes with, so reordering rows changes which
// shader a draw gets. The last field is the handle, filled by createShaders and zeroed by
// deleteShaders.
SPixelShaderEntry gPixelShaders[kPixelShaderCount] = {
    {"2---", kDecal, "Decal", 0},       {"22--", kDecalkil, "Decalkil", 0}, {"22C-", kBump, "Bump", 0},
    {"222C", kBumpspec, "Bumpspec", 0}, {"2--c", kPbmpcube, "Pbmpcube", 0}, {"222-", kPgloss, "Pgloss", 0},
    {"22--", kPlmap, "Plmap", 0},       {"22C2", kPlmbs, "Plmbs", 0},       {"22--", kDetail, "Detail", 0},
    {"----", kPstencil, "Pstencil", 0}, {"222C", kPplbs, "Pplbs", 0},       {"222C", kPlmbd, "Plmbd", 0},
    {"22C-", kPplbd, "Pplbd", 0},       {"222-", kPlmtx, "Plmtx", 0},       {"22--", kPenvglos, "Penvglos", 0},
};
