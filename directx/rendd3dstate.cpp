// Per-draw render state: every draw entry first turns the drawing layer's render flags, the
// shading type and the eight texture slots into device states, through two caches so that a
// state reaches the device only when its value changes.
#include <cstring>

#include "directx/rendd3dlocal.h"
#include "engine/base/fatal.h"

using namespace plat::gpu;

// The starting values before any API call. A lastAppliedType of -1 matches no shading type in use,
// so the first draw sets up its stages, and fillMode 2 is the solid entry of the table in
// APIDLLsetFillMode.
SDrawStateRecord gDrawState = [] {
  SDrawStateRecord s{};
  s.lastAppliedType = -1;
  s.srcBlend = kBlendSrcAlpha;
  s.destBlend = kBlendInvSrcAlpha;
  s.blendOp = kBlendOpAdd;
  s.depthEnable = kZTrue;
  s.fillMode = 2;
  return s;
}();

namespace {

// A bound stage that can match no texture: the next draw binds stage 0 again.
Texture* const kForgotten = reinterpret_cast<Texture*>(uintptr_t(1));

// Texture selectors per shading type: a slot number, kCube or kNone.
constexpr int kNone = -1;
// Both markers are negative so they cannot clash with a slot number, and they must be tested
// before a selector is used as an index.
constexpr int kCube = -2;

// Gives the texture source of each of the four stages. Type 1 puts slot 1 on stage 0, slot 0 on
// stage 1 and the normal cube on stage 2. The order has to suit the samples t0..t3 that the chosen
// pixel shader reads.
void selectorsOf(int type, int out[4]) {
  auto set = [&](int a, int b, int c, int d) {
    out[0] = a;
    out[1] = b;
    out[2] = c;
    out[3] = d;
  };
  switch (type) {
    case 1: case 13: case 25: case 26: case 28: set(1, 0, kCube, kNone); break;
    case 2: case 14: case 15: case 16: set(1, 4, 0, kCube); break;
    case 3: case 23: set(2, kNone, kNone, kNone); break;
    // Stages 1 and 2 stay empty on purpose: the texture goes to stage 3, the one a shader such as
    // kPbmpcube samples as s3.
    case 4: set(1, kNone, kNone, 2); break;
    case 6: set(0, 1, kNone, kNone); break;
    case 7: set(0, 1, 2, kNone); break;
    case 9: set(0, 3, kNone, kNone); break;
    case 12: set(1, 4, 0, kNone); break;
    case 17: set(1, 4, kCube, 3); break;
    case 27: set(1, 0, 3, kCube); break;
    case 30: set(2, 4, kNone, kNone); break;
    default: set(0, kNone, kNone, kNone); break;
  }
}

uint32_t floatBits(float f) {
  uint32_t u;
  memcpy(&u, &f, 4);
  return u;
}

// Multiplies the texture by the second argument, for colour and alpha alike. Stage 0 passes the
// diffuse colour; stage 1 passes the result of the stage before it.
void modulateStage(int stage, uint32_t colourArg2) {
  setTextureStageStateCached(stage, kTssTexCoordIndex, 0);
  setTextureStageStateCached(stage, kTssColorOp, kTopModulate);
  setTextureStageStateCached(stage, kTssColorArg1, kTaTexture);
  setTextureStageStateCached(stage, kTssColorArg2, colourArg2);
  setTextureStageStateCached(stage, kTssAlphaOp, kTopModulate);
  setTextureStageStateCached(stage, kTssAlphaArg1, kTaTexture);
  setTextureStageStateCached(stage, kTssAlphaArg2, colourArg2);
}

void disableStage(int stage) {
  setTextureStageStateCached(stage, kTssColorOp, kTopDisable);
  setTextureStageStateCached(stage, kTssAlphaOp, kTopDisable);
}

}  // namespace

// The cache is right only while changes come through here; a state set directly on the device
// would make a later call skip a change it needs. The index is not range checked.
void setRenderStateCached(int state, uint32_t value) {
  if (gDrawState.renderStates[state] == value) return;
  setRenderState(state, value);
  gDrawState.renderStates[state] = value;
}

void setTextureStageStateCached(int stage, int state, uint32_t value) {
  if (gDrawState.stageStates[stage][state] == value) return;
  setTextureStageState(stage, state, value);
  gDrawState.stageStates[stage][state] = value;
}

// A cached 0 makes a following request for 0 count as already in place. knownState therefore
// refills the render states with all ones before it sets them.
void resetStateCaches() {
  memset(gDrawState.renderStates, 0, sizeof gDrawState.renderStates);
  memset(gDrawState.stageStates, 0, sizeof gDrawState.stageStates);
}

// Makes the next applyDrawState bind all four stages again: kForgotten differs from any real
// texture and from null, so the comparison there fails even for empty stages. The marker is only
// compared, never dereferenced.
void forgetDrawState() {
  gDrawState.lastFlags = 0;
  for (Texture*& t : gDrawState.boundStages) t = kForgotten;
  for (int slot = 0; slot < kTextureSlots; slot++) {
    gDrawState.slots[slot] = nullptr;
    setTexture(slot, nullptr);
  }
  gDrawState.depthEnable = gD3D.settings.useWBuffer ? kZUseW : kZTrue;
}

// Brings the device in line with the flags and the stored shading type, slots and blend modes.
// Blend factors go through the cache on each call, the stages are redone only when something about
// them differs, and the remaining flags act mostly on change.
void applyDrawState(int flags) {
  SDrawStateRecord& s = gDrawState;
  int changed = flags ^ s.lastFlags;

  setRenderStateCached(kRsSrcBlend, (flags & kRenderBlended) ? kBlendSrcAlpha : kBlendOne);
  setRenderStateCached(kRsSrcBlend, s.srcBlend);
  setRenderStateCached(kRsDestBlend, s.destBlend);
  setRenderStateCached(kRsBlendOp, s.blendOp);

  // Turning texturing off disables stage 0's colour operation. Turning it on marks stage 0 as
  // forgotten, which forces the block below to run, where modulateStage restores the operation for
  // plain and room-lit shading.
  if (changed & kRenderTextured) {
    if (flags & kRenderTextured)
      s.boundStages[0] = kForgotten;
    else
      setTextureStageStateCached(0, kTssColorOp, kTopDisable);
  }

  int selectors[4];
  selectorsOf(s.shadingType, selectors);
  Texture* textures[4];
  for (int i = 0; i < 4; i++)
    textures[i] = selectors[i] == kCube ? gD3DRes.normalCube : selectors[i] == kNone ? nullptr : s.slots[selectors[i]];

  // Projection counts as a change even with the same textures, because the texture transform flags
  // and coordinate source set below depend on it.
  bool same = s.shadingType == s.lastAppliedType && !(changed & kRenderProjected);
  for (int i = 0; i < 4 && same; i++) same = textures[i] == s.boundStages[i];
  if (!same) {
    for (int stage = 0; stage < 4; stage++) {
      setTexture(stage, textures[stage]);
      s.boundStages[stage] = textures[stage];
      if (!textures[stage]) continue;
      setTextureStageStateCached(stage, kTssMagFilter, kFilterLinear);
      setTextureStageStateCached(stage, kTssMinFilter, kFilterLinear);
      setTextureStageStateCached(stage, kTssMipFilter, kFilterLinear);
      // A bias of -2 picks mip levels two steps more detailed than usual.
      setTextureStageStateCached(stage, kTssMipMapLodBias, floatBits(-2.0f));
      // Bits 1, 2 and 4 clamp U, V and W: a slot with flags 3 clamps U and V but wraps W. The cube
      // map has no slot and clamps all three.
      int clampBits = selectors[stage] == kCube ? 7 : s.addressFlags[selectors[stage]];
      setTextureStageStateCached(stage, kTssAddressU, (clampBits & 1) ? kAddressClamp : kAddressWrap);
      setTextureStageStateCached(stage, kTssAddressV, (clampBits & 2) ? kAddressClamp : kAddressWrap);
      setTextureStageStateCached(stage, kTssAddressW, (clampBits & 4) ? kAddressClamp : kAddressWrap);
      if (!fixedFunction())
        setTextureStageStateCached(stage, kTssTextureTransformFlags,
                                   (flags & kRenderProjected) ? kTtffProjected : kTtffDisable);
    }
    if (s.shadingType == kShadePlain || s.shadingType == kShadeRoomLight) {
      modulateStage(0, kTaDiffuse);
      if (s.shadingType == kShadeRoomLight)
        modulateStage(1, kTaCurrent);
      else
        disableStage(1);
      disableStage(2);
      disableStage(3);
    }
    // Must follow modulateStage, which sets stage 0's coordinate index to 0; the projected and
    // reflection cases replace that with generated coordinates.
    if (fixedFunction()) {
      if (flags & kRenderProjected) {
        setTextureStageStateCached(0, kTssTextureTransformFlags, kTtffCount3 | kTtffProjected);
        setTextureStageStateCached(0, kTssTexCoordIndex, kTciCameraSpacePosition);
      } else if (s.shadingType == kShadeReflection) {
        setTextureStageStateCached(0, kTssTextureTransformFlags, kTtffCount3);
        setTextureStageStateCached(0, kTssTexCoordIndex, kTciCameraSpaceReflection);
      } else {
        setTextureStageStateCached(0, kTssTextureTransformFlags, kTtffDisable);
        setTextureStageStateCached(0, kTssTexCoordIndex, kTciPassThru);
      }
    }
    s.lastAppliedType = s.shadingType;
  }

  // The alpha test follows blending, so blended draws also skip pixels whose alpha is 0.
  if (changed & kRenderBlended) {
    uint32_t on = (flags & kRenderBlended) ? 1 : 0;
    setRenderStateCached(kRsAlphaBlendEnable, on);
    setRenderStateCached(kRsAlphaTestEnable, on);
  }
  if (changed & kRenderFog) {
    bool on = (flags & kRenderFog) != 0;
    setRenderStateCached(kRsFogEnable, on ? 1 : 0);
    if (fixedFunction()) {
      setRenderStateCached(kRsFogVertexMode, on ? kFogLinear : kFogNone);
      setRenderStateCached(kRsFogTableMode, kFogNone);
    }
  }
  // While stencilMode is set, the depth states are left as they are, so a draw's flags cannot
  // disturb them.
  if (!s.stencilMode) {
    bool test = (flags & kRenderDepthTest) != 0, write = (flags & kRenderDepthWrite) != 0;
    // Direct3D writes no depth while the depth test is disabled, so a draw that writes without
    // testing still enables it and uses the always-pass comparison instead.
    setRenderStateCached(kRsZEnable, test || write ? s.depthEnable : kZFalse);
    setRenderStateCached(kRsZWriteEnable, write ? 1 : 0);
    setRenderStateCached(kRsZFunc, test ? kCmpLessEqual : kCmpAlways);
  }
  s.lastFlags = flags;
}

// Stores the type whatever the result; 0 tells the caller that the type needs dot product support
// which the device lacks. The textures follow at the next applyDrawState.
int APIDLLsetShaderType(int type) {
  gDrawState.shadingType = type;
  gTransform.constantsDirty = true;
  return (type == kShadePlain || type == kShadeReflection || gD3D.caps.dotProduct3) ? 1 : 0;
}

int APIDLLsetSrcBlend(int mode) {
  gDrawState.srcBlend = mode == 1 ? kBlendOne : mode == 2 ? kBlendZero : kBlendSrcAlpha;
  return 1;
}

// Mode 5 subtracts the weighted source from the destination. A mode outside 0..5 keeps the last
// factor and only returns the operation to add.
int APIDLLsetDestBlend(int mode) {
  static const uint32_t factors[5] = {kBlendInvSrcAlpha, kBlendOne, kBlendSrcColor, kBlendInvSrcColor, kBlendZero};
  if (mode >= 0 && mode <= 4) {
    gDrawState.destBlend = factors[mode];
    gDrawState.blendOp = kBlendOpAdd;
  } else if (mode == 5) {
    gDrawState.destBlend = kBlendOne;
    gDrawState.blendOp = kBlendOpRevSubtract;
  } else {
    gDrawState.blendOp = kBlendOpAdd;
  }
  return 1;
}

// Unlike the blend modes, this reaches the device at once instead of waiting for the next draw,
// and a bad mode is fatal.
int APIDLLsetFillMode(int mode) {
  if (mode < 0 || mode > 2) FATAL("Invalid fill mode %d.", mode);
  if (mode == gDrawState.fillMode) return 1;
  static const uint32_t fills[3] = {kFillPoint, kFillWireframe, kFillSolid};
  setRenderStateCached(kRsFillMode, fills[mode]);
  gDrawState.fillMode = mode;
  return 1;
}
