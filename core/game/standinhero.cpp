#include "core/game/standinhero.h"

#include <new>

#include "core/actors/actortype.h"
#include "core/actors/orvexactor.h"
#include "core/actors/trigger.h"
#include "core/game/mission.h"
#include "engine/math/box.h"

namespace {

// Only its place and box are ever read: triggers test where his bounds' centre is.
class CStandInHero : public COrvexActor {
 public:
  SActorType* getActorType() override { return &gOrvexActorType; }
};

CStandInHero* gStandInHero = nullptr;

int standInHeroes(COrvexActor** out, int capacity) {
  if (capacity < 1) return 0;
  out[0] = gMission.hero ? gMission.hero : gStandInHero;
  return out[0] ? 1 : 0;
}

}  // namespace

void followStandInHero(const CVector& position) {
  if (!gStandInHero) {
    // Never destroyed: at exit the world he would leave may already be gone.
    alignas(CStandInHero) static unsigned char storage[sizeof(CStandInHero)];
    gStandInHero = new (storage) CStandInHero;
    const CBoundingBox3D body{{-1, 0, -1}, {1, 6, 1}};
    gStandInHero->setBounds(&body);
    gTriggerHeroes = standInHeroes;
  }
  gStandInHero->setLocation(&position, nullptr);
}
