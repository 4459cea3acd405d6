/*
 * Takes two pictures of the arena fight, each at most once per reset: one shortly after enough
 * live creatures close in on the first hero, one while a drone's beam is on. noteArenaShots scans
 * the set's active actors and remembers the first frame of each event, with -1 for not seen yet.
 * Only the writing depends on a headless run; the flags and log lines do not.
 */
#include "core/game/arenashots.h"

#include "core/creatures/creature.h"
#include "core/state/heroes.h"
#include "core/weapons/drone.h"
#include "core/world/orvexset.h"
#include "engine/base/fatal.h"
#include "engine/draw/screenshot.h"
#include "platform/window/msgbox.h"

namespace arenashots {

constexpr float kCloseSquared = 15.0f * 15.0f;
constexpr int kCloseCount = 2;
constexpr int kCreaturesDelay = 10;  // frames after they first close in
constexpr int kBeamFallbackFrames = 60;

int gCloseFrame = -1;
bool gCreaturesShot = false;
int gBeamFrame = -1;
bool gWeaponsShot = false;

void shoot(const char* path) {
  if (plat::headless() && !writeScreenshot(path)) debugPrintf("**WARNING** noteArenaShots - %s not written\n", path);
}

}  // namespace arenashots

void resetArenaShots() {
  using namespace arenashots;
  gCloseFrame = gBeamFrame = -1;
  gCreaturesShot = gWeaponsShot = false;
}

void noteArenaShots(int frame) {
  using namespace arenashots;
  const CCharacter* hero = gHeroes.heroes[0];
  if (!hero || (gCreaturesShot && gWeaponsShot)) return;
  int close = 0;
  bool burning = false, beam = false;
  for (int i = 0; i < gOrvexSet.setActorCount; i++) {
    COrvexActor* a = gOrvexSet.setActors[i];
    if (!a || a->createStatus != CREATE_ACTIVE) continue;
    if (auto* c = dynamic_cast<CCreature*>(a)) {
      if (c->hitPoints > 0 && c->position.distanceSquared(hero->position) < kCloseSquared) close++;
      // Wider than the close count: a burning creature counts at any distance and with no hit
      // points left.
      burning = burning || c->burning;
    } else if (auto* d = static_cast<CDrone*>(castActor(a, gDroneType.hash))) {
      beam = beam || (d->state == kDroneAttacking && (d->kind == kDroneLaser || d->kind == kDroneLightning));
    }
  }
  if (!gCreaturesShot) {
    if (gCloseFrame < 0 && close >= kCloseCount) gCloseFrame = frame;
    // The wait is not cancelled if the creatures part again: first close at frame 200, the shot
    // comes at 210 even if none is near by then.
    if (gCloseFrame >= 0 && frame >= gCloseFrame + kCreaturesDelay) {
      gCreaturesShot = true;
      debugPrintf("demo level: arena fight shot at frame %d, %d creatures close\n", frame, close);
      shoot("sshot/creatures.tga");
    }
  }
  if (!gWeaponsShot && beam) {
    if (gBeamFrame < 0) gBeamFrame = frame;
    // Without a fire the beam must be on at least 60 frames after it was first seen, though not
    // without a break: first seen at 300, shot from 360 on.
    if (burning || frame >= gBeamFrame + kBeamFallbackFrames) {
      gWeaponsShot = true;
      debugPrintf("demo level: drone beam shot at frame %d%s\n", frame, burning ? ", a creature burning" : "");
      shoot("sshot/weapons.tga");
    }
  }
}
