// Placed things that run on the clock: a steam emitter's bursts and pauses, a torch lit and put
// out, a lamp switched on and off, the set's open water with its drops and a rise, and the menus'
// pulse. How many emissions and sounds a minute, how long a fire burns, how long a lamp shines,
// how far the ripples reach, and how long a pulse takes.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/actors/litebulb.h"
#include "core/characters/character.h"
#include "core/fx/emitter.h"
#include "core/fx/fire.h"
#include "core/fx/flame.h"
#include "core/menus/menu.h"
#include "core/menus/menustate.h"
#include "core/state/eventlist.h"
#include "core/game/game.h"
#include "core/state/heroes.h"
#include "core/state/orvexactor.h"
#include "core/world/water.h"
#include "core/world/wateractor.h"
#include "engine/math/random.h"
#include "engine/render/texture.h"
#include "engine/sound/sndmain.h"
#include "placedkinds.h"
#include "tests/core/actorfixture.h"
#include "tests/core/drawfixture.h"
#include "tests/core/propmodels.h"
#include "tests/core/scenefixture.h"
#include "tests/engine/golden/softframe_fixture.h"

namespace framerates {

namespace {

template <class Actor>
class CSounding : public Actor {
 public:
  uint32_t playSound(const char* reference) override {
    sounds.push_back(reference);
    return 0;
  }
  std::vector<std::string> sounds;
};

// Raises the event at each of the times (seconds) once the game time has reached it.
class CEventTimes {
 public:
  CEventTimes(const char* name, std::vector<float> times) : name_(name), times_(std::move(times)) {}
  void raise(float now) {
    while (next_ < times_.size() && now >= times_[next_] - 1e-4f) {
      gEventList.raiseEvent(name_);
      next_++;
    }
  }

 private:
  const char* name_;
  std::vector<float> times_;
  size_t next_ = 0;
};

std::vector<float> every(float first, float period, float until) {
  std::vector<float> times;
  for (float t = first; t < until; t += period) times.push_back(t);
  return times;
}

int gBulbLights = 0;
void countBulbLight(const CVector&, float, uint32_t, int, int) { gBulbLights++; }

}  // namespace

std::vector<SKind> placedKinds() {
  std::vector<SKind> kinds;
  // A steam vent's sparks: bursts of 0.8 to 1.2 s at ten emissions a second, pauses of 0.5 to
  // 1 s, a hiss at the start of each burst. Emissions and hisses a minute.
  kinds.push_back({"emitter bursts and pauses", 0, 3, [](CFrameClock& clock, CFigures& f) {
                     setfix::ScratchScope scratch;
                     gEventList.reset();
                     seedRandom(41);
                     gFire.clearCounts();
                     gFire.logCalls = true;
                     const CVector listener(gListeners[0].pos[0], gListeners[0].pos[1], gListeners[0].pos[2]);
                     {
                       CSounding<CEmitter> e;
                       snprintf(e.name, sizeof e.name, "vent");
                       e.position = CVector(340, 12, -260);
                       e.updateMatrix();
                       e.emitterType = 13;
                       e.emitPeriod = 0.1f;
                       e.minEmitTime = 0.8f, e.maxEmitTime = 1.2f;
                       e.periodicFlag = 1;
                       e.minWaitTime = 0.5f, e.maxWaitTime = 1.0f;
                       snprintf(e.wavName, sizeof e.wavName, "steam.wav");
                       e.sfxType = 1;
                       gListeners[0].pos[0] = 340, gListeners[0].pos[1] = 12, gListeners[0].pos[2] = -250;
                       char error[256];
                       ASSERT_TRUE(e.setup(error, nullptr));
                       size_t emissions = 0;
                       int bursts = 0, last = e.emitterState;
                       while (clock.before(60)) {
                         e.process(clock.next());
                         emissions += gFire.callLog.size();
                         gFire.clearCounts();
                         gFire.logCalls = true;
                         if (e.emitterState == 1 && last != 1) bursts++;
                         last = e.emitterState;
                       }
                       f.share("emissions a minute", double(emissions), 0.05);
                       f.share("bursts a minute", bursts, 0.05, 1);
                       f.share("hisses a minute", double(e.sounds.size()), 0.05, 1);
                     }
                     gListeners[0].pos[0] = listener.x, gListeners[0].pos[1] = listener.y, gListeners[0].pos[2] = listener.z;
                     gFire.clearCounts();
                     gFire.logCalls = false;
                   }});
  // A torch that burns 4 s: lit by its event every 10 s, put out by another 6 s after each
  // lighting. How long it is seen burning, its animation's turns, its light kept in its bounds.
  kinds.push_back({"flame lit, burning out and put out", 0, 5, [](CFrameClock& clock, CFigures& f) {
                     setfix::ScratchScope scratch;
                     gEventList.reset();
                     seedRandom(43);
                     if (textureCacheCapacity() == 0) initTextureCache(64);
                     for (const char* name : {"FLAMESTRIP1.TIF", "FLAMESTRIP2.TIF", "FLAMESTRIP3.TIF"})
                       golden::installTexture(name, golden::trueColourImage(4, [](int, int) { return ~0u; }));
                     {
                       CFlame flame;
                       snprintf(flame.name, sizeof flame.name, "torch");
                       flame.position = CVector(-310, 4, 275);
                       flame.updateMatrix();
                       flame.flameState = 0;
                       flame.globeScalar = 10;
                       snprintf(flame.onEvent, sizeof flame.onEvent, "light");
                       snprintf(flame.offEvent, sizeof flame.offEvent, "douse");
                       char error[256];
                       ASSERT_TRUE(flame.setup(error, nullptr));
                       CEventTimes light("light", every(1, 10, 60)), douse("douse", every(7, 10, 60));
                       float seen = 0, burning = 0;
                       int lightings = 0, turns = 0, was = flame.flameState;
                       float lastFrame = flame.animFrame;
                       bool bounded = true;
                       while (clock.before(60)) {
                         const float dt = clock.next();
                         light.raise(clock.time());
                         douse.raise(clock.time());
                         gEventList.update();
                         flame.process(dt);
                         if (flame.flameState && !was) lightings++;
                         was = flame.flameState;
                         if (flame.flameState) {
                           burning += dt;
                           if (flame.computeLook().alpha > 0) seen += dt;
                           if (flame.animFrame < lastFrame) turns++;
                           const float r = gFlameShared.flickerRadius;
                           bounded &= r >= 10 * 0.45f - 1e-4f && r <= 10 * 1.45f + 1e-4f;
                         }
                         lastFrame = flame.animFrame;
                         f.sane("the flame's frame", flame.animFrame);
                       }
                       f.exact("lightings", lightings);
                       f.near("burning (s)", burning, 0.3 * lightings);
                       f.near("seen burning (s)", seen, 0.3 * lightings);
                       f.share("animation turns", turns, 0.05, 1);
                       f.must("light within its bounds", bounded, 1);
                     }
                     gEventList.reset();
                   }});
  // A lamp switched on by its event every 5 s and off 3 s after: switch sounds and the time it
  // lights the world.
  kinds.push_back({"light bulb switched", 0, 5, [](CFrameClock& clock, CFigures& f) {
                     setfix::ScratchScope scratch;
                     gEventList.reset();
                     if (textureCacheCapacity() == 0) initTextureCache(64);
                     golden::installTexture("ar_litehalo2.tif", golden::trueColourImage(4, [](int, int) { return ~0u; }));
                     actortest::CPropModels models{"lamp"};
                     auto* const savedLight = gLiteBulbAddLight;
                     gLiteBulbAddLight = countBulbLight;
                     {
                       CSounding<CLiteBulb> bulb;
                       snprintf(bulb.name, sizeof bulb.name, "lamp");
                       bulb.model.setModelName("lamp");
                       bulb.position = CVector(280, 30, 330);
                       bulb.updateMatrix();
                       snprintf(bulb.liteOnEvent, sizeof bulb.liteOnEvent, "lamp_on");
                       snprintf(bulb.liteOffEvent, sizeof bulb.liteOffEvent, "lamp_off");
                       snprintf(bulb.liteOnWavName, sizeof bulb.liteOnWavName, "click.wav");
                       snprintf(bulb.liteOffWavName, sizeof bulb.liteOffWavName, "clack.wav");
                       char error[256];
                       ASSERT_TRUE(bulb.setup(error, nullptr));
                       CEventTimes on("lamp_on", every(0.5f, 5, 60)), off("lamp_off", every(3.5f, 5, 60));
                       float lit = 0;
                       while (clock.before(60)) {
                         const float dt = clock.next();
                         on.raise(clock.time());
                         off.raise(clock.time());
                         gEventList.update();
                         // The world draws the lamp, then steps it.
                         gWorldFrame++;
                         bulb.stampFrame();
                         gBulbLights = 0;
                         bulb.process(dt);
                         if (gBulbLights) lit += dt;
                       }
                       f.exact("switch sounds", double(bulb.sounds.size()));
                       f.near("lit (s)", lit, 1.0);
                     }
                     gLiteBulbAddLight = savedLight;
                     gEventList.reset();
                   }});
  // The set's open water for 24 s beside the hero, a drop falling every 10 s, raised 3 units over
  // 4 s at 10 s: how far the ripples reach from the calm surface, and the surface's height.
  kinds.push_back({"open water", 8, 16, [](CFrameClock& clock, CFigures& f) {
                     setfix::ScratchScope scratch;
                     seedRandom(47);
                     CCharacter hero;
                     hero.position = CVector(420, -30, -380);
                     gHeroes = SHeroTable();
                     gHeroes.heroes[0] = &hero;
                     gHeroes.count = 1;
                     const int32_t colour[3] = {2, 136, 130};
                     CWater& water = gSetWater.water;
                     // The grid follows the hero; the next scene's water starts where this found it.
                     const int32_t foundX = water.centreX, foundZ = water.centreZ;
                     startSetWater(-33.5f, colour, 0.75f);
                     float reach = 0, heightAt12 = -1, raisedAt = -1;
                     bool raised = false;
                     while (clock.before(24)) {
                       const float dt = clock.next();
                       if (!raised && clock.time() >= 10) {
                         raised = true;
                         water.setHeight(-30.5f, 4);
                       }
                       water.update(dt);
                       if (heightAt12 < 0 && clock.time() >= 12) heightAt12 = water.currentHeight + 40;
                       if (raisedAt < 0 && water.currentHeight >= -30.5f) raisedAt = clock.time();
                       for (int r = 0; r < kWaterGridSize; r += 4)
                         for (int c = 0; c < kWaterGridSize; c += 4)
                           reach = std::max(reach, std::fabs(water.current[r][c] - water.calmHeight));
                       const float surface = water.getHeight(hero.position);
                       f.sane("the surface", surface);
                       if (std::fabs(surface - water.currentHeight) > 2) f.fault("the surface left its height");
                     }
                     // A drop lowers a cell by 2; waves that meet add up, but stay within a few drops.
                     // How far they reach follows where the drops fell and when they met: 2.3 to
                     // 3.7 over seeds at any rate, so only the bound is compared.
                     f.must("ripples bounded", reach < 6.0f, 1);
                     f.near("height 2 s into the rise", heightAt12, 0.2);
                     f.near("risen at", raisedAt, 0.26);
                     endSetWater();
                     water.centreX = foundX, water.centreZ = foundZ;
                     gHeroes = SHeroTable();
                   }});
  // The menus' pulse clock stepped by each frame's real time: pulses a minute and where it ends.
  kinds.push_back({"menu pulse", 0, 2, [](CFrameClock& clock, CFigures& f) {
                     const float savedPulse = gMenuState.menuPulse, savedRaw = gGame.rawDt;
                     gMenuState.menuPulse = 0;
                     int pulses = 0;
                     float last = 0;
                     while (clock.before(60)) {
                       gGame.rawDt = clock.next();
                       advanceMenuPulse();
                       if (gMenuState.menuPulse < last) pulses++;
                       last = gMenuState.menuPulse;
                     }
                     f.near("pulses a minute", pulses, 1);
                     const float phase = std::fmod(clock.time(), 2.0f);
                     f.must("pulse keeps the clock", std::fabs(gMenuState.menuPulse - phase) < 1e-3f ||
                                                         std::fabs(std::fabs(gMenuState.menuPulse - phase) - 2) < 1e-3f,
                            1);
                     gMenuState.menuPulse = savedPulse;
                     gGame.rawDt = savedRaw;
                   }});
  // A pool (a water actor 40 units across) flooded by its event at 1 s and drained at 8 s, as a
  // level's script raises and lowers it: when it is half full, full and empty again, and its
  // ripples kept bounded.
  kinds.push_back({"pool flooded and drained", 1, 9, [](CFrameClock& clock, CFigures& f) {
                     setfix::SceneFiles files;
                     if (textureCacheCapacity() == 0) initTextureCache(64);
                     char name[24];
                     for (int i = 0; i < kWaterTextureCount; i++) {
                       snprintf(name, sizeof name, "water%02d", i);
                       drawfixture::writeSolidTexture(name, 0x80336699u);
                     }
                     gEventList.reset();
                     seedRandom(53);
                     {
                       CWaterActor pool;
                       snprintf(pool.name, sizeof pool.name, "pool");
                       pool.position = CVector(-350, 20, 410);
                       pool.updateMatrix();
                       pool.size = CVector(40, 1, 40);
                       pool.gridX = pool.gridZ = 12;
                       pool.heightDelta = 6;
                       pool.timeToMoveUp = 1;
                       pool.timeToMoveDown = 0.5f;
                       snprintf(pool.moveUpEvent, sizeof pool.moveUpEvent, "flood");
                       snprintf(pool.moveDownEvent, sizeof pool.moveDownEvent, "drain");
                       char error[256] = "";
                       ASSERT_TRUE(pool.setup(error, nullptr)) << error;
                       CEventTimes flood("flood", {1}), drain("drain", {8});
                       float fullAt = -1, emptyAt = -1, halfAt = -1, reach = 0;
                       while (clock.before(12)) {
                         const float dt = clock.next();
                         flood.raise(clock.time());
                         drain.raise(clock.time());
                         gEventList.update();
                         // In view: the world draws it, then steps it.
                         gWorldFrame++;
                         pool.stampFrame();
                         pool.process(dt);
                         if (fullAt < 0 && pool.state == CWaterActor::kUp) fullAt = clock.time();
                         if (fullAt >= 0 && emptyAt < 0 && pool.state == CWaterActor::kDown) emptyAt = clock.time();
                         if (halfAt < 0 && pool.param >= 0.5f) halfAt = clock.time();
                         for (int i = 0; i < pool.vertexCount; i++)
                           reach = std::max(reach, std::fabs(pool.current[i] - pool.calmHeight));
                         f.sane("the pool", pool.position);
                       }
                       f.near("full at", fullAt, 0.26);
                       f.near("empty at", emptyAt, 0.26);
                       f.near("half full at", halfAt, 0.26);
                       f.near("surface at the end", pool.position.y, 0.01);
                       f.must("ripples bounded", reach < 1.0f, 1);
                     }
                     gEventList.reset();
                   }});
  return kinds;
}

}  // namespace framerates
