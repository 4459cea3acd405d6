// Collision answers for actors' hit tests and the actor pointer check.
#include "core/state/damage.h"

#include <cmath>
#include <cstdio>

#include "core/state/orvexactor.h"
#include "core/state/mission.h"
#include "core/physics/collisioninfo.h"
#include "engine/base/fatal.h"
#include "engine/math/box.h"
#include "engine/model/deformable.h"
#include "engine/model/dfminstance.h"
#include "engine/model/model.h"
#include "engine/model/modelinstance.h"

namespace {

// Runs a test on the query taken into the actor's frame; a hit goes back to the world.
template <class Test>
bool collideInActorFrame(COrvexActor* actor, CCollisionInfo* query, Test test) {
  // The copy is in the actor's frame, so test can compare it with boxes and meshes as they are
  // stored. It must go back through popCopy on a miss as well as on a hit, and only after
  // fromLocalFrame has read it. A miss leaves the caller's query as it was.
  CCollisionInfo* local = query->toLocalFrameScratch(actor->position, actor->matrix);
  bool hit = test(local);
  if (hit) {
    local->actor = actor;
    query->fromLocalFrame(actor->position, actor->matrix, *local);
  }
  CCollisionInfo::popCopy(local);
  return hit;
}

}  // namespace

bool collideBounds(COrvexActor* actor, CCollisionInfo* query) { return collideBox(actor, query, actor->getLocalBox()); }

bool collideBox(COrvexActor* actor, CCollisionInfo* query, const CBoundingBox3D& box) {
  return collideInActorFrame(actor, query, [&](CCollisionInfo* q) { return q->testBox(&box); });
}

bool collideModel(COrvexActor* actor, CCollisionInfo* query, CModelInstance* instance) {
  // No instance or no model counts as a miss, not an error.
  const CModel* model = instance ? instance->getModelPtr() : nullptr;
  if (!model) return false;
  return collideInActorFrame(actor, query, [&](CCollisionInfo* q) { return q->testModelBounds(model); });
}

namespace {

// Finds which part of the model a query meets, with one way for segments, one for spheres and a
// triangle test for the other kinds. All three leave the part number in subIndex[0].
bool collideDeformableParts(CCollisionInfo* q, CDeformableModelInstance* instance) {
  if (q->kind == CCollisionInfo::kSegment) {
    float f = instance->rayIntersect(q->segmentStart, q->segmentDelta);
    // f is the share of segmentDelta travelled. A hit no nearer than the one already recorded is
    // refused, so on a tie the earlier hit stays.
    if (f < 0.0f || f > 1.0f || f >= q->hitFraction) return false;
    q->recordHit(f);
    q->hitNormal = gDeformableHit.normal;
    q->subIndex[0] = gDeformableHit.part;
    return true;
  }
  if (q->kind == CCollisionInfo::kSphere) {
    CVector nearest;
    float d = instance->findClosestPart(q->centre, &nearest);
    // The distance becomes a share of the radius so that it compares with hitFraction: 0.5 away
    // with a radius of 2 gives 0.25, while 3 away gives 1.5 and is a miss. A zero radius would
    // divide by zero, so the distance is then used as it is.
    float f = q->radius > 0.0f ? d / q->radius : d;
    if (f < 0.0f || f > 1.0f || f >= q->hitFraction) return false;
    int part = gDeformableHit.part;
    q->recordHit(f);
    q->hitPoint = nearest;
    q->subIndex[0] = part;
    return true;
  }
  // Two rows make one side of the box: 0,4,6 and 0,6,2 cover the side whose corner numbers have
  // bit 0 clear. The rows depend on the corner numbering of getBoxCorner.
  static const int kFaces[12][3] = {{0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}, {0, 1, 5}, {0, 5, 4},
                                    {2, 6, 7}, {2, 7, 3}, {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}};
  CDeformableModel* model = instance->getModelPtr();
  instance->updateBoneMatrices();
  bool any = false;
  for (int i = 0; i < model->partCount; i++) {
    const CDeformableModel::SPart& part = model->parts[i];
    // A part with a zero status takes no hits, and the bone index is checked because it indexes
    // boneMatrices directly.
    if (!instance->partStatus[i] || part.boneIndex < 0 || part.boneIndex >= instance->boneCount) continue;
    const CXform& bone = instance->boneMatrices[part.boneIndex];
    CVector corners[8];
    for (int c = 0; c < 8; c++) {
      CVector local;
      getBoxCorner(&part.box, &local, c);
      CXform::transformPoint(corners[c], local, bone);
    }
    for (const auto& f : kFaces) {
      if (q->testTriangle(corners[f[0]], corners[f[1]], corners[f[2]])) {
        // The search goes on after a hit, so the part of the last accepted triangle is the one
        // that stays.
        q->subIndex[0] = i;
        any = true;
      }
    }
  }
  return any;
}

}  // namespace

bool collideDeformableModel(COrvexActor* actor, CCollisionInfo* query, CDeformableModelInstance* instance) {
  if (!instance || !instance->getModelPtr()) return false;
  return collideInActorFrame(actor, query, [&](CCollisionInfo* q) {
    // The box round the whole model is tried first, which spares a far query the bone update and
    // the triangles.
    if (q->isOutsideBox(*instance->getBoundingBox())) return false;
    return collideDeformableParts(q, instance);
  });
}

bool collideMesh(COrvexActor* actor, CCollisionInfo* query, const CCollisionMesh* mesh) {
  if (!mesh) return false;
  return collideInActorFrame(actor, query, [&](CCollisionInfo* q) { return q->testMesh(mesh); });
}

// Works without an actor: the query must already be in the same space as the vertices.
bool collideTriangleList(CCollisionInfo* query, const CVector* vertices, int vertexCount, const int32_t* indices,
                         int triangleCount) {
  bool hit = false;
  for (int t = 0; t < triangleCount; t++) {
    const int32_t* i = indices + size_t(t) * 3;
    // A triangle with an index outside the vertex array is skipped, but it still counts in t, so
    // subIndex[2] remains the triangle's place in the list.
    if (i[0] < 0 || i[1] < 0 || i[2] < 0 || i[0] >= vertexCount || i[1] >= vertexCount || i[2] >= vertexCount)
      continue;
    if (query->testTriangle(vertices[i[0]], vertices[i[1]], vertices[i[2]])) {
      query->subIndex[2] = t;
      hit = true;
    }
  }
  return hit;
}

void validateActorPointer(COrvexActor* actor, const char* file, int line) {
  // The error is the caller's.
  gFatalFile = file;
  gFatalLine = line;
  if (!actor) {
    fatalError("NULL actor pointer detected, %s line %d", file, line);
    return;
  }
  if (reinterpret_cast<uintptr_t>(actor) < 4096) {
    fatalError("Invalid actor pointer %p detected at %s, line %d", static_cast<void*>(actor), file, line);
    return;
  }
  // Only a listed actor is read: a freed one is never looked at.
  bool live = false;
  // Only addresses are compared here; what is read belongs to the listed actors.
  for (COrvexActor* a = gMissionState.actorList; a && !live; a = a->missionNext) live = a == actor;
  if (!live) {
    fatalError("Dangling/corrupt actor pointer detected at %s line %d:\nptr = %p\n(not a live actor)", file, line,
               static_cast<void*>(actor));
    return;
  }
  char shown[32];
  // The precision stops the read after 31 characters, so a name without a terminator can't run on
  // into the messages below.
  snprintf(shown, sizeof shown, "%.31s", actor->name);
  if (actor->createStatus != CREATE_ACTIVE && actor->createStatus != CREATE_OUT_OF_WORLD) {
    fatalError("Dangling/corrupt actor pointer detected at %s line %d:\nptr = %p\nname = %s\ncreateStatus = %d", file,
               line, static_cast<void*>(actor), shown, actor->createStatus);
    return;
  }
  const CVector& p = actor->position;
  // The finite test comes first because a comparison with a NaN is false and would let it through.
  // The squares are taken in double, since a coordinate of 1e30 would overflow a float.
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) ||
      std::sqrt(double(p.x) * p.x + double(p.y) * p.y + double(p.z) * p.z) > 99999.0) {
    fatalError("Dangling/corrupt actor pointer detected at %s line %d:\nptr = %p\nname = %s\npos = %g,%g,%g", file,
               line, static_cast<void*>(actor), shown, double(p.x), double(p.y), double(p.z));
    return;
  }
  if (!actor->matrix.isValid()) {
    fatalError("Dangling/corrupt actor pointer detected at %s line %d:\nptr = %p\nname = %s\n(invalid dirmat)", file,
               line, static_cast<void*>(actor), shown);
    return;
  }
  // Printable up to a terminator within the first 31 characters.
  bool terminated = false;
  for (int i = 0; i < 31; i++) {
    unsigned char c = uint8_t(actor->name[i]);
    if (c == 0) {
      terminated = true;
      break;
    }
    // Leaving here keeps terminated false, so an unprintable byte is reported just like a missing
    // terminator.
    if (c < 32 || c > 126) break;
  }
  if (!terminated) {
    for (char& c : shown)
      if (c && (uint8_t(c) < 32 || uint8_t(c) > 126)) c = '?';
    fatalError("Dangling/corrupt actor pointer detected at %s line %d:\nptr = %p\nname = %s", file, line,
               static_cast<void*>(actor), shown);
  }
}
