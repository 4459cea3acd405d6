// Emitters: blocks by version, switching, bursts and pauses, single shots and the emission loop.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <unistd.h>

#include "actorfixture.h"
#include "core/fx/emitter.h"
#include "core/fx/fire.h"
#include "core/state/eventlist.h"
#include "engine/base/scratch.h"
#include "tools/lib/propwriter.h"

namespace {

using actortest::kBaseLines;

// Puts a body between the opening and closing lines of an emitter named "steam", after the shared
// base lines, so a test spells out just the emitter's own keys. The result is compared with saved
// text character by character, so tabs and line ends count.
std::string block(const std::string& body) {
  return std::string("{ CEmitter \"steam\"\n") + kBaseLines + body + "} CEmitter \"steam\"\n";
}

TEST(EmitterBlocks, Version1ReadsAndSavesInTheLatestForm) {
  CEmitter e;
  // The version lives in the global type object, not in the emitter. It has to go back to the
  // latest value after the load, or later blocks would be read in the old form.
  gEmitterType.loadVersionValue = 1;
  actortest::loadBlock(&e, block("\t13    // emitterType\n\t2,3,4    // emitterSize\n\t\"go\"    // eventOn\n"
                                 "\t\"stop\"    // eventOff\n"));
  gEmitterType.loadVersionValue = kEmitterLatestVersion;
  EXPECT_EQ(e.emitterType, 13);
  EXPECT_FLOAT_EQ(e.emitterSize.z, 4.0f);
  EXPECT_STREQ(e.eventOff, "stop");
  // The block above has no emitPeriod key, so this is the value a load leaves for a key it doesn't
  // find.
  EXPECT_FLOAT_EQ(e.emitPeriod, 0.1f);
  const std::string saved = actortest::saveBlock(&e);
  EXPECT_NE(saved.find("\t\"manhole_steam.fx\"    // fxName\n"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("laserR"), std::string::npos);
  CEmitter again;
  actortest::loadBlock(&again, saved);
  EXPECT_EQ(actortest::saveBlock(&again), saved);
}

TEST(EmitterBlocks, Version24Type2KeepsTheLaserKeys) {
  CEmitter e;
  snprintf(e.name, sizeof e.name, "steam");
  e.emitterType = 2;
  e.laserG = 7;
  const std::string saved = actortest::saveBlock(&e);
  // Apart from the name, type 2 and laserG 7, every value here is what a fresh emitter holds. The
  // comparison is on the whole text, so it also fixes the order of the keys and how numbers are
  // written.
  const std::string golden = block(
      "\t2    // emitterType\n\t1,1,1    // emitterSize\n\t\"none\"    // eventOn\n\t\"none\"    // eventOff\n"
      "\t1    // emitterActive\n\t255    // laserR\n\t7    // laserG\n\t0    // laserB\n\t1    // laserType\n"
      "\t0    // maxEmitTime\n\t0.1    // emitPeriod\n\t\"question.smf\"    // modelName\n\t20    // rockSpeed\n"
      "\t0    // periodicFlag\n\t0    // maxWaitTime\n\t\"(none)\"\t\t// destActor\n\t\"\"    // wavName\n"
      "\t0    // sfxType\n\t100    // windResist\n\t50    // soundRadius\n\t1    // maxSpeed\n"
      "\t0    // EFireflyType\n\t16384    // fizzle\n\t65536    // bright\n\t65535    // deltaMult\n"
      "\t0.4    // FFSize\n\t0    // emitRadius\n\t1    // bloodVel\n\t1    // debrisType\n"
      "\t0    // staticSparkType\n\t1    // spread\n\t0    // SteamJetType\n\t3    // lifeTimer\n"
      "\t0    // minWaitTime\n\t0    // minEmitTime\n\t1    // emitterState\n\t0    // oneShot\n"
      "\t128    // debrisRed\n\t128    // debrisGreen\n\t128    // debrisBlue\n\t2    // lightningSize1\n"
      "\t2    // lightningSize2\n\t\"manhole_steam.fx\"    // fxName\n");
  EXPECT_EQ(saved, golden);
  CEmitter again;
  actortest::loadBlock(&again, golden);
  EXPECT_EQ(again.laserG, 7);
}

class Emitters : public ::testing::Test {
 protected:
  void SetUp() override {
    initScratchMemory();
    gEventList.reset();
    gFire.clearCounts();
    gFire.logCalls = true;
  }
  void TearDown() override {
    gFire.clearCounts();
    gFire.logCalls = false;
    killScratchMemory();
  }
  // A debris emitter (type 13) with the given burst range.
  void make(CEmitter* e, float minEmit, float maxEmit) {
    // Callers set eventOn, oneShot and the wait times before calling this, so that setup() sees
    // them. The period stays at its default of 0.1. A failed ASSERT leaves only this helper, not
    // the calling test.
    snprintf(e->name, sizeof e->name, "sparks");
    e->emitterType = 13;
    e->minEmitTime = minEmit;
    e->maxEmitTime = maxEmit;
    char error[256];
    ASSERT_TRUE(e->setup(error, nullptr));
  }
  // Returns the calls logged since the last use and empties the log, so each result covers one
  // stretch of frames. Logging is switched on again after the clear, in the same order as in
  // SetUp().
  size_t emitted() {
    size_t n = gFire.callLog.size();
    gFire.clearCounts();
    gFire.logCalls = true;
    return n;
  }
};

TEST_F(Emitters, SeveralEmissionsInOneFrame) {
  CEmitter e;
  make(&e, 0, 0);
  e.process(0.25f);
  EXPECT_EQ(emitted(), 2u);
  e.process(0.25f);
  EXPECT_EQ(emitted(), 3u);  // the clock carried 0.05 over
  EXPECT_EQ(gFire.callLog.size(), 0u);
  // A period of 0 or less emits nothing and ends the frame.
  e.emitPeriod = 0.0f;
  e.process(0.25f);
  EXPECT_EQ(emitted(), 0u);
}

// A period far below the frame time (here one the clock cannot even count down) still ends the
// frame, after a bounded number of emissions, and the next frame emits again.
TEST_F(Emitters, APeriodFarBelowTheFrameEndsTheFrame) {
  tools::SEmitterBlock block;
  block.name = "sparks";
  block.x = 400, block.z = -250;
  block.emitterType = 13;
  // Near 1/60 neighbouring floats lie about 2e-9 apart, so taking 1e-10 away gives the same number
  // back.
  block.emitPeriod = 1e-10f;
  CEmitter e;
  actortest::loadBlock(&e, tools::buildEmitterBlock(block));
  char error[256];
  ASSERT_TRUE(e.setup(error, nullptr));
  // The frames run in a child process, so the alarm and _exit end only that child. Exit code 0 is
  // the pass, and 1 reports a frame that broke a limit.
  EXPECT_EXIT(
      {
        alarm(10);  // a frame that never ends is killed here
        for (float dt : {1.0f / 60, 1.0f / 8, 0.25f}) {
          e.process(dt);
          const size_t n = emitted();
          // The clock must end within one period, from 0 up to but not including emitPeriod.
          // Writing the test as a negated range makes a NaN clock fail too.
          if (n == 0 || n > 256 || !(e.emitClock >= 0.0f && e.emitClock < e.emitPeriod)) _exit(1);
        }
        _exit(0);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(Emitters, BurstsSwitchOffAndOn) {
  CEmitter e;
  snprintf(e.eventOn, sizeof e.eventOn, "go");
  make(&e, 2.0f, 4.0f);
  float on = 0.0f;
  // The limit of 100 frames, or 10 s, ends the loop if the emitter does not switch off, and the
  // check below then fails.
  for (int i = 0; i < 100 && e.emitterActive; i++, on += 0.1f) e.process(0.1f);
  EXPECT_NEAR(on, 4.0f, 0.15f);  // the first burst is maxEmitTime
  emitted();
  for (int i = 0; i < 10; i++) e.process(0.1f);
  EXPECT_EQ(emitted(), 0u);  // waits for eventOn
  for (int round = 0; round < 5; round++) {
    gEventList.raiseEvent("go");
    gEventList.update();  // seen from the next frame on
    e.process(0.1f);
    gEventList.reset();
    // Starts at 0.1 because the frame that saw the event already belongs to the burst. The limits
    // below are the range of 2 to 4 s, widened for steps of 0.1 s.
    float burst = 0.1f;
    for (int i = 0; i < 100 && e.emitterActive; i++, burst += 0.1f) e.process(0.1f);
    EXPECT_GE(burst, 1.95f);
    EXPECT_LE(burst, 4.25f);
  }
}

TEST_F(Emitters, PeriodicBurstsAndPauses) {
  CEmitter e;
  e.periodicFlag = 1;
  e.minWaitTime = 1.0f;
  e.maxWaitTime = 1.0f;
  // Equal minimum and maximum times take chance out of the lengths. A cycle lasts 1.5 s, so 6 s
  // hold four cycles and about eight switches; asking for six leaves room for rounding.
  make(&e, 0.5f, 0.5f);
  int switches = 0, prev = e.emitterState;
  for (int i = 0; i < 60; i++) {
    e.process(0.1f);
    if (e.emitterState != prev) switches++;
    prev = e.emitterState;
  }
  EXPECT_GE(switches, 6);  // 0.5 s on, 1 s off, for 6 s
  // With periodicFlag set, a pause shows in emitterState alone, and the emitter needs no event to
  // go on.
  EXPECT_EQ(e.emitterActive, 1);
}

TEST_F(Emitters, OneShotEmitsOncePerSwitchingOn) {
  CEmitter e;
  e.oneShot = 1;
  snprintf(e.eventOn, sizeof e.eventOn, "go");
  make(&e, 0, 0);
  // At a period of 0.1 this frame would have room for three emissions, but a one-shot stops after
  // the first.
  e.process(0.35f);
  EXPECT_EQ(emitted(), 1u);
  EXPECT_EQ(e.emitterActive, 0);
  e.process(0.35f);
  EXPECT_EQ(emitted(), 0u);
  gEventList.raiseEvent("go");
  gEventList.update();  // seen from the next frame on
  e.process(0.35f);
  EXPECT_EQ(emitted(), 1u);
}

TEST_F(Emitters, RetiredTypesAreFatal) {
  CEmitter e;
  make(&e, 0, 0);
  // The type changes after make(), so setup() has passed with type 13 and the death must come from
  // process().
  e.emitterType = 19;
  EXPECT_DEATH(e.process(0.25f), "Use a spawner not an emitter for enemies!!! ");
}

}  // namespace
