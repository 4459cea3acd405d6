// Animated backdrop layers of the menu module: small 3D and render-to-texture scenes of glowing,
// circuit, cloud and dust pictures. Each layer keeps its own clock (seconds, wrapping after
// 10000) that advances once per call, and puts the camera, lights and render state back.
#pragma once

enum EMenuBackdropLayer : int {
  kBackdropLit = 0,       // coloured quads under three lights, the camera turning
  kBackdropGlowStrip,     // "GlowBlock2.tif" scrolling
  kBackdropGlowFluff,     // "GlowFluff1.tif"
  kBackdropRender1,       // render texture 1 on 3D quads, four variants
  kBackdropRender2,
  kBackdropRender3,
  kBackdropRender4,
  kBackdropLitRender,     // render texture 1 under lights
  kBackdropSaveSlots,     // six save-slot frames
  kBackdropFluff,         // render to texture: fluff at random places
  kBackdropGlowBlocks,    // render to texture: glow blocks and their inverse
  kBackdropCircuit,       // render to texture: two circuit boards
  kBackdropCloud,         // render to texture: clouds and their inverse
  kBackdropDust,          // render to texture over 0xFF053705: circuit, speed lines and dust light
  kBackdropMap,           // render to texture over 0xFF053705: circuit and the level map
  kBackdropLayerCount
};

void drawMenuBackdrop(int layer);
// Every layer's clock back to unbuilt.
void resetMenuBackdrops();
