// Bodies and sprites thrown in the demo's hall: severed pieces that fly, bleed, bounce and come to
// rest; litter blown about by gusts; a parasite shot dead whose soft body falls onto the hall's floor; a spray of blood drops and a pool spreading under a body; fire balls trailing smoke and
// sparks and droplets that fall to the floor. Where they rest, how long they live, what they leave.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/characters/charsoftbody.h"
#include "core/creatures/parasite.h"
#include "core/fx/bodypart.h"
#include "core/fx/fire.h"
#include "core/fx/gore.h"
#include "core/fx/trash.h"
#include "engine/draw/mini3d.h"
#include "core/game/game.h"
#include "core/world/portalset.h"
#include "core/world/softbsimset.h"
#include "creatureworld.h"
#include "engine/softbody/softbsimvalues.h"
#include "hall.h"
#include "tests/core/breakablefixture.h"
#include "tests/core/setfixture.h"
#include "tools/lib/softbodywriter.h"
#include "morekinds.h"

namespace framerates {

namespace {

// A severed piece's model: its shown parts fill a box 1 across that follows bone 0, as the
// skinned geometry would.
class CPieceModel : public CBodyPartModel {
 public:
  const char* name() const override { return "piece"; }
  void calcBoundingBox(const CXform* bones, int, const uint8_t*, CVector* min, CVector* max) const override {
    const CVector t(bones[0].m[0][3], bones[0].m[1][3], bones[0].m[2][3]);
    *min = t;
    *max = CVector(t.x + 1, t.y + 1, t.z + 1);
  }
  void render(const CXform*, int, const uint8_t*) const override {}
};

// The body a piece is cut from: ten parts, all shown, in a still pose.
class CCutBody : public CBodyPartSource {
 public:
  explicit CCutBody(CPieceModel* model) : model_(model) {
    for (CXform& x : pose_) x = CXform{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
    for (bool& s : shown_) s = true;
  }
  CBodyPartModel* model() const override { return model_; }
  bool canGiveUpPart(int part) const override { return part >= 0 && part < 10 && shown_[part]; }
  void setPartStatus(int part, bool shown) override { shown_[part] = shown; }
  int boneCount() const override { return 4; }
  const CXform* updateBones() override { return pose_; }

 private:
  CPieceModel* model_;
  CXform pose_[4];
  bool shown_[10];
};

// The drops launched so far (the ring has not wrapped in these plays).
int dropsLaunched() { return gGore.dropRing.next; }

}  // namespace

std::vector<SKind> moreBodyKinds() {
  std::vector<SKind> kinds;
  // Three pieces cut from a body 4 above the hall's floor and thrown apart: they fly, bleed a
  // trail of drops while they move fast, bounce and come to rest on the floor.
  kinds.push_back({"body parts thrown", 0, 1.5f, [](CFrameClock& clock, CFigures& f) {
                     CHall hall;
                     CGore::reset();
                     CPieceModel model;
                     CCutBody body(&model);
                     const CVector throws[3] = {CVector(6, 9, 0), CVector(-3, 12, 2), CVector(0, 6, -7)};
                     for (int i = 0; i < 3; i++) {
                       CBodyPart* p = spawnBodyPart(CVector(10, 4, 10), CEulerAngles{0, 0, 0}, &throws[i], nullptr, 1);
                       p->dismember(&body, i);
                       p->launch();
                     }
                     float lowest = 100, stopped = 0;
                     while (clock.before(6)) {
                       gGame.dt = clock.next();
                       CGore::update();
                       for (int i = 0; i < bodyPartsInUse(); i++) {
                         f.sane("a piece", bodyPart(i)->position);
                         lowest = std::min(lowest, bodyPart(i)->position.y);
                       }
                       bool all = true;
                       for (int i = 0; i < bodyPartsInUse(); i++) all &= !bodyPart(i)->moving;
                       if (all && stopped == 0) stopped = clock.time();
                     }
                     for (int i = 0; i < bodyPartsInUse(); i++) {
                       const CBodyPart& p = *bodyPart(i);
                       const std::string n = "piece " + std::to_string(i);
                       f.near(n + " x", p.position.x, 0.6);
                       f.near(n + " y", p.position.y, 0.15);
                       f.near(n + " z", p.position.z, 0.6);
                       f.must(n + " at rest", p.moving ? 0 : 1, 1);
                     }
                     // A piece is a point where it meets the world: its centre rests on the floor.
                     f.must("above the floor", lowest > -0.05f ? 1 : 0, 1);
                     f.near("all at rest by (s)", stopped, 0.5);
                     // Drops are drawn at random while a piece moves fast: their number follows
                     // the time it flies, a few either way.
                     f.share("blood drops bled", dropsLaunched(), 0.35, 3);
                     CGore::reset();
                     gGame.dt = kReferenceStep;
                   }});
  // A spray of twenty drops from a wound 3 above the floor, and a pool spreading on the floor:
  // the drops fall and leave splats, the pool reaches its full width after 4 s of growth.
  kinds.push_back({"blood sprayed and pooled", 0, 2, [](CFrameClock& clock, CFigures& f) {
                     CHall hall;
                     CGore::reset();
                     const CVector wound(10, 3, 10);
                     const CVector outward(4, 3, 0);
                     CGore::sprayBlood(wound, &outward, 20, 1);
                     CGore::addBloodPool(CVector(15, 1, 4), 1);
                     float lowest = 100, widthAt2 = -1;
                     while (clock.before(5)) {
                       gGame.dt = clock.next();
                       CGore::update();
                       for (int i = 0; i < CGore::kDrops; i++) {
                         const CBloodParticle& d = CGore::drops()[i];
                         if (d.life <= 0) continue;
                         f.sane("a drop", d.position);
                         lowest = std::min(lowest, d.position.y);
                       }
                       const SBloodPool* pool = CGore::pool(0);
                       const float width = std::fabs(pool->vertices[0].x - pool->centre.x);
                       if (widthAt2 < 0 && !clock.before(2)) widthAt2 = width;
                     }
                     int alive = 0;
                     for (int i = 0; i < CGore::kDrops; i++) alive += CGore::drops()[i].life > 0;
                     const SBloodPool* pool = CGore::pool(0);
                     f.exact("drops still flying", alive);
                     f.must("drops above the floor", lowest > -0.2f ? 1 : 0, 1);
                     // The splats' spacing turns some away: which ones follows where each drop
                     // landed, a drop's width either way.
                     f.near("splats", CGore::splatCount(), 3);
                     // Half the square's side: the radius over the square root of two.
                     f.near("pool half-width at 2 s", widthAt2, 0.12);
                     f.must("pool half-width at 5 s", std::fabs(pool->vertices[0].x - pool->centre.x), 3.0 / std::sqrt(2.0),
                            0.01);
                     CGore::reset();
                     gGame.dt = kReferenceStep;
                   }});
  // Ten fire balls trailing smoke puffs, sparks that die where they hit the floor and a splash's
  // droplets: the puffs a fire ball leaves, and nothing falls through the floor.
  kinds.push_back({"debris sprites and splashes", 0, 1, [](CFrameClock& clock, CFigures& f) {
                     CHall hall;
                     gFire.reset();
                     gFire.clearCounts();
                     gFire.logCalls = true;
                     for (int i = 0; i < 10; i++)
                       gFire.spawnDebris(CVector(3.0f + i, 4, 10), CVector(2, 1, 0), 8, 1.0f, 1, 3.0f, 0xFFFFFFFF, 1.0f, 0);
                     for (int i = 0; i < 10; i++)
                       gFire.spawnDebris(CVector(10, 3, 8), CVector(float(i - 5), 6, 3), 13, 1.0f, 0, 4.0f, 0xFFFFFFFF,
                                         1.0f, 0);
                     gFire.createSplash(CVector(6, 0.5f, 12), 2.0f);
                     int puffs = 0;
                     float lowest = 100, sparksGone = -1;
                     while (clock.before(4)) {
                       gGame.dt = clock.next();
                       gFire.clearCounts();
                       gFire.logCalls = true;
                       gFire.update();
                       for (const CFire::SCall& c : gFire.callLog) puffs += c.kind == CFire::kDebris && c.type == 0;
                       int sparks = 0;
                       for (int i = 0; i < gFire.debrisCount; i++) {
                         const CDebris& d = gFire.debris[i];
                         if (d.life <= 0) continue;
                         f.sane("a sprite", d.position);
                         sparks += d.kind == 13;
                         if (d.kind == 13 || d.kind == 17) lowest = std::min(lowest, d.position.y);
                       }
                       if (sparksGone < 0 && sparks == 0) sparksGone = clock.time();
                     }
                     f.share("smoke puffs trailed", puffs, 0.12, 2);
                     f.must("sparks and droplets above the floor", lowest > -0.05f ? 1 : 0, 1);
                     f.near("sparks gone at (s)", sparksGone, 0.3);
                     gFire.reset();
                     gFire.clearCounts();
                     gFire.logCalls = false;
                     gGame.dt = kReferenceStep;
                   }});
  // Sixty scraps of litter round a camera standing in the hall, blown about by a gust every
  // quarter of a second for ten seconds: how far the gusts carry them.
  kinds.push_back({"litter in gusts", 0, 3, [](CFrameClock& clock, CFigures& f) {
                     CHall hall;
                     CVector savedEye;
                     CMini3D::getCameraPosition(&savedEye);
                     const CVector eye(30, 2, 10);
                     CMini3D::setCameraPosition(&eye);
                     setTrashCount(60);
                     scatterTrash();
                     double carried = 0;
                     int blown = 0;
                     while (clock.before(10)) {
                       const float dt = clock.next();
                       std::vector<STrash> before(getTrashPool(), getTrashPool() + getTrashCount());
                       updateTrash(dt);
                       for (int i = 0; i < getTrashCount(); i++) {
                         const STrash& t = getTrashPool()[i];
                         const double step = std::hypot(t.x - before[i].x, t.z - before[i].z);
                         // A piece wrapped round the camera jumps the field's width: not a gust's.
                         if (step < kTrashFieldHalfSize) carried += step;
                         blown += t.flyTime > 0 && before[i].flyTime <= 0;
                         f.sane("a scrap", t.x);
                       }
                     }
                     // A gust may take a piece still drifting from the last: how many start
                     // anew follows which pieces the draws pick, not the frames.
                     f.near("gusts that set a piece drifting", blown, 3);
                     f.share("distance carried", carried, 0.08);
                     setTrashCount(0);
                     CMini3D::setCameraPosition(&savedEye);
                   }});
  // A parasite hovering 3 above the hall's floor, shot dead at 0.5 s: its soft body falls, settles
  // on the floor and sprays its one blood burst; its one probe finds nothing under it. Where it
  // lies, and no lower at any frame than the reference lay.
  kinds.push_back({"parasite soft-body death", 0.4f, 2, [](CFrameClock& clock, CFigures& f) {
                     CCreatureWorld w;
                     w.writeCreature(tools::demoCreatureOf("CParasite"));
                     EXPECT_TRUE(breakabletest::cacheEffects({"roachshot.fx"}));
                     resetSoftBsimValuesCache();
                     resetCharacterSoftBodyCalls();
                     linkSoftBodySet();
                     EXPECT_TRUE(tools::writeFile(w.folder.dir / "models/parasite.sbs",
                                                  tools::softBodySetText({{"parasite.sbv", "default"}, {"parasitedead.sbv", "dead"}})));
                     EXPECT_TRUE(tools::writeFile(w.folder.dir / "models/parasite.sbv",
                                                  tools::softBodyValuesText(tools::creatureSoftBodyValues(2, 0.5f, 0.3f))));
                     EXPECT_TRUE(tools::writeFile(w.folder.dir / "models/parasitedead.sbv",
                                                  tools::softBodyValuesText(tools::creatureSoftBodyValues(2, 0.5f, 0))));
                     w.placeHero(CVector(200, 0, 200));
                     setfixture::loadSet(tools::makeDemoSet());
                     CParasite* p = w.spawn<CParasite>(CVector(10, 3, 10));
                     bool shot = false;
                     float settled = -1, lowest = 100;
                     w.play(clock, 8, [&](float) {
                       if (!shot && !clock.before(0.5f)) {
                         SDamage bullet;
                         bullet.init();
                         bullet.damageType = EDamageType::kBullet;
                         bullet.amount = 50;
                         bullet.push = CVector(1, 0, 0);
                         p->onDamage(&bullet);
                         shot = true;
                       }
                       p->stampFrame();
                       p->process(gGame.dt);
                       if (settled < 0 && p->softBodyState == kSoftBodySettled) settled = clock.time();
                       if (shot) lowest = std::min(lowest, p->position.y);
                       f.sane("the parasite", p->position);
                     });
                     f.must("settled", settled >= 0 ? 1 : 0, 1);
                     // Seen where a frame ends: up to the longest frame late.
                     f.near("settled at (s)", settled, kLongestStep + 0.05);
                     // The body tumbles onto the floor and lies as its last bounce left it; its
                     // place is the model's origin, which lies below the body it carries.
                     f.near("x", p->position.x, 0.5);
                     f.near("y", p->position.y, 0.25);
                     f.near("z", p->position.z, 0.5);
                     f.near("lowest", lowest, 0.25);
                     f.must("blood bursts", double(w.recorders.bloodBursts.size()), 1);
                     f.must("life state", p->getLifeState(), 2);
                     gPortalSet.freeMemory();
                     resetSoftBsimValuesCache();
                     gGame.dt = kReferenceStep;
                   }});
  for (SKind& k : moreActorKinds()) kinds.push_back(std::move(k));
  return kinds;
}

}  // namespace framerates
