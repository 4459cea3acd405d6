// Bodies in the demo's hall: the weighted box dropped onto the floor, a thrown item's simulated box,
// and the hook's chain held by a walking hero: where they come to rest, turned how, above the floor,
// and the chain's links kept to their length.
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/actors/boxactor.h"
#include "core/actors/chain.h"
#include "core/actors/curtain.h"
#include "core/actors/item.h"
#include "core/characters/character.h"
#include "core/fx/fire.h"
#include "core/game/game.h"
#include "core/state/eventlist.h"
#include "core/state/grenadepositions.h"
#include "core/world/orvexset.h"
#include "engine/math/random.h"
#include "engine/model/model.h"
#include "engine/render/texture.h"
#include "hall.h"
#include "kinds.h"
#include "tests/core/scenefixture.h"
#include "tests/core/setfixture.h"
#include "tests/engine/golden/softframe_fixture.h"
#include "tools/lib/boxpropwriter.h"
#include "tools/lib/chainwriter.h"
#include "tools/lib/demoset.h"
#include "tools/lib/files.h"
#include "tools/lib/smbwriter.h"
#include "workfolder.h"

namespace framerates {

namespace {

void place(COrvexActor* actor, const CVector& at) {
  actor->createStatus = CREATE_ACTIVE;
  actor->setLocation(&at, nullptr);
}

// Where a body came to rest and how it lies: its place, its turn (the height of its local up),
// and whether it still moves.
void rest(CFigures& f, const char* what, const COrvexActor& a, const CVector& before) {
  f.near(std::string(what) + " x", a.position.x, 0.5);
  f.near(std::string(what) + " y", a.position.y, 0.15);
  f.near(std::string(what) + " z", a.position.z, 0.5);
  // A box may settle leaning on the last corner it bounced on; how far it leans follows where the
  // frames of its last bounce ended, a few degrees either way.
  f.near(std::string(what) + " upright", a.matrix.m[1][1], 0.08);
  f.exact(std::string(what) + " at rest", a.position.subtract(before).length() < 0.01f ? 1 : 0);
  f.exact(std::string(what) + " above the floor", a.position.y > -0.05f ? 1 : 0);
}

}  // namespace

std::vector<SKind> bodyKinds() {
  std::vector<SKind> kinds;
  // box01: 40 pounds held 6 above the hall's floor, dropped at once.
  kinds.push_back({"weighted box box01", 0, 1.2f,
                   [](CFrameClock& clock, CFigures& f) {
                     CHall hall;
                     auto box = std::make_unique<CBoxActor>();
                     box->model.setModelName("boxprop");
                     box->weightInPounds = 40;
                     box->groundType = 9;
                     place(box.get(), CVector(3, 6, 10));
                     box->setupOrDie();
                     CVector before = box->position;
                     while (clock.before(8)) {
                       const float dt = clock.next();
                       gGame.dt = dt;
                       before = box->position;
                       box->process(dt);
                       f.sane("the box", box->position);
                     }
                     rest(f, "box", *box, before);
                   }});
  // An item thrown across the hall: its simulated box flies, lands and settles.
  kinds.push_back({"thrown item", 0, 1.2f, [](CFrameClock& clock, CFigures& f) {
                     CHall hall;
                     auto item = std::make_unique<CItem>();
                     item->model.setModelName("boxprop");
                     place(item.get(), CVector(3, 3, 10));
                     item->setupOrDie();
                     const CVector throwing(6, 4, 0);
                     item->drop(&throwing);
                     CVector before = item->position;
                     while (clock.before(6)) {
                       const float dt = clock.next();
                       gGame.dt = dt;
                       before = item->position;
                       item->process(dt);
                       f.sane("the item", item->position);
                     }
                     rest(f, "item", *item, before);
                     f.exact("flight ended", item->flightTimer <= 0 ? 1 : 0);
                   }});
  // The hook's chain, its far end held by the hero, who walks from 5 away to 2 away and back.
  kinds.push_back({"chain held by the hero", 0, 3,
                   [](CFrameClock& clock, CFigures& f) {
                     CHall hall;
                     CCharacter hero;
                     const CVector hook(12, 6.5f, 6);
                     hero.position = hook.add(CVector(5, 0, 0));
                     CChain chain;
                     place(&chain, hook);
                     chain.target = &hero;
                     chain.setupOrDie();
                     float longest = 0, lowest = hook.y;
                     while (clock.before(9)) {
                       const float dt = clock.next();
                       const float t = clock.time();
                       // In, held near, back out: 1.5 units a second.
                       const float reach = t < 2 ? 5 : t < 4 ? std::max(2.0f, 5 - (t - 2) * 1.5f) : t < 6 ? 2.0f
                                                                   : std::min(5.0f, 2 + (t - 6) * 1.5f);
                       hero.position = hook.add(CVector(reach, 0, 0));
                       chain.process(dt);
                       for (int i = 0; i + 1 < chain.vertexCount; i++) {
                         const float link = chain.vertices[i + 1].position.subtract(chain.vertices[i].position).length();
                         if (t > 0.5f) longest = std::max(longest, link);
                         f.sane("a link", chain.vertices[i].position);
                       }
                       for (int i = 0; i < chain.vertexCount; i++) lowest = std::min(lowest, chain.vertices[i].position.y);
                     }
                     // Finer steps hold the links nearer their length: within a tenth of the
                     // reference's stretch either way.
                     f.share("longest link", longest, 0.1);
                     f.near("lowest point", lowest, 0.35);
                     f.exact("above the floor", lowest >= 0 ? 1 : 0);
                   }});
  // The demo's curtain, 4 wide and 8 high, let go at once: it falls onto the hall's floor and
  // settles, its cloth kept to its links' lengths; when its top comes down and when it settles.
  kinds.push_back({"curtain let go", 0, 1.5f,
                   [](CFrameClock& clock, CFigures& f) {
                     CHall hall;
                     golden::installTexture("SGLASS.RAW", golden::trueColourImage(4, [](int, int) { return ~0u; }));
                     gOrvexSet.characterCount = 0;
                     {
                       CCurtain c;
                       const CVector at(35, 0, 4);
                       const CEulerAngles facing{0, 1.5707964f, 0};
                       c.createStatus = CREATE_ACTIVE;
                       c.setLocation(&at, &facing);
                       c.curtainSize = CVector(4, 8, 0.1f);
                       c.cinchedTop = 0;
                       c.hitFloor = 1;
                       snprintf(c.letGoEvent, sizeof c.letGoEvent, "%s", "dropDrape");
                       c.setupOrDie();
                       gEventList.raiseEvent("dropDrape");
                       gEventList.update();
                       float stretched = 0, lowest = 100;
                       float stopped = -1, landed = -1;
                       while (clock.before(20)) {
                         const float dt = clock.next();
                         gWorldFrame++;
                         c.stampFrame();
                         c.process(dt);
                         if (stopped < 0 && !c.simulateMe) stopped = clock.time();
                         float highest = -100;
                         for (int i = 0; i < c.pointCount; i++) {
                           const SCurtainPoint& p = c.points[i];
                           highest = std::max(highest, p.world.y);
                           f.sane("a point of the cloth", p.world);
                           lowest = std::min(lowest, p.world.y);
                           for (int l = 0; l < p.linkCount; l++) {
                             const float rest = p.restLengths[l];
                             if (rest <= 0) continue;
                             const float now = p.world.subtract(c.points[p.links[l]].world).length();
                             stretched = std::max(stretched, now / rest);
                           }
                         }
                         if (landed < 0 && highest <= c.floorY + 1.0f) landed = clock.time();
                       }
                       f.near("most stretched link (of its length)", stretched, 0.1);
                       f.near("lowest point", lowest, 0.1);
                       f.exact("settled", stopped >= 0 ? 1 : 0);
                       f.near("top came down at", landed, 0.26);
                       f.near("settled at", stopped, 0.3);
                     }
                     gEventList.reset();
                   }});
  // Three chunks thrown from a blast 5 above the hall's floor: where they lie a few seconds on.
  kinds.push_back({"chunks", 0, 1.5f, [](CFrameClock& clock, CFigures& f) {
                     CHall hall;
                     gFire.reset();
                     const CVector throws[3] = {CVector(6, 4, 0), CVector(-3, 8, 2), CVector(0, 2, -7)};
                     for (const CVector& v : throws)
                       gFire.createChunk(CVector(3, 5, 10), CEulerAngles{0, 0, 0}, nullptr, nullptr, v, 0, 0, 0, 0);
                     while (clock.before(4)) {
                       gGame.dt = clock.next();
                       gFire.update();
                       for (int i = 0; i < gFire.chunkCount; i++) f.sane("a chunk", gFire.chunks[i].position);
                     }
                     f.exact("chunks", gFire.chunkCount);
                     for (int i = 0; i < gFire.chunkCount; i++) {
                       const CVector& p = gFire.chunks[i].position;
                       const std::string n = "chunk " + std::to_string(i);
                       f.near(n + " x", p.x, 0.5);
                       f.near(n + " y", p.y, 0.15);
                       f.near(n + " z", p.z, 0.5);
                     }
                     gFire.reset();
                     gGame.dt = kReferenceStep;
                   }});
  return kinds;
}

}  // namespace framerates
