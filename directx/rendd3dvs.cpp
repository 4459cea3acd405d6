// The embedded vertex shaders: the vertex layouts they read and their GLSL, one body per name.
// Every body reads the vertex registers of its layout and the constants c0..c28 (the bone
// matrices above them), and writes the clip position, colours, texture sets and fog.
#include "directx/rendd3dshader.h"

using namespace plat::gpu;

namespace {

// Describes to the device how each kind of vertex lies in memory and supplies the GLSL that
// transforms and lights it. An element gives a vertex register, a type and a byte offset; a layout
// bundles the elements, and gVertexShaders pairs a layout with a shader body under a fixed number.
// The bodies are short because the shared include does the work: clip position from c0 to c3,
// lighting, fog, texture transforms and tangent space. A body may be paired with any layout that
// supplies the registers it reads, which is why several appear twice in the table.
const SVertexElement kModelElements[] = {{0, kVeFloat3, 0}, {3, kVeFloat3, 12}, {7, kVeFloat2, 24}};
// The colour takes 4 bytes, which puts the texture coordinates at 16 and makes a vertex 24 bytes.
const SVertexElement kPackedLitElements[] = {{0, kVeFloat3, 0}, {5, kVeColour, 12}, {7, kVeFloat2, 16}};
// Of the three colours it is the middle one, at offset 16, that feeds v5 and so becomes the
// diffuse colour in kPrelit. A vertex is 32 bytes, the stride APIDLLdrawShadedVertexBuffer passes.
const SVertexElement kLitElements[] = {
    {0, kVeFloat3, 0}, {10, kVeColour, 12}, {5, kVeColour, 16}, {11, kVeColour, 20}, {7, kVeFloat2, 24}};
// The position has four floats because it is already in screen space, so the table gives this
// layout no shader body.
const SVertexElement kScreenElements[] = {
    {0, kVeFloat4, 0}, {5, kVeColour, 16}, {6, kVeColour, 20}, {7, kVeFloat2, 24}};
// v0 to v3 hold the same point as seen from up to four bones, v4 their weights, and v6 the first
// constant register of each bone's three matrix rows: a value of 32 reads c32 to c34. The last
// element starts at 116 and takes 12 bytes, giving the stride of 128.
const SVertexElement kBoneElements[] = {{15, kVeColour, 0},   {0, kVeFloat3, 4},   {1, kVeFloat3, 16},
                                        {2, kVeFloat3, 28},   {3, kVeFloat3, 40},  {4, kVeFloat4, 52},
                                        {5, kVeFloat3, 68},   {6, kVeFloat4, 80},  {7, kVeFloat2, 96},
                                        {8, kVeFloat3, 104},  {9, kVeFloat3, 116}};
// The first 32 bytes match kModelLayout, so bodies written for that layout also run on this one.
// After them come the tangent vectors in v1 and v2, a second texture pair in v8, a light direction
// in v4 and a colour in v5.
const SVertexElement kBasisElements[] = {{0, kVeFloat3, 0},  {3, kVeFloat3, 12}, {7, kVeFloat2, 24},
                                         {1, kVeFloat3, 32}, {2, kVeFloat3, 44}, {8, kVeFloat2, 56},
                                         {4, kVeFloat3, 64}, {5, kVeColour, 76}};
const SVertexElement kStencilElements[] = {{0, kVeFloat3, 0}};

}  // namespace

// The count is written by hand and must be changed together with the element array; too large a
// count would read past its end.
const SVertexLayout kModelLayout{kModelElements, 3};
const SVertexLayout kPackedLitLayout{kPackedLitElements, 3};
const SVertexLayout kLitLayout{kLitElements, 5};
const SVertexLayout kScreenLayout{kScreenElements, 4};
const SVertexLayout kBoneLayout{kBoneElements, 11};
const SVertexLayout kBasisLayout{kBasisElements, 8};
const SVertexLayout kStencilLayout{kStencilElements, 1};

// The building blocks every vertex shader shares.
const char* const kShaderInclude = R"(
vec4 clipOf(vec3 p) {
  vec4 q = vec4(p, 1.0);
  return vec4(dot(q, c[0]), dot(q, c[1]), dot(q, c[2]), dot(q, c[3]));
}
float fogTerm(vec3 p) {
  float z = dot(vec4(p, 1.0), c[2]);
  return clamp((z - c[6].x) * c[6].y, 0.0, 1.0);
}
void fog(vec3 p) { oFog = 1.0 - fogTerm(p); }
void fogInAlpha(vec3 p) {
  oD0.a = c[5].w * (1.0 - fogTerm(p));
  oFog = 1.0;
}
vec4 threeLights(vec3 n) {
  vec4 d = vec4(max(0.0, dot(n, c[4].xyz)), max(0.0, dot(n, c[20].xyz)), max(0.0, dot(n, c[22].xyz)), 1.0);
  return vec4(dot(d, c[8]), dot(d, c[21]), dot(d, c[23]), c[5].w);
}
vec4 texPair(vec2 uv) {
  return vec4(c[25].x * uv.x + c[25].y * uv.y + c[25].w, c[26].x * uv.x + c[26].y * uv.y + c[26].w, 1.0, 1.0);
}
vec4 projectedOf(vec3 p) {
  vec4 q = vec4(p, 1.0);
  return vec4(dot(q, c[15]), dot(q, c[16]), dot(q, c[17]), dot(q, c[18]));
}
vec3 throughTexGen(vec3 d) { return vec3(dot(d, c[12].xyz), dot(d, c[13].xyz), dot(d, c[14].xyz)); }
vec3 reflectedView(vec3 p, vec3 n) {
  vec3 e = c[9].xyz - p;
  return 2.0 * dot(n, e) * n - e;
}
vec4 tangentOf(vec3 x, vec3 t, vec3 b, vec3 n, vec3 frameN) {
  float s = dot(n, frameN) >= 0.0 ? 1.0 : -1.0;
  return vec4(dot(x, t), dot(x, b), s * dot(x, frameN), 1.0);
}
vec4 toTangent(vec3 x, vec3 t, vec3 b, vec3 n) { return tangentOf(x, t, b, n, normalize(cross(t, b))); }
vec3 pointLight(vec3 p) {
  float a = max(0.0, 1.0 - length(c[27].xyz - p) / c[27].w);
  return a * c[28].rgb;
}
float power32(float x) {
  x = max(x, 0.0);
  x *= x; x *= x; x *= x; x *= x; x *= x;
  return x;
}
vec3 viewToward(vec3 p) { return normalize(c[9].xyz - p); }
vec3 lightColour(int i) { return vec3(c[8][i], c[21][i], c[23][i]); }
vec3 specularOf(vec3 p, vec3 n) {
  vec3 e = normalize(p - c[9].xyz);
  vec3 sum = vec3(0.0);
  sum += power32(-dot(n, normalize(e - c[4].xyz))) * lightColour(0);
  sum += power32(-dot(n, normalize(e - c[20].xyz))) * lightColour(1);
  sum += power32(-dot(n, normalize(e - c[22].xyz))) * lightColour(2);
  return sum;
}
)";

// What the bone layout's shaders add: the bone matrices are three rows from the register that
// each bone's index word names, and never below the constants the other shaders read.
const char* const kBoneInclude = R"(
vec4 boneRow(float at, int row) { return c[clamp(int(at) + row, 29, 95)]; }
vec3 boneSpace(vec3 v, float at) {
  vec4 q = vec4(v, 1.0);
  return vec3(dot(boneRow(at, 0), q), dot(boneRow(at, 1), q), dot(boneRow(at, 2), q));
}
vec3 boneTurn(vec3 v, float at) {
  return vec3(dot(boneRow(at, 0).xyz, v), dot(boneRow(at, 1).xyz, v), dot(boneRow(at, 2).xyz, v));
}
vec3 skinned() {
  return v4.x * boneSpace(v0.xyz, v6.x) + v4.y * boneSpace(v1.xyz, v6.y) + v4.z * boneSpace(v2.xyz, v6.z) +
         v4.w * boneSpace(v3.xyz, v6.w);
}
vec3 skinnedVector(vec3 v) {
  return v4.x * boneTurn(v, v6.x) + v4.y * boneTurn(v, v6.y) + v4.z * boneTurn(v, v6.z) + v4.w * boneTurn(v, v6.w);
}
)";

// ---- Model, lit and basis layouts

const char* const kDirlight = R"(void shade() {
  oPos = clipOf(v0.xyz); oD0 = threeLights(v3.xyz); oT0 = texPair(v7.xy); fog(v0.xyz);
})";
// Both texture sets get the same projected position from c15 to c18, with w kept undivided.
const char* const kTexgen = R"(void shade() {
  oPos = clipOf(v0.xyz); oD0 = threeLights(v3.xyz); oT0 = projectedOf(v0.xyz); oT1 = oT0; fog(v0.xyz);
})";
// Reflects the vector to the eye about the normal: with normal (0,0,1) and eye vector (1,0,1) the
// result is (-1,0,1). The length is left as it is, since a cube map lookup depends only on
// direction.
const char* const kCubic = R"(void shade() {
  oPos = clipOf(v0.xyz); oD0 = threeLights(v3.xyz);
  oT0 = vec4(throughTexGen(reflectedView(v0.xyz, v3.xyz)), 1.0); fog(v0.xyz);
})";
// The vertex colour passes through whole, so alpha comes from the vertex here and not from c[5].w.
const char* const kPrelit = R"(void shade() {
  oPos = clipOf(v0.xyz); oD0 = v5; oT0 = texPair(v7.xy); fog(v0.xyz);
})";
// Unlit: white with the alpha of c[5].w, and a zero second colour so that nothing is added from
// it.
const char* const kPretex = R"(void shade() {
  oPos = clipOf(v0.xyz); oT0 = projectedOf(v0.xyz); oT1 = oT0; oD0 = vec4(1.0, 1.0, 1.0, c[5].w);
  oD1 = vec4(0.0); fog(v0.xyz);
})";
// oD0 must be set before fogInAlpha, which then replaces its alpha; the other way round the fade
// would be lost. With c[5].w at 0.8 and a fog term of 0.25 the alpha is 0.8 * 0.75 = 0.6, and oFog
// stays at 1 so fog is not applied twice.
const char* const kVbump = R"(void shade() {
  oPos = clipOf(v0.xyz); oT0 = texPair(v7.xy); oT1 = oT0; oT2 = toTangent(c[4].xyz, v1.xyz, v2.xyz, v3.xyz);
  oD0 = vec4(1.0); fogInAlpha(v0.xyz); oD1 = c[5];
})";
// oT3 carries the half vector, the normalised sum of the light direction c[4] and the unit vector
// to the eye, turned into tangent space.
const char* const kVbmpspec = R"(void shade() {
  oPos = clipOf(v0.xyz); oT0 = texPair(v7.xy); oT1 = oT0; oT2 = oT0;
  oT3 = toTangent(normalize(c[4].xyz + viewToward(v0.xyz)), v1.xyz, v2.xyz, v3.xyz);
  oD0 = vec4(1.0); fogInAlpha(v0.xyz); oD1 = c[5];
})";
// oT1 to oT3 carry the rows of a matrix that takes a tangent-space normal to cube map space, with
// the eye vector spread over their w parts. The sign s flips the rebuilt normal where it disagrees
// with v3, as happens on mirrored texture mapping.
const char* const kVbmpcube = R"(void shade() {
  oPos = clipOf(v0.xyz); oD0 = threeLights(v3.xyz); fog(v0.xyz); oT0 = v7;
  vec3 t = v1.xyz, b = v2.xyz, n = normalize(cross(t, b));
  float s = dot(v3.xyz, n) >= 0.0 ? 1.0 : -1.0;
  vec3 e = throughTexGen(c[9].xyz - v0.xyz);
  oT1 = vec4(dot(t, c[12].xyz), dot(b, c[12].xyz), s * dot(n, c[12].xyz), e.x);
  oT2 = vec4(dot(t, c[13].xyz), dot(b, c[13].xyz), s * dot(n, c[13].xyz), e.y);
  oT3 = vec4(dot(t, c[14].xyz), dot(b, c[14].xyz), s * dot(n, c[14].xyz), e.z);
})";
// Works like kVbmpspec, but the light direction and colour come from each vertex, v4 and v5,
// instead of constants.
const char* const kVplbs = R"(void shade() {
  oPos = clipOf(v0.xyz); oT0 = texPair(v7.xy); oT1 = oT0; oT2 = oT0;
  oT3 = toTangent(normalize(v4.xyz + viewToward(v0.xyz)), v1.xyz, v2.xyz, v3.xyz);
  oD0 = vec4(1.0); fogInAlpha(v0.xyz); oD1 = v5;
})";
// The light is a point at c[27].xyz with its range in c[27].w, so its direction is found per
// vertex. Its colour falls off linearly: at distance 50 with a range of 200 it is 0.75 of c[28],
// and beyond the range it is zero.
const char* const kVbmpspom = R"(void shade() {
  oPos = clipOf(v0.xyz); oT0 = texPair(v7.xy); oT1 = oT0; oT2 = oT0;
  vec3 l = normalize(c[27].xyz - v0.xyz);
  oT3 = toTangent(normalize(l + viewToward(v0.xyz)), v1.xyz, v2.xyz, v3.xyz);
  oD0 = vec4(1.0); fogInAlpha(v0.xyz); oD1 = vec4(pointLight(v0.xyz), 1.0);
})";
// Adds to the lit base texture a reflection vector in oT2, built as in kCubic.
const char* const kVgloss = R"(void shade() {
  oPos = clipOf(v0.xyz); oD0 = threeLights(v3.xyz); oT0 = texPair(v7.xy); oT1 = oT0;
  oT2 = vec4(throughTexGen(reflectedView(v0.xyz, v3.xyz)), 1.0); fog(v0.xyz);
})";
// Both coordinate pairs go through the same c[25] and c[26] transform, so a shift of the base
// texture moves the second one as well.
const char* const kVlmap = R"(void shade() {
  oPos = clipOf(v0.xyz); oD0 = vec4(1.0, 1.0, 1.0, c[5].w); oT0 = texPair(v7.xy); oT1 = texPair(v8.xy);
  fog(v0.xyz);
})";
// kModelLayout has only one texture pair, so the second is read from the first two floats of v3,
// the place of the normal.
const char* const kVlmap2 = R"(void shade() {
  oPos = clipOf(v0.xyz); oD0 = vec4(1.0, 1.0, 1.0, c[5].w); oT0 = texPair(v7.xy); oT1 = texPair(v3.xy);
  fog(v0.xyz);
})";
// oFog is held at 1, which leaves the light's contribution unfogged.
const char* const kVomni = R"(void shade() {
  oPos = clipOf(v0.xyz); oT0 = texPair(v7.xy); oD0 = vec4(pointLight(v0.xyz), c[5].w); oFog = 1.0;
})";
// Scales the falloff by the angle to the light: a falloff of 0.75 and a cosine of 0.5 give 0.375.
const char* const kVomnin = R"(void shade() {
  oPos = clipOf(v0.xyz); oT0 = texPair(v7.xy);
  float facing = dot(v3.xyz, normalize(c[27].xyz - v0.xyz));
  oD0 = vec4(pointLight(v0.xyz) * facing, c[5].w); oFog = 1.0;
})";
// The direction to the light goes to oT2 for per-pixel bumps, while its falloff travels separately
// in oD1.
const char* const kVomnibmp = R"(void shade() {
  oPos = clipOf(v0.xyz); oT0 = texPair(v7.xy); oT1 = oT0;
  oT2 = toTangent(normalize(c[27].xyz - v0.xyz), v1.xyz, v2.xyz, v3.xyz);
  oD0 = vec4(1.0); fogInAlpha(v0.xyz); oD1 = vec4(pointLight(v0.xyz), 1.0);
})";
// Alpha fades with the projected depth, using the fog scale c[6].y: a depth of 25 with a scale of
// 0.01 leaves 0.75.
const char* const kShdwbkfc = R"(void shade() {
  oPos = clipOf(v0.xyz); oT0 = projectedOf(v0.xyz); oT1 = oT0;
  oD0 = vec4(1.0, 1.0, 1.0, 1.0 - clamp(oT0.w * c[6].y, 0.0, 1.0));
})";
// Sums a highlight for each of the three lights. power32 squares its input five times, so a cosine
// of 0.9 falls to about 0.034, and negative cosines are cut to zero first.
const char* const kVspecmap = R"(void shade() {
  oPos = clipOf(v0.xyz); oD0 = vec4(specularOf(v0.xyz, v3.xyz), 1.0); oT0 = texPair(v7.xy); fogInAlpha(v0.xyz);
})";
// The half vector takes oT2 here because the second texture pair goes to oT3.
const char* const kVlmbs = R"(void shade() {
  oPos = clipOf(v0.xyz); oT0 = texPair(v7.xy); oT1 = oT0; oT3 = texPair(v8.xy);
  oT2 = toTangent(normalize(v4.xyz + viewToward(v0.xyz)), v1.xyz, v2.xyz, v3.xyz);
  oD0 = vec4(1.0); fogInAlpha(v0.xyz);
})";
const char* const kVdetail = R"(void shade() {
  oPos = clipOf(v0.xyz); oD0 = v5; oT0 = texPair(v7.xy); oT1 = texPair(v8.xy); fog(v0.xyz);
})";
// oPos must be written first, since the texture coordinates are made from it. After division by w
// they run from 0 to 1 across the screen: x = -w gives 0, x = 0 gives 0.5 and x = w gives 1.
const char* const kPrelitsp = R"(void shade() {
  oPos = clipOf(v0.xyz); oT0 = vec4((oPos.x + oPos.w) * 0.5, (oPos.y + oPos.w) * 0.5, oPos.w, oPos.w);
  oD0 = vec4(1.0, 1.0, 1.0, c[5].w); fog(v0.xyz);
})";
// Reads the position only, as kStencilLayout supplies nothing else.
const char* const kVstencil = R"(void shade() {
  oPos = clipOf(v0.xyz); oD0 = vec4(0.0, 0.0, 0.0, c[5].w); oFog = 1.0;
})";
// Uses the vertex's own light direction v4 directly, without a half vector, and puts the second
// texture pair in oT2.
const char* const kVlmbd = R"(void shade() {
  oPos = clipOf(v0.xyz); fog(v0.xyz); oT0 = texPair(v7.xy); oT1 = oT0; oT2 = texPair(v8.xy);
  oT3 = toTangent(v4.xyz, v1.xyz, v2.xyz, v3.xyz); oD0 = vec4(1.0, 1.0, 1.0, c[5].w);
})";
// Without a second texture pair the light direction moves to oT2, and its colour comes from v5
// through oD1.
const char* const kVplbd = R"(void shade() {
  oPos = clipOf(v0.xyz); fog(v0.xyz); oT0 = texPair(v7.xy); oT1 = oT0;
  oT2 = toTangent(v4.xyz, v1.xyz, v2.xyz, v3.xyz); oD1 = v5;
})";
// The first texture coordinate measures how squarely the surface faces the eye: with c[25].w at 0
// it is 1 face on and 0 at the silhouette.
const char* const kVmembran = R"(void shade() {
  oPos = clipOf(v0.xyz); oT0 = vec4(dot(viewToward(v0.xyz), v3.xyz) + c[25].w, 1.0, 1.0, 1.0);
  oD0 = vec4(1.0, 1.0, 1.0, c[5].w); fog(v0.xyz);
})";
// threeLights already sets alpha to c[5].w; fogInAlpha, called after it, replaces that with the
// faded value.
const char* const kVlmtx = R"(void shade() {
  oPos = clipOf(v0.xyz); oT0 = texPair(v7.xy); oT1 = projectedOf(v0.xyz); oT2 = oT1;
  oD0 = threeLights(v3.xyz); fogInAlpha(v0.xyz);
})";
// The eye direction is taken from c[9] alone, so the reflection changes with the normal and not
// with the position. Halving and adding 0.5 moves it from -1..1 to 0..1: a normal along the eye
// direction (0,0,1) lands at 0.5, 0.5.
const char* const kVenvglos = R"(void shade() {
  oPos = clipOf(v0.xyz); oD0 = threeLights(v3.xyz); fog(v0.xyz);
  vec3 e = normalize(c[9].xyz), n = v3.xyz;
  oT0 = vec4(0.5 * (2.0 * dot(e, n) * n - e).xy + 0.5, 1.0, 1.0); oT1 = texPair(v7.xy);
})";

// ---- Bone layout: fog and projection from v0, the position in the first bone's space

const char* const kVskel = R"(void shade() {
  oPos = clipOf(skinned()); oD0 = threeLights(normalize(skinnedVector(v5.xyz))); oT0 = texPair(v7.xy);
  fog(v0.xyz);
})";
// The highlight needs the blended position p, so it is computed once and used twice. Normals are
// normalised after blending because a blend shortens them: two at right angles with equal weights
// give a length of about 0.71.
const char* const kVskels = R"(void shade() {
  vec3 p = skinned(); oPos = clipOf(p); oD0 = vec4(specularOf(p, normalize(skinnedVector(v5.xyz))), 1.0);
  oT0 = texPair(v7.xy); fogInAlpha(v0.xyz);
})";
// Only the clip position and the light use the blended vertex; the projected coordinates stay with
// v0.
const char* const kVskeltex = R"(void shade() {
  oPos = clipOf(skinned()); oD0 = threeLights(normalize(skinnedVector(v5.xyz)));
  oT0 = projectedOf(v0.xyz); oT1 = oT0; fog(v0.xyz);
})";
// The tangents are blended but not normalised, and the cross product goes to tangentOf as it is;
// toTangent would normalise it.
const char* const kVskelspc = R"(void shade() {
  vec3 p = skinned(); oPos = clipOf(p);
  vec3 n = normalize(skinnedVector(v5.xyz)), t = skinnedVector(v8.xyz), b = skinnedVector(v9.xyz);
  oT3 = tangentOf(normalize(c[4].xyz + viewToward(p)), t, b, n, cross(t, b));
  oT0 = texPair(v7.xy); oT1 = oT0; oT2 = oT0; oD0 = vec4(1.0); fogInAlpha(v0.xyz); oD1 = c[5];
})";
const char* const kVskelbmp = R"(void shade() {
  vec3 p = skinned(); oPos = clipOf(p);
  vec3 n = normalize(skinnedVector(v5.xyz)), t = skinnedVector(v8.xyz), b = skinnedVector(v9.xyz);
  oT0 = texPair(v7.xy); oT1 = oT0; oT2 = tangentOf(c[4].xyz, t, b, n, cross(t, b));
  oD0 = vec4(1.0); fogInAlpha(v0.xyz); oD1 = c[5];
})";
// The view vector starts from v0 but is compared with the blended normal.
const char* const kVsklmbrn = R"(void shade() {
  oPos = clipOf(skinned()); oD0 = vec4(1.0, 1.0, 1.0, c[5].w);
  oT0 = vec4(dot(normalize(c[9].xyz - v0.xyz), normalize(skinnedVector(v5.xyz))) + c[25].w, 1.0, 1.0, 1.0);
  fog(v0.xyz);
})";
const char* const kVskelenv = R"(void shade() {
  oPos = clipOf(skinned()); vec3 n = normalize(skinnedVector(v5.xyz)); oD0 = threeLights(n);
  vec3 e = normalize(c[9].xyz); oT0 = vec4(0.5 * (2.0 * dot(e, n) * n - e).xy + 0.5, 1.0, 1.0); fog(v0.xyz);
})";

// An entry's position is its shader number, and the draw functions use these numbers as literals:
// 16 is kVskel, 24 kShdwbkfc on kModelLayout, 37 kPrelitsp on kLitLayout. New entries therefore
// belong at the end, together with a larger kVertexShaderCount. The vertex format flags are zero
// for the lit, basis and bone layouts, and the screen entry has a null body, which code that
// builds shaders must allow for.
SVertexShaderEntry gVertexShaders[kVertexShaderCount] = {
    {&kModelLayout, kDirlight, "Dirlight", kFvfXyz | kFvfNormal | kFvfTex1, 0},
    {&kModelLayout, kTexgen, "Texgen", kFvfXyz | kFvfNormal | kFvfTex1, 0},
    {&kBasisLayout, kTexgen, "Texgen", 0, 0},
    {&kModelLayout, kCubic, "Cubic", kFvfXyz | kFvfNormal | kFvfTex1, 0},
    {&kLitLayout, kPrelit, "Prelit", 0, 0},
    {&kPackedLitLayout, kPrelit, "Prelit", kFvfXyz | kFvfDiffuse | kFvfTex1, 0},
    {&kBasisLayout, kPrelit, "Prelit", 0, 0},
    {&kLitLayout, kPretex, "Pretex", 0, 0},
    {&kBasisLayout, kVbump, "Vbump", 0, 0},
    {&kBasisLayout, kVbmpspec, "Vbmpspec", 0, 0},
    {&kBasisLayout, kVbmpcube, "Vbmpcube", 0, 0},
    {&kBasisLayout, kVplbs, "Vplbs", 0, 0},
    {&kBasisLayout, kVbmpspom, "Vbmpspom", 0, 0},
    {&kModelLayout, kVgloss, "Vgloss", kFvfXyz | kFvfNormal | kFvfTex1, 0},
    {&kBasisLayout, kVlmap, "Vlmap", 0, 0},
    {&kModelLayout, kVlmap2, "Vlmap2", kFvfXyz | kFvfNormal | kFvfTex1, 0},
    {&kBoneLayout, kVskel, "Vskel", 0, 0},
    {&kBoneLayout, kVskels, "Vskels", 0, 0},
    {&kBoneLayout, kVskeltex, "Vskeltex", 0, 0},
    {&kLitLayout, kVomni, "Vomni", 0, 0},
    {&kPackedLitLayout, kVomni, "Vomni", kFvfXyz | kFvfDiffuse | kFvfTex1, 0},
    {&kModelLayout, kVomnin, "Vomnin", kFvfXyz | kFvfNormal | kFvfTex1, 0},
    {&kBasisLayout, kVomnibmp, "Vomnibmp", 0, 0},
    {&kScreenLayout, nullptr, "Tlvertex", kFvfXyzRhw | kFvfDiffuse | kFvfSpecular | kFvfTex1, 0},
    {&kModelLayout, kShdwbkfc, "Shdwbkfc", kFvfXyz | kFvfNormal | kFvfTex1, 0},
    {&kModelLayout, kVspecmap, "Vspecmap", kFvfXyz | kFvfNormal | kFvfTex1, 0},
    {&kBasisLayout, kVspecmap, "Vspecmap", 0, 0},
    {&kBoneLayout, kVskelspc, "Vskelspc", 0, 0},
    {&kBoneLayout, kVskelbmp, "Vskelbmp", 0, 0},
    {&kBoneLayout, kVsklmbrn, "Vsklmbrn", 0, 0},
    {&kBoneLayout, kVskelenv, "Vskelenv", 0, 0},
    {&kBasisLayout, kVomni, "Vomni", 0, 0},
    {&kBasisLayout, kVomnin, "Vomnin", 0, 0},
    {&kBasisLayout, kDirlight, "Dirlight", 0, 0},
    {&kBasisLayout, kShdwbkfc, "Shdwbkfc", 0, 0},
    {&kBasisLayout, kVlmbs, "Vlmbs", 0, 0},
    {&kBasisLayout, kVdetail, "Vdetail", 0, 0},
    {&kLitLayout, kPrelitsp, "Prelitsp", 0, 0},
    {&kBasisLayout, kPrelitsp, "Prelitsp", 0, 0},
    {&kStencilLayout, kVstencil, "Vstencil", kFvfXyz, 0},
    {&kBasisLayout, kVlmbd, "Vlmbd", 0, 0},
    {&kBasisLayout, kVplbd, "Vplbd", 0, 0},
    {&kBasisLayout, kVmembran, "Vmembran", 0, 0},
    {&kBasisLayout, kVlmtx, "Vlmtx", 0, 0},
    {&kBasisLayout, kVenvglos, "Venvglos", 0, 0},
};
