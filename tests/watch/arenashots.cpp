#include "tests/watch/arenashots.h"

#include <algorithm>
#include <cmath>

#include "core/creatures/creature.h"
#include "core/creatures/parasite.h"
#include "core/creatures/swarm.h"
#include "core/state/heroes.h"
#include "core/weapons/drone.h"
#include "core/world/orvexset.h"
#include "engine/base/fatal.h"
#include "engine/draw/mini3d.h"
#include "engine/draw/vertex.h"
#include "tests/watch/watchpicture.h"

namespace arenashots {

constexpr float kCloseSquared = 15.0f * 15.0f;
constexpr int kCloseCount = 2;
constexpr int kCreaturesDelay = 10;  // frames after they first close in
// A beam counts as large once its part in the view spans this share of the view's width.
constexpr float kLongBeamShare = 0.3f;
// Frames after the first large beam when one without a burning creature will do, and after the
// first beam of any size when any beam in view will do.
constexpr int kLongBeamFallbackFrames = 60;
constexpr int kBeamFallbackFrames = 240;

int gCloseFrame = -1;
bool gCreaturesShot = false;
int gBeamFrame = -1;
int gLongBeamFrame = -1;
bool gWeaponsShot = false;
bool gBroodShot = false;

bool showsBeam(const CDrone& d) {
  return d.state == kDroneAttacking && (d.kind == kDroneLaser || d.kind == kDroneLightning);
}

// The length in pixels of the part of the segment a..b inside the rectangle (Liang-Barsky).
float clippedLength(float ax, float ay, float bx, float by, float left, float top, float right, float bottom) {
  const float dx = bx - ax, dy = by - ay;
  float t0 = 0.0f, t1 = 1.0f;
  const float p[4] = {-dx, dx, -dy, dy};
  const float q[4] = {ax - left, right - ax, ay - top, bottom - ay};
  for (int i = 0; i < 4; i++) {
    if (p[i] == 0.0f) {
      if (q[i] < 0.0f) return 0.0f;
      continue;
    }
    const float t = q[i] / p[i];
    if (p[i] < 0.0f)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
  }
  return t1 > t0 ? (t1 - t0) * std::sqrt(dx * dx + dy * dy) : 0.0f;
}

// The share of the view's width that the longest drone beam in view spans, through the camera of
// the view last drawn. The drawing layer's settings are put back after.
float longestBeamShare(const CDrone* const* drones, int count) {
  if (count == 0) return 0.0f;
  const SMini3DState saved = CMini3D::state;
  gOrvexSet.applyCamera();
  CMini3D::stackDepth = 0;
  const CVector origin(0, 0, 0);
  CMini3D::setPosition(&origin);
  const float left = CMini3D::vpLeft, top = CMini3D::vpTop, right = CMini3D::vpRight, bottom = CMini3D::vpBottom;
  float longest = 0.0f;
  for (int i = 0; i < count; i++) {
    SVertexClip a, b;
    CMini3D::projectPoint(&drones[i]->position, &a);
    CMini3D::projectPoint(&drones[i]->beamEnd, &b);
    if ((a.clipFlags | b.clipFlags) & kClipNear) continue;
    longest = std::max(longest, clippedLength(a.sx, a.sy, b.sx, b.sy, left, top, right, bottom));
  }
  CMini3D::state = saved;
  CMini3D::setViewport(saved.vpLeft, saved.vpTop, saved.vpRight, saved.vpBottom);
  return right > left ? longest / (right - left) : 0.0f;
}

}  // namespace arenashots

void resetArenaShots() {
  using namespace arenashots;
  gCloseFrame = gBeamFrame = gLongBeamFrame = -1;
  gCreaturesShot = gWeaponsShot = gBroodShot = false;
}

void noteArenaShots(int frame) {
  using namespace arenashots;
  const CCharacter* hero = heroCharacter(0);
  if (!hero || (gCreaturesShot && gWeaponsShot && gBroodShot)) return;
  constexpr int kMaxBeams = 16;
  const CDrone* beams[kMaxBeams];
  int beamCount = 0, close = 0;
  bool burning = false, parasiteSettled = false, swarm = false;
  for (int i = 0; i < gOrvexSet.setActorCount; i++) {
    COrvexActor* a = gOrvexSet.setActors[i];
    if (!a || a->createStatus != CREATE_ACTIVE) continue;
    if (auto* c = dynamic_cast<CCreature*>(a)) {
      if (c->hitPoints > 0 && c->position.distanceSquared(hero->position) < kCloseSquared) close++;
      burning = burning || c->burning;
      // A parasite's body has come to rest once it is a corpse whose ground probe has been made.
      if (auto* p = dynamic_cast<CParasite*>(c)) parasiteSettled = parasiteSettled || (p->poolMe && !p->groundProbeArmed);
      swarm = swarm || dynamic_cast<CSwarm*>(c) != nullptr;
    } else if (auto* d = static_cast<CDrone*>(castActor(a, gDroneType.hash))) {
      if (showsBeam(*d) && beamCount < kMaxBeams) beams[beamCount++] = d;
    }
  }
  if (!gCreaturesShot) {
    if (gCloseFrame < 0 && close >= kCloseCount) gCloseFrame = frame;
    if (gCloseFrame >= 0 && frame >= gCloseFrame + kCreaturesDelay) {
      gCreaturesShot = true;
      debugPrintf("level watch: arena fight shot at frame %d, %d creatures close\n", frame, close);
      keepWatchPicture("creatures");
    }
  }
  if (!gBroodShot && parasiteSettled && swarm) {
    gBroodShot = true;
    debugPrintf("level watch: parasite corpse shot at frame %d\n", frame);
    keepWatchPicture("creatures2");
  }
  if (gWeaponsShot || beamCount == 0) return;
  // The frame is kept once a beam crosses a good part of the view while a creature burns; failing
  // that, a large beam a while later, and last any beam at all.
  if (gBeamFrame < 0) gBeamFrame = frame;
  const float share = longestBeamShare(beams, beamCount);
  const bool large = share >= kLongBeamShare;
  if (large && gLongBeamFrame < 0) gLongBeamFrame = frame;
  if ((large && (burning || frame >= gLongBeamFrame + kLongBeamFallbackFrames)) ||
      frame >= gBeamFrame + kBeamFallbackFrames) {
    gWeaponsShot = true;
    debugPrintf("level watch: drone beam shot at frame %d, %d%% of the view wide%s\n", frame, int(share * 100.0f),
                burning ? ", a creature burning" : "");
    keepWatchPicture("weapons");
  }
}
