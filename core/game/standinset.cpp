/*
 * Plays the demo set once a mission has loaded it: the start probes the ground and creates a
 * walker, a simulated box and a rigid body, and each step moves them by the game's dt and logs
 * when one settles. gStandIn holds all of this between calls and stays null when the set has no
 * rooms, in which case stepping does nothing. The end frees that state, then ends the scene and
 * unloads the set, whether or not anything was created.
 */
#include "core/game/standinset.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "core/state/game.h"
#include "core/state/mission.h"
#include "core/physics/box.h"
#include "core/physics/collisioninfo.h"
#include "core/physics/rigidbody.h"
#include "core/physics/simmath.h"  // getGravity
#include "core/world/groundtypes.h"
#include "core/world/orvexset.h"
#include "core/state/pathsearch.h"
#include "core/world/setreport.h"
#include "engine/base/dosio.h"
#include "engine/base/fatal.h"

namespace {

constexpr float kWalkSpeed = 10.0f;
constexpr float kCrateWeight = 40.0f;
const CBoundingBox3D kCrateBox = {{-1, 0, -1}, {1, 1.8f, 1}};

struct SStandIn {
  SPathSearch walker;
  // Starts far from where a waypoint can lie, so the first one differs and is logged.
  CVector lastWaypoint{-1e30f, 0, 0};
  bool arrived = false;
  CBox box;
  bool boxResting = false;
  std::unique_ptr<CRigidBody> body;
  CBoundingBox3D bodyBox = kCrateBox;
  bool bodyResting = false;
  int bodyStillSteps = 0;
};
SStandIn* gStandIn = nullptr;

const char* roomName(const CVector& p) {
  int room = gPortalSet.findRoomAtPoint(p);
  return room >= 0 && room < gPortalSet.roomCount ? gPortalSet.rooms[room]->name : "(none)";
}

void probeGround() {
  const CVector spots[] = {{10, 1, 10}, {30, 0.5f, 15}, {50, 3, 4}};
  for (const CVector& at : spots) {
    CCollisionInfo q;
    float plain = gOrvexSet.findGroundHeight(at, 0, &q);
    int ground = q.groundType;
    float square = gOrvexSet.findGroundHeight(at, 0.75f, nullptr);
    debugPrintf("SET: ground under (%.1f %.1f %.1f) in %s: %.2f (%s), square probe %.2f\n", at.x, at.y, at.z,
                roomName(at), plain, getGroundTypeName(ground), square);
  }
  debugPrintf("SET: water height at the yard %.1f\n", gOrvexSet.getWaterHeight(CVector(50, 1, 10)));
}

// findPath runs again each frame from the walker's new position: 1 ends the walk, a negative
// result gives up, and other values mean go on towards the waypoint. Both ends set arrived, which
// stops further searches.
void stepWalker(SStandIn& s, float dt) {
  if (s.arrived) return;
  int result = findPath(&s.walker);
  if (result == 1) {
    s.arrived = true;
    int room = gPortalSet.findRoomAtPoint(s.walker.position);
    bool open = room >= 0 && gPortalSet.rooms[room]->open;
    debugPrintf("SET: walker arrived at (%.1f %.1f %.1f) in %s%s\n", s.walker.position.x, s.walker.position.y,
                s.walker.position.z, roomName(s.walker.position), open ? " (open)" : "");
    return;
  }
  if (result < 0) {
    debugPrintf("SET: walker found no way\n");
    s.arrived = true;
    return;
  }
  const CVector& w = s.walker.waypoint;
  if (w.distanceSquared(s.lastWaypoint) > 1e-4f) {
    debugPrintf("SET: walker waypoint (%.1f %.1f %.1f) in %s\n", w.x, w.y, w.z, roomName(w));
    s.lastWaypoint = w;
  }
  CVector to = w.subtract(s.walker.position);
  float length = to.length();
  float stride = kWalkSpeed * dt;
  // Lands on the waypoint rather than overshooting it. With dt 0.02 the stride is 0.2: from 0.5
  // away the step is scaled by 0.4 and leaves 0.3, then 0.1, then the waypoint itself. A length of
  // 0 takes the first branch, so it is not divided by.
  s.walker.position = length <= stride ? w : s.walker.position.add(to.scaled(stride / length));
}

void stepDrops(SStandIn& s, float dt, int frame) {
  if (!s.boxResting) {
    CCollisionInfo q;
    s.box.simulate(dt, &q);
    if (s.box.mode == CBox::kAsleep) {
      s.boxResting = true;
      debugPrintf("SET: box at rest at (%.2f %.2f %.2f) after %d frames\n", s.box.position.x, s.box.position.y,
                  s.box.position.z, frame + 1);
    }
  }
  if (!s.bodyResting) {
    const CVector before = s.body->state.position;
    s.body->simulate(dt);
    // Still: slow and not moving, for a few steps in a row.
    const bool still = std::fabs(s.body->state.velocity.y) < 1e-3f && s.body->state.position.distanceSquared(before) < 1e-4f;
    // One moving step starts the count over, so a body that is slow for a moment at the top of a
    // bounce is not taken as resting.
    s.bodyStillSteps = still ? s.bodyStillSteps + 1 : 0;
    if (s.bodyStillSteps >= 5) {
      s.bodyResting = true;
      debugPrintf("SET: rigid body at rest at (%.3f %.3f %.3f) after %d frames\n", s.body->state.position.x,
                  s.body->state.position.y, s.body->state.position.z, frame + 1);
    }
  }
}

}  // namespace

bool beginStandInSet() {
  if (!gOrvexSet.setName[0]) return false;
  if (gPortalSet.roomCount == 0) return true;  // nothing to play in: the level goes on without it
  reportSet(&gPortalSet);
  gOrvexSet.resetFrameLists();
  gOrvexSet.startScene();
  gPortalSet.updateActiveRooms();
  debugPrintf("SET: %s started: %d rooms, %d path points\n", gOrvexSet.setName, gPortalSet.roomCount,
              gPortalSet.pathNodeCount);
  probeGround();

  gStandIn = new SStandIn;
  SStandIn& s = *gStandIn;
  s.walker.position = CVector(5, 0, 12);
  s.walker.destination = CVector(52, 0, 12);
  const CVector size = kCrateBox.max.subtract(kCrateBox.min);
  s.box.setup(CVector(10, 5, 5), CEulerAngles{0.3f, 0.4f, 0.2f}, size, kCrateWeight);
  s.body = std::make_unique<CRigidBody>();
  // The body takes mass, not weight: with a gravity of 10, the weight of 40 would give 4.
  s.body->state.mass = kCrateWeight / getGravity();
  // A heavy flywheel: the contact rule picks one corner of a flat landing, and the support's
  // push at that corner would keep turning a body of the crate's own inertia, with nothing to
  // damp it.
  s.body->state.inertia = CVector(1e6f, 1e6f, 1e6f);
  // Middle of the crate, (0, 0.9, 0): its box starts at y 0, so the centre lies above the origin.
  s.body->centreOffsets[1] = kCrateBox.min.add(kCrateBox.max).scaled(0.5f);
  s.body->state.position = CVector(12, 6, 15);
  return true;
}

void stepStandInSet(int frame) {
  if (!gStandIn) return;
  const float dt = gGame.dt;
  stepWalker(*gStandIn, dt);
  // A static call that names no body, so the crate's box is set again before the body simulates
  // and the step does not rest on bounds set elsewhere since the last frame.
  CRigidBody::setBounds(&gStandIn->bodyBox);
  stepDrops(*gStandIn, dt, frame);
}

void endStandInSet() {
  if (gStandIn) {
    debugPrintf("SET: walker %s, box %s, rigid body %s\n", gStandIn->arrived ? "arrived" : "still walking",
                gStandIn->boxResting ? "resting" : "moving", gStandIn->bodyResting ? "resting" : "moving");
    delete gStandIn;
    // Null again, so a late step or a second end leaves the freed state alone.
    gStandIn = nullptr;
  }
  gOrvexSet.endScene();
  gOrvexSet.resetFrameLists();
  gOrvexSet.unload();
}
