// Vertex and pixel programs: the back end's shaders wrapped in the device's conventions, the
// fixed-function programs that stand in for the device's own vertex and pixel processing, and
// the linked pairs.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "platform/gpu/gpuinternal.h"
#include "platform/os/debugout.h"

namespace plat::gpu {

namespace {

// Builds GLSL text for vertex and pixel programs, compiles it, and links vertex and pixel shaders
// into pairs kept in gDevice. The create calls wrap a caller's body, compile it at once and hand
// out an index plus one as its handle; the set calls just record a choice in gDevice. From the
// current states, pixelVariant and fixedStageKey derive the keys that programFor takes to find a
// linked pair or to compile and link what is missing. Shaders outlive the programs linked from
// them, so one shader can serve many pairs. Deleting a shader therefore drops its pairs first, and
// destroyPrograms empties the lot.
const char* kVersion = "#version 330 core\n";
// DeviceBlock must match SDeviceBlock member for member and in the same order, because the
// struct's bytes are read through this std140 layout. A field added to one side alone shifts those
// after it. GLSL matrices are column-major by default, so four consecutive floats of world form
// one column of dWorld. The 96 here is kVertexConstants.
const char* kCommon = R"(layout(std140) uniform VSConstants { vec4 c[96]; };
layout(std140) uniform DeviceBlock {
  vec4 dViewport;
  vec4 dPixel;
  vec4 dFogColour;
  vec4 dFogParams;
  vec4 dAlphaTest;
  ivec4 dStage[4];
  vec4 dPsc[8];
  mat4 dWorld;
  mat4 dView;
  mat4 dProjection;
  mat4 dTexture0;
  vec4 dLightDirection[4];
  vec4 dLightDiffuse[4];
  vec4 dLightAmbient[4];
  ivec4 dLightOn;
  vec4 dMaterialDiffuse;
  vec4 dMaterialAmbient;
  vec4 dMaterialEmissive;
  vec4 dGlobalAmbient;
  ivec4 dFlags;
};
)";

// The device's clip space has z from 0 to w and y up on a target whose top row is drawn first;
// its pixel centres lie on whole coordinates.
const char* kVertexOutputs = R"(
out vec4 vD0;
out vec4 vD1;
out vec4 vT0;
out vec4 vT1;
out vec4 vT2;
out vec4 vT3;
out float vFog;
flat out vec4 vFinish;
vec4 oPos = vec4(0.0, 0.0, 0.0, 1.0);
vec4 oD0 = vec4(1.0);
vec4 oD1 = vec4(0.0);
vec4 oT0 = vec4(0.0, 0.0, 0.0, 1.0);
vec4 oT1 = vec4(0.0, 0.0, 0.0, 1.0);
vec4 oT2 = vec4(0.0, 0.0, 0.0, 1.0);
vec4 oT3 = vec4(0.0, 0.0, 0.0, 1.0);
float oFog = 1.0;
void shade();
void main() {
  shade();
  vec4 p = oPos;
  p.y = -p.y;
  p.xy += dPixel.xy * p.w;
  p.z = 2.0 * p.z - p.w;
  gl_Position = p;
  vD0 = clamp(oD0, 0.0, 1.0);
  vD1 = clamp(oD1, 0.0, 1.0);
  vT0 = oT0;
  vT1 = oT1;
  vT2 = oT2;
  vT3 = oT3;
  vFog = clamp(oFog, 0.0, 1.0);
  vFinish = vec4(dFogColour.rgb, dAlphaTest.z);
}
)";

// Every input a pixel program may read. The embedded shaders declare only those they read: the
// driver then interpolates nothing else.
const char* kAllPixelInputs = R"(
in vec4 vD0;
in vec4 vD1;
in vec4 vT0;
in vec4 vT1;
in vec4 vT2;
in vec4 vT3;
in float vFog;
)";

// The fog colour and the alpha reference reach the pixel programs as a flat input: llvmpipe
// fetches a uniform block's values lane by lane in every pixel, a flat input once per triangle.
const char* kPixelInputs = R"(
#if defined(ALPHA_PASSES) || defined(FOG)
flat in vec4 vFinish;
#endif
out vec4 fragColour;
vec4 v0;
vec4 v1;
vec4 t0 = vec4(0.0, 0.0, 0.0, 1.0);
vec4 t1 = vec4(0.0, 0.0, 0.0, 1.0);
vec4 t2 = vec4(0.0, 0.0, 0.0, 1.0);
vec4 t3 = vec4(0.0, 0.0, 0.0, 1.0);
vec4 expand(vec4 x) { return 2.0 * x - 1.0; }
void finishPixel(vec4 r) {
#ifdef ALPHA_PASSES
  float a = floor(r.a * 255.0 + 0.5);
  float ref = vFinish.a;
  if (!(ALPHA_PASSES)) discard;
#endif
#ifdef FOG
  r.rgb = mix(vFinish.rgb, r.rgb, vFog);
#endif
  fragColour = r;
}
)";

// The variant's settings as definitions for the program text.
std::string variantDefinitions(uint32_t variant) {
  // Indexed by the low four bits of the variant, so the order must follow the comparison values
  // that pixelVariant stores there. The texts name a and ref, the locals of finishPixel, which
  // hold alpha and reference on the 0..255 scale. Variant 21 is 5 + 16: it defines ALPHA_PASSES as
  // a > ref, and FOG.
  static const char* const kPasses[9] = {nullptr, "false", "a < ref", "a == ref", "a <= ref",
                                         "a > ref", "a != ref", "a >= ref", nullptr};
  std::string s;
  uint32_t f = variant & 15;
  // The four bits can hold up to 15 but the table ends at 8, hence the range check. Entries 0 and
  // 8 define nothing, which leaves the test and its discard out of finishPixel.
  if (f < 9 && kPasses[f]) s += std::string("#define ALPHA_PASSES ") + kPasses[f] + "\n";
  if (variant & 16) s += "#define FOG\n";
  return s;
}

// A stage's 2D coordinates from its texture set, divided as the variant projects them.
std::string stageCoordinates(uint32_t variant, int stage) {
  std::string set = "vT" + std::to_string(stage);
  // Two bits per stage start at bit 5, as pixelVariant packs them. With variant 256, stage 1
  // shifts by 7 and gets 2, giving vT1.xy / vT1.z.
  switch ((variant >> (5 + 2 * stage)) & 3) {
    case 1: return set + ".xy / " + set + ".y";
    case 2: return set + ".xy / " + set + ".z";
    case 3: return set + ".xy / " + set + ".w";
    default: return set + ".xy";
  }
}

// Fixed-function vertex processing for one vertex format.
std::string fixedVertexSource(uint32_t fvf) {
  // The version directive has to come first in GLSL, so each source starts with it. Inputs are
  // declared just for what the format carries, at the location that matches the register number;
  // shade() works on locals that fall back to defaults for the rest.
  std::string s = kVersion;
  s += kCommon;
  s += "layout(location = 0) in vec4 v0;\n";
  if (fvf & kFvfNormal) s += "layout(location = 3) in vec4 v3;\n";
  if (fvf & kFvfDiffuse) s += "layout(location = 5) in vec4 v5;\n";
  if (fvf & kFvfSpecular) s += "layout(location = 6) in vec4 v6;\n";
  if (fvf & kFvfTex1) s += "layout(location = 7) in vec4 v7;\n";
  s += kVertexOutputs;
  s += "void shade() {\n";
  s += std::string("  vec4 diffuse = ") + ((fvf & kFvfDiffuse) ? "v5" : "vec4(1.0)") + ";\n";
  s += std::string("  vec4 specular = ") + ((fvf & kFvfSpecular) ? "v6" : "vec4(0.0)") + ";\n";
  // The third component is 1 so that a texture matrix can move the coordinates: dTexture0 * (u, v,
  // 1, 0) adds its third column unscaled. The one coordinate set feeds all four stages.
  s += std::string("  vec4 tex = ") + ((fvf & kFvfTex1) ? "vec4(v7.xy, 1.0, 0.0)" : "vec4(0.0, 0.0, 1.0, 0.0)") +
       ";\n";
  if (fvf & kFvfXyzRhw) {
    // These positions are already in pixels, with the reciprocal of w in v0.w. They are turned
    // back into clip space: in a viewport at x 0 and 640 wide, x 320 gives 320 / 640 * 2 - 1 = 0,
    // the centre. Multiplying by w cancels the later division by w yet keeps interpolation
    // perspective-correct; v0.w 0.5 gives w 2, and zero or less gives 1. Fog comes from the
    // specular alpha.
    s += R"(
  float w = v0.w > 0.0 ? 1.0 / v0.w : 1.0;
  vec2 ndc = vec2((v0.x - dViewport.x) / dViewport.z * 2.0 - 1.0, 1.0 - (v0.y - dViewport.y) / dViewport.w * 2.0);
  oPos = vec4(ndc * w, v0.z * w, w);
  oD0 = diffuse;
  oD1 = specular;
  oFog = specular.a;
  oT0 = tex; oT1 = tex; oT2 = tex; oT3 = tex;
}
)";
    return s;
  }
  // A format without normals gets a zero vector. The shader normalizes only a non-zero one, so
  // such vertices receive no directional light instead of undefined values.
  s += std::string("  vec3 normal = ") + ((fvf & kFvfNormal) ? "v3.xyz" : "vec3(0.0)") + ";\n";
  // Lighting is worked out in view space: the normal and the light directions both go through
  // dView. A light's direction points away from the light, hence the minus sign before the dot
  // product.
  s += R"(
  vec4 viewPos = dView * (dWorld * vec4(v0.xyz, 1.0));
  oPos = dProjection * viewPos;
  vec3 n = mat3(dView) * (mat3(dWorld) * normal);
  if (dot(n, n) > 0.0) n = normalize(n);
  if (dFlags.x != 0) {
    vec3 ambient = dGlobalAmbient.rgb;
    vec3 light = vec3(0.0);
    for (int i = 0; i < 3; i++) {
      if (dLightOn[i] == 0) continue;
      ambient += dLightAmbient[i].rgb;
      vec3 l = mat3(dView) * dLightDirection[i].xyz;
      if (dot(l, l) > 0.0) light += max(dot(n, -normalize(l)), 0.0) * dLightDiffuse[i].rgb;
    }
)";
  // A diffuse colour in the vertex replaces the material's diffuse colour under lighting. It also
  // supplies the lit alpha, since oD0 takes material.a unchanged.
  s += std::string("    vec4 material = ") + ((fvf & kFvfDiffuse) ? "diffuse" : "dMaterialDiffuse") + ";\n";
  // Vertex fog falls linearly with view depth: start 10, end 50 and depth 20 give (50 - 20) / (50
  // - 10) = 0.75, and main() clamps the result. Generated coordinates replace the vertex's own: 1
  // takes the view-space position, 2 the eye vector reflected about the normal. The texture matrix
  // applies to stage 0 alone, after any generation.
  s += R"(
    oD0 = vec4(dMaterialEmissive.rgb + ambient * dMaterialAmbient.rgb + light * material.rgb, material.a);
  } else {
    oD0 = diffuse;
  }
  oD1 = specular;
  oFog = 1.0;
  if (dFogParams.w != 0.0) oFog = (dFogParams.z - viewPos.z) / (dFogParams.z - dFogParams.y);
  vec3 eye = normalize(viewPos.xyz);
  vec4 coords[4];
  for (int s = 0; s < 4; s++) {
    vec4 tc = tex;
    if (dStage[s].z == 1) tc = vec4(viewPos.xyz, 1.0);
    else if (dStage[s].z == 2) tc = vec4(reflect(eye, n), 1.0);
    if (s == 0 && dStage[0].y != 0) tc = dTexture0 * tc;
    coords[s] = tc;
  }
  oT0 = coords[0]; oT1 = coords[1]; oT2 = coords[2]; oT3 = coords[3];
}
)";
  return s;
}

// The stage setup's fields (see fixedStageKey): operations 0 end of the stages (colour) or the
// current alpha kept (alpha), 1 first argument, 2 second, 3 product, 4 doubled product, 5 sum;
// arguments 0 diffuse, 1 current, 2 texture, 3 specular.
constexpr int kStageBits = 15;
// These readers undo the packing of stageOperationKey and fixedStageKey, so shifts must change on
// both sides together. Example: colour texture * current is 3 + (2 << 3) + (1 << 5) = 51, alpha
// from the texture is (1 + (2 << 3)) << 7 = 2176, and sampling adds 16384. The stage is 18611.
int colourOpOf(uint64_t stage) { return int(stage & 7); }
int colourArg1Of(uint64_t stage) { return int((stage >> 3) & 3); }
int colourArg2Of(uint64_t stage) { return int((stage >> 5) & 3); }
int alphaOpOf(uint64_t stage) { return int((stage >> 7) & 7); }
int alphaArg1Of(uint64_t stage) { return int((stage >> 10) & 3); }
int alphaArg2Of(uint64_t stage) { return int((stage >> 12) & 3); }
bool samplesOf(uint64_t stage) { return (stage >> 14) & 1; }

// The names are GLSL variables of the text fixedPixelSource writes. The locals current and tex
// must be in scope wherever the result is inserted.
std::string stageArgument(int a) {
  static const char* const kArgs[4] = {"vD0", "current", "tex", "vD1"};
  return kArgs[a & 3];
}

// Returns an expression, not a statement, so the caller can take .rgb or .a from it. The doubled
// product and the sum can exceed 1 and are clamped; a plain product of values in 0..1 cannot. Code
// 0 has to be handled by the caller, as it would come out as the first argument here.
std::string stageOperation(int op, int a1, int a2) {
  std::string x = stageArgument(a1), y = stageArgument(a2);
  switch (op) {
    case 2: return y;
    case 3: return x + " * " + y;
    case 4: return "clamp(2.0 * " + x + " * " + y + ", 0.0, 1.0)";
    case 5: return "clamp(" + x + " + " + y + ", 0.0, 1.0)";
    default: return x;
  }
}

// Fixed-function pixel processing: the texture stages' colour and alpha operations written out
// for one stage setup, so that no pixel branches on them.
std::string fixedPixelSource(uint32_t variant, uint64_t stages) {
  std::string s = kVersion;
  // The definitions must precede kPixelInputs, whose #if and #ifdef lines test them, and must
  // follow the version line.
  s += variantDefinitions(variant);
  s += kCommon;
  s += "uniform sampler2D s0;\nuniform sampler2D s1;\nuniform sampler2D s2;\nuniform sampler2D s3;\n";
  s += kAllPixelInputs;
  s += kPixelInputs;
  // The running colour starts as the diffuse colour, so a key whose first stage is disabled draws
  // plain vertex colour.
  s += "void main() {\n  vec4 current = vD0;\n";
  for (int n = 0; n < 4; n++) {
    // Stage n occupies bits 15n to 15n + 14, so stage 1 is bits 15 to 29. The mask keeps the later
    // stages and the specular bit out of it.
    uint64_t stage = (stages >> (kStageBits * n)) & ((1u << kStageBits) - 1);
    if (colourOpOf(stage) == 0) break;
    std::string i = std::to_string(n);
    s += "  {\n";
    // A stage that reads a texture while none is set sees opaque white, so a product with it
    // leaves the other argument unchanged.
    if (samplesOf(stage))
      s += "    vec4 tex = texture(s" + i + ", " + stageCoordinates(variant, n) + ");\n";
    else
      s += "    vec4 tex = vec4(1.0);\n";
    s += "    vec4 colour = " + stageOperation(colourOpOf(stage), colourArg1Of(stage), colourArg2Of(stage)) + ";\n";
    if (alphaOpOf(stage) == 0)
      s += "    float alpha = current.a;\n";
    else
      s += "    float alpha = (" + stageOperation(alphaOpOf(stage), alphaArg1Of(stage), alphaArg2Of(stage)) + ").a;\n";
    // Colour and alpha are both computed from the old current before it is replaced. Assigning the
    // colour first would let the alpha operation see this stage's result.
    s += "    current = vec4(colour.rgb, alpha);\n  }\n";
  }
  // The specular colour is added after the last stage and before the alpha test and fog in
  // finishPixel. Alpha is left alone.
  if ((stages >> 60) & 1) s += "  current.rgb = clamp(current.rgb + vD1.rgb, 0.0, 1.0);\n";
  s += "  finishPixel(current);\n}\n";
  return s;
}

// Returns 0 on failure, after sending the driver's log to the debugger output and deleting the
// shader object. On success the caller owns the shader.
GLuint compile(GLenum kind, const std::string& source, const char* what) {
  GLuint shader = gl::glCreateShader(kind);
  const char* text = source.c_str();
  gl::glShaderSource(shader, 1, &text, nullptr);
  gl::glCompileShader(shader);
  GLint ok = 0;
  gl::glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = "";
    gl::glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    debuggerOutput((std::string("**WARNING** GLSL ") + what + " rejected:\n" + log + "\n").c_str());
    gl::glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint link(GLuint vertex, GLuint pixel) {
  GLuint program = gl::glCreateProgram();
  gl::glAttachShader(program, vertex);
  gl::glAttachShader(program, pixel);
  gl::glLinkProgram(program);
  // Once linked, the program no longer needs its shaders. Detaching them lets a later
  // glDeleteShader free a shader at once, without waiting for the programs that used it.
  gl::glDetachShader(program, vertex);
  gl::glDetachShader(program, pixel);
  GLint ok = 0;
  gl::glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = "";
    gl::glGetProgramInfoLog(program, sizeof log, nullptr, log);
    debuggerOutput((std::string("**WARNING** GLSL program rejected:\n") + log + "\n").c_str());
    gl::glDeleteProgram(program);
    return 0;
  }
  GLuint index = gl::glGetUniformBlockIndex(program, "VSConstants");
  // Binding points are stored in the program, so setting them once after linking is enough: 0 for
  // the vertex constants, 1 for the device block.
  if (index != GL_INVALID_INDEX) gl::glUniformBlockBinding(program, index, 0);
  index = gl::glGetUniformBlockIndex(program, "DeviceBlock");
  if (index != GL_INVALID_INDEX) gl::glUniformBlockBinding(program, index, 1);
  // glUniform1i writes to the program in use, so this one is made current first. Sampler sN then
  // reads texture unit N for the program's lifetime; a location of -1 means the program does not
  // use that sampler.
  gl::glUseProgram(program);
  const char* names[4] = {"s0", "s1", "s2", "s3"};
  for (int i = 0; i < 4; i++) {
    GLint at = gl::glGetUniformLocation(program, names[i]);
    if (at >= 0) gl::glUniform1i(at, i);
  }
  // Linking has changed the program in use, so the record must follow, or a comparison with
  // currentProgram would go by the previous one.
  gDevice.currentProgram = program;
  return program;
}


}  // namespace

// The body must define shade(), which the main() in kVertexOutputs calls, and leaves its results
// in oPos, oD0 and the other o variables. It can read just the v registers its layout names, as no
// others are declared. The handle stays 0 on failure.
Result createVertexShader(const SVertexLayout& layout, const char* body, uint32_t* handle) {
  *handle = 0;
  if (!gDevice.exists) return kErrInvalidDevice;
  if (!body || layout.count < 1 || layout.count > 16) return kErrInvalidCall;
  std::string s = kVersion;
  s += kCommon;
  // Every register is read as four components; the missing ones are 0, 0, 0, 1.
  bool seen[16] = {};
  for (int i = 0; i < layout.count; i++) {
    int reg = layout.elements[i].reg;
    // Two elements on one register would declare the same input twice, so a repeated register is
    // refused before compiling.
    if (reg > 15 || seen[reg]) return kErrInvalidCall;
    seen[reg] = true;
    char line[64];
    snprintf(line, sizeof line, "layout(location = %d) in vec4 v%d;\n", reg, reg);
    s += line;
  }
  s += kVertexOutputs;
  s += body;
  GLuint shader = compile(GL_VERTEX_SHADER, s, "vertex shader");
  if (!shader) return kErrInvalidCall;
  SVertexShaderObject object;
  object.used = true;
  object.layout.assign(layout.elements, layout.elements + layout.count);
  object.shader = shader;
  gDevice.vertexShaders.push_back(object);
  *handle = uint32_t(gDevice.vertexShaders.size());
  return kOk;
}

namespace {

// The four sampler letters steer the text: 2 and C make main() sample a 2D or cube texture into tN
// before shade() runs, while c declares a cube sampler and leaves any lookup to the body. Other
// letters declare a 2D sampler without a lookup.
std::string pixelSource(const SPixelShaderObject& o, uint32_t variant) {
  std::string s = kVersion;
  s += variantDefinitions(variant);
  s += kCommon;
  for (int i = 0; i < 4; i++) {
    char line[64];
    snprintf(line, sizeof line, "uniform %s s%d;\n",
             o.samplers[i] == 'C' || o.samplers[i] == 'c' ? "samplerCube" : "sampler2D", i);
    s += line;
  }
  // A plain text search: a longer name containing v1 also matches, which merely declares one more
  // input.
  bool usesSpecular = o.body.find("v1") != std::string::npos;
  s += "in vec4 vD0;\n";
  if (usesSpecular) s += "in vec4 vD1;\n";
  for (int i = 0; i < 4; i++) {
    std::string set = "vT" + std::to_string(i);
    if (o.samplers[i] == '2' || o.samplers[i] == 'C' || o.body.find(set) != std::string::npos)
      s += "in vec4 " + set + ";\n";
  }
  if (variant & 16) s += "in float vFog;\n";
  s += kPixelInputs;
  // This must come after kCommon, where c is the name of the vertex constant array. Defined
  // earlier, the macro would rewrite that declaration as well. From here on c[n] in the body means
  // dPsc[n].
  s += "#define c dPsc\n";
  s += "vec4 shade();\n";
  s += o.body;
  s += "\nvoid main() {\n  v0 = vD0;\n";
  if (usesSpecular) s += "  v1 = vD1;\n";
  // Registers not sampled here keep their initial 0, 0, 0, 1 from kPixelInputs. Cube lookups use
  // xyz undivided, whatever projection bits the variant holds.
  for (int i = 0; i < 4; i++) {
    std::string n = std::to_string(i);
    if (o.samplers[i] == '2')
      s += "  t" + n + " = texture(s" + n + ", " + stageCoordinates(variant, i) + ");\n";
    else if (o.samplers[i] == 'C')
      s += "  t" + n + " = texture(s" + n + ", vT" + n + ".xyz);\n";
  }
  // The result is clamped before finishPixel, so the alpha test and fog work on values in 0..1.
  s += "  finishPixel(clamp(shade(), 0.0, 1.0));\n}\n";
  return s;
}

// The compiled variant, compiled on first use.
GLuint pixelVariantShader(std::vector<SPixelVariant>& variants, uint32_t variant, uint64_t stages,
                          const std::function<std::string()>& source, const char* what) {
  // The source is passed as a function so that its text is built only on a miss. A failed compile
  // is not stored, so the next request for that variant tries again.
  for (const SPixelVariant& v : variants)
    if (v.variant == variant && v.stages == stages) return v.shader;
  GLuint shader = compile(GL_FRAGMENT_SHADER, source(), what);
  if (shader) variants.push_back(SPixelVariant{variant, stages, shader});
  return shader;
}

void deleteVariants(std::vector<SPixelVariant>& variants) {
  for (const SPixelVariant& v : variants) gl::glDeleteShader(v.shader);
  variants.clear();
}

}  // namespace

// pixelSource indexes the sampler string at 0 to 3, hence the demand for exactly four letters. The
// texts are kept because further variants are built from them when first drawn.
Result createPixelShader(const char* samplers, const char* body, uint32_t* handle) {
  *handle = 0;
  if (!gDevice.exists) return kErrInvalidDevice;
  if (!body || !samplers || strlen(samplers) != 4) return kErrInvalidCall;
  SPixelShaderObject object;
  object.used = true;
  object.samplers = samplers;
  object.body = body;
  // The plain variant now: a program the driver refuses is refused here.
  if (!pixelVariantShader(object.variants, 0, 0, [&] { return pixelSource(object, 0); }, "pixel shader"))
    return kErrInvalidCall;
  gDevice.pixelShaders.push_back(std::move(object));
  *handle = uint32_t(gDevice.pixelShaders.size());
  return kOk;
}

namespace {

// Removes the linked pairs for which the test holds. After an erase the next entry moves into slot
// i, so i advances only when nothing was removed.
void forgetPrograms(bool (*uses)(const SProgram& program, uint32_t handle), uint32_t handle) {
  for (size_t i = 0; i < gDevice.programs.size();) {
    if (uses(gDevice.programs[i], handle)) {
      // OpenGL keeps a deleted program alive while it is in use. Unbinding it first frees it now,
      // and clearing the record keeps a reused name from being taken for the program still bound.
      if (gDevice.currentProgram == gDevice.programs[i].program) {
        gl::glUseProgram(0);
        gDevice.currentProgram = 0;
      }
      gl::glDeleteProgram(gDevice.programs[i].program);
      gDevice.programs.erase(gDevice.programs.begin() + long(i));
    } else {
      i++;
    }
  }
}

}  // namespace

Result deleteVertexShader(uint32_t handle) {
  if (!gDevice.exists || handle < 1 || handle > gDevice.vertexShaders.size() ||
      !gDevice.vertexShaders[handle - 1].used)
    return kErrInvalidCall;
  SVertexShaderObject& o = gDevice.vertexShaders[handle - 1];
  forgetPrograms([](const SProgram& p, uint32_t h) { return p.vertexKey == h; }, handle);
  gl::glDeleteShader(o.shader);
  // The slot is emptied but stays in the vector, since erasing it would shift the handles after
  // it. Creation appends, so the number is not handed out again until destroyPrograms clears the
  // vector.
  o = SVertexShaderObject{};
  if (gDevice.vertexShader == handle) gDevice.vertexShader = 0;
  return kOk;
}

Result deletePixelShader(uint32_t handle) {
  if (!gDevice.exists || handle < 1 || handle > gDevice.pixelShaders.size() || !gDevice.pixelShaders[handle - 1].used)
    return kErrInvalidCall;
  SPixelShaderObject& o = gDevice.pixelShaders[handle - 1];
  // Pairs with the fixed-function pixel program carry pixelKey 0 and so cannot match a handle,
  // which starts at 1.
  forgetPrograms([](const SProgram& p, uint32_t h) { return p.pixelKey == h; }, handle);
  deleteVariants(o.variants);
  o = SPixelShaderObject{};
  if (gDevice.pixelShader == handle) gDevice.pixelShader = 0;
  return kOk;
}

Result setVertexShader(uint32_t handle) {
  if (!gDevice.exists || handle < 1 || handle > gDevice.vertexShaders.size() ||
      !gDevice.vertexShaders[handle - 1].used)
    return kErrInvalidCall;
  gDevice.vertexShader = handle;
  gDevice.useFvf = false;
  return kOk;
}

// A format needs a position, and the limit of 63 matches the 64 entries of fixedVertex, which
// programFor indexes by format. The vertex shader handle is kept but set aside through useFvf.
Result setFixedVertexFormat(uint32_t fvf) {
  if (!gDevice.exists || !(fvf & (kFvfXyz | kFvfXyzRhw)) || fvf > 63) return kErrInvalidCall;
  gDevice.fvf = fvf;
  gDevice.useFvf = true;
  return kOk;
}

// Handle 0 is valid here and selects the fixed-function pixel program, unlike in setVertexShader,
// where setFixedVertexFormat does that job.
Result setPixelShader(uint32_t handle) {
  if (!gDevice.exists) return kErrInvalidDevice;
  if (handle && (handle > gDevice.pixelShaders.size() || !gDevice.pixelShaders[handle - 1].used))
    return kErrInvalidCall;
  gDevice.pixelShader = handle;
  return kOk;
}

namespace alphatest {

// A test that drops only the pixels of alpha 0 changes nothing when the blend weighs the source by
// its alpha and the target by one or by the inverse alpha: those pixels leave the target as it was
// either way. Unless they would have written depth or stencil, the test (and its discard, which
// costs a software rasteriser dearly on every full-screen layer) can go.
bool dropsOnlyWhatTheBlendKeeps(const uint32_t* rs) {
  uint32_t f = rs[kRsAlphaFunc];
  // With reference 0, greater and not-equal both reject exactly alpha 0. The blend then gives
  // source * 0 + target * 1 for either accepted target factor, which is the target itself.
  if ((f != kCmpGreater && f != kCmpNotEqual) || (rs[kRsAlphaRef] & 255) != 0) return false;
  if (!rs[kRsAlphaBlendEnable] || rs[kRsBlendOp] != kBlendOpAdd || rs[kRsSrcBlend] != kBlendSrcAlpha) return false;
  if (rs[kRsDestBlend] != kBlendInvSrcAlpha && rs[kRsDestBlend] != kBlendOne) return false;
  // Depth is written only while depth testing is on, so the write flag alone does not count.
  bool writesDepth = rs[kRsZEnable] != kZFalse && rs[kRsZWriteEnable] != 0;
  return !writesDepth && !rs[kRsStencilEnable];
}

}  // namespace alphatest

// States that cannot alter the result should leave their bits 0, because each distinct value costs
// another compile and link. The comparison goes in unchanged as bits 0-3 and is looked up in
// kPasses.
uint32_t pixelVariant() {
  const uint32_t* rs = gDevice.rs;
  uint32_t variant = 0;
  if (rs[kRsAlphaTestEnable]) {
    uint32_t f = rs[kRsAlphaFunc];
    // A comparison every alpha passes needs no test at all.
    bool always = f < kCmpNever || f >= kCmpAlways || (f == kCmpGreaterEqual && (rs[kRsAlphaRef] & 255) == 0);
    if (!always && !alphatest::dropsOnlyWhatTheBlendKeeps(rs)) variant = f;
  }
  if (rs[kRsFogEnable]) variant |= 16;
  for (int s = 0; s < 4; s++) {
    uint32_t flags = gDevice.tss[s][kTssTextureTransformFlags];
    if (!(flags & kTtffProjected)) continue;
    // The low byte is the coordinate count, and the divisor is the last coordinate counted. Stage
    // 1 with count 3 gives 2 << 7 = 256; a count other than 2 or 3 divides by w.
    uint32_t count = flags & 0xFF;
    variant |= (count == 2 ? 1u : count == 3 ? 2u : 3u) << (5 + 2 * s);
  }
  return variant;
}

namespace {

// An operation as the fixed-function program's key holds it (see fixedStageKey).
uint64_t stageOperationCode(uint32_t op) {
  switch (op) {
    case kTopSelectArg2: return 2;
    case kTopModulate: return 3;
    case kTopModulate2x: return 4;
    case kTopAdd: return 5;
    default: return 1;  // the first argument, as any other operation
  }
}

uint64_t stageArgumentCode(uint32_t a) { return a == kTaCurrent ? 1 : a == kTaTexture ? 2 : a == kTaSpecular ? 3 : 0; }

// An operation with the arguments it reads; the other one is left 0.
uint64_t stageOperationKey(uint32_t op, uint32_t arg1, uint32_t arg2, bool* readsTexture) {
  // Clearing the argument an operation ignores gives setups that differ only there the same key,
  // and so one program. Code 2 ignores the first argument, code 1 the second.
  uint64_t code = stageOperationCode(op);
  uint64_t a1 = code == 2 ? 0 : stageArgumentCode(arg1);
  uint64_t a2 = code >= 2 ? stageArgumentCode(arg2) : 0;
  if ((code != 2 && a1 == 2) || (code >= 2 && a2 == 2)) *readsTexture = true;
  return code | a1 << 3 | a2 << 5;
}

}  // namespace

uint64_t fixedStageKey() {
  uint64_t key = 0;
  for (int s = 0; s < 4; s++) {
    const uint32_t* t = gDevice.tss[s];
    // An enabled stage has a colour code of at least 1, so the zero bits left from here on mark
    // the end for fixedPixelSource.
    if (t[kTssColorOp] == kTopDisable) break;
    bool readsTexture = false;
    uint64_t stage = stageOperationKey(t[kTssColorOp], t[kTssColorArg1], t[kTssColorArg2], &readsTexture);
    if (t[kTssAlphaOp] != kTopDisable)
      stage |= stageOperationKey(t[kTssAlphaOp], t[kTssAlphaArg1], t[kTssAlphaArg2], &readsTexture) << 7;
    if (readsTexture && gDevice.stages[s]) stage |= uint64_t(1) << 14;
    key |= stage << (kStageBits * s);
  }
  if (gDevice.rs[kRsSpecularEnable]) key |= uint64_t(1) << 60;
  return key;
}

GLuint programFor(uint32_t vertexKey, uint32_t pixelKey, uint32_t variant, uint64_t stages, uint32_t fvf) {
  // The search does not compare fvf, so for fixed-function vertices the vertexKey itself must
  // differ between formats. Its top bit tells such keys from shader handles.
  for (const SProgram& p : gDevice.programs)
    if (p.vertexKey == vertexKey && p.pixelKey == pixelKey && p.variant == variant && p.stages == stages)
      return p.program;
  GLuint vertex = 0;
  if (vertexKey & 0x80000000u) {
    GLuint& fixed = gDevice.fixedVertex[fvf & 63];
    if (!fixed) fixed = compile(GL_VERTEX_SHADER, fixedVertexSource(fvf), "fixed-function vertex program");
    vertex = fixed;
  } else {
    // Without the top bit the key is a handle, so it must lie between 1 and the number of vertex
    // shaders.
    vertex = gDevice.vertexShaders[vertexKey - 1].shader;
  }
  GLuint pixel = 0;
  if (pixelKey) {
    SPixelShaderObject& o = gDevice.pixelShaders[pixelKey - 1];
    // Stages are passed as 0 because the stage setup has no part in this text, so one compiled
    // variant serves whatever setup is current.
    pixel = pixelVariantShader(o.variants, variant, 0, [&] { return pixelSource(o, variant); }, "pixel shader");
  } else {
    pixel = pixelVariantShader(gDevice.fixedPixel, variant, stages, [&] { return fixedPixelSource(variant, stages); },
                               "fixed-function pixel program");
  }
  // If either shader failed to compile, nothing is linked or recorded and the caller receives 0.
  if (!vertex || !pixel) return 0;
  GLuint program = link(vertex, pixel);
  if (program) gDevice.programs.push_back(SProgram{vertexKey, pixelKey, variant, stages, program});
  return program;
}

// Needs the OpenGL context still current. Clearing the vectors ends the handles given out so far,
// and numbering restarts at 1. The fixed-function entries are zeroed so that programFor compiles
// them afresh.
void destroyPrograms() {
  gl::glUseProgram(0);
  gDevice.currentProgram = 0;
  for (const SProgram& p : gDevice.programs) gl::glDeleteProgram(p.program);
  gDevice.programs.clear();
  for (SVertexShaderObject& o : gDevice.vertexShaders)
    if (o.used) gl::glDeleteShader(o.shader);
  for (SPixelShaderObject& o : gDevice.pixelShaders) deleteVariants(o.variants);
  gDevice.vertexShaders.clear();
  gDevice.pixelShaders.clear();
  for (GLuint& s : gDevice.fixedVertex) {
    if (s) gl::glDeleteShader(s);
    s = 0;
  }
  deleteVariants(gDevice.fixedPixel);
}

}  // namespace plat::gpu
