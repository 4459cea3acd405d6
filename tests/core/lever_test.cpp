// Levers: blocks by version, travel, setParam through linked levers both ways and round a ring,
// resting events and sides.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "actorfixture.h"
#include "core/actors/door.h"
#include "core/actors/lever.h"
#include "core/state/eventlist.h"
#include "core/physics/collisioninfo.h"
#include "core/world/orvexset.h"
#include "propfolder.h"

namespace {

using actortest::kBaseLines;

// The same wrapper builds the text that is loaded and the text a save is compared with, so the
// base lines, tabs and line ends must match the saver's output exactly.
std::string block(const std::string& body) { return std::string("{ CLever \"lever\"\n") + kBaseLines + body + "} CLever \"lever\"\n"; }

const char* const kV1Lines =
    "\t\"crate\"    // modelName\n\t3    // leverType\n\t\"up\"    // onEvent\n\t\"down\"    // offEvent\n"
    "\t\"clunk.wav\"    // sound\n\t0.5    // param\n";
// Each value differs from what the version 1 case expects for the same field (0 against 1, 7
// against 23, 1 against 0, 0.25 against 0), so a value that was read can't be mistaken for a
// default.
const char* const kV5Lines =
    "\t0    // momentaryFlag\n\t\"(none)\"\t\t// linkedLever\n\t7    // endVertexIndex\n\t1    // moving\n"
    "\t0.25    // moveToPct\n";
// Neither case has these lines in its input. They are the values a loaded lever must end up with
// when its block doesn't give them, allowedSides 2 among them.
const char* const kLatestTail =
    "\t{ // rules\n\t\t0 // ruleCount\n\t}\n\t2    // allowedSides\n\t1    // enableCollision\n"
    "\t0    // renderInShadowFlag\n";

TEST(LeverBlocks, OldVersionsReadAndSaveInTheLatestForm) {
  struct SCase {
    int version;
    std::string body;
    int momentaryFlag, moving;
  };
  const SCase cases[] = {{1, kV1Lines, 1, 0}, {5, std::string(kV1Lines) + kV5Lines, 0, 1}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.version);
    CLever lever;
    // The load version belongs to the type that all levers share, so it is put back to the latest
    // right after this load. The save and the second load below depend on that.
    gLeverType.loadVersionValue = c.version;
    actortest::loadBlock(&lever, block(c.body));
    gLeverType.loadVersionValue = kLeverLatestVersion;
    EXPECT_EQ(lever.leverType, 3);
    EXPECT_STREQ(lever.onEvent, "up");
    EXPECT_STREQ(lever.sound, "clunk.wav");
    EXPECT_FLOAT_EQ(lever.param, 0.5f);
    EXPECT_EQ(lever.momentaryFlag, c.momentaryFlag);
    EXPECT_EQ(lever.moving, c.moving);
    EXPECT_EQ(lever.allowedSides, 2);
    // The expected text has "lever" in its first and last lines, so the name is set before saving,
    // and again on the second lever.
    snprintf(lever.name, sizeof lever.name, "lever");
    const std::string latest = actortest::saveBlock(&lever);
    const std::string v5 = c.version >= 5 ? kV5Lines
                                          : "\t1    // momentaryFlag\n\t\"(none)\"\t\t// linkedLever\n\t23    // endVertexIndex\n"
                                            "\t0    // moving\n\t0    // moveToPct\n";
    EXPECT_EQ(latest, block(std::string(kV1Lines) + v5 + kLatestTail));
    // The text just saved is loaded with no change of version and must come out the same, so
    // nothing is lost or altered in the latest form.
    CLever again;
    actortest::loadBlock(&again, latest);
    snprintf(again.name, sizeof again.name, "lever");
    EXPECT_EQ(actortest::saveBlock(&again), latest);
  }
}

// Levers that record their sounds, in a folder with the crate model; the set's actor list holds
// the levers a test makes, so links back are found.
class RecordingLever : public CLever {
 public:
  uint32_t playSound(const char* reference) override {
    sounds.push_back(reference);
    return 0;
  }
  std::vector<std::string> sounds;
};

// The set holds plain pointers to levers that the fixture owns. TearDown empties the set first,
// because the levers themselves are destroyed only after it has run.
class Levers : public ::testing::Test {
 protected:
  void SetUp() override {
    propfolder::start(dir);
    gEventList.reset();
    gOrvexSet.clearSetActors();
  }
  void TearDown() override {
    gOrvexSet.clearSetActors();
    propfolder::stop();
  }
  // Makes a lever and enters it in the set without setting it up, so a test can link its levers
  // first and then call setUp on each. The returned pointer stays good as the vector grows, since
  // the vector moves only the owning pointers.
  RecordingLever* make(const char* name, const char* onEvent, const char* offEvent) {
    levers.push_back(std::make_unique<RecordingLever>());
    RecordingLever* l = levers.back().get();
    snprintf(l->name, sizeof l->name, "%s", name);
    snprintf(l->onEvent, sizeof l->onEvent, "%s", onEvent);
    snprintf(l->offEvent, sizeof l->offEvent, "%s", offEvent);
    l->model.setModelName("crate");
    gOrvexSet.addSetActor(l, "too many");
    return l;
  }
  void setUp(CLever* l) {
    char error[256];
    ASSERT_TRUE(l->setup(error, nullptr));
  }
  testutil::WorkFolder dir;
  std::vector<std::unique_ptr<RecordingLever>> levers;
};

TEST_F(Levers, SetParamRunsTheEndsEventAndTakesLinkedLeversAlong) {
  RecordingLever* a = make("a", "aOn", "aOff");
  RecordingLever* b = make("b", "bOn", "bOff");
  RecordingLever* back = make("back", "backOn", "backOff");
  a->linkedLever = b;
  back->linkedLever = a;  // follows a from the other side
  for (CLever* l : {static_cast<CLever*>(a), static_cast<CLever*>(b), static_cast<CLever*>(back)}) setUp(l);
  // The event command's set: quiet, to on.
  a->setParam(1.0f, 1);
  // Only a is set. b follows because a names it, and back follows because it names a, which has to
  // be found through the set's actor list.
  for (const char* e : {"aOn", "bOn", "backOn"}) EXPECT_TRUE(gEventList.isEventRaised(e)) << e;
  for (RecordingLever* l : {a, b, back}) {
    EXPECT_FLOAT_EQ(l->param, 1.0f);
    EXPECT_TRUE(l->sounds.empty());
  }
  // The value it has already: nothing.
  gEventList.reset();
  a->setParam(1.0f, 0);
  EXPECT_EQ(gEventList.eventCount, 0);
  EXPECT_TRUE(a->sounds.empty());
  // Loud, leaving the on end: a sound each, no event until an end is reached.
  a->setParam(0.5f, 0);
  EXPECT_EQ(gEventList.eventCount, 0);
  // No test lever is given a sound name, so this is the sound a lever falls back on. One entry
  // each also shows that the links don't play it twice.
  for (RecordingLever* l : {a, b, back}) EXPECT_EQ(l->sounds, std::vector<std::string>{"lever-metal.wav"});
  a->setParam(0.0f, 0);
  for (const char* e : {"aOff", "bOff", "backOff"}) EXPECT_TRUE(gEventList.isEventRaised(e)) << e;
}

TEST_F(Levers, ARingOfThreeReachesTheValueOnceEach) {
  RecordingLever* r[3] = {make("r0", "r0On", ""), make("r1", "r1On", ""), make("r2", "r2On", "")};
  // Links r0 to r1, r1 to r2 and r2 back to r0, so every lever both follows one and is followed by
  // another.
  for (int i = 0; i < 3; i++) r[i]->linkedLever = r[(i + 1) % 3];
  for (RecordingLever* l : r) setUp(l);
  r[1]->setParam(0.5f, 0);  // returns: the ring ends where it started
  // NaN is unequal even to itself, so a test for "already at this value" could never end the walk
  // round the ring. The checks below also expect the call to leave param at 0.5 and to add no
  // sound.
  r[1]->setParam(std::nanf(""), 0);  // so does a value equal to nothing
  for (RecordingLever* l : r) {
    EXPECT_FLOAT_EQ(l->param, 0.5f);
    EXPECT_EQ(l->sounds.size(), 1u) << l->name;
  }
  // Travel: 6 a second, the on event at the end, the ring following every step.
  r[0]->moving = 1;
  r[0]->moveToPct = 1.0f;
  // One step covers 6 * 0.05 = 0.3, from 0.5 to 0.8. The next would reach 1.1, so it has to stop
  // at the target of 1.0 and clear moving.
  r[0]->process(0.05f);
  EXPECT_FLOAT_EQ(r[0]->param, 0.8f);
  EXPECT_FLOAT_EQ(r[2]->param, 0.8f);
  EXPECT_EQ(r[0]->moving, 1);
  r[0]->process(0.05f);
  EXPECT_EQ(r[0]->moving, 0);
  for (const char* e : {"r0On", "r1On", "r2On"}) EXPECT_TRUE(gEventList.isEventRaised(e)) << e;
  for (RecordingLever* l : r) EXPECT_FLOAT_EQ(l->param, 1.0f);
  // Back down: the sound of leaving the on end once each.
  r[0]->toggle();
  EXPECT_FLOAT_EQ(r[0]->moveToPct, 0.0f);
  r[0]->process(0.05f);
  // Each lever had one sound after the move to 0.5, so the two steps up and this step down add
  // just one between them.
  EXPECT_EQ(r[0]->sounds.size(), 2u);
  EXPECT_EQ(r[1]->sounds.size(), 2u);
}

TEST_F(Levers, RestingEvents) {
  struct SCase {
    const char* what;
    int momentaryFlag;
    float param;
    int frames;
    const char* raised;  // after each frame, or null for none
  };
  const SCase cases[] = {
      {"not momentary at on runs on every frame", 0, 1.0f, 3, "restOn"},
      {"not momentary at off runs off every frame", 0, 0.0f, 3, "restOff"},
      {"not momentary between the ends runs nothing", 0, 0.5f, 2, nullptr},
      {"momentary at rest runs nothing", 1, 1.0f, 2, nullptr},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case makes a lever of the same name, and the earlier ones live on in the fixture.
    // Clearing the set at the end of the case keeps them out of the next one.
    RecordingLever* l = make("rest", "restOn", "restOff");
    setUp(l);
    l->momentaryFlag = c.momentaryFlag;
    // Written straight to the field after setup, not through setParam, so an event seen below can
    // only come from process.
    l->param = c.param;
    for (int f = 0; f < c.frames; f++) {
      // Emptied before every frame, so an event left from the frame before can't pass for one
      // raised again.
      gEventList.reset();
      l->process(1.0f / 30.0f);
      if (c.raised) EXPECT_TRUE(gEventList.isEventRaised(c.raised)) << f;
      else EXPECT_EQ(gEventList.eventCount, 0);
    }
    gOrvexSet.clearSetActors();
  }
}

TEST_F(Levers, SidesAndCollision) {
  RecordingLever* l = make("l", "", "");
  setUp(l);
  const CVector front(0, 0, 2), back(0, 0, -2);
  const struct {
    int sides;
    // 2 allows both sides, 0 only the +z side, 1 only the -z side, and an unlisted value such as 5
    // allows neither.
    bool front, back;
  } sides[] = {{2, true, true}, {0, true, false}, {1, false, true}, {5, false, false}};
  for (const auto& s : sides) {
    l->allowedSides = s.sides;
    EXPECT_EQ(l->isSideAllowed(front), s.front) << s.sides;
    EXPECT_EQ(l->isSideAllowed(back), s.back) << s.sides;
  }
  CCollisionInfo q;
  q.queryClass = 3;
  // The sphere starts on the +z side and heads towards -z, through the lever. The same query is
  // used again below, so only enableCollision differs between the hit and the miss.
  q.setMovingSphere(CVector(0, 1, 3), 0.5f, CVector(0, 0, -3));
  EXPECT_TRUE(l->hitTest(&q));
  l->enableCollision = 0;
  EXPECT_FALSE(l->hitTest(&q));
}

}  // namespace
