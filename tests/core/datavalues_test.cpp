// Numbers from data: every number a file hands a step, over the range its format allows. Each value
// is written into a real file with the tools' writers, loaded the way play loads it and stepped for
// a minute at 8, 30 and 60 frames a second, each case in a child process of its own so that a step
// that never ends is seen as such. A case passes when the loader refuses the value with a line that
// names the file, the field and the value, or when it is expected to stay finite and everything the
// step moves stays finite, no frame takes a second and memory stays bounded.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "actorfixture.h"
#include "datavalues.h"
#include "core/actors/boxactor.h"
#include "core/actors/chain.h"
#include "core/actors/curtain.h"
#include "core/actors/door.h"
#include "core/actors/actorlinks.h"
#include "core/actors/campath.h"
#include "core/actors/elevator.h"
#include "core/actors/litebulb.h"
#include "core/actors/platform.h"
#include "core/actors/rail.h"
#include "core/actors/spawn.h"
#include "core/actors/trigger.h"
#include "core/characters/character.h"
#include "core/characters/characterlinks.h"
#include "core/state/heroes.h"
#include "core/actors/pendulum.h"
#include "core/actors/spinner.h"
#include "core/fx/effects.h"
#include "core/fx/emitter.h"
#include "core/fx/fire.h"
#include "core/game/mission.h"
#include "core/physics/rigidbody.h"
#include "core/state/damage.h"
#include "core/state/eventlist.h"
#include "core/state/game.h"
#include "core/world/orvexset.h"
#include "core/world/portalset.h"
#include "core/world/softbsimset.h"
#include "engine/base/scratch.h"
#include "engine/draw/mini3d.h"
#include "engine/model/dfminstance.h"
#include "engine/render/texture.h"
#include "engine/softbody/softbsim.h"
#include "engine/softbody/softbsimset.h"
#include "engine/softbody/softbsimvalues.h"
#include "setfixture.h"
#include "skeletalfixture.h"
#include "tests/engine/golden/softframe_fixture.h"
#include "tools/lib/blocktext.h"
#include "tools/lib/boxpropwriter.h"
#include "tools/lib/chainwriter.h"
#include "tools/lib/curtainwriter.h"
#include "tools/lib/demoset.h"
#include "tools/lib/files.h"
#include "tools/lib/fxwriter.h"
#include "tools/lib/missionwriter.h"
#include "tools/lib/pathwriter.h"
#include "tools/lib/pendulumwriter.h"
#include "tools/lib/propwriter.h"
#include "tools/lib/railwriter.h"
#include "tools/lib/softbodywriter.h"
#include "tools/lib/spawnwriter.h"
#include "tools/lib/triggerwriter.h"
#include "workfolder.h"

// Scripts and saves.
#include "core/characters/mainchar.h"
#include "core/game/levelplay.h"
#include "core/game/savegame.h"
#include "core/game/savegameblock.h"
#include "core/game/savegameflow.h"
#include "core/game/script.h"
#include "core/menus/menu.h"
#include "core/menus/menusave.h"
#include "core/menus/menustate.h"
#include "core/state/frametime.h"
#include "core/state/heroes.h"
#include "core/weapons/gun.h"
#include "engine/base/settings.h"
#include "herogunfiles.h"
#include "tools/lib/scriptwriter.h"
#include "wincore/winsave.h"

namespace datavalues {

// Each part is tested, so one NaN or infinity is enough to fail the whole vector; huge but finite
// values such as 3e38 pass.
bool finite(const CVector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// One spelling of a value serves throughout: it goes into the scripts and the saves, into the
// printed table, and it is what judge() searches a refusal line for. A loader that echoes a value
// in another form is matched only through judge()'s second try, the whole number.
std::string valueText(float v) {
  tools::CCNumbers c;
  return tools::blockNumber(v);
}

// --- Actor blocks in a mission file ---

// A mission of one actor block, loaded from the world folder and set up as a level's reset does.
COrvexActor* loadMissionActor(const char* className, int32_t version, const std::string& block) {
  // The file is built as text, written to world/values.mis and read back by gMission.load, so the
  // value passes through the real parser. Its one actor is named "v", the name later look-ups use.
  tools::SMissionFile m;
  m.rootName = "values";
  m.setName = "sets\\values.pst";
  // The class table gives the base class's version beside the actor's own, as the block holds
  // fields of both. The version passed in must be the one the block was written with, or the
  // fields would be read out of step.
  m.classes = {{"COrvexActor", kOrvexActorLatestVersion}, {className, version}};
  m.actors = {{className, "v", block}};
  const std::string text = tools::buildMissionText(m);
  // A failure here or below ends the child with abort(). That signal is not SIGALRM, so judge()
  // goes on to search the output for a line naming file, field and value, and fails the case if
  // there is none.
  if (!tools::makeFolders("world") || !tools::writeFile("world/values.mis", text.data(), text.size())) abort();
  gMission.load("values.mis", true);
  COrvexActor* actor = gMission.actorList;
  // With one block in the file, the head of the list is the actor asked for; an empty list means
  // that the block gave none.
  if (!actor) abort();
  // Setup runs after the load and before the actor is handed back, so the callers below may read
  // what setup makes, such as a curtain's points or a box's rigid body.
  actor->setupOrDie();
  return actor;
}

// A frame in which the actor counts as seen.
void processSeen(COrvexActor* actor, float dt) {
  // The time and the frame counter move first, then the stamp, then the step, so the stamp is made
  // under the same frame number that the step sees. The step's time is given twice, in the game
  // state and as the argument, and both must agree.
  gGameState.dt = dt;
  gFrameCounter++;
  actor->stampFrame();
  actor->process(dt);
}

// The pattern of the loaders below: a plain block that works, then the setter, which changes the
// field under test last so that nothing overwrites it, then the load. The two functions returned
// keep a bare pointer to the actor; it stays good because no other mission is loaded until this
// rate's steps are over.
SLoaded loadCurtain(void (*set)(tools::SCurtainBlock&, float), float value) {
  // The texture goes into the cache under its name before the load, since setup may ask for it and
  // the work folder holds no such file.
  golden::installTexture("SGLASS.RAW", golden::trueColourImage(4, [](int, int) { return 0xFFFFFFFFu; }));
  tools::SCurtainBlock b;
  b.name = "v";
  b.x = 500, b.y = 20, b.z = -300;
  set(b, value);
  auto* c = static_cast<CCurtain*>(loadMissionActor("CCurtain", kCurtainLatestVersion, tools::buildCurtainBlock(b)));
  // A hanging cloth rests until something disturbs it: a shot at its middle.
  SDamage hit;
  // init() comes first because it sets the whole record; the point and the push are filled in
  // after it and would be lost the other way round.
  hit.init();
  // The middle point is taken by index: of 9 points it is points[4]. A cloth that came out with no
  // points has nothing to index, so the hit is put at the origin instead.
  hit.hitPointLocal = c->pointCount > 0 ? c->points[c->pointCount / 2].local : CVector(0, 0, 0);
  hit.push = CVector(0, 0, 1);
  c->onDamage(&hit);
  return {[c](float dt) { processSeen(c, dt); },
          [c] {
            // Both place and speed are looked at, as a speed can run away a frame before the place
            // it moves does.
            for (int i = 0; i < c->pointCount; i++)
              if (!finite(c->points[i].world) || !finite(c->points[i].velocity)) return false;
            return finite(c->position);
          }};
}

// The setter may write an integer field too, since the CHAIN macro casts the value to the field's
// own type.
SLoaded loadChain(void (*set)(tools::SChainBlock&, float), float value) {
  for (const char* name : {"CHAINLINK.TIF"})
    golden::installTexture(name, golden::trueColourImage(4, [](int, int) { return ~0u; }));
  tools::SChainBlock b;
  b.name = "v";
  b.x = 500, b.y = 20, b.z = -300;
  set(b, value);
  auto* c = static_cast<CChain*>(loadMissionActor("CChain", kChainLatestVersion, tools::buildChainBlock(b)));
  return {[c](float dt) { processSeen(c, dt); },
          [c] {
            // The count is held against the array's size as well, so that this check stays inside
            // the array whatever count the loaded chain carries.
            for (int i = 0; i < c->vertexCount && i < CChain::kMaxVertices; i++)
              if (!finite(c->vertices[i].position) || !finite(c->vertices[i].velocity)) return false;
            // No point failed, or the chain has none: a chain without vertices counts as finite.
            return true;
          }};
}

// A debris emitter (what it throws is stepped too) with the value in one field.
SLoaded loadEmitter(void (*set)(tools::SEmitterBlock&, float), float value) {
  // The three rates run one after another in the same process, so debris and pending events of the
  // last rate are dropped before the next emitter starts.
  gFire.reset();
  gEventList.reset();
  tools::SEmitterBlock b;
  b.name = "v";
  b.x = 500, b.y = 20, b.z = -300;
  b.emitterType = 13;
  set(b, value);
  // The type is set before the setter runs and no row changes it, so each emitter row tries its
  // value on the same kind of emitter.
  auto* e = static_cast<CEmitter*>(loadMissionActor("CEmitter", kEmitterLatestVersion, tools::buildEmitterBlock(b)));
  return {[e](float dt) {
            processSeen(e, dt);
            // The emitter's step only throws the debris; this call moves it. Without it the pieces
            // would never fly and a bad speed would go unseen.
            gFire.update();
          },
          [e] {
            // A piece with no life left is a free slot whose old numbers no longer matter, so only
            // those with life above zero are tested.
            for (const CDebris& d : gFire.debris)
              if (d.life > 0 && (!finite(d.position) || !finite(d.velocity))) return false;
            // The emitter's own clock is tested beside the debris: a clock that is no longer a
            // number would stop or flood the throwing without spoiling a single piece.
            return std::isfinite(e->emitClock) && finite(e->position);
          }};
}

// A crate dropped onto the demo hall's floor with the value as its weight.
SLoaded loadBox(float weight) {
  // The set is loaded first so that there is a floor under the crate when its actor is set up; it
  // starts at a height of 6 and falls.
  setfixture::loadSet(tools::makeDemoSet());
  if (!tools::makeFolders("models") || !tools::writeSmb("models/boxprop.smb", tools::makeBoxModel(2, 1, 2))) abort();
  tools::SBoxActorBlock b;
  b.name = "v";
  b.x = 3, b.y = 6, b.z = 10;
  b.modelName = "boxprop";
  // The weight is the one value under test here, so the loader takes it straight and needs no
  // setter.
  b.weightInPounds = weight;
  auto* box = static_cast<CBoxActor*>(loadMissionActor("CBoxActor", kBoxActorLatestVersion, tools::buildBoxActorBlock(b)));
  return {[box](float dt) { processSeen(box, dt); },
          [box] {
            // The rigid body may be missing, and then the position alone is judged. Where it
            // exists, the momenta are read from its state, since a tiny or huge weight shows there
            // even while the crate still stands in a finite place.
            if (box->rigidBody && (!finite(box->rigidBody->state.linearMomentum) ||
                                   !finite(box->rigidBody->state.angularMomentum)))
              return false;
            return finite(box->position);
          }};
}

// The model is written to the current folder before the mission is loaded, because the block names
// it and setup looks for it there.
SLoaded loadPendulum(void (*set)(tools::SPendulumBlock&, float), float value) {
  if (!tools::makeFolders("models") || !tools::writeSmb("models/bob.smb", tools::makePendulumModel(3))) abort();
  tools::SPendulumBlock b;
  b.name = "v";
  b.x = 500, b.y = 20, b.z = -300;
  b.modelName = "bob";
  set(b, value);
  auto* p = static_cast<CPendulum*>(loadMissionActor("CPendulum", kPendulumLatestVersion, tools::buildPendulumBlock(b)));
  // The swing's parameter and the bank are tested beside the bob's point, so a bad angle is caught
  // at its source and not only through the place worked out from it.
  return {[p](float dt) { processSeen(p, dt); },
          [p] { return finite(p->bobWorldPoint) && std::isfinite(p->param) && std::isfinite(p->orientation.bank); }};
}

// The condition that lets it turn is the constant "true", so the speed under test acts from the
// first frame and for the whole minute.
SLoaded loadSpinner(float rpm) {
  if (!tools::makeFolders("models") || !tools::writeSmb("models/beacon.smb", tools::makeBeaconModel())) abort();
  tools::SSpinnerBlock b;
  b.name = "v";
  b.x = 500, b.y = 20, b.z = -300;
  b.modelName = "beacon";
  b.rotateItCondition = "true";
  b.rpm = rpm;
  auto* s = static_cast<CSpinner*>(loadMissionActor("CSpinner", kSpinnerLatestVersion, tools::buildSpinnerBlock(b)));
  return {[s](float dt) { processSeen(s, dt); },
          [s] {
            // The running angle is tested apart from the three angles of the orientation, as
            // either could go bad without the other.
            return std::isfinite(s->turnAngle) && std::isfinite(s->orientation.heading) &&
                   std::isfinite(s->orientation.pitch) && std::isfinite(s->orientation.bank);
          }};
}

// A door that opens when it may and closes on its own, again and again.
SLoaded loadDoor(void (*set)(tools::SDoorBlock&, float), float value) {
  // The model has the name "crate" because the block sets no name of its own here; the box is 2 by
  // 3 by 0.2, a thin leaf.
  if (!tools::makeFolders("models") || !tools::writeSmb("models/crate.smb", tools::makeBoxModel(2, 3, 0.2f))) abort();
  tools::SDoorBlock b;
  b.name = "v";
  b.x = 500, b.y = 20, b.z = -300;
  // An open event that always holds and a close event of "none" leave closing to the timer: half a
  // second after opening the door shuts, then opens again. In a minute this goes through both
  // speeds and the timer many times over, where a door opened once would try each only once.
  b.openEvent = "true";
  b.closeEvent = "none";
  b.autoClose = 0.5f;
  set(b, value);
  auto* d = static_cast<CDoor*>(loadMissionActor("CDoor", kDoorLatestVersion, tools::buildDoorBlock(b)));
  return {[d](float dt) { processSeen(d, dt); },
          [d] {
            // A door may slide or turn, so both its place and its three angles are tested, along
            // with the parameter that drives them.
            return std::isfinite(d->param) && finite(d->position) && std::isfinite(d->orientation.heading) &&
                   std::isfinite(d->orientation.pitch) && std::isfinite(d->orientation.bank);
          }};
}

// --- Soft-body values lists ---

struct SSoftBodyRun {
  // One run's state, shared by the step and the check, so it lives as long as either of them. The
  // folder is the first member and so is destroyed last, after the model and the bodies that came
  // from its files.
  testutil::SkeletalFolder folder;
  CDeformableModelInstance hero;
  CSoftBSimList soft;
  CVector position{10, 0.2f, 10};
  float time = 0;
};

// The demo hero bound to a values list with the value in one field, in the demo set, carried round
// a circle as a running character carries it.
SLoaded loadSoftBody(void (*set)(tools::SSoftBodyValuesList&, float), float value) {
  // The plain list is made first and the setter changes it before it is written out, so the value
  // reaches the bodies by way of the text of the .sbv file, not from memory.
  auto run = std::make_shared<SSoftBodyRun>();
  run->folder.writeHero();
  tools::SSoftBodyValuesList list = tools::heroSoftBodyValues(0.2f);
  set(list, value);
  // Two files are needed: the set file links the state "hurt" to herovalues.sbv, and the values
  // file holds the numbers. The look-up below goes by the set's name and that state, so the names
  // must agree in all three places.
  if (!tools::writeFile(run->folder.dir / "models/hero.sbs", tools::softBodySetText({{"herovalues.sbv", "hurt"}})) ||
      !tools::writeFile(run->folder.dir / "models/herovalues.sbv", tools::softBodyValuesText(list)))
    abort();
  // Each rate writes the same file names again, so the cache is emptied first and the list is read
  // from this rate's own folder.
  resetSoftBsimValuesCache();
  setfixture::loadSet(tools::makeDemoSet());
  linkSoftBodySet();
  run->hero.setModelName("hero");
  run->hero.preCache();
  SSoftBsimValuesList* loaded = getSoftBsimValuesList("hero.sbs", "hurt");
  // No list at all leaves nothing to bind. The abort makes the case depend on whether the loader
  // said what it refused.
  if (!loaded) abort();
  // The bodies are bound to the model before they are started from its pose, and the pose must be
  // set before the first step; the order of these calls is part of the loader.
  run->soft.bindToModel(&run->hero, loaded, gSoftBsimBendLimits, nullptr, nullptr, 0);
  CMatrix identity;
  identity.identity();
  CVector taken;
  run->soft.startFromPose(&taken, &run->hero, identity, CVector(0, 0, 0));
  return {[run](float dt) {
            run->time += dt;
            // The circle has a radius of 2 about (10, 10) and is walked at 3 radians a second,
            // which is 6 units a second and a full turn in about 2.1 seconds. The steady change of
            // direction keeps the bodies swinging, so that damping and drag have something to act
            // on.
            run->position = CVector(10 + 2 * std::cos(run->time * 3), 0.2f, 10 + 2 * std::sin(run->time * 3));
            CVector shift;
            run->soft.step(&shift, dt, &run->hero, &run->position, nullptr, 0, nullptr);
          },
          [run] {
            // Each body has two ends that move, its base and its tip, and both are tested.
            for (int i = 0; i < run->soft.bodyCount; i++)
              if (!finite(run->soft.bodies[i].tip.position) || !finite(run->soft.bodies[i].base.position))
                return false;
            return true;
          }};
}

// --- Effect files ---

// A line-form effect of one system with the value in one field, cached and started as an actor's
// setup and step do, and updated as the game loop does.
SLoaded loadEffect(void (*set)(tools::SFxLineSystem&, float), float value) {
  // The cache is set up once a process: the second and third rates find a capacity above zero and
  // keep it.
  if (textureCacheCapacity() == 0) initTextureCache(64);
  golden::installTexture("white.tif", golden::trueColourImage(4, [](int, int) { return ~0u; }));
  // Effects cached or running from the last rate go first, because values.fx is cached again under
  // the same name.
  resetEffects();
  tools::SFxLineSystem s;
  s.rate = 100;
  s.life = 2;
  s.speed = 3;
  set(s, value);
  const std::string text = tools::buildFxLineFile(2, 1, 1, {s});
  if (!tools::makeFolders("data") || !tools::writeFile("data/values.fx", text.data(), text.size())) abort();
  char error[256] = "";
  // Caching comes before starting, as it is the step that reads and parses the file; a file it
  // refuses ends the case here.
  if (!cacheEffect("values.fx", error, sizeof error)) abort();
  const CVector zero(0, 0, 0);
  const uint32_t handle = startEffect("values.fx", CVector(500, 20, -300), zero, zero, zero, 0.0f);
  return {[](float dt) {
            // updateEffects() takes no argument, so the frame's time reaches it through the game
            // state and must be set before the call.
            gGameState.dt = dt;
            updateEffects();
          },
          [handle] {
            CEffect* e = getEffect(handle);
            // The handle may outlive its effect. One that has ended has no particles left to go
            // wrong, so that counts as finite.
            if (!e) return true;
            for (int i = 0; i < e->numSystems; i++) {
              const CParticleSystem& s = e->systems[i];
              if (!finite(s.position)) return false;
              // The particles hang in a linked list from each system's head, and an empty list
              // passes. Size is tested with place because the size fields under test do not move
              // anything.
              for (const CParticle* p = s.head; p; p = p->next)
                if (!finite(p->position) || !std::isfinite(p->size)) return false;
            }
            return true;
          }};
}

// --- Mission scripts ---

// The frame clock of the script rows: each reading is one frame of the rate after the last.
uint32_t gClockTicks = 0;
// Clock ticks added by each reading; loadSave sets it once for its load and loadScript's step sets
// it anew each frame.
uint32_t gClockStep = 0;
// Reading the clock is what moves it on, so a second reading in one frame would make that frame
// twice as long. The sum is unsigned and wraps round to zero, and the difference between two
// readings still comes out right across the wrap.
uint32_t frameClock() { return gClockTicks += gClockStep; }

// The pixels and depths the software frame is drawn into. The display is given rows inside these
// vectors, so they must neither move nor go while the script draws; the step function holds the
// run for that reason alone.
struct SScriptRun {
  std::vector<uint32_t> colour;
  std::vector<int32_t> depth;
};

// Each {} is replaced, so a script may use the value in two places: "fade (0, 0, 0, 0, {})" and
// the line before it get the same time. The search starts from the beginning each time, so the
// value's own text must not hold {}, or the loop would not end.
std::string replaced(std::string source, const std::string& value) {
  for (size_t at; (at = source.find("{}")) != std::string::npos;) source.replace(at, 2, value);
  return source;
}

// A mission script with the value where its source says {}, compiled into the world folder and
// loaded as a mission's reset loads it, then run a frame at a time as the game loop runs it: the
// frame time (which the time factor scales), the event list's timers, the script, the message's
// clock and the script's drawing, which moves its fade, into a small software frame.
SLoaded loadScript(const std::string& source, float value, bool whole) {
  // A whole number is written without a fraction or an exponent. The cast goes through 64 bits
  // because 2147483647.0f is really 2147483648 as a float, one more than a 32-bit int holds. NaN
  // and infinity have no such cast, so rows of whole numbers must use the count edges.
  const std::string text = whole ? std::to_string(int64_t(value)) : valueText(value);
  if (!tools::makeFolders("world") || !tools::writeScript("world/values.scb", replaced(source, text))) abort();
  auto run = std::make_shared<SScriptRun>();
  // The renderer's state is put back to its defaults for each rate, so that nothing the last
  // rate's frame left behind points into rows that are gone.
  gRenderApi = SRenderApi{};
  gRenderReady = 0;
  gDisplay = SDisplay{};
  // The scratch vertices are made once a process, so the later rates skip this and go on to the
  // reset.
  if (!CMini3D::getScratchVertices()) CMini3D::init();
  initReciprocalTable();
  CMini3D::resetAllState();
  // The rows are attached before the size and depth are set, and the state is reset once more
  // after that, when the display is complete. A frame of 64 by 48 is enough, as only the script's
  // numbers are judged and not the picture.
  golden::attachRows(run->colour, run->depth, 64, 48);
  gDisplay.width = 64;
  gDisplay.height = 48;
  gDisplay.bpp = 32;
  CMini3D::resetState();
  if (textureCacheCapacity() == 0) initTextureCache(64);
  golden::installTexture("WHITE.TIF", golden::trueColourImage(4, [](int, int) { return ~0u; }));  // the fade's
  gEventList.reset();
  // A script that changes the time factor may have left it anywhere at the end of the last rate; a
  // ramp of zero seconds puts it back to 1 at once.
  gGame.setTimeFactor(1.0f, 0.0f);
  // The script is asked for by its source name, though the folder holds only the compiled
  // values.scb written above.
  gScript->load("values.scr");
  // The clock is swapped before the timer is reset, so that the timer's starting point is a
  // reading of this clock. In the other order the first frame would span the gap between two
  // unrelated clocks.
  setFrameClock(frameClock);
  gGame.resetFrameTimer();
  return {[run](float dt) {
            // The frame's time in 65536ths of a second, rounded, then turned into ticks. At 8
            // frames a second this is 8192, at 30 it is 2185 (from 2184.53) and at 60 it is 1092
            // (from 1092.27). It must be set before updateFrameTime() reads the clock.
            gClockStep = uint32_t(std::lround(dt * 65536.0f)) * uint32_t(kTicksPerFrameUnit);
            gGame.updateFrameTime();
            gEventList.update();
            gScript->update();
            gGame.messageTime = std::max(0.0f, gGame.messageTime - gGame.dt);
            gScript->draw();
          },
          [] {
            // The numbers a script's commands reach are tested at their ends: the wait's timer,
            // the fade's time and colour, the message's time and the frame time with its factor.
            const CScript& s = *gScript;
            for (int i = 0; i < 4; i++)
              if (!std::isfinite(s.fadeColour[i])) return false;
            return std::isfinite(s.cmdTimer) && std::isfinite(s.fadeTime) && std::isfinite(gGame.dt) &&
                   std::isfinite(gGame.timeFactor) && std::isfinite(gGame.messageTime);
          }};
}

// --- Save files ---

// The record a player's save holds before one field of its text is changed.
SSaveGame plainSave() {
  // Zeroed first, so the fields not named below are zero and the text written from the record is
  // the same each time. loadSave counts lines and commas in that text, so the layout must stay
  // fixed.
  SSaveGame s{};
  s.gameplayTime = 4000.0f;
  s.weaponLevel = 1;
  for (int i = 0; i < kSaveGameGuns; i++) s.weapons[i] = {i * 10, i % 2};
  s.gameFlagCount = 1;
  snprintf(s.gameFlags[0], 32, "%s", "DOCKSOPEN");
  s.difficulty = 2;
  s.brightness = 0.125f;
  s.effectsVolume = 0.32f;
  s.musicVolume = 0.193f;
  s.vibration = 1;
  s.aimSpeed = 0.5f;
  s.controllerScheme = 1;
  return s;
}

// The hero of a level, with his guns' files, kept for as long as the rows step him.
struct SSaveRun {
  // The folder of models is declared before the hero, so it is destroyed after him and his files
  // last as long as he does.
  actortest::CPropModels models{"crate"};
  CMainCharacter hero;
  // Frames stepped so far; it decides when he picks up rounds and which gun he takes.
  int frame = 0;
};

// A save written by the game's writer, its text line `line` (counted from 1) given the value in
// place of the writer's (in field `part` of a line of several, counted from 0), sealed again as
// a tool that edits saves would, and loaded from the load list as a player loads it: the record
// the next level starts from, the settings applied, the hero's guns given. Each frame the game's
// clock runs as the game loop runs it; now and then the hero picks up rounds and takes another gun,
// and the HUD's gauge of every gun must stay a number.
SLoaded loadSave(int line, int part, float value, bool whole) {
  // The storage devices are set up and the hard disk chosen before anything is written, as both
  // the save's writing and its loading below go through that device.
  initStorageDevices();
  gMenuState.update.saveDevice = kHardDiskDevice;
  std::vector<uint8_t> block(kSaveBlockSize, 0);
  const SSaveGame plain = plainSave();
  // The game's own packer makes the block, so its header, text and layout are those of a real
  // save, and the one changed field is the only difference.
  if (!packSaveBlock(block.data(), &plain)) abort();
  // The text's length stands in bytes 4 to 7, lowest byte first: bytes 0x10, 0x02, 0, 0 give 528.
  // Bytes 0 to 3 hold the checksum, and the text begins after the header.
  const uint32_t length = block[4] | block[5] << 8 | block[6] << 16 | uint32_t(block[7]) << 24;
  std::string text(reinterpret_cast<char*>(block.data() + kSaveBlockHeader), length);
  size_t start = 0;
  for (int i = 1; i < line; i++) start = text.find('\n', start) + 1;
  for (int i = 0; i < part; i++) start = text.find(',', start) + 1;
  // The field ends at the next comma or newline, whichever is nearer, so both a field inside a
  // line and the last one are cut out exactly. The new value may be longer or shorter than the
  // old.
  const size_t end = text.find_first_of(",\n", start);
  text.replace(start, end - start, whole ? std::to_string(int64_t(value)) : valueText(value));
  // A longer value can make the text grow, and it must still fit in the block's data part before
  // it is copied there.
  if (text.size() > size_t(kSaveBlockData)) abort();
  // The data part is cleared before the copy. If the new text is shorter, the end of the old one
  // would otherwise stay behind it.
  std::fill(block.begin() + kSaveBlockHeader, block.end(), 0);
  memcpy(block.data() + kSaveBlockHeader, text.data(), text.size());
  // The length is written back in the same byte order it was read in, so a value of another width
  // does not cut the text short.
  for (int i = 0; i < 4; i++) block[4 + i] = uint8_t(text.size() >> (8 * i));
  // The checksum is taken last, once text and length are in place, and stored in the first four
  // bytes. Taken any earlier it would not match, and the save would be turned away as damaged
  // before its value was ever read.
  const uint32_t crc = saveBlockCrc(block.data());
  for (int i = 0; i < 4; i++) block[i] = uint8_t(crc >> (8 * i));
  // The catalogue entry for the file; its name is what the menu's slot is given further down, and
  // the two must match for the load to find it.
  SSaveItem item{};
  snprintf(item.fileName, sizeof item.fileName, "%s", "GAME0001.SAV");
  snprintf(item.title, sizeof item.title, "%s", "values");
  item.dataSize = kSaveBlockSize;
  // Writing must succeed outright, since a save that was never stored would test nothing.
  if (writeSaveFile(kHardDiskDevice, &item, nullptr, block.data()) != kStorageDone) abort();

  // The status frames of the load pass on the frame clock, not on the wall's.
  gClockStep = uint32_t(65536 / 30) * uint32_t(kTicksPerFrameUnit);
  // As in loadScript, the timer is reset after the clock is swapped, so the first frame of the
  // load starts from this clock.
  setFrameClock(frameClock);
  gGame.resetFrameTimer();
  // The record in hand before the load is the known plain one, not whatever the last rate left.
  gSaves.current = plain;
  gMenuState.menuInGame = 0;
  // The list is opened first and the slot's name put in afterwards, so that opening it cannot undo
  // the name; then slot 0 is run as if the player had picked it.
  openMenu(EMenuId::kLoadList);
  snprintf(gMenuSave.slotNames[0], sizeof gMenuSave.slotNames[0], "%s", item.fileName);
  runSaveSlot(0);
  // For QUELMAR_VALUES_LOG: whether the save was taken or refused as damaged.
  fprintf(stderr, "save %s %s\n", item.fileName, gMenuSave.currentName[0] ? "loaded" : "refused");

  auto run = std::make_shared<SSaveRun>();
  // The guns' files are written before the hero's setup, and the mission's root name is set before
  // it too, as setup may look to either.
  herogunfiles::write(run->models);
  snprintf(gMission.rootName, sizeof gMission.rootName, "%s", "3_guns");
  char error[256] = {};
  // A hero who cannot be set up leaves no guns to judge, so the case ends here.
  if (!run->hero.setup(error, nullptr)) abort();
  setHero(&run->hero, 0);
  // The level's start: what the loaded record gives him, as a level start gives it.
  gGame.playTime = gSaves.levelStart.gameplayTime;
  // The guns are given once the hero is in place as hero 0 and has been set up; with no hero there
  // would be no one to give them to.
  restoreHeroGuns();
  return {[run](float dt) {
            // This runs each frame, before the early return below, so a huge or odd starting time
            // is added to 60 times a second at the top rate.
            gGame.playTime += dt;
            // Once in a while he picks up a round for every gun and takes the next one in hand.
            if (run->frame++ % 60 != 0) return;
            // The test above passes at frames 0, 60, 120 and so on: once a second at 60 frames a
            // second and once in 7.5 seconds at 8. A place without a gun gives null and is passed
            // over.
            for (int i = 0; i < CMainCharacter::kNumGuns; i++)
              if (CGun* gun = run->hero.getGun(i)) gun->addAmmo(1);
            // The frame was already counted on by the test above, so it is 1, 61, 121 here, and
            // the division gives 0, 1, 2. The remainder brings the choice back to gun 0 after the
            // last one.
            run->hero.setCurrentWeapon(run->frame / 60 % CMainCharacter::kNumGuns);
          },
          [run] {
            // Each gun is tested, not just the one in hand, because the changed field may belong
            // to any of them. The fullness is worked out from rounds and capacity, so a capacity
            // of zero would show there.
            for (int i = 0; i < CMainCharacter::kNumGuns; i++) {
              const CGun* gun = run->hero.getGun(i);
              if (!gun) continue;
              float damage, rate, fullness;
              gun->getStats(&damage, &rate, &fullness);
              if (!std::isfinite(fullness) || !std::isfinite(gun->getCapacity())) return false;
            }
            // The settings a save applies are tested where play reads them, in the globals, and
            // the hero's aim speed also in his own copy.
            return std::isfinite(gGame.playTime) && std::isfinite(gGameBrightness) && std::isfinite(gAimSpeed) &&
                   std::isfinite(run->hero.aimSpeed);
          }};
}

// --- The table ---

#define CURTAIN(field, values, outcome)                                                          \
  {"curtain block", "values.mis", #field, values, outcome, [](float v) {                         \
     return loadCurtain([](tools::SCurtainBlock& b, float x) { b.field = x; }, v);               \
   }}
// The name after # becomes the text that judge() looks for in a refusal, so the member must be
// called what the loader calls the field. The cast to the member's own type lets one macro serve
// both float and integer fields.
#define CHAIN(field, values, outcome)                                                            \
  {"chain block", "values.mis", #field, values, outcome, [](float v) {                           \
     return loadChain([](tools::SChainBlock& b, float x) { b.field = decltype(b.field)(x); }, v); \
   }}
// Key and member are given apart, as they may differ: "emitterSize" is what the file calls the
// field whose first part is sizeX in the writer.
#define EMITTER(key, member, values, outcome)                                                    \
  {"emitter block", "values.mis", key, values, outcome, [](float v) {                            \
     return loadEmitter([](tools::SEmitterBlock& b, float x) { b.member = decltype(b.member)(x); }, v); \
   }}
// The value goes into each entry of the list, so each body carries it and none is left plain to
// steady the others.
#define SOFTENTRY(field, values, outcome)                                                        \
  {"soft-body values list", "herovalues.sbv", #field, values, outcome, [](float v) {              \
     return loadSoftBody(                                                                        \
         [](tools::SSoftBodyValuesList& l, float x) {                                            \
           for (auto& e : l.entries) e.field = x;                                                \
         },                                                                                      \
         v);                                                                                     \
   }}
// The member may be an element of an array, such as force[1], so the type to cast to is taken from
// the expression itself.
#define EFFECT(key, member, values, outcome)                                                     \
  {"effect file", "values.fx", key, values, outcome, [](float v) {                               \
     return loadEffect([](tools::SFxLineSystem& s, float x) { s.member = decltype(s.member)(x); }, v); \
   }}
// For a field that acts only together with others: the setup sets those too. The setup is a macro
// argument, so its body must hold no comma outside parentheses, or the preprocessor would split
// it; that is why the setups below put each assignment in a statement of its own.
#define EFFECTSETUP(key, setup, values, outcome)                                                 \
  {"effect file", "values.fx", key, values, outcome, [](float v) { return loadEffect(setup, v); }}

// The source holds {} where the value goes, and the text keeps the float as it is, "nan" and "inf"
// included.
#define SCRIPT(field, source, values, outcome)                                                   \
  {"mission script", "values.scb", field, values, outcome, [](float v) { return loadScript(source, v, false); }}
// The same with the value as a whole number, for commands that count; the row's values must then
// all be finite.
#define SCRIPTWHOLE(field, source, values, outcome)                                              \
  {"mission script", "values.scb", field, values, outcome, [](float v) { return loadScript(source, v, true); }}
// The line is counted from 1 and the part from 0, as loadSave walks them. They depend on the
// layout the save writer gives its text, so a change there moves the rows.
#define SAVE(field, line, part, values, outcome)                                                 \
  {"save file", "GAME0001.SAV", field, values, outcome, [](float v) { return loadSave(line, part, v, false); }}
// The same with the value written as a whole number, for the counts and marks of a save.
#define SAVEWHOLE(field, line, part, values, outcome)                                            \
  {"save file", "GAME0001.SAV", field, values, outcome, [](float v) { return loadSave(line, part, v, true); }}

// Built at the first call and kept until the program ends, because the cases hold pointers to its
// rows and a child reads its row after the fork. Each row joins the edges of its kind with a few
// values of ordinary play, so a field that goes wrong only in normal use is tried too.
const std::vector<SFieldRow>& fieldTable() {
  static const std::vector<SFieldRow> rows = {
      {"soft-body values list", "herovalues.sbv", "accelerationResponse", with(kByteEdges, {60, 61}), EOutcome::kFinite,
       [](float v) {
         // A list without the skeleton's root follows the character's acceleration.
         return loadSoftBody(
             [](tools::SSoftBodyValuesList& l, float x) {
               // The values are 0, 255, 60 and 61: the ends of a byte, and both sides of the top
               // frame rate the harness steps at.
               l.accelerationResponse = int(x);
               // The first entry is taken out and each one left follows the acceleration fully, so
               // the response under test acts on all of them.
               l.entries.erase(l.entries.begin());
               for (auto& e : l.entries) e.accelerationFollow = 1;
             },
             v);
       }},
      SOFTENTRY(damping, with(kFloatEdges, {0.99f, 61}), EOutcome::kFinite),
      SOFTENTRY(airDrag, with(kFloatEdges, {61}), EOutcome::kFinite),
      CURTAIN(dampen, with(kFloatEdges, {0.99f, 1.5f}), EOutcome::kFinite),
      CHAIN(dampen, with(kFloatEdges, {0.9f, 1.5f}), EOutcome::kFinite),
      EMITTER("emitPeriod", emitPeriod, with(kFloatEdges, {0.1f}), EOutcome::kFinite),
      EMITTER("emitterSize", sizeX, kFloatEdges, EOutcome::kFinite),
      EMITTER("bloodVel", bloodVel, kFloatEdges, EOutcome::kFinite),
      EMITTER("spread", spread, kFloatEdges, EOutcome::kFinite),
      EMITTER("minEmitTime", minEmitTime, kFloatEdges, EOutcome::kFinite),
      EMITTER("soundRadius", soundRadius, kFloatEdges, EOutcome::kFinite),
      EMITTER("FFSize", FFSize, kFloatEdges, EOutcome::kFinite),
      EMITTER("lifeTimer", lifeTimer, with(kFloatEdges, {0.001f}), EOutcome::kFinite),
      {"pendulum block", "values.mis", "decay", with(kFloatEdges, {1}), EOutcome::kFinite,
       [](float v) { return loadPendulum([](tools::SPendulumBlock& b, float x) { b.decay = x; }, v); }},
      {"pendulum block", "values.mis", "maxAngle", kFloatEdges, EOutcome::kFinite,
       [](float v) { return loadPendulum([](tools::SPendulumBlock& b, float x) { b.maxAngle = x; }, v); }},
      {"spinner block", "values.mis", "rpm", with(kFloatEdges, {60}), EOutcome::kFinite,
       [](float v) { return loadSpinner(v); }},
      {"door block", "values.mis", "openSpeed", kFloatEdges, EOutcome::kFinite,
       [](float v) { return loadDoor([](tools::SDoorBlock& b, float x) { b.openSpeed = x; }, v); }},
      {"door block", "values.mis", "closeSpeed", kFloatEdges, EOutcome::kFinite,
       [](float v) { return loadDoor([](tools::SDoorBlock& b, float x) { b.closeSpeed = x; }, v); }},
      {"door block", "values.mis", "maxParam", kFloatEdges, EOutcome::kFinite,
       [](float v) { return loadDoor([](tools::SDoorBlock& b, float x) { b.maxParam = x; }, v); }},
      {"door block", "values.mis", "autoClose", kFloatEdges, EOutcome::kFinite,
       [](float v) { return loadDoor([](tools::SDoorBlock& b, float x) { b.autoClose = x; }, v); }},
      {"box block", "values.mis", "weightInPounds", with(kFloatEdges, {1e-40f, 1e-30f, 12}), EOutcome::kFinite,
       [](float v) { return loadBox(v); }},
      EFFECT("Rate", rate, kFloatEdges, EOutcome::kFinite),
      EFFECT("Life", life, kFloatEdges, EOutcome::kFinite),
      EFFECT("LifeVar", lifeVar, kFloatEdges, EOutcome::kFinite),
      EFFECT("StartSize", startSize, kFloatEdges, EOutcome::kFinite),
      EFFECT("EndSize", endSize, kFloatEdges, EOutcome::kFinite),
      EFFECT("Speed", speed, kFloatEdges, EOutcome::kFinite),
      EFFECT("PulseTimer", pulseTimer, kFloatEdges, EOutcome::kFinite),
      EFFECT("Spin", spin, kFloatEdges, EOutcome::kFinite),
      EFFECT("Force", force[1], kFloatEdges, EOutcome::kFinite),
      EFFECT("Velocity", velocity[0], kFloatEdges, EOutcome::kFinite),
      EFFECT("systemAcceleration", systemAcceleration[0], kFloatEdges, EOutcome::kFinite),
      EFFECT("Direction", direction[2], kFloatEdges, EOutcome::kFinite),
      EFFECT("Origin", origin[0], kFloatEdges, EOutcome::kFinite),
      EFFECT("Frequency", frequency[1], kFloatEdges, EOutcome::kFinite),
      EFFECT("EmitAngles", emitAngles[0], kFloatEdges, EOutcome::kFinite),
      EFFECTSETUP("AttractStrength",
                  [](tools::SFxLineSystem& s, float x) {
                    // The attraction is switched on and given a point away from the origin, so
                    // that the strength has a direction to pull in.
                    s.attractFlag = 1;
                    s.attractPoint[1] = 5;
                    s.attractStrength = x;
                  },
                  kFloatEdges, EOutcome::kFinite),
      EFFECTSETUP("ShapeRadius",
                  [](tools::SFxLineSystem& s, float x) {
                    // The shape is chosen together with its radius, so the value lands in a system
                    // that has a shape to emit from.
                    s.shapeType = 1;
                    s.shapeRadius[0] = x;
                  },
                  kFloatEdges, EOutcome::kFinite),
      EFFECTSETUP("ShapeRadiusVar",
                  [](tools::SFxLineSystem& s, float x) {
                    // Another shape than the row before, chosen for the variation of the radius.
                    s.shapeType = 6;
                    s.shapeRadiusVar = x;
                  },
                  kFloatEdges, EOutcome::kFinite),
      EFFECTSETUP("FramesPerSec",
                  [](tools::SFxLineSystem& s, float x) {
                    // The animation and its four frames are set beside the speed, so there are
                    // frames for the speed to step through.
                    s.animatedTex = 3;
                    s.numFrames = 4;
                    s.framesPerSec = x;
                  },
                  kFloatEdges, EOutcome::kFinite),
      EFFECTSETUP("NumFrames",
                  [](tools::SFxLineSystem& s, float x) {
                    // Here the speed is ordinary and the count is tried: none, minus one and a
                    // huge one.
                    s.animatedTex = 2;
                    s.framesPerSec = 10;
                    // The largest count, 2147483520, is the biggest float below 2^31, so this cast
                    // is defined for each of the count edges. NaN or infinity would have no int
                    // value, which is why rows that cast do not use the float edges.
                    s.numFrames = int(x);
                  },
                  kCountEdges, EOutcome::kFinite),

      // Numbers a mission script hands its commands, each on a line the script comes back to.
      SCRIPT("wait", ":top\nwait ({})\nidle\ngoto top\n", with(kFloatEdges, {0.5f}), EOutcome::kFinite),
      SCRIPT("fade", ":top\nfade (255, 10, 20, 30, {})\nwait (1)\nfade (0, 0, 0, 0, {})\nwait (1)\ngoto top\n",
             with(kFloatEdges, {0.5f}), EOutcome::kFinite),
      SCRIPT("fade alpha", ":top\nfade ({}, 10, 20, 30, 0.5)\nwait (1)\nfade (0, 0, 0, 0, 0.5)\nwait (1)\ngoto top\n",
             with(kFloatEdges, {128}), EOutcome::kFinite),
      SCRIPT("setTimeFactor", ":top\nsetTimeFactor ({})\nwait (1)\nsetTimeFactor (1)\nwait (1)\ngoto top\n",
             with(kFloatEdges, {0.5f, 2}), EOutcome::kFinite),
      SCRIPT("setTimeFactor rampTime",
             ":top\nsetTimeFactor (0.5, {})\nwait (1)\nsetTimeFactor (1, {})\nwait (1)\ngoto top\n",
             with(kFloatEdges, {0.5f}), EOutcome::kFinite),
      SCRIPT("timedDisplay", ":top\ndisplay (hello)\ntimedDisplay ({}, hello)\nwait (1)\ngoto top\n",
             with(kFloatEdges, {2}), EOutcome::kFinite),
      SCRIPT("setTimer", ":top\nsetTimer (tick, {})\nwait (0.5)\ngoto top\n", with(kFloatEdges, {2}),
             EOutcome::kFinite),
      SCRIPT("setSayTimeOverride", ":top\nsetSayTimeOverride ({})\nwait (1)\ngoto top\n", kFloatEdges,
             EOutcome::kFinite),
      SCRIPTWHOLE("setCounter",
                  ":top\nsetCounter (hits, {})\nincCounter (hits)\ndecCounter (hits)\nwait (0.5)\ngoto top\n",
                  with(kCountEdges, {2147483647.0f, -2147483648.0f}), EOutcome::kFinite),

      // Numbers a save file holds (line and field of its text), loaded as a player loads it.
      SAVE("gameplay time", 5, 0, with(kFloatEdges, {2147483648.0f}), EOutcome::kFinite),
      SAVEWHOLE("level score", 6, 0, with(kCountEdges, {-2147483648.0f}), EOutcome::kFinite),
      SAVEWHOLE("ammo count", 20, 0, with(kCountEdges, {500, -999999}), EOutcome::kFinite),
      SAVEWHOLE("owned", 20, 1, kCountEdges, EOutcome::kFinite),
      SAVEWHOLE("weapon level", 25, 0, with(kCountEdges, {4, 5}), EOutcome::kFinite),
      SAVEWHOLE("game flag count", 27, 0, with(kCountEdges, {3, 101}), EOutcome::kFinite),
      SAVEWHOLE("difficulty", 30, 0, with(kCountEdges, {4, 5}), EOutcome::kFinite),
      SAVE("brightness", 32, 1, kFloatEdges, EOutcome::kFinite),
      SAVE("effectsVolume", 34, 1, kFloatEdges, EOutcome::kFinite),
      SAVE("musicVolume", 34, 2, kFloatEdges, EOutcome::kFinite),
      SAVE("aimSpeed", 36, 1, kFloatEdges, EOutcome::kFinite),
      SAVEWHOLE("controllerScheme", 36, 2, with(kCountEdges, {2, 3}), EOutcome::kFinite),
  };
  // The rows are returned by reference: the harness keeps their addresses, so a copy would not do.
  return rows;
}

// --- Actor blocks: triggers, spawns, lifts, platforms, rails and bulbs ---

struct SMissionBlock {
  // One actor of a mission with more than one: its class and the version its block was written in,
  // the name others refer to it by, and the block's text.
  const char* className;
  int32_t version;
  std::string name;
  std::string block;
};

// A mission of several blocks, loaded from the world folder and set up in list order as a level's
// reset does; the actor named "v".
COrvexActor* loadMissionActors(const std::vector<SMissionBlock>& blocks,
                               const std::vector<tools::SMissionClass>& parents = {}) {
  // Like loadMissionActor, but for actors that refer to each other by name. The order of the
  // blocks is the order of setup, so the callers put what is referred to first.
  tools::SMissionFile m;
  m.rootName = "values";
  m.setName = "sets\\values.pst";
  // The base class comes first, then the parents a caller names, since a derived class's block
  // also holds its parent's fields and needs the parent's version to be read by.
  m.classes = {{"COrvexActor", kOrvexActorLatestVersion}};
  m.classes.insert(m.classes.end(), parents.begin(), parents.end());
  for (const SMissionBlock& b : blocks) {
    // A class is listed once however many actors it has. For two CSpawn blocks and a CSpawnTrigger
    // the table ends as COrvexActor, CSpawn, CSpawnTrigger. The version of the first block of a
    // class stands for the later ones.
    bool listed = false;
    for (const tools::SMissionClass& c : m.classes) listed = listed || c.name == b.className;
    if (!listed) m.classes.push_back({b.className, b.version});
    m.actors.push_back({b.className, b.name, b.block});
  }
  const std::string text = tools::buildMissionText(m);
  if (!tools::makeFolders("world") || !tools::writeFile("world/values.mis", text.data(), text.size())) abort();
  gMission.load("values.mis", true);
  // Setup starts once the whole list is loaded, so an actor can find another by name whichever of
  // them came first in the file.
  for (COrvexActor* a = gMission.actorList; a; a = a->missionNext) a->setupOrDie();
  // The actor under test is found by its name and need not be the first, so the helpers beside it
  // can be listed before it.
  COrvexActor* actor = gMission.findActor("v");
  if (!actor) abort();
  return actor;
}

// Hero 0, at the point, with the services play links for finding heroes and taking their requests.
CCharacter* placeHero(const CVector& at) {
  // The same hero serves each rate in the child, so what a loader leaves in him, such as hit
  // points, carries over unless it is set again.
  static CCharacter* hero = new CCharacter;  // one a child; the child ends with _exit
  snprintf(hero->name, sizeof hero->name, "hero");
  hero->createStatus = CREATE_ACTIVE;
  hero->position = at;
  // The matrix is worked out from the position, so it must follow each change of it; moveHero
  // keeps the same order.
  hero->updateMatrix();
  // The table is given this one hero, so whatever looks for the nearest hero finds him and no one
  // else.
  gHeroes.count = 1;
  gHeroes.heroes[0] = hero;
  // The links are made before any actor steps, as its step may ask them for the hero. Making them
  // again at each rate does no more than set them anew.
  linkActorServices();
  linkCharacterServices();
  return hero;
}

// Position and matrix change together. With the position alone, code that reads the matrix would
// still see the hero in his old place.
void moveHero(CCharacter* hero, const CVector& at) {
  hero->position = at;
  hero->updateMatrix();
}

// A trigger the hero walks into and out of every two seconds while something shoots it.
SLoaded loadTrigger(void (*set)(tools::STriggerBlock&, float), float value) {
  // Flags and timers that the last rate's trigger set are dropped, so "inside" starts unset at
  // each rate.
  gEventList.reset();
  tools::STriggerBlock b;
  b.name = "v";
  b.x = 500, b.y = 20, b.z = -300;
  // Walking in and out raises and clears one flag, so both events of the trigger do real work.
  b.onName = "flagOn(inside)";
  b.offName = "flagOff(inside)";
  set(b, value);
  // A teleporter's block is read with the trigger's version.
  const bool teleporter = b.className == "CTeleporter";
  // CTrigger is listed as a parent in both cases. For a teleporter this adds the version its
  // trigger fields are read by; for a plain trigger the class is then already listed and is not
  // added twice.
  auto* t = static_cast<CTrigger*>(loadMissionActors(
      {{teleporter ? "CTeleporter" : "CTrigger", teleporter ? kTeleporterLatestVersion : kTriggerLatestVersion, "v",
        tools::buildTriggerBlock(b)}},
      {{"CTrigger", kTriggerLatestVersion}}));
  CCharacter* hero = placeHero(CVector(500, 20, -310));
  auto time = std::make_shared<float>(0.0f);
  return {[t, hero, time](float dt) {
            *time += dt;
            // The sine swings him 10 units to either side of the trigger's centre; at 1.5 radians
            // a second he crosses it about every 2.1 seconds.
            moveHero(hero, CVector(500, 20.5f, -300 + 10 * std::sin(*time * 1.5f)));
            SDamage hit;
            // The hit is made anew each frame and lands each frame, so the damage follows the
            // frame rate: 10 points a time make 80 a second at 8 frames and 600 at 60.
            hit.init();
            hit.amount = 10;
            hit.damageType = EDamageType::kExplosion;
            t->onDamage(&hit);
            processSeen(t, dt);
          },
          [t] {
            // The bounds and the distance at which the trigger is active are tested because the
            // size and the radius under test go into them and not into its position.
            return std::isfinite(t->currentHitPoints) && finite(t->position) && finite(t->boundsCentre) &&
                   std::isfinite(t->activeDistance);
          }};
}

// A spawn trigger over two markers that the hero walks into and out of.
SLoaded loadSpawnTrigger(void (*set)(tools::SSpawnTriggerBlock&, float), float value) {
  // The trigger names its markers "m1" and "m2", which must be the names of the two spawn blocks
  // below.
  tools::SSpawnTriggerBlock b;
  b.name = "v";
  b.x = 500, b.y = 20, b.z = -300;
  b.triggerType = 2;
  b.markers[0] = "m1";
  b.markers[1] = "m2";
  b.wavName = "hum.wav";
  set(b, value);
  tools::SSpawnBlock m1, m2;
  m1.name = "m1", m2.name = "m2";
  m1.x = m2.x = 510, m1.y = m2.y = 20, m1.z = -300, m2.z = -290;
  m1.enemySpawnType = m2.enemySpawnType = 7;
  // The markers come before the trigger in the list, so they are set up when its own setup runs.
  auto* t = static_cast<CSpawnTrigger*>(loadMissionActors({{"CSpawn", kSpawnLatestVersion, "m1", tools::buildSpawnBlock(m1)},
                                                          {"CSpawn", kSpawnLatestVersion, "m2", tools::buildSpawnBlock(m2)},
                                                          {"CSpawnTrigger", kSpawnTriggerLatestVersion, "v",
                                                           tools::buildSpawnTriggerBlock(b)}}));
  CCharacter* hero = placeHero(CVector(500, 20, -320));
  auto time = std::make_shared<float>(0.0f);
  return {[t, hero, time](float dt) {
            *time += dt;
            // He swings 20 units to either side of the centre and is back where he began after
            // about 6.3 seconds, which gives some nine visits in a minute.
            moveHero(hero, CVector(500, 20.5f, -300 + 20 * std::sin(*time)));
            processSeen(t, dt);
          },
          [t] { return std::isfinite(t->delayTimer) && finite(t->position) && finite(t->boundsCentre); }};
}

// A lift with stops on floors 0, 1, 3 and 9 that the hero rides, asking up and down in turn.
SLoaded loadElevator(void (*set)(tools::SElevatorBlock&, float), float value) {
  // The stops are uneven on purpose of the test: from floor 1 to 3 and from 3 to 9 the car passes
  // floors without a stop, so a ride covers more than one height of floor.
  tools::SElevatorBlock b;
  b.name = "v";
  b.x = 500, b.y = 20, b.z = -300;
  for (int f : {0, 1, 3, 9}) b.callSwitchLocation[f] = 1;
  b.physicalBaseLevel = 3;
  set(b, value);
  if (!tools::makeFolders("models") || !tools::writeSmb("models/ELEVATOR_ANI.smb", tools::makeBoxModel(8, 14, 6)))
    abort();
  // The car's model is written before this load, under the fixed name the elevator uses, as the
  // block has no field for it here.
  auto* car = static_cast<CElevator*>(loadMissionActor("CElevator", kElevatorLatestVersion, tools::buildElevatorBlock(b)));
  CCharacter* hero = placeHero(CVector(496, 20.5f, -295.875f));
  auto frame = std::make_shared<int>(0);
  return {[car, hero, frame](float dt) {
            // Standing in the car: the call zone's point, half a unit up.
            CVector point;
            // The middle of the car's local box is carried into the world, so the hero follows
            // wherever the car has gone. The car is 14 high, so 7 below the middle is its floor,
            // and half a unit above that is where he stands.
            car->localToWorld(point, car->localBoxMin.add(car->localBoxMax).scaled(0.5f));
            moveHero(hero, CVector(point.x, point.y - 7.0f + 0.5f, point.z));
            // While the car steps he belongs to it, as a rider does; the tie is undone straight
            // after, so that the next placing of him starts free.
            hero->owner = car;
            // The button changes with each frame, up on the even ones and down on the odd, so
            // whichever way the car can go, a request for it comes within two frames.
            const int button = (*frame)++ % 2 == 0 ? kElevatorUpButton : kElevatorDownButton;
            hero->controls.buttons[button] = {kButtonHeld, 0};
            processSeen(car, dt);
            hero->owner = nullptr;
          },
          [car] { return std::isfinite(car->travelFraction) && std::isfinite(car->travelTime) && finite(car->position); }};
}

// A platform on a camera path of three keys, sent to the end and back whenever it rests.
SLoaded loadPlatform(void (*setPath)(tools::SCameraPathBlock&, float), void (*set)(tools::SPlatformBlock&, float),
                     float value) {
  // The events are cleared because the platform sets the flag "moving" as it goes, and it must not
  // be set already when the next rate begins.
  gEventList.reset();
  if (!tools::makeFolders("models") || !tools::writeSmb("models/deck.smb", tools::makeBoxModel(4, 0.5f, 4))) abort();
  tools::SCameraPathBlock path;
  path.name = "track";
  for (int i = 0; i < 3; i++) {
    tools::SCameraPathKey k;
    // The keys lie at x 500, 510 and 520 and z -300, -295 and -300, a bent track, so the
    // platform's direction changes as it passes the middle one.
    k.x = 500 + 10 * float(i), k.y = 20, k.z = -300 + 5 * float(i % 2);
    k.duration = 2;
    path.keys.push_back(k);
  }
  tools::SPlatformBlock b;
  b.name = "v";
  b.x = 500, b.y = 20, b.z = -300;
  b.modelName = "deck";
  // Both events always hold, so the platform is sent off again as soon as it reaches either end
  // and never rests for long.
  b.toEndEvent = b.toStartEvent = "true";
  b.movingEvent = "flagOn(moving)";
  // This must be the name given to the path above; it is how the platform finds its track.
  b.pathActor = "track";
  // A row gives one of the two setters and null for the other, so it changes either the path or
  // the platform and leaves the other plain.
  if (setPath) setPath(path, value);
  if (set) set(b, value);
  // The path stands first in the list, so it is ready when the platform's setup looks for it.
  auto* p = static_cast<CPlatform*>(
      loadMissionActors({{"CCameraPathActor", kCameraPathActorLatestVersion, "track", tools::buildCameraPathBlock(path)},
                         {"CPlatform", kPlatformLatestVersion, "v", tools::buildPlatformBlock(b)}}));
  return {[p](float dt) { processSeen(p, dt); },
          [p] {
            // The goal is tested beside the parameter: a goal that is not a number can never be
            // reached, even while the platform itself still stands in a finite place.
            return std::isfinite(p->param) && std::isfinite(p->goalParam) && finite(p->position) &&
                   std::isfinite(p->orientation.heading) && std::isfinite(p->orientation.pitch) &&
                   std::isfinite(p->orientation.bank);
          }};
}

// A rail (data only: it is never processed), asked for its nearest point by a walker going round it,
// the query a character that rides it makes.
SLoaded loadRail(void (*set)(tools::SRailBlock&, float), float value) {
  // The points are offsets from the rail's own place. They rise, turn and fall, so that the
  // segments differ in length and direction.
  tools::SRailBlock b;
  b.name = "v";
  b.x = 500, b.y = 20, b.z = -300;
  b.points = {CVector(0, 0, 0), CVector(4, 1, 0), CVector(8, 1, 3), CVector(12, 0, 3), CVector(16, 2, 0)};
  set(b, value);
  // The setter may have cleared the points or changed the rail's type by now, so the five points
  // above hold only for rows that leave them alone.
  auto* r = static_cast<CRail*>(loadMissionActor("CRail", kRailLatestVersion, tools::buildRailBlock(b)));
  auto time = std::make_shared<float>(0.0f);
  auto nearest = std::make_shared<CVector>(0, 0, 0);
  return {[r, time, nearest](float dt) {
            *time += dt;
            // The asking point goes round a circle of radius 10 about the middle of the rail, so
            // it comes near each end and both sides, and the nearest point moves from segment to
            // segment.
            CVector direction;
            r->nearestPoint(CVector(508 + 10 * std::cos(*time), 21, -300 + 10 * std::sin(*time)), nearest.get(),
                            &direction);
            processSeen(r, dt);
          },
          [r, nearest] {
            // As with the chain, the count is held against the array's size so that the check
            // cannot leave the array.
            for (int i = 0; i < r->pointCount && i < CRail::kMaxPoints; i++)
              if (!finite(r->points[i].p)) return false;
            // The box is worked out from the points, so it is tested as well; the nearest point
            // starts at zero and is finite before the first question.
            return finite(*nearest) && finite(r->position) && finite(r->localBoxMin) && finite(r->localBoxMax);
          }};
}

// A lamp in the demo hall switched on and off every second, its light weighed for the hero beside it.
SLoaded loadLiteBulb(void (*set)(tools::SLiteBulbBlock&, float), float value) {
  // Lights need rooms: the set is loaded and its active rooms are worked out before the bulb is
  // set up in one of them.
  gEventList.reset();
  setfixture::loadSet(tools::makeDemoSet());
  gPortalSet.updateActiveRooms();
  tools::SLiteBulbBlock b;
  b.name = "v";
  b.x = 3, b.y = 6, b.z = 10;
  b.lightState = 1;
  // Both events always hold, so the bulb keeps going from on to off and back, and both its states
  // are stepped.
  b.liteOnEvent = "true";
  b.liteOffEvent = "true";
  set(b, value);
  if (!tools::makeFolders("models") || !tools::writeSmb("models/question.smb", tools::makeBoxModel(0.5f, 0.5f, 0.5f)))
    abort();
  if (textureCacheCapacity() == 0) initTextureCache(64);
  golden::installTexture("ar_litehalo2.tif", golden::trueColourImage(4, [](int, int) { return ~0u; }));
  // The bulb's model and its halo are in place by now, as setup may ask for either.
  auto* bulb = static_cast<CLiteBulb*>(loadMissionActor("CLiteBulb", kLiteBulbLatestVersion, tools::buildLiteBulbBlock(b)));
  CCharacter* hero = placeHero(CVector(5, 1, 10));
  return {[bulb, hero](float dt) {
            // The order matters: the frame's lights are cleared, the bulb's step adds its own, and
            // then the hero's are gathered. Gathered before the step, the bulb's light would not
            // be among them.
            gOrvexSet.beginFrameLights();
            processSeen(bulb, dt);
            gOrvexSet.gatherActorLights(hero, false, 3);
          },
          [bulb] {
            // The weight is where a bad radius shows, as it is worked out from distance and range;
            // the light's place is tested apart because the offset goes into that.
            for (int i = 0; i < gOrvexSet.candidateCount; i++)
              if (!std::isfinite(gOrvexSet.candidates[i].weight)) return false;
            for (int i = 0; i < gOrvexSet.dynamicLightCount; i++)
              if (!finite(gOrvexSet.dynamicLights[i].light.position)) return false;
            return finite(bulb->position) && finite(bulb->boundsCentre);
          }};
}

// The demo set with the value in one field of its hall lamp and of the spot light by its door,
// lighting the hero as he walks round the hall and the point he stands on.
SLoaded loadSetLight(void (*set)(tools::SBstLight&, float), float value) {
  // The value goes into two lights of different kinds, so both ways of weighing a light meet it in
  // one case.
  tools::SBstSet s = tools::makeDemoSet();
  set(s.lights[0], value);
  set(s.lights[1], value);
  // The set is written and loaded with the value in it; it is a binary file, so NaN and infinity
  // reach the lights as they are.
  setfixture::loadSet(s);
  gPortalSet.updateActiveRooms();
  CCharacter* hero = placeHero(CVector(12, 1, 10));
  auto time = std::make_shared<float>(0.0f);
  auto lit = std::make_shared<std::array<float, 3>>();
  auto list = std::make_shared<SLightList>();
  return {[hero, time, lit, list](float dt) {
            *time += dt;
            // The circle has a radius of 4 about (14, 10), so he goes from x 10 to x 18, nearer to
            // and farther from both lights.
            moveHero(hero, CVector(14 + 4 * std::cos(*time), 1, 10 + 4 * std::sin(*time)));
            gOrvexSet.beginFrameLights();
            gOrvexSet.gatherActorLights(hero, false, 3);
            const SLightSample sample{hero->position, CVector(0, 1, 0), 0};
            // The light is asked for in three ways each frame: gathered for the hero, summed at
            // his point, and listed at his point. Each uses range and zoom in code of its own, so
            // one may fail where the others hold.
            gPortalSet.lightPoint(sample, &(*lit)[0], &(*lit)[1], &(*lit)[2]);
            gOrvexSet.findLightsAtPoint(list.get(), hero->position, 1, gPortalSet.findRoomAtPoint(hero->position), false);
          },
          [lit, list] {
            // Weights are tested for both the gathered and the listed lights, then the three
            // colours of the lit point.
            for (int i = 0; i < gOrvexSet.candidateCount; i++)
              if (!std::isfinite(gOrvexSet.candidates[i].weight)) return false;
            for (int i = 0; i < list->count; i++)
              if (!std::isfinite(list->weights[i])) return false;
            return std::isfinite((*lit)[0]) && std::isfinite((*lit)[1]) && std::isfinite((*lit)[2]);
          }};
}

// The file's name here is what expectedFor() looks at: for test.bst the row's outcome holds for
// NaN and infinity too.
#define SETLIGHT(field, member, values, outcome)                                                 \
  {"set light", "test.bst", field, values, outcome, [](float v) {                               \
     return loadSetLight([](tools::SBstLight& l, float x) { l.member = decltype(l.member)(x); }, v); \
   }}
// The setup is a whole lambda, since a trigger's field may need a shape or a kind set with it.
#define TRIGGER(field, setup, values, outcome)                                                   \
  {"trigger block", "values.mis", field, values, outcome, [](float v) { return loadTrigger(setup, v); }}
// Field and setup are given apart, as the block's name for a size differs from the writer's
// member.
#define SPAWNTRIGGER(field, setup, values, outcome)                                              \
  {"spawn trigger block", "values.mis", field, values, outcome, [](float v) { return loadSpawnTrigger(setup, v); }}
// The setups of this macro cast to int themselves, as the floors are whole numbers.
#define ELEVATOR(field, setup, values, outcome)                                                  \
  {"elevator block", "values.mis", field, values, outcome, [](float v) { return loadElevator(setup, v); }}
// The path's setter is null: these rows change the platform and leave its track plain.
#define PLATFORM(field, values, outcome)                                                         \
  {"platform block", "values.mis", #field, values, outcome, [](float v) {                        \
     return loadPlatform(nullptr, [](tools::SPlatformBlock& b, float x) { b.field = decltype(b.field)(x); }, v); \
   }}
// The setup may change the rail's type as well, for the numbers that only one type has.
#define RAIL(field, setup, values, outcome)                                                      \
  {"rail block", "values.mis", field, values, outcome, [](float v) { return loadRail(setup, v); }}
// The setup is handed to loadLiteBulb as it is and does any cast it needs.
#define LITEBULB(field, setup, values, outcome)                                                  \
  {"light bulb block", "values.mis", field, values, outcome, [](float v) { return loadLiteBulb(setup, v); }}

// The integer rows here use the index or count edges, whose values an int can hold, and the others
// the float edges. Some add the two values at a limit, such as 9 and 10 for a floor or 96 and 97
// for a rail's points, to try the last good one and the first beyond it.
const std::vector<SFieldRow>& actorBlockTable() {
  static const std::vector<SFieldRow> rows = {
      TRIGGER("triggerSize", [](tools::STriggerBlock& b, float x) { b.width = x; }, with(kFloatEdges, {4}),
              EOutcome::kFinite),
      TRIGGER("triggerSize",
              [](tools::STriggerBlock& b, float x) {
                b.shape = 1;  // the elliptic cylinder divides by width and depth
                b.depth = x;
              },
              with(kFloatEdges, {4}), EOutcome::kFinite),
      TRIGGER("testRadius", [](tools::STriggerBlock& b, float x) { b.testRadius = x; }, with(kFloatEdges, {15}),
              EOutcome::kFinite),
      TRIGGER("hitPoints",
              [](tools::STriggerBlock& b, float x) {
                // The kind of who may trigger it is set with the hit points, so that the shots of
                // loadTrigger count against them.
                b.whoTriggers = 7;
                b.hitPoints = x;
              },
              with(kFloatEdges, {100}), EOutcome::kFinite),
      {"teleporter block", "values.mis", "triggerSize", with(kFloatEdges, {5}), EOutcome::kFinite, [](float v) {
         return loadTrigger(
             [](tools::STriggerBlock& b, float x) {
                // The class name set here is what makes loadTrigger write and load a teleporter in
                // place of a trigger.
                b.className = "CTeleporter";
                b.triggerType = 2;
                b.width = x;
             },
             v);
       }},
      SPAWNTRIGGER("triggerSize", [](tools::SSpawnTriggerBlock& b, float x) { b.height = x; }, with(kFloatEdges, {9}),
                   EOutcome::kFinite),
      SPAWNTRIGGER("testRadius", [](tools::SSpawnTriggerBlock& b, float x) { b.testRadius = x; },
                   with(kFloatEdges, {30}), EOutcome::kFinite),
      SPAWNTRIGGER("delayTimer", [](tools::SSpawnTriggerBlock& b, float x) { b.delayTimer = x; },
                   with(kFloatEdges, {5}), EOutcome::kFinite),
      SPAWNTRIGGER("maxDelayTimer", [](tools::SSpawnTriggerBlock& b, float x) { b.maxDelayTimer = x; },
                   with(kFloatEdges, {30}), EOutcome::kFinite),
      ELEVATOR("startingFloor", [](tools::SElevatorBlock& b, float x) { b.startingFloor = int(x); },
               with(kIndexEdges, {9, 10}), EOutcome::kFinite),
      ELEVATOR("physicalBaseLevel", [](tools::SElevatorBlock& b, float x) { b.physicalBaseLevel = int(x); },
               with(kIndexEdges, {14, 15}), EOutcome::kFinite),
      PLATFORM(param, with(kFloatEdges, {3}), EOutcome::kFinite),
      PLATFORM(forwardMovementRate, with(kFloatEdges, {1}), EOutcome::kFinite),
      PLATFORM(backwardMovementRate, with(kFloatEdges, {1}), EOutcome::kFinite),
      {"platform block", "values.mis", "goalParam", with(kFloatEdges, {2}), EOutcome::kFinite,
       [](float v) {
         // Platform rows that need more than one field are written out by hand, as the macro sets
         // just one.
         return loadPlatform(nullptr,
                             [](tools::SPlatformBlock& b, float x) {
                               b.state = 3;  // saved while moving towards the end
                               b.currentMovementRate = 1;
                               b.goalParam = x;
                             },
                             v);
       }},
      {"platform block", "values.mis", "currentMovementRate", with(kFloatEdges, {1}), EOutcome::kFinite,
       [](float v) {
         return loadPlatform(nullptr,
                             [](tools::SPlatformBlock& b, float x) {
                               // The same moving state as in the row above, now with a plain goal
                               // of 4 and the rate as the value under test.
                               b.state = 3;
                               b.goalParam = 4;
                               b.toStartEvent = b.toEndEvent = "";
                               b.currentMovementRate = x;
                             },
                             v);
       }},
      {"platform block", "values.mis", "state", with(kIndexEdges, {2, 4, 5}), EOutcome::kFinite,
       [](float v) {
         // The state is tried as saved in the block, with the goal and the rate left at the
         // writer's own numbers.
         return loadPlatform(nullptr, [](tools::SPlatformBlock& b, float x) { b.state = int(x); }, v);
       }},
      {"camera path block", "values.mis", "duration", with(kFloatEdges, {2}), EOutcome::kFinite,
       [](float v) {
         // The middle key gets the time, so the platform passes it on its way out and again on its
         // way back.
         return loadPlatform([](tools::SCameraPathBlock& p, float x) { p.keys[1].duration = x; }, nullptr, v);
       }},
      RAIL("pointCount",
           [](tools::SRailBlock& b, float x) {
             // The count written and the points that follow it are set apart. For 96 and 97 they
             // agree; for 2147483520 just 200 points follow, so the loader meets a count far
             // beyond its data; for -1 the list is empty.
             b.pointCount = int(x);
             b.points.resize(size_t(std::clamp(int(x), 0, 200)), CVector(1, 2, 3));
           },
           with(kCountEdges, {96, 97}), EOutcome::kFinite),
      RAIL("point", [](tools::SRailBlock& b, float x) { b.points[2] = CVector(x, x, x); }, kFloatEdges,
           EOutcome::kFinite),
      RAIL("friction", [](tools::SRailBlock& b, float x) { b.friction = x; }, with(kFloatEdges, {0.5f}),
           EOutcome::kFinite),
      RAIL("splineTension",
           [](tools::SRailBlock& b, float x) {
             // The type is set with the tension, which only a curved rail has a use for.
             b.type = 1;
             b.splineTension = x;
           },
           with(kFloatEdges, {0.5f}), EOutcome::kFinite),
      RAIL("spiralUnitCount",
           [](tools::SRailBlock& b, float x) {
             // A spiral is made from its own numbers, so the listed points are taken away and the
             // count of units alone decides its length.
             b.type = 2;
             b.points.clear();
             b.spiralUnitCount = x;
           },
           with(kFloatEdges, {4, 20}), EOutcome::kFinite),
      RAIL("spiralRadius",
           [](tools::SRailBlock& b, float x) {
             // The same spiral, with its radius under test.
             b.type = 2;
             b.points.clear();
             b.spiralRadius = x;
           },
           with(kFloatEdges, {5}), EOutcome::kFinite),
      RAIL("spiralUnitHeight",
           [](tools::SRailBlock& b, float x) {
             // The same spiral, with the height of a unit under test.
             b.type = 2;
             b.points.clear();
             b.spiralUnitHeight = x;
           },
           with(kFloatEdges, {5}), EOutcome::kFinite),
      LITEBULB("lightRadius", [](tools::SLiteBulbBlock& b, float x) { b.lightRadius = x; }, with(kFloatEdges, {22}),
               EOutcome::kFinite),
      LITEBULB("lightPosOffset",
               [](tools::SLiteBulbBlock& b, float x) { b.offsetX = b.offsetY = b.offsetZ = x; }, kFloatEdges,
               EOutcome::kFinite),
      LITEBULB("lightColor", [](tools::SLiteBulbBlock& b, float x) { b.lightColor = unsigned(int64_t(x)); },
               with(kIndexEdges, {float(0x808080)}), EOutcome::kFinite),
      LITEBULB("lightState", [](tools::SLiteBulbBlock& b, float x) { b.lightState = int(x); }, with(kIndexEdges, {2}),
               EOutcome::kFinite),
      SETLIGHT("range", range, with(kFloatEdges, {128}), EOutcome::kFinite),
      SETLIGHT("zoom", zoom, with(kFloatEdges, {28}), EOutcome::kFinite),
  };
  // Kept for the whole program like the first table, as the cases point into it.
  return rows;
}

#undef SETLIGHT
#undef TRIGGER
#undef SPAWNTRIGGER
#undef ELEVATOR
#undef PLATFORM
#undef RAIL
#undef LITEBULB


// Tables defined further down, each listed by its block as the program starts.
std::vector<TableOf>& laterTables() {
  // The list lives inside the function, so it is made at the first call. Tables are added while
  // globals are still being initialised, in an order that is not fixed between files, and a list
  // at namespace scope might not exist yet.
  static std::vector<TableOf> tables;
  return tables;
}
// Only the function's address is kept here and no row is built, so the edges and other globals the
// rows use need not be ready at this point. The result is there so that the call can initialise a
// constant, which is what makes it run at start-up.
bool addTable(TableOf table) {
  laterTables().push_back(table);
  return true;
}

// --- Running one case in a child ---

enum EChildExit { kChildFinite = 0, kChildNotFinite = 3, kChildSlowFrame = 4, kChildMemory = 5 };
// Each rate loads the file again and steps a full minute: 480, 1800 and 3600 frames. The long
// frames try the steps that scale by time, the short ones those that add up small parts.
constexpr int kRates[] = {8, 30, 60};
constexpr unsigned kFrameWatchSeconds = 3;  // a frame still running then is taken as never ending
// Half a gigabyte, in the unit getrusage reports on Linux.
constexpr long kMemoryLimitKiB = 512 * 1024;

// This is the highest use so far and it never falls, so the difference of two readings catches
// memory that was taken and given back in between.
long maxResidentKiB() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return use.ru_maxrss;
}

// The child's whole life: it never returns into the test, and it leaves through _exit so that the
// parent's test framework and exit handlers do not run a second time.
[[noreturn]] void runChild(const SFieldRow& row, float value, const std::string& report) {
  // Both output streams go to the case's own report, which is how judge() later sees what a loader
  // printed. If that cannot be set up the child ends with 99, a code judge() does not know and
  // reports as a failure.
  const int fd = open(report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || dup2(fd, 2) < 0 || dup2(fd, 1) < 0) _exit(99);
  initScratchMemory();
  // Taken before the first load, so the growth measured later covers loading as well as stepping,
  // over the rates done so far.
  const long memoryBefore = maxResidentKiB();
  for (int rate : kRates) {
    // Each rate gets a fresh folder. It is declared before the loaded value and so goes after it,
    // and files stay in place while anything loaded may still read them.
    testutil::WorkFolder work;
    alarm(30);  // loading
    // A refusal usually ends the process inside this call; the lines after it run for values that
    // were taken.
    SLoaded loaded = row.load(value);
    const float dt = 1.0f / float(rate);
    for (int frame = 0; frame < 60 * rate; frame++) {
      // Each call replaces the alarm before it, so the watch starts anew with each frame. Nothing
      // handles SIGALRM here, so a frame that overruns is killed by it, and judge() reads that
      // signal.
      alarm(kFrameWatchSeconds);
      const auto start = std::chrono::steady_clock::now();
      loaded.step(dt);
      const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      // Tested after each frame and before the time is looked at, so a frame that is both slow and
      // not finite is reported as not finite.
      if (!loaded.finite()) {
        // Written straight to the descriptor, because _exit does not empty the buffers of stdio.
        // The time is that at the end of the frame: frame 15 at 8 frames a second gives 2.000 s.
        dprintf(2, "\nVALUES: not finite at %d fps after %.3f s\n", rate, double(frame + 1) * dt);
        _exit(kChildNotFinite);
      }
      // Frames between one second and the alarm's three are reported as slow with their time;
      // beyond that the alarm has already ended the child.
      if (took > 1.0) {
        dprintf(2, "\nVALUES: a frame of %.2f s at %d fps after %.3f s\n", took, rate, double(frame) * dt);
        _exit(kChildSlowFrame);
      }
    }
    // The last frame's alarm is still running and is called off, so it cannot go off during the
    // clean-up of this rate.
    alarm(0);
    // Looked at once a rate, against the reading from before the first load, so growth that adds
    // up from rate to rate is caught too.
    if (maxResidentKiB() - memoryBefore > kMemoryLimitKiB) {
      dprintf(2, "\nVALUES: memory grew by %ld KiB at %d fps\n", maxResidentKiB() - memoryBefore, rate);
      _exit(kChildMemory);
    }
  }
  _exit(kChildFinite);
}

// One value of one row. The row is pointed to, not copied, and the tables stand until the program
// ends. The pid is -1 before the start and again after the end, and the status is the raw word
// from wait(), to be read with the W macros.
struct SCaseRun {
  const SFieldRow* row;
  float value;
  std::string report;
  pid_t pid = -1;
  int status = 0;
};

// A file that cannot be opened gives an empty string, so a child that never made its report is
// judged as one that said nothing.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Searches from the end, as the line that matters is the last thing a child writes. The result
// starts at the mark and stops before the newline, or at the end of the text if there is none.
std::string lastLineWith(const std::string& text, const char* mark) {
  size_t at = text.rfind(mark);
  if (at == std::string::npos) return "";
  size_t end = text.find('\n', at);
  return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The outcome a value should have. Text formats take no "nan" or "inf": where a value that does
// not read is fatal (actor blocks, effect records) they are refused; the soft-body values list
// leaves such a field unset, a script line that does not read stops the script, a save that does
// not read is not loaded and neither is a sound whose option file does not, and the step must still
// stay finite. Every other value has the row's.
EOutcome expectedFor(const SFieldRow& row, float value) {
  // A binary file holds any float: there the row's outcome stands for every value.
  const bool unreadableIsFatal = strcmp(row.file, "herovalues.sbv") != 0 && strcmp(row.file, "test.bst") != 0 &&
                                 strcmp(row.file, "values.scb") != 0 && strcmp(row.file, "GAME0001.SAV") != 0 &&
                                 strcmp(row.file, "tone.sfx") != 0 && strcmp(row.file, "hero.skl") != 0;
  // For a NaN in a door's speed the first half is false and values.mis is not among the
  // exceptions, so a refusal is expected; for the same NaN in hero.skl or test.bst the row's own
  // outcome stands. A new kind of file that survives unreadable numbers must be added to the list
  // above.
  return std::isfinite(value) || !unreadableIsFatal ? row.expected : EOutcome::kRefused;
}

// The cast matters: tolower() is not defined for negative values, which a plain char above 127 can
// be.
std::string lowered(std::string text) {
  for (char& c : text) c = char(tolower(uint8_t(c)));
  return text;
}

// The line of the output that names all three, or empty; an editor's label may capitalise the
// field's name.
std::string lineNaming(const std::string& out, const std::string& file, const std::string& field,
                       const std::string& value) {
  // The value is looked for from the first quotation mark on, so a number earlier in the line,
  // such as a position in the file, is not taken for it. The file's name must match exactly, the
  // field's in any case of letters.
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (line.find(file) != std::string::npos && lowered(line).find(lowered(field)) != std::string::npos &&
        line.find('"') != std::string::npos && line.find(value, line.find('"')) != std::string::npos)
      return line;
  return "";
}

// The outcome in words, and whether it is the value's.
std::pair<std::string, bool> judge(const SCaseRun& c) {
  // The order of the tests is: the alarm first, then the codes the child itself gives, then
  // anything else as a possible refusal. An abort() is a signal too, but not the alarm, so it
  // falls through to the search for a refusal.
  const std::string out = readFile(c.report);
  const EOutcome expected = expectedFor(*c.row, c.value);
  if (WIFSIGNALED(c.status) && WTERMSIG(c.status) == SIGALRM)
    return {"a frame that never ends (over " + std::to_string(kFrameWatchSeconds) + " s)", false};
  if (WIFEXITED(c.status)) {
    const int code = WEXITSTATUS(c.status);
    // A clean end is good only where it was expected. A "nan" that a mission file's loader
    // swallowed without a word ends here as a failure.
    if (code == kChildFinite) return {"finite and bounded", expected == EOutcome::kFinite};
    // The child writes its "VALUES: " line before leaving with any of these codes, so there is one
    // to find; the 8 characters cut off are the mark itself.
    if (code == kChildNotFinite || code == kChildSlowFrame || code == kChildMemory)
      return {lastLineWith(out, "VALUES: ").substr(8), false};
  }
  // Anything else ended the load or the step: a refusal when a line says what was refused where.
  std::string named = lineNaming(out, c.row->file, c.row->field, valueText(c.value));
  // An integer field's value is written as the whole number it is.
  if (named.empty() && std::isfinite(c.value) && c.value == std::floor(c.value) && std::fabs(c.value) < 1e10f)
    named = lineNaming(out, c.row->file, c.row->field, std::to_string(int64_t(c.value)));
  // A refusal that says what it refused where is sound for any value.
  if (!named.empty()) return {"refused: " + named, true};
  // Nothing was named, so the last 200 characters are shown as a hint, with newlines turned to
  // blanks so that the outcome stays on one row of the table.
  const std::string tail = out.size() > 200 ? out.substr(out.size() - 200) : out;
  std::string flat;
  for (char ch : tail) flat += ch == '\n' ? ' ' : ch;
  return {"ended without naming file, field and value: ..." + flat, false};
}

// Lists the cases, runs each in a forked child, then judges them in the order of the list,
// whatever order they ended in. The parent itself loads and steps nothing, so one case cannot
// spoil the next.
TEST(DataValues, EveryFieldOverItsRangeIsRefusedOrStaysFinite) {
  testutil::TempFolder reports;
  std::vector<SCaseRun> cases;
  // QUELMAR_VALUES_ONLY=text runs only the rows whose format holds the text.
  const char* only = getenv("QUELMAR_VALUES_ONLY");
  // The first two tables are named outright, being defined above; the others come through
  // addTable(), and calling each function here builds its rows. Pointers are enough, as the tables
  // are static.
  std::vector<const std::vector<SFieldRow>*> tables = {&fieldTable(), &actorBlockTable()};
  for (auto* more : laterTables()) tables.push_back(&more());
  for (const auto* table : tables)
    for (const SFieldRow& row : *table)
      for (float v : row.values)
        if (!only || strstr(row.format, only))
          cases.push_back({&row, v, reports / ("case" + std::to_string(cases.size()))});
  // Two children at a time.
  constexpr size_t kParallel = 2;
  // Indexes into the list: next is the first case not yet started. The list is complete by now and
  // must not grow, since references to its cases are held below.
  size_t next = 0, running = 0, done = 0;
  // Text still in the buffers would be copied into each child at the fork and could come out a
  // second time there.
  fflush(stdout);
  fflush(stderr);
  // Starts children until two are running, then waits for one to end. Each turn ends exactly one,
  // so the loop is over when as many have ended as there are cases.
  while (done < cases.size()) {
    while (running < kParallel && next < cases.size()) {
      SCaseRun& c = cases[next++];
      // The child gets a copy of the whole program as it stands, tables included, so its row and
      // value need not be passed in any other way.
      c.pid = fork();
      ASSERT_GE(c.pid, 0);
      // runChild never returns, so the lines after this are the parent's alone.
      if (c.pid == 0) runChild(*c.row, c.value, c.report);
      running++;
    }
    int status = 0;
    // Waits for whichever child ends first, so a short case makes room for the next while a long
    // one is still running.
    const pid_t ended = wait(&status);
    ASSERT_GT(ended, 0);
    for (SCaseRun& c : cases)
      if (c.pid == ended) {
        // The status goes to the case whose child this was, and its pid is cleared, since the
        // system may give the same number to a later child and the search would then find the old
        // case as well.
        c.status = status;
        c.pid = -1;
      }
    running--;
    done++;
  }
  std::string table;
  for (const SCaseRun& c : cases) {
    // All children have ended by now, so each report is complete when it is read.
    auto [outcome, good] = judge(c);
    const char* expected =
        expectedFor(*c.row, c.value) == EOutcome::kFinite ? "finite and bounded" : "refused naming file, field, value";
    table += std::string(good ? "  ok  " : "  FAIL") + " | " + c.row->format + " | " + c.row->field + " | " +
             valueText(c.value) + " | " + expected + " | " + outcome + "\n";
    EXPECT_TRUE(good) << c.row->format << " " << c.row->field << " = " << valueText(c.value) << ": " << outcome;
    // QUELMAR_VALUES_LOG=1 shows what a failing case printed.
    if (!good && getenv("QUELMAR_VALUES_LOG")) {
      // At most the last 2000 characters, since the reason for a failure stands at the end.
      const std::string out = readFile(c.report);
      printf("---- %s %s %s\n%s\n", c.row->format, c.row->field, valueText(c.value).c_str(),
             out.substr(out.size() > 2000 ? out.size() - 2000 : 0).c_str());
    }
  }
  // Printed once at the end, so the rows stay together and in the order of the tables.
  printf("%s", table.c_str());
}

}  // namespace datavalues

// --- Actor blocks: flames, flies, camera paths, water, turrets and the base block's attach list ---

#include "core/actors/envobstacle.h"
#include "core/actors/envturret.h"
#include "core/actors/waypoint.h"
#include "core/fx/flame.h"
#include "core/fx/flies.h"
#include "core/world/wateractor.h"
#include "tools/lib/effectpropwriter.h"
#include "tools/lib/hazardwriter.h"
#include "tools/lib/waterwriter.h"

namespace datavalues {

// Plain white, fully opaque images of 4 by 4 under the names given: enough for code that needs a
// texture to be there, with no image files in the folder. The cache is set up on first use.
void installWhite(std::initializer_list<const char*> names) {
  if (textureCacheCapacity() == 0) initTextureCache(64);
  for (const char* name : names) golden::installTexture(name, golden::trueColourImage(4, [](int, int) { return ~0u; }));
}

// A lit flame with a light, stepped as play steps it, its light gathered each frame.
SLoaded loadFlame(void (*set)(tools::SFlameBlock&, float), float value) {
  // The three strips are the textures a flame draws with; they must be in the cache before its
  // setup.
  installWhite({"FLAMESTRIP1.TIF", "FLAMESTRIP2.TIF", "FLAMESTRIP3.TIF"});
  gEventList.reset();
  tools::SFlameBlock b;
  b.at.name = "v";
  b.at.x = 500, b.at.y = 20, b.at.z = -300;
  // A scale above zero gives the flame its light, so the check below has a light to look at; the
  // rows for the other fields keep it.
  b.globeScalar = 2;
  set(b, value);
  auto* f = static_cast<CFlame*>(loadMissionActor("CFlame", kFlameLatestVersion, tools::buildFlameBlock(b)));
  return {[f](float dt) {
            // The frame's lights are cleared before the step, so those tested afterwards are the
            // ones this frame's step added.
            gOrvexSet.beginFrameLights();
            processSeen(f, dt);
          },
          [f] {
            // The range is tested beside the place, because scale, intensity and randomness go
            // into the range and would not move the light.
            for (int i = 0; i < gOrvexSet.dynamicLightCount; i++)
              if (!finite(gOrvexSet.dynamicLights[i].light.position) ||
                  !std::isfinite(gOrvexSet.dynamicLights[i].light.range))
                return false;
            // The flicker's radius is shared by all flames and kept in a global, so it is read
            // from there and not from the actor.
            return std::isfinite(gFlameShared.flickerRadius) && std::isfinite(f->animFrame) && finite(f->position);
          }};
}

// As with the other loaders, the setter runs last on the block, so a row's count or size takes the
// place of the writer's number.
SLoaded loadFlies(void (*set)(tools::SFliesBlock&, float), float value) {
  installWhite({"bzzzzt.tif"});
  tools::SFliesBlock b;
  b.at.name = "v";
  b.at.x = 500, b.at.y = 20, b.at.z = -300;
  set(b, value);
  auto* f = static_cast<CFlies*>(loadMissionActor("CFlies", kFliesLatestVersion, tools::buildFliesBlock(b)));
  return {[f](float dt) { processSeen(f, dt); },
          [f] {
            // Each fly has a clock of its own as well as a place. The box round the swarm is
            // tested too, as the size under test goes into it.
            for (int i = 0; i < f->flyCount; i++)
              if (!finite(f->flyList[i].position) || !std::isfinite(f->flyList[i].t)) return false;
            return finite(f->position) && finite(f->localBoxMin) && finite(f->localBoxMax);
          }};
}

// A path of three keys sampled along its length and round again, as a camera that follows it does.
SLoaded loadCameraPath(void (*set)(tools::SCameraPathKey&, float), float value) {
  // The value goes into the middle of the three keys, so both the stretch that leads to it and the
  // one that leaves it are worked out with it. The headings of 0, 0.5 and 1 give the path a turn
  // to blend.
  tools::SCameraPathBlock path;
  path.name = "v";
  for (int i = 0; i < 3; i++) {
    tools::SCameraPathKey k;
    k.x = 500 + 10 * float(i), k.y = 20, k.z = -300 + 5 * float(i % 2);
    k.duration = 2;
    k.heading = 0.5f * float(i);
    path.keys.push_back(k);
  }
  set(path.keys[1], value);
  auto* p = static_cast<CCameraPathActor*>(
      loadMissionActor("CCameraPathActor", kCameraPathActorLatestVersion, tools::buildCameraPathBlock(path)));
  // The last sample, shared by the step that fills it and the check that reads it. It starts at
  // zero, so fields a sample does not write still count as finite.
  struct SSample {
    float time = 0;
    CVector position{0, 0, 0};
    CEulerAngles orientation{0, 0, 0};
    float focal = 0;
  };
  auto s = std::make_shared<SSample>();
  return {[p, s](float dt) {
            // The time runs round at 7 seconds, past the 6 that three keys of 2 seconds make, so
            // each round also asks for a point beyond the end.
            s->time = std::fmod(s->time + dt, 7.0f);
            p->sample(s->time, &s->position, &s->orientation, &s->focal);
            processSeen(p, dt);
          },
          [s] {
            // The focal length and the angles are tested with the place, since the keys blend them
            // in the same way.
            return finite(s->position) && std::isfinite(s->focal) && std::isfinite(s->orientation.heading) &&
                   std::isfinite(s->orientation.pitch) && std::isfinite(s->orientation.bank);
          }};
}

// A pool that rises and falls every other second while the hero wades through it.
SLoaded loadWater(void (*set)(tools::SWaterActorBlock&, float), float value) {
  // The sixteen frames of the water's animation, put in the cache before setup asks for them by
  // name.
  installWhite({"water00.tif", "water01.tif", "water02.tif", "water03.tif", "water04.tif", "water05.tif",
                "water06.tif", "water07.tif", "water08.tif", "water09.tif", "water10.tif", "water11.tif",
                "water12.tif", "water13.tif", "water14.tif", "water15.tif"});
  gEventList.reset();
  tools::SWaterActorBlock b;
  b.name = "v";
  b.x = 500, b.y = 20, b.z = -300;
  // A pool that has a height to move through, with both events always holding, so it goes up and
  // down for the whole minute unless a row sets one of them to "none".
  b.heightDelta = 2;
  b.moveUpEvent = "true";
  b.moveDownEvent = "true";
  set(b, value);
  auto* w = static_cast<CWaterActor*>(loadMissionActor("CWaterActor", kWaterActorLatestVersion, tools::buildWaterActorBlock(b)));
  CCharacter* hero = placeHero(CVector(500, 20, -300));
  auto time = std::make_shared<float>(0.0f);
  return {[w, hero, time](float dt) {
            *time += dt;
            // A circle of radius 20 about the pool's place, so the waves he makes start from new
            // points all the time.
            moveHero(hero, CVector(500 + 20 * std::cos(*time), 20, -300 + 20 * std::sin(*time)));
            processSeen(w, dt);
          },
          [w] {
            // The whole grid as it was allocated is tested, not the size the block asked for, so
            // the check follows what the loader made of the value.
            for (int i = 0; i < w->allocatedX * w->allocatedZ; i++)
              if (!std::isfinite(w->current[i])) return false;
            return std::isfinite(w->param) && finite(w->position);
          }};
}

// The effects turrets and obstacles start, as files in the data folder that a level's load caches.
void writeHazardEffects() {
  // The same small effect is written under each name, as only its presence matters here. Effects
  // left from the last rate are dropped first, so the new files are the ones read.
  installWhite({"white.tif"});
  resetEffects();
  tools::SFxLineSystem smoke;
  smoke.rate = 10;
  smoke.life = 0.5f;
  const std::string fx = tools::buildFxLineFile(2, 1, 1, {smoke});
  for (const char* name : {"laserHit.fx", "laserHitYellow.fx", "blackSmoke.fx", "turretexplosion.fx", "lightninghit.fx",
                           "flameThrower.fx", "stunned.fx"})
    if (!tools::makeFolders("data") || !tools::writeFile(std::string("data/") + name, fx.data(), fx.size())) abort();
}

// An obstacle patrolling two way points (a laser stands still) while the hero walks under it.
SLoaded loadEnvObstacle(int kind, void (*set)(tools::SEnvObstacleBlock&, float), float value,
                        const char* countText = nullptr) {
  // Shared by three kinds of obstacle. The setter changes a field of the block; countText, when
  // given, changes the count of points in the finished text, which the writer would always make
  // match its list.
  gFire.reset();
  gEventList.reset();
  writeHazardEffects();
  // The world's mesh drawing and the weapons bind these.
  installWhite({"WHITE.TIF", "specnoise.tif", "env.tif", "auraTexture00.tif", "projector.tif", "lightning.tif",
                "laserbeam3.tif", "laserbeam.tif", "laserburn.tif", "bluespecgrad.tif", "yellowspecgrad.tif",
                "redspecgrad.tif", "silverspecgrad.tif", "greenspecgrad.tif"});
  // One model stands in for each name, since the kinds load different files and the shape plays no
  // part in the numbers tested.
  for (const char* name : {"drone", "drone_blades", "drone_flamer", "laser"})
    if (!tools::makeFolders("models") || !tools::writeSmb(std::string("models/") + name + ".smb", tools::makeDroneModel()))
      abort();
  tools::SEnvObstacleBlock b;
  b.name = "v";
  b.x = 500, b.y = 25, b.z = -300;
  b.obstacleType = kind;
  // This kind needs its model named in the block; the other kinds leave the field as the writer
  // has it.
  if (kind == 1) b.modelName = "laser";
  // These are the names of the two way points loaded below; the obstacle finds its path by them.
  b.pathPoints = {"p1", "p2"};
  b.laserOnTime = 1, b.laserOffTime = 1;
  set(b, value);
  std::string block = tools::buildEnvObstacleBlock(b);
  if (countText) {
    // The count of points the block says it holds, over the two it has (none for a count of none).
    if (atoi(countText) <= 0) b.pathPoints.clear();
    // The block is written again because the list of points may have changed since the first time.
    std::string block0 = tools::buildEnvObstacleBlock(b);
    block.swap(block0);
    // The line is looked for exactly as the writer puts it, tab and comment included, so a change
    // of the writer's layout ends the case here and not with an unchanged block that would pass.
    const std::string line = "\t" + std::to_string(b.pathPoints.size()) + "    // numPoints\n";
    const size_t at = block.find(line);
    if (at == std::string::npos) abort();
    block.replace(at, line.size(), std::string("\t") + countText + "    // numPoints\n");
  }
  // The way points come first in the list and are set up before the obstacle that patrols them.
  auto* o = static_cast<CEnvObstacle*>(
      loadMissionActors({{"CWayPoint", kWayPointLatestVersion, "p1", tools::buildWayPointBlock("p1", 490, 25, -300)},
                         {"CWayPoint", kWayPointLatestVersion, "p2", tools::buildWayPointBlock("p2", 510, 25, -290)},
                         {"CEnvObstacle", kEnvObstacleLatestVersion, "v", block}}));
  CCharacter* hero = placeHero(CVector(500, 20, -300));
  auto time = std::make_shared<float>(0.0f);
  return {[o, hero, time](float dt) {
            *time += dt;
            moveHero(hero, CVector(500 + 15 * std::cos(*time * 0.3f), 20, -300 + 15 * std::sin(*time * 0.3f)));
            processSeen(o, dt);
            // What the obstacle fires or throws is moved here, after its own step, as the game
            // loop's fire update would do.
            gFire.update();
          },
          [o] {
            // The timers are tested with the place: the laser stands still, so a bad on or off
            // time would show nowhere else.
            return finite(o->position) && finite(o->velocity) && std::isfinite(o->boltTimer) &&
                   std::isfinite(o->attackTimer) && std::isfinite(o->attackCooldown) &&
                   std::isfinite(o->orientation.heading);
          }};
}

// A gun turret with the hero walking into its reach and out again, its shots flown by the fire.
SLoaded loadEnvTurret(void (*set)(tools::SEnvTurretBlock&, float), float value) {
  // The effect files, the shared fire and the events are all made ready before the turret's setup,
  // which may look for any of them.
  writeHazardEffects();
  gFire.reset();
  gEventList.reset();
  // The turret's model has a whole part and a broken one, and the muzzle flash is a model of its
  // own.
  if (!tools::makeFolders("models") ||
      !tools::writeSmb("models/gun_turret.smb", tools::makeTurretModel("turret", "turret_broken")) ||
      !tools::writeSmb("models/newflash.smb", tools::makeFlashModel()))
    abort();
  tools::SEnvTurretBlock b;
  b.name = "v";
  b.x = 500, b.y = 20, b.z = -300;
  // Five shots a second for one second, then one second of rest, so both timers and the shots'
  // clock run many times in a minute.
  b.fireRate = 5, b.fireOnTime = 1, b.fireOffTime = 1;
  set(b, value);
  auto* t = static_cast<CEnvTurret*>(loadMissionActor("CEnvTurret", kEnvTurretLatestVersion, tools::buildEnvTurretBlock(b)));
  CCharacter* hero = placeHero(CVector(500, 20, -280));
  auto time = std::make_shared<float>(0.0f);
  return {[t, hero, time](float dt) {
            *time += dt;
            // He goes 40 units to either side and is back after about 12.6 seconds, so with an
            // ordinary alert distance the turret finds and loses him again and again.
            moveHero(hero, CVector(500, 20, -300 + 40 * std::sin(*time * 0.5f)));
            processSeen(t, dt);
            gFire.update();
          },
          [t] {
            // The three clocks are where the rate and the on and off times go, so they are tested
            // by name.
            return std::isfinite(t->fireClock) && std::isfinite(t->onTimer) && std::isfinite(t->offTimer) &&
                   finite(t->position) && std::isfinite(t->orientation.heading);
          }};
}

// A flame whose block says it carries the value's count of attached actors.
SLoaded loadAttached(float count) {
  // The writer has no field for this count and puts 0, so the finished text is changed instead.
  installWhite({"FLAMESTRIP1.TIF", "FLAMESTRIP2.TIF", "FLAMESTRIP3.TIF"});
  tools::SFlameBlock b;
  b.at.name = "v";
  b.at.x = 500, b.at.y = 20, b.at.z = -300;
  std::string block = tools::buildFlameBlock(b);
  const std::string line = "\t0    // attachCount\n";
  // Found exactly as written or the case ends: without the change the block would load as a plain
  // flame and the test would pass for nothing.
  const size_t at = block.find(line);
  if (at == std::string::npos) abort();
  // No attached actors follow the line, so a count of 2147483520 claims entries that are not
  // there, and -1 claims fewer than none.
  block.replace(at, line.size(), "\t" + std::to_string(int64_t(count)) + "    // attachCount\n");
  auto* f = static_cast<CFlame*>(loadMissionActor("CFlame", kFlameLatestVersion, block));
  return {[f](float dt) { processSeen(f, dt); }, [f] { return finite(f->position); }};
}

// The outcome is fixed in these macros, as the rows that use them all expect the value to stay
// finite.
#define FLAME(field, values) \
  {"flame block", "values.mis", #field, values, EOutcome::kFinite, [](float v) { \
     return loadFlame([](tools::SFlameBlock& b, float x) { b.field = x; }, v); \
   }}
// The setter takes a key and not the whole path; loadCameraPath hands it the middle one.
#define PATHKEY(field, values) \
  {"camera path block", "values.mis", #field, values, EOutcome::kFinite, [](float v) { \
     return loadCameraPath([](tools::SCameraPathKey& k, float x) { k.field = x; }, v); \
   }}
// The block's key and the writer's member differ, as with "waterV" and waveSpeed, so both are
// given; the cast is for the grid's whole numbers.
#define WATER(key, member, values) \
  {"water block", "values.mis", key, values, EOutcome::kFinite, [](float v) { \
     return loadWater([](tools::SWaterActorBlock& b, float x) { b.member = decltype(b.member)(x); }, v); \
   }}
// The kind is part of the row, so the same field can be tried on two kinds, as "speed" is for 0
// and 2.
#define OBSTACLE(key, kind, member, values) \
  {"obstacle block", "values.mis", key, values, EOutcome::kFinite, [](float v) { \
     return loadEnvObstacle(kind, [](tools::SEnvObstacleBlock& b, float x) { b.member = x; }, v); \
   }}
// This macro belongs to the turret of this table. It is undefined after it, and the character
// table further down defines one of the same name for another block.
#define TURRET(key, member, values) \
  {"turret block", "values.mis", key, values, EOutcome::kFinite, [](float v) { \
     return loadEnvTurret([](tools::SEnvTurretBlock& b, float x) { b.member = x; }, v); \
   }}

// The rows of this table that need no more than one field come from the macros; the water's two
// times and the count of points are written out, because they set other fields with the value or
// change the text.
const std::vector<SFieldRow>& propBlockTable() {
  static const std::vector<SFieldRow> rows = {
      {"actor block", "values.mis", "attachCount", kCountEdges, EOutcome::kFinite, loadAttached},
      FLAME(globeScalar, with(kFloatEdges, {2})),
      FLAME(intensity, with(kFloatEdges, {1})),
      FLAME(randomness, with(kFloatEdges, {0.05f})),
      {"flies block", "values.mis", "flyCount", with(kCountEdges, {10, 11}), EOutcome::kFinite,
       [](float v) { return loadFlies([](tools::SFliesBlock& b, float x) { b.flyCount = int(x); }, v); }},
      {"flies block", "values.mis", "size", with(kFloatEdges, {2.5f}), EOutcome::kFinite,
       [](float v) { return loadFlies([](tools::SFliesBlock& b, float x) { b.size = x; }, v); }},
      PATHKEY(focalLength, with(kFloatEdges, {28})),
      PATHKEY(tension, with(kFloatEdges, {0.5f})),
      PATHKEY(easeIn, with(kFloatEdges, {1})),
      PATHKEY(easeOut, with(kFloatEdges, {1})),
      WATER("maxWaterX", gridX, with(kCountEdges, {8, 256})),
      WATER("dampen", dampen, with(kFloatEdges, {0.99f})),
      WATER("waterV", waveSpeed, with(kFloatEdges, {400})),
      WATER("calmH", calmHeight, with(kFloatEdges, {128})),
      WATER("initRandDH", initialRandomHeight, with(kFloatEdges, {0.25f})),
      WATER("tileScale", tileScale, with(kFloatEdges, {8})),
      {"water block", "values.mis", "timeToMoveUp", with(kFloatEdges, {1}), EOutcome::kFinite,
       [](float v) {
         // The fall is switched off, so the pool's move up is the only one the value can act on.
         return loadWater(
             [](tools::SWaterActorBlock& b, float x) {
               b.moveDownEvent = "none";  // rising all the time
               b.timeToMoveUp = x;
             },
             v);
       }},
      {"water block", "values.mis", "timeToMoveDown", with(kFloatEdges, {1}), EOutcome::kFinite,
       [](float v) {
         // The opposite case: the pool starts at the top and in motion, since with the rise
         // switched off it would otherwise never have anywhere to fall from.
         return loadWater(
             [](tools::SWaterActorBlock& b, float x) {
               b.moveUpEvent = "none";  // up at the start, falling all the time
               b.param = 1;
               b.state = 2;
               b.timeToMoveDown = x;
             },
             v);
       }},
      WATER("heightDelta", heightDelta, with(kFloatEdges, {2})),
      TURRET("Fire Rate", fireRate, with(kFloatEdges, {5})),
      TURRET("Fire On Time", fireOnTime, with(kFloatEdges, {1})),
      TURRET("Fire Off Time", fireOffTime, with(kFloatEdges, {1})),
      TURRET("Alert Distance", alertDistance, with(kFloatEdges, {30})),
      OBSTACLE("speed", 2, speed, with(kFloatEdges, {5})),
      OBSTACLE("alertDistance", 2, alertDistance, with(kFloatEdges, {10})),
      OBSTACLE("damageStrength", 2, damageStrength, with(kFloatEdges, {30})),
      OBSTACLE("speed", 0, speed, with(kFloatEdges, {5})),
      OBSTACLE("laserOnTime", 1, laserOnTime, with(kFloatEdges, {1})),
      OBSTACLE("laserOffTime", 1, laserOffTime, with(kFloatEdges, {1})),
      {"obstacle block", "values.mis", "numPoints", kCountEdges, EOutcome::kFinite,
       [](float v) {
         // The count goes in as text by way of countText and the setter does nothing; the pointer
         // is good until the call returns, which is as long as it is needed.
         const std::string count = std::to_string(int64_t(v));
         return loadEnvObstacle(2, [](tools::SEnvObstacleBlock&, float) {}, v, count.c_str());
       }},
  };
  return rows;
}

#undef FLAME
#undef PATHKEY
#undef WATER
#undef TURRET
#undef OBSTACLE

// The value is never read. Its initialiser is what puts the table in the list before main()
// starts.
const bool kPropBlocksListed = addTable(&propBlockTable);

}  // namespace datavalues

#undef CURTAIN
#undef CHAIN
#undef EMITTER
#undef SOFTENTRY
#undef EFFECT
#undef EFFECTSETUP
#undef SCRIPT
#undef SCRIPTWHOLE
#undef SAVE
#undef SAVEWHOLE

// --- Character and weapon actor blocks: a creature's shared values, a bat's own, the pickups ---

#include "core/creatures/bat.h"
#include "core/creatures/beast.h"
#include "core/creatures/turret.h"
#include "core/physics/collisioninfo.h"
#include "core/weapons/ammo.h"
#include "core/weapons/drone.h"
#include "core/weapons/mine.h"
#include "core/weapons/powerup.h"
#include "core/weapons/weapcontainer.h"
#include "tools/lib/democreature.h"
#include "tools/lib/demohero.h"
#include "tools/lib/pickupwriter.h"
#include "tools/lib/turretmodel.h"

namespace datavalues {

// The effects, textures and models the creatures and pickups load at their setup, plain, in the
// current folder.
void supplyActorFiles() {
  // Serves creatures, turrets, pickups and the hero alike, so it supplies more than any one of
  // them needs. It is called after the run's folder is in place, since it writes to the current
  // one.
  if (textureCacheCapacity() == 0) initTextureCache(64);
  resetEffects();
  if (!tools::makeFolders("data") || !tools::makeFolders("models")) abort();
  // An effect without a texture needs no image file, which leaves the textures below to the actors
  // themselves.
  tools::SFxLineSystem untextured;
  untextured.texture = "";
  for (const char* effect : {"onfire.fx", "fireBreath.fx", "dogBullet.fx", "bouncingBetty.fx", "glassDebris.fx",
                             "tube.fx", "dronekaput.fx", "laserHit.fx", "lightningHit.fx", "plasma.fx", "jetpack.fx"})
    if (!tools::writeFile(std::string("data/") + effect, tools::buildFxLineFile(1, 1, 1, {untextured}, 3))) abort();
  // Sets, so that an icon or a model used by more than one powerup, or also named here, is made
  // just once.
  std::set<std::string> textures{"temp_rays.tif",     "inferno.tif",      "orangespecgrad.tif", "bluespecgrad.tif",
                                 "greenspecgrad.tif", "redspecgrad.tif",  "laserbeam.tif",      "lightning.tif",
                                 "specnoise.tif",     "WHITE.TIF"};
  std::set<std::string> models{"mine.SMF", "drone.SMF", "br_weapon_canister.smf", "question.smf"};
  // The last kind is included, so kPowerupKinds itself must be a number powerupKindInfo() takes.
  for (int kind = 0; kind <= kPowerupKinds; kind++) {
    textures.insert(powerupKindInfo(kind).icon);
    models.insert(powerupKindInfo(kind).model);
  }
  for (const std::string& name : textures)
    golden::installTexture(name.c_str(), golden::trueColourImage(4, [](int, int) { return ~0u; }));
  // The actors name their models by another ending, so it is cut off at the last dot and the name
  // written with .smb: "mine.SMF" becomes models/mine.smb.
  for (const std::string& name : models)
    if (!tools::writeSmb("models/" + name.substr(0, name.rfind('.')) + ".smb", tools::makeBoxModel(1, 1, 1))) abort();
}

// The folder and the clock of a run, shared by the creature, hero and turret loaders. The step
// functions hold it, which keeps the model files in place while the actor is stepped.
struct SCreatureRun {
  testutil::SkeletalFolder folder;
  float time = 0;
};

// A creature of the class in the demo hall, loaded from the block the maker writes for the model's
// name, set up as a level's reset does, and stepped while the hero walks a circle beside it and a
// shot hurts it twice a second.
SLoaded loadCreature(const char* className, const std::function<std::string(const std::string&)>& makeBlock) {
  // The maker is a function and not a finished block, because the model's name is known only after
  // the demo creature has been chosen here.
  auto run = std::make_shared<SCreatureRun>();
  const tools::SDemoCreature demo = tools::demoCreatureOf(className);
  // The model names its skeleton as .skl and the block names its model as .dfm, while the files
  // written are .skb and .bfm; the loaders find them by the base name, so it must be the same in
  // all four.
  run->folder.writeSkeleton(demo.name + ".skb", tools::makeCreatureSkeleton(demo));
  run->folder.writeModel(demo.name + ".bfm", tools::makeCreatureModel(demo, (demo.name + ".skl").c_str(), ""));
  supplyActorFiles();
  setfixture::loadSet(tools::makeDemoSet());
  gPortalSet.updateActiveRooms();
  // CCharacter is listed as a parent, since the creature's block holds the character's fields and
  // they are read by that version.
  auto* c = static_cast<CCharacter*>(loadMissionActors({{className, 1, "v", makeBlock(demo.name + ".dfm")}},
                                                       {{"CCharacter", kCharacterLatestVersion}}));
  CCharacter* hero = placeHero(CVector(12, 0, 10));
  // Enough hit points for him to last the minute of attacks, so the creature has someone to act
  // against to the end.
  hero->hitPoints = hero->maxHitPoints = 1e6f;
  return {[run, c, hero](float dt) {
            // The half seconds passed before the step; when the number is different afterwards a
            // new one has begun. From 0.49 to 0.51 seconds it goes from 0 to 1 and a shot falls,
            // so there are two a second at any frame rate.
            const int before = int(run->time * 2);
            run->time += dt;
            moveHero(hero, CVector(12 + 3 * std::cos(run->time), 0, 10 + 3 * std::sin(run->time)));
            if (int(run->time * 2) != before) {
              SDamage hit;
              hit.init();
              hit.amount = 5;
              hit.damageType = EDamageType::kBullet;
              // Each shot gets a number of its own, so that it is not taken for the one before it.
              hit.hitId = nextDamageId();
              c->onDamage(&hit);
            }
            // The world's frame is counted apart from the one processSeen counts, and it must move
            // as well for the step to be a new frame in both.
            gWorldFrame++;
            processSeen(c, dt);
          },
          [c] {
            // Health and courage are tested beside place and heading, since many of the fields
            // under test go into those and never into a movement.
            return finite(c->position) && std::isfinite(c->hitPoints) && std::isfinite(c->orientation.heading) &&
                   std::isfinite(c->courageMeter) && finite(c->boundsCentre);
          }};
}

// A beast, the creature every pattern class is, with the value in one of the character's fields.
SLoaded loadBeast(void (*set)(tools::SCharacterBlock&, float), float value) {
  // The setter and the value are captured by copy, so the maker can be called from inside
  // loadCreature.
  return loadCreature("CBeast", [set, value](const std::string& model) {
    tools::SCharacterBlock b;
    b.name = "v";
    b.x = 8, b.y = 0, b.z = 10;
    set(b, value);
    // The text is made after the setter has run and with the model's name that loadCreature passes
    // in.
    return tools::buildCreatureBlock(b, model);
  });
}

SLoaded loadBat(void (*set)(tools::SBatBlock&, float), float value) {
  // The bat's block does not take the model's name, so the maker leaves its argument unused. Home
  // and place start as the same point, from which the distances under test are measured.
  return loadCreature("CTVBat", [set, value](const std::string&) {
    tools::SBatBlock b;
    b.name = "v";
    b.x = b.homeX = 8, b.y = b.homeY = 3, b.z = b.homeZ = 10;
    set(b, value);
    return tools::buildBatBlock(b);
  });
}

// The demo hero loaded from his block with the value in one field, set up as a level's reset does
// and played as hero 0: he runs back and forth and is shot once a second.
std::function<void(tools::SSkbSkeleton&)> gHeroSkeletonChange;

// The setter also gets the frame number, which is not a member of the character's block but is
// handed to the writer apart from it.
SLoaded loadHero(void (*set)(tools::SCharacterBlock&, int32_t&, float), float value) {
  auto run = std::make_shared<SCreatureRun>();
  run->folder.writeHero();
  // The plain skeleton is already written with the rest of the hero, and this one takes its place
  // under the same name. It must happen before the mission is loaded, as that is when the file is
  // read. An empty function means no change.
  if (gHeroSkeletonChange) {
    tools::SSkbSkeleton skeleton = tools::makeHeroSkeleton();
    gHeroSkeletonChange(skeleton);
    run->folder.writeSkeleton("hero.skb", skeleton);
  }
  supplyActorFiles();
  // The guns' files go into the same folder as the hero's, before his setup looks for them.
  herogunfiles::write(run->folder.dir);
  setfixture::loadSet(tools::makeDemoSet());
  gPortalSet.updateActiveRooms();
  tools::SCharacterBlock b;
  b.name = "v";
  b.x = 8, b.y = 0, b.z = 10;
  int32_t frame = 0;
  set(b, frame, value);
  auto* hero = static_cast<CMainCharacter*>(
      loadMissionActors({{"CMainCharacter", kMainCharacterLatestVersion, "v", tools::buildHeroBlock(b, "hero", frame)}},
                        {{"CCharacter", kCharacterLatestVersion}}));
  // Here the loaded actor himself is hero 0, not the one placeHero makes, so the whole table is
  // cleared and filled with him.
  gHeroes = SHeroTable();
  gHeroes.heroes[0] = hero;
  gHeroes.count = 1;
  // He is made active and given his player only after setup, so whatever state the block loaded
  // him in, he is stepped as a hero in play.
  hero->createStatus = CREATE_ACTIVE;
  hero->playerIndex = 0;
  linkActorServices();
  linkCharacterServices();
  return {[run, hero](float dt) {
            const int before = int(run->time);
            run->time += dt;
            // The stick swings between full forward and full back and crosses the middle about
            // every 3.1 seconds, so he walks, runs, stops and turns.
            hero->controls.forward = std::sin(run->time);
            // True once for each whole second, so there are as many shots at 8 frames a second as
            // at 60.
            if (int(run->time) != before) {
              SDamage hit;
              hit.init();
              hit.amount = 5;
              hit.damageType = EDamageType::kBullet;
              hit.hitId = nextDamageId();
              hero->onDamage(&hit);
            }
            // His step is called straight, without processSeen, so the game state's time has to be
            // set here.
            gGameState.dt = dt;
            gWorldFrame++;
            hero->process(dt);
          },
          [hero] {
            // What a hero's number can spoil is looked for in his place, his health, his heading
            // and his bounds.
            return finite(hero->position) && std::isfinite(hero->hitPoints) && std::isfinite(hero->orientation.heading) &&
                   finite(hero->boundsCentre);
          }};
}

// A sentry turret of the class in the demo hall, loaded from its block, aiming and firing at the
// hero as he walks round it, and shot at once a second.
SLoaded loadTurret(void (*set)(tools::STurretBlock&, float), float value) {
  // Skeleton and model are written first, then the shared files, then what only a turret needs:
  // its bullet and the flame.
  auto run = std::make_shared<SCreatureRun>();
  run->folder.writeSkeleton("turret.skb", tools::makeTurretSkeleton());
  run->folder.writeModel("turret.bfm", tools::makeTurretModel("turret.skl", ""));
  supplyActorFiles();
  tools::SFxLineSystem untextured;
  untextured.texture = "";
  if (!tools::writeSmb("models/bullet.smb", tools::makeBoxModel(0.2f, 0.2f, 0.2f)) ||
      !tools::writeFile("data/flameThrower.fx", tools::buildFxLineFile(1, 1, 1, {untextured}, 3)))
    abort();
  // The fire is emptied because bullets of the last rate's turret would still be flying.
  gFire.reset();
  setfixture::loadSet(tools::makeDemoSet());
  gPortalSet.updateActiveRooms();
  tools::STurretBlock b;
  b.at.name = "v";
  b.at.x = 8, b.at.y = 0, b.at.z = 10;
  // The row for the ammunition replaces this; for the others it is what the turret starts with.
  b.ammoCount = 5;
  set(b, value);
  auto* t = static_cast<CTurret*>(loadMissionActors({{"CTurret", kTurretLatestVersion, "v", tools::buildTurretBlock(b)}}));
  CCharacter* hero = placeHero(CVector(12, 0, 10));
  hero->hitPoints = hero->maxHitPoints = 1e6f;
  // Enemies may attack only while this is set, and without it the turret would aim and never fire,
  // leaving the rate and the damage untried.
  gGameState.allowEnemyAttackFlag = 1;
  return {[run, t, hero](float dt) {
            const int before = int(run->time);
            run->time += dt;
            // A circle of radius 5 about the turret itself, one turn in about 6.3 seconds, so the
            // heading it has to take runs through the full range.
            moveHero(hero, CVector(8 + 5 * std::cos(run->time), 0, 10 + 5 * std::sin(run->time)));
            if (int(run->time) != before) {
              SDamage hit;
              hit.init();
              // A light hit, so that a turret with its usual health is not gone within the first
              // few seconds.
              hit.amount = 1;
              hit.damageType = EDamageType::kBullet;
              hit.hitId = nextDamageId();
              t->onDamage(&hit);
            }
            gWorldFrame++;
            processSeen(t, dt);
            // The bullets and then the effects are moved after the turret's step, so what it fired
            // in this frame is already on its way when the check looks at it.
            gFire.update();
            updateEffects();
          },
          [t, hero] {
            // The hero's health is tested further down as well, since the turret's damage under
            // test ends up there and not in the turret.
            for (const CDebris& d : gFire.debris)
              if (d.life > 0 && (!finite(d.position) || !finite(d.velocity))) return false;
            return finite(t->position) && std::isfinite(t->hitPoints) && std::isfinite(hero->hitPoints) &&
                   std::isfinite(t->fireCooldown);
          }};
}

// A pickup of the class in the demo hall with the hero walking over it and away again, shot at
// once a second.
SLoaded loadPickup(const char* className, int32_t version, const std::string& block) {
  // Shared by mines, drones, powerups, canisters, ammunition and guns; the block comes in
  // finished, so the callers have already put the value into it.
  gEventList.reset();
  supplyActorFiles();
  setfixture::loadSet(tools::makeDemoSet());
  gPortalSet.updateActiveRooms();
  COrvexActor* a = loadMissionActors({{className, version, "v", block}});
  // The hero starts on the very spot of the pickup, so it is touched from the first frame.
  CCharacter* hero = placeHero(CVector(8, 0, 10));
  auto time = std::make_shared<float>(0.0f);
  return {[a, hero, time](float dt) {
            const int before = int(*time);
            *time += dt;
            // He swings between x -4 and x 20 and passes the pickup at x 8 about every 4.5
            // seconds, so it is taken, left and met again.
            moveHero(hero, CVector(8 + 12 * std::sin(*time * 0.7f), 0, 10));
            if (int(*time) != before) {
              SDamage hit;
              hit.init();
              hit.amount = 5;
              hit.damageType = EDamageType::kBullet;
              hit.hitId = nextDamageId();
              // The shot reaches the pickup before its own step of the same frame, so the step
              // sees the state after the hit.
              a->onDamage(&hit);
            }
            // A fresh query is put to it each frame, so its hit test runs with the value as well
            // as its step.
            CCollisionInfo query;
            a->hitTest(&query);
            gWorldFrame++;
            processSeen(a, dt);
            gFire.update();
          },
          [a, hero] {
            // The hero's health is tested because a mine's damage or a powerup's gift goes to him.
            return finite(a->position) && finite(a->boundsCentre) && std::isfinite(hero->hitPoints) &&
                   std::isfinite(a->orientation.heading);
          }};
}

// The name is the one the harness looks up, and the place is the middle of the hero's walk in
// loadPickup; the two belong together.
tools::SPlaced pickupPlace() {
  tools::SPlaced at;
  at.name = "v";
  at.x = 8, at.y = 0, at.z = 10;
  return at;
}

// The member's name is also the label searched for in a refusal, and the cast lets the macro serve
// the indexes as well as the floats.
#define BEAST(field, values, outcome)                                                            \
  {"creature block", "values.mis", #field, values, outcome, [](float v) {                        \
     return loadBeast([](tools::SCharacterBlock& b, float x) { b.field = decltype(b.field)(x); }, v); \
   }}
// The hero's setter has a second argument, the frame number, which these rows leave alone.
#define HERO(field, values, outcome)                                                             \
  {"hero block", "values.mis", #field, values, outcome, [](float v) {                            \
     return loadHero([](tools::SCharacterBlock& b, int32_t&, float x) { b.field = decltype(b.field)(x); }, v); \
   }}
// The sentry turret's rows; the macro of the same name from the table above has been undefined by
// now.
#define TURRET(field, values, outcome)                                                           \
  {"turret block", "values.mis", #field, values, outcome, [](float v) {                          \
     return loadTurret([](tools::STurretBlock& b, float x) { b.field = decltype(b.field)(x); }, v); \
   }}
// Key and member are given apart, since the call's times have longer names in the file than in the
// writer.
#define BAT(field, key, values, outcome)                                                         \
  {"bat block", "values.mis", key, values, outcome, [](float v) {                                \
     return loadBat([](tools::SBatBlock& b, float x) { b.field = x; }, v);                       \
   }}

// Fields a creature uses as a share of something are also tried at a half and at one, and kinds at
// their last good number and beyond it where there is one. The float edges already hold the zero
// and the values that are not numbers.
const std::vector<SFieldRow>& characterBlockTable() {
  static const std::vector<SFieldRow> rows = {
      BEAST(hitPoints, with(kFloatEdges, {100}), EOutcome::kFinite),
      BEAST(maxHitPoints, with(kFloatEdges, {100}), EOutcome::kFinite),
      BEAST(sizeScale, with(kFloatEdges, {1}), EOutcome::kFinite),
      BEAST(scriptWalkDist, with(kFloatEdges, {3}), EOutcome::kFinite),
      BEAST(scriptRunDist, with(kFloatEdges, {1e30f}), EOutcome::kFinite),
      BEAST(scriptWalkTimer, with(kFloatEdges, {5}), EOutcome::kFinite),
      BEAST(speed, with(kFloatEdges, {1}), EOutcome::kFinite),
      BEAST(guardDistance, with(kFloatEdges, {600}), EOutcome::kFinite),
      BEAST(victimHeight, with(kFloatEdges, {300}), EOutcome::kFinite),
      BEAST(evasiveness, with(kFloatEdges, {0.5f, 1}), EOutcome::kFinite),
      BEAST(courage, with(kFloatEdges, {0.5f, 1}), EOutcome::kFinite),
      BEAST(marksmanship, with(kFloatEdges, {0.5f, 1}), EOutcome::kFinite),
      BEAST(awareness, with(kFloatEdges, {0.5f, 1}), EOutcome::kFinite),
      BEAST(perception, with(kFloatEdges, {0.5f, 1}), EOutcome::kFinite),
      BEAST(intelligence, with(kFloatEdges, {0.5f, 1}), EOutcome::kFinite),
      BEAST(aggression, with(kFloatEdges, {0.5f, 1}), EOutcome::kFinite),
      BEAST(currentPatrolPointIndex, with(kIndexEdges, {2}), EOutcome::kFinite),
      BEAST(spawnType, with(kIndexEdges, {1}), EOutcome::kFinite),
      {"creature block", "values.mis", "numCarryHands", kCountEdges, EOutcome::kFinite,
       [](float v) {
         // The writer always puts 0 for the hands and has no field for them, so the finished text
         // is changed, as loadAttached does for its count. No hands follow the line, so a large
         // count claims data that is not there.
         return loadCreature("CBeast", [v](const std::string& model) {
           tools::SCharacterBlock b;
           b.name = "v";
           b.x = 8, b.y = 0, b.z = 10;
           std::string text = tools::buildCreatureBlock(b, model);
           const std::string line = "\t0    // numCarryHands\n";
           // The line must stand in the text exactly so; if it did not, replace() would throw and
           // the case would end without passing.
           text.replace(text.find(line), line.size(), "\t" + std::to_string(int64_t(v)) + "    // numCarryHands\n");
           return text;
         });
       }},
      HERO(hitPoints, with(kFloatEdges, {100}), EOutcome::kFinite),
      HERO(maxHitPoints, with(kFloatEdges, {100}), EOutcome::kFinite),
      HERO(sizeScale, with(kFloatEdges, {1}), EOutcome::kFinite),
      {"hero block", "values.mis", "curFrameNumber", with(kCountEdges, {3}), EOutcome::kFinite,
       [](float v) {
         // The character's block stays plain here; the value goes into the frame number alone.
         return loadHero([](tools::SCharacterBlock&, int32_t& frame, float x) { frame = int32_t(x); }, v);
       }},
      BAT(speed, "speed", with(kFloatEdges, {1}), EOutcome::kFinite),
      BAT(maxDistance, "maxDistance", with(kFloatEdges, {15}), EOutcome::kFinite),
      BAT(maxHeight, "maxHeight", with(kFloatEdges, {5}), EOutcome::kFinite),
      BAT(rotSpeed, "rotSpeed", with(kFloatEdges, {2}), EOutcome::kFinite),
      BAT(moveSpeed, "moveSpeed", with(kFloatEdges, {10}), EOutcome::kFinite),
      BAT(callMin, "periodicSoundTimerMin", with(kFloatEdges, {15}), EOutcome::kFinite),
      BAT(callMax, "periodicSoundTimerMax", with(kFloatEdges, {30}), EOutcome::kFinite),
      TURRET(range, with(kFloatEdges, {10}), EOutcome::kFinite),
      TURRET(fireRate, with(kFloatEdges, {1}), EOutcome::kFinite),
      TURRET(damage, with(kFloatEdges, {1}), EOutcome::kFinite),
      TURRET(hitPoints, with(kFloatEdges, {10}), EOutcome::kFinite),
      TURRET(maxPitch, with(kFloatEdges, {35}), EOutcome::kFinite),
      TURRET(minPitch, with(kFloatEdges, {-20}), EOutcome::kFinite),
      TURRET(maxHeading, with(kFloatEdges, {-180}), EOutcome::kFinite),
      TURRET(minHeading, with(kFloatEdges, {180}), EOutcome::kFinite),
      TURRET(ammoCount, with(kCountEdges, {5}), EOutcome::kFinite),
      TURRET(maxAmmoCount, with(kCountEdges, {5}), EOutcome::kFinite),
      TURRET(turretClass, with(kIndexEdges, {2, 3}), EOutcome::kFinite),
      {"mine block", "values.mis", "damageStrength", with(kFloatEdges, {10}), EOutcome::kFinite,
       [](float v) { return loadPickup("CMine", kMineLatestVersion, tools::buildMineBlock(pickupPlace(), v)); }},
      {"drone block", "values.mis", "droneType", with(kIndexEdges, {1, 3}), EOutcome::kFinite,
       [](float v) { return loadPickup("CDrone", kDroneLatestVersion, tools::buildDroneBlock(pickupPlace(), int(v))); }},
      {"powerup block", "values.mis", "pickupType", with(kIndexEdges, {1, 22}), EOutcome::kFinite,
       [](float v) {
         // The kind is cast to int, which the index edges allow, their lowest being exactly
         // -2147483648.
         return loadPickup("CPowerup", kPowerupLatestVersion, tools::buildPowerupBlock(pickupPlace(), int(v)));
       }},
      {"canister block", "values.mis", "PowerupType", with(kIndexEdges, {22}), EOutcome::kFinite,
       [](float v) {
         // The value is the kind of powerup the canister holds, so an index outside the list is
         // tried through a second way in.
         return loadPickup("CWeapContainer", kWeapContainerLatestVersion,
                           tools::buildWeapContainerBlock(pickupPlace(), int(v)));
       }},
      {"ammo block", "values.mis", "ammoCount", with(kCountEdges, {30}), EOutcome::kFinite,
       [](float v) { return loadPickup("CAmmo", kAmmoLatestVersion, tools::buildAmmoBlock(pickupPlace(), int(v), 12)); }},
      {"ammo block", "values.mis", "ammoType", with(kIndexEdges, {12}), EOutcome::kFinite,
       [](float v) { return loadPickup("CAmmo", kAmmoLatestVersion, tools::buildAmmoBlock(pickupPlace(), 30, int(v))); }},
  };
  return rows;
}

#undef BEAST
#undef TURRET
#undef HERO
#undef BAT

// Listed at start-up like the other later tables; the rows themselves are built when the test asks
// for them.
const bool kCharacterBlocksListed = addTable(&characterBlockTable);

}  // namespace datavalues

// --- Breakables: a crate of three parts, loose and hit every second, exploding as it breaks ---

#include "core/actors/breakable.h"
#include "core/actors/glass.h"
#include "core/actors/lever.h"
#include "tools/lib/leverwriter.h"
#include "tools/lib/boxpropwriter.h"
#include "tools/lib/breakablewriter.h"

namespace datavalues {

// A loose crate that mends after every hit, so each hit breaks it (and blows it up) again; a
// rocket's hit lights its fuse instead.
SLoaded loadBreakable(void (*set)(tools::SBreakableBlock&, float), float value) {
  // Each break throws pieces into the shared fire and may start timers, so both are emptied before
  // the next rate's crate is loaded.
  gFire.reset();
  gEventList.reset();
  writeHazardEffects();
  installWhite({"WHITE.TIF"});
  // Copies a file that writeHazardEffects() has just written, so this must stay after that call;
  // the two more names are effects that it does not cover.
  const std::string smoke = readFile("data/blackSmoke.fx");
  for (const char* fx : {"breakableTrail.fx", "onfire.fx"})
    if (!tools::writeFile(std::string("data/") + fx, smoke.data(), smoke.size())) abort();
  // The intact crate and both chunks have the same box of 2 by 2 by 2, so the bounds do not change
  // when it breaks.
  const CBoundingBox3D part{CVector(-1, 0, -1), CVector(1, 2, 1)};
  if (!tools::makeFolders("models") ||
      !tools::writeSmb("models/crate.smb", tools::makeBreakableModel({{"intact", part, 0},
                                                                       {"chunk1", part, 0},
                                                                       {"chunk2", part, 0}},
                                                                      {""})))
    abort();
  tools::SBreakableBlock b;
  b.name = "v";
  b.x = 500, b.y = 20, b.z = -300;
  b.modelName = "crate";
  // An ordinary loose crate with a blast of its own and an upward speed; each row replaces one of
  // these numbers and keeps the rest, so the breaking, the blast and the flight all run in each
  // case.
  b.weightInPounds = 20;
  b.canBreak = 2;
  b.anchored = 0;
  b.explosiveForce = 50, b.explosiveRadius = 10;
  b.velocity[1] = 5;
  set(b, value);
  auto* k = static_cast<CBreakable*>(loadMissionActor("CBreakable", kBreakableLatestVersion, tools::buildBreakableBlock(b)));
  auto time = std::make_shared<float>(0.0f);
  return {[k, time](float dt) {
            *time += dt;
            // True in the one frame that passes a whole second. At 8 frames a second the time of
            // 1.0 leaves a remainder of 0, below 0.125, while 1.125 leaves 0.125, which is not.
            // The first frame is passed over in the same way, so the crate settles before it is
            // hit.
            if (std::fmod(*time, 1.0f) < dt) k->hurt(EDamageType::kBullet, 20);
            processSeen(k, dt);
            gFire.update();
          },
          [k] {
            // Both the actor and its physics box have a position, and the box alone has the
            // velocity, so all three are tested.
            return finite(k->position) && finite(k->box.position) && finite(k->box.velocity) &&
                   std::isfinite(k->fuseTimer) && std::isfinite(k->orientation.heading);
          }};
}

// A pane that shatters at once (its break event holds), its shards falling to the floor.
SLoaded loadGlass(void (*set)(tools::SGlassBlock&, float), float value) {
  // The break event is the constant "true", so the shattering is the work of the first frames and
  // the rest of the minute belongs to the shards.
  gEventList.reset();
  installWhite({"REDSPARK.TIF", "reflect.tif"});
  tools::SGlassBlock b;
  b.name = "v";
  b.x = 500, b.y = 20, b.z = -300;
  b.breakEvent = "true";
  set(b, value);
  auto* g = static_cast<CGlass*>(loadMissionActor("CGlass", kGlassLatestVersion, tools::buildGlassBlock(b)));
  return {[g](float dt) { processSeen(g, dt); },
          [g] {
            // There are no shards until the pane has broken, so the pointer is tested in the
            // loop's condition and an unbroken pane passes this part.
            for (int i = 0; g->shards && i < kShardsPerPane; i++)
              if (!finite(g->shards[i].position)) return false;
            // The shards that are kept are a list of their own with its own count, and are tested
            // apart.
            for (int i = 0; i < g->keptShardCount; i++)
              if (!finite(g->keptShards[i].position)) return false;
            return finite(g->position) && std::isfinite(g->shardTimer);
          }};
}

// A lever swung from one end to the other, as a hero's use sets it moving.
SLoaded loadLever(void (*set)(tools::SLeverBlock&, float), float value) {
  // The lever is loaded as one already moving and with its goal at the far end, so it needs no
  // hero to use it.
  gEventList.reset();
  if (!tools::makeFolders("models") || !tools::writeSmb("models/keypad.smb", tools::makeKeypadModel())) abort();
  tools::SLeverBlock b;
  b.name = "v";
  b.x = 500, b.y = 20, b.z = -300;
  b.modelName = "keypad";
  b.moving = 1;
  b.moveToPct = 1;
  set(b, value);
  auto* l = static_cast<CLever*>(loadMissionActor("CLever", kLeverLatestVersion, tools::buildLeverBlock(b)));
  // The parameter is tested because the two fields under test go straight into the swing, while
  // the lever's place hardly depends on them.
  return {[l](float dt) { processSeen(l, dt); }, [l] { return std::isfinite(l->param) && finite(l->position); }};
}

// The body of the setter is a macro argument in braces, so it may set more than one field but must
// hold no comma of its own, which would split it in two.
#define BREAKABLE(field, set, values) \
  {"breakable block", "values.mis", field, values, EOutcome::kFinite, [](float v) { \
     return loadBreakable([](tools::SBreakableBlock& b, float x) set, v); \
   }}

// The two rows named "glassSize" are the pane's width and its height: the file has one label for
// both, so a refusal of either names the same field.
const std::vector<SFieldRow>& breakableBlockTable() {
  static const std::vector<SFieldRow> rows = {
      BREAKABLE("weightInPounds", { b.weightInPounds = x; }, with(kFloatEdges, {20})),
      BREAKABLE("explosiveRadius", { b.explosiveRadius = x; }, with(kFloatEdges, {10})),
      BREAKABLE("explosiveForce", { b.explosiveForce = x; }, with(kFloatEdges, {50})),
      BREAKABLE("waitToExplodeTime", { b.moveUpWard = 1; b.waitToExplodeTime = x; }, with(kFloatEdges, {2})),
      BREAKABLE("myVelocity", { b.velocity[0] = b.velocity[1] = x; }, with(kFloatEdges, {5})),
      BREAKABLE("myAngVel", { b.spin[1] = x; }, with(kFloatEdges, {3})),
      {"glass block", "values.mis", "glassSize", with(kFloatEdges, {4}), EOutcome::kFinite,
       [](float v) { return loadGlass([](tools::SGlassBlock& b, float x) { b.width = x; }, v); }},
      {"glass block", "values.mis", "glassSize", kFloatEdges, EOutcome::kFinite,
       [](float v) { return loadGlass([](tools::SGlassBlock& b, float x) { b.height = x; }, v); }},
      {"lever block", "values.mis", "param", with(kFloatEdges, {0.5f}), EOutcome::kFinite,
       [](float v) { return loadLever([](tools::SLeverBlock& b, float x) { b.param = x; }, v); }},
      {"lever block", "values.mis", "moveToPct", with(kFloatEdges, {0.5f}), EOutcome::kFinite,
       [](float v) { return loadLever([](tools::SLeverBlock& b, float x) { b.moveToPct = x; }, v); }},
  };
  // Kept until the program ends, as the cases point to these rows.
  return rows;
}

#undef BREAKABLE

// Puts this table in the list at start-up; within this file it is the last to be added, so its
// cases come after those of the tables above.
const bool kBreakableBlocksListed = addTable(&breakableBlockTable);

}  // namespace datavalues
