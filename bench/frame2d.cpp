// The 2D part of a frame of play beside the world pass it is drawn over, on the hardware back end
// in the same run at 640 x 480: the sky backdrop, the cinematic bars, a three-line subtitle, the
// on-screen message and the statistics overlay's page 2. Each iteration times one world pass and
// one 2D part on the wall clock, every frame waited for to its end; "2d % of world" is the share
// the 2D part costs (it should stay below 5). On llvmpipe it does not: there the sky's four
// blended full-screen layers cost about as much as the demo set's rooms (2D 3.4 ms beside a world
// pass of 3.7 ms; 1.2 ms without the sky), since a software rasteriser pays for every pixel.
// BM_SkyLayersBesideWorldPass below measures the floor under that figure: the four layers alone
// cost about two thirds of the world pass there, and a second scene of one pixel about a tenth.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "benchframe.h"
#include "beside.h"
#include "core/game/framedraw.h"
#include "core/game/game.h"
#include "core/game/gamesky.h"
#include "core/game/script.h"
#include "core/state/dfont.h"
#include "engine/draw/font.h"
#include "engine/draw/screenquad.h"
#include "worldscene.h"

namespace {

using namespace bench;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void BM_Frame2DBesideWorldPass(benchmark::State& state) {
  if (!useBackEnd()) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  setUpDrawing();
  bench::SWorldScene scene;
  CFont font;
  bench::makeBenchFont(&font);
  CFont* const saved[] = {gFonts.medium, gFonts.debug, gFonts.title};
  gFonts.medium = gFonts.debug = gFonts.title = &font;
  CScript script;
  CScript* savedScript = gScript;
  gScript = &script;
  const CGame savedGame = gGame;
  gGame.messageFont = &font;
  snprintf(gGame.messageText, sizeof gGame.messageText, "%s", "Objective updated: find the way out of the yard");
  gGame.overlayPage = 2;
  gGame.letterboxMode = 1;
  gLetterbox.blackT = 1.0f;
  snprintf(script.currentMessage, sizeof script.currentMessage, "%s",
           "Keep to the wall by the store and wait for the lights to go out, then cross the yard to the "
           "far door while the guard looks the other way; do not run.");

  auto world = [&] {
    scene.draw();
    CMini3D::endScene();
  };
  auto overlay2D = [&] {
    CMini3D::beginScene();
    gGame.drawSky();
    CMini3D::setViewport(0, 0, 640, 480);
    gGame.messageTime = 2.0f;
    script.draw();
    drawGameMessage();
    drawStatsOverlay();
    font.flush();
    CMini3D::endScene();
  };
  bench::timeBeside(state, world, overlay2D, "world", "2d", "2d % of world");

  gGame = savedGame;
  gScript = savedScript;
  gLetterbox.blackT = 0.0f;
  gFonts.medium = saved[0], gFonts.debug = saved[1], gFonts.title = saved[2];
  closeBackEnd();
}
BENCHMARK(BM_Frame2DBesideWorldPass)->Unit(benchmark::kMillisecond)->UseRealTime();

// One full-screen layer as the sky draws it: behind the fog, at the backdrop's depth.
void drawScreenLayer(uint32_t colour) {
  SD3DTLVertex base{};
  base.z = 100.0f;
  base.rhw = 0.01f;
  base.colour = colour;
  base.specular = 0xFF000000u;
  SD3DTLVertex quad[4];
  setQuadCorners(quad, base, {0, 0, float(kWidth), float(kHeight)}, {0, 0, 1, 1});
  CMini3D::polyList(quad, 4, kQuadIndices, 2);
}

// The floor under the figure above, in the same run beside the same world pass: "layers % of
// world" is the sky's four blended full-screen layers alone (its textures and blend modes, without
// the planet, the moons or their bookkeeping), "pixel % of world" a second scene that draws a
// single pixel, i.e. what any 2D part pays before it fills anything.
void BM_SkyLayersBesideWorldPass(benchmark::State& state) {
  if (!useBackEnd()) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  setUpDrawing();
  bench::SWorldScene scene;
  auto world = [&] {
    scene.draw();
    CMini3D::endScene();
  };
  auto layers = [&] {
    CMini3D::beginScene();
    CMini3D::setZMode(kDepthOff);
    CMini3D::enableAlphaBlend();
    CMini3D::setSourceBlend(kSourceBlendAlpha);
    CMini3D::setBlendMode(kBlendModeAlpha);
    setTexture(&gSky.textures[kSkyStars], 0);
    drawScreenLayer(0xFFFFFFFFu);
    CMini3D::setBlendMode(kBlendModeAdd);
    drawScreenLayer(0xFFFFFFFFu);
    CMini3D::setBlendMode(kBlendModeAlpha);
    setTexture(&gSky.textures[kSkyHazeVertical], 0);
    drawScreenLayer(0xFFEE9225u);
    CMini3D::setBlendMode(kBlendModeAdd);
    setTexture(&gSky.textures[kSkyHazeDiagonal], 0);
    drawScreenLayer(0xFFFF0000u);
    CMini3D::setZMode(kDepthTestAndWrite);
    CMini3D::disableAlphaBlend();
    CMini3D::setBlendMode(kBlendModeAlpha);
    CMini3D::endScene();
  };
  auto pixel = [&] {
    CMini3D::beginScene();
    const uint32_t saved = CMini3D::getColour();
    CMini3D::setColourARGB(0xFF000000u);
    CMini3D::fillRect(0, 0, 0, 0);
    CMini3D::setColourARGB(saved);
    CMini3D::endScene();
  };
  for (int i = 0; i < 30; i++) world(), layers(), pixel(), gRenderApi.APIDLLpresent();
  plat::gpu::finish();

  double worldSeconds = 0.0, layerSeconds = 0.0, pixelSeconds = 0.0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    world();
    plat::gpu::finish();
    worldSeconds += secondsSince(start);
    start = Clock::now();
    layers();
    plat::gpu::finish();
    layerSeconds += secondsSince(start);
    start = Clock::now();
    pixel();
    plat::gpu::finish();
    pixelSeconds += secondsSince(start);
    gRenderApi.APIDLLpresent();
  }
  const double frames = double(state.iterations());
  state.counters["world ms"] = 1000.0 * worldSeconds / frames;
  state.counters["layers ms"] = 1000.0 * layerSeconds / frames;
  state.counters["pixel ms"] = 1000.0 * pixelSeconds / frames;
  state.counters["layers % of world"] = worldSeconds > 0.0 ? 100.0 * layerSeconds / worldSeconds : 0.0;
  state.counters["pixel % of world"] = worldSeconds > 0.0 ? 100.0 * pixelSeconds / worldSeconds : 0.0;
  closeBackEnd();
}
BENCHMARK(BM_SkyLayersBesideWorldPass)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
