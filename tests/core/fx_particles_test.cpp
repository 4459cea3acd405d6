/*
 * Checks the particle effects from emission to the vertices they draw. A test caches a named
 * description, starts an effect from it and gets a handle, then steps updateEffects() and looks at
 * the effect's systems through that handle. Descriptions, effect slots and the particle pool are
 * shared, so tests that run several cases reset the effects between them, and a description must
 * be cached before start() can find its name. The drawing tests call emit() and draw() on a system
 * directly and read the recorded calls.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/game/game.h"
#include "engine/draw/mini3d.h"
#include "fxfixture.h"

using fxtest::FxTest;

namespace {

// A plain description from which tests change only the fields they check. The life of 5 s outlasts
// the short runs, so a particle count equals the number emitted.
SPtclSysInfo pointSystem(float rate) {
  SPtclSysInfo s;
  s.Rate = rate;
  s.Life = 5.0f;
  s.TextureFilename.name[0] = 0;  // nothing to load
  return s;
}

// Counts the first system only, and needs a handle that getEffect() still accepts.
int liveParticles(uint32_t handle) { return getEffect(handle)->systems[0].countParticles(); }

TEST_F(FxTest, EmissionIsSubSteppedByTheRate) {
  struct {
    float rate;
    int frames;
    int expected;
  } cases[] = {
      {100.0f, 1, 4},  // at 0, 0.01, 0.02 and 0.03 s
      {0.0f, 10, 1},   // the first particle only
      {-5.0f, 10, 1},  // a negative rate emits no more than 0 does
  };
  for (const auto& c : cases) {
    resetEffects();
    cacheSystem("point", pointSystem(c.rate));
    uint32_t h = start("point");
    for (int i = 0; i < c.frames; i++) updateEffects();
    EXPECT_EQ(liveParticles(h), c.expected) << c.rate;
  }
}

// A pulse releases what the rate has built up over the timer: 10 a second for 0.5 s is 5, and the
// first pulse comes at the start. Between pulses the owed particles only add to pendingCount; the
// next pulse emits them together and brings it back to 0.
TEST_F(FxTest, PulsesEmitOwedParticlesTogether) {
  SPtclSysInfo s = pointSystem(10.0f);
  s.pulseEnabled = 1;
  s.PulseTimer = 0.5f;
  cacheSystem("pulse", s);
  uint32_t h = start("pulse");
  EXPECT_EQ(liveParticles(h), 5);
  for (int i = 0; i < 14; i++) updateEffects();  // just under half a second
  EXPECT_EQ(liveParticles(h), 5);
  EXPECT_GT(getEffect(h)->systems[0].pendingCount, 0);
  for (int i = 0; i < 2; i++) updateEffects();
  // Asks for 9 and not 10, which leaves room for rounding in the owed count.
  EXPECT_GE(liveParticles(h), 9);
  EXPECT_EQ(getEffect(h)->systems[0].pendingCount, 0);
}

TEST_F(FxTest, ParticleLifeSizeColourAndAnimation) {
  // A rate of 0 emits just the first particle, so the head of the list is the one under test.
  SPtclSysInfo s = pointSystem(0.0f);
  s.Life = 1.0f;
  s.StartColor = 0xFF000000;
  s.EndColor = 0x00FF0000;
  s.StartSize = 1.0f;
  s.EndSize = 3.0f;
  s.AnimatedTex = kAnimLoop;
  s.NumFrames = 2;
  s.FramesPerSec = 10.0f;
  cacheSystem("grow", s);
  uint32_t h = start("grow");
  gGame.dt = 0.5f;
  updateEffects();
  const CParticle* p = getEffect(h)->systems[0].head;
  ASSERT_NE(p, nullptr);
  // Half of a one-second life: the size is midway between 1 and 3.
  EXPECT_NEAR(p->size, 2.0f, 1e-4f);
  // Alpha changes by -127.5, cut to -127, which gives 255 - 127 = 0x80; red changes by 127.5, cut
  // to 127, which gives 0x7F.
  EXPECT_EQ(p->colour, 0x807F0000u);  // each byte's change truncated toward zero
  EXPECT_EQ(p->frame, 1);  // one frame a step of half a second: the timer restarts at each advance
  updateEffects();
  updateEffects();
  EXPECT_EQ(liveParticles(h), 0);
}

TEST_F(FxTest, ParticlesBornWithoutLifeDieAtOnce) {
  SPtclSysInfo s = pointSystem(100.0f);
  s.Life = 0.0f;
  s.NumFrames = 0;
  s.AnimatedTex = kAnimOnceRandom;
  s.FramesPerSec = 0.0f;
  cacheSystem("none", s);
  uint32_t h = start("none");
  updateEffects();
  // Each is dead by the next sub-step; only the newest one is still in the list.
  EXPECT_LE(liveParticles(h), 1);
  const CParticle* p = getEffect(h)->systems[0].head;
  if (p) {
    // A rate of change found by dividing by the zero life would be infinite or not a number; it
    // has to be 0.
    EXPECT_EQ(p->sizeRate, 0.0f);
  }
}

TEST_F(FxTest, PoolExhaustionFailsQuietlyAndRecovers) {
  SPtclSysInfo s = pointSystem(100.0f);
  s.Life = 10.0f;
  cacheSystem("many", s);
  // Forty effects at 100 a second want about 4000 particles in these 30 frames, and with a life of
  // 10 s none comes back, so the pool runs dry.
  uint32_t handles[40];
  for (uint32_t& h : handles) h = start("many");
  for (int i = 0; i < 30; i++) updateEffects();
  EXPECT_EQ(freeParticleCount(), 0);
  EXPECT_EQ(particleHighWater(), kParticlePoolSize);
  stopEffect(handles[0]);
  // Returns the particles at once; otherwise they would be held until their 10 s are over.
  getEffect(handles[0])->systems[0].reset();
  EXPECT_GT(freeParticleCount(), 0);
  updateEffects();
  // The 39 effects still emitting each want about three particles a frame, so they use up freed
  // ones in a single update.
  EXPECT_LT(freeParticleCount(), 75);
}

TEST_F(FxTest, HandlesCarrySerialsAndStaleOnesAreIgnored) {
  SPtclSysInfo s = pointSystem(100.0f);
  s.Life = 0.1f;
  cacheSystem("short", s);
  uint32_t first = start("short", 0.05f);
  // The low six bits of a handle are the slot and the bits above are a serial. Slot 0 gives 0 in
  // the low bits, and a serial of at least 1 makes the handle 64 or more.
  EXPECT_EQ(first & 63, 0u);
  EXPECT_GE(first, 64u);
  for (int i = 0; i < 10 && isEffectActive(first); i++) updateEffects();
  // Died out: still valid, inactive, dead.
  EXPECT_FALSE(isEffectActive(first));
  EXPECT_EQ(getEffectState(first), 2);
  // A dead effect still answers to its handle until the slot is given to another one.
  EXPECT_TRUE(setEffectPos(first, CVector(1, 2, 3)));
  uint32_t second = start("short");
  // The same slot with the next serial, which is why the first handle is refused from here on.
  EXPECT_EQ(second, first + 64);
  EXPECT_FALSE(stopEffect(first));
  EXPECT_FALSE(setEffectPos(first, CVector(9, 9, 9)));
  EXPECT_EQ(getEffectState(first), 2);
  EXPECT_EQ(getEffectState(second), 0);
  // These have a serial of 0, which no started effect carries.
  for (uint32_t bad : {0u, 5u, 63u}) EXPECT_EQ(getEffectState(bad), 2);
  // A handle from before a reset stays stale afterwards.
  resetEffects();
  cacheSystem("short", s);
  uint32_t third = start("short");
  // The reset does not start the serials again, or an old handle could match a new effect in the
  // same slot.
  EXPECT_NE(third, first);
  EXPECT_NE(third, second);
  EXPECT_FALSE(isEffectActive(second));
  EXPECT_TRUE(isEffectActive(third));
}

// The states run 0 while emitting, 1 when emission has stopped but particles are still alive, and
// 2 when all are gone. The timer of 1 s ends just after 29 frames; the particles live 0.5 s, so 20
// more frames, about 0.67 s, see the last one out.
TEST_F(FxTest, LifeTimerStopsEmissionAndFreesTheSlot) {
  SPtclSysInfo s = pointSystem(30.0f);
  s.Life = 0.5f;
  cacheSystem("timed", s);
  uint32_t h = start("timed", 1.0f);
  for (int i = 0; i < 29; i++) updateEffects();
  EXPECT_EQ(getEffectState(h), 0);
  updateEffects();
  updateEffects();
  EXPECT_EQ(getEffectState(h), 1);
  for (int i = 0; i < 20; i++) updateEffects();
  EXPECT_EQ(getEffectState(h), 2);
  EXPECT_FALSE(isEffectActive(h));
}

TEST_F(FxTest, RestartAndEditedDescriptions) {
  SPtclSysInfo s = pointSystem(10.0f);
  s.Life = 0.1f;
  cacheSystem("edit", s);
  uint32_t h = start("edit", 0.05f);
  for (int i = 0; i < 10; i++) updateEffects();
  ASSERT_EQ(getEffectState(h), 2);
  // A dead effect can be started again under its old handle, as long as the slot has not been
  // reused. Adding 64 gives a serial that was not handed out, so that call is refused.
  EXPECT_TRUE(restartEffect(h, CVector(1, 0, 0), CVector(0, 0, 0), CVector(0, 0, 0), CVector(0, 0, 0), 0.0f));
  EXPECT_EQ(getEffectState(h), 0);
  EXPECT_FALSE(restartEffect(h + 64, CVector(1, 0, 0), CVector(0, 0, 0), CVector(0, 0, 0), CVector(0, 0, 0), 0.0f));

  // A new description reaches the running instance: two systems now, the second emitting.
  CEffectInfo info;
  // Starts from the running effect's own description, so the name matches and only the edited
  // fields differ.
  getEffect(h)->getInfo(&info);
  info.numSystems = 2;
  info.systems[0].Speed = 7.0f;
  info.systems[1] = pointSystem(5.0f);
  EXPECT_TRUE(updateEffectInfo(&info));
  EXPECT_EQ(getEffect(h)->numSystems, 2);
  EXPECT_EQ(getEffect(h)->systems[0].info.Speed, 7.0f);
  EXPECT_EQ(getEffect(h)->systems[1].state, CParticleSystem::kEmitting);
  snprintf(info.name, sizeof info.name, "unknown");
  // Updating works only for a name that is already known, while setEffectInfo() adds a new one.
  // The lookup after it ignores case.
  EXPECT_FALSE(updateEffectInfo(&info));
  EXPECT_TRUE(setEffectInfo(&info));
  EXPECT_NE(findEffectInfo("UNKNOWN"), nullptr);
}

TEST_F(FxTest, SetEffectPosDropsTheOrigin) {
  SPtclSysInfo s = pointSystem(1.0f);
  s.Origin = CVector(0, 5, 0);
  cacheSystem("offset", s);
  uint32_t h = start("offset", 0.0f, CVector(10, 0, 0));
  // Starting adds the description's Origin to the given position; moving puts the system at the
  // bare point, so y goes from 5 to 0 although the same position is passed.
  EXPECT_EQ(getEffect(h)->systems[0].position.y, 5.0f);
  setEffectPos(h, CVector(10, 0, 0));
  EXPECT_EQ(getEffect(h)->systems[0].position.y, 0.0f);
  EXPECT_EQ(getEffect(h)->systems[0].position.x, 10.0f);
}

TEST_F(FxTest, UnknownNamesAndFullTablesReturnZero) {
  EXPECT_EQ(start("missing"), 0u);
  cacheSystem("loop", pointSystem(1.0f));
  // Fills each slot, also finding the name in another case. 0 is the failure value, so a valid
  // handle can't be 0.
  for (int i = 0; i < kMaxEffects; i++) EXPECT_NE(start("LOOP"), 0u);
  EXPECT_EQ(start("loop"), 0u);
}

TEST_F(FxTest, CollidingParticlesDieWhereTheyMeetTheGround) {
  fxSetGroundPlane(CVector(0, 0, 0), CVector(0, 1, 0), 0);
  SPtclSysInfo s = pointSystem(1.0f);
  s.Life = 10.0f;
  s.Direction = CVector(0, -1, 0);
  s.Speed = 10.0f;
  s.UseCollision = 1;
  cacheSystem("rain", s);
  uint32_t h = startEffect("rain", CVector(0, 5, 0), CVector(0, 0, 0), CVector(0, 0, 0), CVector(0, 0, 0), 3.0f);
  // Emits directly, so the particle is seen before any update has aged it.
  getEffect(h)->systems[0].emit();
  const CParticle* p = getEffect(h)->systems[0].head;
  ASSERT_NE(p, nullptr);
  // The meeting point is worked out at birth and the life cut to fit: 5 units at 10 a second is
  // 0.5 s, not the 10 s described.
  EXPECT_NEAR(p->life, 0.5f, 1e-3f);
  EXPECT_NEAR(p->hitNormal.y, 1.0f, 1e-4f);
  // The effect's own path (at rest) never meets the ground: its timer stays.
  EXPECT_FLOAT_EQ(getEffect(h)->lifeTimer, 3.0f);
  uint32_t thrown = startEffect("rain", CVector(0, 5, 0), CVector(0, 0, 0), CVector(0, -10, 0), CVector(0, 0, 0), 3.0f);
  // An effect that moves toward the ground has its timer cut as well, to 0.98 of the time to the
  // ground: 0.49 s instead of 3.
  EXPECT_NEAR(getEffect(thrown)->lifeTimer, 0.98f * 0.5f, 1e-3f);
}

// ---------------------------------------------------------------------------------------------
// Drawing

TEST_F(FxTest, ThreeHundredParticlesDrawAsTwoBatches) {
  // A batch holds at most 255 quads of four vertices, so 300 particles split into 255 and 45.
  SPtclSysInfo s = pointSystem(100.0f);
  cacheSystem("dense", s);
  uint32_t h = start("dense");
  CParticleSystem& sys = getEffect(h)->systems[0];
  for (int i = 0; i < 300; i++) sys.emit();
  ASSERT_EQ(sys.countParticles(), 300);
  sys.draw();
  ASSERT_EQ(fxtest::drawCalls().size(), 2u);
  EXPECT_EQ(fxtest::drawCalls()[0].vertices.size(), 255u * 4);
  EXPECT_EQ(fxtest::drawCalls()[1].vertices.size(), 45u * 4);
  fxtest::drawCalls().clear();
  sys.reset();
  sys.info.TextureFilename.name[0] = 0;
  sys.draw();
  EXPECT_TRUE(fxtest::drawCalls().empty());
  // Tried again in the emitting state: with an empty list there is no call whatever the state is.
  sys.state = CParticleSystem::kEmitting;
  sys.draw();
  EXPECT_TRUE(fxtest::drawCalls().empty());
}

struct SCorners {
  CVector p[4];
  float u[4], v[4];
};

// Reads the oldest recorded call, so the record must be cleared before each draw under test. The
// checked at() throws if nothing was drawn, instead of reading past the end.
SCorners firstQuad() {
  SCorners c{};
  const auto& v = fxtest::drawCalls().at(0).vertices;
  for (int i = 0; i < 4; i++) {
    c.p[i] = CVector(v[i].x, v[i].y, v[i].z);
    c.u[i] = v[i].u;
    c.v[i] = v[i].v;
  }
  return c;
}

void expectNear(const CVector& a, const CVector& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(FxTest, CornersOfTheThreeDrawModes) {
  CEulerAngles level{0, 0, 0};
  CMini3D::setCameraAngles(&level);
  CVector eye(0, 0, -10);
  CMini3D::setCameraPosition(&eye);
  SPtclSysInfo s = pointSystem(1.0f);
  // Without speed the particle stays on the emitter, and equal sizes keep its corners independent
  // of age.
  s.Speed = 0.0f;
  s.StartSize = 2.0f;
  s.EndSize = 2.0f;
  s.AnimatedTex = kAnimOnce;
  s.NumFrames = 4;

  struct {
    const char* name;
    int orient, anchored;
    CVector corners[4];
    float u[4];
  } cases[] = {
      // Billboard: camera right and up scaled by the size; frame 0 of 4.
      {"billboard", 0, 0, {{2, 2, 0}, {-2, 2, 0}, {-2, -2, 0}, {2, -2, 0}}, {0.25f, 0, 0, 0.25f}},
      // Across the emit direction (+z): half the size each way.
      {"oriented", 1, 0, {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, {0, 0.25f, 0.25f, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resetEffects();
    fxtest::drawCalls().clear();
    s.orientToDirection = c.orient;
    s.Anchored = uint8_t(c.anchored);
    cacheSystem(c.name, s);
    uint32_t h = start(c.name);
    getEffect(h)->systems[0].emit();
    getEffect(h)->systems[0].draw();
    SCorners q = firstQuad();
    for (int i = 0; i < 4; i++) {
      expectNear(q.p[i], c.corners[i]);
      EXPECT_FLOAT_EQ(q.u[i], c.u[i]) << c.name << i;
    }
  }

  // Anchored: a beam from the origin (0, 0, 0) to the particle at (4, 0, 0), as wide as its size.
  resetEffects();
  fxtest::drawCalls().clear();
  s.orientToDirection = 0;
  s.Anchored = 1;
  cacheSystem("beam", s);
  uint32_t h = start("beam");
  CParticleSystem& sys = getEffect(h)->systems[0];
  sys.emit();
  // Placed by hand, since at speed 0 the particle would sit on the anchor and the beam would have
  // no length.
  sys.head->position = CVector(4, 0, 0);
  sys.draw();
  SCorners q = firstQuad();
  // Corners 0 and 3 are at the particle and 1 and 2 at the anchor, each the size of 2 away from
  // the beam's line.
  expectNear(q.p[0], CVector(4, 2, 0));
  expectNear(q.p[1], CVector(0, 2, 0));
  expectNear(q.p[2], CVector(0, -2, 0));
  expectNear(q.p[3], CVector(4, -2, 0));

  // A particle on the anchor gives a quad of zero area, with no division by zero.
  fxtest::drawCalls().clear();
  sys.head->position = CVector(0, 0, 0);
  sys.draw();
  q = firstQuad();
  for (const CVector& p : q.p) {
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    expectNear(p, CVector(0, 0, 0));
  }
}

}  // namespace
