// The hero's feet on the run: the stomp that hurts swarms and costs the hero, the boot footsteps,
// the bloody prints after a pool, nothing while in the air, and the cigar flick that leaves a
// marked switch alone.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/actors/switch.h"
#include "core/characters/heroentry.h"
#include "core/characters/mainchar.h"
#include "core/characters/pose.h"
#include "core/creatures/swarm.h"
#include "core/fx/gore.h"
#include "core/fx/goreglobals.h"
#include "core/physics/collisioninfo.h"
#include "core/state/actortype.h"
#include "core/state/damage.h"
#include "core/world/portalset.h"
#include "engine/base/fatal.h"
#include "engine/math/random.h"
#include "engine/model/skeleton.h"
#include "breakablefixture.h"
#include "fxplane.h"
#include "setfixture.h"
#include "skeletalfixture.h"
#include "tools/lib/democreature.h"
#include "tools/lib/demohero.h"
#include "tools/lib/files.h"
#include "tools/lib/texwriter.h"
#include "tools/lib/demoset.h"

namespace maincharfeettest {

SActorType* typeNamed(const char* name, SActorType* storage) {
  if (SActorType* t = findActorType(name)) return t;
  return registerActorType(storage, name, nullptr, nullptr, 1, &gOrvexActorType, 0);
}
SActorType* swarmType() {
  static SActorType type;
  return typeNamed("CSwarm", &type);
}
SActorType* crateType() {
  static SActorType type;
  return typeNamed("CFeetCrate", &type);
}

// Something in the set around a point that keeps the hits it takes.
class CStomped : public COrvexActor {
 public:
  CStomped(const CVector& at, SActorType* type) : type_(type) {
    CBoundingBox3D box{{-3, -3, -3}, {3, 3, 3}};
    setBounds(&box);
    position = at;
    updateMatrix();
    gPortalSet.linkActor(this);
  }
  ~CStomped() override { unlinkFromSet(); }
  SActorType* getActorType() override { return type_; }
  bool hitTest(CCollisionInfo* q) override {
    if (q->isOutsideSphere(boundsCentre, radius)) return false;
    q->hitPoint = boundsCentre;
    return true;
  }
  // A live victim: it deals the whole amount.
  void onDamage(SDamage* d) override {
    d->dealtAmount = d->amount;
    received.push_back(*d);
  }
  std::vector<SDamage> received;

 private:
  SActorType* type_;
};

// The hero with its footsteps kept instead of played, with where each foot and its toe stood.
class CStepHero : public CMainCharacter {
 public:
  struct SStep {
    int bone;
    float volume;
    std::string set;
    CVector foot, toe;
  };
  uint32_t playFootstepAtBone(int bone, float volume, const char* option) override {
    const int toe = bone == boneLFoot ? boneLToe : boneRToe;
    steps.push_back({bone, volume, option ? option : "", getBoneWorldPoint(this, bone), getBoneWorldPoint(this, toe)});
    return 0;
  }
  uint32_t playSound(const char* reference) override {
    sounds.push_back(reference);
    return 0;
  }
  void onDamage(SDamage* d) override {
    CMainCharacter::onDamage(d);
    damages.push_back(*d);
  }
  std::vector<SDamage> damages;
  std::vector<SStep> steps;
  std::vector<std::string> sounds;
};

std::string readLog(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class HeroFeet : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.writeHero();
    setfixture::loadSet(tools::makeDemoSet());
    CGore::reset();
    fxSetGroundPlane(CVector(0, 0, 0), CVector(0, 1, 0), 1);  // where the prints land
    hero.model.setModelName("hero");
    hero.model.preCache();
    CSkeleton* s = hero.model.getSkeleton();
    hero.boneLFoot = s->findBone("Bip01 L Foot", false);
    hero.boneRFoot = s->findBone("Bip01 R Foot", false);
    hero.boneLToe = s->findBone("Bip01 L Toe0", false);
    hero.boneRToe = s->findBone("Bip01 R Toe0", false);
    hero.bonePelvis = s->findBone("Bip01 Pelvis", false);
    hero.position = CVector(10, 0, 10);
    hero.updateMatrix();
    hero.groundCache = 0;  // standing on the floor
    hero.touchHitId = 77;
    snprintf(hero.name, sizeof hero.name, "Rex");
    hero.model.setDesiredState(kHeroRun);
    for (float step = 0.5f; step > 0;) hero.model.advance(step);
  }
  void TearDown() override {
    CGore::reset();
    fxClearGroundPlane();
    gPortalSet.freeMemory();
  }
  // A second of running.
  void run() {
    for (int frame = 0; frame < 30; frame++) handleMotionSignals(&hero, 1.0f / 30, kHeroRun);
  }
  testutil::SkeletalFolder folder;
  CStepHero hero;
};

TEST_F(HeroFeet, EachFootDownStompsSwarmsAndCostsTheHeroThree) {
  CStomped swarm(hero.position, swarmType());
  CStomped crate(hero.position, crateType());
  run();
  ASSERT_GE(hero.steps.size(), 2u);
  for (const CStepHero::SStep& s : hero.steps) {
    EXPECT_EQ(s.set, "FOOTSTEP-BOOT");
    EXPECT_EQ(s.volume, 1.0f);
  }
  EXPECT_TRUE(hero.steps[0].bone == hero.boneLFoot || hero.steps[0].bone == hero.boneRFoot);
  ASSERT_EQ(swarm.received.size(), hero.steps.size());
  for (const SDamage& d : swarm.received) {
    EXPECT_EQ(d.damageType, EDamageType::kGeneric);
    EXPECT_EQ(d.amount, 2000.0f);
    EXPECT_EQ(d.hitId, 77u);
    EXPECT_EQ(d.attacker, &hero);
  }
  EXPECT_TRUE(crate.received.empty()) << "only swarms are stomped";
  EXPECT_FLOAT_EQ(hero.hitPoints, 100.0f - 3.0f * float(hero.steps.size()));
}

// A swarm the hero's stomp or burning touch reaches but that takes nothing (asleep, out of view,
// or dead) was not damaged: the stomp costs the hero nothing and the touch plays no body fall.
class CWatchedSwarm : public CSwarm {
 public:
  bool hitTest(CCollisionInfo* q) override {
    const bool hit = CSwarm::hitTest(q);
    hits += hit ? 1 : 0;
    return hit;
  }
  int hits = 0;
};

TEST_F(HeroFeet, ASwarmThatTakesNothingCostsNothingAndMakesNoSound) {
  const tools::SDemoCreature kind = tools::demoCreatureOf("CSwarm");
  folder.writeSkeleton(kind.name + ".skb", tools::makeCreatureSkeleton(kind));
  folder.writeModel(kind.name + ".bfm", tools::makeCreatureModel(kind, (kind.name + ".skl").c_str(), ""));
  tools::STexImage burn;  // the creatures' burn overlay
  burn.format = 3;
  burn.width = burn.height = 4;
  burn.colours.assign(16, 0xFFFF8020u);
  ASSERT_TRUE(tools::makeFolders(folder.dir / "art"));
  ASSERT_TRUE(tools::writeTexFile(folder.dir / "art/inferno.tex", burn));
  ASSERT_TRUE(breakabletest::cacheEffects({"onfire.fx"}));
  for (const bool dead : {false, true}) {
    SCOPED_TRACE(dead ? "dead" : "asleep");
    // The members spread at random about the swarm's place: with this seed some lie under a foot.
    seedRandom(4);
    CWatchedSwarm swarm;
    swarm.createStatus = CREATE_ACTIVE;
    const CVector at = hero.position;
    const CEulerAngles facing{0, 0, 0};
    swarm.setLocation(&at, &facing);
    char error[256] = "";
    ASSERT_TRUE(swarm.setup(error, nullptr)) << error;
    swarm.setLocation(&at, &facing);
    gPortalSet.linkActor(&swarm);
    if (dead) {
      SDamage blast;
      blast.amount = 1;
      blast.init();
      blast.damageType = EDamageType::kExplosion;
      swarm.onDamage(&blast);
      ASSERT_GT(swarm.getLifeState(), 0);
    }
    gWorldFrame += 2;  // frames in which nobody processed it: it sleeps
    hero.hitPoints = 100;
    hero.steps.clear();
    run();
    ASSERT_GE(hero.steps.size(), 2u);
    // A dead swarm's members lie where they fell, away from the feet: only the touch reaches them.
    if (!dead) {
      EXPECT_GT(swarm.hits, 0) << "the stomp reaches the swarm";
    }
    EXPECT_EQ(hero.hitPoints, 100.0f);

    swarm.hits = 0;
    hero.sounds.clear();
    hero.burning = 1;
    hero.touchTimer = 0;
    touchDamageSweep(&hero);
    hero.burning = 0;
    EXPECT_GT(swarm.hits, 0) << "the touch reaches the swarm";
    EXPECT_TRUE(hero.sounds.empty()) << hero.sounds.front();
    swarm.unlinkFromSet();
  }
}

// The hero as a level sets him up, on the run through a swarm that nothing has hit yet: his
// stomp drops a member of it and costs him 3. Its id is a fresh one, not the 0 every actor has
// last seen, which the rule of repeated ids would turn away.
TEST_F(HeroFeet, AHeroJustSetUpStompsASwarmNothingHasHit) {
  const tools::SDemoCreature kind = tools::demoCreatureOf("CSwarm");
  folder.writeSkeleton(kind.name + ".skb", tools::makeCreatureSkeleton(kind));
  folder.writeModel(kind.name + ".bfm", tools::makeCreatureModel(kind, (kind.name + ".skl").c_str(), ""));
  tools::STexImage burn;  // the creatures' burn overlay
  burn.format = 3;
  burn.width = burn.height = 4;
  burn.colours.assign(16, 0xFFFF8020u);
  ASSERT_TRUE(tools::makeFolders(folder.dir / "art"));
  ASSERT_TRUE(tools::writeTexFile(folder.dir / "art/inferno.tex", burn));
  ASSERT_TRUE(breakabletest::cacheEffects({"onfire.fx"}));

  CStepHero fresh;  // as the mission creates him
  fresh.model.setModelName("hero");
  snprintf(fresh.name, sizeof fresh.name, "Rex");
  const CVector at(10, 0, 10);
  const CEulerAngles facing{0, 0, 0};
  fresh.setLocation(&at, &facing);
  char error[256] = "";
  ASSERT_TRUE(fresh.setup(error, nullptr)) << error;
  fresh.groundCache = 0;  // standing on the floor
  fresh.hitPoints = 100;
  fresh.model.setDesiredState(kHeroRun);
  for (float step = 0.5f; step > 0;) fresh.model.advance(step);

  // The members spread at random about the swarm's place: with this seed some lie under a foot.
  seedRandom(4);
  CSwarm swarm;
  swarm.createStatus = CREATE_ACTIVE;
  swarm.setLocation(&at, &facing);
  ASSERT_TRUE(swarm.setup(error, nullptr)) << error;
  swarm.setLocation(&at, &facing);
  gPortalSet.linkActor(&swarm);
  int steps = 0;
  for (int frame = 0; frame < 30; frame++) {
    gWorldFrame++;
    swarm.stampFrame();  // in view and awake
    handleMotionSignals(&fresh, 1.0f / 30, kHeroRun);
    steps = int(fresh.steps.size());
  }
  ASSERT_GE(steps, 2);
  EXPECT_EQ(swarm.flyingCount(), CSwarm::kMemberCount - 1);
  EXPECT_EQ(fresh.hitPoints, 97.0f);
  swarm.unlinkFromSet();
}

// A static polyhedron laid across a character's body hits the part it overlaps at that part's
// bone; what the victims dealt adds up on the caller's record.
using SetDamage = HeroFeet;

TEST_F(SetDamage, AnOverlapOnABodyHitsThePartAtItsBone) {
  hero.createStatus = CREATE_ACTIVE;
  hero.hitPoints = 100;
  hero.updateBounds();
  gPortalSet.linkActor(&hero);
  const CVector chest = hero.position.add(CVector(0, 3, 0));
  CCollisionInfo q;
  q.setTrianglePolyhedron(chest.add(CVector(-2, 0, -0.1f)), chest.add(CVector(2, 0, -0.1f)), chest.add(CVector(0, 0.5f, 0.4f)));
  SDamage d;
  d.amount = 4;
  d.init();
  d.damageType = EDamageType::kGeneric;
  EXPECT_EQ(gOrvexSet.damageActors(&q, &d), 1);
  ASSERT_EQ(hero.damages.size(), 1u);
  const SDamage& taken = hero.damages[0];
  ASSERT_GE(taken.auxIndex, 0);
  CVector bone;
  hero.model.getBonePosition(&bone, hero.getPartBone(taken.auxIndex));
  EXPECT_NEAR(taken.hitPointLocal.x, bone.x, 1e-4f);
  EXPECT_NEAR(taken.hitPointLocal.y, bone.y, 1e-4f);
  EXPECT_NEAR(taken.hitPointLocal.z, bone.z, 1e-4f);
  EXPECT_GT(taken.dealtAmount, 0.0f);
  EXPECT_EQ(d.dealtAmount, taken.dealtAmount);
  hero.unlinkFromSet();
}

TEST_F(HeroFeet, APoolGivesBloodyPrintsBehindTheFootAndAFootInTheAirIsSilent) {
  // In the air, even with bloody feet: no step, no stomp, no print.
  CStomped swarm(hero.position, swarmType());
  hero.bloodyFeetTime = 5.0f;
  hero.position.y = 0.5f;
  run();
  EXPECT_TRUE(hero.steps.empty());
  EXPECT_TRUE(swarm.received.empty());
  EXPECT_EQ(gGore.splatsUsed, 0);
  EXPECT_EQ(hero.hitPoints, 100.0f);

  // Back on the floor in a pool of kind 1 blood.
  hero.position.y = 0;
  hero.bloodyFeetTime = 0;
  SBloodPool& pool = gGore.pools[0];
  pool.used = 1;
  pool.centre = CVector(10, 0, 10);
  pool.colour = CGore::getBloodColour(1);
  handleMotionSignals(&hero, 0.001f, kHeroRun);
  EXPECT_EQ(hero.bloodyFeetTime, 5.0f);
  EXPECT_EQ(hero.bloodKind, 1);
  run();
  ASSERT_FALSE(hero.steps.empty());
  ASSERT_GE(gGore.splatsUsed, 1);
  const CStepHero::SStep& first = hero.steps[0];
  CVector along = first.toe.subtract(first.foot);
  along.normalize();
  const CVector print = first.foot.subtract(along.scaled(0.25f));
  EXPECT_NEAR(gGore.splatCentres[0].x, print.x, 1e-3f);
  EXPECT_NEAR(gGore.splatCentres[0].z, print.z, 1e-3f);

  // Clean feet leave no prints.
  CGore::reset();
  hero.bloodyFeetTime = 0;
  hero.position.x = 30;  // away from the pool
  hero.updateMatrix();
  hero.steps.clear();
  run();
  EXPECT_FALSE(hero.steps.empty());
  EXPECT_EQ(gGore.splatsUsed, 0);
}

TEST_F(HeroFeet, TheFirstFootstepOfALifeIsLoggedOnce) {
  testutil::WorkFolder logs;
  const std::string path = logs / "debug.log";
  setLogFile(path.c_str());
  run();
  run();
  setLogFile(nullptr);
  const std::string log = readLog(path);
  const std::string line = "HERO: Rex first footstep on ground ";
  const size_t at = log.find(line);
  EXPECT_NE(at, std::string::npos) << log;
  EXPECT_EQ(log.find(line, at + 1), std::string::npos) << log;
}

// The stand motion raises the cigar signal halfway through; a switch that Activate marked and
// the switch motion never pressed stays marked, unpressed.
TEST(HeroCigar, TheFlickBlowsThePuffAndPressesNoSwitch) {
  testutil::SkeletalFolder folder;
  tools::SSkbSkeleton skeleton = tools::makeHeroSkeleton();
  for (tools::SSkbMotion& m : skeleton.motions)
    if (m.state == kHeroStand) m.events.push_back({m.frameCount / 2, 10020});
  folder.writeSkeleton("hero.skb", skeleton);
  folder.writeModel("hero.bfm", tools::makeHeroModel("hero.skl", ""));
  CMainCharacter hero;
  snprintf(hero.name, sizeof hero.name, "Rex");
  hero.model.setModelName("hero");
  hero.model.preCache();
  hero.model.setDesiredState(kHeroStand);
  hero.groundCache = 0;
  CSwitch lamp;
  snprintf(lamp.name, sizeof lamp.name, "lampSwitch");
  lamp.switchType = CSwitch::kToggle;
  hero.nearSwitch = &lamp;

  const std::string path = folder.dir / "debug.log";
  setLogFile(path.c_str());
  for (int frame = 0; frame < 90; frame++) handleMotionSignals(&hero, 1.0f / 30, kHeroStand);
  setLogFile(nullptr);
  EXPECT_NE(readLog(path).find("HERO: Rex flicks the cigar (puff "), std::string::npos) << readLog(path);
  EXPECT_EQ(hero.nearSwitch, &lamp);
  EXPECT_NE(lamp.switchState, CSwitch::kOn);
}

}  // namespace maincharfeettest
