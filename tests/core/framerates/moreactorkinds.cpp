// A metal crate that flies as a rocket and bursts, a window pane shattered by its event, its shards
// falling to the sill and on to the floor, and the menus' moves over the pause screen: a boxed
// question's frame sliding in and out, the fade-in of every screen opened, and the pulse clock.
// Where the chunks and shards lie, how long each move takes.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/actors/breakable.h"
#include "core/actors/glass.h"
#include "core/fx/fire.h"
#include "core/state/damage.h"
#include "core/world/groundtypes.h"
#include "tests/core/breakablefixture.h"
#include "tools/lib/breakablewriter.h"
#include "core/game/game.h"
#include "core/hud/interfacesound.h"
#include "core/menus/menu.h"
#include "core/menus/menustack.h"
#include "core/menus/menustate.h"
#include "core/menus/menuupdate.h"
#include "hall.h"
#include "morekinds.h"
#include "wincore/keyboard.h"
#include "wincore/winsave.h"

namespace framerates {

namespace {

// The menus' sounds go nowhere: only their timing is played.
uint32_t quietStart(const char*, float, float) { return 0; }
bool quietPlaying(uint32_t) { return false; }
void quietStop(uint32_t) {}
void quietVolume(uint32_t, float) {}

}  // namespace

std::vector<SKind> moreActorKinds() {
  std::vector<SKind> kinds;
  // A metal crate built as a rocket, fixed until a blast at 0.5 s lights its fuse and throws it up
  // and away; it lands hard enough to burst (or bursts 1.5 s after the blast), its two chunks flying
  // off: when it burst, where it lies, the chunks and the splinters its landing threw.
  kinds.push_back({"breakable rocket", 0.4f, 2.2f, [](CFrameClock& clock, CFigures& f) {
                     CHall hall;
                     gFire.reset();
                     resetEffects();
                     EXPECT_TRUE(breakabletest::cacheEffects({"onfire.fx", "breakableTrail.fx"}));
                     EXPECT_TRUE(tools::writeSmb(hall.dir / "models/rocketcrate.smb",
                                                 tools::makeBreakableModel({{"crate_intact", {{-1, 0, -1}, {1, 2, 1}}},
                                                                            {"crate_broken", {{-1, 0, -1}, {1, 0.3f, 1}}},
                                                                            {"a", {{-1, 0, -1}, {0, 1, 1}}},
                                                                            {"b", {{0, 0, -1}, {1, 1, 1}}}},
                                                                           {""})));
                     CBreakable crate;
                     snprintf(crate.name, sizeof crate.name, "rocket");
                     crate.model.setModelName("rocketcrate");
                     crate.createStatus = CREATE_ACTIVE;
                     const CVector at(6, 0, 10);
                     crate.setLocation(&at, nullptr);
                     crate.canBreak = 1;
                     crate.groundType = kGroundMetal;
                     crate.weightInPounds = 40;
                     crate.anchored = 2;
                     crate.moveUpWard = 1;
                     crate.waitToExplodeTime = 1.5f;
                     crate.myVelocity = CVector(4, 12, 0);
                     crate.setupOrDie();
                     bool blasted = false;
                     float burst = -1;
                     int splinters = 0, chunks = 0;
                     while (clock.before(7)) {
                       const float dt = clock.next();
                       gGame.dt = dt;
                       gFire.clearCounts();
                       gFire.logCalls = true;
                       if (!blasted && !clock.before(0.5f)) {
                         SDamage blast;
                         blast.init();
                         blast.damageType = EDamageType::kBlast;
                         blast.amount = 1;
                         blast.hitId = nextDamageId();
                         crate.onDamage(&blast);
                         blasted = true;
                       }
                       crate.process(dt);
                       gFire.update();
                       for (const CFire::SCall& c : gFire.callLog) {
                         splinters += c.kind == CFire::kDebris && c.type == 11;
                         chunks += c.kind == CFire::kChunk;
                       }
                       if (burst < 0 && crate.hitPoints <= 0) burst = clock.time();
                       f.sane("the crate", crate.position);
                     }
                     // Seen where a frame ends: up to the longest frame late.
                     f.near("burst at (s)", burst, kLongestStep + 0.01);
                     f.near("crate x", crate.position.x, 0.5);
                     f.near("crate y", crate.position.y, 0.15);
                     f.near("crate z", crate.position.z, 0.5);
                     f.exact("chunks thrown", chunks);
                     f.share("splinters", splinters, 0.3, 2);
                     resetEffects();
                     gFire.reset();
                     gFire.clearCounts();
                     gFire.logCalls = false;
                   }});
    // A 4 x 4 pane standing on a sill 1.5 above the hall's floor, shattered by its event at 0.5 s:
  // the shards drop onto the sill's line, scatter and fall to the floor for the two seconds they
  // fly; a few stay stuck in the frame.
  kinds.push_back({"glass shattered", 0.4f, 2.6f, [](CFrameClock& clock, CFigures& f) {
                     CHall hall;
                     for (const char* name : {"REDSPARK.TIF", "reflect.tif"})
                       golden::installTexture(name, golden::trueColourImage(4, [](int, int) { return ~0u; }));
                     CGlass pane;
                     pane.createStatus = CREATE_ACTIVE;
                     const CVector at(3, 1.5f, 10);
                     pane.setLocation(&at, nullptr);
                     snprintf(pane.breakEvent, sizeof pane.breakEvent, "%s", "smash");
                     pane.setupOrDie();
                     bool raised = false;
                     float still = -1, lowest = 100;
                     while (clock.before(5)) {
                       const float dt = clock.next();
                       gGame.dt = dt;
                       if (!raised && !clock.before(0.5f)) {
                         gEventList.raiseEvent("smash");
                         raised = true;
                       }
                       gEventList.update();
                       pane.process(dt);
                       if (still < 0 && pane.isBroken() && pane.dormant) still = clock.time();
                       if (pane.shards && pane.shardTimer > 0)
                         for (int i = 0; i < kShardsPerPane; i++) {
                           f.sane("a shard", pane.shards[i].position);
                           lowest = std::min(lowest, pane.shards[i].position.y);
                         }
                     }
                     ASSERT_NE(pane.shards, nullptr);
                     double height = 0, spread = 0, onFloor = 0;
                     for (int i = 0; i < kShardsPerPane; i++) {
                       const CVector& p = pane.shards[i].position;
                       height += p.y / kShardsPerPane;
                       spread += std::hypot(p.x - at.x, p.z - at.z) / kShardsPerPane;
                       onFloor += p.y < pane.shards[i].floorHeight + 0.3f;
                     }
                     f.exact("kept shards", pane.keptShardCount);
                     f.must("shards above the floor", lowest > pane.shards[0].floorHeight - 0.05f ? 1 : 0, 1);
                     f.near("shards' mean height", height, 0.1);
                     f.share("shards' mean spread", spread, 0.1, 0.1);
                     f.near("shards on the floor", onFloor, 10);
                     f.near("shards stop flying at (s)", still, 0.3);
                     gEventList.reset();
                   }});
  // The pause screen with its quit question called over it every 3 s and the pause screen opened
  // again 1.5 s later: each change slides the frame and fades the new screen in.
  kinds.push_back({"menu slides and fades", 0.4f, 1.2f, [](CFrameClock& clock, CFigures& f) {
                     resetMenuState();
                     resetInput();
                     const SInterfaceSoundCalls savedSounds = gInterfaceSoundCalls;
                     gInterfaceSoundCalls = {quietStart, quietPlaying, quietStop, quietVolume};
                     const int32_t savedControl = gGame.gameControl;
                     gGame.gameControl = 0;
                     openMenu(EMenuId::kPause);
                     float sliding = 0, fading = 0;
                     int slides = 0, wasSliding = 0, fades = 0;
                     float nextCall = 0.5f, nextBack = 2.0f;
                     while (clock.before(30)) {
                       const float dt = clock.next();
                       gGame.dt = gGame.rawDt = dt;
                       gFrameTicks = int32_t(dt * 65536.0f);
                       if (clock.time() - dt >= nextCall - 1e-4f) {
                         callMenu(EMenuId::kQuitConfirm);
                         fades++;
                         nextCall += 3;
                       }
                       if (clock.time() - dt >= nextBack - 1e-4f) {
                         openMenu(EMenuId::kPause);
                         fades++;
                         nextBack += 3;
                       }
                       // The frame shows what the step left: the slide and fade it draws.
                       updateMenu();
                       if (gMenuState.menuSliding) sliding += dt;
                       if (gMenuFade > 0) fading += dt;
                       slides += gMenuState.menuSliding && !wasSliding;
                       wasSliding = gMenuState.menuSliding;
                       f.sane("the slide", gMenuState.menuSlideTimer.value);
                     }
                     f.exact("slides", slides);
                     // Each slide lasts a quarter of a second and each fade-in 0.15 s. A frame
                     // shows a move either whole or not at all, and a slide's ramp keeps still
                     // the frame it starts, so the slowest rate shows each a frame (0.2 s) more or
                     // less; the pulse stands still while a slide runs.
                     f.near("seconds a slide", slides ? sliding / slides : 0, 0.15);
                     f.near("seconds a fade-in", fades ? fading / fades : 0, 0.15);
                     f.near("pulse at the end", gMenuState.menuPulse, 0.2);
                     resetMenuState();
                     resetInput();
                     gInterfaceSoundCalls = savedSounds;
                     gGame.gameControl = savedControl;
                     gGame.dt = gGame.rawDt = kReferenceStep;
                     gFrameTicks = 65536 / 30;
                   }});
  return kinds;
}

}  // namespace framerates
