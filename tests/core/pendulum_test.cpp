// Pendulums and spinners: old and latest blocks, the swing with its decay, one-sided swings and
// sound marks, the turn about its axis in each frame, the loop sound and the projected light.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "actorfixture.h"
#include "capturesound.h"
#include "core/state/editingflag.h"
#include "core/actors/pendulum.h"
#include "core/actors/spinner.h"
#include "core/state/eventlist.h"
#include "core/physics/collisioninfo.h"
#include "core/sound/sound.h"
#include "core/sound/soundworld.h"
#include "core/world/orvexset.h"
#include "engine/base/scratch.h"
#include "engine/math/random.h"
#include "engine/model/model.h"
#include "engine/render/texture.h"
#include "engine/sound/sampleinfo.h"
#include "engine/sound/sndmain.h"
#include "scenefixture.h"
#include "soundfixture.h"
#include "tools/lib/blocktext.h"
#include "testutil.h"
#include "tools/lib/files.h"
#include "tools/lib/pendulumwriter.h"
#include "tools/lib/texwriter.h"
#include "workfolder.h"

namespace {

using actortest::kBaseLines;
using actortest::loadBlock;
using actortest::loadBlockAt;
using actortest::propBlock;
using actortest::saveBlock;

// One simulated frame. Thirty of them make a second, which the expected angles below count on: at
// 15 rpm a spinner turns 3 degrees a frame, so 90 after 30 frames.
constexpr float kFrame = 1.0f / 30;

// ---- Blocks ---------------------------------------------------------------------------------

const char* const kPendulumUpToV5 =
    "\t\"bob32\"    // modelName\n\t\"go\"    // startEvent\n\t0    // moving\n\t0.25    // param\n"
    "\t0.4    // maxAngle\n\t\"whoosh\"    // swooshSound\n\t\"creakA\"    // creak1Sound\n"
    "\t\"creakB\"    // creak2Sound\n\t0.1    // swooshPhaseBias\n\t1    // killHero\n\t0    // killEnemy\n"
    "\t0.5    // decay\n\t1.5    // decayTimer\n";

// A version 5 block stops before the last three fields. Loading one must fill them with 0, "none"
// and 0, so the expected saved text is the old body with those three lines added.
TEST(PendulumBlocks, OldAndLatestBlocksSaveInTheLatestForm) {
  // Storage that held something else: an old block still leaves the default surface.
  alignas(CPendulum) unsigned char storage[sizeof(CPendulum)];
  // The fill comes before the placement new, so a field that neither the constructor nor the
  // loader sets would show as 0xAB bytes instead of passing as a lucky zero.
  memset(storage, 0xAB, sizeof storage);
  auto* v5 = new (storage) CPendulum;
  loadBlockAt(v5, gPendulumType.loadVersion, kPendulumLatestVersion, propBlock("CPendulum", kPendulumUpToV5), 5);
  EXPECT_EQ(v5->groundType, 0);
  EXPECT_STREQ(v5->stopEvent, "none");
  EXPECT_EQ(v5->oneShot, 0);
  EXPECT_EQ(v5->moving, 0);
  EXPECT_FLOAT_EQ(v5->decayTimer, 1.5f);
  const std::string latest = propBlock("CPendulum", std::string(kPendulumUpToV5) +
                                                    "\t0    // groundType\n\t\"none\"    // stopEvent\n\t0    // oneShot\n");
  EXPECT_EQ(saveBlock(v5), latest);
  // An object made by placement new in a local array has no automatic destruction, and delete
  // would be wrong for that storage, so the destructor is called by hand.
  v5->~CPendulum();

  const std::string v8 = propBlock("CPendulum", std::string(kPendulumUpToV5) +
                                                "\t7    // groundType\n\t\"halt\"    // stopEvent\n\t1    // oneShot\n");
  CPendulum again;
  loadBlockAt(&again, gPendulumType.loadVersion, kPendulumLatestVersion, v8, 8);
  EXPECT_EQ(again.groundType, 7);
  EXPECT_STREQ(again.stopEvent, "halt");
  EXPECT_STREQ(again.model.modelName, "bob32");
  EXPECT_EQ(saveBlock(&again), v8);

  // The writer's block is the game's own.
  tools::SPendulumBlock written;
  written.name = "p";
  written.modelName = "bob32";
  written.oneShot = 1;
  CPendulum fromWriter;
  loadBlockAt(&fromWriter, gPendulumType.loadVersion, kPendulumLatestVersion, tools::buildPendulumBlock(written), 8);
  EXPECT_EQ(saveBlock(&fromWriter), tools::buildPendulumBlock(written));
}

const char* const kSpinnerTail =
    "\t\"hum\"    // loopWavName\n\t3    // groundType\n\t0    // plotInShadowFlag\n\t1    // collisionFlag\n"
    "\t1    // isTransparent\n\t\"spin\"    // rotateItCondition\n";
// Kept apart from the tail because a version 1 block ends there, while version 2 goes on with
// these four lines. The latest form adds blendMode after them.
const char* const kSpinnerLight =
    "\t1    // emitLight\n\t\"beam.tif\"    // spotTex\n\t0,0,1    // spotDir\n\t40    // spotFOV\n";

// The old rpm vector becomes the axis of its largest component by size, with that component's
// signed value as the rate. For -8,2,3 the size 8 wins, giving axis 1,0,0 and rate -8, and the 2
// and 3 are dropped. A dominant x or z gives axis type 1 and a dominant y gives type 0. The zero
// vector falls to y at rate 0.
TEST(SpinnerBlocks, OldRpmVectorsBecomeAnAxisAndARate) {
  struct Case {
    const char* rpm;
    const char* axis;
    int type;
    float rate;
  } cases[] = {
      {"0,0,-30", "0,0,1", 1, -30},  // z dominates: the spinner's own frame
      {"5,5,0", "0,1,0", 0, 5},      // a tie between x and y goes to y, in world space
      {"-8,2,3", "1,0,0", 1, -8},
      {"0,0,0", "0,1,0", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rpm);
    CSpinner s;
    loadBlockAt(&s, gSpinnerType.loadVersion, kSpinnerLatestVersion,
                propBlock("CSpinner", std::string("\t\"beacon\"    // modelName\n\t") + c.rpm + "    // rpm\n" +
                                          kSpinnerTail + kSpinnerLight),
                2);
    EXPECT_EQ(s.axisOfRotationType, c.type);
    EXPECT_FLOAT_EQ(s.rpm, c.rate);
    EXPECT_EQ(s.alwaysDraw, 1);
    std::string rate = tools::blockNumber(c.rate);
    // The saved form has three lines where the old block had one vector: axis, axis type and a
    // single rate. It also ends in blendMode 1, the value given to a block that had no such field.
    EXPECT_EQ(saveBlock(&s), propBlock("CSpinner", std::string("\t\"beacon\"    // modelName\n\t") + c.axis +
                                                   "    // axisOfRotation\n\t" + std::to_string(c.type) +
                                                   "    // axisOfRotationType\n\t" + rate + "    // rpm\n" +
                                                   kSpinnerTail + kSpinnerLight + "\t1    // blendMode\n"));
  }
  // Version 1 has no light; the latest block reads back to itself.
  CSpinner v1;
  loadBlockAt(&v1, gSpinnerType.loadVersion, kSpinnerLatestVersion,
              propBlock("CSpinner", std::string("\t\"beacon\"    // modelName\n\t0,12,0    // rpm\n") + kSpinnerTail),
              1);
  EXPECT_EQ(v1.emitLight, 0);
  EXPECT_STREQ(v1.spotTex.name, "default_light.tif");
  EXPECT_FLOAT_EQ(v1.spotFOV, 28);
  const std::string latest = saveBlock(&v1);
  CSpinner again;
  loadBlockAt(&again, gSpinnerType.loadVersion, kSpinnerLatestVersion, latest, kSpinnerLatestVersion);
  EXPECT_EQ(saveBlock(&again), latest);
  tools::SSpinnerBlock written;
  written.name = "p";
  written.rpm = 12;
  written.rotateItCondition = "true";
  // The spinner still holds the previous block here, so a field this load failed to overwrite
  // could show up as a difference in the saved text.
  loadBlockAt(&again, gSpinnerType.loadVersion, kSpinnerLatestVersion, tools::buildSpinnerBlock(written), 4);
  EXPECT_EQ(saveBlock(&again), tools::buildSpinnerBlock(written));
}

// ---- Behaviour --------------------------------------------------------------------------------

// Models in a work folder: a pendulum 32 high, one of no height, a beacon.
class PropModels {
 public:
  // The texture cache is set up only if no earlier test has done so, while the models, the event
  // list and the random seed start afresh for each instance. The fixed seed matters because setup
  // draws a pendulum's starting phase at random; with it, each run sees the same phases.
  PropModels() {
    if (textureCacheCapacity() == 0) initTextureCache(64);
    modelManager_reset();
    EXPECT_TRUE(tools::makeFolders(dir / "models"));
    EXPECT_TRUE(tools::writeSmb(dir / "models/bob32.smb", tools::makePendulumModel(32)));
    EXPECT_TRUE(tools::writeSmb(dir / "models/flat.smb", tools::makePendulumModel(0)));
    EXPECT_TRUE(tools::writeSmb(dir / "models/beacon.smb", tools::makeBeaconModel()));
    gEventList.reset();
    seedRandom(77);
  }
  // The body runs before the members are destroyed, so the model manager is reset while the work
  // folder still exists.
  ~PropModels() { modelManager_reset(); }
  setfix::ScratchScope scratch;
  testutil::WorkFolder dir;
};

// Fields such as decay, groundType and oneShot are to be set before this call, so that setup sees
// them. The phase is the exception: outside mission editing setup replaces param, so a test that
// needs a given phase sets it afterwards.
void makePendulum(CPendulum* p, const char* model = "bob32") {
  p->model.setModelName(model);
  p->setupOrDie();
}

// The condition "true" keeps the spinner turning, while "none" or an empty text holds it still.
// Axis and orientation are set before the call, because tests take s.matrix straight after it as
// the state before the turn.
void makeSpinner(CSpinner* s, float rpm, const char* condition = "true") {
  s->model.setModelName("beacon");
  s->rpm = rpm;
  snprintf(s->rotateItCondition, sizeof s->rotateItCondition, "%s", condition);
  s->setupOrDie();
}

// Steps the pendulum for the seconds; the largest |bank| seen.
float swing(CPendulum* p, float seconds) {
  float widest = 0;
  // Rounding rather than truncating keeps the step count right when the float quotient lands just
  // under a whole number: 2.2 seconds must give 66 steps, not 65.
  for (int i = 0; i < int(std::lround(seconds / kFrame)); i++) {
    p->process(kFrame);
    widest = std::fmax(widest, std::fabs(p->orientation.bank));
  }
  return widest;
}

// Moves a sphere of radius 0.5 along z through the plane where the pendulum hangs, at y = -16,
// half the height of the bob32 model. It expects the pendulum at the origin. Both a hit and the
// pendulum's own ground type in the query are needed for true.
bool solidAgainst(CPendulum* p) {
  CCollisionInfo q;
  q.queryClass = 0;
  q.setMovingSphere(CVector(0, -16, -5), 0.5f, CVector(0, 0, 10));
  return p->hitTest(&q) && q.groundType == p->groundType;
}

// Whether the turn from before to after is a rotation about the world axis w.
void expectTurnAbout(const CMatrix& before, const CMatrix& after, const CVector& w) {
  CVector local, back;
  before.transformTransposed(local, w);
  after.transform(back, local);
  EXPECT_NEAR(back.x, w.x, 1e-4f);
  EXPECT_NEAR(back.y, w.y, 1e-4f);
  EXPECT_NEAR(back.z, w.z, 1e-4f);
}

struct SPendulumsAndSpinnersCase {
  const char* what;
  std::function<void()> check;
};
// GoogleTest finds this overload by the argument's type and prints the description for a failed
// case instead of the raw bytes of the struct.
void PrintTo(const SPendulumsAndSpinnersCase& c, std::ostream* os) { *os << c.what; }

const SPendulumsAndSpinnersCase kPendulumsAndSpinnersCases[] = {
    {"a box 32 high swings once in about 2 pi seconds",
     [] {
       CPendulum p;
       makePendulum(&p);
       // The period follows 2 pi times the square root of height over 32, so a height of 32 gives
       // exactly 2 pi.
       EXPECT_NEAR(p.swingPeriod, 2 * kPi, 1e-4f);
       CVector bob = p.bobPoint;
       EXPECT_NEAR(bob.y, -32, 1e-4f);
       // Phase travelled in one period, unwrapped frame by frame.
       float travelled = 0;
       for (int i = 0; i < int(2 * kPi / kFrame); i++) {
         const float before = p.param;
         p.process(kFrame);
         // The phase runs from 0 to 1 and then starts over, so a fall from one frame to the next
         // means a wrap and gets 1 added. From 0.99 to 0.01 counts as 0.02 travelled. The 188
         // whole frames in a period should add up to about 1.
         travelled += p.param - before + (p.param < before ? 1 : 0);
       }
       EXPECT_GT(travelled, 0.9f);
       EXPECT_LT(travelled, 1.1f);
     }},
    {"setup draws a fresh phase unless the mission is being edited",
     [] {
       CPendulum p;
       p.param = 0.25f;
       makePendulum(&p);
       EXPECT_NE(p.param, 0.25f);
       // Setup reads this flag, so it is raised before makePendulum. It is global and must go back
       // to 0, or later cases would keep their phase as well.
       gMissionEditing = 1;
       CPendulum kept;
       kept.param = 0.25f;
       makePendulum(&kept);
       gMissionEditing = 0;
       EXPECT_FLOAT_EQ(kept.param, 0.25f);
     }},
    {"decay 0 keeps the full swing and is never solid",
     [] {
       CPendulum p;
       makePendulum(&p);
       // Thirty seconds hold more than four periods, so the peak is met whatever phase setup drew.
       // The 7 seconds that follow still cover a whole period and show that nothing was lost. The
       // tolerance allows for frames that fall beside the exact peak.
       EXPECT_NEAR(swing(&p, 30), p.maxAngle, 0.02f);
       EXPECT_NEAR(swing(&p, 7), p.maxAngle, 0.02f);
       EXPECT_EQ(p.solid, 0);
       EXPECT_FALSE(solidAgainst(&p));
     }},
    {"decay 1 dies to a tenth after ln 10 seconds, then is solid with its ground type",
     [] {
       CPendulum p;
       p.decay = 1;
       p.groundType = 5;
       makePendulum(&p);
       // The swing shrinks as e to the minus decay times time. After 2.2 seconds it is 0.111 of
       // the full angle, just above the tenth that makes the pendulum solid; 0.2 seconds later it
       // is 0.091, just below. The two calls thus bracket ln 10, about 2.303.
       swing(&p, 2.2f);
       EXPECT_EQ(p.solid, 0);
       EXPECT_FALSE(solidAgainst(&p));
       swing(&p, 0.2f);
       EXPECT_EQ(p.solid, 1);
       EXPECT_TRUE(solidAgainst(&p));
       EXPECT_LE(std::fabs(p.orientation.bank), 0.1f * p.maxAngle + 1e-6f);
     }},
    {"a paused frame moves nothing",
     [] {
       CPendulum p;
       makePendulum(&p);
       p.process(kFrame);
       const float param = p.param, bank = p.orientation.bank, timer = p.decayTimer;
       p.process(0);
       EXPECT_EQ(p.param, param);
       EXPECT_EQ(p.orientation.bank, bank);
       EXPECT_EQ(p.decayTimer, timer);
     }},
    {"one-shot: once the phase passes 1 the bank stays at or below 0",
     [] {
       CPendulum p;
       p.oneShot = 1;
       makePendulum(&p);
       // Set after setup, which would have drawn another phase. From 0.9 the wrap comes soon, and
       // the loop ends on the first frame where the phase falls.
       p.param = 0.9f;
       float before = 0;
       do {
         before = p.param;
         p.process(kFrame);
       } while (p.param > before);
       EXPECT_GE(p.param, 0.5f);  // the end of the cycle jumps past the positive half
       for (int i = 0; i < 600; i++) {
         p.process(kFrame);
         ASSERT_LE(p.orientation.bank, 1e-6f) << i;
       }
     }},
    {"a model of no height still swings with a finite phase",
     [] {
       CPendulum p;
       makePendulum(&p, "flat");
       // A height of 0 is taken as 0.01, which gives a period of about 0.11 seconds. With a period
       // of 0 the share of a cycle covered in a frame would not be finite.
       EXPECT_NEAR(p.swingPeriod, 2 * kPi * std::sqrt(0.01f / 32), 1e-5f);
       p.process(kFrame);
       EXPECT_TRUE(std::isfinite(p.param));
       EXPECT_TRUE(std::isfinite(p.orientation.bank));
     }},
    {"a stop rests it at its last angle; the default start swings it again a frame later",
     [] {
       CPendulum p;
       makePendulum(&p);
       swing(&p, 1);
       snprintf(p.stopEvent, sizeof p.stopEvent, "true");
       p.process(kFrame);  // this frame is still stepped
       EXPECT_EQ(p.moving, 0);
       EXPECT_EQ(p.decayTimer, 0);
       // The start event left from setup would set the pendulum swinging again on the next frame,
       // so it is silenced while the resting angle is checked.
       snprintf(p.startEvent, sizeof p.startEvent, "none");
       const float bank = p.orientation.bank;
       p.process(kFrame);
       EXPECT_EQ(p.orientation.bank, bank);
       snprintf(p.startEvent, sizeof p.startEvent, "true");
       snprintf(p.stopEvent, sizeof p.stopEvent, "none");
       p.process(kFrame);
       EXPECT_EQ(p.moving, 1);
       // The timer begins again from 0 with the new start, so it holds just this one frame and the
       // swing is back near its full width.
       EXPECT_FLOAT_EQ(p.decayTimer, kFrame);
     }},
    {"a spinner with no condition never turns",
     [] {
       CSpinner s;
       makeSpinner(&s, 60, "");
       for (int i = 0; i < 30; i++) s.process(kFrame);
       EXPECT_EQ(s.orientation.heading, 0);
       EXPECT_EQ(s.turnAngle, 0);
     }},
    {"a second at 15 rpm turns 90 degrees about y, the angle kept within an eighth of a turn",
     [] {
       CSpinner s;
       makeSpinner(&s, 15);
       for (int i = 0; i < 30; i++) {
         s.process(kFrame);
         ASSERT_LE(std::fabs(s.turnAngle), kPi / 4 + 1e-5f);
       }
       // Only the size of the turn is checked here, not its sense. The second spinner then shows
       // that a negative rate turns the opposite way by the same amount.
       EXPECT_NEAR(std::fabs(wrapAnglePi(s.orientation.heading)), kPi / 2, 1e-3f);
       EXPECT_NEAR(s.orientation.pitch, 0, 1e-4f);
       EXPECT_NEAR(s.orientation.bank, 0, 1e-4f);
       CSpinner back;
       makeSpinner(&back, -15);
       for (int i = 0; i < 30; i++) back.process(kFrame);
       EXPECT_NEAR(wrapAnglePi(back.orientation.heading), -wrapAnglePi(s.orientation.heading), 1e-3f);
     }},
    {"a mission's negative decay, which would grow the swing until its angle is no number, is refused",
     [] {
       // A value only just below 0 is refused like a large one, and the pendulum after the loop
       // shows that 0 itself is accepted. Setup is called directly so that its result and message
       // can be read.
       for (float decay : {-0.5f, -0.01f}) {
         tools::SPendulumBlock written;
         written.name = "p";
         written.modelName = "bob32";
         written.decay = decay;
         CPendulum p;
         loadBlockAt(&p, gPendulumType.loadVersion, kPendulumLatestVersion, tools::buildPendulumBlock(written), 8);
         char error[256] = "";
         EXPECT_FALSE(p.setup(error, nullptr));
         EXPECT_STREQ(error, "CPendulum::setup - decay below 0");
       }
       CPendulum still;
       still.decay = 0;
       makePendulum(&still);
     }},
    {"a fast fan at five frames a second keeps its angle within an eighth over a minute",
     [] {
       // 112.5 rpm: 135 degrees a fifth of a second, more than an eighth of a turn a frame.
       CSpinner s;
       makeSpinner(&s, 112.5f);
       for (int i = 1; i <= 300; i++) {
         s.process(0.2f);
         ASSERT_LE(std::fabs(s.turnAngle), kPi / 4 + 1e-5f);
         // Eight frames of 135 degrees make 1080, three whole turns, so the expected heading
         // repeats every eight frames. Taking i % 8 keeps the float small over the 300 frames. For
         // i = 3 it is 405 degrees, which wraps to 45.
         const float expected = wrapAnglePi(float(i % 8) * 135 * kPi / 180);
         // The difference is wrapped too, because at half a turn the heading may read as plus or
         // minus 180 degrees, and those are the same direction.
         const float off = std::fmin(std::fabs(wrapAnglePi(s.orientation.heading - expected)),
                                     std::fabs(wrapAnglePi(s.orientation.heading + expected)));  // either sense
         ASSERT_NEAR(off, 0, 2e-3f) << i;
       }
     }},
    {"a zero axis turns about y",
     [] {
       CSpinner s;
       s.axisOfRotation = CVector(0, 0, 0);
       // The pitch tilts the spinner's own y away from the world's, so the check can tell which of
       // the two it turned about.
       s.orientation = CEulerAngles{0.3f, 0, 0};
       makeSpinner(&s, 20);
       const CMatrix before = s.matrix;
       s.process(kFrame);
       expectTurnAbout(before, s.matrix, CVector(0, 1, 0));
     }},
    {"the own frame's axis turns with the spinner",
     [] {
       CSpinner s;
       s.axisOfRotationType = CSpinner::kOwnAxis;
       // The length of 2 is deliberate test input: the expected axis below is built from a unit
       // vector, so only the direction may count. The heading of a quarter turn sets the spinner's
       // own z apart from the world's.
       s.axisOfRotation = CVector(0, 0, 2);
       s.orientation = CEulerAngles{0, kPi / 2, 0};
       makeSpinner(&s, 20);
       const CMatrix before = s.matrix;
       CVector w;
       before.transform(w, CVector(0, 0, 1));
       s.process(kFrame);
       expectTurnAbout(before, s.matrix, w);
     }},
    {"the attached frame without a parent is the world",
     [] {
       CSpinner s;
       s.axisOfRotationType = CSpinner::kAttachedAxis;
       s.axisOfRotation = CVector(1, 0, 0);
       s.orientation = CEulerAngles{0, kPi / 2, 0};
       makeSpinner(&s, 20);
       const CMatrix before = s.matrix;
       s.process(kFrame);
       expectTurnAbout(before, s.matrix, CVector(1, 0, 0));
     }},
    {"the parent's frame gives the axis and the spinner stays attached",
     [] {
       actortest::CTestActor parent;
       // The parent is turned a quarter while the spinner is not, so the spinner's own z and the
       // world's z agree and only the parent's frame gives a different axis.
       parent.orientation = CEulerAngles{0, kPi / 2, 0};
       parent.position = CVector(4, 0, 0);
       parent.setupOrDie();
       CSpinner s;
       s.axisOfRotationType = CSpinner::kAttachedAxis;
       s.axisOfRotation = CVector(0, 0, 1);
       s.position = CVector(4, 2, 0);
       makeSpinner(&s, 20);
       COrvexActor::attachActor(&parent, &s);
       const CMatrix before = s.matrix;
       s.process(kFrame);
       CVector w;
       parent.matrix.transform(w, CVector(0, 0, 1));
       expectTurnAbout(before, s.matrix, w);
       EXPECT_EQ(s.attachedTo, &parent);
       // Moving the parent carries the spinner, turned as it is now.
       CVector moved(6, 0, 0);
       parent.setLocation(&moved, nullptr);
       EXPECT_NEAR(s.position.x, 6, 1e-4f);
       EXPECT_NEAR(s.position.y, 2, 1e-4f);
       // Undone before the two locals are destroyed, since the spinner holds a pointer to its
       // parent.
       COrvexActor::detachActor(&s);
     }},
    {"collision follows the flag and reports the ground type",
     [] {
       CSpinner s;
       s.groundType = 9;
       makeSpinner(&s, 0);
       CCollisionInfo q;
       q.queryClass = 0;
       q.setMovingSphere(CVector(0, 0, -5), 0.2f, CVector(0, 0, 10));
       EXPECT_TRUE(s.hitTest(&q));
       EXPECT_EQ(q.groundType, 9);
       s.collisionFlag = 0;
       // A fresh query is used because the first one already carries the result of its hit.
       CCollisionInfo again;
       again.queryClass = 0;
       again.setMovingSphere(CVector(0, 0, -5), 0.2f, CVector(0, 0, 10));
       EXPECT_FALSE(s.hitTest(&again));
     }},
};

class PendulumsAndSpinners : public ::testing::TestWithParam<SPendulumsAndSpinnersCase> {};

TEST_P(PendulumsAndSpinners, Holds) {
  const SPendulumsAndSpinnersCase& c = GetParam();
  // Declared before the check runs, so the actors a case creates are gone before the model manager
  // is reset. Each case also starts again from the same random seed.
  PropModels models;
  c.check();
}

INSTANTIATE_TEST_SUITE_P(Cases, PendulumsAndSpinners, ::testing::ValuesIn(kPendulumsAndSpinnersCases),
                         [](const ::testing::TestParamInfo<SPendulumsAndSpinnersCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names and needs them unique, so two descriptions must still differ
                           // after the conversion.
                           return testutil::caseName(info.param.what);
                         });

// The axis type is looked at only when the spinner turns. Setup and an idle frame both accept 3,
// and the first turning frame ends the program. EXPECT_DEATH runs that frame in a child process,
// so the test itself goes on.
TEST(PendulumsAndSpinnersDeath, AnUnknownAxisTypeIsFatalWhenItTurns) {
  PropModels models;
  CSpinner s;
  s.axisOfRotationType = 3;
  makeSpinner(&s, 10, "none");
  s.process(kFrame);  // not turning: no complaint
  snprintf(s.rotateItCondition, sizeof s.rotateItCondition, "true");
  EXPECT_DEATH(s.process(kFrame), "Bogus axis of rotation type");
}

// The start of a step counts and its end does not. Going 0.98 to 0.0 does not pass mark 0, and the
// next step from 0.0 to 0.02 does, so it sounds once. When the end is below the start the step
// runs through 1 and on from 0: 0.95 to 0.6 passes both 0 and 0.25. A mark above 1 loses its whole
// cycles, so 1.1 acts as 0.1.
TEST(PendulumMarks, APassIsCountedOnceEitherWayRoundTheCycle) {
  struct Case {
    float from, to, mark;
    bool passed;
  } cases[] = {
      // Landing on a mark counts on the way off it, once.
      {0.95f, 0.02f, 0, true},  {0.98f, 0.0f, 0, false},   {0.0f, 0.02f, 0, true}, {0.02f, 0.05f, 0, false},
      {0.2f, 0.3f, 0.25f, true}, {0.25f, 0.3f, 0.25f, true}, {0.3f, 0.4f, 0.25f, false}, {0.95f, 0.6f, 0, true},  // a one-sided jump
      {0.95f, 0.6f, 0.25f, true}, {0.7f, 0.8f, 0.85f, false}, {0.8f, 0.9f, 0.85f, true},  // biased marks
      {0.1f, 0.2f, 1.1f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " past " << c.mark);
    EXPECT_EQ(CPendulum::markPassed(c.from, c.to, c.mark), c.passed);
  }
}

// Real voices of the sound layer on the capture device; the listener at the origin.
class PropVoices : public testutil::SoundTest {
 protected:
  PropVoices() {
    // Long enough to outlast the test.
    for (const char* name : {"creakA", "creakB", "whoosh", "hum"}) addSound(name, 5 * 22050, 0.2f, 300, 0);
    loadTable();
    EXPECT_TRUE(startSoundOutput());
    resetSoundWorld();
    gSoundWorld.getHeroPosition = [](CVector* out) {
      *out = CVector(0, 0, 0);
      return true;
    };
  }
  // The voices are stopped here, in the derived destructor, because the base class and its sound
  // set-up are torn down only afterwards.
  ~PropVoices() override {
    stopAllSfx();
    resetSoundWorld();
  }
  // The samples of the voices started since the last call, in handle order.
  std::vector<std::string> started() {
    // Handles already seen are skipped, so a second call with no step between returns nothing.
    // Each new voice also adds its position source to posSources, which is never cleared, so its
    // entries line up with the names gathered over several calls.
    std::vector<std::string> names;
    for (uint32_t h = getFirstSfx(); h; h = getNextSfx(h)) {
      if (seen_.count(h)) continue;
      seen_.insert(h);
      SampleInfo info;
      if (getSfxSampleInfo(h, &info)) names.push_back(info.name);
      SfxOptions o;
      if (getSfxOptions(h, &o)) posSources.push_back(o.posSource);
    }
    return names;
  }
  std::vector<const void*> posSources;
  SCaptureSound captureSound{work};

 private:
  std::set<uint32_t> seen_;
};

TEST_F(PropVoices, FourMarksACycleWhileTheSwingIsWide) {
  PropModels models;
  CPendulum p;
  snprintf(p.creak1Sound, sizeof p.creak1Sound, "creakA");
  snprintf(p.creak2Sound, sizeof p.creak2Sound, "creakB");
  snprintf(p.swooshSound, sizeof p.swooshSound, "whoosh");
  p.decay = 0.25f;  // a tenth after 9.2 s
  makePendulum(&p);
  p.param = 0.9f;
  std::vector<std::string> order;
  int frames = 0;
  // The 200 frames are about 6.7 seconds, a little more than one period of 2 pi. The swing is then
  // still near 0.19 of its full width, above the tenth where the sounds stop, so all four marks
  // can sound.
  for (; frames < 200 && order.size() < 4; frames++) {
    p.process(kFrame);
    for (const std::string& n : started()) order.push_back(n);
    ASSERT_TRUE(started().empty());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"creakA", "whoosh", "creakB", "whoosh"}));
  // The swoosh follows the bob, the creaks stay where the pendulum hangs.
  ASSERT_EQ(posSources.size(), 4u);
  EXPECT_EQ(posSources[1], &p.bobWorldPoint);
  EXPECT_NE(posSources[0], &p.bobWorldPoint);
  p.process(0);
  EXPECT_TRUE(started().empty());
  // Once the swing is down to a tenth, silence.
  for (int i = 0; i < 300; i++) p.process(kFrame);
  // This call only marks the voices begun while the swing was dying as seen. The next 300 frames,
  // ten seconds and more than a whole period, must then add none.
  started();
  for (int i = 0; i < 300; i++) p.process(kFrame);
  EXPECT_TRUE(started().empty());
}

TEST_F(PropVoices, TheLoopSoundsWhileTheSpinnerTurns) {
  PropModels models;
  CSpinner s;
  snprintf(s.loopWavName, sizeof s.loopWavName, "hum");
  makeSpinner(&s, 30);
  s.process(kFrame);
  ASSERT_NE(s.loopHandle, 0u);
  EXPECT_TRUE(gSound.isPlaying(s.loopHandle));
  // A copy is needed because the spinner sets its own handle to 0 when it stops, and the test
  // still has to ask whether that voice has ended.
  const uint32_t held = s.loopHandle;
  s.process(kFrame);
  EXPECT_EQ(s.loopHandle, held);
  snprintf(s.rotateItCondition, sizeof s.rotateItCondition, "none");
  s.process(kFrame);
  EXPECT_EQ(s.loopHandle, 0u);
  EXPECT_FALSE(gSound.isPlaying(held));
}

TEST(SpinnerLight, TheBeaconCastsItsLightWhereItFaces) {
  PropModels models;
  setfix::loadSet(tools::makeDemoSet());
  gPortalSet.updateActiveRooms();
  gOrvexSet.clearFrameLights();
  tools::STexImage image;
  image.format = 3;
  image.width = image.height = 4;
  image.colours.assign(16, 0xFFFFFFFFu);
  ASSERT_TRUE(tools::makeFolders(models.dir / "art"));
  ASSERT_TRUE(tools::writeTexFile(models.dir / "art/beam.tex", image, nullptr));
  {
    // The inner scope destroys the spinner before the set's memory is freed below.
    CSpinner s;
    s.position = CVector(10, 6, 10);
    s.emitLight = 1;
    s.blendMode = 0;
    snprintf(s.spotTex.name, sizeof s.spotTex.name, "beam.tif");
    makeSpinner(&s, 0);  // lit whether or not it turns
    s.process(kFrame);
    ASSERT_EQ(gOrvexSet.directionalLightCount, 1);
    const SDirectionalLight& d = gOrvexSet.directionalLights[0];
    EXPECT_EQ(d.owner, &s);
    EXPECT_EQ(d.blendMode, 5);
    EXPECT_STREQ(d.texture.name, "beam.tif");
    EXPECT_FLOAT_EQ(d.light.zoom, 28);
    s.blendMode = 1;
    s.rpm = 30;
    s.process(kFrame);
    // Each processed frame adds a light, and nothing empties the list between the two calls, so
    // the second light is at index 1. A spinner blendMode of 0 gave the light 5, while 1 is passed
    // on as 1.
    ASSERT_EQ(gOrvexSet.directionalLightCount, 2);
    EXPECT_EQ(gOrvexSet.directionalLights[1].blendMode, 1);
    // The light carries the heading reached in this same frame, so the spinner has to turn before
    // it casts. The check that follows makes sure the two are not equal merely because both are 0.
    EXPECT_FLOAT_EQ(gOrvexSet.directionalLights[1].light.orientation.heading, s.orientation.heading);
    EXPECT_NE(s.orientation.heading, 0);
  }
  // The lights in this global list name the spinner as their owner, and it no longer exists, so
  // they are dropped before anything else can use them.
  gOrvexSet.clearFrameLights();
  gPortalSet.freeMemory();
}

}  // namespace
