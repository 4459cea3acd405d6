// The set walks' questions to the actors one node lists: the collision walk's test, the hit
// visit's delivery and the sphere search's pick, each over a list of entries as a node keeps
// them (newest last, asked newest first). Whatever stands in for the set's tree (a test's room)
// can ask its actors through these, so they answer it as they answer the set. Game thread only.
#pragma once

#include <vector>

#include "core/world/portalset.h"

class CNodeClassTest;

// The entry a node keeps for an actor as it links: its bounds sphere and its class record.
SNodeActor nodeEntryOf(COrvexActor* actor);

// A world point in the actor's frame: where a damage copy says the actor was hit.
CVector toActorFrame(const COrvexActor* actor, const CVector& point);

// The collision walk at a node's actors, when the query asks actors at all (not all ignored, not
// class 3): those of an ignored class, with collision off, clear of the query or ignored by name
// are passed over; each other answers by its own hit test, and a hit names it in the query. True
// when one was hit; the first hit ends it with stopAtFirstHit.
bool collideListedActors(CCollisionInfo* query, const std::vector<SNodeActor>& listed);

// The hit visit at a node's actors (unless every actor is ignored): each one not ignored whose
// sphere the query can touch is asked by its own hit test on a copy of the query as it stands,
// and a hit offers it a damage copy (offerHitDamage), delivered to its damage slot when taken.
// The number delivered.
int visitListedActors(const CCollisionInfo* query, const std::vector<SNodeActor>& listed, const SDamage* damage,
                      CPortalSet::ActorHitCallback callback, void* user);

// A hit's damage copy: the record with the point (the receiver's frame), the first sub-index as
// its part and the ground type hit; whether the callback (or none) takes it.
bool offerHitDamage(CCollisionInfo* hit, const SDamage* damage, const CVector& local, CPortalSet::ActorHitCallback callback,
                    void* user, SDamage* copy);

// The sphere search at a node's actors: those whose spheres touch the sphere and, with a class
// test, are of its class, appended to out from count up to capacity; the new count.
int pickListedActors(const std::vector<SNodeActor>& listed, const CVector& centre, float radius, CNodeClassTest* ofClass,
                     COrvexActor** out, int count, int capacity);
