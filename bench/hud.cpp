// The HUD over a frame of play beside the world pass it is drawn over, on the hardware back end in
// the same run at 640 x 480: COverlay::draw with every card (weapon with its heat bar, health with
// extra health, the mini-map, three enemy bars and the countdown), eight powerup notices, a plain
// message and a banner. Each iteration times one world pass and one HUD on the wall clock, every
// frame waited for to its end; "hud % of world" is the share the HUD costs (it should stay below a
// tenth). "hud draws" and "hud gl calls" count the draw calls and OpenGL calls of one HUD frame
// in the steady state.
// Pictures whose inputs do not change are kept between frames, and so is the mini-map's map while
// the hero stands, so in the steady state the mini-map's markers and border are all that is
// composed in the render texture. On llvmpipe what is left is mostly pixels: the five cards, the
// text and the border shaded on a few tiles, which the rasteriser's threads share out poorly, and
// on a loaded machine the share swings with the scheduling of those threads.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "beside.h"
#include "benchframe.h"
#include "core/characters/mainchar.h"
#include "core/game/game.h"
#include "core/hud/hudmessages.h"
#include "core/hud/hudtextures.h"
#include "core/hud/levelmap.h"
#include "core/hud/overlay.h"
#include "core/characters/character.h"
#include "core/state/dfont.h"
#include "core/state/heroes.h"
#include "core/weapons/gun.h"
#include "core/weapons/powerup.h"
#include "engine/render/texfile.h"
#include "worldscene.h"

namespace hudbench {

using namespace bench;

// Every picture the HUD and the map bind, as a plain memory texture under its name.
void makeHudPictures(std::vector<STextureRef*>& pictures) {
  for (STextureRef* ref : pictures) {
    if (isTextureLoaded(ref)) continue;
    auto* texels = static_cast<uint32_t*>(malloc(32 * 32 * 4));
    for (int y = 0; y < 32; y++)
      for (int x = 0; x < 32; x++) texels[y * 32 + x] = 0xFF000000u | uint32_t(6 * x) << 16 | uint32_t(6 * y) << 8 | 0x60u;
    makeMemoryTexture32(ref, 32, texels, false);
  }
}

void BM_HudBesideWorldPass(benchmark::State& state) {
  if (!useBackEnd()) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  setUpDrawing();
  bench::SWorldScene scene;
  CFont font;
  bench::makeBenchFont(&font);
  CFont* const saved[] = {gFonts.medium, gFonts.debug, gFonts.title, gFonts.grimace};
  gFonts.medium = gFonts.debug = gFonts.title = gFonts.grimace = &font;
  const CGame savedGame = gGame;
  gGame.gamePIXX = kWidth;
  gGame.gamePIXY = kHeight;

  CLevelMap map;
  snprintf(map.leftHalf.name, sizeof map.leftHalf.name, "%s", "bench_map_left.tif");
  snprintf(map.rightHalf.name, sizeof map.rightHalf.name, "%s", "bench_map_right.tif");
  std::vector<STextureRef*> pictures = {&map.leftHalf, &map.rightHalf, &gLevelMap.borderFadeTexture,
                                        &gLevelMap.heroIconTexture, &gLevelMap.heroIconPulseTexture};
  for (STextureRef& t : gHudArt.textures) pictures.push_back(&t);
  makeHudPictures(pictures);
  const CLevelMap savedMap = gLevelMap;
  gLevelMap = map;
  gLevelMap.explore(CVector(300.0f, 100.0f, 0.0f));

  CMainCharacter hero;
  hero.position = CVector(427.0f, 132.5f, 0.0f);
  hero.hitPoints = 140.0f;
  hero.currentWeapon = 3;
  hero.gunList[0].weaponLevel = 3.0f;
  hero.gunList[3].ammoCount = kUnlimitedAmmo;
  hero.gunList[3].heat = 2.0f;
  const SHeroTable savedHeroes = gHeroes;
  gHeroes = SHeroTable{};
  gHeroes.count = 1;
  gHeroes.heroes[0] = &hero;

  CCharacter enemies[kMaxHealthBars];
  std::vector<CPowerup> powerups(8);
  initHud();
  for (int i = 0; i < kMaxHealthBars; i++) {
    enemies[i].hitPoints = 30.0f + 20.0f * float(i);
    gOverlay.healthBarActor[i] = &enemies[i];
  }
  gOverlay.healthBarCount = kMaxHealthBars;
  for (int i = 0; i < 8; i++) {
    char text[48];
    snprintf(text, sizeof text, "Picked up supply crate number %d", i + 1);
    COverlay::addPowerupMessage(gHUDMessages, 1, text, &powerups[size_t(i)]);
  }
  COverlay::addPowerupMessage(gHUDMessages, 0, "Checkpoint", nullptr);
  COverlay::addPowerupMessage(gHUDMessages, 4, "The reactor core is unstable: reach the exit teleporter", nullptr);
  gHUDMessages->step(1.0f);

  auto world = [&] {
    scene.draw();
    CMini3D::endScene();
  };
  auto hud = [&] {
    CMini3D::beginScene();
    CMini3D::setViewport(0, 0, kWidth, kHeight);
    gOverlay.setDestructTimer(95.25f);
    gOverlay.draw(0);
    font.flush();
    CMini3D::endScene();
  };
  // One frame's calls once the kept pictures are in place.
  for (int i = 0; i < 3; i++) world(), hud(), gRenderApi.APIDLLpresent();
  const int64_t draws = plat::gpu::drawCallCount(), glCalls = plat::gpu::glCallCount();
  hud();
  state.counters["hud draws"] = double(plat::gpu::drawCallCount() - draws);
  state.counters["hud gl calls"] = double(plat::gpu::glCallCount() - glCalls);
  gRenderApi.APIDLLpresent();
  bench::timeBeside(state, world, hud, "world", "hud", "hud % of world");

  gOverlay.healthBarCount = 0;
  gHUDMessages->clear();
  gHeroes = savedHeroes;
  gLevelMap = savedMap;
  gGame = savedGame;
  gFonts.medium = saved[0], gFonts.debug = saved[1], gFonts.title = saved[2], gFonts.grimace = saved[3];
  closeBackEnd();
}
BENCHMARK(BM_HudBesideWorldPass)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace hudbench
