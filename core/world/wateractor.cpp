#include "core/world/wateractor.h"

#include "core/actors/actortype.h"

SActorType gWaterActorType = {"CWaterActor", &gOrvexActorType, hashActorTypeName("CWaterActor")};

SActorType* CWaterActor::getActorType() { return &gWaterActorType; }
