/*
 * Answers hit tests by moving the query to the shape instead of the shape to the query. The actor
 * tests hand a small test function to collideInActorFrame, which makes a local copy of the query,
 * runs the test on it and carries a hit back. collideTriangleList works on the query directly, as
 * its vertices are already in the world. A hit shortens the query's hitFraction, so one query can
 * be run against many shapes in turn and keep the nearest.
 */
#include "core/physics/actorcollide.h"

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
  CCollisionInfo* local = query->toLocalFrameScratch(actor->position, actor->matrix);
  bool hit = test(local);
  if (hit) {
    // Must be set before fromLocalFrame, which clears the query's old hit and then copies the
    // actor from the local one.
    local->actor = actor;
    query->fromLocalFrame(actor->position, actor->matrix, *local);
  }
  // Needed on a miss too: the copy sits on the scratch stack, and the pop releases the newest
  // block whatever pointer it is given.
  CCollisionInfo::popCopy(local);
  return hit;
}

}  // namespace

bool collideBounds(COrvexActor* actor, CCollisionInfo* query) { return collideBox(actor, query, actor->getLocalBox()); }

bool collideBox(COrvexActor* actor, CCollisionInfo* query, const CBoundingBox3D& box) {
  return collideInActorFrame(actor, query, [&](CCollisionInfo* q) { return q->testBox(&box); });
}

bool collideModel(COrvexActor* actor, CCollisionInfo* query, CModelInstance* instance) {
  const CModel* model = instance ? instance->getModelPtr() : nullptr;
  if (!model) return false;
  return collideInActorFrame(actor, query, [&](CCollisionInfo* q) { return q->testModelBounds(model); });
}

namespace {

bool collideDeformableParts(CCollisionInfo* q, CDeformableModelInstance* instance) {
  if (q->kind == CCollisionInfo::kSegment) {
    float f = instance->rayIntersect(q->segmentStart, q->segmentDelta);
    // Only a hit within the segment and nearer than the best so far counts; an equal fraction
    // keeps the earlier hit.
    if (f < 0.0f || f > 1.0f || f >= q->hitFraction) return false;
    // Recorded first, because recordHit resets the normal and the sub-indices that are filled in
    // next.
    q->recordHit(f);
    q->hitNormal = gDeformableHit.normal;
    q->subIndex[0] = gDeformableHit.part;
    return true;
  }
  if (q->kind == CCollisionInfo::kSphere) {
    CVector nearest;
    float d = instance->findClosestPart(q->centre, &nearest);
    // The distance becomes a share of the radius: 3 units away with radius 4 gives 0.75, and
    // anything beyond the radius exceeds 1 and is refused. A zero radius uses the plain distance.
    float f = q->radius > 0.0f ? d / q->radius : d;
    if (f < 0.0f || f > 1.0f || f >= q->hitFraction) return false;
    int part = gDeformableHit.part;
    q->recordHit(f);
    q->hitPoint = nearest;
    q->subIndex[0] = part;
    return true;
  }
  static const int kFaces[12][3] = {{0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}, {0, 1, 5}, {0, 5, 4},
                                    {2, 6, 7}, {2, 7, 3}, {0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}};
  CDeformableModel* model = instance->getModelPtr();
  // The corners below are carried through these matrices, so they must match the current pose
  // first.
  instance->updateBoneMatrices();
  bool any = false;
  for (int i = 0; i < model->partCount; i++) {
    const CDeformableModel::SPart& part = model->parts[i];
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
        // The loop goes on after a hit, so the index left here is that of the last part with an
        // accepted triangle.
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
    if (q->isOutsideBox(*instance->getBoundingBox())) return false;
    return collideDeformableParts(q, instance);
  });
}

bool collideMesh(COrvexActor* actor, CCollisionInfo* query, const CCollisionMesh* mesh) {
  if (!mesh) return false;
  return collideInActorFrame(actor, query, [&](CCollisionInfo* q) { return q->testMesh(mesh); });
}

bool collideTriangleList(CCollisionInfo* query, const CVector* vertices, int vertexCount, const int32_t* indices,
                         int triangleCount) {
  bool hit = false;
  for (int t = 0; t < triangleCount; t++) {
    // Widened before the multiplication so that a large triangle number cannot overflow int.
    const int32_t* i = indices + size_t(t) * 3;
    // A triple that points outside the vertices is skipped, and the rest of the list is still
    // tested.
    if (i[0] < 0 || i[1] < 0 || i[2] < 0 || i[0] >= vertexCount || i[1] >= vertexCount || i[2] >= vertexCount)
      continue;
    if (query->testTriangle(vertices[i[0]], vertices[i[1]], vertices[i[2]])) {
      query->subIndex[2] = t;
      hit = true;
    }
  }
  return hit;
}
