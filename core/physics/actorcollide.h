// Collision answers for actors' hit tests, on top of the collision queries. Stateless; any thread
// that owns the query and the actor.
#pragma once

#include <cstdint>

class COrvexActor;
class CCollisionInfo;
class CCollisionMesh;
struct CBoundingBox3D;
class CModelInstance;
class CDeformableModelInstance;
struct CVector;

// Collision answers for hit tests: the query in the actor's frame against its local box, the box
// of an instance's model, a mesh given in actor space or the visible parts of a skinned model; on
// a hit the result is in the world.
bool collideBounds(COrvexActor* actor, CCollisionInfo* query);
// A box given in the actor's frame.
bool collideBox(COrvexActor* actor, CCollisionInfo* query, const CBoundingBox3D& box);
bool collideModel(COrvexActor* actor, CCollisionInfo* query, CModelInstance* instance);
bool collideMesh(COrvexActor* actor, CCollisionInfo* query, const CCollisionMesh* mesh);
// Segments by ray and spheres by distance against the parts; other queries against the 12
// triangles of every visible part's box carried through its bone. The part hit goes to subIndex[0].
bool collideDeformableModel(COrvexActor* actor, CCollisionInfo* query, CDeformableModelInstance* instance);
// A triangle list in the world (index triples); the hit triangle's index goes to subIndex[2].
bool collideTriangleList(CCollisionInfo* query, const CVector* vertices, int vertexCount, const int32_t* indices,
                         int triangleCount);
