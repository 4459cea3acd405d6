// Named values of the drawing layer's render state: the render-flag bits every draw carries, the
// depth modes callers put into them, the blend modes and the shading types. The numbers are the
// ones the back end's tables are indexed by and that data may hold, so each is fixed here once.
#pragma once

// Bits of the render flags composed for each draw (depth mode | base flags | fog | blending).
enum ERenderFlag : int {
  kRenderTextured = 0x1,
  kRenderTranslucent = 0x2,     // the source is not opaque (set with alpha blending)
  kRenderGreyLight = 0x4,       // palettised span: one grey level from the red edge
  kRenderFog = 0x8,
  kRenderBlended = 0x20,        // blend with the frame (set with alpha blending)
  kRenderDepthTest = 0x40,      // less-or-equal
  kRenderDepthWrite = 0x80,
  kRenderFogWeight = 0x100,     // palettised span: the fog edge weighs the blend (set with alpha blending)
  kRenderVertexColour = 0x200,  // vertex colours; they modulate white when untextured
  kRenderProjected = 0x400,     // texture coordinates projected from the camera-space position
};

// What alpha blending adds to every draw's flags, and the base flags at start-up.
constexpr int kRenderAlphaBlendFlags = kRenderTranslucent | kRenderBlended | kRenderFogWeight;
constexpr int kDefaultBaseFlags = kRenderTextured | kRenderGreyLight | kRenderVertexColour;

// Depth modes (CMini3D::setZMode): the depth bits of the render flags, with the projected-texturing
// bit that some passes put beside them.
enum EDepthMode : int {
  kDepthOff = 0,
  kDepthTestOnly = kRenderDepthTest,
  kDepthWriteOnly = kRenderDepthWrite,  // the comparison always passes
  kDepthTestAndWrite = kRenderDepthTest | kRenderDepthWrite,  // the normal mode
  kDepthTestProjected = kDepthTestOnly | kRenderProjected,
  kDepthTestBlended = kDepthTestOnly | kRenderBlended,  // blends whether or not alpha blending is on
  kDepthProjected = kDepthTestAndWrite | kRenderProjected,
};

// Destination blend modes (CMini3D::setBlendMode): how the frame's colour is weighed.
enum EBlendMode : int {
  kBlendModeAlpha = 0,          // frame x (1 - source alpha)
  kBlendModeAdd = 1,            // frame x 1
  kBlendModeModulate = 2,       // frame x source colour
  kBlendModeInvModulate = 3,    // frame x (1 - source colour)
  kBlendModeReplace = 4,        // frame x 0
  kBlendModeSubtract = 5,       // frame - source
};

// A blend mode number read from data; one that names no mode draws as plain alpha blending.
constexpr EBlendMode blendModeFromData(int number) {
  return number >= kBlendModeAlpha && number <= kBlendModeSubtract ? EBlendMode(number) : kBlendModeAlpha;
}

// Source blend modes (CMini3D::setSourceBlend): how the drawn colour is weighed.
enum ESourceBlend : int {
  kSourceBlendAlpha = 0,
  kSourceBlendOne = 1,
  kSourceBlendZero = 2,
};

// Cull modes (CMini3D::setCullMode): which faces a draw drops by their winding on screen.
enum ECullMode : int {
  kCullCounterClockwise = 0,  // the default: the faces turned away from the eye
  kCullClockwise = 1,         // for mirrored geometry, whose faces wind the other way
  kCullOff = 2,               // both sides drawn
};

// Shading types (setShaderType): the back end picks textures and shaders by them.
enum EShadingType : int {
  kShadePlain = 0,
  kShadeBumpLight0 = 1,     // bump pass lit by light 0 alone
  kShadeSecondLight0 = 2,   // the second pass of light 0
  kShadeReflection = 3,     // coordinates from the camera-space reflection vector
  kShadeProjection = 8,     // projected light and shadow textures
  kShadeRoomLight = 9,      // modulated by the room's light texture on stage 3
  kShadeAuraPoint = 10,     // lit by the point light
  kShadeEnvironment = 11,
  kShadeRoomSpecularSecond = 12,  // specular pass over the second room list
  kShadeSecondLight1 = 15,
  kShadeSecondLight2 = 16,
  kShadeRoomSpecular = 17,  // specular pass over bumped room parts
  kShadeRoomSecond = 18,    // the second room list
  // Basis and skinned packets: u from how squarely the surface faces the eye plus the texture
  // transform's u offset; model vertices draw plainly.
  kShadeScrolledOverlay = 21,
  kShadeFlagged = 24,
  kShadeBumpLight1 = 25,
  kShadeBumpLight2 = 26,
  kShadeRoomBump = 27,
  kShadeRoomBumpSecond = 28,
  kShadeBumpBase = 29,
  kShadeFlaggedPlaced = 32,  // the fixed-function path draws nothing for it
};
